// Shared by the widget tests: what the recording error reporter of the test main has seen, and the
// fixture that starts the program's windows.
#pragma once

#include "desktop/platform/Application.h"
#include "support/ProgramWindows.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace widgettest {

using ErrorBox = platform::ErrorBoxRecord;

// Every error box "shown" since the last clearErrorBoxes(), oldest first.
const std::vector<ErrorBox> &errorBoxes();
void clearErrorBoxes();

// Runs the application's event loop with something to do once it runs; a watchdog ends a loop
// that would otherwise never end, with exit code 99, which the tests reject. What the loop did
// not get to is dropped with it. Returns the loop's exit code.
int runEventLoopWith(const std::function<void()> &first);
// Puts the recorder back in place, for a test that tried the program's own error box.
void installRecorder();

// A test that starts from the program's start-up: both windows created afresh, no error box seen;
// destroyed again after the test.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearErrorBoxes();
        windows_.emplace();
        ASSERT_TRUE(windows_->ok());
    }
    void TearDown() override
    {
        windows_.reset();
        clearErrorBoxes();
    }
    support::ProgramWindows &windows() { return *windows_; }

private:
    std::optional<support::ProgramWindows> windows_;
};

} // namespace widgettest
