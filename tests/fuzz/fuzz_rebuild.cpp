// The write paths that rebuild the save on an arbitrary save that the edit menu's walk
// accepts: the second-cycle reset, the auto-map fill and the flags editor's whole apply
// (software flags with any of its three actions), each run once as it is and once more
// with one file call made to fail.
// Input: one byte for the step (its remainder by 3: the reset, the fill, the flags
// editor; for the flags editor the quotient's bits 1, 2 and 4 check the second cycle, the
// fainting flag and the fill), one byte for the failing call (see FaultByte.h), then the
// save.
// Properties, with no call failing: a step that fails leaves the save byte for byte as it
// was; one that succeeds leaves a save of the same layout: of the same length, or with a
// fill the head up to the tail block, then the auto-map file's bytes, then the save's old
// trailer. With a call failing: the step either succeeds with the very same save, or
// leaves the old one, or (written in place, same length) bytes each of which is the old
// or the new one. Never is a temporary file left behind.
#include "FaultByte.h"
#include "FuzzKit.h"
#include "SaveBuilder.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveError.h"
#include "editors/SysEditor.h"
#include "records/SaveFileMap.h"

using namespace yk;
using namespace yk::fuzz;

namespace {

enum class Step { Reset, Fill, Flags };

struct Plan {
    Step step = Step::Reset;
    bool newCycle = false, yuuka = false, maping = false; // the flags editor's actions
    bool fills() const { return step == Step::Fill || (step == Step::Flags && maping); }
};

Plan planOf(std::uint8_t b) {
    Plan p;
    p.step = Step(b % 3);
    if (p.step == Step::Flags) {
        const int actions = b / 3;
        p.newCycle = actions & 1;
        p.yuuka = actions & 2;
        p.maping = actions & 4;
    }
    return p;
}

// The step on the scratch save, through today's entry points; whether it succeeded.
bool run(const Plan& plan, const SaveLayout& layout) {
    Scratch& scratch = Scratch::get();
    try {
        switch (plan.step) {
        case Step::Reset: kept(resetSecondCycleIn(scratch.ref(), layout)); return true;
        case Step::Fill:
            kept(fillAutoMapIn(scratch.ref(), layout, readMapData(scratch.folder())));
            return true;
        case Step::Flags: break;
        }
        SysEditor editor;
        if (editor.load(imageOf(scratch.ref())))
            return false;
        editor.controls.newCycle = plan.newCycle;
        editor.controls.yuuka = plan.yuuka;
        editor.controls.maping = plan.maping;
        return !kept(editor.apply(scratch.ref(), layout, scratch.folder())).error;
    } catch (const SaveError&) {
        return false;
    }
}

// Puts the save and the auto-map file in the scratch folder and walks it.
std::optional<SaveLayout> prepare(const QByteArray& save, const QByteArray& mapData) {
    Scratch& scratch = Scratch::get();
    scratch.put(save);
    scratch.writeFile(MapDataName, mapData);
    const auto walked = walkScratch();
    return walked ? std::optional(walked->layout) : std::nullopt;
}

void checkShape(const Plan& plan, const QByteArray& before, const QByteArray& after, const SaveLayout& layout,
                const QByteArray& mapData) {
    const auto again = walkScratch();
    YK_FUZZ_CHECK(again && again->layout == layout);
    if (!plan.fills()) {
        YK_FUZZ_CHECK(after.size() == before.size());
        return;
    }
    const qsizetype head = layout.CompListEnd + TailBlock::Size;
    YK_FUZZ_CHECK(after.size() == head + AutoMapSize + TrailerSize);
    if (plan.step == Step::Fill)
        YK_FUZZ_CHECK(after.left(head) == before.left(head));
    YK_FUZZ_CHECK(after.mid(head, AutoMapSize) == mapData.left(AutoMapSize));
    YK_FUZZ_CHECK(after.right(TrailerSize) == before.right(TrailerSize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const Plan plan = planOf(data[0]);
    const auto fault = faultOf(data[1]);
    const QByteArray save = bytesOf(data + 2, size - 2);
    const QByteArray mapData = fixture::mapData();
    Scratch& scratch = Scratch::get();

    const auto layout = prepare(save, mapData);
    if (!layout)
        return 0;
    const QStringList entries = scratch.entries();
    const bool doneClean = run(plan, *layout);
    YK_FUZZ_CHECK(scratch.entries() == entries);
    const QByteArray clean = scratch.bytes();
    if (doneClean)
        checkShape(plan, save, clean, *layout, mapData);
    else
        YK_FUZZ_CHECK(clean == save);
    if (!fault)
        return 0;

    YK_FUZZ_CHECK(prepare(save, mapData) == layout);
    bool done = false;
    fixture::failingDuring(*fault, [&] { done = run(plan, *layout); });
    YK_FUZZ_CHECK(scratch.entries() == entries);
    const QByteArray after = scratch.bytes();
    if (done) {
        YK_FUZZ_CHECK(doneClean && after == clean);
    } else if (after != save) {
        YK_FUZZ_CHECK(doneClean && after.size() == save.size() && clean.size() == save.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            YK_FUZZ_CHECK(after[i] == save[i] || after[i] == clean[i]);
    }
    return 0;
}
