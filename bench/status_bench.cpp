// The character editor on the largest save: the status editor's open (the load step and
// its window with the four dialogs) for a record with 255 magic entries, and an apply
// that changes the magic count and so makes and commits a whole new file.
#include "OffscreenApp.h"
#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "core/session/Session.h"
#include "editors/StatusEditor.h"
#include "ui/FormStatus.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using yk::fixture::SaveBuilder;

// Every record and demon with 255 magic entries; the session's slot is this save.
struct LargestSlot {
    yk::SaveRef ref() const { return yk::session().save(); }
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    QString path = folder + yk::slotFileName(2);
    QByteArray bytes;
    LargestSlot() {
        SaveBuilder b;
        for (int k = 0; k < 16; ++k)
            b.human(k).magic(255);
        for (int i = 0; i < 32; ++i)
            b.compDemon(i, std::uint16_t(0x100 + i), 255);
        bytes = b.build();
        reset();
    }
    // Puts the save back as built and walks it, as the edit menu does.
    void reset() {
        yk::fixture::writeFile(path, bytes);
        yk::Session& s = yk::session();
        s.SaveFolder = folder;
        s.SaveName = yk::slotFileName(2);
        s.SavePath = path;
        yk::walkIntoSession(s.save());
    }
};

LargestSlot& slot() {
    static LargestSlot s;
    return s;
}

// The demon in the last COMP slot: the deepest record of the file.
constexpr yk::EditTarget LastDemon{31, 2};

void BM_StatusOpenLargestRecord(benchmark::State& state) {
    yk::bench::offscreenApp();
    slot().reset();
    for (auto _ : state) {
        yk::session().editTarget = LastDemon;
        auto form = std::make_unique<yk::ui::FormStatus>();
        if (form->load()) {
            state.SkipWithError("the status editor could not load the record");
            break;
        }
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_StatusOpenLargestRecord)->Unit(benchmark::kMillisecond);

void BM_StatusLoadStepLargestRecord(benchmark::State& state) {
    slot().reset();
    for (auto _ : state) {
        yk::StatusEditor editor;
        yk::EditTarget target = LastDemon;
        if (editor.load(yk::imageOf(slot().ref()), yk::session().layout, target)) {
            state.SkipWithError("the status editor could not load the record");
            break;
        }
        benchmark::DoNotOptimize(editor);
    }
}
BENCHMARK(BM_StatusLoadStepLargestRecord)->Unit(benchmark::kMicrosecond);

// One fewer magic for the first human: every later byte of the largest save moves. The
// whole replace is timed, the sync of the new file to the disk included.
void BM_StatusApplyMagicCountChangeLargestSave(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        slot().reset();
        yk::StatusEditor editor;
        yk::EditTarget target{0, 1};
        const bool loaded = !editor.load(yk::imageOf(slot().ref()), yk::session().layout, target);
        editor.mahou().fewer();
        state.ResumeTiming();
        if (!loaded || editor.apply(slot().ref()).status != yk::ApplyResult::Status::Done) {
            state.SkipWithError("the apply failed");
            break;
        }
    }
    state.counters["bytes"] = double(slot().bytes.size());
}
BENCHMARK(BM_StatusApplyMagicCountChangeLargestSave)->Unit(benchmark::kMillisecond);

} // namespace
