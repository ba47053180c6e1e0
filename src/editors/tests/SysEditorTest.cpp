// The flags editor: the software bytes through load and apply, the fainting flag, the
// order in which the apply's steps reach the file and what each failure leaves and says.
#include "editors/SysEditor.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SecondCycleExpected.h"
#include "SlotSave.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>

namespace yk {
namespace {

using namespace fixture;
using Soft = std::array<std::uint8_t, 5>; // bytes 132, 133, 134, 139, 140
// Where the software and story flags lie in the file, spelt out here rather than taken from
// the program's tables, so that a wrong table entry cannot be expected back.
constexpr std::array<int, 5> SoftAt{132, 133, 134, 139, 140};
constexpr int StoryAt = 101;
constexpr int MapDataSize = 10408;

SaveBuilder flagSave(const Soft& soft, std::uint8_t story = 0xA5) {
    SaveBuilder b;
    for (std::size_t i = 0; i < soft.size(); ++i)
        b.headerByte(SoftAt[i], soft[i]);
    b.headerByte(StoryAt, story);
    b.compDemon(5, 0x140).experience(120000);
    return b;
}

QByteArray withSoft(QByteArray file, const Soft& soft) {
    for (std::size_t i = 0; i < soft.size(); ++i)
        file[SoftAt[i]] = char(soft[i]);
    return file;
}

void checkAll(SysEditor& e, bool on) { e.controls.checked.fill(on); }

// Loads the save, checks the given actions and applies with one file call failing; the
// message the apply failed with.
QString failedApply(const SlotSave& save, std::initializer_list<bool SysControls::*> actions,
                    const FileFault& fault) {
    SysEditor editor;
    EXPECT_FALSE(editor.load(imageOf(save.ref())));
    for (bool SysControls::*action : actions)
        editor.controls.*action = true;
    std::optional<SaveError> error;
    EXPECT_EQ(
        failingDuring(fault, [&] { error = editor.apply(save.ref(), session().layout, save.folder).error; }),
        1);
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
    {"DAS Ver1.0 to Ver2.0",
     {0xFF, 0xEF, 0xFF, 0xFF, 0xFF},
     {SysCheck::DAS},
     {{{}, {}, SysOption::DAS10}},
     [](SysEditor& e) { e.clickOption(SysOption::DAS20); },
     {0xFF, 0xFF, 0x7F, 0xFF, 0xFF}},
    {"both DCS versions load as マブダチくん",
     {0xFE, 0x7F, 0xFF, 0xFF, 0xFF},
     {SysCheck::DCS},
     {{SysOption::DCSMabu, {}, {}}},
     {},
     {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
    {"DCS checked without a version keeps its bits",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {},
     {},
     [](SysEditor& e) { e.controls.check(SysCheck::DCS) = true; },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"unchecking ANS",
     {0xFF, 0xBE, 0xFF, 0x7F, 0xFF},
     {SysCheck::ANS},
     {{{}, SysOption::ANS21, {}}},
     [](SysEditor& e) { e.controls.check(SysCheck::ANS) = false; },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"everything on: the last version wins, uncovered bits stay 0",
     {0x00, 0x00, 0x00, 0x00, 0x00},
     allChecks(),
     {{SysOption::DCSMabu, SysOption::ANS21, SysOption::DAS20}},
     {},
     {0x01, 0x51, 0x00, 0x00, 0x00}},
    {"unchecking everything keeps the uncovered bits at 0",
     {0x00, 0x00, 0x00, 0x00, 0x00},
     allChecks(),
     {{SysOption::DCSMabu, SysOption::ANS21, SysOption::DAS20}},
     [](SysEditor& e) { checkAll(e, false); },
     {0x03, 0xF1, 0xFC, 0xFF, 0xC0}},
    {"checking everything keeps the uncovered bits at 1",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {},
     {},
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
        ASSERT_FALSE(editor.load(imageOf(save.ref())));

        std::array<bool, SysCheckCount> loaded{};
        for (SysCheck k : c.loadedChecks)
            loaded[std::size_t(k)] = true;
        EXPECT_EQ(editor.controls.checked, loaded);
        EXPECT_EQ(editor.controls.selected, c.loadedVersions);
        EXPECT_FALSE(editor.controls.newCycle || editor.controls.yuuka || editor.controls.maping);

        if (c.change)
            c.change(editor);
        EXPECT_FALSE(editor.apply(save.ref(), session().layout, save.folder).error);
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

struct StoryByte {
    std::uint8_t before, after;
};

class UndoingTheFainting : public ::testing::TestWithParam<StoryByte> {};

TEST_P(UndoingTheFainting, SetsOnlyItsBit) {
    const auto& [before, after] = GetParam();
    SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, before), Walk::Yes);
    QByteArray expected = save.bytes();
    expected[StoryAt] = char(after);
    SysEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref())));
    editor.controls.yuuka = true;
    EXPECT_FALSE(editor.apply(save.ref(), session().layout, save.folder).error);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
}

// "From2C": the story byte before the apply.
INSTANTIATE_TEST_SUITE_P(StoryBytes, UndoingTheFainting,
                         ::testing::Values(StoryByte{0x00, 0x08}, StoryByte{0xF7, 0xFF},
                                           StoryByte{0x2C, 0x2C}),
                         [](const auto& row) { return "From" + hexByteName(row.param.before).substr(1); });

// Records, in the order they happen, the file operations that change the save: a write
// into the save itself (its offset) and a rebuild (the rename of a temporary file onto the
// save, with the bytes that file held then).
class RecordingFileOps : public FailingFileOps {
public:
    explicit RecordingFileOps(QString savePath)
        : FailingFileOps({.nth = std::numeric_limits<int>::max()}), save_(std::move(savePath)) {}
    struct Op {
        std::int64_t writeAt = -1; // -1 for a rebuild
        QByteArray rebuilt;
    };
    std::vector<Op> ops;

    int openSave(const QString& path, OpenMode mode) override {
        const int fd = FailingFileOps::openSave(path, mode);
        if (fd >= 0 && path == save_)
            saveFds_.insert(fd);
        return fd;
    }
    int close(int fd) override {
        saveFds_.erase(fd);
        return FailingFileOps::close(fd);
    }
    std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t at) override {
        if (saveFds_.count(fd))
            ops.push_back({at, {}});
        return FailingFileOps::write(fd, buf, n, at);
    }
    int exchange(const QString& a, const QString& b) override {
        const QByteArray incoming = readFile(a);
        const int r = FailingFileOps::exchange(a, b);
        if (r == 0 && b == save_ && incoming != readFile(a))
            ops.push_back({-1, incoming});
        return r;
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        const QByteArray incoming = readFile(from);
        const int r = FailingFileOps::replaceAside(from, to, aside);
        if (r == 0 && to == save_)
            ops.push_back({-1, incoming});
        return r;
    }
    int rename(const QString& from, const QString& to) override {
        if (to == save_)
            ops.push_back({-1, readFile(from)});
        return FailingFileOps::rename(from, to);
    }

private:
    QString save_;
    std::set<int> saveFds_;
};

// With every action checked, the save ends as the reset leaves it (the software just
// written and the fainting flag included: the whole flag block 0xFF), with the map file's
// bytes as its auto-map when the fill is checked.
TEST(SysEditor, EveryActionTogetherLeavesTheResetSaveAndTheMapData) {
    const SaveBuilder b = flagSave({0x00, 0x00, 0x00, 0x00, 0x00}, 0x00);
    const QByteArray map = mapData(MapDataSize, 0xC3);
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        QByteArray expected = afterSecondCycleReset(b);
        if (fill)
            expected.replace(b.positions().autoMap, MapDataSize, map);
        SlotSave save(b, Walk::Yes);
        save.writeMapData(map);
        SysEditor editor;
        ASSERT_FALSE(editor.load(imageOf(save.ref())));
        editor.clickOption(SysOption::DCS10); // the software changes, and is reset all the same
        editor.controls.newCycle = editor.controls.yuuka = true;
        editor.controls.maping = fill;
        EXPECT_FALSE(editor.apply(save.ref(), session().layout, save.folder).error);
        const QByteArray actual = save.bytes();
        EXPECT_EQ(firstDifference(actual, expected), -1);
        for (int at : SoftAt)
            EXPECT_EQ(std::uint8_t(actual[at]), 0xFF) << at;
        EXPECT_EQ(std::uint8_t(actual[StoryAt]) & 0x08, 0x08);
        EXPECT_FALSE(save.tempLeft());
    }
}

// The whole apply reaches the file once: with the reset or the fill, as one rebuild that
// holds every step's result (the fill's head the one the fainting step left); with only
// flag bytes, as one write into the save.
// A save with every flag clear, and the map file of a whole auto-map.
const SaveBuilder AllClear = flagSave({0x00, 0x00, 0x00, 0x00, 0x00}, 0x00);
const QByteArray WholeMap = mapData(MapDataSize, 0xC3);
// A save with every flag set, which the software and fainting steps alone change.
const SaveBuilder AllSet = flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x00);

struct CommitCase {
    const char* name;
    const SaveBuilder& save;
    bool reset, fill;
    QByteArray expected;
    std::int64_t writeAt; // -1: one rebuild
};

const CommitCase CommitCases[] = {
    {"every action", AllClear, true, true,
     [] {
         QByteArray everything = afterSecondCycleReset(AllClear);
         everything.replace(AllClear.positions().autoMap, MapDataSize, WholeMap);
         return everything;
     }(),
     -1},
    {"software and fainting", AllSet, false, false,
     [] {
         QByteArray flagsOnly = withSoft(AllSet.build(), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF});
         flagsOnly[StoryAt] = char(0x08);
         return flagsOnly;
     }(),
     StoryAt},
};

class TheWholeApply : public ::testing::TestWithParam<CommitCase> {};

// The whole apply reaches the file once: with the reset or the fill, as one rebuild that
// holds every step's result (the fill's head the one the fainting step left); with only
// flag bytes, as one write into the save.
TEST_P(TheWholeApply, ReachesTheFileInOneCommit) {
    const CommitCase& c = GetParam();
    SlotSave save(c.save, Walk::Yes);
    save.writeMapData(WholeMap);
    SysEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref())));
    editor.clickOption(SysOption::DCS10);
    editor.controls.yuuka = true;
    editor.controls.newCycle = c.reset;
    editor.controls.maping = c.fill;
    RecordingFileOps recorder(save.path);
    {
        ScopedFileOps scoped(recorder);
        EXPECT_FALSE(editor.apply(save.ref(), session().layout, save.folder).error);
    }
    ASSERT_EQ(recorder.ops.size(), 1u);
    EXPECT_EQ(recorder.ops[0].writeAt, c.writeAt);
    if (c.writeAt < 0) {
        EXPECT_EQ(firstDifference(recorder.ops[0].rebuilt, c.expected), -1);
    }
    EXPECT_EQ(firstDifference(save.bytes(), c.expected), -1);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Actions, TheWholeApply, ::testing::ValuesIn(CommitCases), PhraseName{});

// A save with every software flag clear, and the same with its auto-map cut short.
const SaveBuilder Whole = flagSave({0x00, 0x00, 0x00, 0x00, 0x00});
QByteArray shortSave() {
    QByteArray cut = Whole.build();
    cut.remove(Whole.positions().autoMap, MapDataSize + 1);
    return cut;
}

struct FillCase {
    const char* name;
    QByteArray save;
    int mapSize; // -1: no map file
    QString says;
};

const FillCase FillCases[] = {
    {"no map file", Whole.build(), -1, QStringLiteral("見つかりません")},
    {"short map file", Whole.build(), MapDataSize - 1, QStringLiteral("短すぎます")},
    {"save too short", shortSave(), MapDataSize, QStringLiteral("短すぎる")},
};

class AFillThatCannotBeDone : public ::testing::TestWithParam<FillCase> {};

TEST_P(AFillThatCannotBeDone, WritesNothingAtAll) {
    const FillCase& c = GetParam();
    SlotSave save(c.save, Walk::Yes);
    if (c.mapSize >= 0)
        save.writeMapData(mapData(c.mapSize));
    SysEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref())));
    checkAll(editor, false);
    editor.controls.newCycle = editor.controls.yuuka = editor.controls.maping = true;
    const auto error = editor.apply(save.ref(), session().layout, save.folder).error;
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(c.says)) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(QStringLiteral("何も書き込まずに")));
    if (c.mapSize < MapDataSize) { // the map file's message says where it was looked for
        EXPECT_TRUE(error->message().contains(QDir::toNativeSeparators(QDir(save.folder).absolutePath())));
    }
    EXPECT_EQ(save.bytes(), c.save);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Fills, AFillThatCannotBeDone, ::testing::ValuesIn(FillCases), PhraseName{});

struct FailedCommitCase {
    const char* name;
    std::initializer_list<bool SysControls::*> actions;
    FileFault fault;
    QString says;
};

const FailedCommitCase FailedCommitCases[] = {
    {"the rebuild's replace",
     {&SysControls::newCycle, &SysControls::maping},
     {.call = FileCall::Exchange, .err = EACCES, .path = "TMP.DDS"},
     QStringLiteral("アクセスが拒否されました")},
    {"the rebuild's disk full",
     {&SysControls::newCycle},
     {.call = FileCall::Write, .err = ENOSPC, .path = "TMP.DDS"},
     QStringLiteral("ディスクの空きが足りません")},
    {"the write in place",
     {&SysControls::yuuka},
     {.call = FileCall::Write, .path = slotFileName(1)},
     QStringLiteral("読み書きのエラーです")},
};

class AFailedCommit : public ::testing::TestWithParam<FailedCommitCase> {};

// A failed commit, by the rebuild or in place, leaves the save wholly as it was, and the
// message says what failed and that nothing was written.
TEST_P(AFailedCommit, LeavesTheSaveWholeAndSaysNothingWasWritten) {
    const FailedCommitCase& c = GetParam();
    SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Walk::Yes);
    save.writeMapData(mapData());
    const QString text = failedApply(save, c.actions, c.fault);
    EXPECT_TRUE(text.startsWith(QStringLiteral("「改変の反映」ができません。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("元のまま"))) << text.toStdString();
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Commits, AFailedCommit, ::testing::ValuesIn(FailedCommitCases), PhraseName{});

TEST(SysEditor, ALoadThatCannotReadTheSaveIsReported) {
    SlotSave save(flagSave({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Walk::Yes);
    writeFile(save.path, save.bytes().left(134));
    SysEditor editor;
    const auto load = [&](const SaveImage& image) { return editor.load(image); };
    EXPECT_TRUE(loadedFrom(save.ref(), load));
    QFile::remove(save.path);
    EXPECT_TRUE(loadedFrom(save.ref(), load));
}

} // namespace
} // namespace yk
