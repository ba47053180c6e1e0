// The character editors on an arbitrary save that the edit menu's walk accepts: the status
// editor's load and an unchanged apply, the COMP reordering (on the image, through the
// file and through the reordering form's two lists) and the summon-spell manager's apply.
// Input: one byte for the action (its remainder by 3: the status editor, the reordering,
// the manager; the quotient picks a variant), one byte for the choice, then the save.
//
// Properties. The status editor: the load of a human record always succeeds, that of a
// COMP slot exactly when the slot holds a demon or refers to an editable human; a load
// writes nothing. An unchanged apply completes or stops at a bad value without a file
// error, keeps the save's length and layout, changes no byte but the fields the editor's
// table names in the record it loaded (and a demon's slot id word); a second load shows the
// same texts and a second unchanged apply writes nothing new.
// The reordering: a permutation moves every slot whole, the bytes before the COMP list
// and behind it stay, the walk finds each slot where the order put it, and the inverse
// order gives the old save back byte for byte; an order that is no permutation is refused
// and changes nothing. The form's lists hold the 32 entries between them after every
// move; once every entry is in the after-list the apply reorders the save in that list's
// order, while an entry is left it is refused and writes nothing.
// The manager: the load succeeds; the apply with the re-summon list as loaded completes
// (or, for a human whose record holds no human's id, stops at that bad value and writes
// nothing), refuses a demon's slot with a message, and changes no byte but the chosen
// slot's id word, which becomes the human's id or empty; "生成しない" changes nothing.
// Neither action leaves a temporary file behind.
#include "FuzzKit.h"
#include "SaveBuilder.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "core/text/Convert.h"
#include "editors/ChnEditor.h"
#include "editors/DdsEditor.h"
#include "editors/StatusEditor.h"
#include "editors/common/CharacterChoice.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

using namespace yk;
using namespace yk::fuzz;

namespace {

enum class Action { Status, Reorder, Manager };
enum class ReorderStep { Permutation, NoPermutation, FormFinished, FormUnfinished };

// The choices that one input byte stands for, drawn one after the other.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : state_(seed * 2654435761u | 1u) {}
    int next(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return int(state_ % std::uint32_t(n));
    }

private:
    std::uint32_t state_;
};

std::int16_t wordAt(const QByteArray& save, std::int64_t at) {
    return std::int16_t(fromLittleEndian(save, at, Width::Word));
}

// Whether after has the length of before and differs from it only at offsets that may change.
bool changedOnlyAt(const QByteArray& before, const QByteArray& after,
                   const std::function<bool(std::int64_t)>& mayChange) {
    if (after.size() != before.size())
        return false;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && !mayChange(i))
            return false;
    return true;
}

// --- The status editor --------------------------------------------------------------

// The bytes of a record of the given length that the editor's table names: each control's
// field and the place its value is copied to, the magic count and the magic entries.
std::vector<bool> handledBytes(std::int64_t length) {
    std::vector<bool> mask(std::size_t(length), false);
    const auto mark = [&](Field f) {
        for (std::int32_t i = f.offset; i < f.end(); ++i)
            mask.at(std::size_t(i)) = true;
    };
    for (const StatusControl& c : statusControls()) {
        mark(c.at.field);
        if (c.copy != Copy::None)
            mark(c.copyAt.field);
    }
    mark(CharacterRecord::MagicCount);
    for (std::int64_t i = CharacterRecord::MagicEntries.offset; i < length; ++i)
        mask[std::size_t(i)] = true;
    return mask;
}

// Whether the status editor can open target: any human record; a COMP slot holding a
// demon or referring to one of the editable humans.
bool opens(const QByteArray& save, const SaveLayout& layout, const EditTarget& target) {
    if (target.source == 1)
        return true;
    switch (layout.CompSlotKind[target.index]) {
    case SlotDemon: return true;
    case SlotHumanRef: return humanIndexOfId(wordAt(save, layout.CompSlotBase[target.index])).has_value();
    default: return false;
    }
}

struct StatusShown {
    std::vector<QString> texts;
    QStringList magic;
    std::int64_t base = 0;
    bool demon = false;
    bool operator==(const StatusShown&) const = default;
};

StatusShown shownBy(const StatusEditor& e) {
    StatusShown s{{}, e.mahou().lines(), e.recordBase(), e.isDemon()};
    for (std::size_t r = 0; r < statusControls().size(); ++r)
        s.texts.push_back(e.text(int(r)));
    return s;
}

void checkStatus(const QByteArray& save, const SaveLayout& layout, std::uint8_t choice) {
    Scratch& scratch = Scratch::get();
    const int t = choice % (EditableHumans + CompSlot::Count);
    const EditTarget given = t < EditableHumans ? EditTarget{t, 1} : EditTarget{t - EditableHumans, 2};

    const QStringList entries = scratch.entries();
    EditTarget target = given;
    StatusEditor editor;
    const auto error = editor.load(imageOf(scratch.ref()), layout, target);
    YK_FUZZ_CHECK(scratch.bytes() == save);
    YK_FUZZ_CHECK(error.has_value() == !opens(save, layout, given));
    if (error) {
        YK_FUZZ_CHECK(target.index == given.index && target.source == given.source);
        return;
    }
    const StatusShown shown = shownBy(editor);
    const bool demon = editor.isDemon();
    YK_FUZZ_CHECK(demon == (given.source == 2 && layout.CompSlotKind[given.index] == SlotDemon));
    const std::int64_t base = editor.recordBase();
    const std::int64_t end = demon ? compSlotEnd(layout, given.index) : humanRecordEnd(layout, target.index);
    YK_FUZZ_CHECK(base == (demon ? compRecordBase(layout, given.index) : layout.HumanBase[target.index]));

    const ApplyResult first = kept(editor.apply(scratch.ref()));
    YK_FUZZ_CHECK(first.status != ApplyResult::Status::Failed && !first.error);
    YK_FUZZ_CHECK(scratch.entries() == entries);
    const QByteArray after = scratch.bytes();
    const std::vector<bool> handled = handledBytes(end - base);
    const std::int64_t slotId = layout.CompSlotBase[given.index];
    const auto written = [&](std::int64_t i) {
        return (i >= base && i < end && handled[std::size_t(i - base)]) ||
               (demon && i >= slotId && i < slotId + CompSlot::Id.size);
    };
    YK_FUZZ_CHECK(changedOnlyAt(save, after, written));
    const auto walked = walkScratch();
    YK_FUZZ_CHECK(walked && walked->layout == layout);

    // The save as the first apply left it is what an unchanged apply writes.
    EditTarget again = given;
    StatusEditor second;
    YK_FUZZ_CHECK(!second.load(imageOf(scratch.ref()), layout, again));
    YK_FUZZ_CHECK(again.index == target.index && again.source == target.source);
    YK_FUZZ_CHECK(shownBy(second) == shown);
    const ApplyResult next = kept(second.apply(scratch.ref()));
    YK_FUZZ_CHECK(next.status == first.status && next.written == first.written);
    YK_FUZZ_CHECK(!next.error);
    YK_FUZZ_CHECK(scratch.bytes() == after);
}

// --- The COMP reordering ------------------------------------------------------------

QByteArray slotBytes(const QByteArray& save, const SaveLayout& layout, int s) {
    return save.mid(layout.CompSlotBase[s], compSlotEnd(layout, s) - layout.CompSlotBase[s]);
}

// The save with its COMP slots in order, put together here from the slots' bytes.
QByteArray reordered(const QByteArray& save, const SaveLayout& layout, const CompOrder& order) {
    QByteArray out = save.left(layout.CompSlotBase[0]);
    for (int s : order)
        out += slotBytes(save, layout, s);
    return out + save.mid(layout.CompListEnd);
}

// The identity, the reversal, or a shuffle drawn from choice.
CompOrder orderOf(std::uint8_t choice) {
    CompOrder order;
    std::iota(order.begin(), order.end(), 0);
    if (choice == 1)
        std::reverse(order.begin(), order.end());
    if (choice < 2)
        return order;
    Draw draw(choice);
    for (int k = CompSlot::Count - 1; k > 0; --k)
        std::swap(order[k], order[draw.next(k + 1)]);
    return order;
}

// A permutation spoilt: one slot twice, or a number outside 0..31.
CompOrder noPermutation(std::uint8_t choice, int variant) {
    CompOrder order = orderOf(choice);
    Draw draw(choice + 0x100u);
    const int k = draw.next(CompSlot::Count);
    switch (variant % 3) {
    case 0: order[k] = order[(k + 1 + draw.next(CompSlot::Count - 1)) % CompSlot::Count]; break;
    case 1: order[k] = CompSlot::Count + draw.next(1000); break;
    default: order[k] = -1 - draw.next(1000); break;
    }
    return order;
}

void checkPermutation(const QByteArray& save, const SaveLayout& layout, const CompOrder& order) {
    Scratch& scratch = Scratch::get();
    const QStringList entries = scratch.entries();
    const QByteArray expected = reordered(save, layout, order);
    try {
        SaveImage image(scratch.ref());
        reorderComp(image, layout, order);
        YK_FUZZ_CHECK(image.bytes() == expected && image.original() == save);
        kept(reorderComp(scratch.ref(), layout, order));
    } catch (const SaveError&) {
        violated("a walked save reorders", __FILE__, __LINE__);
    }
    YK_FUZZ_CHECK(scratch.bytes() == expected);
    YK_FUZZ_CHECK(scratch.entries() == entries);

    const auto walked = walkScratch();
    YK_FUZZ_CHECK(walked.has_value());
    const SaveLayout& now = walked->layout;
    YK_FUZZ_CHECK(now.HumanBase == layout.HumanBase && now.MapBlockBase == layout.MapBlockBase);
    YK_FUZZ_CHECK(now.CompSlotBase[0] == layout.CompSlotBase[0] && now.CompListEnd == layout.CompListEnd);
    for (int k = 0; k < CompSlot::Count; ++k) {
        YK_FUZZ_CHECK(now.CompSlotKind[k] == layout.CompSlotKind[order[k]]);
        YK_FUZZ_CHECK(now.CompMagicCount[k] == layout.CompMagicCount[order[k]]);
        YK_FUZZ_CHECK(slotBytes(expected, now, k) == slotBytes(save, layout, order[k]));
    }

    CompOrder inverse;
    for (int k = 0; k < CompSlot::Count; ++k)
        inverse[order[k]] = k;
    try {
        kept(reorderComp(scratch.ref(), now, inverse));
    } catch (const SaveError&) {
        violated("a reordered save reorders back", __FILE__, __LINE__);
    }
    YK_FUZZ_CHECK(scratch.bytes() == save);
    YK_FUZZ_CHECK(scratch.entries() == entries);
}

void checkNoPermutation(const QByteArray& save, const SaveLayout& layout, const CompOrder& order) {
    Scratch& scratch = Scratch::get();
    const QStringList entries = scratch.entries();
    bool refused = false;
    try {
        SaveImage image(scratch.ref());
        try {
            reorderComp(image, layout, order);
        } catch (const SaveError& e) {
            refused = e.kind() == SaveError::Kind::Format;
        }
        YK_FUZZ_CHECK(refused && !image.changed());
        refused = false;
        kept(reorderComp(scratch.ref(), layout, order));
    } catch (const SaveError& e) {
        refused = e.kind() == SaveError::Kind::Format;
    }
    YK_FUZZ_CHECK(refused);
    YK_FUZZ_CHECK(scratch.bytes() == save && scratch.entries() == entries);
}

// The form's lists hold the loaded entries between them, each once; a move button is
// enabled exactly while its list has an entry, and a selection lies inside its list.
void checkLists(const ChnLists& l, QStringList loaded) {
    QStringList both = l.before + l.after;
    both.sort();
    loaded.sort();
    YK_FUZZ_CHECK(both == loaded);
    YK_FUZZ_CHECK(l.toAfterEnabled == !l.before.isEmpty() && l.toBeforeEnabled == !l.after.isEmpty());
    YK_FUZZ_CHECK(l.beforeSelected >= -1 && l.beforeSelected < l.before.size());
    YK_FUZZ_CHECK(l.afterSelected >= -1 && l.afterSelected < l.after.size());
}

// Moves the entries to the after-list as a user might, clicking entries drawn from choice
// in both lists and moving a few back now and then; with one left, the last one stays.
void checkForm(const QByteArray& save, const SaveLayout& layout, std::uint8_t choice, bool leaveOne) {
    Scratch& scratch = Scratch::get();
    const QStringList entries = scratch.entries();
    ChnEditor editor;
    YK_FUZZ_CHECK(!editor.load(imageOf(scratch.ref()), layout));
    const ChnLists& l = editor.lists();
    const QStringList loaded = l.before;
    YK_FUZZ_CHECK(loaded.size() == CompSlot::Count && l.after.isEmpty() && l.beforeSelected == 0);
    checkLists(l, loaded);

    Draw draw(choice);
    int movedBack = 0;
    while (l.before.size() > (leaveOne ? 1 : 0)) {
        editor.selectBefore(draw.next(int(l.before.size())));
        if (!l.after.isEmpty() && draw.next(2) == 0)
            editor.selectAfter(draw.next(int(l.after.size())));
        const QString moved = l.before[l.beforeSelected];
        editor.moveToAfter();
        YK_FUZZ_CHECK(l.after[l.afterSelected] == moved);
        checkLists(l, loaded);
        if (movedBack < 8 && draw.next(4) == 0) {
            ++movedBack;
            editor.selectAfter(draw.next(int(l.after.size())));
            const QString back = l.after[l.afterSelected];
            editor.moveToBefore();
            YK_FUZZ_CHECK(l.before[l.beforeSelected] == back);
            checkLists(l, loaded);
        }
    }

    const ApplyResult applied = kept(editor.apply(scratch.ref(), layout));
    YK_FUZZ_CHECK(!applied.error);
    YK_FUZZ_CHECK(scratch.entries() == entries);
    if (leaveOne) {
        YK_FUZZ_CHECK(applied.status == ApplyResult::Status::Refused);
        YK_FUZZ_CHECK(scratch.bytes() == save);
        return;
    }
    YK_FUZZ_CHECK(applied.status == ApplyResult::Status::Done);
    CompOrder order;
    for (int k = 0; k < CompSlot::Count; ++k)
        order[k] = int(loaded.indexOf(l.after[k]));
    YK_FUZZ_CHECK(scratch.bytes() == reordered(save, layout, order));
}

void checkReorder(const QByteArray& save, const SaveLayout& layout, int variant, std::uint8_t choice) {
    switch (ReorderStep(variant % 4)) {
    case ReorderStep::Permutation: checkPermutation(save, layout, orderOf(choice)); break;
    case ReorderStep::NoPermutation:
        checkNoPermutation(save, layout, noPermutation(choice, variant / 4));
        break;
    case ReorderStep::FormFinished: checkForm(save, layout, choice, false); break;
    case ReorderStep::FormUnfinished: checkForm(save, layout, choice, true); break;
    }
}

// --- The summon-spell manager -------------------------------------------------------

void checkManager(const QByteArray& save, const SaveLayout& layout, int variant, std::uint8_t choice) {
    Scratch& scratch = Scratch::get();
    const QStringList entries = scratch.entries();
    const int slot = choice % (CompSlot::Count + 1) - 1; // -1: no slot chosen
    const int combo = variant % DdsComboCount;

    DdsEditor manager;
    YK_FUZZ_CHECK(!manager.load(imageOf(scratch.ref()), layout));
    YK_FUZZ_CHECK(scratch.bytes() == save);
    for (int k = 0; k < EditableHumans; ++k)
        YK_FUZZ_CHECK(manager.humanIds()[k] ==
                      wordAt(save, layout.HumanBase[k] + CharacterRecord::Id.offset));

    manager.chooseSlot(slot);
    manager.setCombo(combo);
    const ApplyResult applied = kept(manager.apply(scratch.ref(), layout));
    YK_FUZZ_CHECK(!applied.error && applied.status != ApplyResult::Status::Failed);
    YK_FUZZ_CHECK(scratch.entries() == entries);
    const bool slotChanges = slot >= 0 && combo != ComboNoChange;
    const bool demon = slotChanges && layout.CompSlotKind[slot] == SlotDemon;
    YK_FUZZ_CHECK(applied.message.isEmpty() == !demon);

    QByteArray expected = save;
    SaveLayout expectedLayout = layout;
    if (slotChanges && !demon) {
        const std::int16_t id = combo == ComboDelete ? CompSlot::EmptyId : manager.humanIds()[combo];
        const bool fits = combo == ComboDelete || (id >= 0 && id <= CompSlot::LastHumanId);
        YK_FUZZ_CHECK(fits == (applied.status == ApplyResult::Status::Done));
        if (fits) {
            expected.replace(layout.CompSlotBase[slot], CompSlot::Id.size, fixture::le16(id));
            expectedLayout.CompSlotKind[slot] = id >= 0 ? SlotHumanRef : SlotEmpty;
        }
    } else {
        YK_FUZZ_CHECK(applied.status == ApplyResult::Status::Done);
    }
    YK_FUZZ_CHECK(scratch.bytes() == expected);
    const auto walked = walkScratch();
    YK_FUZZ_CHECK(walked && walked->layout == expectedLayout);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto action = Action(data[0] % 3);
    const int variant = data[0] / 3;
    const std::uint8_t choice = data[1];
    const QByteArray save = bytesOf(data + 2, size - 2);
    Scratch& scratch = Scratch::get();
    scratch.put(save);
    const auto walked = walkScratch();
    if (!walked)
        return 0;
    const SaveLayout& layout = walked->layout;
    switch (action) {
    case Action::Status: checkStatus(save, layout, choice); break;
    case Action::Reorder: checkReorder(save, layout, variant, choice); break;
    case Action::Manager: checkManager(save, layout, variant, choice); break;
    }
    return 0;
}
