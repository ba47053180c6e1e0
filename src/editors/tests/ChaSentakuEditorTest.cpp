/*
 * Checks the choice of a character from the COMP slots or the human records: the rows built from a
 * save, the rules for mode, page and selection, and what a chosen row yields. selectionSave()
 * builds the save that the loading tests share, so its numbers and the expected rows have to
 * change together. Loading relies on the layout found by an earlier walk and refuses a file that
 * changed since. The selection rules run on an editor without a save, while the choice tests load
 * first and then set mode, page and row.
 */
#include "editors/ChaSentakuEditor.h"
#include "NamedRows.h"
#include "SlotSave.h"

#include <functional>
#include <gtest/gtest.h>

namespace yk {
// gtest finds this by argument-dependent lookup, so it has to stand in the namespace of
// CharacterRow.
inline void PrintTo(const CharacterRow& r, std::ostream* os) {
    *os << '{' << r.name.toStdString() << ", " << r.alignment.toStdString() << ", " << r.level.toStdString()
        << ", " << r.hp.toStdString() << ", " << r.mp.toStdString() << '}';
}
} // namespace yk

using namespace yk;
using namespace yk::fixture;

namespace {

struct AlignmentCase {
    const char* name;
    std::uint8_t lightDark; // offset 123
    std::uint8_t lawChaos;  // offset 122
    const char* shown;
};

class AlignmentLetters : public testing::TestWithParam<AlignmentCase> {};

TEST_P(AlignmentLetters, EachCoordinateGivesItsBandsLetter) {
    const AlignmentCase& c = GetParam();
    EXPECT_EQ(alignmentText(c.lightDark, c.lawChaos), QString::fromLatin1(c.shown));
}

// Both ends of each band are here: 0 to 41 and 215 to 255 give N, 42 to 127 give L, 128 to 214
// give D on the left and C on the right. The last two cases mix the bands, so swapped arguments
// would show: 200 and 60 give D/L, not L/C.
INSTANTIATE_TEST_SUITE_P(
    Bands, AlignmentLetters,
    testing::Values(AlignmentCase{"zero", 0, 0, "N/N"}, AlignmentCase{"b41", 41, 41, "N/N"},
                    AlignmentCase{"b42", 42, 42, "L/L"}, AlignmentCase{"b127", 127, 127, "L/L"},
                    AlignmentCase{"b128", 128, 128, "D/C"}, AlignmentCase{"b214", 214, 214, "D/C"},
                    AlignmentCase{"b215", 215, 215, "N/N"}, AlignmentCase{"b255", 255, 255, "N/N"},
                    AlignmentCase{"darkAndLaw", 200, 60, "D/L"},
                    AlignmentCase{"lightAndChaos", 60, 200, "L/C"}),
    RowName{});

// A COMP of every kind of slot on both pages, and humans whose rows differ.
SaveBuilder selectionSave() {
    SaveBuilder b;
    for (int k = 0; k < 13; ++k)
        b.human(k)
            .names(QStringLiteral("人間") + QString::number(k))
            .level(std::uint8_t(10 + k))
            .hp(std::int16_t(100 + k), 200)
            .mp(std::int16_t(k), 50)
            .byte(122, 0)
            .byte(123, 0);
    // Replaces only the name and the coordinates; level 17, HP 107/200 and MP 7/50 stay from the
    // loop. 0x90 is 144, in the D band, and 0x30 is 48, in the L band.
    b.human(7).names(QStringLiteral("タケミカヅチノミ")).byte(123, 0x90).byte(122, 0x30); // 16 bytes, D/L
    // The coordinates sit on band edges: 0x2A is 42, the first L, and 0xD6 is 214, the last C. The
    // maximum HP of 40000 does not fit a signed 16-bit number and is shown as 40000 - 65536 =
    // -25536.
    b.compDemon(0, 0x120, 3)
        .names(QStringLiteral("ピクシー"))
        .level(5)
        .hp(-1, 40000)
        .mp(7, 9)
        .byte(123, 0x2A)
        .byte(122, 0xD6);
    // The second argument is a human id, not a record number: id 13 is 0D, which stands at index 7
    // of humanIdTexts().
    b.compHuman(1, 13); // human record 7
    b.compHuman(2, 3);  // no editable record
    // slot 3 stays empty
    b.compDemon(15, 0x7FFF, 255)
        .names(QStringLiteral("ゴズキ"))
        .level(99)
        .hp(999, 999)
        .mp(0, 0)
        .byte(123, 0)
        .byte(122, 0);
    b.compDemon(16, 0x200)
        .names(QStringLiteral("メズキ"))
        .level(1)
        .hp(1, 1)
        .mp(1, 1)
        .byte(123, 0xD7)
        .byte(122, 0x80);
    b.compHuman(19, 12);
    b.compHuman(31, 0);
    return b;
}

// An empty slot has its own placeholders. A reference without a record shows blank columns
// instead, and a default CharacterRow is what remains after a failed load.
const CharacterRow Empty{"Empty", "-/-", "--", "-/-", "-/-"};

TEST(ChaSentakuRows, RowsOfBothPagesAndOfTheHumans) {
    SlotSave save(selectionSave(), Walk::Yes);
    ChaSentakuEditor load;
    const auto error = load.load(imageOf(save.ref()), save.layout);
    ASSERT_FALSE(error) << error->message().toStdString();

    const CharacterRow record7{QStringLiteral("タケミカヅチノミ"), "D/L", "17", "107/200", "7/50"};
    const std::pair<int, CharacterRow> slots[] = {
        {0, {QStringLiteral("ピクシー"), "L/C", "5", "-1/-25536", "7/9"}},
        {1, record7},
        {2, {"ID 03", "", "", "", ""}},
        {3, Empty},
        {14, Empty},
        {15, {QStringLiteral("ゴズキ"), "N/N", "99", "999/999", "0/0"}},
        {16, {QStringLiteral("メズキ"), "N/C", "1", "1/1", "1/1"}},
        {19, {"ID 0C", "", "", "", ""}},
        {30, Empty},
        {31, {QStringLiteral("人間0"), "N/N", "10", "100/200", "0/50"}},
    };
    for (const auto& [i, row] : slots)
        EXPECT_EQ(load.slotRows()[i], row) << "slot " << i;
    for (int k = 0; k < 13; ++k) {
        if (k == 7)
            continue;
        const CharacterRow human{QStringLiteral("人間") + QString::number(k), "N/N", QString::number(10 + k),
                                 QString::number(100 + k) + "/200", QString::number(k) + "/50"};
        EXPECT_EQ(load.humanRows()[k], human) << "record " << k;
    }
    EXPECT_EQ(load.humanRows()[7], record7);
    EXPECT_EQ(load.choices()[1].kind, SlotHumanRef);
    EXPECT_EQ(load.choices()[1].humanId, 13);
    EXPECT_EQ(load.choices()[15].kind, SlotDemon);
    EXPECT_EQ(load.choices()[3].kind, SlotEmpty);
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(ChaSentakuRows, NumberColumnsAreFixed) {
    EXPECT_EQ(slotNumbers(1), QString("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16").split(u' '));
    EXPECT_EQ(slotNumbers(2), QString("17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32").split(u' '));
    // The texts follow the record order, not the order of the ids: 07 comes after 0F. 03 and 0C
    // are absent, so references to ids 3 and 12 find no record.
    EXPECT_EQ(humanIdTexts(), QStringList({"00 00", "02 00", "04 00", "05 00", "06 00", "0A 00", "0B 00",
                                           "0D 00", "0E 00", "0F 00", "07 00", "08 00", "09 00"}));
}

TEST(ChaSentakuRows, RefusesASaveThatChangedOrIsCut) {
    {
        SlotSave save(selectionSave(), Walk::Yes);
        // One appended byte is enough for Stale, even though the offsets in the layout still point
        // at the same data.
        writeFile(save.path, save.original + QByteArray(1, '\0')); // the game saved meanwhile
        const LoadResult load = loadedFrom(
            save.ref(), [&](const SaveImage& image) { return ChaSentakuEditor().load(image, save.layout); });
        ASSERT_TRUE(load);
        EXPECT_EQ(load->kind(), SaveError::Kind::Stale);
    }
    {
        SlotSave save(selectionSave(), Walk::Yes);
        writeFile(save.path, save.original.left(save.at.compSlotBase[16] + 100));
        SaveLayout layout = save.layout;
        // The stamp has to match the cut file, or the load would already end as Stale, as above,
        // instead of reaching the Format error.
        session().walked = stampOfPath(save.path); // cut by someone, then walked before
        ChaSentakuEditor load;
        const auto error = load.load(imageOf(save.ref()), layout);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), SaveError::Kind::Format);
        // Slot 0 is still whole in the cut file, yet its row stays at the default after the failed
        // load.
        EXPECT_EQ(load.slotRows()[0], CharacterRow{});
    }
}

// The selection rules, step by step from the form's opening.
using List = ChaSentakuEditor::List;
using Mode = ChaSentakuEditor::Mode;

// One action and the state expected after it. The steps share one editor, so each starts from the
// state the step before it left.
struct Step {
    const char* name;
    std::function<void(ChaSentakuEditor&)> act;
    List shown;
    bool previous, next; // "Ａ", "Ｖ" shown
    std::optional<int> selected;
};

TEST(ChaSentakuRules, ModePageAndSelection) {
    // Two unusable selections end differently. A row for a hidden list is ignored, and row 3 stays
    // selected; row 13, one past the thirteen humans, clears the selection of row 12.
    const Step steps[] = {
        {"opening", [](ChaSentakuEditor&) {}, List::Page1, false, true, {}},
        {"row 3 of page 1", [](ChaSentakuEditor& s) { s.select(List::Page1, 3); }, List::Page1, false, true,
         3},
        {"a hidden list takes no selection", [](ChaSentakuEditor& s) { s.select(List::Page2, 5); },
         List::Page1, false, true, 3},
        {"Ｖ clears it", [](ChaSentakuEditor& s) { s.nextPage(); }, List::Page2, true, false, {}},
        {"row 0 of page 2", [](ChaSentakuEditor& s) { s.select(List::Page2, 0); }, List::Page2, true, false,
         0},
        {"row cleared",
         [](ChaSentakuEditor& s) { s.select(List::Page2, std::nullopt); },
         List::Page2,
         true,
         false,
         {}},
        {"row 15 of page 2", [](ChaSentakuEditor& s) { s.select(List::Page2, 15); }, List::Page2, true, false,
         15},
        {"Ａ clears it", [](ChaSentakuEditor& s) { s.previousPage(); }, List::Page1, false, true, {}},
        {"Ａ again does nothing",
         [](ChaSentakuEditor& s) { s.previousPage(); },
         List::Page1,
         false,
         true,
         {}},
        {"row 2 of page 2 unseen",
         [](ChaSentakuEditor& s) { s.select(List::Page2, 2); },
         List::Page1,
         false,
         true,
         {}},
        {"Ｖ then humans",
         [](ChaSentakuEditor& s) {
             s.nextPage();
             s.select(List::Page2, 4);
             s.setMode(Mode::Humans);
         },
         List::Humans,
         false,
         false,
         {}},
        {"human row 12", [](ChaSentakuEditor& s) { s.select(List::Humans, 12); }, List::Humans, false, false,
         12},
        {"no human row 13",
         [](ChaSentakuEditor& s) { s.select(List::Humans, 13); },
         List::Humans,
         false,
         false,
         {}},
        {"human row 0", [](ChaSentakuEditor& s) { s.select(List::Humans, 0); }, List::Humans, false, false,
         0},
        {"back to the COMP: page 1, nothing selected",
         [](ChaSentakuEditor& s) { s.setMode(Mode::Comp); },
         List::Page1,
         false,
         true,
         {}},
    };
    ChaSentakuEditor state;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(state);
        EXPECT_EQ(state.shownList(), step.shown);
        EXPECT_EQ(state.previousPageShown(), step.previous);
        EXPECT_EQ(state.nextPageShown(), step.next);
        EXPECT_EQ(state.selectedRow(step.shown), step.selected);
        EXPECT_EQ(state.okEnabled(), step.selected.has_value());
        // A hidden list must hold no selection, or a row could come back unseen with its page.
        for (List other : {List::Page1, List::Page2, List::Humans}) {
            if (other != step.shown) {
                EXPECT_EQ(state.selectedRow(other), std::nullopt);
            }
        }
    }
}

struct ChoiceCase {
    const char* name;
    Mode mode;
    int page;
    int row;
    std::variant<EditTarget, QString> expected;
};

// Has to stand before ChoiceCases: both are initialised at run time in the order of their
// definition, and the table copies this text.
const QString Refused =
    QStringLiteral("この枠は人間（ID 03）を指していますが、その人物のデータは編集できません");

// On page 2 the slot is 16 plus the row, so row 3 is slot 19 and row 15 is slot 31. The source is
// 2 for a COMP slot and 1 for a human record. A slot that refers to a human keeps its own number:
// slot 1 gives index 1, not record 7.
const ChoiceCase ChoiceCases[] = {
    {"ADemon", Mode::Comp, 1, 0, EditTarget{0, 2}},
    {"AHumanReferenceKeepsTheSlotNumber", Mode::Comp, 1, 1, EditTarget{1, 2}},
    {"AReferenceToId3", Mode::Comp, 1, 2, Refused},
    {"AnEmptySlot", Mode::Comp, 1, 3, QStringLiteral("空欄を選択しました")},
    {"FourthRowOfPage2IsSlot19WithId12", Mode::Comp, 2, 3,
     QStringLiteral("この枠は人間（ID 0C）を指していますが、その人物のデータは編集できません")},
    {"FirstRowOfPage2", Mode::Comp, 2, 0, EditTarget{16, 2}},
    {"LastSlotRefersToId0", Mode::Comp, 2, 15, EditTarget{31, 2}},
    {"FourthHuman", Mode::Humans, 1, 3, EditTarget{3, 1}},
    {"LastHuman", Mode::Humans, 1, 12, EditTarget{12, 1}},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, SetsTheTargetOrIsRefused) {
    SlotSave save(selectionSave(), Walk::Yes);
    ChaSentakuEditor state;
    ASSERT_FALSE(state.load(imageOf(save.ref()), save.layout));
    const ChoiceCase& c = GetParam();
    // The order counts: a page turn clears the selection and a hidden list takes none, so the row
    // is selected last, in the list then shown.
    state.setMode(c.mode);
    if (c.page == 2)
        state.nextPage();
    state.select(state.shownList(), c.row);
    const auto choice = state.choose();
    // A refusal is a result too and carries its message; a missing selection gives no result at
    // all, as the last test shows.
    ASSERT_TRUE(choice);
    if (const auto* target = std::get_if<EditTarget>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<EditTarget>(*choice));
        EXPECT_EQ(std::get<EditTarget>(*choice).index, target->index);
        EXPECT_EQ(std::get<EditTarget>(*choice).source, target->source);
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(*choice));
        EXPECT_EQ(std::get<QString>(*choice), std::get<QString>(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Choice, ::testing::ValuesIn(ChoiceCases), RowName{});

TEST(ChaSentakuRules, NothingSelectedChoosesNothing) {
    SlotSave save(selectionSave(), Walk::Yes);
    ChaSentakuEditor state;
    ASSERT_FALSE(state.load(imageOf(save.ref()), save.layout));
    EXPECT_FALSE(state.choose());
}

} // namespace
