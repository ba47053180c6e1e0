// The two rebuilds of the COMP forms on the largest save: the reorder of a full COMP list
// of 32 demons with 255 magic entries each, and the import of a demon into slot 0.
#include "LargestSave.h"
#include "SessionWalk.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/ChnEditor.h"
#include "editors/DdsFileEditor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The largest save as the session's slot, walked as the edit menu walks it.
struct LargestSlot {
    yk::SaveRef ref() const { return yk::session().save(); }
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
        yk::walkIntoSession(yk::session().save());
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
            yk::session().keep(yk::reorderComp(slot.ref(), yk::session().layout, reversed));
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

// The file read, the validity test, the splice and the rebuild through TMP.DDS. Two
// spells of the same length take turns, so that every import changes the save.
void BM_ImportIntoSlot0LargestSave(benchmark::State& state) {
    LargestSlot slot;
    const yk::SaveLayout layout = yk::session().layout;
    const QString spells[] = {QStringLiteral("spell7.bin"), QStringLiteral("spell8.bin")};
    for (int k = 0; k < 2; ++k) {
        const int from = 7 + k;
        const std::int32_t body = layout.CompSlotBase[from] + 2;
        yk::fixture::writeFile(slot.folder + spells[k],
                               slot.bytes.mid(body, layout.CompSlotBase[from + 1] - body));
    }
    const yk::SpellTransfer transfer{yk::SpellTransfer::Mode::Import, layout.CompSlotBase[0], 0, {}};
    int turn = 0;
    for (auto _ : state) {
        const yk::ApplyResult out = yk::importSpell(slot.ref(), layout, transfer, slot.folder, spells[turn]);
        yk::session().keep(out.trace); // the stamp of the program's own write, as the form keeps it
        if (out.status != yk::ApplyResult::Status::Done) {
            state.SkipWithError(qPrintable(out.message));
            break;
        }
        turn = 1 - turn;
    }
    // The last import put the other turn's demon into slot 0.
    const int last = 7 + (1 - turn);
    const QByteArray now = yk::fixture::readFile(slot.path);
    if (now.size() != slot.bytes.size() ||
        now.mid(layout.CompSlotBase[0], 2) != slot.bytes.mid(layout.CompSlotBase[last], 2))
        state.SkipWithError("slot 0 does not hold the imported demon");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * slot.bytes.size());
}
BENCHMARK(BM_ImportIntoSlot0LargestSave)->Unit(benchmark::kMillisecond);

} // namespace
