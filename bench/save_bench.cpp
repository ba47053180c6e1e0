// The save core on the largest save the game can write: all sixteen human records and
// 32 demons carrying 255 magic entries each.
#include "LargestSave.h"
#include "LayoutWalk.h"
#include "SaveBuilder.h"
#include "SaveError.h"
#include "SaveFileRebuild.h"
#include "Session.h"
#include "SlotFiles.h"
#include "StartUp.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using yk::bench::largestSave;
using yk::fixture::SaveBuilder;

// A folder holding the sixteen slots, each the largest save.
struct Folder {
    // Members initialise in the order they are declared: folder reads dir, and bytes is built from
    // save, so neither pair may be swapped.
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    SaveBuilder save = largestSave();
    QByteArray bytes = save.build();
    Folder() {
        for (int i = 0; i < yk::SlotCount; ++i)
            yk::fixture::writeFile(folder + yk::slotFileName(i), bytes);
    }
    QString slot(int i) const { return folder + yk::slotFileName(i); }
};

// Built on the first call and shared by the benchmarks below, so the sixteen files are written
// once and outside the timed loops.
Folder& folder() {
    static Folder f;
    return f;
}

void BM_LayoutWalkLargestSave(benchmark::State& state) {
    Folder& f = folder();
    const QString path = f.slot(0);
    // The walk takes its save from the session, so the path has to be set before the loop.
    yk::session().SavePath = path;
    const auto expected = f.save.positions();
    for (auto _ : state) {
        // Besides the summary, the walk leaves its layout in the session, where the check after
        // the loop finds it.
        yk::MenuSummary summary = yk::LayoutWalk(yk::session().save());
        benchmark::DoNotOptimize(summary);
    }
    // Compared with the offset the builder itself reports, and outside the loop so that the check
    // costs no measured time.
    if (yk::session().layout.CompListEnd != expected.compListEnd)
        state.SkipWithError("the walk did not find the end of the COMP list");
    state.counters["bytes"] = double(f.bytes.size());
}
BENCHMARK(BM_LayoutWalkLargestSave)->Unit(benchmark::kMicrosecond);

void BM_ReadSlotsSixteenFiles(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state) {
        // FolderNames is constructed anew in every iteration, so its cost is part of the measured
        // time.
        auto entries = yk::readSlots(yk::FolderNames(f.folder));
        benchmark::DoNotOptimize(entries);
    }
    // Index 15 is the last of the sixteen slots, and the name is the one largestSave() gives its
    // player.
    if (yk::readSlots(yk::FolderNames(f.folder))[15].name != QStringLiteral("ナオヤ"))
        state.SkipWithError("the slot list did not read the player name");
}
BENCHMARK(BM_ReadSlotsSixteenFiles)->Unit(benchmark::kMicrosecond);

// The whole replace, including the sync of the new file to the disk.
void BM_RebuildLargestSave(benchmark::State& state) {
    Folder& f = folder();
    const QString path = f.slot(1);
    for (auto _ : state) {
        try {
            // The content equals what the slot already holds, so iterations repeat the same work
            // and the shared folder ends as it began.
            yk::rebuildSave(yk::SaveRef{path}, QStringLiteral("TMP.DDS"), f.bytes);
        } catch (const yk::SaveError& e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    if (yk::fixture::readFile(path) != f.bytes)
        state.SkipWithError("the rebuilt save differs");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * f.bytes.size());
}
BENCHMARK(BM_RebuildLargestSave)->Unit(benchmark::kMillisecond);

} // namespace
