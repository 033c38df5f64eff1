// Fuzz target of the extended arithmetic: the input is a program of loads and operations on
// eight registers, run through the software type and through the x87 unit (amd64, i386), whose
// results must agree bit for bit and whose faults must be the same. Elsewhere it only checks
// that no NaN escapes and nothing but the three faults is thrown.
#include "ext/Extended.h"
#include "support/ExtendedTesting.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace {

using ext::Extended;
using ext_test::Fault;
using ext_test::faultOf;
using ext_test::hex;

std::uint64_t operations = 0;

struct Reader {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint64_t bytes(int n)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t{byte()} << (8 * i);
        return v;
    }
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "fuzz_extended: %s\n", what.c_str());
    std::abort();
}

// Values the thresholds of the format sit at: zeros, denormals, the normal range's ends, one,
// the 64-bit real's range and the 32-bit integers'.
const Extended kEdges[] = {
    0, ext_test::kMinDenormal, Extended::fromBits(0, ~std::uint64_t{0} >> 1), ext_test::kMinNormal,
    ext_test::kMax, Extended::fromBits(0x7FFE, Extended::kIntegerBit), ext_test::kInf, ext_test::kNaN, 1, 0.5,
    2, 3, 10, ext::kOneTenth, 2147483647, 2147483648.0, -2147483648.5, 2147483646.5, 1.5, 2.5,
    Extended::fromBits(0x3FFE, ~std::uint64_t{0}), Extended::fromBits(0x3FFF, Extended::kIntegerBit | 1), 1.7976931348623157e308,
    2.2250738585072014e-308, 4.9406564584124654e-324, Extended::fromBits(0x43FE, ~std::uint64_t{0}),
    Extended::fromBits(0x3BCD, Extended::kIntegerBit | (std::uint64_t{1} << 10)), Extended::fromBits(0x7FBE, Extended::kIntegerBit),
};

// Exponent fields near the thresholds: the denormals, the top, one, and the 64-bit real's ends.
std::uint32_t interestingField(std::uint8_t b, std::uint8_t c)
{
    const int offset = static_cast<int>(c % 80) - 40;
    int base = 0;
    switch (b % 6) {
    case 0: base = 0; break;
    case 1: base = 0x7FFE; break;
    case 2: base = 0x3FFF; break;
    case 3: base = 0x3FFF - 1022; break;
    case 4: base = 0x3FFF + 1023; break;
    default: base = 0x3FFF - 1074; break;
    }
    const int field = base + offset;
    // Not 0x7FFF: a NaN would stick in its register and make every later operation a fault;
    // the infinities and NaNs come from the raw bits, the 64-bit reals and the table.
    return field < 0 ? 0 : field > 0x7FFE ? 0x7FFE : static_cast<std::uint32_t>(field);
}

// A canonical encoding: the integer bit set exactly when the exponent field is not zero.
Extended canonical(std::uint32_t field, std::uint64_t sig, bool negative)
{
    if (field == 0)
        sig &= ~Extended::kIntegerBit;
    else
        sig |= Extended::kIntegerBit;
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), sig);
}

template <typename T>
bool sameResult(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, double>)
        return std::memcmp(&a, &b, sizeof a) == 0;
    else
        return a == b;
}

template <typename T>
std::string text(const T &v)
{
    if constexpr (std::is_same_v<T, Extended>) {
        return hex(v);
    } else if constexpr (std::is_same_v<T, double>) {
        char b[40];
        std::snprintf(b, sizeof b, "%a", v);
        return b;
    } else {
        return std::to_string(v);
    }
}

// Runs one operation both ways and compares; returns whether it succeeded, with its result.
// operands() gives the operands' text, formed only for a report.
template <typename T, typename Operands, typename Soft, typename Hard>
bool run(const char *name, const Operands &operands, Soft soft, [[maybe_unused]] Hard hard, T &result)
{
    ++operations;
    T got{};
    const Fault fault = faultOf(soft, got);
    if constexpr (std::is_same_v<T, Extended>) {
        if (fault == Fault::None && got.isNaN())
            fail(std::string(name) + operands() + ": a NaN result");
    }
#if NT_HAVE_X87
    T expected{};
    const Fault reference = faultOf(hard, expected);
    if (fault != reference)
        fail(std::string(name) + operands() + ": fault " + ext_test::name(fault) + ", the x87 unit's " +
             ext_test::name(reference));
    if (fault == Fault::None && !sameResult(got, expected))
        fail(std::string(name) + operands() + ": " + text(got) + ", the x87 unit's " + text(expected));
#endif
    if (fault == Fault::None)
        result = got;
    return fault == Fault::None;
}

#if NT_HAVE_X87
namespace hard = ext_test::x87;
#else
namespace hard = ext;
#endif

void execute(Reader in)
{
    Extended r[8] = {0, 1, -1, 2, 0.5, ext_test::kMinDenormal, ext_test::kMax, 3};
    while (!in.done()) {
        const std::uint8_t op = in.byte();
        const std::uint8_t regs = in.byte();
        Extended &d = r[regs & 7];
        const Extended a = r[(regs >> 3) & 7];
        const Extended b = r[((regs >> 6) | (op >> 4 << 2)) & 7];
        const auto pair = [&] { return "(" + hex(a) + ", " + hex(b) + ")"; };
        const auto single = [&] { return "(" + hex(a) + ")"; };
        switch (op & 15) {
        case 0: { // raw bits of any value
            const std::uint64_t sig = in.bytes(8);
            const auto se = static_cast<std::uint16_t>(in.bytes(2));
            d = canonical(se & 0x7FFFu, sig, (se & 0x8000u) != 0);
            break;
        }
        case 1: { // a 64-bit real
            const std::uint64_t bits = in.bytes(8);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            d = v;
            break;
        }
        case 2: // an integer
            d = static_cast<std::int64_t>(in.bytes(8));
            break;
        case 3: { // a value near a threshold, with long runs of equal bits
            const std::uint8_t f = in.byte();
            const std::uint8_t g = in.byte();
            const std::uint8_t s = in.byte();
            std::uint64_t sig = (s & 1) ? ~std::uint64_t{0} : 0;
            sig ^= std::uint64_t{1} << (s >> 2 & 63);
            sig ^= in.bytes(1) << (in.byte() & 63);
            d = canonical(interestingField(f, g), sig, (s & 2) != 0);
            break;
        }
        case 4:
            run("add", pair, [&] { return ext::add(a, b); }, [&] { return hard::add(a, b); }, d);
            break;
        case 5:
            run("sub", pair, [&] { return ext::sub(a, b); }, [&] { return hard::sub(a, b); }, d);
            break;
        case 6:
            run("mul", pair, [&] { return ext::mul(a, b); }, [&] { return hard::mul(a, b); }, d);
            break;
        case 7:
            run("div", pair, [&] { return ext::div(a, b); }, [&] { return hard::div(a, b); }, d);
            break;
        case 8:
            run("sqrt", single, [&] { return ext::sqrt(a); }, [&] { return hard::sqrt(a); }, d);
            break;
        case 9: {
            bool lt = false, gt = false;
            run("less", pair, [&] { return ext::less(a, b); }, [&] { return hard::less(a, b); }, lt);
            run("greater", pair, [&] { return ext::greater(a, b); }, [&] { return hard::greater(a, b); }, gt);
            break;
        }
        case 10: { // store to 64 bits, then on with the stored value
            double v = 0;
            if (run("store", single, [&] { return ext::store(a); }, [&] { return hard::store(a); }, v))
                d = v;
            break;
        }
        case 11: {
            std::int32_t i = 0;
            if (run("roundToInt32", single, [&] { return ext::roundToInt32(a); },
                    [&] { return hard::roundToInt32(a); }, i))
                d = i;
            ++operations;
            if (ext::tryRoundToInt32(a) != hard::tryRoundToInt32(a))
                fail("tryRoundToInt32(" + hex(a) + ") differs");
            break;
        }
        case 12:
            d = -a;
            break;
        case 13:
            d = kEdges[in.byte() % std::size(kEdges)];
            break;
        case 14: { // the same significand at a threshold exponent
            const std::uint8_t f = in.byte();
            d = canonical(interestingField(f, in.byte()), a.significand(), (f & 0x80) != 0);
            break;
        }
        default: { // a factor near one: products and quotients that meet the ties
            const Extended nearOne = canonical(0x3FFF - (op >> 7), b.significand(), false);
            const auto operands = [&] { return "(" + hex(a) + ", " + hex(nearOne) + ")"; };
            if (op & 0x10)
                run("mul", operands, [&] { return ext::mul(a, nearOne); },
                    [&] { return hard::mul(a, nearOne); }, d);
            else
                run("div", operands, [&] { return ext::div(a, nearOne); },
                    [&] { return hard::div(a, nearOne); }, d);
            break;
        }
        }
    }
}

void report()
{
    std::fprintf(stderr, "fuzz_extended: %" PRIu64 " operations compared\n", operations);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::atexit(report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    execute(Reader{data, size});
    return 0;
}
