// Every editor's load and an apply of what it loaded, unchanged, on an arbitrary save that
// the edit menu's walk accepts. Properties: each load succeeds (every field an editor shows
// lies inside a walked save), an item line selected and put back is the same line, each
// unchanged apply completes and writes the same bytes
// (a moon phase past the last one comes back as the last), and the flags editor changes
// nothing but its five software bytes, shows after its apply what it showed before, and
// a second unchanged apply writes nothing new. The character selection, which only reads,
// lists every COMP slot as the walk found it.
#include "FuzzKit.h"
#include "core/text/Convert.h"
#include "editors/ChaSentakuEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MapEditor.h"
#include "editors/SysEditor.h"
#include "editors/common/FieldTable.h"
#include "records/SaveFileMap.h"

#include <algorithm>
#include <functional>
#include <string_view>

using namespace yk;
using namespace yk::fuzz;

namespace {

// One editor: load, then apply exactly what the load showed. Nothing when the load fails.
struct Editor {
    const char* name;
    std::function<std::optional<ApplyResult>(const SaveRef& save, const SaveLayout& layout)> unchangedApply;
};

std::optional<ApplyResult> oneValue(OneValue which, const SaveRef& save, const SaveLayout& layout) {
    MagMakkaMoonEditor editor(which);
    if (editor.load(imageOf(save), layout))
        return std::nullopt;
    return kept(editor.apply(save, layout));
}

const Editor Editors[] = {
    {"MAG", [](const SaveRef& p, const SaveLayout& l) { return oneValue(OneValue::Mag, p, l); }},
    {"Makka", [](const SaveRef& p, const SaveLayout& l) { return oneValue(OneValue::Makka, p, l); }},
    {"moon", [](const SaveRef& p, const SaveLayout& l) { return oneValue(OneValue::Moon, p, l); }},
    {"position",
     [](const SaveRef& p, const SaveLayout& l) -> std::optional<ApplyResult> {
         MapEditor editor;
         if (editor.load(imageOf(p), l))
             return std::nullopt;
         return kept(editor.apply(p, l));
     }},
    {"items",
     [](const SaveRef& p, const SaveLayout&) -> std::optional<ApplyResult> {
         ItemEditor editor;
         if (editor.load(imageOf(p)))
             return std::nullopt;
         // What a selected line shows, put back as it is, leaves the line as it was.
         for (int k = 0; k < ItemEntry::Count; ++k) {
             const QString line = editor.lines()[k];
             const ItemBoxes boxes = editor.select(k);
             YK_FUZZ_CHECK(editor.replace(k, boxes.id, boxes.count) == ItemEditor::Replace::Done);
             YK_FUZZ_CHECK(editor.lines()[k] == line);
         }
         return kept(editor.apply(p));
     }},
};

// The save as an unchanged apply leaves it: the moon phase at most the last one.
QByteArray expectedAfterApplies(QByteArray save, const SaveLayout& layout) {
    const qsizetype moon = layout.CompListEnd + TailBlock::MoonPhase.offset;
    save[moon] = char(std::min<int>(std::uint8_t(save[moon]), TailBlock::LastPhase));
    return save;
}

void checkFlagsEditor(const QByteArray& before, const SaveLayout& layout) {
    Scratch& scratch = Scratch::get();
    SysEditor editor;
    YK_FUZZ_CHECK(!editor.load(imageOf(scratch.ref())));
    const SysControls shown = editor.controls;
    YK_FUZZ_CHECK(!kept(editor.apply(scratch.ref(), layout, scratch.folder())).error);
    const QByteArray after = scratch.bytes();
    YK_FUZZ_CHECK(after.size() == before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        YK_FUZZ_CHECK(after[i] == before[i] ||
                      std::count_if(FlagByte::Software.begin(), FlagByte::Software.end(),
                                    [i](const Field& f) { return f.offset == i; }) == 1);

    SysEditor again;
    YK_FUZZ_CHECK(!again.load(imageOf(scratch.ref())));
    YK_FUZZ_CHECK(again.controls.checked == shown.checked && again.controls.selected == shown.selected);
    YK_FUZZ_CHECK(!kept(again.apply(scratch.ref(), layout, scratch.folder())).error);
    YK_FUZZ_CHECK(scratch.bytes() == after);
}

void checkCharacterSelection(const QByteArray& save, const SaveLayout& layout) {
    ChaSentakuEditor load;
    YK_FUZZ_CHECK(!load.load(imageOf(Scratch::get().ref()), layout));
    for (int i = 0; i < SlotRows; ++i) {
        YK_FUZZ_CHECK(load.choices()[i].kind == layout.CompSlotKind[i]);
        YK_FUZZ_CHECK((layout.CompSlotKind[i] == SlotEmpty) == (load.slotRows()[i] == EmptyRow));
        if (layout.CompSlotKind[i] == SlotHumanRef)
            YK_FUZZ_CHECK(load.choices()[i].humanId ==
                          fromLittleEndian(save, layout.CompSlotBase[i], Width::Word));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray save = bytesOf(data, size);
    Scratch& scratch = Scratch::get();
    scratch.put(save);
    const auto walked = walkScratch();
    if (!walked)
        return 0;
    const SaveLayout& layout = walked->layout;
    checkCharacterSelection(save, layout);
    YK_FUZZ_CHECK(scratch.bytes() == save);

    const QByteArray expected = expectedAfterApplies(save, layout);
    bool moonWritten = false;
    for (const Editor& e : Editors) {
        const auto result = e.unchangedApply(scratch.ref(), layout);
        YK_FUZZ_CHECK(result.has_value());
        YK_FUZZ_CHECK(result->status == ApplyResult::Status::Done && !result->error);
        moonWritten = moonWritten || e.name == std::string_view("moon");
        YK_FUZZ_CHECK(scratch.bytes() == (moonWritten ? expected : save));
    }
    checkFlagsEditor(expected, layout);
    return 0;
}
