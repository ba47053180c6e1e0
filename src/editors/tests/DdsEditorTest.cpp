// The summon-spell manager: the re-summon list, the human summon spell and "削る", and
// what "書き出す" hands to the file dialog.
#include "editors/DdsEditor.h"
#include "NamedRows.h"
#include "SlotSave.h"
#include "editors/common/SlotEntry.h"

#include <functional>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

constexpr int ReSummonAt = 17; // in the map block

SaveBuilder ddsSave() {
    SaveBuilder b;
    b.human(1).names(QStringLiteral("ユウカ")).magic(4);
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    b.compHuman(1, 2);
    b.compHuman(2, 3);
    b.resummon({-1, 0, 5, 31, -1, 7});
    return b;
}

QByteArray words(std::initializer_list<std::int16_t> values) {
    QByteArray b;
    for (std::int16_t v : values)
        b += le16(v);
    return b;
}

// The manager as the user leaves it: loaded, a slot and an entry of Combo1 chosen, the
// re-summon boxes typed; then its apply.
ApplyResult applyManager(const SlotSave& save, int slot, int combo, const ReSummonTexts& texts) {
    DdsEditor editor;
    if (const auto error = editor.load(imageOf(save.ref()), save.layout))
        return ApplyResult::failed(*error);
    editor.chooseSlot(slot);
    editor.setCombo(combo);
    for (int k = 0; k < ReSummonCount; ++k)
        editor.setReSummon(k, texts[std::size_t(k)]);
    return editor.apply(save.ref(), save.layout);
}

TEST(DdsLoad, ListsTheSlotsAndShowsTheReSummonListPlusOne) {
    SlotSave save(ddsSave(), Walk::Yes);
    DdsEditor load;
    ASSERT_FALSE(load.load(imageOf(save.ref()), save.layout));
    ASSERT_EQ(load.entries().size(), 32);
    EXPECT_EQ(load.entries()[0], QStringLiteral("1  : ケルベロス"));
    EXPECT_EQ(load.entries()[1], QStringLiteral("2  : ユウカ"));
    EXPECT_EQ(load.entries()[2], QStringLiteral("3  : ID 03"));
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(slotOfEntry(load.entries()[k]), k);
    EXPECT_EQ(load.reSummonTexts(), (ReSummonTexts{"0", "1", "6", "32", "0", "8"}));
    EXPECT_EQ(load.slot(), -1);
    EXPECT_EQ(load.combo(), ComboNoChange);
    EXPECT_EQ(DdsComboEntries[0], QStringLiteral("葛城史人"));
    EXPECT_EQ(DdsComboEntries[ComboNoChange], QStringLiteral("生成しない"));
    EXPECT_EQ(DdsComboEntries[ComboDelete], QStringLiteral("削る"));
}

struct ReSummonCase {
    const char* name;
    ReSummonTexts texts;
    ApplyResult::Status status;
    QByteArray written; // from the first re-summon word on
};

const ReSummonCase ReSummonCases[] = {
    {"conversions",
     {"0", "abc", "1", "33", "1.5", "2.5"},
     ApplyResult::Status::Done,
     words({-1, -1, 0, 32, 0, 2})},
    {"40000 stops", {"2", "3", "40000", "4", "5", "6"}, ApplyResult::Status::BadValue, words({1, 2})},
    {"negative entries fit a word",
     {"-32767", "0", "0", "0", "0", "0"},
     ApplyResult::Status::Done,
     words({-32768, -1, -1, -1, -1, -1})},
};

class ReSummonEntries : public ::testing::TestWithParam<ReSummonCase> {};

TEST_P(ReSummonEntries, LessOneHalveToEvenStoppingAtABadValue) {
    const ReSummonCase& c = GetParam();
    SlotSave save(ddsSave(), Walk::Yes);
    const ApplyResult applied = applyManager(save, -1, ComboNoChange, c.texts);
    EXPECT_TRUE(applied.message.isEmpty());
    EXPECT_EQ(applied.status, c.status);
    EXPECT_EQ(save.bytes(), save.with({{save.at.mapBlockBase + ReSummonAt, c.written}}));
}

INSTANTIATE_TEST_SUITE_P(Rows, ReSummonEntries, ::testing::ValuesIn(ReSummonCases), PhraseName{});

struct SlotCase {
    const char* name;
    int slot;
    int combo;
    std::optional<std::int16_t> slotWord; // written, or the slot left alone
    QString refusal;
};

const SlotCase SlotCases[] = {
    {"empty slot gets record 0's id", 5, 0, 0, {}},
    {"empty slot gets record 10's id", 5, 10, 7, {}},
    {"a reference becomes another human", 1, 12, 9, {}},
    {"a reference to id 3 becomes record 1", 2, 1, 2, {}},
    {"delete empties a reference", 1, ComboDelete, -1, {}},
    {"delete on an empty slot", 5, ComboDelete, -1, {}},
    {"no spell leaves the slot", 1, ComboNoChange, std::nullopt, {}},
    {"a demon refuses a human", 0, 3, std::nullopt,
     QStringLiteral("選択した欄には仲魔がいます。仲魔と人間は入れ換えられません")},
    {"a demon refuses delete", 0, ComboDelete, std::nullopt,
     QStringLiteral("選択した欄には仲魔がいます。仲魔の削除はできません")},
};

class HumanSpellAndDelete : public ::testing::TestWithParam<SlotCase> {};

TEST_P(HumanSpellAndDelete, OnEmptyReferenceAndDemonSlots) {
    const ReSummonTexts list{"1", "2", "3", "4", "5", "6"};
    const SlotCase& c = GetParam();
    SlotSave save(ddsSave(), Walk::Yes);
    const ApplyResult applied = applyManager(save, c.slot, c.combo, list);
    EXPECT_EQ(applied.message, c.refusal);
    EXPECT_EQ(applied.status, ApplyResult::Status::Done);
    std::vector<SlotSave::Piece> pieces{{save.at.mapBlockBase + ReSummonAt, words({0, 1, 2, 3, 4, 5})}};
    if (c.slotWord)
        pieces.push_back({save.at.compSlotBase[c.slot], le16(*c.slotWord)});
    // The re-summon list is written whatever became of the slot; the length never changes.
    EXPECT_EQ(save.bytes(), save.with(pieces));
}

INSTANTIATE_TEST_SUITE_P(Rows, HumanSpellAndDelete, ::testing::ValuesIn(SlotCases), PhraseName{});

// A human record that holds no human's id gives no human summon spell: written into a
// slot, a demon's id would make the next walk read a demon's record behind it (every later
// slot and the tail block moved), any other one would not refer to a human at all. It is a
// bad value: nothing is written, the re-summon list neither, as at any first bad value.
struct ForeignIdCase {
    const char* name;
    std::int16_t recordId;
    int slot;
};

class HumanSpellOfAForeignId : public testing::TestWithParam<ForeignIdCase> {};

TEST_P(HumanSpellOfAForeignId, IsABadValueThatWritesNothing) {
    const ForeignIdCase& c = GetParam();
    SaveBuilder b = ddsSave();
    b.human(4).word(0, c.recordId);
    SlotSave save(b, Walk::Yes);
    DdsEditor load;
    ASSERT_FALSE(load.load(imageOf(save.ref()), save.layout));
    ASSERT_EQ(load.humanIds()[4], c.recordId);
    const ApplyResult applied = applyManager(save, c.slot, 4, {"1", "2", "3", "4", "5", "6"});
    EXPECT_TRUE(applied.message.isEmpty());
    EXPECT_EQ(applied.status, ApplyResult::Status::BadValue);
    EXPECT_EQ(applied.written, 0);
    EXPECT_EQ(save.bytes(), save.original);
}

INSTANTIATE_TEST_SUITE_P(Dds, HumanSpellOfAForeignId,
                         testing::Values(ForeignIdCase{"ADemonsIdIntoAnEmptySlot", 0x120, 5},
                                         ForeignIdCase{"ADemonsIdIntoAReference", 0x7FFF, 1},
                                         ForeignIdCase{"TheEmptyId", -1, 5},
                                         ForeignIdCase{"AnIdBelowTheEmptyOne", -300, 1}),
                         RowName{});

TEST(DdsExport, PreparesTheRecordAndTheProposedName) {
    SlotSave save(ddsSave(), Walk::Yes);
    const DdsPrepared demon = prepareExport(imageOf(save.ref()), save.layout, 0);
    ASSERT_TRUE(demon.transfer);
    EXPECT_EQ(demon.transfer->mode, SpellTransfer::Mode::Export);
    EXPECT_EQ(demon.transfer->SpellTransferPos, save.at.compSlotBase[0] + 2);
    EXPECT_EQ(demon.transfer->SpellTransferByte, 3);
    EXPECT_EQ(demon.transfer->fileName, QStringLiteral("ケルベロス.bin"));

    const DdsPrepared human = prepareExport(imageOf(save.ref()), save.layout, 1);
    ASSERT_TRUE(human.transfer);
    EXPECT_EQ(human.transfer->SpellTransferPos, save.at.humanBase[1]);
    EXPECT_EQ(human.transfer->SpellTransferByte, 4);
    EXPECT_EQ(human.transfer->fileName, QStringLiteral("ユウカ.bin"));

    const DdsPrepared noRecord = prepareExport(imageOf(save.ref()), save.layout, 2);
    EXPECT_FALSE(noRecord.transfer);
    EXPECT_TRUE(noRecord.result.message.contains(QStringLiteral("ID 03")))
        << noRecord.result.message.toStdString();
    const DdsPrepared empty = prepareExport(imageOf(save.ref()), save.layout, 3);
    EXPECT_FALSE(empty.transfer);
    EXPECT_EQ(empty.result.message, QStringLiteral("空欄はファイル化できません"));

    const SpellTransfer import = prepareImport(save.layout, 31);
    EXPECT_EQ(import.mode, SpellTransfer::Mode::Import);
    EXPECT_EQ(import.SpellTransferPos, save.at.compSlotBase[31]);
    EXPECT_EQ(import.SpellTransferByte, 31);
    EXPECT_TRUE(import.fileName.isEmpty());
}

TEST(DdsExport, TheProposedNameNeverLeavesTheFolder) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("コダマ"), QStringLiteral("コダマ.bin")},
        {QStringLiteral("../../etc"), QStringLiteral("______etc.bin")},
        {QStringLiteral(".."), QStringLiteral("__.bin")},
        {QStringLiteral("a\\b:c*?"), QStringLiteral("a_b_c__.bin")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden.bin")},
        {QStringLiteral("   "), QStringLiteral("召還呪文.bin")},
        {QString(), QStringLiteral("召還呪文.bin")},
        {QStringLiteral("\x01x"), QStringLiteral("_x.bin")},
    };
    for (const auto& [family, proposed] : cases)
        EXPECT_EQ(proposedSpellName(family), proposed) << family.toStdString();
}

TEST(DdsExport, TheNameIsReadFromTheSave) {
    // A name field of six bytes of text followed by 0 bytes; a name with a separator.
    SaveBuilder b;
    b.compDemon(0, 0x140).bytes(2, QByteArray("\x83\x52\x83\x5f\x83\x7d", 6) + QByteArray(11, '\0'));
    b.compDemon(1, 0x141).names(QStringLiteral("ア/イ"));
    SlotSave save(b, Walk::Yes);
    EXPECT_EQ(prepareExport(imageOf(save.ref()), save.layout, 0).transfer->fileName,
              QStringLiteral("コダマ.bin"));
    EXPECT_EQ(prepareExport(imageOf(save.ref()), save.layout, 1).transfer->fileName,
              QStringLiteral("ア_イ.bin"));
}

} // namespace
} // namespace yk

namespace yk {
namespace {

// The message a refused step gave, empty when it went through.
QString messageOf(const std::optional<SaveError>& e) { return e ? e->message() : QString(); }

struct GuardedStep {
    const char* name;
    std::function<QString(const SlotSave&)> step; // the message it refused with
};

const GuardedStep GuardedSteps[] = {
    {"TheLoad",
     [](const SlotSave& s) {
         return messageOf(
             loadedFrom(s.ref(), [&](const SaveImage& image) { return DdsEditor().load(image, s.layout); }));
     }},
    {"TheApply",
     [](const SlotSave& s) {
         DdsEditor editor; // as if loaded before the save changed
         editor.chooseSlot(5);
         editor.setCombo(0);
         for (int k = 0; k < ReSummonCount; ++k)
             editor.setReSummon(k, QStringLiteral("1"));
         return messageOf(editor.apply(s.ref(), s.layout).error);
     }},
    {"TheExportButton", // 書き出す
     [](const SlotSave& s) {
         std::optional<SaveError> refused;
         const LoadResult read = loadedFrom(s.ref(), [&](const SaveImage& image) {
             refused = prepareExport(image, s.layout, 0).result.error;
             return LoadResult{};
         });
         return messageOf(read ? read : refused);
     }},
    {"TheExportDialog", // 書き出し
     [](const SlotSave& s) {
         const SpellTransfer t{SpellTransfer::Mode::Export, s.layout.CompSlotBase[0] + 2, 3, {}};
         return messageOf(exportSpell(s.ref(), t, s.folder, QStringLiteral("x.bin")).error);
     }},
};

class DdsStaleGuard : public ::testing::TestWithParam<GuardedStep> {};

// Each load and write of the manager and its dialog refuses a save the game changed since
// the edit menu walked it, and writes nothing.
TEST_P(DdsStaleGuard, RefusesAChangedSave) {
    SlotSave save(ddsSave(), Walk::Yes);
    const QByteArray changed = ddsSave().moon(9).build();
    writeFile(save.path, changed);
    const QString refusal = GetParam().step(save);
    EXPECT_TRUE(refusal.contains(QStringLiteral("このプログラムの外で変更されています")))
        << refusal.toStdString();
    EXPECT_EQ(save.bytes(), changed);
    EXPECT_EQ(save.entries(), QStringList{slotFileName(1)});
}

INSTANTIATE_TEST_SUITE_P(Steps, DdsStaleGuard, ::testing::ValuesIn(GuardedSteps), RowName{});

} // namespace
} // namespace yk
