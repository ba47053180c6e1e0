/*
 * Checks how the item slots and gem counts of a save are shown, edited and written back. Every
 * test builds a save, walks it and loads an ItemEditor from its image; replace and setGem then
 * change the editor's texts, and apply carries them into the file. The two steps judge different
 * things: replace refuses an id wider than a word, while a count that does not fit its byte gets
 * through and stops apply. The apply tests compare the whole file with the expected one, so a byte
 * changed by mistake fails them too.
 */
#include "editors/ItemEditor.h"
#include "NamedRows.h"
#include "SlotSave.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;

namespace {

// Slot 1 holds id 0x1A2 with 12 carried, slot 2 id 0x1234 with 5, slot 3 id 5 with 3;
// the other slots and bytes keep the builder's pattern, so a stray write shows.
SaveBuilder itemSave() {
    SaveBuilder b;
    // Slot 4 takes the edge values: 0x8000 has the word's top bit set and 255 fills the byte, so
    // reading either as signed would show in its line.
    b.item(0, 0x7FF, 0).item(1, 0x1A2, 12).item(2, 0x1234, 5).item(3, 5, 3).item(4, 0x8000, 255);
    // The counts run from 10 to 25, all different, so a gem read from a neighbour's place is
    // noticed.
    for (int g = 0; g < 16; ++g)
        b.gem(g, std::uint8_t(10 + g));
    return b;
}

// Item i's id word and count byte, gem g's count byte (file offsets spelt out, not taken from
// the program's maps).
std::int64_t idAt(int i) { return 1092 + 4 * i; }
// For slot 9 the id is at 1128 and 1129 and the count at 1130; the slot's fourth byte is in no
// expected change, so it has to stay as it was.
std::int64_t countAt(int i) { return 1092 + 4 * i + 2; }
// The gems begin where 64 slots of four bytes end, 1092 + 256 = 1348, which puts the count of gem
// 15 at 1410.
std::int64_t gemAt(int g) { return 1348 + 4 * g + 2; }

// EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns a
// value; a failed load is recorded and the test goes on.
ItemEditor loaded(const SlotSave& save) {
    ItemEditor editor;
    EXPECT_FALSE(editor.load(imageOf(save.ref())));
    return editor;
}

TEST(ItemLines, ShowIdAndCountInTheFixedFormat) {
    SlotSave save(itemSave(), Walk::Yes);
    const ItemEditor editor = loaded(save);
    // The id is upper-case hex, padded on the right to four characters; the count follows the
    // colon and two spaces without padding.
    EXPECT_EQ(editor.lines()[0], QStringLiteral("7FF :  0"));
    EXPECT_EQ(editor.lines()[1], QStringLiteral("1A2 :  12"));
    EXPECT_EQ(editor.lines()[2], QStringLiteral("1234:  5"));
    EXPECT_EQ(editor.lines()[3], QStringLiteral("5   :  3"));
    EXPECT_EQ(editor.lines()[4], QStringLiteral("8000:  255"));
    EXPECT_EQ(editor.gems()[0], QStringLiteral("10"));
    EXPECT_EQ(editor.gems()[15], QStringLiteral("25"));

    SaveBuilder empty;
    for (int i = 0; i < 64; ++i)
        empty.item(i, 0x7FF, 0);
    SlotSave emptySave(empty, Walk::Yes);
    const ItemEditor emptyEditor = loaded(emptySave);
    for (const QString& line : emptyEditor.lines())
        EXPECT_EQ(line, QStringLiteral("7FF :  0"));
}

TEST(ItemSelect, ShowsTheWholeIdAndCount) {
    SlotSave save(itemSave(), Walk::Yes);
    const ItemEditor editor = loaded(save);
    const std::pair<const char*, const char*> shown[] = {
        {"7FF", "0"}, {"1A2", "12"}, {"1234", "5"}, {"5", "3"}, {"8000", "255"}};
    for (int k = 0; k < 5; ++k) {
        const ItemBoxes boxes = editor.select(k);
        EXPECT_EQ(boxes.id, QString::fromUtf8(shown[k].first)) << k;
        EXPECT_EQ(boxes.count, QString::fromUtf8(shown[k].second)) << k;
    }
}

struct ReplaceCase {
    const char* id;
    const char* count;
    const char* line; // nullptr: refused
};

// "7ff_1Point5": the id and the count typed.
std::string replaceName(const ::testing::TestParamInfo<ReplaceCase>& row) {
    // Google Test needs a different name for each row, so no two rows may pair the same id and
    // count texts.
    return nameOfText(row.param.id) + '_' + nameOfText(row.param.count);
}

// Ids are read as hex: leading zeros drop out, text that is no number gives 0, and FFFF is the
// largest accepted, so 10000 is refused. A count that is a number stays as typed apart from the
// spaces around it, whatever its size, since its range is checked on apply.
const ReplaceCase ReplaceCases[] = {
    {"1a2", "3", "1A2 :  3"},
    {"7FF", "1000", "7FF :  1000"},
    {"7ff", "1.5", "7FF :  1.5"},
    {"7FF", "3.4999999999999996", "7FF :  3.4999999999999996"}, // every digit kept
    {"7FF", "-3", "7FF :  -3"},
    {"7FF", "1e999", "7FF :  1e999"}, // too large for a number: still refused
                                      // on apply
    {"ffff", "0", "FFFF:  0"},
    {"8000", "1", "8000:  1"},
    {"0001234", " 2 ", "1234:  2"},
    {"xyz", "abc", "0   :  0"},
    {"10000", "1", nullptr},
    {"FFFFFFFF", "1", nullptr},
    {"FFFF8000", "1", nullptr},
};

class ItemReplaceOf : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ItemReplaceOf, BuildsTheLineOrRefusesAnIdWiderThanAWord) {
    SlotSave save(itemSave(), Walk::Yes);
    const ReplaceCase& c = GetParam();
    ItemEditor editor = loaded(save);
    // itemSave sets nothing in slot 6, so its line comes from the builder's pattern and is read
    // here to prove that a refusal leaves it alone.
    const QString before = editor.lines()[6];
    const auto r = editor.replace(6, QString::fromUtf8(c.id), QString::fromUtf8(c.count));
    EXPECT_EQ(r, c.line ? ItemEditor::Replace::Done : ItemEditor::Replace::BadId) << c.id;
    EXPECT_EQ(editor.lines()[6], c.line ? QString::fromUtf8(c.line) : before) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Boxes, ItemReplaceOf, ::testing::ValuesIn(ReplaceCases), replaceName);

TEST(ItemReplace, KeepsTheIdTheUserSawOnSelection) {
    SlotSave save(itemSave(), Walk::Yes);
    ItemEditor editor = loaded(save);
    // Slot 2 has a four-digit id and slot 4 one with the top bit set. Were 0x8000 widened with its
    // sign, the box would show FFFF8000, which replace refuses.
    for (int k : {2, 4}) {
        const QString line = editor.lines()[k];
        const ItemBoxes boxes = editor.select(k);
        ASSERT_EQ(editor.replace(k, boxes.id, boxes.count), ItemEditor::Replace::Done);
        EXPECT_EQ(editor.lines()[k], line);
    }
}

struct ItemEdit {
    int slot;
    const char* id;
    const char* count;
};

// A row gives the edits made in the editor, the status apply must return and the bytes that differ
// afterwards; with BadValue, written still lists what landed before the stop.
struct ItemApplyCase {
    const char* name;
    std::vector<ItemEdit> edits;
    std::vector<std::pair<int, const char*>> gems;
    ApplyResult::Status status;
    std::vector<SlotSave::Piece> written; // the only changes the file may show
};

// Slots are written before gems, and within a slot the id before the count. With count 1000 in
// slot 9, slot 0 is complete and slot 9 has its new id but its old count, while slot 10 and gem 0
// are untouched. Fractions are rounded on apply: 12.5 gives 12, and 3.4999999999999996 gives 3,
// where a line shortened to 3.5 would have given 4.
const ItemApplyCase ItemApplyCases[] = {
    {"no change rewrites the same bytes", {}, {}, ApplyResult::Status::Done, {}},
    {"a replaced slot",
     {{9, "1a2", "3"}},
     {{0, "0"}, {15, "255"}},
     ApplyResult::Status::Done,
     {{idAt(9), le16(0x1A2)}, {countAt(9), byteOf(3)}, {gemAt(0), byteOf(0)}, {gemAt(15), byteOf(255)}}},
    {"a fraction rounds to even",
     {{9, "7FF", "12.5"}},
     {},
     ApplyResult::Status::Done,
     {{idAt(9), le16(0x7FF)}, {countAt(9), byteOf(12)}}},
    {"a count of 17 significant digits is not rounded in its line",
     {{9, "7FF", "3.4999999999999996"}},
     {},
     ApplyResult::Status::Done,
     {{idAt(9), le16(0x7FF)}, {countAt(9), byteOf(3)}}},
    {"gem boxes without a number write 0",
     {},
     {{3, "abc"}, {4, ""}},
     ApplyResult::Status::Done,
     {{gemAt(3), byteOf(0)}, {gemAt(4), byteOf(0)}}},
    {"count 1000 stops at its slot after writing its id",
     {{0, "1", "2"}, {9, "123", "1000"}, {10, "456", "1"}},
     {{0, "0"}},
     ApplyResult::Status::BadValue,
     {{idAt(0), le16(1)}, {countAt(0), byteOf(2)}, {idAt(9), le16(0x123)}}},
    {"count 1234 is no 234",
     {{9, "123", "1234"}},
     {},
     ApplyResult::Status::BadValue,
     {{idAt(9), le16(0x123)}}},
    {"count 300", {{9, "7FE", "300"}}, {}, ApplyResult::Status::BadValue, {{idAt(9), le16(0x7FE)}}},
    {"count minus 3", {{9, "7FE", "-3"}}, {}, ApplyResult::Status::BadValue, {{idAt(9), le16(0x7FE)}}},
    {"count 1e999", {{9, "7FE", "1e999"}}, {}, ApplyResult::Status::BadValue, {{idAt(9), le16(0x7FE)}}},
    {"gem 256 stops at its gem after every slot",
     {{63, "ABC", "7"}},
     {{3, "1"}, {4, "256"}, {5, "2"}},
     ApplyResult::Status::BadValue,
     {{idAt(63), le16(0xABC)}, {countAt(63), byteOf(7)}, {gemAt(3), byteOf(1)}}},
};

class ItemApplyOf : public ::testing::TestWithParam<ItemApplyCase> {};

TEST_P(ItemApplyOf, WritesIdsCountsAndGemsUpToTheFirstBadValue) {
    const ItemApplyCase& c = GetParam();
    SlotSave save(itemSave(), Walk::Yes);
    ItemEditor editor = loaded(save);
    // Even the rows that end in BadValue must pass replace here, or apply would never meet the bad
    // count.
    for (const ItemEdit& e : c.edits)
        ASSERT_EQ(editor.replace(e.slot, QString::fromUtf8(e.id), QString::fromUtf8(e.count)),
                  ItemEditor::Replace::Done);
    for (const auto& [g, text] : c.gems)
        editor.setGem(g, QString::fromUtf8(text));
    const ApplyResult r = editor.apply(save.ref());
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(save.bytes(), save.with(c.written)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Edits, ItemApplyOf, ::testing::ValuesIn(ItemApplyCases), PhraseName{});

TEST(ItemFailure, AMissingSaveIsReportedAndNotCreated) {
    SlotSave save(itemSave(), Walk::Yes);
    ItemEditor editor = loaded(save);
    // The save is removed after the load, so apply has valid entries and can fail only over the
    // file; hence Failed and not BadValue.
    QFile::remove(save.path);
    EXPECT_TRUE(loadedFrom(save.ref(), [](const SaveImage& image) { return ItemEditor().load(image); }));
    EXPECT_EQ(editor.apply(save.ref()).status, ApplyResult::Status::Failed);
    EXPECT_FALSE(QFile::exists(save.path));
}

} // namespace
