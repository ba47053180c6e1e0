// The flags editor: the software bytes through load and apply, the fainting flag, the
// order of the apply's steps and what each failure leaves and says.
#include "FailingFileOps.h"
#include "ModuleSengenETC.h"
#include "SaveFileMap.h"
#include "SlotSave.h"
#include "SysEditor.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;
using Soft = std::array<std::uint8_t, 5>; // bytes 132, 133, 134, 139, 140

SaveBuilder flagSave(const Soft& soft, std::uint8_t story = 0xA5) {
    SaveBuilder b;
    for (std::size_t i = 0; i < soft.size(); ++i)
        b.headerByte(FlagByte::Software[i], soft[i]);
    b.headerByte(FlagByte::Story, story);
    b.compDemon(5, 0x140).experience(120000);
    return b;
}

QByteArray withSoft(QByteArray file, const Soft& soft) {
    for (std::size_t i = 0; i < soft.size(); ++i)
        file[FlagByte::Software[i]] = char(soft[i]);
    return file;
}

void checkAll(SysEditor& e, bool on) { e.controls.checked.fill(on); }

// Loads the save, checks the given actions and applies with one file call failing; the
// message the apply failed with.
QString failedApply(const SlotSave& save, std::initializer_list<bool SysControls::*> actions,
                    const FileFault& fault) {
    SysEditor editor;
    EXPECT_FALSE(editor.load(save.path));
    for (bool SysControls::*action : actions)
        editor.controls.*action = true;
    std::optional<SaveError> error;
    EXPECT_EQ(failingDuring(fault, [&] { error = editor.apply(save.path, session().layout, save.folder); }), 1);
    EXPECT_TRUE(error) << "the apply succeeded";
    return error ? error->message() : QString();
}

struct FlagCase {
    const char* name;
    Soft in;
    std::vector<SysCheck> loadedChecks;
    std::array<std::optional<SysOption>, 3> loadedVersions;
    std::function<void(SysEditor&)> change;
    Soft out;
};

std::vector<SysCheck> allChecks() {
    std::vector<SysCheck> all;
    for (int c = 0; c < SysCheckCount; ++c)
        all.push_back(SysCheck(c));
    return all;
}

const FlagCase FlagCases[] = {
    {"DDS only", {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}, {SysCheck::DDS}, {}, {}, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"DAS Ver1.0 to Ver2.0", {0xFF, 0xEF, 0xFF, 0xFF, 0xFF}, {SysCheck::DAS}, {{{}, {}, SysOption::DAS10}},
     [](SysEditor& e) { e.clickOption(SysOption::DAS20); }, {0xFF, 0xFF, 0x7F, 0xFF, 0xFF}},
    {"both DCS versions load as マブダチくん", {0xFE, 0x7F, 0xFF, 0xFF, 0xFF}, {SysCheck::DCS},
     {{SysOption::DCSMabu, {}, {}}}, {}, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
    {"DCS checked without a version keeps its bits", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}, {},
     [](SysEditor& e) { e.controls.check(SysCheck::DCS) = true; }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"unchecking ANS", {0xFF, 0xBE, 0xFF, 0x7F, 0xFF}, {SysCheck::ANS}, {{{}, SysOption::ANS21, {}}},
     [](SysEditor& e) { e.controls.check(SysCheck::ANS) = false; }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"everything on: the last version wins, uncovered bits stay 0", {0x00, 0x00, 0x00, 0x00, 0x00},
     allChecks(), {{SysOption::DCSMabu, SysOption::ANS21, SysOption::DAS20}}, {},
     {0x01, 0x51, 0x00, 0x00, 0x00}},
    {"unchecking everything keeps the uncovered bits at 0", {0x00, 0x00, 0x00, 0x00, 0x00}, allChecks(),
     {{SysOption::DCSMabu, SysOption::ANS21, SysOption::DAS20}}, [](SysEditor& e) { checkAll(e, false); },
     {0x03, 0xF1, 0xFC, 0xFF, 0xC0}},
    {"checking everything keeps the uncovered bits at 1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}, {},
     [](SysEditor& e) {
         checkAll(e, true);
         for (SysOption o : {SysOption::DCS10, SysOption::ANS10, SysOption::DAS10})
             e.clickOption(o);
     },
     {0xFC, 0x8F, 0x83, 0x80, 0x3F}},
};

TEST(SysEditor, SoftwareFlagsLoadAndApply) {
    for (const FlagCase& c : FlagCases) {
        SCOPED_TRACE(c.name);
        SlotSave save(flagSave(c.in), Walk::Yes);
        const QByteArray original = save.bytes();
        SysEditor editor;
        ASSERT_FALSE(editor.load(save.path));

        std::array<bool, SysCheckCount> loaded{};
        for (SysCheck k : c.loadedChecks)
            loaded[std::size_t(k)] = true;
        EXPECT_EQ(editor.controls.checked, loaded);
        EXPECT_EQ(editor.controls.selected, c.loadedVersions);
        EXPECT_FALSE(editor.controls.newCycle || editor.controls.yuuka || editor.controls.maping);

        if (c.change)
            c.change(editor);
        EXPECT_FALSE(editor.apply(save.path, session().layout, save.folder));
        EXPECT_EQ(firstDifference(save.bytes(), withSoft(original, c.out)), -1);
    }
}

TEST(SysEditor, AVersionClickChecksItsGroupOnly) {
    SysEditor editor;
    editor.clickOption(SysOption::ANSEmi);
    EXPECT_TRUE(editor.controls.check(SysCheck::ANS));
    EXPECT_EQ(editor.controls.selected[1], SysOption::ANSEmi);
    EXPECT_FALSE(editor.controls.check(SysCheck::DCS) || editor.controls.check(SysCheck::DAS));
    editor.clickOption(SysOption::ANS10); // a second click in the group replaces the first
    EXPECT_EQ(editor.controls.selected[1], SysOption::ANS10);
}

TEST(SysEditor, UndoingTheFaintingSetsOnlyItsBit) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0x00, 0x08}, {0xF7, 0xFF}, {0x2C, 0x2C}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(int(before));
        SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, before), Walk::Yes);
        QByteArray expected = save.bytes();
        expected[FlagByte::Story] = char(after);
        SysEditor editor;
        ASSERT_FALSE(editor.load(save.path));
        editor.controls.yuuka = true;
        EXPECT_FALSE(editor.apply(save.path, session().layout, save.folder));
        EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
    }
}

// The file the core's own routines make of the save, for comparison.
QByteArray resetThenFilled(const SaveBuilder& b, const QByteArray* map) {
    SlotSave reference(b, Walk::Yes);
    secondCycleReset(reference.path, session().layout);
    if (map)
        autoMapFill(reference.path, session().layout, *map);
    return reference.bytes();
}

TEST(SysEditor, TheResetComesAfterTheSoftwareAndTheFillLast) {
    const SaveBuilder b = flagSave({0x00, 0x00, 0x00, 0x00, 0x00}, 0x00);
    const QByteArray map = mapData(AutoMapSize, 0xC3);
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        const QByteArray expected = resetThenFilled(b, fill ? &map : nullptr);
        SlotSave save(b, Walk::Yes);
        save.writeMapData(map);
        SysEditor editor;
        ASSERT_FALSE(editor.load(save.path));
        editor.clickOption(SysOption::DCS10); // software changes end up all off all the same
        editor.controls.newCycle = editor.controls.yuuka = true;
        editor.controls.maping = fill;
        EXPECT_FALSE(editor.apply(save.path, session().layout, save.folder));
        EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
        EXPECT_FALSE(save.tempLeft());
    }
}

TEST(SysEditor, AFillThatCannotBeDoneWritesNothingAtAll) {
    SaveBuilder whole = flagSave({0x00, 0x00, 0x00, 0x00, 0x00});
    QByteArray shortSave = whole.build();
    shortSave.remove(whole.positions().autoMap, AutoMapSize + 1);
    struct Case {
        const char* name;
        QByteArray save;
        int mapSize; // -1: no map file
        QString says;
    };
    const Case cases[] = {
        {"no map file", whole.build(), -1, QStringLiteral("見つかりません")},
        {"short map file", whole.build(), AutoMapSize - 1, QStringLiteral("短すぎます")},
        {"save too short", shortSave, AutoMapSize, QStringLiteral("短すぎる")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSave save(c.save, Walk::Yes);
        if (c.mapSize >= 0)
            save.writeMapData(mapData(c.mapSize));
        SysEditor editor;
        ASSERT_FALSE(editor.load(save.path));
        checkAll(editor, false);
        editor.controls.newCycle = editor.controls.yuuka = editor.controls.maping = true;
        const auto error = editor.apply(save.path, session().layout, save.folder);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().contains(c.says)) << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QStringLiteral("何も書き込まずに")));
        if (c.mapSize < AutoMapSize) { // the map file's message says where it was looked for
            EXPECT_TRUE(error->message().contains(QDir::toNativeSeparators(QDir(save.folder).absolutePath())));
        }
        EXPECT_EQ(save.bytes(), c.save);
        EXPECT_FALSE(save.tempLeft());
    }
}

TEST(SysEditor, AFailedFillKeepsTheResetAndSaysOnlyTheFillFailed) {
    const SaveBuilder b = flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const QByteArray expected = resetThenFilled(b, nullptr);
    SlotSave save(b, Walk::Yes);
    save.writeMapData(mapData());
    const QString text = failedApply(save, {&SysControls::newCycle, &SysControls::maping},
                                     {.call = FileCall::Rename, .nth = 2, .err = EACCES, .path = "TMP.DDS"});
    EXPECT_TRUE(text.startsWith(QStringLiteral("「オートマップの全埋め」だけが失敗しました。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("「インストールソフトの改変」「2週目の開始」は、その前に書き込み済みです。")));
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
    EXPECT_FALSE(save.tempLeft());
}

TEST(SysEditor, AFailedSoftwareWriteStopsTheApply) {
    SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Walk::Yes);
    const QByteArray original = save.bytes();
    const QString text = failedApply(save, {&SysControls::newCycle, &SysControls::yuuka},
                                     {.call = FileCall::Pwrite, .path = save.path});
    EXPECT_TRUE(text.startsWith(QStringLiteral("「インストールソフトの改変」に失敗しました。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("「2週目の開始」「由宇香昏倒の解除」は行いませんでした。")));
    EXPECT_EQ(save.bytes(), original);
}

TEST(SysEditor, ALoadThatCannotReadTheSaveIsReported) {
    SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Walk::Yes);
    writeFile(save.path, save.bytes().left(FlagByte::Soft134));
    SysEditor editor;
    EXPECT_TRUE(editor.load(save.path));
    QFile::remove(save.path);
    EXPECT_TRUE(editor.load(save.path));
}

} // namespace
} // namespace yk
