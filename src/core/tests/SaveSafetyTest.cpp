// Every failure of a write leaves the save as it was: the rebuild through a temporary
// file and the apply of a simple editor, with each file call made to fail in turn.
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SlotSave.h"
#include "core/save/ApplyPattern.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "records/SaveFileMap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace yk;
using namespace yk::fixture;

namespace {

const QString Temp = QStringLiteral("TMP.DDS");

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

QByteArray newSave() { return SaveBuilder().makka(987654).moon(3).build(); }

#ifdef _WIN32
constexpr int RenameIntoPlace = 3;
#else
constexpr int RenameIntoPlace = 2;
#endif

const FileFault RebuildFaults[] = {
    {FileCall::Rename, 1, Fault::Error, EACCES}, // moving a leftover out of the way
    {FileCall::Open, 1, Fault::Error, EACCES},   // opening the save
    {FileCall::Create, 1, Fault::Error, EACCES}, // creating the temporary file
    {FileCall::Pwrite, 1, Fault::Error, ENOSPC},
    {FileCall::Pwrite, 1, Fault::Short, 0, 0},    // ever shorter writes, then none
    {FileCall::Stat, 1, Fault::Error, ENOENT, 0}, // the save vanished meanwhile
    {FileCall::Exchange, 1, Fault::Error, EACCES},
    {FileCall::Fchmod, 1, Fault::Error, EPERM},
    {FileCall::Fsync, 1, Fault::Error, EIO},
    {FileCall::Fstat, 1, Fault::Error, EIO, 1, Temp},
    {FileCall::Fstat, 1, Fault::Short, 0, 1, Temp}, // the disk holds less than was written
    {FileCall::Close, 1, Fault::Error, EIO, 1, Temp},
    // The rename into the save's place (on Windows, which sets the save aside first, the
    // second moves a leftover under the aside name out of the way, the third the save aside).
    {FileCall::Rename, RenameIntoPlace, Fault::Error, EACCES, 1, {}, true},
};

class FailedRebuildStep : public ::testing::TestWithParam<FileFault> {};

TEST_P(FailedRebuildStep, LeavesTheSaveAsItWas) {
    const FileFault& c = GetParam();
    SlotSave slot;
    const QByteArray before = slot.bytes();
    const int failures = failingDuring(c, [&] {
        try {
            rebuildSave(slot.ref(), Temp, newSave());
            ADD_FAILURE() << "the rebuild succeeded";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.kind(), SaveError::Kind::File);
            // A failure on the save itself names the save alone.
            if (c.call != FileCall::Open) {
                EXPECT_TRUE(e.message().contains(Temp)) << e.message().toStdString();
            }
            EXPECT_TRUE(e.message().contains(slotFileName(1))) << e.message().toStdString();
        }
    });
    EXPECT_GE(failures, 1);
    EXPECT_EQ(slot.bytes(), before);
    EXPECT_EQ(slot.entries(), QStringList{slotFileName(1)}); // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedRebuildStep, ::testing::ValuesIn(RebuildFaults), FaultName{});

TEST(SaveFileRebuild, ReplacesTheSaveAndKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: mode bits such as 0640";
#endif
    SlotSave slot;
    ASSERT_EQ(::chmod(QFile::encodeName(slot.path).constData(), 0640), 0);
    // A write that moves only part of its bytes is carried on, not taken for the whole.
    EXPECT_EQ(failingDuring({.call = FileCall::Pwrite, .fault = Fault::Short},
                            [&] { rebuildSave(slot.ref(), Temp, newSave()); }),
              1);
    EXPECT_EQ(slot.bytes(), newSave());
    EXPECT_EQ(modeOf(slot.path), mode_t(0640));
    EXPECT_EQ(slot.entries(), QStringList{slotFileName(1)});
}

enum class Leftover { File, Link, DanglingLink };

struct LeftoverCase {
    const char* name;
    const char* temp;
    Leftover kind;
};

// "tmpPointdds_DanglingLink": the leftover's name and what it is.
std::string leftoverName(const ::testing::TestParamInfo<LeftoverCase>& row) {
    const LeftoverCase& c = row.param;
    return nameOfText(c.name) + (c.kind == Leftover::File   ? "_File"
                                 : c.kind == Leftover::Link ? "_Link"
                                                            : "_DanglingLink");
}

const LeftoverCase Leftovers[] = {
    {"TMP.DDS", "TMP.DDS", Leftover::File}, {"tmp.dds", "TMP.DDS", Leftover::File},
    {"Tmp.Dds", "TMP.DDS", Leftover::File}, {"FileTMP.DDS", "FileTMP.DDS", Leftover::File},
#ifndef _WIN32
    {"TMP.DDS", "TMP.DDS", Leftover::Link}, {"tmp.dds", "TMP.DDS", Leftover::DanglingLink},
#endif
};

class RebuildOverALeftover : public ::testing::TestWithParam<LeftoverCase> {};

// A file under a temporary name may be the game's only copy of its newest save: the rebuild
// moves it to a name of its own, keeps its bytes (or a link as a link) and says where; a
// link there never redirects the write.
TEST_P(RebuildOverALeftover, KeepsItUnderANameOfItsOwnAndFollowsNoLink) {
    const LeftoverCase& c = GetParam();
    SlotSave slot;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    const QByteArray game = SaveBuilder().mag(1).build();
    if (c.kind == Leftover::Link)
        writeFile(victim, game);
    if (c.kind == Leftover::File)
        writeFile(slot.file(c.name), game);
    else
        ASSERT_TRUE(QFile::link(victim, slot.file(c.name)));

    session().keep(rebuildSave(slot.ref(), QString::fromLatin1(c.temp), newSave()));

    EXPECT_EQ(slot.bytes(), newSave());
    const QStringList names = slot.entries();
    ASSERT_EQ(names.size(), 2) << names.join(u' ').toStdString();
    const QString kept = names[0] == slotFileName(1) ? names[1] : names[0];
    EXPECT_TRUE(kept.startsWith(QFileInfo(QString::fromLatin1(c.name)).completeBaseName() + "-kept-"))
        << kept.toStdString();
    ASSERT_EQ(session().notices.size(), 1);
    EXPECT_TRUE(session().notices[0].contains(kept)) << session().notices[0].toStdString();
    EXPECT_TRUE(session().notices[0].contains(QString::fromLatin1(c.name)));
    if (c.kind == Leftover::File) {
        EXPECT_EQ(readFile(slot.file(kept)), game);
    } else {
        EXPECT_EQ(QFileInfo(slot.file(kept)).symLinkTarget(), QFileInfo(victim).absoluteFilePath());
        EXPECT_EQ(QFile::exists(victim), c.kind == Leftover::Link);
        if (c.kind == Leftover::Link) {
            EXPECT_EQ(readFile(victim), game);
        }
    }
    // A second leftover of the same moment gets a name of its own too.
    writeFile(slot.file(c.name), game + "2");
    session().keep(rebuildSave(slot.ref(), QString::fromLatin1(c.temp), newSave()));
    EXPECT_EQ(slot.entries().size(), 3);
    session().notices.clear();
}

INSTANTIATE_TEST_SUITE_P(Leftovers, RebuildOverALeftover, ::testing::ValuesIn(Leftovers), leftoverName);

TEST(SaveFileRebuild, ARebuildLeftUnfinishedChangesNothing) {
    SlotSave slot;
    const QByteArray before = slot.bytes();
    const QByteArray next = newSave();
    {
        SaveTrace trace;
        SaveFileRebuild rebuild(slot.ref(), QStringLiteral("FileTMP.DDS"), trace);
        rebuild.append(next.left(100));
        EXPECT_TRUE(QFile::exists(rebuild.tempPath()));
    }
    EXPECT_EQ(slot.bytes(), before);
    EXPECT_EQ(slot.entries(), QStringList{slotFileName(1)});

    SaveTrace trace;
    SaveFileRebuild rebuild(slot.ref(), QStringLiteral("FileTMP.DDS"), trace);
    rebuild.append(next.left(100));
    rebuild.append(next.mid(100));
    rebuild.commit();
    EXPECT_EQ(slot.bytes(), next);
    EXPECT_EQ(slot.entries(), QStringList{slotFileName(1)});
}

// Three fields of the head: the level, the first item's id and the first gem's count.
std::vector<FieldEntry> headFields(const QString& itemId) {
    return {decimalField(SaveHeader::Level.offset, Width::Byte, QStringLiteral("42")),
            hexField(ItemEntry::at(0), Width::Word, itemId),
            decimalField(GemEntry::at(0) + GemEntry::Number.offset, Width::Byte, QStringLiteral("7"))};
}

TEST(ApplyPattern, WritesTheFieldsInOrderAndStopsAtTheFirstBadValue) {
    SlotSave slot;
    QByteArray expected = slot.bytes();
    expected[SaveHeader::Level.offset] = char(42);

    ApplyResult r = applyFields(slot.ref(), headFields(QStringLiteral("10000")));
    EXPECT_EQ(r.status, ApplyResult::Status::BadValue);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(slot.bytes(), expected);

    r = applyFields(slot.ref(), headFields(QStringLiteral("FFFF")));
    EXPECT_EQ(r.status, ApplyResult::Status::Done);
    EXPECT_EQ(r.written, 3);
    expected.replace(ItemEntry::at(0), 2, le16(-1));
    expected[GemEntry::at(0) + GemEntry::Number.offset] = char(7);
    EXPECT_EQ(slot.bytes(), expected);
}

struct ApplyFailure {
    FileFault fault;
    bool landed;
    QStringList says;
};

const ApplyFailure ApplyFailures[] = {
    {{FileCall::Open, 1, Fault::Error, EACCES},
     false,
     {"開けませんでした", "何も書き込んでいません", "セーブファイルは元のままです"}},
    {{FileCall::Pwrite, 1, Fault::Error, ENOSPC},
     false,
     {"ディスクの空きが足りません", "何も書き込んでいません", "セーブファイルは元のままです"}},
    {{FileCall::Fsync, 1, Fault::Error, EIO},
     true,
     {"書き込みましたが、ディスクへの書き出しを確かめられませんでした", "変更はすべて書き込み済みです"}},
    // The first close is the read's, whose failure changes nothing.
    {{FileCall::Close, 2, Fault::Error, EIO, 1, slotFileName(1)},
     true,
     {"閉じるときにエラーが起きました", "変更はすべて書き込み済みです"}},
};

class FailedApply : public ::testing::TestWithParam<ApplyFailure> {};

// A failure says what it was and how far the save is no longer as it was: nothing
// written, or every field with the flush or the close failing after them. The fields go
// into the save in one write, so no failure leaves some of them behind.
TEST_P(FailedApply, IsReportedAsAFailure) {
    const ApplyFailure& c = GetParam();
    SlotSave slot;
    const QByteArray before = slot.bytes();
    const qsizetype files = openFileCount();
    ApplyResult r;
    EXPECT_EQ(failingDuring(c.fault, [&] { r = applyFields(slot.ref(), headFields(QStringLiteral("7FF"))); }),
              1);
    EXPECT_EQ(r.status, ApplyResult::Status::Failed);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind(), SaveError::Kind::File);
    EXPECT_TRUE(r.error->message().contains(slotFileName(1))) << r.error->message().toStdString();
    for (const QString& text : c.says)
        EXPECT_TRUE(r.error->message().contains(text)) << r.error->message().toStdString();
    EXPECT_EQ(openFileCount(), files);
    if (c.landed) {
        EXPECT_EQ(slot.bytes(), slot.with({{SaveHeader::Level.offset, byteOf(42)},
                                           {ItemEntry::at(0), le16(0x7FF)},
                                           {GemEntry::at(0) + GemEntry::Number.offset, byteOf(7)}}));
    } else {
        EXPECT_EQ(slot.bytes(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedApply, ::testing::ValuesIn(ApplyFailures),
                         [](const auto& row) { return faultName(row.param.fault); });

// A disk that gives up part way through the one write: the message says that the save is
// no longer as it was.
TEST(ApplyPattern, AWriteThatStopsPartWaySaysSo) {
    SlotSave slot;
    ApplyResult r;
    failingDuring({.call = FileCall::Write, .nth = 1, .fault = Fault::Short, .err = EIO, .times = 0},
                  [&] { r = applyFields(slot.ref(), headFields(QStringLiteral("1234"))); });
    EXPECT_EQ(r.status, ApplyResult::Status::Failed);
    ASSERT_TRUE(r.error);
    EXPECT_TRUE(r.error->message().contains(QStringLiteral("セーブファイルは元のままではありません")))
        << r.error->message().toStdString();
    EXPECT_NE(slot.bytes(), slot.original);
}

} // namespace
