// The COMP reordering: the slot entry both COMP lists show, the move rules of the two
// lists, and the rebuild of the COMP list in the new order.
#include "editors/ChnEditor.h"
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/save/SaveAccess.h"
#include "editors/common/SlotEntry.h"

#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

// Slot 1 a demon with a 16-byte name, 9 a reference to record 1 (id 2), 10 empty, 32 a
// reference to id 3, which has no editable record; 12 a reference to id 12 (none either).
SaveBuilder entrySave() {
    SaveBuilder b;
    b.compDemon(0, 0x120, 255).names(QStringLiteral("ジャックフロスト"));
    b.human(1).names(QStringLiteral("ユウカ"));
    b.compHuman(8, 2);
    b.compHuman(11, 12);
    // An empty name leaves nothing after the colon, which keeps the entry apart from an empty
    // slot, shown as 空欄.
    b.compDemon(30, 0x7FFF, 0).names(QString());
    b.compHuman(31, 3);
    return b;
}

TEST(SlotEntry, NumberNameAndEveryKind) {
    SlotSave save(entrySave(), Walk::Yes);
    const QStringList entries = slotEntries(imageOf(save.ref()), save.layout);
    ASSERT_EQ(entries.size(), 32);
    // The number is padded to two places, so the colon stands in the same column for 1 and for 31.
    // slotOfEntry() turns it back into the 0-based slot: an entry numbered 12 gives 11.
    const std::pair<int, QString> expected[] = {
        {0, QStringLiteral("1  : ジャックフロスト")},
        {8, QStringLiteral("9  : ユウカ")},
        {9, QStringLiteral("10 : 空欄")},
        {11, QStringLiteral("12 : ID 0C")},
        {30, QStringLiteral("31 : ")},
        {31, QStringLiteral("32 : ID 03")},
    };
    for (const auto& [slot, text] : expected) {
        EXPECT_EQ(entries[slot], text) << slot;
        EXPECT_EQ(slotOfEntry(entries[slot]), slot);
    }
    EXPECT_EQ(slotOfEntry(QStringLiteral("ab : x")), -1);
}

// A list of one-letter entries.
QStringList letters(const char* s) {
    QStringList l;
    for (; *s; ++s)
        l << QString(QChar(*s));
    return l;
}

enum class Act { ToAfter, ToBefore, ClickBefore, ClickAfter };

struct MoveCase {
    const char* name;
    ChnLists in;
    Act act;
    int row; // the clicked row
    ChnLists out;
};

// Takes each list together with its selection, while ChnLists wants both lists first. A selection
// of -1 means that no row is selected.
ChnLists lists(const char* before, int beforeSel, const char* after, int afterSel, bool toAfter,
               bool toBefore) {
    return {letters(before), letters(after), beforeSel, afterSel, toAfter, toBefore};
}

// A moved entry lands one row behind the other list's selection and becomes the selection there: X
// moved into ABC with row 1 selected gives ABXC with row 2 selected. In an empty list, -1 + 1
// gives row 0. The list it leaves keeps its row number, which is now the following entry; it goes
// to row 0 if its last entry left, and to -1 if it is empty, which also disables its button.
const MoveCase MoveCases[] = {
    {"first move goes to the top", lists("ABC", 0, "", -1, true, false), Act::ToAfter, 0,
     lists("BC", 0, "A", 0, true, true)},
    {"the following entry is selected", lists("ABC", 1, "X", 0, true, true), Act::ToAfter, 0,
     lists("AC", 1, "XB", 1, true, true)},
    {"moving the last entry selects the first", lists("ABC", 2, "", -1, true, false), Act::ToAfter, 0,
     lists("AB", 0, "C", 0, true, true)},
    {"behind the other list's selection", lists("XY", 0, "ABC", 1, true, true), Act::ToAfter, 0,
     lists("Y", 0, "ABXC", 2, true, true)},
    {"the only remaining entry disables ＝＞", lists("A", 0, "B", 0, true, true), Act::ToAfter, 0,
     lists("", -1, "BA", 1, false, true)},
    {"back to the top of an empty before-list", lists("", -1, "AB", 1, false, true), Act::ToBefore, 0,
     lists("B", 0, "A", 0, true, true)},
    {"back behind the selection, the after-list wraps", lists("AC", 0, "BD", 1, true, true), Act::ToBefore, 0,
     lists("ADC", 1, "B", 0, true, true)},
    {"the last entry back disables ＜＝", lists("A", 0, "B", 0, true, true), Act::ToBefore, 0,
     lists("AB", 1, "", -1, true, false)},
    {"without a selection nothing moves", lists("AB", -1, "C", -1, true, true), Act::ToAfter, 0,
     lists("AB", -1, "C", -1, true, true)},
    {"a click in the after-list enables ＜＝", lists("A", 0, "BC", -1, true, false), Act::ClickAfter, 1,
     lists("A", 0, "BC", 1, true, true)},
    {"a click in the before-list enables ＝＞", lists("AB", -1, "C", 0, false, true), Act::ClickBefore, 1,
     lists("AB", 1, "C", 0, true, true)},
};

class MoveRules : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveRules, ListsSelectionsAndButtons) {
    const MoveCase& c = GetParam();
    ChnEditor editor(c.in);
    switch (c.act) {
    case Act::ToAfter: editor.moveToAfter(); break;
    case Act::ToBefore: editor.moveToBefore(); break;
    case Act::ClickBefore: editor.selectBefore(c.row); break;
    case Act::ClickAfter: editor.selectAfter(c.row); break;
    }
    const ChnLists& got = editor.lists();
    EXPECT_EQ(got.before, c.out.before);
    EXPECT_EQ(got.after, c.out.after);
    EXPECT_EQ(got.beforeSelected, c.out.beforeSelected);
    EXPECT_EQ(got.afterSelected, c.out.afterSelected);
    EXPECT_EQ(got.toAfterEnabled, c.out.toAfterEnabled);
    EXPECT_EQ(got.toBeforeEnabled, c.out.toBeforeEnabled);
}

INSTANTIATE_TEST_SUITE_P(Chn, MoveRules, testing::ValuesIn(MoveCases), [](const auto& row) {
    // gtest allows only ASCII letters, digits and underscores in test names, so blanks,
    // punctuation and the bytes of ＝＞ are dropped. The cast is needed because isalnum() is
    // undefined for a negative char.
    std::string n;
    for (const char* p = row.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            n += *p;
    return n + std::to_string(row.index);
});

// Demons of 0 and 255 magic entries, references and empty slots among them.
SaveBuilder mixedComp() {
    SaveBuilder b;
    b.compDemon(0, 0x100, 255).names(QStringLiteral("ゴーレム"));
    b.compHuman(1, 0);
    b.compDemon(2, 0x101, 0).names(QStringLiteral("コダマ"));
    b.compHuman(4, 3);
    b.compDemon(31, 0x102, 7).names(QStringLiteral("オニ"));
    return b.moon(5);
}

// The save's bytes with its slots (as the builder placed them) in order.
QByteArray inOrder(const SlotSave& save, const CompOrder& order) {
    const auto& p = save.at;
    QByteArray b = save.original.left(p.compSlotBase[0]);
    // order[i] is the old slot that goes to place i. Its length comes from the slot starts in the
    // old save; slot 31 has no successor and ends at compListEnd.
    for (int s : order) {
        const int end = s + 1 < 32 ? p.compSlotBase[s + 1] : p.compListEnd;
        b += save.original.mid(p.compSlotBase[s], end - p.compSlotBase[s]);
    }
    return b + save.original.mid(p.compListEnd);
}

CompOrder orderOf(std::initializer_list<std::pair<int, int>> swaps) {
    CompOrder o{};
    for (int i = 0; i < 32; ++i)
        o[i] = i;
    // The swaps are made in turn, starting from the unchanged order: {0, 31} puts old slot 31
    // first and old slot 0 last.
    for (auto [a, b] : swaps)
        std::swap(o[a], o[b]);
    return o;
}

enum class Pick { Top, Last };

// Loads the save and moves every entry of the before-list across, each time its top or
// its last one: the top each time keeps the order, the last each time reverses it.
ChnEditor movedAll(const SlotSave& save, Pick pick) {
    ChnEditor editor;
    // ASSERT_FALSE would not compile here, since it returns without a value and this function
    // returns an editor.
    EXPECT_FALSE(editor.load(imageOf(save.ref()), save.layout));
    while (!editor.lists().before.isEmpty()) {
        // Moving the last entry sends the selection back to row 0, so the last row has to be
        // selected again before each move. For the top no click is needed: the next entry takes
        // over row 0.
        if (pick == Pick::Last)
            editor.selectBefore(int(editor.lists().before.size()) - 1);
        editor.moveToAfter();
    }
    return editor;
}
ApplyResult moveAllAndApply(const SlotSave& save, Pick pick) {
    return movedAll(save, pick).apply(save.ref(), save.layout);
}

TEST(ChnApply, TheOldOrderGivesIdenticalBytes) {
    SlotSave save(mixedComp(), Walk::Yes);
    EXPECT_EQ(moveAllAndApply(save, Pick::Top).status, ApplyResult::Status::Done);
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(save.entries(), QStringList{slotFileName(1)});
}

TEST(ChnApply, AReversedOrderMovesEverySlotWhole) {
    SlotSave save(mixedComp(), Walk::Yes);
    ASSERT_EQ(moveAllAndApply(save, Pick::Last).status, ApplyResult::Status::Done);
    // Place i takes old slot 31 - i: the demon with 7 entries moves from 31 to 0, the one with 255
    // from 0 to 31, and the reference in slot 4 to 27.
    CompOrder reversed{};
    for (int i = 0; i < 32; ++i)
        reversed[i] = 31 - i;
    EXPECT_EQ(firstDifference(save.bytes(), inOrder(save, reversed)), -1);
    EXPECT_EQ(save.bytes().size(), save.original.size());
    EXPECT_EQ(save.entries(), QStringList{slotFileName(1)});
    // save.layout still describes the old order, so the file is walked again to read the kinds and
    // counts at their new places.
    walkIntoSession(save.ref());
    const SaveLayout& walked = session().layout;
    EXPECT_EQ(walked.CompSlotKind[0], SlotDemon);
    EXPECT_EQ(walked.CompMagicCount[0], 7);
    EXPECT_EQ(walked.CompMagicCount[31], 255);
    EXPECT_EQ(walked.CompSlotKind[27], SlotHumanRef); // the reference to id 3, only its word
    EXPECT_EQ(walked.CompListEnd, save.at.compListEnd);
}

TEST(ChnApply, DemonsOfNoneAndAllMagicEntriesMoveWithTheirBytes) {
    const CompOrder order = orderOf({{0, 31}, {1, 2}});
    SlotSave save(mixedComp(), Walk::Yes);
    reorderComp(save.ref(), save.layout, order);
    EXPECT_EQ(firstDifference(save.bytes(), inOrder(save, order)), -1);
    // The 255-entry demon now ends the list: 1055 bytes before the tail block.
    EXPECT_EQ(save.bytes().mid(save.at.compListEnd - 1055, 1055),
              save.original.mid(save.at.compSlotBase[0], 1055));
}

TEST(ChnApply, AnUnfinishedReorderWritesNothing) {
    SlotSave save(mixedComp(), Walk::Yes);
    ChnEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref()), save.layout));
    // One of the 32 entries stays in the before-list. The result is Refused, not Failed, because
    // the order is incomplete and no file access went wrong.
    for (int k = 0; k < 31; ++k)
        editor.moveToAfter();
    EXPECT_EQ(editor.apply(save.ref(), save.layout).status, ApplyResult::Status::Refused);
    EXPECT_EQ(save.bytes(), save.original);
}

// The number says which call of that kind fails: the first open is the save, the second the
// temporary file. The faults follow the steps of a reorder up to the rename, where the new bytes
// would take the save's place.
const FileFault ReorderFaults[] = {
    {FileCall::Open, 1, Fault::Error, EACCES},   // the save
    {FileCall::Pread, 1, Fault::Error, EIO},     // reading it
    {FileCall::Open, 2, Fault::Error, EACCES},   // the temporary file
    {FileCall::Pwrite, 1, Fault::Error, ENOSPC}, // writing it
    {FileCall::Fsync, 1, Fault::Error, EIO},     // syncing it
    {FileCall::Rename, 1, Fault::Error, EACCES}, // putting it in place
};

class FailedReorder : public ::testing::TestWithParam<FileFault> {};

TEST_P(FailedReorder, LeavesTheSaveAsItWasAndSaysWhich) {
    const FileFault& c = GetParam();
    SlotSave save(mixedComp(), Walk::Yes);
    // The order has to differ from the old one here. With Pick::Top the rebuilt bytes equal the
    // original ones, and the comparison below could not tell a failed write from a finished one.
    const ChnEditor editor = movedAll(save, Pick::Last);
    ApplyResult applied;
    EXPECT_GE(failingDuring(c, [&] { applied = editor.apply(save.ref(), save.layout); }), 1);
    EXPECT_EQ(applied.status, ApplyResult::Status::Failed);
    ASSERT_TRUE(applied.error);
    EXPECT_FALSE(applied.error->message().isEmpty());
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(save.entries(), QStringList{slotFileName(1)});
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedReorder, ::testing::ValuesIn(ReorderFaults), FaultName{});

TEST(ChnApply, ASaveChangedOnDiskIsNotReordered) {
    SlotSave save(mixedComp(), Walk::Yes);
    ChnEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref()), save.layout));
    // The file changes after the load, so both the entries in the editor and the layout are out of
    // date.
    const QByteArray changed = SaveBuilder().moon(9).build();
    writeFile(save.path, changed);
    // All 32 entries are moved, so the refusal of an unfinished order cannot hide the stale file.
    for (int k = 0; k < 32; ++k)
        editor.moveToAfter();
    const auto applied = editor.apply(save.ref(), save.layout);
    ASSERT_TRUE(applied.error);
    EXPECT_EQ(applied.error->kind(), SaveError::Kind::Stale);
    EXPECT_EQ(save.bytes(), changed);
}

} // namespace
} // namespace yk
