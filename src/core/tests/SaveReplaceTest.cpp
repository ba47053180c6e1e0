// The replace of a save, on each way a file layer may offer to put a new file in place: a
// swap of two names, a replace that keeps the old file aside, or neither. Where each file
// ends, and what the caller is told, when the save is still the basis, when it changed at
// the last moment, and when the changed save cannot be put back; without either, the
// rename over a save held open (POSIX), or the two renames that set it aside first
// (Windows). The layer that keeps the old file aside is played here with two renames, so
// that its way runs on every system.
#include "core/files/SaveReplace.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "SlotSave.h"
#include "core/files/SlotFiles.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveError.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

enum class Way {
    Swap,
    Aside,
    Neither,    // a rename over the save, held open
    TwoRenames, // neither, and no rename over an open file
    BusyShare   // neither, and a rename over the open save is refused as busy
};

// The real file system, replacing in one chosen way; the first putBackFailures of the
// calls that would put a changed save back fail.
class ReplacingOps : public FailingFileOps {
public:
    ReplacingOps(Way way, int putBackFailures)
        : FailingFileOps({.nth = 1 << 30, .noRenameOverOpen = way == Way::TwoRenames}), way_(way),
          failures_(putBackFailures) {}
    int exchange(const QString& a, const QString& b) override {
        if (way_ != Way::Swap) {
            errno = ENOSYS;
            return -1;
        }
        if (swapped_ && failures_-- > 0) {
            errno = EIO;
            return -1;
        }
        swapped_ = true;
        return FailingFileOps::exchange(a, b);
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        if (way_ != Way::Aside) {
            errno = ENOSYS;
            return -1;
        }
        if (systemFileOps().rename(to, aside) != 0)
            return -1;
        if (systemFileOps().rename(from, to) != 0) {
            systemFileOps().rename(aside, to);
            return -1;
        }
        setAside_ = true;
        return 0;
    }
    int renameNoReplace(const QString& from, const QString& to) override {
        const int r = FailingFileOps::renameNoReplace(from, to);
        // The second of the two renames puts the new file in place.
        if ((way_ == Way::TwoRenames || way_ == Way::BusyShare) && r == 0 && ++renames_ == 2)
            setAside_ = true;
        return r;
    }
    int rename(const QString& from, const QString& to) override {
        if (way_ == Way::BusyShare && !refused_) {
            refused_ = true;
            errno = EBUSY;
            return -1;
        }
        if (setAside_ && failures_-- > 0) {
            errno = EIO;
            return -1;
        }
        return FailingFileOps::rename(from, to);
    }
    bool setsSaveAside() const override { return way_ == Way::Aside; }

private:
    Way way_;
    int failures_;
    bool swapped_ = false;
    bool setAside_ = false;
    int renames_ = 0;
    bool refused_ = false;
};

struct Case {
    const char* name;
    Way way;
    int changed;         // from which check on the save is no longer the basis (0: never)
    int putBackFailures; // how many of the calls that put it back fail
    int err;             // what the caller is told (0: the replace succeeded)
    // What each name holds afterwards; empty for nothing under the name.
    QByteArray save, temp, aside;
    int checks = 1;       // how often the save was checked
    QByteArray kept = {}; // what the caller was handed to keep
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QByteArray Old = "old save";
const QByteArray New = "new file";

class SaveReplace : public ::testing::TestWithParam<Case> {};

TEST_P(SaveReplace, LeavesEveryFileWhereTheCallerIsToldItIs) {
    const Case& c = GetParam();
#ifdef _WIN32
    if (c.way == Way::Swap)
        GTEST_SKIP() << "Windows cannot swap two names";
    if (c.way == Way::Neither || c.way == Way::BusyShare)
        GTEST_SKIP() << "Windows renames no file over an open one";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString save = dir.filePath(QStringLiteral("SAVE01.DDS"));
    const QString temp = dir.filePath(QStringLiteral("TMP.DDS"));
    const QString aside = dir.filePath(ReplacedSaveName);
    writeFile(save, Old);
    writeFile(temp, New);
    ReplacingOps ops(c.way, c.putBackFailures);
    int checks = 0;
    QByteArray kept;
    const auto check = [&](const QByteArray& bytes, const QString& where) {
        ++checks;
        EXPECT_EQ(bytes, Old) << "the check looks at the old save, " << where.toStdString();
        return c.changed != 0 && checks >= c.changed ? FileError::ChangedMeanwhile : 0;
    };
    const auto bytesOf = [](int fd) {
        QByteArray bytes(64, '\0');
        bytes.truncate(readFully(fd, bytes.data(), bytes.size(), 0));
        return bytes;
    };
    const ReplaceBasis basis{
        [&](const QString& path) { return check(readFile(path), QStringLiteral("under ") + path); },
        [&](int fd) { return check(bytesOf(fd), QStringLiteral("held open")); },
        [&](int fd, int why) {
            EXPECT_EQ(why, FileError::ChangedMeanwhile);
            kept = bytesOf(fd);
        }};
    const int r = replaceSave(ops, temp, aside, save, basis);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(r == 0 ? 0 : errno, c.err);
    const auto holds = [](const QString& path) {
        return QFileInfo::exists(path) ? readFile(path) : QByteArray();
    };
    EXPECT_EQ(holds(save), c.save);
    EXPECT_EQ(holds(temp), c.temp);
    EXPECT_EQ(holds(aside), c.aside);
}

using namespace FileError;

INSTANTIATE_TEST_SUITE_P(
    EveryWay, SaveReplace,
    ::testing::Values(
        Case{"SwapOverTheBasis", Way::Swap, 0, 0, 0, New, Old, {}},
        Case{"SwapOverAChangedSaveSwapsBack", Way::Swap, 1, 0, ChangedMeanwhile, Old, New, {}},
        Case{"SwapThatCannotSwapBack", Way::Swap, 1, 1, SwapBackFailed, New, Old, {}},
        Case{"AsideOverTheBasis", Way::Aside, 0, 0, 0, New, {}, {}},
        Case{"AsideOverAChangedSavePutsItBack", Way::Aside, 1, 0, ChangedMeanwhile, Old, {}, {}},
        Case{"AsideThatCanPutBackOnlyUnderTheTemporaryName", Way::Aside, 1, 1, SwapBackFailed, New, Old, {}},
        Case{"AsideThatCanPutBackNowhere", Way::Aside, 1, 2, LeftAside, New, {}, Old},
        Case{"NeitherOverTheBasis", Way::Neither, 0, 0, 0, New, {}, {}, 2},
        Case{"NeitherOverAChangedSaveRenamesNothing", Way::Neither, 1, 0, ChangedMeanwhile, Old, New, {}},
        // The game wrote into the save between the check and the rename: the held file,
        // which the rename took the name from, is handed over to be kept.
        Case{"NeitherKeepsWhatTheGameWroteBeforeTheRename", Way::Neither, 2, 0, 0, New, {}, {}, 2, Old},
        Case{"TwoRenamesOverTheBasis", Way::TwoRenames, 0, 0, 0, New, {}, {}},
        Case{"TwoRenamesOverAChangedSavePutItBack", Way::TwoRenames, 1, 0, ChangedMeanwhile, Old, {}, {}},
        Case{"TwoRenamesThatCanPutBackNowhere", Way::TwoRenames, 1, 2, LeftAside, New, {}, Old},
        Case{"NeitherRefusedAsBusyGoesTheTwoRenamesWay", Way::BusyShare, 0, 0, 0, New, {}, {}, 2}),
    RowName{});

struct FileSystem {
    const char* name;
    bool exchange;       // it can swap two names
    bool renameOverOpen; // it can rename a file over an open one
};

class GameSaveAtEveryCall : public ::testing::TestWithParam<FileSystem> {};

// A rebuild (the second-cycle reset), with the game saving in place just before each call
// the rebuild makes in turn. Wherever the game's save lands, it is never lost unseen: it is
// the save (the rebuild refused, or the game wrote after the replace), or the rebuild
// replaced it and kept it beside the save under a name the user is told of.
TEST_P(GameSaveAtEveryCall, NeverLosesTheGamesSave) {
    const FileSystem& fs = GetParam();
    const FileFault plan{.nth = 1 << 30, .noExchange = !fs.exchange, .noRenameOverOpen = !fs.renameOverOpen};
    const QByteArray game = SaveBuilder().makka(777).build();
    int calls = 0;
    {
        SlotSave slot(SaveBuilder(), Walk::Yes);
        FailingFileOps ops(plan);
        ScopedFileOps scoped(ops);
        resetSecondCycleIn(slot.ref(), slot.layout);
        calls = int(ops.log().size());
    }
    ASSERT_GT(calls, 5);
    for (int k = 1; k <= calls + 1; ++k) {
        SCOPED_TRACE("the game saves before call " + std::to_string(k));
        SlotSave slot(SaveBuilder(), Walk::Yes);
        FailingFileOps ops(plan);
        ops.gameSavesBefore(k, slot.path, game);
        QString failure;
        {
            ScopedFileOps scoped(ops);
            try {
                session().keep(resetSecondCycleIn(slot.ref(), slot.layout));
            } catch (const SaveError& e) {
                failure = e.message();
            }
        }
        if (!ops.gameSaved())
            break; // the rebuild was over before the game's moment
        ASSERT_FALSE(ops.gameSaveFailed());
        EXPECT_FALSE(slot.tempLeft()) << slot.entries().join(u' ').toStdString();
        if (!failure.isEmpty()) {
            EXPECT_TRUE(failure.contains(QStringLiteral("このプログラムの外で変更")))
                << failure.toStdString();
            EXPECT_EQ(slot.bytes(), game);
            continue;
        }
        if (slot.bytes() == game)
            continue; // the game wrote into the new save
        QStringList holding;
        for (const QString& name : slot.entries())
            if (readFile(slot.file(name)) == game)
                holding << name;
        ASSERT_EQ(holding.size(), 1) << "the game's save is lost: "
                                     << slot.entries().join(u' ').toStdString();
        EXPECT_TRUE(holding[0].contains(QStringLiteral("-kept-"))) << holding[0].toStdString();
        ASSERT_EQ(session().notices.size(), 1);
        EXPECT_TRUE(session().notices[0].contains(holding[0])) << session().notices[0].toStdString();
        EXPECT_TRUE(session().notices[0].contains(QStringLiteral("ゲーム")))
            << session().notices[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, GameSaveAtEveryCall,
                         ::testing::Values(FileSystem{"Swapping", true, true},
                                           // FAT, exFAT, NTFS through FUSE, a network share
                                           FileSystem{"NotSwapping", false, true},
                                           // the same, on a system that renames no file over an open one
                                           FileSystem{"NotSwappingNorRenamingOverOpenFiles", false, false}),
                         RowName{});

} // namespace
} // namespace yk
