// The engine's rule that finds the box a failed Draw failed on, and the reason it gives.
#include "support/FaultCases.h"

#include "engine/Draw.h"
#include "engine/DrawFault.h"
#include "engine/Drawing.h"

#include <gtest/gtest.h>

#include <exception>
#include <set>

using fault_cases::FaultCase;
using fault_cases::kCases;
using fault_cases::textsOf;

namespace {

TEST(DrawFault, TheRuleNamesTheBoxAndWhy)
{
    for (const FaultCase &c : kCases) {
        SCOPED_TRACE(c.what);
        engine::Drawing d;
        d.SetSize(500, 500);
        engine::DrawProgress progress;
        const engine::BoxTexts texts = textsOf(c);
        bool faulted = false;
        try {
            engine::draw(d, texts, &progress);
        } catch (const std::exception &) {
            faulted = true;
        }
        ASSERT_TRUE(faulted);
        const auto faulty = engine::faultyBoxes(progress, d, texts);
        ASSERT_TRUE(faulty.has_value());
        EXPECT_EQ(std::set<int>(faulty->boxes.begin(), faulty->boxes.end()), c.marked);
        EXPECT_EQ(faulty->reason, c.reason);
    }
    // A Draw that finishes names nothing.
    engine::Drawing d;
    d.SetSize(500, 500);
    engine::DrawProgress progress;
    engine::draw(d, engine::kDefaultTexts, &progress);
    EXPECT_EQ(progress.step, engine::DrawStep::Done);
    EXPECT_FALSE(engine::faultyBoxes(progress, d, engine::kDefaultTexts).has_value());
}

} // namespace
