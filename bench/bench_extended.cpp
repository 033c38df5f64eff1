// The software extended type's operations, each beside the x87 unit's with the same fault checks
// (amd64 and i386 only): nanoseconds per operation on normal operands of mixed magnitudes.
#include "ext/Extended.h"
#include "support/ExtendedTesting.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace {

using ext::Extended;

// Each benchmark walks through all 1024 operand pairs in turn, so one run never repeats a single
// pair.
constexpr std::size_t kCount = 1024; // a power of two: the index wraps with a mask

// a and b hold the software values. On x87 builds, x[i] and y[i] are made from a[i] and b[i] by
// ext_test::x87::in, so both kinds of benchmark work on the same numbers.
struct Operands {
    std::array<Extended, kCount> a{}, b{};
#if NT_HAVE_X87
    std::array<long double, kCount> x{}, y{};
#endif
};


// Positive normal values between 2^-40 and 2^40 (square roots and stores need no special case),
// and a second set below 2^30 for the rounding to 32 bits.
const Operands &operands(bool small = false)
{
    // Every call seeds a new generator with 42, so the wide set and the narrow set, and every run,
    // draw the same random sequence.
    static const auto make = [](bool narrow) {
        Operands o;
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i < kCount; ++i) {
            const auto field = [&] {
                // The biased exponent is 0x3FFF, which stands for 2^0, plus an offset. The narrow
                // set adds 0 to 29. The wide set adds random() % 81 - 40, which is -40 to 40; an
                // offset of 10, for example, gives 0x4009.
                return static_cast<std::uint16_t>(0x3FFF + (narrow ? static_cast<int>(random() % 30)
                                                                   : static_cast<int>(random() % 81) - 40));
            };
            // Setting kIntegerBit on the random significand keeps it normal, never zero or
            // denormal, whatever random() returned.
            o.a[i] = Extended::fromBits(field(), random() | Extended::kIntegerBit);
            o.b[i] = Extended::fromBits(field(), random() | Extended::kIntegerBit);
#if NT_HAVE_X87
            o.x[i] = ext_test::x87::in(o.a[i]);
            o.y[i] = ext_test::x87::in(o.b[i]);
#endif
        }
        return o;
    };
    // These statics are built on the first call, both sets at once, and every later benchmark
    // shares them.
    static const Operands wide = make(false);
    static const Operands narrow = make(true);
    return small ? narrow : wide;
}

template <typename Op>
void BM_Software(benchmark::State &state, Op op, bool small)
{
    // The operands are fetched before the timed loop, so building them on first use is not
    // measured.
    const Operands &o = operands(small);
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize on the result keeps the compiler from dropping an operation whose value is
        // otherwise unused.
        benchmark::DoNotOptimize(op(o.a[i], o.b[i]));
        // The mask wraps the index: at i = 1023, (1023 + 1) & 1023 gives 0.
        i = (i + 1) & (kCount - 1);
    }
}

BENCHMARK_CAPTURE(BM_Software, add, [](Extended a, Extended b) { return ext::add(a, b); }, false);
BENCHMARK_CAPTURE(BM_Software, sub, [](Extended a, Extended b) { return ext::sub(a, b); }, false);
BENCHMARK_CAPTURE(BM_Software, mul, [](Extended a, Extended b) { return ext::mul(a, b); }, false);
BENCHMARK_CAPTURE(BM_Software, div, [](Extended a, Extended b) { return ext::div(a, b); }, false);
BENCHMARK_CAPTURE(BM_Software, sqrt, [](Extended a, Extended) { return ext::sqrt(a); }, false);
BENCHMARK_CAPTURE(BM_Software, store, [](Extended a, Extended) { return ext::store(a); }, false);
// roundToInt32 uses the narrow set, whose values all lie below 2^30 and so fit in 32 bits.
BENCHMARK_CAPTURE(BM_Software, roundToInt32, [](Extended a, Extended) { return ext::roundToInt32(a); }, true);
BENCHMARK_CAPTURE(BM_Software, less, [](Extended a, Extended b) { return ext::less(a, b); }, false);

#if NT_HAVE_X87
// The checks the program made when it computed on the x87 unit.
void requireNumbers(long double a, long double b)
{
    // Operands here are never NaN, so these checks cost only their tests and never throw.
    if (std::isnan(a) || std::isnan(b)) [[unlikely]]
        throw ext::InvalidOperation();
}
long double checked(long double r, long double a, long double b)
{
    if (std::isnan(r)) [[unlikely]]
        throw ext::InvalidOperation();
    // Overflow is reported only when finite operands give an infinite result; an infinite operand
    // would pass through unchanged.
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) [[unlikely]]
        throw ext::Overflow();
    return r;
}

template <typename Op>
void BM_X87(benchmark::State &state, Op op, bool small)
{
    const Operands &o = operands(small);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(o.x[i], o.y[i]));
        i = (i + 1) & (kCount - 1);
    }
}

using LD = long double;
BENCHMARK_CAPTURE(BM_X87, add, [](LD a, LD b) { requireNumbers(a, b); return checked(a + b, a, b); }, false);
BENCHMARK_CAPTURE(BM_X87, sub, [](LD a, LD b) { requireNumbers(a, b); return checked(a - b, a, b); }, false);
BENCHMARK_CAPTURE(BM_X87, mul, [](LD a, LD b) { requireNumbers(a, b); return checked(a * b, a, b); }, false);
BENCHMARK_CAPTURE(BM_X87, div, [](LD a, LD b) {
    requireNumbers(a, b);
    // A zero divisor is caught before dividing, so it never reaches the NaN or Overflow tests.
    if (b == 0) [[unlikely]]
        throw ext::DivisionByZero();
    return checked(a / b, a, b);
}, false);
BENCHMARK_CAPTURE(BM_X87, sqrt, [](LD a, LD) {
    if (std::isnan(a) || a < 0) [[unlikely]]
        throw ext::InvalidOperation();
    return std::sqrt(a);
}, false);
BENCHMARK_CAPTURE(BM_X87, store, [](LD a, LD) {
    if (std::isnan(a)) [[unlikely]]
        throw ext::InvalidOperation();
    const double d = static_cast<double>(a);
    // Narrowing to double overflows only if a finite long double becomes infinite; the wide set's
    // magnitudes stay far below that.
    if (std::isinf(d) && std::isfinite(a)) [[unlikely]]
        throw ext::Overflow();
    return d;
}, false);
BENCHMARK_CAPTURE(BM_X87, roundToInt32, [](LD a, LD) {
    if (!std::isfinite(a)) [[unlikely]]
        throw ext::InvalidOperation();
    const LD r = std::nearbyint(a);
    // Any value outside the int32 range throws; for example 2^31 = 2147483648.0 is one past the
    // top.
    if (r < -2147483648.0L || r > 2147483647.0L) [[unlikely]]
        throw ext::InvalidOperation();
    return static_cast<std::int32_t>(r);
}, true);
BENCHMARK_CAPTURE(BM_X87, less, [](LD a, LD b) { requireNumbers(a, b); return a < b; }, false);
#endif

} // namespace
