// The save core on the largest save the game can write: all sixteen human records and
// 32 demons carrying 255 magic entries each. The applies run as the program runs them,
// with the backup store holding its 100 backups of the slot, each beside its floor: the
// read, the backup and the write with the same syncs and nothing else.
#include "FailingFileOps.h"
#include "LargestSave.h"
#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/backup/BackupStore.h"
#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "core/save/SaveImage.h"
#include "core/session/Session.h"
#include "editors/StartUpEditor.h"
#include "records/CharacterRecordMap.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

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
    yk::session().SavePath = path;
    const auto expected = f.save.positions();
    for (auto _ : state) {
        yk::MenuSummary summary = yk::walkIntoSession(yk::session().save());
        benchmark::DoNotOptimize(summary);
    }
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

// A slot holding the largest save, whose store holds its full 100 backups, as the store of
// a player who has used the editor for a while.
struct StoredSlot {
    QTemporaryDir dir, store;
    QString path = yk::withSeparator(dir.path()) + yk::slotFileName(3);
    yk::BackupPlan plan;
    int mag = 0;
    StoredSlot() {
        yk::fixture::writeFile(path, largestSave().build());
        plan.root = store.path();
        plan.action = QStringLiteral("所持Ｍａｇの改変");
        yk::BackupStore backups(plan.root, path);
        for (int i = 0; i < yk::BackupsKept; ++i)
            backups.keep(largestSave().mag(100000 + i).build(), plan.action);
    }
    yk::SaveRef ref(bool backedUp = true) const {
        return yk::SaveRef{path, std::nullopt, backedUp ? &plan : nullptr};
    }
};

StoredSlot& storedSlot() {
    static StoredSlot s;
    return s;
}

// How many syncs one run of an apply makes.
int syncsOf(const std::function<void()>& apply) {
    yk::fixture::FailingFileOps recorder({.nth = 1 << 30});
    yk::setFileOps(&recorder);
    apply();
    yk::setFileOps(nullptr);
    return recorder.calls(yk::fixture::FileCall::Sync) + recorder.calls(yk::fixture::FileCall::SyncFolder);
}

// One apply of a new MAG, as the editors commit it: in place, or by the rebuild.
void applyMag(const yk::SaveRef& ref, int mag, bool whole) {
    yk::SaveImage image(ref);
    image.writeLong(yk::SaveHeader::Size + yk::CharacterRecord::Mag.offset, mag);
    if (whole)
        image.commitWhole(yk::TempSaveName);
    else
        image.commit();
}

void runApply(benchmark::State& state, bool whole, bool backedUp) {
    StoredSlot& s = storedSlot();
    state.counters["syncs"] = syncsOf([&] { applyMag(s.ref(backedUp), ++s.mag, whole); });
    for (auto _ : state) {
        try {
            applyMag(s.ref(backedUp), ++s.mag, whole);
        } catch (const yk::SaveError& e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    if (backedUp && yk::BackupStore(s.plan.root, s.path).list().size() != std::size_t(yk::BackupsKept))
        state.SkipWithError("the store does not hold its 100 backups");
}

void BM_ApplyInPlaceWith100Backups(benchmark::State& state) { runApply(state, false, true); }
BENCHMARK(BM_ApplyInPlaceWith100Backups)->Unit(benchmark::kMillisecond);
void BM_ApplyRebuildWith100Backups(benchmark::State& state) { runApply(state, true, true); }
BENCHMARK(BM_ApplyRebuildWith100Backups)->Unit(benchmark::kMillisecond);
void BM_ApplyInPlaceWithoutBackups(benchmark::State& state) { runApply(state, false, false); }
BENCHMARK(BM_ApplyInPlaceWithoutBackups)->Unit(benchmark::kMillisecond);

// The floor of an apply: the save read whole, its backup written, synced, named and its
// folder synced (and the oldest one removed), then the change written and synced in
// place, or a new file written, synced and put in the save's place, its folder synced.
void runFloor(benchmark::State& state, bool whole) {
    QTemporaryDir dir, store;
    const QString path = yk::withSeparator(dir.path()) + yk::slotFileName(3);
    const QString temp = yk::withSeparator(dir.path()) + yk::TempSaveName;
    yk::fixture::writeFile(path, largestSave().build());
    yk::FileOps& ops = yk::fileOps();
    int n = 0, syncs = 0;
    QByteArray bytes(yk::LargestSaveSize + 1, '\0');
    const auto once = [&] {
        const int fd = ops.openSave(path, yk::OpenMode::Read);
        bytes.resize(yk::readFully(fd, bytes.data(), yk::LargestSaveSize + 1, 0));
        ops.close(fd);
        const QString backup = store.path() + QStringLiteral("/%1.dds").arg(++n);
        const int b = ops.createExclusive(backup + QStringLiteral(".part"));
        yk::writeFully(b, bytes.constData(), bytes.size(), 0);
        ops.sync(b);
        ops.close(b);
        ops.renameNoReplace(backup + QStringLiteral(".part"), backup);
        ops.syncFolder(store.path());
        syncs += 2;
        ops.remove(store.path() + QStringLiteral("/%1.dds").arg(n - 1));
        const QByteArray mag = yk::toLittleEndian(n, yk::Width::Long);
        bytes.replace(yk::SaveHeader::Size + yk::CharacterRecord::Mag.offset, mag.size(), mag);
        if (whole) {
            const int t = ops.createExclusive(temp);
            yk::writeFully(t, bytes.constData(), bytes.size(), 0);
            ops.sync(t);
            ops.close(t);
            ops.rename(temp, path);
            ops.syncFolder(dir.path());
            syncs += 2;
        } else {
            const int w = ops.openSave(path, yk::OpenMode::ReadWrite);
            yk::writeFully(w, mag.constData(), mag.size(),
                           yk::SaveHeader::Size + yk::CharacterRecord::Mag.offset);
            ops.sync(w);
            ops.close(w);
            syncs += 1;
        }
    };
    once();
    state.counters["syncs"] = syncs;
    for (auto _ : state)
        once();
}

void BM_ApplyInPlaceFloor(benchmark::State& state) { runFloor(state, false); }
BENCHMARK(BM_ApplyInPlaceFloor)->Unit(benchmark::kMillisecond);
void BM_ApplyRebuildFloor(benchmark::State& state) { runFloor(state, true); }
BENCHMARK(BM_ApplyRebuildFloor)->Unit(benchmark::kMillisecond);

} // namespace
