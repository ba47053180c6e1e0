/*
 * Runs the status editor against complete save files on disk. A test builds a save, usually from
 * characterSave, loads one record into a StatusEditor, changes controls by name and applies them
 * to the same file. It then compares the whole file with the original bytes plus the expected
 * pieces, so a stray write anywhere shows up. Changed magic counts move the bytes behind the
 * record and are therefore compared with a second save built to the expected state. The last tests
 * apply to a file that changed after the load, or while file calls fail, and expect the file to
 * stay as it was.
 */
#include "editors/StatusEditor.h"
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SlotSave.h"
#include "editors/common/CharacterChoice.h"

#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;

namespace {

// Offsets inside a record, spelt out here rather than taken from the program's map.
constexpr int IdAt = 0, FamilyAt = 2, GivenAt = 19, AffinityAt = 56, SkillAt = 66, LevelAt = 107,
              AwakeningAt = 108, ExpAt = 110, LawChaosAt = 122, LightDarkAt = 123, HpAt = 128, ParamAt = 136,
              CombatAt = 246, CombatCopyAt = 294, CpAt = 414, EquipAt = 418, BulletAt = 448, CountAt = 497,
              LightDarkCopyAt = 505, LawChaosCopyAt = 521, EntriesAt = 543;

// Packs values as consecutive signed little-endian 16-bit words: 2, 0, -1 become 02 00 00 00 FF
// FF.
QByteArray words(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += le16(std::int16_t(v));
    return b;
}

// The 24 values run from 100 to 123 and are all different, so a value read from the wrong place
// shows. They fill 48 bytes, which puts the copy right behind them: 246 + 48 = 294.
QByteArray combatValues() {
    QByteArray b;
    for (int k = 0; k < 24; ++k)
        b += le16(std::int16_t(100 + k));
    return b;
}

// A record whose handled fields hold what the status editor writes back unchanged: names
// ended by a 0 byte, the combat copy equal to the combat values, recognised gems.
Record& consistent(Record& r, const QString& family, const QString& given) {
    // ParamAt holds four runs of 11 words, 22 bytes apart: the values, then three runs of
    // modifiers. The first modifier run begins 2, 0, -1, which the load test sees as "+2 +0 +0"
    // and "+-1 +0 +0" in Pala 11 and 13.
    r.names(family, given)
        .level(42)
        .experience(123456)
        .hp(300, 320)
        .mp(40, 50)
        .byte(LawChaosAt, 0x90)
        .byte(LightDarkAt, 0x10)
        .byte(AwakeningAt, 2)
        .bytes(AffinityAt, QByteArray::fromHex("00010203040506070809"))
        .bytes(SkillAt, QByteArray::fromHex("0102FF"))
        .byte(CpAt, 7)
        .bytes(ParamAt, words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}))
        .bytes(ParamAt + 22, words({2, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}))
        .bytes(ParamAt + 44, words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        .bytes(ParamAt + 66, words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        .bytes(CombatAt, combatValues())
        .bytes(CombatCopyAt, combatValues());
    // 頭 empty, 胴 item 0x123 with gem オニキス, 剣 item 0x45 with ルビー, 弾 with 30 bullets,
    // the rest item 1 with no gem.
    const QByteArray slots = QByteArray::fromHex("FFFF0000"
                                                 "23010000"
                                                 "01F80000"
                                                 "01F80000"
                                                 "01F80000"
                                                 "45600000"
                                                 "01F80000"
                                                 "02F91E00");
    // Each of the eight slots takes 4 bytes: the item's low byte, then the gem's base plus the
    // item's high part. 23 01 is base 0 plus 1, item 0x123; 45 60 is base 96 plus 0, item 0x45.
    // The bullets are the third byte of the last slot, 418 + 28 + 2 = 448, where 1E is 30.
    r.bytes(EquipAt, slots);
    return r;
}

// The save covers the kinds of record the editor meets: plain humans, demons in COMP slots, a slot
// that refers to an editable human and one that refers to a human it must refuse. Slot 3 stays
// empty on purpose. Human 12 and slot 31 are the last of their kind, for the tests that move the
// rest of the file.
SaveBuilder characterSave() {
    SaveBuilder b;
    consistent(b.human(0), QStringLiteral("アマノ"), QStringLiteral("ナオヤ"));
    // A record's index is not its id: record 3 carries id 5. Its magic entries are three byte
    // pairs with different values, so swapped or shifted bytes can be told apart.
    consistent(b.human(3), QStringLiteral("ミドリ"), QStringLiteral("タカハシ"))
        .magicEntries(QByteArray::fromHex("051C1000FF0A"));
    consistent(b.human(7), QStringLiteral("ケンジ"), QStringLiteral("サトウ"));
    consistent(b.human(12), QStringLiteral("マコト"), QStringLiteral("キノシタ"));
    b.compHuman(0, 13); // human id 13: record 7
    consistent(b.compDemon(1, 0x0123, 3), QStringLiteral("テング"), QStringLiteral("妖鬼"))
        .bytes(SkillAt, QByteArray::fromHex("010C21"));
    b.compHuman(2, 3); // id 3 lives in a trailing record
    // The id has different low and high bytes from the demon in slot 1, so the two cannot be
    // mistaken for each other.
    consistent(b.compDemon(4, 0x0200, 0), QStringLiteral("ヌエ"), QStringLiteral("妖獣"));
    consistent(b.compDemon(31, 0x0300, 0), QStringLiteral("オニ"), QStringLiteral("妖鬼"));
    return b;
}

// The target is kept beside the editor because load may rewrite it: a COMP slot that refers to a
// human comes back with the human record's index.
struct Loaded {
    StatusEditor editor;
    EditTarget target;
};

Loaded load(const SlotSave& save, int source, int index) {
    // EditTarget takes the index first and the source second, the reverse of this function's
    // arguments. Source 1 means a human record, source 2 a COMP slot.
    Loaded l{{}, {index, source}};
    const auto error = l.editor.load(imageOf(save.ref()), save.layout, l.target);
    // A function that returns a value cannot use ASSERT, so a failed load is recorded here and the
    // test runs on with the editor as it is.
    EXPECT_FALSE(error) << (error ? error->message().toStdString() : "");
    return l;
}

// Index -1 stands for a control that is not part of an array; array controls such as Pala take
// their own index.
QString textOf(const StatusEditor& e, const char* name, int index = -1) {
    return e.text(statusRow(name, index));
}
void setText(StatusEditor& e, const char* name, int index, const QString& text) {
    e.setText(statusRow(name, index), text);
}
int selectionOf(const StatusEditor& e, const char* name, int index = -1) {
    return e.selection(statusRow(name, index));
}

// A selection of -1 means that the two bytes match no gem. The box is the text shown for the high
// part, in upper-case hexadecimal without leading zeros.
struct GemCase {
    int high, low, selection;
    const char* box;
};

// A gem is recognised at its base plus 0, 1 or 2, and the box shows that remainder. 0x61 is 96 +
// 1, so gem 13 with "1"; 0x7A is 120 + 2, so gem 16 with "2". One step further, 0x7B matches
// nothing and the box shows the whole byte. 0xFF counts as no gem only when the low byte is 0xFF
// too, which marks an empty slot.
const GemCase GemCases[] = {
    {0x00, 0x10, 1, "0"},   {0x02, 0x10, 1, "2"},   {0x03, 0x10, -1, "3"}, {0x08, 0x10, 2, "0"},
    {0x0B, 0x10, -1, "B"},  {0x61, 0x10, 13, "1"},  {0x7A, 0x10, 16, "2"}, {0x7B, 0x10, -1, "7B"},
    {0x80, 0x10, -1, "80"}, {0xF8, 0x10, 0, "0"},   {0xFA, 0x10, 0, "2"},  {0xFB, 0x10, -1, "FB"},
    {0xFF, 0xFF, 0, "FF"},  {0xFF, 0x10, -1, "FF"},
};

class GemDecodingOf : public ::testing::TestWithParam<GemCase> {};

TEST_P(GemDecodingOf, FollowsTheTable) {
    const GemCase& c = GetParam();
    const GemShown g = decodeGem(std::uint8_t(c.high), std::uint8_t(c.low));
    EXPECT_EQ(g.selection, c.selection) << c.high;
    EXPECT_EQ(g.high, c.box) << c.high;
}

// Test names must be unique and hold only letters, digits and underscores. The low byte is part of
// the name because high byte 0xFF occurs with two different low bytes.
INSTANTIATE_TEST_SUITE_P(Bytes, GemDecodingOf, ::testing::ValuesIn(GemCases), [](const auto& row) {
    return "High" + hexByteName(std::uint8_t(row.param.high)).substr(1) + "_Low" +
           hexByteName(std::uint8_t(row.param.low)).substr(1);
});

// The gems tested from 1 on lie 8 apart: gem 13 has 8 * 12 = 96 and gem 16 has 8 * 15 = 120. No
// gem has its own base near the top of the byte.
TEST(GemDecoding, EachGemsBase) {
    EXPECT_EQ(gemBase(0), 0xF8);
    EXPECT_EQ(gemBase(1), 0);
    EXPECT_EQ(gemBase(13), 96);
    EXPECT_EQ(gemBase(16), 120);
}

TEST(StatusLoad, AHumanShowsEveryFieldOfItsRecord) {
    SlotSave save(characterSave(), Walk::Yes);
    const Loaded l = load(save, 1, 3);
    const StatusEditor& e = l.editor;
    EXPECT_FALSE(e.isDemon());
    EXPECT_FALSE(e.humanViaComp());
    EXPECT_EQ(e.recordBase(), save.at.humanBase[3]);
    EXPECT_EQ(e.kindText(), QStringLiteral("人"));
    EXPECT_EQ(textOf(e, "TextSi"), QStringLiteral("ミドリ"));
    EXPECT_EQ(textOf(e, "TextMei"), QStringLiteral("タカハシ"));
    // The id is split into two hexadecimal boxes, low byte first; record 3 has id 5, so they read
    // 5 and 0.
    EXPECT_EQ(textOf(e, "TextNoCha1"), "5");
    EXPECT_EQ(textOf(e, "TextNoCha2"), "0");
    EXPECT_EQ(textOf(e, "TextLD"), "10");
    EXPECT_EQ(textOf(e, "TextLC"), "90");
    EXPECT_EQ(textOf(e, "TextLevel"), "42");
    EXPECT_EQ(selectionOf(e, "Combokakuseido"), 2);
    EXPECT_EQ(textOf(e, "TextAisyou", 9), "9");
    // The skill lists and the family lists read the same three bytes, 01 02 FF. For a human the
    // skill lists count, and the family lists are filled but disabled.
    EXPECT_EQ(selectionOf(e, "ComboGinou1"), 1);
    EXPECT_EQ(selectionOf(e, "ComboGinou3"), 4); // 255: "無し"
    EXPECT_EQ(selectionOf(e, "ComboKeitou", 1), 2);
    EXPECT_FALSE(e.enabled(statusRow("ComboKeitou", 0)));
    EXPECT_EQ(textOf(e, "TextHPNow"), "300");
    EXPECT_EQ(textOf(e, "TextMPMAX"), "50");
    EXPECT_EQ(textOf(e, "TextCP"), "7");
    EXPECT_EQ(textOf(e, "TextEXP"), "123456");
    EXPECT_EQ(textOf(e, "Pala", 10), "11");
    EXPECT_EQ(textOf(e, "Pala", 11), "+2 +0 +0");
    // The plus sign is put before the number whatever its sign, so -1 reads "+-1".
    EXPECT_EQ(textOf(e, "Pala", 13), "+-1 +0 +0");
    EXPECT_EQ(textOf(e, "TextPala2", 23), "123");
    // The item boxes come in pairs: box 2k is the low byte of slot k and box 2k + 1 its high part.
    // An empty slot shows FF in both.
    EXPECT_EQ(textOf(e, "TextItemKoyuu", 0), "FF"); // 頭, empty
    EXPECT_EQ(textOf(e, "TextItemKoyuu", 1), "FF");
    EXPECT_EQ(selectionOf(e, "ComboJem", 0), 0);
    EXPECT_EQ(textOf(e, "TextItemKoyuu", 2), "23"); // 胴
    EXPECT_EQ(textOf(e, "TextItemKoyuu", 3), "1");
    EXPECT_EQ(selectionOf(e, "ComboJem", 1), 1);
    EXPECT_EQ(selectionOf(e, "ComboJem", 5), 13); // 剣: ルビー
    EXPECT_EQ(textOf(e, "TextDansuuJuu"), "30");
    // Each line is one entry of two bytes in hexadecimal without leading zeros: 05 1C, 10 00 and
    // FF 0A.
    EXPECT_EQ(e.mahou().lines(), QStringList({"5 1C", "10 0", "FF A"}));
    EXPECT_EQ(e.mahou().initialCountText(), "3");
}

TEST(StatusLoad, ADemonAndAHumanThroughACompSlot) {
    SlotSave save(characterSave(), Walk::Yes);
    const Loaded demon = load(save, 2, 1);
    EXPECT_TRUE(demon.editor.isDemon());
    // A COMP slot begins with a 2-byte id word, and the demon's record follows it.
    EXPECT_EQ(demon.editor.recordBase(), save.at.compSlotBase[1] + 2);
    EXPECT_EQ(demon.editor.kindText(), QStringLiteral("悪魔"));
    EXPECT_EQ(textOf(demon.editor, "TextNoCha1"), "23");
    EXPECT_EQ(textOf(demon.editor, "TextNoCha2"), "1");
    // For a demon the same three bytes are families, here 01 0C 21, and the lists are enabled.
    EXPECT_EQ(selectionOf(demon.editor, "ComboKeitou", 2), 0x21);
    EXPECT_TRUE(demon.editor.enabled(statusRow("ComboKeitou", 0)));
    EXPECT_EQ(demon.target.index, 1);

    const Loaded viaComp = load(save, 2, 0);
    EXPECT_TRUE(viaComp.editor.humanViaComp());
    EXPECT_FALSE(viaComp.editor.isDemon());
    // The index passed in was slot 0. It comes back as record 7, the owner of id 13, while the
    // source still says that the way led through a COMP slot.
    EXPECT_EQ(viaComp.target.index, 7);
    EXPECT_EQ(viaComp.target.source, 2);
    EXPECT_EQ(viaComp.editor.recordBase(), save.at.humanBase[7]);
    EXPECT_EQ(textOf(viaComp.editor, "TextSi"), QStringLiteral("ケンジ"));
}

TEST(StatusLoad, RefusesASlotThatNamesNoEditableRecord) {
    SlotSave save(characterSave(), Walk::Yes);
    // Told as the character selection tells it.
    const std::pair<int, QString> refused[] = {{2, unknownHumanChosenMessage(3)}, // human id 3
                                               {3, EmptySlotChosenMessage}};
    for (const auto& [slot, message] : refused) {
        StatusEditor e;
        EditTarget target{slot, 2};
        const auto error = e.load(imageOf(save.ref()), save.layout, target);
        ASSERT_TRUE(error) << slot;
        EXPECT_EQ(error->message(), message) << slot;
        // A refused load must leave the target alone, or the caller would go on with an index that
        // no longer names the chosen slot.
        EXPECT_EQ(target.index, slot);
    }
}

TEST(StatusLoad, ShowsStoredValuesTheListsCannotShowAsRawEntries) {
    SaveBuilder b = characterSave();
    // 9 lies past the seven awakening entries, 0 to 6, and 0x22 past both the skill list and the
    // 34 families, 0 to 0x21. Each bad byte must survive an apply that does not touch it.
    b.human(3).byte(AwakeningAt, 9).bytes(SkillAt, QByteArray::fromHex("2203FF"));
    b.demon(4).bytes(SkillAt, QByteArray::fromHex("FF2100"));
    SlotSave save(b, Walk::Yes);
    const Loaded human = load(save, 1, 3);
    const int awakening = statusRow("Combokakuseido");
    // The raw value is added as an eighth entry and selected, so index 7 here stands for the
    // stored 9 and not for 7.
    EXPECT_EQ(human.editor.entries(awakening).size(), 8);
    EXPECT_EQ(human.editor.entries(awakening).last(), QStringLiteral("(値 0x09)"));
    EXPECT_EQ(human.editor.selection(awakening), 7);
    EXPECT_EQ(human.editor.entries(statusRow("ComboGinou1"))[5], QStringLiteral("(値 0x22)"));
    // A human's family lists, which the apply passes by, show such a value as "無し".
    for (int k : {0, 2}) {
        EXPECT_EQ(human.editor.entries(statusRow("ComboKeitou", k)).size(), 34) << k;
        EXPECT_EQ(human.editor.selection(statusRow("ComboKeitou", k)), 0) << k;
    }
    EXPECT_EQ(human.editor.selection(statusRow("ComboKeitou", 1)), 3);
    const Loaded demon = load(save, 2, 4);
    EXPECT_EQ(demon.editor.entries(statusRow("ComboGinou2")).size(), 5); // likewise a demon's skills
    EXPECT_EQ(demon.editor.selection(statusRow("ComboGinou2")), 4);
    EXPECT_EQ(demon.editor.entries(statusRow("ComboKeitou", 0)).last(), QStringLiteral("(値 0xFF)"));
    // The families end at index 33, so the raw entry for 0xFF lands at 34.
    EXPECT_EQ(demon.editor.selection(statusRow("ComboKeitou", 0)), 34);

    // Written back unchanged.
    EXPECT_EQ(human.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    EXPECT_EQ(demon.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    // Raw entries have to turn back into their stored bytes, not into their list positions: the
    // awakening must be 9 again, not 7.
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(StatusApply, UnchangedRewritesTheSameBytesAndTheCopies) {
    // Record 0 (id 0) gets its coordinate copies; the others keep theirs.
    SlotSave save(characterSave(), Walk::Yes);
    // The pair 2, 0 goes through the COMP slot into human record 7. All five loads and applies run
    // on the same file, so a fault in one would still show in the comparison at the end.
    for (auto [source, index] : {std::pair{1, 0}, {1, 3}, {2, 0}, {2, 1}, {2, 4}}) {
        const Loaded l = load(save, source, index);
        const ApplyResult a = kept(l.editor.apply(save.ref()));
        EXPECT_EQ(a.status, ApplyResult::Status::Done);
        EXPECT_TRUE(a.notes.isEmpty());
    }
    const int r0 = save.at.humanBase[0];
    // The copies are signed words: 0x10 stays 16, but 0x90 is negative as a signed byte, 0x90 -
    // 0x100 = -0x70, and is stored as 90 FF.
    EXPECT_EQ(save.bytes(),
              save.with({{r0 + LightDarkCopyAt, le16(0x10)}, {r0 + LawChaosCopyAt, le16(-0x70)}}));
}

TEST(StatusApply, WritesEveryChangedFieldAtItsOffset) {
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 1, 3);
    StatusEditor& e = l.editor;
    setText(e, "TextSi", -1, QStringLiteral("アイ"));
    setText(e, "TextLD", -1, "85");
    // Spaces around a number and lower-case hexadecimal digits, as in the affinity below, are
    // accepted.
    setText(e, "TextLevel", -1, " 99 ");
    e.select(statusRow("Combokakuseido"), 6);
    setText(e, "TextAisyou", 0, "ff");
    // Entry 4 is "無し", which is stored as 0xFF and not as 4.
    e.select(statusRow("ComboGinou2"), 4);
    setText(e, "TextHPMAX", -1, "-2");
    // A fraction does not stop the apply; 2.5 is stored as 2.
    setText(e, "TextCP", -1, "2.5");
    setText(e, "TextEXP", -1, "-1");
    setText(e, "Pala", 0, "32767");
    setText(e, "Pala", 11, "+9 +9 +9"); // the modifiers are never written
    // One box, two places: a combat value goes to the combat block and to its copy, which have to
    // stay equal.
    setText(e, "TextPala2", 0, "-100");
    e.select(statusRow("ComboJem", 5), 16); // 剣: ダイアモンド, high part 0
    setText(e, "TextItemKoyuu", 11, "0");
    // Box 14 is the low byte of slot 7, since 14 = 2 * 7; its high part is left untouched.
    setText(e, "TextItemKoyuu", 14, "AB"); // 弾: item 0xAB
    setText(e, "TextDansuuJuu", -1, "99");
    ASSERT_EQ(e.apply(save.ref()).status, ApplyResult::Status::Done);
    const int r = save.at.humanBase[3];
    // 83 41 83 43 is アイ in code page 932, followed by a 0 byte. The old name was longer, and its
    // bytes behind the new 0 byte are expected to stay.
    EXPECT_EQ(save.bytes(), save.with({{r + FamilyAt, QByteArray::fromHex("83418343") + byteOf(0)},
                                       {r + LightDarkAt, byteOf(0x85)}, // id 5: no copy
                                       {r + LevelAt, byteOf(99)},
                                       {r + AwakeningAt, byteOf(6)},
                                       {r + AffinityAt, byteOf(0xFF)},
                                       {r + SkillAt + 1, byteOf(0xFF)},
                                       {r + HpAt + 2, le16(-2)},
                                       {r + CpAt, byteOf(2)},
                                       {r + ExpAt, le32(-1)},
                                       {r + ParamAt, le16(32767)},
                                       {r + CombatAt, le16(-100)},
                                       {r + CombatCopyAt, le16(-100)},
                                       {r + EquipAt + 4 * 5 + 1, byteOf(120)},
                                       {r + EquipAt + 4 * 7, byteOf(0xAB)},
                                       {r + BulletAt, byteOf(99)}}));
}

// The base is a function because the offsets exist only once the case's save has been built.
struct RecordCase {
    const char* name;
    int source, index;
    std::function<int(const SaveBuilder::Positions&)> base;
};

const RecordCase RecordCases[] = {
    {"human record 7", 1, 7, [](const auto& at) { return at.humanBase[7]; }},
    {"the demon in slot 1", 2, 1, [](const auto& at) { return at.compSlotBase[1] + 2; }},
    {"slot 0, a reference to id 13", 2, 0, [](const auto& at) { return at.humanBase[7]; }},
};

class StatusApplyInto : public ::testing::TestWithParam<RecordCase> {};

// The record written is the one loaded: a human, a demon behind its slot's id word, or the
// human record a COMP slot refers to (never the record with the slot's own index).
TEST_P(StatusApplyInto, TheRecordItLoaded) {
    const RecordCase& c = GetParam();
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, c.source, c.index);
    // The four fields are spread from offset 107 to 448, and the combat value 23 is the last of
    // its block, so a wrong base or a shifted block would show.
    setText(l.editor, "TextLevel", -1, "77");
    setText(l.editor, "TextMPMAX", -1, "-5");
    setText(l.editor, "TextPala2", 23, "999");
    setText(l.editor, "TextDansuuJuu", -1, "12");
    ASSERT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    const int r = c.base(save.at);
    // HpAt holds four words, HP now and maximum, then MP now and maximum, so the MP maximum is at
    // + 6. Combat value 23 is at 23 * 2 = 46.
    EXPECT_EQ(save.bytes(), save.with({{r + LevelAt, byteOf(77)},
                                       {r + HpAt + 6, le16(-5)},
                                       {r + CombatAt + 46, le16(999)},
                                       {r + CombatCopyAt + 46, le16(999)},
                                       {r + BulletAt, byteOf(12)}}));
}

INSTANTIATE_TEST_SUITE_P(Records, StatusApplyInto, ::testing::ValuesIn(RecordCases), PhraseName{});

// The copies are given as the two bytes expected in the file: the coordinate itself, then its sign
// extension, 0x00 or 0xFF.
struct AlignmentCopy {
    const char* ld;
    const char* lc;
    QByteArray ldCopy, lcCopy;
};

// 7F and 80 are the two sides of the sign change: 7F is extended with 00, 80 with FF.
const AlignmentCopy AlignmentCopies[] = {
    {"90", "10", bytes2(0x90, 0xFF), bytes2(0x10, 0x00)},
    {"7F", "80", bytes2(0x7F, 0x00), bytes2(0x80, 0xFF)},
    {"0", "FF", bytes2(0, 0), bytes2(0xFF, 0xFF)},
};

class TheIdZeroRecord : public ::testing::TestWithParam<AlignmentCopy> {};

TEST_P(TheIdZeroRecord, CopiesBothCoordinatesAsSignedWords) {
    const AlignmentCopy& c = GetParam();
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 1, 0);
    setText(l.editor, "TextLD", -1, c.ld);
    setText(l.editor, "TextLC", -1, c.lc);
    ASSERT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    const int r = save.at.humanBase[0];
    // The first byte of each copy is the coordinate's own byte, so it also gives the value
    // expected in the one-byte field.
    EXPECT_EQ(save.bytes(), save.with({{r + LawChaosAt, byteOf(std::uint8_t(c.lcCopy[0]))},
                                       {r + LightDarkAt, byteOf(std::uint8_t(c.ldCopy[0]))},
                                       {r + LightDarkCopyAt, c.ldCopy},
                                       {r + LawChaosCopyAt, c.lcCopy}}))
        << c.ld;
}

INSTANTIATE_TEST_SUITE_P(Coordinates, TheIdZeroRecord, ::testing::ValuesIn(AlignmentCopies),
                         [](const auto& row) {
                             return "LightDark" + nameOfText(row.param.ld) + "_LawChaos" +
                                    nameOfText(row.param.lc);
                         });

// A demon's id is stored twice, in the slot's id word and at the start of the record, and the two
// must agree. Changing only the low box turns 0x0123 into 0x0124 in both places.
TEST(StatusApply, ADemonsIdGoesToItsSlotToo) {
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 2, 1);
    setText(l.editor, "TextNoCha1", -1, "24");
    ASSERT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    const int slot = save.at.compSlotBase[1];
    EXPECT_EQ(save.bytes(), save.with({{slot, le16(0x124)}, {slot + 2 + IdAt, le16(0x124)}}));
}

struct BadValueCase {
    const char* name;
    int source, index;
    const char* control;
    int controlIndex;
    QString text;
    // Offsets count from the start of the record, because the record's place in the file is known
    // only once the save is built. An empty list means that the file must not change at all.
    std::vector<std::pair<int, QByteArray>> written; // record offsets
    // Needed to reach a small demon id: with F in the low box alone, the stored high byte 1 would
    // make 0x010F and not 15.
    const char* highIdByte = nullptr;                // TextNoCha2 besides
    // What the user is told: the field that stopped the apply, its control, and how many
    // fields before it were written.
    const char* field = nullptr;
    const char* fieldControl = nullptr;
    // The count pins the apply's order: the id comes first with 0 fields before it, 氏 has 1, 名 2,
    // the level 5 and the current HP 20.
    int writtenFields = 0;
};

// The family name has the 17 bytes from offset 2 up to the given name at 19, its closing 0 byte
// included; nine characters of two bytes each do not fit.
const QString TooLong = QStringLiteral("アイウエオカキクケ"); // 18 bytes

// 40000 is above 32767, the largest value a signed word holds. The two id boxes are judged as one
// value, so a bad high byte is also reported at TextNoCha1. Humans stop below 16 and demons start
// above 15, which is why 15 is refused for a demon and 16 for a human.
const BadValueCase BadValueCases[] = {
    {"HP 40000",
     1,
     3,
     "TextHPNow",
     -1,
     "40000",
     {{FamilyAt, QByteArray::fromHex("834183438345") + byteOf(0)}, {LevelAt, byteOf(50)}},
     nullptr,
     "ＨＰ（現在）",
     "TextHPNow",
     20},
    {"a level that is no number",
     1,
     3,
     "TextLevel",
     -1,
     "abc",
     {{FamilyAt, QByteArray::fromHex("834183438345") + byteOf(0)}},
     nullptr,
     "ＬＥＶＥＬ",
     "TextLevel",
     5},
    {"a family name of 18 bytes", 1, 3, "TextSi", -1, TooLong, {}, nullptr, "氏", "TextSi", 1},
    {"a name without code page 932 form",
     1,
     3,
     "TextMei",
     -1,
     QStringLiteral("\U0001F600"),
     {{FamilyAt, QByteArray::fromHex("834183438345") + byteOf(0)}},
     nullptr,
     "名",
     "TextMei",
     2},
    {"a demon id of 15", 2, 1, "TextNoCha1", -1, "F", {}, "0", "固有番号", "TextNoCha1", 0},
    {"a demon id above 7FFF", 2, 1, "TextNoCha2", -1, "80", {}, nullptr, "固有番号", "TextNoCha1", 0},
    {"a human id of 16", 1, 3, "TextNoCha1", -1, "10", {}, nullptr, "固有番号", "TextNoCha1", 0},
    {"an id byte above FF", 1, 3, "TextNoCha2", -1, "100", {}, nullptr, "固有番号", "TextNoCha1", 0},
};

class StatusApplyOfABadValue : public ::testing::TestWithParam<BadValueCase> {};

// A bad value stops the apply at its field: the ones before it are written.
TEST_P(StatusApplyOfABadValue, StopsAtItsField) {
    const BadValueCase& c = GetParam();
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, c.source, c.index);
    if (c.source == 1) { // the fields that come first in the apply, changed
        setText(l.editor, "TextSi", -1, QStringLiteral("アイウ"));
        setText(l.editor, "TextLevel", -1, "50");
    }
    // Set after the two changes above, so a case about TextSi or TextLevel replaces the good value
    // given there.
    setText(l.editor, c.control, c.controlIndex, c.text);
    if (c.highIdByte)
        setText(l.editor, "TextNoCha2", -1, c.highIdByte);
    const ApplyResult result = l.editor.apply(save.ref());
    EXPECT_EQ(result.status, ApplyResult::Status::BadValue);
    // The lines below read through badField, so the test has to stop here if it is not set.
    ASSERT_TRUE(result.badField);
    EXPECT_EQ(result.badField->name, QString::fromUtf8(c.field));
    EXPECT_EQ(result.badField->control, QString::fromLatin1(c.fieldControl));
    EXPECT_FALSE(result.badField->range.isEmpty());
    EXPECT_EQ(result.writtenFields, c.writtenFields);
    // Humans start at their record base; a demon's record starts behind the slot's 2-byte id word.
    const int r = c.source == 1 ? save.at.humanBase[c.index] : save.at.compSlotBase[c.index] + 2;
    std::vector<SlotSave::Piece> pieces;
    for (const auto& [offset, bytes] : c.written)
        pieces.emplace_back(r + offset, bytes);
    EXPECT_EQ(save.bytes(), save.with(pieces));
}

INSTANTIATE_TEST_SUITE_P(Values, StatusApplyOfABadValue, ::testing::ValuesIn(BadValueCases), PhraseName{});

TEST(StatusApply, AnUntouchedNameKeepsBytesThatAreNoText) {
    SaveBuilder b = characterSave();
    // 81 FF is no character in code page 932, so the name cannot be turned into text and back
    // without loss. An untouched name must keep its stored bytes instead of being encoded again
    // from the box.
    b.human(3).bytes(FamilyAt, QByteArray::fromHex("81FF8341FE00"));
    SlotSave save(b, Walk::Yes);
    const Loaded l = load(save, 1, 3);
    ASSERT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(StatusApply, AnUnrecognisedGemWithAHighPartIsWrittenAsNoGemAndSaidSo) {
    SaveBuilder b = characterSave();
    // Gem 2 has base 8 and covers 8 to 0x0A, so 0x0B is the first value that matches nothing.
    b.human(3).byte(EquipAt + 4 * 1 + 1, 0x0B); // 胴: high byte 0x0B
    SlotSave save(b, Walk::Yes);
    Loaded l = load(save, 1, 3);
    EXPECT_EQ(selectionOf(l.editor, "ComboJem", 1), -1);
    EXPECT_EQ(textOf(l.editor, "TextItemKoyuu", 3), "B");
    ApplyResult a = l.editor.apply(save.ref()); // untouched: written back as it was
    EXPECT_TRUE(a.notes.isEmpty());
    EXPECT_EQ(save.bytes(), save.original);

    // Once the box is changed the byte has to be made anew. With no gem selected the base is 0xF8,
    // and the high part 1 gives 0xF9.
    setText(l.editor, "TextItemKoyuu", 3, "1");
    a = l.editor.apply(save.ref());
    EXPECT_EQ(a.status, ApplyResult::Status::Done);
    ASSERT_EQ(a.notes.size(), 1);
    // The stored byte loses its unknown meaning here, so the apply succeeds but returns a note
    // that names the slot.
    EXPECT_TRUE(a.notes[0].contains(QStringLiteral("胴")));
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[3] + EquipAt + 5, byteOf(0xF9)}}));
}

TEST(StatusApply, AGemChangeAddsTheNewGemsBase) {
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 1, 3);
    // The high part stays and only the base is exchanged: 0 + 1 becomes 96 + 1 = 0x61. The item's
    // low byte does not change.
    l.editor.select(statusRow("ComboJem", 1), 13); // 胴: オニキス to ルビー, high part 1
    ASSERT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::Done);
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[3] + EquipAt + 5, byteOf(0x61)}}));
}

// The record is given the count in from before the load, then edit changes it through the magic
// editor.
struct CountCase {
    const char* name;
    int source, index;
    int from;
    std::function<void(MahouEditor&)> edit;
    QByteArray entries; // the record's entries afterwards
};

// 255 magic entries.
const QByteArray Full = [] {
    QByteArray full;
    // The first byte runs from 1 to 255 without repeating, so a lost or shifted entry is noticed.
    for (int e = 0; e < 255; ++e)
        full += bytes2(std::uint8_t(e + 1), 0x10);
    return full;
}();

// Entries are taken away and added at the end, and a new one is 10 00. Going down twice and up
// once leaves the first entry followed by 10 00; the removed one does not come back. 255 less one
// leaves 254 entries, 508 bytes. The last human and the last slot test the moves that start at the
// end of their lists.
const CountCase CountCases[] = {
    {"a human 2 to 4", 1, 3, 2, [](MahouEditor& m) { m.more(), m.more(); },
     QByteArray::fromHex("051C1000") + QByteArray::fromHex("10001000")},
    {"a demon 3 to 0", 2, 1, 3, [](MahouEditor& m) { m.fewer(), m.fewer(), m.fewer(); }, {}},
    {"a demon 3 down and up", 2, 1, 3, [](MahouEditor& m) { m.fewer(), m.fewer(), m.more(); },
     QByteArray::fromHex("01101000")},
    {"the last human from 255", 1, 12, 255, [](MahouEditor& m) { m.fewer(); }, Full.left(508)},
    {"the last slot 0 to 1", 2, 31, 0, [](MahouEditor& m) { m.more(); }, QByteArray::fromHex("1000")},
};

class AChangedMagicCount : public ::testing::TestWithParam<CountCase> {};

// A changed magic count: the record's entries and every later byte move, and the file
// ends where the moved tail ends. The expected file is the same save built with the new
// entries.
TEST_P(AChangedMagicCount, MovesTheRestOfTheFile) {
    const CountCase& c = GetParam();
    SaveBuilder b = characterSave();
    auto record = [&](SaveBuilder& s) -> Record& {
        return c.source == 1 ? s.human(c.index) : s.demon(c.index);
    };
    record(b).magic(c.from);
    // Copied after the count is set and before the entries are, so the two saves differ only in
    // this record's magic.
    SaveBuilder expected = b;
    record(expected).magicEntries(c.entries);
    SlotSave save(b, Walk::Yes);
    Loaded l = load(save, c.source, c.index);
    // The edit stays in the editor until apply; the file still has the old count at this point.
    c.edit(l.editor.mahou());
    const ApplyResult a = l.editor.apply(save.ref());
    EXPECT_EQ(a.status, ApplyResult::Status::Done);
    const QByteArray want = expected.build();
    EXPECT_EQ(save.bytes().size(), want.size());
    // -1 means no difference. The sizes are compared separately above, so a tail left behind the
    // moved bytes is caught as well.
    EXPECT_EQ(firstDifference(save.bytes(), want), -1);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Counts, AChangedMagicCount, ::testing::ValuesIn(CountCases), PhraseName{});

TEST(StatusApply, ABadValueWithAChangedCountWritesTheFieldsBeforeItAndNoMagic) {
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 1, 3);
    setText(l.editor, "TextLevel", -1, "50");
    setText(l.editor, "TextHPNow", -1, "40000");
    // The changed count would move the rest of the file, but the bad HP value stops the apply
    // first. The level is written and the file keeps its length.
    l.editor.mahou().more();
    EXPECT_EQ(l.editor.apply(save.ref()).status, ApplyResult::Status::BadValue);
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[3] + LevelAt, byteOf(50)}}));
}

TEST(StatusSafety, ASaveChangedOnDiskIsNeitherLoadedNorWritten) {
    // Both ways of applying are tried, with the file's length kept and with the bytes behind the
    // record moved.
    for (bool countChanged : {false, true}) {
        SlotSave save(characterSave(), Walk::Yes);
        Loaded l = load(save, 1, 3);
        if (countChanged)
            l.editor.mahou().more();
        setText(l.editor, "TextLevel", -1, "50");
        // One byte more at the end leaves the record itself as it was, so only a check of the
        // whole file can notice the change.
        const QByteArray changed = save.original + QByteArray(1, '\0'); // the game saved
        writeFile(save.path, changed);
        const ApplyResult a = l.editor.apply(save.ref());
        EXPECT_EQ(a.status, ApplyResult::Status::Failed);
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->kind(), SaveError::Kind::Stale);
        EXPECT_EQ(save.bytes(), changed);
        StatusEditor again;
        EditTarget target{3, 1};
        // The reference dates from before the change, so a new load through it has to fail as
        // well; otherwise the editor would show data that does not belong to the layout.
        EXPECT_TRUE(loadedFrom(
            save.ref(), [&](const SaveImage& image) { return again.load(image, save.layout, target); }));
        EXPECT_FALSE(save.tempLeft());
    }
}

// Each row names a file call and which one of its kind fails. They reach from opening and reading
// the save to writing, syncing and renaming; Pwrite appears a second time with the error of a full
// disk.
const FileFault CountChangeFaults[] = {
    {FileCall::Open, 1},   {FileCall::Pread, 1},  {FileCall::Exchange, 1},
    {FileCall::Open, 2},   {FileCall::Pwrite, 1}, {FileCall::Pwrite, 1, Fault::Error, ENOSPC},
    {FileCall::Fsync, 1},  {FileCall::Fchmod, 1}, {FileCall::Close, 2},
    {FileCall::Rename, 1}, {FileCall::Stat, 1},   {FileCall::Fstat, 2},
};

class FailedCountChange : public ::testing::TestWithParam<FileFault> {};

TEST_P(FailedCountChange, LeavesTheSaveAsItWas) {
    const FileFault& f = GetParam();
    SlotSave save(characterSave(), Walk::Yes);
    Loaded l = load(save, 2, 1);
    // Only a changed count makes the apply move the rest of the file, which is the path these
    // faults aim at.
    l.editor.mahou().more();
    ApplyResult a;
    // The faults last only for the apply. The checks below read the file themselves and would
    // otherwise fail with it.
    failingDuring(f, [&] { a = l.editor.apply(save.ref()); });
    EXPECT_EQ(a.status, ApplyResult::Status::Failed);
    EXPECT_TRUE(a.error);
    // Whichever call fails, the save must be the old one byte for byte, with no temporary file
    // left beside it.
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedCountChange, ::testing::ValuesIn(CountChangeFaults), FaultName{});

} // namespace
