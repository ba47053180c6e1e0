// The second-cycle reset and the auto-map fill on an arbitrary save that the edit menu's
// walk accepts, each with one file call made to fail or none.
// Input: one byte for the step (even: the reset, odd: the fill), one byte for the failing
// call (0: none; otherwise its kind, its number among calls of that kind and whether a
// read or write moves only part of its bytes), then the save.
// Properties: a step that fails leaves the save byte for byte as it was and no temporary
// file; a step that succeeds leaves a save of the same layout: the reset of the same
// length, the fill with the head up to the tail block as it was, then the auto-map file's
// bytes, then the save's old trailer.
#include "FaultByte.h"
#include "FuzzKit.h"
#include "LayoutWalk.h"
#include "ModuleSengenETC.h"
#include "SaveBuilder.h"
#include "SaveError.h"
#include "SaveFileMap.h"

#include <functional>

using namespace yk;
using namespace yk::fuzz;

namespace {

// Runs step with the file layer failing as fault says; whether it succeeded.
bool runs(const std::optional<fixture::FileFault>& fault, const std::function<void()>& step) {
    try {
        if (fault)
            fixture::failingDuring(*fault, step);
        else
            step();
        return true;
    } catch (const SaveError&) {
        return false;
    }
}

void checkSameLayout(const SaveLayout& before) {
    const auto again = walkScratch();
    YK_FUZZ_CHECK(again && again->layout == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool fill = data[0] & 1;
    const auto fault = faultOf(data[1]);
    const QByteArray save = bytesOf(data + 2, size - 2);
    const QByteArray mapData = fixture::mapData();

    Scratch& scratch = Scratch::get();
    scratch.put(save);
    scratch.writeFile(MapDataName, mapData);
    const auto walked = walkScratch();
    if (!walked)
        return 0;
    const SaveLayout layout = walked->layout;
    const QStringList entries = scratch.entries();

    const bool done = runs(fault, [&] {
        if (fill)
            fillAutoMapIn(scratch.path(), layout, readMapData(scratch.folder()));
        else
            resetSecondCycleIn(scratch.path(), layout);
    });
    YK_FUZZ_CHECK(scratch.entries() == entries); // no temporary file left, nothing lost
    const QByteArray after = scratch.bytes();
    if (!done) {
        YK_FUZZ_CHECK(after == save);
        return 0;
    }
    checkSameLayout(layout);
    if (!fill) {
        YK_FUZZ_CHECK(after.size() == save.size());
        return 0;
    }
    const qsizetype head = layout.CompListEnd + TailBlock::Size;
    YK_FUZZ_CHECK(after.size() == head + AutoMapSize + TrailerSize);
    YK_FUZZ_CHECK(after.left(head) == save.left(head));
    YK_FUZZ_CHECK(after.mid(head, AutoMapSize) == mapData.left(AutoMapSize));
    YK_FUZZ_CHECK(after.right(TrailerSize) == save.right(TrailerSize));
    return 0;
}
