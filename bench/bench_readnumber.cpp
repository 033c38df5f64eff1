// Benchmarks of the number reader: the control panel's default box texts and long texts.
#include "ext/ReadNumber.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

// Reads the four distinct texts of the default boxes once per iteration.
void BM_ReadNumberDefaultBoxes(benchmark::State &state)
{
    static constexpr std::u16string_view texts[] = {u"0", u"4", u"-1.5", u"17"};
    for (auto _ : state) {
        for (const std::u16string_view text : texts)
            benchmark::DoNotOptimize(ext::ReadNumber(text));
    }
    // Each text counts as one item, so the reported rate is numbers read per second.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ReadNumberDefaultBoxes);

void BM_ReadNumberScaled(benchmark::State &state)
{
    // The exponents range up to 4900 and down to -4000, far past double's range.
    static constexpr std::u16string_view texts[] = {u"-1.2345678901234567e-300", u"6.02214076e23",
                                                    u"9.99e4900", u"1e-4000"};
    for (auto _ : state) {
        for (const std::u16string_view text : texts)
            benchmark::DoNotOptimize(ext::ReadNumber(text));
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ReadNumberScaled);

// "0.000...01": the digits never overflow, so the whole text is scanned.
void BM_ReadNumberLongFraction(benchmark::State &state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    // A length of 3, for example, gives "0.0001", which is 6 characters.
    const std::u16string text = u"0." + std::u16string(length, u'0') + u"1";
    for (auto _ : state)
        benchmark::DoNotOptimize(ext::ReadNumber(text));
    // text.size() counts UTF-16 units, so the byte rate is really characters per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
// With a multiplier of 100, the lengths run 100, 10000 and 1000000.
BENCHMARK(BM_ReadNumberLongFraction)->RangeMultiplier(100)->Range(100, 1'000'000);

void BM_ReadNumberLongBlanks(benchmark::State &state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    // The text is blanks followed by one digit: a length of 100 gives 101 characters.
    const std::string text = std::string(length, ' ') + "7";
    for (auto _ : state)
        benchmark::DoNotOptimize(ext::ReadNumber(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadNumberLongBlanks)->RangeMultiplier(100)->Range(100, 1'000'000);

} // namespace
