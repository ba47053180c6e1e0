// The differences of two largest saves (all sixteen human records and 32 demons carrying
// 255 magic entries each): after a typical change of many fields, and with every byte
// changed that the walk does not need, which makes every field and run of other bytes a
// line.
#include "LargestSave.h"
#include "SaveDiff.h"
#include "SaveFileMap.h"

#include <benchmark/benchmark.h>

namespace {

using yk::bench::largestSave;
using yk::fixture::SaveBuilder;

// Every record's level and first magic entry, some items, gems and flags, the moon and
// the auto-map.
QByteArray changedLargestSave() {
    SaveBuilder b = largestSave();
    QByteArray entries;
    for (int j = 0; j < yk::MostMagic; ++j)
        entries += yk::fixture::bytes2(j == 0 ? 0x33 : std::uint8_t(j + 1), 0x10);
    for (int k = 0; k < 16; ++k)
        b.human(k).level(std::uint8_t(k + 50)).magicEntries(entries);
    for (int i = 0; i < 32; ++i)
        b.demon(i).level(std::uint8_t(i + 10)).magicEntries(entries);
    for (int i = 0; i < 64; i += 4)
        b.item(i, std::uint16_t(0x100 + i), std::uint8_t(i));
    b.gem(3, 9).headerByte(yk::FlagByte::Soft139.offset, 0x00).moon(9).mag(123456);
    b.autoMap(yk::fixture::mapData(yk::AutoMapSize, 0x01));
    return b.build();
}

// The same layout with every other byte inverted: the magic counts and COMP ids stay.
QByteArray everyByteChanged(const SaveBuilder& b) {
    QByteArray bytes = b.build();
    QByteArray keep(bytes.size(), '\0');
    const auto p = b.positions();
    for (int k = 0; k < 16; ++k)
        keep[p.humanBase[k] + yk::CharacterRecord::MagicCount.offset] = 1;
    for (int i = 0; i < 32; ++i) {
        keep[p.compSlotBase[i]] = keep[p.compSlotBase[i] + 1] = 1;
        keep[p.compSlotBase[i] + yk::CompSlot::RecordOffset + yk::CharacterRecord::MagicCount.offset] = 1;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!keep[i])
            bytes[i] = char(~bytes[i]);
    return bytes;
}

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

void BM_DifferencesOfTwoEqualLargestSaves(benchmark::State& state) {
    static const QByteArray first = largestSave().build(), second(first.constData(), first.size());
    compare(state, first, second);
}
BENCHMARK(BM_DifferencesOfTwoEqualLargestSaves)->Unit(benchmark::kMicrosecond);

} // namespace
