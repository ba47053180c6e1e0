// Saves that are odd files on a real file system: a pipe, socket, device or folder under
// the slot's name, a file longer than any save (sparse), a read-only save, a save that is
// a link into another folder or has a second name, a save owned by another user, and a
// game that saves at the worst moment.
#include "OddFiles.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SecondCycleExpected.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/ApplyPattern.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "core/save/SaveImage.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace yk {
namespace {

using namespace fixture;

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

struct stat statOf(const QString& path) {
    struct stat st {};
#ifdef _WIN32
    EXPECT_EQ(::stat(nativePath(path).constData(), &st), 0) << path.toStdString(); // no links to follow
#else
    EXPECT_EQ(::lstat(nativePath(path).constData(), &st), 0) << path.toStdString();
#endif
    return st;
}

// Walks the save as the edit menu does, after the test made it what it is.
void walk(SlotSave& slot) {
    walkIntoSession(slot.ref());
    slot.layout = session().layout;
}

// Every way the core writes the save, each run on the session's save and layout, which
// keeps what the write left behind, as the program's forms do.
struct WritePath {
    const char* name;
    std::function<void(const SlotSave&)> run; // throws SaveError
};

void applyLevel(const SaveRef& save) {
    const FieldEntry level = decimalField(SaveHeader::Level.offset, Width::Byte, QStringLiteral("42"));
    const ApplyResult r = applyFields(save, std::span(&level, 1));
    session().keep(r.trace);
    if (r.error)
        throw *r.error;
}

const WritePath WritePaths[] = {
    {"AnApplyInPlace", [](const SlotSave& s) { applyLevel(s.ref()); }},
    {"TheReset", [](const SlotSave& s) { session().keep(resetSecondCycleIn(s.ref(), s.layout)); }},
    {"TheFill", [](const SlotSave& s) { session().keep(fillAutoMapIn(s.ref(), s.layout, mapData())); }},
    {"ARebuild",
     [](const SlotSave& s) { session().keep(rebuildSave(s.ref(), TempSaveName, s.original + "x")); }},
};

bool isApplyInPlace(const WritePath& w) { return std::string_view(w.name) == WritePaths[0].name; }

// The tests that every write path runs on its own.
class OddFileWrite : public ::testing::TestWithParam<WritePath> {};
INSTANTIATE_TEST_SUITE_P(Paths, OddFileWrite, ::testing::ValuesIn(WritePaths), RowName{});

// The message a write path fails with; empty when it succeeded.
QString failureOf(const WritePath& w, const SlotSave& slot) {
    try {
        w.run(slot);
    } catch (const SaveError& e) {
        return e.message();
    }
    return {};
}

struct OddKind {
    const char* name;
    std::function<bool(const QString&)> make;
};

const OddKind OddKinds[] = {
#ifndef _WIN32 // Windows has no pipes, sockets or devices inside a folder
    {"Pipe", &makePipe},
    {"Socket", &makeSocket},
    {"Device", &makeDevice},
#endif
    {"Folder", [](const QString& p) { return QDir().mkdir(p); }},
};

class NonRegularFile : public ::testing::TestWithParam<OddKind> {};

// A pipe, socket, device or folder under the slot's name is never opened in a way that
// waits, and is refused by the walk and by every write.
TEST_P(NonRegularFile, UnderTheSlotsNameIsRefusedWithoutWaiting) {
    const OddKind& k = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    QFile::remove(slot.path);
    if (!k.make(slot.path))
        FAIL() << "could not make a " << k.name << " (" << errno << ")";
    const auto expectRefused = [&](const QString& message) {
        EXPECT_TRUE(message.contains(QStringLiteral("通常のファイルではありません")) ||
                    (std::string(k.name) == "Folder" && message.contains(QStringLiteral("フォルダです"))))
            << message.toStdString();
    };
    try {
        walkIntoSession(slot.ref());
        ADD_FAILURE() << "the walk took a " << k.name;
    } catch (const SaveError& e) {
        expectRefused(e.message());
    }
    for (const WritePath& w : WritePaths) {
        SCOPED_TRACE(w.name);
        expectRefused(failureOf(w, slot));
        EXPECT_FALSE(slot.tempLeft());
    }
#ifdef _WIN32
    EXPECT_TRUE(QFileInfo(slot.path).isDir());
#else
    EXPECT_EQ(statOf(slot.path).st_mode & S_IFMT, std::string(k.name) == "Pipe"     ? S_IFIFO
                                                  : std::string(k.name) == "Socket" ? S_IFSOCK
                                                  : std::string(k.name) == "Device" ? S_IFCHR
                                                                                    : S_IFDIR);
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFile, ::testing::ValuesIn(OddKinds), RowName{});

struct LongFile {
    const char* name;
    std::int64_t size;
};

class LongerThanAnySave : public ::testing::TestWithParam<LongFile> {};

// A file longer than the largest save there can be is a foreign file: refused by the walk
// and every write before anything is read whole or written; the sparse file stays sparse.
TEST_P(LongerThanAnySave, IsRefusedBeforeItIsRead) {
    const std::int64_t size = GetParam().size;
    SlotSave slot(SaveBuilder(), Walk::Yes);
    ASSERT_TRUE(QFile::resize(slot.path, size));
    session().walked = stampOfPath(slot.path); // as if the walk had taken it
    const struct stat before = statOf(slot.path);
    FailingFileOps counting({.call = FileCall::Any, .nth = 1 << 30});
    ScopedFileOps scoped(counting);
    try {
        walkIntoSession(slot.ref());
        ADD_FAILURE() << "the walk took a foreign file";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Format);
        EXPECT_TRUE(e.message().contains(QStringLiteral("大きすぎる"))) << e.message().toStdString();
    }
    for (const WritePath& w : WritePaths) {
        SCOPED_TRACE(w.name);
        const QString message = failureOf(w, slot);
        EXPECT_TRUE(message.contains(QStringLiteral("セーブファイルではありません")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(slotFileName(1)));
        EXPECT_FALSE(slot.tempLeft());
    }
    EXPECT_EQ(counting.calls(FileCall::Write), 0);
    EXPECT_EQ(QFileInfo(slot.path).size(), size);
#ifndef _WIN32 // Windows reports neither blocks nor the file's number here
    const struct stat after = statOf(slot.path);
    EXPECT_EQ(after.st_blocks, before.st_blocks); // nothing was allocated
    EXPECT_EQ(after.st_ino, before.st_ino);
#else
    (void)before;
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongerThanAnySave,
                         ::testing::Values(LongFile{"OneByteOverTheLargestSave",
                                                    std::int64_t(LargestSaveSize) + 1},
                                           LongFile{"TwoGibibytes", std::int64_t(2) << 30}),
                         RowName{});

// A read-only save is refused by every write the same way, though root could write it.
TEST_P(OddFileWrite, AReadOnlySaveIsRefused) {
    const WritePath& w = GetParam();
    SlotSave slot;
    ASSERT_EQ(::chmod(nativePath(slot.path).constData(), 0444), 0);
    walk(slot);
    const QString message = failureOf(w, slot);
    EXPECT_TRUE(message.contains(QStringLiteral("読み取り専用のファイルです"))) << message.toStdString();
    EXPECT_EQ(slot.bytes(), slot.original);
    EXPECT_EQ(statOf(slot.path).st_mode & 07777, 0444u);
    EXPECT_FALSE(slot.tempLeft());
}

// A save that is a link into another folder: every write reaches the target, a rebuild
// replaces the target beside it, and the link stays a link.
TEST_P(OddFileWrite, ALinkedSaveIsWrittenWhereItPoints) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link to the save (Windows makes a shortcut)";
#else
    const WritePath& w = GetParam();
    QTemporaryDir synced;
    const QString target = QDir(synced.path()).filePath(QStringLiteral("kept.dds"));
    SlotSave slot(SaveBuilder(), Walk::No);
    ASSERT_TRUE(QFile::rename(slot.path, target));
    ASSERT_TRUE(QFile::link(target, slot.path));
    walk(slot);

    EXPECT_EQ(failureOf(w, slot), QString());
    EXPECT_TRUE(QFileInfo(slot.path).isSymLink());
    EXPECT_EQ(QFileInfo(slot.path).symLinkTarget(), target);
    EXPECT_NE(readFile(target), slot.original);
    EXPECT_EQ(slot.entries(), QStringList{slotFileName(1)});
    EXPECT_EQ(QDir(synced.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("kept.dds")});
#endif
}

// A save with a second name (a hard link): a rebuild would part the two, so it is refused
// and both names keep the save; a write in place reaches both.
TEST_P(OddFileWrite, AHardLinkedSaveIsNotPartedFromItsOtherName) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: link() and its link count";
#else
    const WritePath& w = GetParam();
    SlotSave slot;
    const QString other = slot.file(QStringLiteral("backup.dds"));
    ASSERT_EQ(::link(nativePath(slot.path).constData(), nativePath(other).constData()), 0);
    walk(slot);
    const QString message = failureOf(w, slot);
    if (isApplyInPlace(w)) {
        EXPECT_EQ(message, QString());
        EXPECT_NE(slot.bytes(), slot.original);
    } else {
        EXPECT_TRUE(message.contains(QStringLiteral("ハードリンク"))) << message.toStdString();
        EXPECT_EQ(slot.bytes(), slot.original);
    }
    EXPECT_EQ(readFile(other), slot.bytes());
    EXPECT_EQ(statOf(slot.path).st_nlink, 2u);
    EXPECT_FALSE(slot.tempLeft());
#endif
}

// A rebuild keeps the save's owner, group and permissions.
TEST_P(OddFileWrite, KeepsTheOwnerGroupAndPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the owner and group of a file";
#else
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const WritePath& w = GetParam();
    SlotSave slot(SaveBuilder(), Walk::No);
    ASSERT_EQ(::chown(nativePath(slot.path).constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(nativePath(slot.path).constData(), 0664), 0);
    walk(slot);
    EXPECT_EQ(failureOf(w, slot), QString());
    const struct stat st = statOf(slot.path);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
#endif
}

// Where the owner cannot be given, the save is left as it was and the message says why.
TEST(OddFiles, ARebuildThatCannotKeepTheOwnerRefuses) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the owner and group of a file";
#else
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    SlotSave slot(SaveBuilder(), Walk::Yes);
    const QString message = [&] {
        FailingFileOps noOwner({.call = FileCall::Attributes, .err = FileError::OwnerNotKept});
        ScopedFileOps scoped(noOwner);
        return failureOf(WritePaths[1], slot);
    }();
    EXPECT_TRUE(message.contains(QStringLiteral("持ち主"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("元のまま"))) << message.toStdString();
    EXPECT_EQ(slot.bytes(), slot.original);
    EXPECT_FALSE(slot.tempLeft());
#endif
}

// A file layer in which the game saves at one chosen moment. Just after the replace, the
// game writes through the save it had open since just before it; on Windows the replace
// keeps the old save aside, and the game's write lands there.
class GameSavesOps : public FailingFileOps {
public:
    enum class When { Never, DuringTheFlush, JustBeforeTheReplace, JustAfterTheReplace };
    enum class How { InPlace, ByReplacing };
    GameSavesOps(const SlotSave& slot, When when, How how, bool exchange)
        : FailingFileOps({.nth = 1 << 30, .noExchange = !exchange}), slot_(slot), when_(when), how_(how) {}
    int sync(int fd) override {
        if (when_ == When::DuringTheFlush && isSave(fd))
            gameSaves();
        return FailingFileOps::sync(fd);
    }
    int exchange(const QString& a, const QString& b) override {
        if (++exchanges_ == 2 && failSwapBack > 0) {
            errno = EIO;
            return -1;
        }
        return aroundTheReplace([&] { return FailingFileOps::exchange(a, b); });
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        if (leaveAside) { // the replace moved the save aside and could not put it back
            EXPECT_EQ(systemFileOps().rename(to, aside), 0);
            errno = FileError::LeftAside;
            return -1;
        }
        const int r = aroundTheReplace([&] { return FailingFileOps::replaceAside(from, to, aside); });
        replacedAside_ = r == 0;
        return r;
    }
    int rename(const QString& from, const QString& to) override {
        // After a replace that kept the old save aside, the renames that put it back.
        if (replacedAside_ && failSwapBack-- > 0) {
            errno = EIO;
            return -1;
        }
        return FailingFileOps::rename(from, to);
    }
    int failSwapBack = 0; // how many of the calls that put the game's save back fail
    bool leaveAside = false;
    int infoOfPath(const QString& path, FileInfo& out) override {
        // Without the swap, the last look at the save comes just before the rename.
        if (when_ == When::JustBeforeTheReplace && looks_++ == 1)
            gameSaves();
        return FailingFileOps::infoOfPath(path, out);
    }
    const QByteArray game = SaveBuilder().makka(777).build();

private:
    bool isSave(int fd) {
        FileInfo a, b;
        return systemFileOps().info(fd, a) == 0 && systemFileOps().infoOfPath(slot_.path, b) == 0 &&
               a.id == b.id;
    }
    template <typename Replace> int aroundTheReplace(Replace&& replace) {
        if (when_ == When::JustBeforeTheReplace)
            gameSaves();
        if (when_ != When::JustAfterTheReplace || done_)
            return replace();
        const int fd = systemFileOps().openSave(slot_.path, OpenMode::ReadWrite);
        EXPECT_GE(fd, 0);
        const int r = replace();
        if (r == 0) {
            done_ = true;
            const QByteArray bytes = game.left(slot_.original.size());
            EXPECT_EQ(writeFully(fd, bytes.constData(), bytes.size(), 0), bytes.size());
        }
        systemFileOps().close(fd);
        return r;
    }
    void gameSaves() {
        if (done_)
            return;
        done_ = true;
        if (how_ == How::InPlace) {
            QFile f(slot_.path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(game.left(slot_.original.size()));
            f.close();
        } else {
            const QString next = slot_.file(QStringLiteral("game.tmp"));
            writeFile(next, game);
            ASSERT_TRUE(systemFileOps().rename(next, slot_.path) == 0);
        }
    }
    const SlotSave& slot_;
    When when_;
    How how_;
    bool done_ = false;
    bool replacedAside_ = false;
    int looks_ = 0;
    int exchanges_ = 0;
};

using When = GameSavesOps::When;
using How = GameSavesOps::How;

struct LastMoment {
    const char* name;
    When when;
    How how;
    bool exchange;
    const WritePath& path;
};

const LastMoment LastMoments[] = {
    {"InPlaceGameWritesDuringTheFlush", When::DuringTheFlush, How::InPlace, true, WritePaths[0]},
#ifndef _WIN32 // Windows lets no program replace a file another one holds open
    {"InPlaceGameReplacesDuringTheFlush", When::DuringTheFlush, How::ByReplacing, true, WritePaths[0]},
#endif
    {"ResetGameWritesBeforeTheSwap", When::JustBeforeTheReplace, How::InPlace, true, WritePaths[1]},
    {"ResetGameReplacesBeforeTheSwap", When::JustBeforeTheReplace, How::ByReplacing, true, WritePaths[1]},
    {"ResetGameWritesThroughItsOpenSaveAfterTheSwap", When::JustAfterTheReplace, How::InPlace, true,
     WritePaths[1]},
    {"FillGameWritesWithoutASwap", When::JustBeforeTheReplace, How::InPlace, false, WritePaths[2]},
    {"FillGameReplacesWithoutASwap", When::JustBeforeTheReplace, How::ByReplacing, false, WritePaths[2]},
};

class GameSavesAtTheLastMoment : public ::testing::TestWithParam<LastMoment> {};

// The game saves during the program's own flush, or just before a rebuild replaces the
// save: the game's save is kept, the user is told, and the next write is refused too
// rather than taking the game's file for the program's own.
TEST_P(GameSavesAtTheLastMoment, TheGamesSaveIsNeverLost) {
    const LastMoment& c = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    GameSavesOps ops(slot, c.when, c.how, c.exchange);
    QString message;
    {
        ScopedFileOps scoped(ops);
        message = failureOf(c.path, slot);
    }
    EXPECT_TRUE(message.contains(QStringLiteral("このプログラムの外で変更"))) << message.toStdString();
    const QByteArray now = slot.bytes();
    if (c.when == When::DuringTheFlush) {
        // The game's bytes are where it put them; the program's byte may lie among them.
        EXPECT_EQ(now.mid(SaveHeader::Level.end()), ops.game.mid(SaveHeader::Level.end()));
    } else {
        EXPECT_EQ(now, c.how == How::InPlace ? ops.game.left(slot.original.size()) : ops.game);
    }
    EXPECT_FALSE(slot.tempLeft());
    // The next write does not take the game's file for the program's own.
    EXPECT_TRUE(failureOf(WritePaths[0], slot).contains(QStringLiteral("このプログラムの外で変更")));
}

INSTANTIATE_TEST_SUITE_P(Moments, GameSavesAtTheLastMoment, ::testing::ValuesIn(LastMoments), RowName{});

// When the game's save cannot even be swapped back, the user is told where it is, and it
// is left there rather than removed.
TEST(OddFiles, AGameSaveThatCannotBeSwappedBackIsNamed) {
    SlotSave slot(SaveBuilder(), Walk::Yes);
    GameSavesOps ops(slot, GameSavesOps::When::JustBeforeTheReplace, GameSavesOps::How::ByReplacing, true);
    ops.failSwapBack = 1;
    QString message;
    {
        ScopedFileOps scoped(ops);
        message = failureOf(WritePaths[1], slot);
    }
    EXPECT_TRUE(message.contains(QStringLiteral("戻せませんでした"))) << message.toStdString();
    EXPECT_TRUE(message.contains(TempSaveName)) << message.toStdString();
    EXPECT_EQ(readFile(slot.file(TempSaveName)), ops.game);
}

// After that double failure the game's save is under the temporary name, and the user was
// told so: no later write of any kind loses it. Each one keeps it under a name of its own
// and says which.
TEST_P(OddFileWrite, KeepsTheGamesSaveLeftUnderTheTemporaryName) {
    const WritePath& later = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    GameSavesOps ops(slot, GameSavesOps::When::JustBeforeTheReplace, GameSavesOps::How::ByReplacing, true);
    ops.failSwapBack = 1;
    {
        ScopedFileOps scoped(ops);
        failureOf(WritePaths[1], slot);
    }
    ASSERT_EQ(readFile(slot.file(TempSaveName)), ops.game);
    // The save under the slot's name is the program's; the user walks it anew.
    walkIntoSession(slot.ref());
    session().notices.clear();
    EXPECT_EQ(failureOf(later, slot), QString());

    QStringList holding;
    for (const QString& name : slot.entries())
        if (name != slotFileName(1) && readFile(slot.file(name)) == ops.game)
            holding << name;
    if (isApplyInPlace(later)) {
        EXPECT_EQ(holding, QStringList{TempSaveName}); // an apply in place touches nothing else
        return;
    }
    ASSERT_EQ(holding.size(), 1) << slot.entries().join(u' ').toStdString();
    ASSERT_EQ(session().notices.size(), 1);
    EXPECT_TRUE(session().notices[0].contains(holding[0])) << session().notices[0].toStdString();
}

struct LeftAside {
    const char* name;
    bool gameSaves;   // the game saved just before the replace
    int failSwapBack; // the put-back and the move under the temporary name fail
    bool leaveAside;  // the replace itself fails with the save aside
};

class SaveLeftAside : public ::testing::TestWithParam<LeftAside> {};

// Where the replace keeps the old save aside: when neither the replace itself nor the
// editor can bring it back under its name, it stays aside, and the message says where.
TEST_P(SaveLeftAside, IsNamedAndKept) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: POSIX systems swap the two files instead";
#else
    const LeftAside& c = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    GameSavesOps ops(slot, c.gameSaves ? GameSavesOps::When::JustBeforeTheReplace : GameSavesOps::When::Never,
                     GameSavesOps::How::ByReplacing, true);
    ops.failSwapBack = c.failSwapBack;
    ops.leaveAside = c.leaveAside;
    QString message;
    {
        ScopedFileOps scoped(ops);
        message = failureOf(WritePaths[1], slot);
    }
    EXPECT_TRUE(message.contains(QStringLiteral("戻せませんでした"))) << message.toStdString();
    EXPECT_TRUE(message.contains(ReplacedSaveName)) << message.toStdString();
    EXPECT_EQ(readFile(slot.file(ReplacedSaveName)), c.gameSaves ? ops.game : slot.original);
    EXPECT_TRUE(findNoCase(slot.folder, TempSaveName).isEmpty());
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveLeftAside,
                         ::testing::Values(LeftAside{"TheReplaceCannotPutTheSaveBack", false, 0, true},
                                           LeftAside{"TheGamesSaveCanBeMovedNowhere", true, 2, false}),
                         RowName{});

} // namespace
} // namespace yk
