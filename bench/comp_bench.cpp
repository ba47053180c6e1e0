// The two rebuilds of the COMP forms on the largest save: the reorder of a full COMP list
// of 32 demons with 255 magic entries each, and the import of a demon into slot 0.
#include "Chn.h"
#include "DdsFile.h"
#include "LargestSave.h"
#include "LayoutWalk.h"
#include "SaveError.h"
#include "Session.h"
#include "SlotFiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The largest save as the session's slot, walked as the edit menu walks it.
struct LargestSlot {
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    QString path = folder + yk::slotFileName(2);
    QByteArray bytes = yk::bench::largestSave().build();
    LargestSlot() {
        yk::fixture::writeFile(path, bytes);
        yk::session() = yk::Session{};
        yk::session().SaveFolder = folder;
        yk::session().SaveName = yk::slotFileName(2);
        yk::session().SavePath = path;
        yk::LayoutWalk(path);
    }
};

// Every slot is as long as every other one, so the layout holds for each new order.
void BM_ReorderFullComp(benchmark::State& state) {
    LargestSlot slot;
    yk::CompOrder reversed{};
    for (int i = 0; i < 32; ++i)
        reversed[i] = 31 - i;
    for (auto _ : state) {
        try {
            yk::reorderComp(slot.path, yk::session().layout, reversed);
        } catch (const yk::SaveError& e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    if (state.iterations() % 2 == 0 && yk::fixture::readFile(slot.path) != slot.bytes)
        state.SkipWithError("two reversals did not give the save back");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * slot.bytes.size());
    state.counters["bytes"] = double(slot.bytes.size());
}
BENCHMARK(BM_ReorderFullComp)->Unit(benchmark::kMillisecond);

// The file read, the validity test, the splice and the rebuild through TMP.DDS.
void BM_ImportIntoSlot0LargestSave(benchmark::State& state) {
    LargestSlot slot;
    const yk::SaveLayout layout = yk::session().layout;
    const QString spellName = QStringLiteral("spell.bin");
    yk::fixture::writeFile(
        slot.folder + spellName,
        slot.bytes.mid(layout.CompSlotBase[7] + 2, layout.CompSlotBase[8] - layout.CompSlotBase[7] - 2));
    yk::SpellTransfer transfer;
    transfer.mode = yk::SpellTransfer::Mode::Import;
    transfer.SpellTransferPos = layout.CompSlotBase[0];
    transfer.SpellTransferByte = 0;
    for (auto _ : state) {
        const yk::SpellOutcome out = yk::importSpell(slot.path, layout, transfer, slot.folder, spellName);
        if (out.status != yk::SpellOutcome::Status::Done) {
            state.SkipWithError(qPrintable(out.message));
            break;
        }
    }
    const QByteArray now = yk::fixture::readFile(slot.path);
    if (now.size() != slot.bytes.size() ||
        now.mid(layout.CompSlotBase[0], 2) != slot.bytes.mid(layout.CompSlotBase[7], 2))
        state.SkipWithError("slot 0 does not hold the imported demon");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * slot.bytes.size());
}
BENCHMARK(BM_ImportIntoSlot0LargestSave)->Unit(benchmark::kMillisecond);

} // namespace
