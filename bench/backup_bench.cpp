// The backups of the largest save the game can write: one backup as every change makes it
// (written, synced and named before the save is touched, the oldest of 100 removed), the
// index of a slot holding 100 of them, and the restore dialog's opening on such a slot
// (the save read, the list, the newest backup read and compared).
#include "LargestSave.h"
#include "core/backup/BackupStore.h"
#include "core/files/SlotFiles.h"
#include "editors/BackupEditor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using yk::bench::largestSave;

// A slot holding the largest save, and a store beside it.
struct Slot {
    QTemporaryDir dir, store;
    QString path = yk::withSeparator(dir.path()) + yk::slotFileName(0);
    QByteArray bytes = largestSave().build();
    Slot() { yk::fixture::writeFile(path, bytes); }
    yk::BackupStore backups() const { return yk::BackupStore(store.path(), path); }
    // The save with its MAG set to n: a backup of other content.
    QByteArray variant(int n) const { return largestSave().mag(n).build(); }
};

// A slot whose store holds its full 100 backups.
Slot& fullSlot() {
    static Slot s;
    static const bool filled = [] {
        for (int i = 0; i < yk::BackupsKept; ++i)
            s.backups().keep(s.variant(i), QStringLiteral("所持Ｍａｇの改変"));
        return true;
    }();
    static_cast<void>(filled);
    return s;
}

void BM_BackupOfTheLargestSave(benchmark::State& state) {
    Slot s;
    yk::BackupStore store = s.backups();
    // Two contents by turns: each is new against the newest backup, so each is stored; past
    // 100 every backup also removes the oldest.
    const QByteArray a = s.variant(1), b = s.variant(2);
    bool which = false;
    for (auto _ : state) {
        if (!store.keep(which ? a : b, QStringLiteral("所持Ｍａｇの改変")).newFile) {
            state.SkipWithError("a new backup was not stored");
            break;
        }
        which = !which;
    }
    state.counters["bytes"] = double(a.size());
}
BENCHMARK(BM_BackupOfTheLargestSave)->Unit(benchmark::kMicrosecond);

void BM_IndexOf100Backups(benchmark::State& state) {
    const yk::BackupStore store = fullSlot().backups();
    std::size_t n = 0;
    for (auto _ : state) {
        const std::vector<yk::BackupEntry> list = store.list();
        n = list.size();
        benchmark::DoNotOptimize(list);
    }
    if (n != std::size_t(yk::BackupsKept))
        state.SkipWithError("the index does not list 100 backups");
}
BENCHMARK(BM_IndexOf100Backups)->Unit(benchmark::kMicrosecond);

void BM_RestoreDialogOf100Backups(benchmark::State& state) {
    Slot& s = fullSlot();
    yk::BackupPlan plan;
    plan.root = s.store.path();
    yk::BackupEditor editor(s.path, &plan);
    for (auto _ : state) {
        editor.load();
        QStringList lines = editor.backupLines() + editor.differenceLines();
        benchmark::DoNotOptimize(lines);
    }
    if (editor.backupLines().size() != yk::BackupsKept || editor.differences().empty())
        state.SkipWithError("the dialog did not list and compare the backups");
}
BENCHMARK(BM_RestoreDialogOf100Backups)->Unit(benchmark::kMicrosecond);

} // namespace
