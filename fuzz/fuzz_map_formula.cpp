// Fuzz target of the map language: any bytes as a point and a formula (UTF-8), read and
// evaluated. Reading never throws and either gives a program whose stack never runs dry or an
// error at a place inside the text; evaluation gives a value or one of the three faults, the
// same value and fault as the x87 unit running the program's steps, and the non-faulting
// evaluation agrees with it.
#include "ext/MapFormula.h"
#include "ext/Utf8.h"
#include "support/ExtendedTesting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ext::Extended;
using ext_test::Fault;

[[noreturn]] void fail(std::string_view text, const char *what)
{
    std::fprintf(stderr, "fuzz_map_formula: %s\n  text (%zu bytes): %.*s\n", what, text.size(),
                 static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
    std::abort();
}

// The program's steps on a stack, each operation through ops (the software type or the x87).
template <class Ops>
Extended run(const ext::MapProgram &p, Extended x, Extended y)
{
    std::vector<Extended> stack;
    for (const ext::MapStep &s : p.steps) {
        Extended r;
        switch (s.op) {
        case ext::MapOp::Constant: stack.push_back(s.value); continue;
        case ext::MapOp::X: stack.push_back(x); continue;
        case ext::MapOp::Y: stack.push_back(y); continue;
        case ext::MapOp::Negate: stack.back() = -stack.back(); continue;
        case ext::MapOp::Abs:
            stack.back() = stack.back().signBit() ? -stack.back() : stack.back();
            continue;
        case ext::MapOp::Sqrt: stack.back() = Ops::sqrt(stack.back()); continue;
        case ext::MapOp::Power: {
            const Extended a = stack.back();
            const std::int32_t n = s.exponent < 0 ? -s.exponent : s.exponent;
            r = 1;
            if (n > 0) {
                r = a;
                for (std::int32_t k = 1; k < n; ++k)
                    r = Ops::mul(r, a);
                if (s.exponent < 0)
                    r = Ops::div(1, r);
            }
            stack.back() = r;
            continue;
        }
        default: break;
        }
        const Extended b = stack.back();
        stack.pop_back();
        const Extended a = stack.back();
        switch (s.op) {
        case ext::MapOp::Add: r = Ops::add(a, b); break;
        case ext::MapOp::Subtract: r = Ops::sub(a, b); break;
        case ext::MapOp::Multiply: r = Ops::mul(a, b); break;
        default: r = Ops::div(a, b); break;
        }
        stack.back() = r;
    }
    return stack.back();
}

#if NT_HAVE_X87
struct X87 {
    static Extended add(Extended a, Extended b) { return ext_test::x87::add(a, b); }
    static Extended sub(Extended a, Extended b) { return ext_test::x87::sub(a, b); }
    static Extended mul(Extended a, Extended b) { return ext_test::x87::mul(a, b); }
    static Extended div(Extended a, Extended b) { return ext_test::x87::div(a, b); }
    static Extended sqrt(Extended a) { return ext_test::x87::sqrt(a); }
};
#endif

// The program is well formed: the stack never runs dry, holds one value at the end, and its
// depth is the one recorded.
void checkShape(std::string_view text, const ext::MapProgram &p)
{
    std::size_t depth = 0, deepest = 0;
    for (const ext::MapStep &s : p.steps) {
        switch (s.op) {
        case ext::MapOp::Constant:
        case ext::MapOp::X:
        case ext::MapOp::Y: deepest = std::max(deepest, ++depth); break;
        case ext::MapOp::Add:
        case ext::MapOp::Subtract:
        case ext::MapOp::Multiply:
        case ext::MapOp::Divide:
            if (depth < 2)
                fail(text, "an operation without its two operands");
            --depth;
            break;
        case ext::MapOp::Power:
            if (s.exponent < -ext::kMaxPower || s.exponent > ext::kMaxPower)
                fail(text, "a power beyond the limit");
            [[fallthrough]];
        default:
            if (depth < 1)
                fail(text, "a function without its operand");
        }
        if (s.op == ext::MapOp::Constant && s.value.biasedExponent() == 0x7FFF)
            fail(text, "a constant that is no finite number");
    }
    if (depth != 1 || deepest != p.depth)
        fail(text, "the stack does not end with one value, or its depth is wrong");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 16)
        return 0;
    double xy[2];
    std::memcpy(xy, data, 16);
    const std::string_view text(reinterpret_cast<const char *>(data + 16), size - 16);
    const std::u16string formula = ext::fromUtf8(text);

    const ext::MapFormulaReading r = ext::readMapFormula(formula);
    if (r.program.has_value() == r.error.has_value())
        fail(text, "neither a program nor an error, or both");
    if (r.error) {
        if (r.error->position < 1 || r.error->position > formula.size() + 1)
            fail(text, "an error outside the text");
        if (r.error->message.empty() || ext::toUtf8(ext::fromUtf8(r.error->message)) != r.error->message)
            fail(text, "an empty message, or one that is not UTF-8");
        return 0;
    }
    const ext::MapProgram &p = *r.program;
    checkShape(text, p);
    // A second reading gives the same program.
    if (!(*ext::readMapFormula(formula).program == p))
        fail(text, "two readings differ");
    // Evaluation's cost grows with the steps and their powers; long programs are read only.
    if (p.steps.size() > 2000)
        return 0;

    Extended got, reference;
    const Fault fault = ext_test::faultOf([&] { return ext::evaluateMapFormula(p, xy[0], xy[1]); }, got);
    struct Software {
        static Extended add(Extended a, Extended b) { return ext::add(a, b); }
        static Extended sub(Extended a, Extended b) { return ext::sub(a, b); }
        static Extended mul(Extended a, Extended b) { return ext::mul(a, b); }
        static Extended div(Extended a, Extended b) { return ext::div(a, b); }
        static Extended sqrt(Extended a) { return ext::sqrt(a); }
    };
    const Fault plain = ext_test::faultOf([&] { return run<Software>(p, xy[0], xy[1]); }, reference);
    if (plain != fault || (fault == Fault::None && !(got == reference)))
        fail(text, "the evaluator and the steps one by one disagree");
#if NT_HAVE_X87
    Extended x87;
    const Fault x87Fault = ext_test::faultOf([&] { return run<X87>(p, xy[0], xy[1]); }, x87);
    if (x87Fault != fault || (fault == Fault::None && !(got == x87)))
        fail(text, "the evaluator and the x87 unit disagree");
#endif
    double stored = 0;
    const Fault storeFault =
        fault != Fault::None ? fault : ext_test::faultOf([&] { return ext::store(got); }, stored);
    const std::optional<double> tried = ext::tryEvaluateMapFormula(p, xy[0], xy[1]);
    if (tried.has_value() != (storeFault == Fault::None) ||
        (tried && std::memcmp(&*tried, &stored, sizeof stored) != 0))
        fail(text, "the non-faulting evaluation disagrees");
    return 0;
}
