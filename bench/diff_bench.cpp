// The differences of two largest saves (all sixteen human records and 32 demons carrying
// 255 magic entries each): after a typical change of many fields, and with every byte
// changed that the walk does not need, which makes every field and run of other bytes a
// line.
#include "ChangedSaves.h"
#include "LargestSave.h"
#include "editors/history/SaveDiff.h"
#include "records/SaveFileMap.h"

#include <benchmark/benchmark.h>

namespace {

using yk::bench::changedLargestSave;
using yk::bench::everyByteChanged;
using yk::bench::largestSave;

void compare(benchmark::State& state, const QByteArray& first, const QByteArray& second) {
    std::size_t lines = 0;
    for (auto _ : state) {
        const yk::SaveComparison c =
            yk::compareSaves(first, second, QStringLiteral("A"), QStringLiteral("B"));
        if (c.error) {
            state.SkipWithError(qPrintable(c.error->message()));
            break;
        }
        lines = c.differences.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(first.size());
}

void BM_DifferencesOfTwoLargestSaves(benchmark::State& state) {
    static const QByteArray first = largestSave().build(), second = changedLargestSave();
    compare(state, first, second);
}
BENCHMARK(BM_DifferencesOfTwoLargestSaves)->Unit(benchmark::kMicrosecond);

void BM_DifferencesOfTwoLargestSavesEveryByteChanged(benchmark::State& state) {
    static const QByteArray first = largestSave().build(), second = everyByteChanged(largestSave());
    compare(state, first, second);
}
BENCHMARK(BM_DifferencesOfTwoLargestSavesEveryByteChanged)->Unit(benchmark::kMicrosecond);

void BM_DifferencesOfTwoLargestSavesOneField(benchmark::State& state) {
    static const QByteArray first = largestSave().build(), second = largestSave().mag(1).build();
    compare(state, first, second);
}
BENCHMARK(BM_DifferencesOfTwoLargestSavesOneField)->Unit(benchmark::kMicrosecond);

void BM_DifferencesOfTwoEqualLargestSaves(benchmark::State& state) {
    static const QByteArray first = largestSave().build(), second(first.constData(), first.size());
    compare(state, first, second);
}
BENCHMARK(BM_DifferencesOfTwoEqualLargestSaves)->Unit(benchmark::kMicrosecond);

} // namespace
