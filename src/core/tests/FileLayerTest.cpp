// What each call of the file layer promises, checked against every layer: the real file
// system's (POSIX here, Windows in the Windows build) and the failing test layer with no
// fault planned, which must behave exactly as the layer it wraps. What a test looks at
// besides the call's own result, it reads through Qt, not through the layer.
#include "core/files/FileLayer.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SaveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yk {
namespace {

using namespace fixture;

// Runs one set of checks on the file layer's calls against the plain system layer and against the
// failing test layer set so that no call fails. The fixture picks the layer from the test
// parameter and hands it out through ops(). A typical test makes its files, calls the layer,
// compares the result and errno, then reads the bytes back. Where a layer may lack a call, the
// test accepts the refusal but demands that the files stayed as they were. Checks that rest on
// POSIX links, pipes or exact modes are left out on Windows.
struct Layer {
    const char* name;
    bool failing; // the failing test layer around the real one
};
// googletest finds this overload through the namespace of Layer and prints the name in its
// messages; without it the parameter would show as raw bytes.
void PrintTo(const Layer& l, std::ostream* os) { *os << l.name; }

// googletest builds a new fixture object for each test, so neither the files in the folder nor the
// call counts of the failing layer carry over from one test to the next.
class FileLayerContract : public ::testing::TestWithParam<Layer> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // into a folder that was not made.
        ASSERT_TRUE(dir_.isValid());
        // The failing layer fails a call once its count reaches nth. With nth at 1073741824 no
        // test gets there, and the calls pass through to the real layer.
        if (GetParam().failing)
            failing_ = std::make_unique<FailingFileOps>(FileFault{.nth = 1 << 30}); // nothing fails
    }
    // An empty failing_ stands for the plain system layer; SetUp fills it before the test body
    // makes its first call.
    FileOps& ops() { return failing_ ? *failing_ : systemFileOps(); }
    QString at(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // A file holding bytes, made without the layer.
    QString file(const char* name, const QByteArray& bytes) const {
        const QString p = at(name);
        writeFile(p, bytes);
        return p;
    }
    // Asks the layer under test, not Qt. If the call fails, the failure is recorded and the test
    // goes on with whatever the FileInfo then holds, so later mismatches may only follow from that
    // one.
    FileInfo infoOf(const QString& path) {
        FileInfo st;
        EXPECT_EQ(ops().infoOfPath(path, st), 0) << path.toStdString() << " errno " << errno;
        return st;
    }
    // Leaves mode 0444 on POSIX. It returns void because ASSERT_TRUE needs that, and a failure
    // here ends this helper but not the test that called it.
    static void makeReadOnly(const QString& path) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<FailingFileOps> failing_;
};

// The reason the last failed call left.
int failedWith(int result) { return result < 0 ? errno : 0; }

TEST_P(FileLayerContract, OpenSaveOpensARegularFileForReadingAndWriting) {
    const QString p = file("save.dds", "abcdef");
    for (const OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite}) {
        const int fd = ops().openSave(p, mode);
        ASSERT_GE(fd, 0) << errno;
        char got[8] = {};
        // Asks for 8 bytes of a 6-byte file: the end of the file gives a short count, not an
        // error.
        EXPECT_EQ(ops().read(fd, got, 8, 0), 6);
        EXPECT_EQ(QByteArray(got, 6), QByteArray("abcdef"));
        EXPECT_EQ(ops().close(fd), 0);
    }
    // Neither open created nor truncated anything.
    EXPECT_EQ(readFile(p), QByteArray("abcdef"));
}

TEST_P(FileLayerContract, OpenSaveNeverCreatesAFile) {
    for (const OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite}) {
        EXPECT_EQ(failedWith(ops().openSave(at("none.dds"), mode)), ENOENT);
        EXPECT_FALSE(QFileInfo::exists(at("none.dds")));
    }
}

TEST_P(FileLayerContract, OpenSaveRefusesAFolder) {
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    // POSIX itself opens a folder for reading, so this refusal has to come from a check of what
    // was opened.
    EXPECT_EQ(failedWith(ops().openSave(at("folder"), OpenMode::Read)), FileError::NotRegular);
    // POSIX refuses to open a folder for writing at all.
    const int err = failedWith(ops().openSave(at("folder"), OpenMode::ReadWrite));
    EXPECT_TRUE(err == FileError::NotRegular || err == EISDIR) << err;
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
}

TEST_P(FileLayerContract, OpenSaveRefusesAPipeOrADeviceWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows has no pipes or devices inside a folder";
#else
    const QString pipe = at("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    // Nobody writes into the pipe: an open that waited for a writer would never return.
    for (const OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite}) {
        EXPECT_EQ(failedWith(ops().openSave(pipe, mode)), FileError::NotRegular);
        // Opening /dev/null neither waits nor fails by itself, even for writing, so only the check
        // for a regular file can refuse it.
        EXPECT_EQ(failedWith(ops().openSave(QStringLiteral("/dev/null"), mode)), FileError::NotRegular);
    }
#endif
}

TEST_P(FileLayerContract, OpenSaveRefusesAReadOnlyFileForWritingOnly) {
    const QString p = file("save.dds", "abc");
    // Taken away only after the bytes are in, since file() has to write them first.
    makeReadOnly(p);
    EXPECT_EQ(failedWith(ops().openSave(p, OpenMode::ReadWrite)), FileError::ReadOnly);
    const int fd = ops().openSave(p, OpenMode::Read);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(ops().close(fd), 0);
}

TEST_P(FileLayerContract, CreateExclusiveMakesANewFileOnlyItsOwnerMayRead) {
    const QString p = at("new.tmp");
    const int fd = ops().createExclusive(p);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(ops().write(fd, "xyz", 3, 0), 3);
    EXPECT_EQ(ops().close(fd), 0);
    EXPECT_EQ(readFile(p), QByteArray("xyz"));
    const FileInfo st = infoOf(p);
    EXPECT_TRUE(st.regular);
    EXPECT_FALSE(st.readOnly);
#ifndef _WIN32
    // Read and write for the owner and nothing for anyone else. A umask of 022 takes nothing from
    // 0600, whereas it would turn 0666 into 0644, readable by all.
    EXPECT_EQ(st.permissions, 0600u);
#endif
}

TEST_P(FileLayerContract, CreateExclusiveForUserMakesAFileAsAnyNewFileOfTheProcess) {
    const QString p = at("record.bin");
    const int fd = ops().createExclusiveForUser(p);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(ops().close(fd), 0);
    const FileInfo st = infoOf(p);
    EXPECT_TRUE(st.regular);
    EXPECT_FALSE(st.readOnly);
#ifndef _WIN32
    // POSIX tells the umask only by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process: a file created by another thread in between would be made without the
    // mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this expects 0666 & ~022 = 0644.
    EXPECT_EQ(st.permissions, 0666u & ~std::uint32_t(mask));
#endif
}

TEST_P(FileLayerContract, CreateExclusiveFailsOnAnExistingName) {
    const QString p = file("taken.tmp", "theirs");
    EXPECT_EQ(failedWith(ops().createExclusive(p)), EEXIST);
    EXPECT_EQ(failedWith(ops().createExclusiveForUser(p)), EEXIST);
    // The bytes show that neither refused call truncated the file that already had the name.
    EXPECT_EQ(readFile(p), QByteArray("theirs"));
}

TEST_P(FileLayerContract, CreateExclusiveFailsOnALinkAndNeverFollowsIt) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link (Windows makes a shortcut)";
#else
    const QString target = file("target.dds", "kept");
    ASSERT_TRUE(QFile::link(target, at("link.tmp")));
    // A link to nothing is the harder case: a test for existence that follows links would call the
    // name free, and a create through the link would make nowhere.dds.
    ASSERT_TRUE(QFile::link(at("nowhere.dds"), at("dangling.tmp")));
    EXPECT_EQ(failedWith(ops().createExclusive(at("link.tmp"))), EEXIST);
    EXPECT_EQ(failedWith(ops().createExclusiveForUser(at("link.tmp"))), EEXIST);
    EXPECT_EQ(failedWith(ops().createExclusive(at("dangling.tmp"))), EEXIST);
    EXPECT_EQ(failedWith(ops().createExclusiveForUser(at("dangling.tmp"))), EEXIST);
    EXPECT_EQ(readFile(target), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(at("nowhere.dds")));
#endif
}

TEST_P(FileLayerContract, ReadAndWriteWorkAtOffsets) {
    const QString p = file("save.dds", "0123456789");
    const int fd = ops().openSave(p, OpenMode::ReadWrite);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(ops().write(fd, "ab", 2, 3), 2);
    // The file ends at 10, so bytes 10 and 11 become the gap and the file grows to 14 bytes.
    EXPECT_EQ(ops().write(fd, "yz", 2, 12), 2); // past the end: the gap reads as zeros
    char got[16] = {};
    EXPECT_EQ(ops().read(fd, got, 4, 2), 4);
    EXPECT_EQ(QByteArray(got, 4), QByteArray("2ab5"));
    // From offset 9 to the end at 14 there are 5 bytes: the old 9, the two zeros of the gap, and
    // yz.
    EXPECT_EQ(ops().read(fd, got, 16, 9), 5); // a short count at the end of the file
    // The length is given because the literal holds zero bytes; without it the array would end at
    // the first of them.
    EXPECT_EQ(QByteArray(got, 5), QByteArray("9\0\0yz", 5));
    // A read that starts exactly at the end gives 0 and no error.
    EXPECT_EQ(ops().read(fd, got, 4, 14), 0);
    EXPECT_EQ(failedWith(int(ops().read(fd, got, 4, -1))), EINVAL);
    EXPECT_EQ(failedWith(int(ops().write(fd, "x", 1, -1))), EINVAL);
    EXPECT_EQ(ops().sync(fd), 0);
    EXPECT_EQ(ops().close(fd), 0);
    EXPECT_EQ(readFile(p), QByteArray("012ab56789\0\0yz", 14));
}

TEST_P(FileLayerContract, InfoOfAnOpenFileAndOfItsPathNameTheSameFile) {
    const QString p = file("save.dds", "abcdef");
    // Same size and same bytes as save.dds, so that only the identity can tell the two apart.
    const QString other = file("other.dds", "abcdef");
    const int fd = ops().openSave(p, OpenMode::Read);
    ASSERT_GE(fd, 0) << errno;
    FileInfo open;
    EXPECT_EQ(ops().info(fd, open), 0);
    EXPECT_EQ(ops().close(fd), 0);
    const FileInfo named = infoOf(p);
    for (const FileInfo& st : {open, named}) {
        EXPECT_EQ(st.size, 6);
        EXPECT_TRUE(st.regular);
        EXPECT_FALSE(st.readOnly);
        EXPECT_EQ(st.links, 1u);
        EXPECT_TRUE(st.ownedByUser);
        EXPECT_NE(st.mtimeNs, 0);
    }
    EXPECT_EQ(open.device, named.device);
    EXPECT_EQ(open.id, named.id);
    EXPECT_EQ(open.mtimeNs, named.mtimeNs);
    const FileInfo second = infoOf(other);
    // An id is unique only within its device, so two files differ when either one differs; the
    // pair has to be compared together.
    EXPECT_FALSE(second.device == named.device && second.id == named.id);
}

TEST_P(FileLayerContract, InfoOfPathTellsAFolderAReadOnlyFileAndAMissingOne) {
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    // Asking about a folder succeeds, as infoOf expects a result of 0; only the regular flag tells
    // it from a file.
    EXPECT_FALSE(infoOf(at("folder")).regular);
    const QString p = file("save.dds", "abc");
    makeReadOnly(p);
    const FileInfo st = infoOf(p);
    EXPECT_TRUE(st.readOnly);
    // 0222 is the write bit of owner, group and others: none of the three may be left.
    EXPECT_EQ(st.permissions & 0222, 0u);
    FileInfo none;
    EXPECT_EQ(failedWith(ops().infoOfPath(at("none.dds"), none)), ENOENT);
}

TEST_P(FileLayerContract, InfoOfPathFollowsALink) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link (Windows makes a shortcut)";
#else
    const QString target = file("target.dds", "abcdef");
    ASSERT_TRUE(QFile::link(target, at("link.dds")));
    const FileInfo linked = infoOf(at("link.dds"));
    const FileInfo st = infoOf(target);
    EXPECT_EQ(linked.id, st.id);
    // The size of the target's bytes; information about the link itself would give the length of
    // the path it stores.
    EXPECT_EQ(linked.size, 6);
    EXPECT_TRUE(linked.regular);
#endif
}

TEST_P(FileLayerContract, KeepAttributesGivesTheNewFileTheOldOnesPermissions) {
    const QString old = file("save.dds", "abc");
    makeReadOnly(old);
    // Taken after the file became read-only. On POSIX the new file starts as 0600, so the match
    // with 0444 below can only come from keepAttributes.
    const FileInfo of = infoOf(old);
    const QString p = at("new.tmp");
    const int fd = ops().createExclusive(p);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(ops().keepAttributes(fd, of), 0) << errno;
    EXPECT_EQ(ops().close(fd), 0);
    const FileInfo st = infoOf(p);
    EXPECT_TRUE(st.readOnly);
    EXPECT_EQ(st.permissions, of.permissions);
    EXPECT_EQ(st.owner, of.owner);
    EXPECT_EQ(st.group, of.group);
}

TEST_P(FileLayerContract, ExchangeSwapsTwoFilesOrSaysItCannot) {
    const QString a = file("a.tmp", "new");
    const QString b = file("b.dds", "old");
    const FileInfo beforeA = infoOf(a);
    const FileInfo beforeB = infoOf(b);
    // A layer or file system without an atomic swap may refuse, but then both names must keep
    // their files. errno is looked at before the files are read, since reading may change it.
    if (ops().exchange(a, b) != 0) {
        EXPECT_TRUE(errno == ENOSYS || errno == EINVAL) << errno;
        EXPECT_EQ(readFile(a), QByteArray("new"));
        EXPECT_EQ(readFile(b), QByteArray("old"));
        return;
    }
    EXPECT_FALSE(ops().setsSaveAside()); // a layer that swaps has no need to set a file aside
    EXPECT_EQ(readFile(a), QByteArray("old"));
    EXPECT_EQ(readFile(b), QByteArray("new"));
    // The identities cross over with the names, which a swap made by copying the bytes would not
    // achieve.
    EXPECT_EQ(infoOf(a).id, beforeB.id);
    EXPECT_EQ(infoOf(b).id, beforeA.id);
}

TEST_P(FileLayerContract, ReplaceAsideKeepsTheReplacedFileAsideOrSaysItCannot) {
    const QString from = file("a.tmp", "new");
    const QString to = file("b.dds", "old");
    const QString aside = at("old.dds");
    const FileInfo replaced = infoOf(to);
    const int r = ops().replaceAside(from, to, aside);
    // The answer of setsSaveAside() has to match what the call does, so that a caller can rely on
    // it before trying.
    EXPECT_EQ(r == 0, ops().setsSaveAside());
    if (r != 0) {
        EXPECT_EQ(errno, ENOSYS);
        EXPECT_EQ(readFile(from), QByteArray("new"));
        EXPECT_EQ(readFile(to), QByteArray("old"));
        // A refusal must not leave half of the work behind: both files stay in place and nothing
        // appears under the third name.
        EXPECT_FALSE(QFileInfo::exists(aside));
        return;
    }
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(readFile(to), QByteArray("new"));
    EXPECT_EQ(readFile(aside), QByteArray("old"));
    // Set aside as the same file, so that it can be recognised there.
    const FileInfo st = infoOf(aside);
    EXPECT_EQ(st.device, replaced.device);
    EXPECT_EQ(st.id, replaced.id);
}

TEST_P(FileLayerContract, RenameReplacesWhatHasTheName) {
    const QString from = file("a.tmp", "new");
    const QString to = file("b.dds", "old");
    const FileInfo moved = infoOf(from);
    EXPECT_EQ(ops().rename(from, to), 0) << errno;
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(readFile(to), QByteArray("new"));
    // The same id as before the move: the file itself took over the name, not a copy of it.
    EXPECT_EQ(infoOf(to).id, moved.id);
    EXPECT_EQ(ops().rename(to, at("c.dds")), 0) << errno; // to a free name as well
    EXPECT_EQ(readFile(at("c.dds")), QByteArray("new"));
    // The first rename took the source name away, so this one fails for want of a source.
    EXPECT_EQ(failedWith(ops().rename(from, to)), ENOENT);
}

// Where the layer says it can, a rename puts a file over one that is open, and the open
// file lives on with its bytes (the rebuild holds the save so across the rename).
TEST_P(FileLayerContract, RenameOverAnOpenFileKeepsTheOpenFileReadable) {
    if (!ops().renamesOverOpenFiles())
        GTEST_SKIP() << "this system renames no file over an open one";
    const QString from = file("a.tmp", "new");
    const QString to = file("b.dds", "old");
    // Opened before the rename, so the descriptor belongs to the old file while the name passes to
    // the new one.
    const int held = ops().openSave(to, OpenMode::Read);
    ASSERT_GE(held, 0) << errno;
    EXPECT_EQ(ops().rename(from, to), 0) << errno;
    char bytes[8] = {};
    EXPECT_EQ(ops().read(held, bytes, sizeof bytes, 0), 3);
    EXPECT_EQ(QByteArray(bytes, 3), QByteArray("old"));
    EXPECT_EQ(readFile(to), QByteArray("new"));
    EXPECT_EQ(ops().close(held), 0);
}

TEST_P(FileLayerContract, RenameNoReplaceNeverReplacesAnything) {
    const QString from = file("a.tmp", "new");
    const QString to = file("b.dds", "old");
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    EXPECT_EQ(failedWith(ops().renameNoReplace(from, to)), EEXIST);
    // A folder in the way counts as a taken name too and gives the same error as a file; a plain
    // POSIX rename would report EISDIR here.
    EXPECT_EQ(failedWith(ops().renameNoReplace(from, at("folder"))), EEXIST);
    EXPECT_EQ(readFile(from), QByteArray("new"));
    EXPECT_EQ(readFile(to), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
}

TEST_P(FileLayerContract, RenameNoReplaceMovesAFileOrAFolderToAFreeName) {
    const QString from = file("a.tmp", "new");
    const FileInfo moved = infoOf(from);
    EXPECT_EQ(ops().renameNoReplace(from, at("kept.tmp")), 0) << errno;
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(readFile(at("kept.tmp")), QByteArray("new"));
    EXPECT_EQ(infoOf(at("kept.tmp")).id, moved.id);
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    EXPECT_EQ(ops().renameNoReplace(at("folder"), at("moved")), 0) << errno;
    EXPECT_TRUE(QFileInfo(at("moved")).isDir());
    // The destination is free, so ENOENT speaks of the source, which the first move took away.
    EXPECT_EQ(failedWith(ops().renameNoReplace(from, at("again.tmp"))), ENOENT);
}

TEST_P(FileLayerContract, RenameNoReplaceMovesALinkItself) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link (Windows makes a shortcut)";
#else
    const QString target = file("target.dds", "kept");
    ASSERT_TRUE(QFile::link(target, at("link.tmp")));
    EXPECT_EQ(ops().renameNoReplace(at("link.tmp"), at("moved.tmp")), 0) << errno;
    // Had the call followed the link, target.dds would have moved and moved.tmp would be a regular
    // file.
    EXPECT_TRUE(QFileInfo(at("moved.tmp")).isSymLink());
    EXPECT_EQ(QFileInfo(at("moved.tmp")).symLinkTarget(), target);
    EXPECT_EQ(readFile(target), QByteArray("kept"));
#endif
}

TEST_P(FileLayerContract, RemoveTakesTheNameAway) {
    const QString p = file("a.tmp", "gone");
    EXPECT_EQ(ops().remove(p), 0) << errno;
    EXPECT_FALSE(QFileInfo::exists(p));
    // A name that is already gone is an error, not a quiet success; a caller that does not mind
    // has to allow for ENOENT.
    EXPECT_EQ(failedWith(ops().remove(p)), ENOENT);
}

TEST_P(FileLayerContract, RemoveOfALinkLeavesWhatItNames) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link (Windows makes a shortcut)";
#else
    const QString target = file("target.dds", "kept");
    ASSERT_TRUE(QFile::link(target, at("link.tmp")));
    EXPECT_EQ(ops().remove(at("link.tmp")), 0) << errno;
    // isSymLink looks at the name itself and not at what a link there would lead to.
    EXPECT_FALSE(QFileInfo(at("link.tmp")).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("kept"));
#endif
}

TEST_P(FileLayerContract, SyncFolderSucceedsOnAFolder) {
    const QString p = file("a.tmp", "new");
    // The folder holds the names, so on POSIX a new or renamed file is sure to keep its name after
    // a crash only once the folder is synced. A test can see no more of this than that the call
    // succeeds.
    EXPECT_EQ(ops().syncFolder(QFileInfo(p).path()), 0) << errno;
}

TEST_P(FileLayerContract, FinalPathIsThePathOfAnythingButALink) {
    const QString p = file("save.dds", "abc");
    // The temporary folder may itself lie behind a link, so the expected path is the canonical one
    // and not p.
    EXPECT_EQ(ops().finalPath(p), QFileInfo(p).canonicalFilePath());
    // A missing file has no canonical path, which Qt gives as an empty string; the layer is to
    // hand the path back unchanged.
    EXPECT_EQ(ops().finalPath(at("none.dds")), at("none.dds"));
}

TEST_P(FileLayerContract, FinalPathFollowsAChainOfLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link (Windows makes a shortcut)";
#else
    const QString target = file("target.dds", "abc");
    ASSERT_TRUE(QFile::link(target, at("first.dds")));
    // Two steps lead from second.dds to target.dds, so following a single link would stop at
    // first.dds.
    ASSERT_TRUE(QFile::link(at("first.dds"), at("second.dds")));
    EXPECT_EQ(ops().finalPath(at("second.dds")), QFileInfo(target).canonicalFilePath());
#endif
}

// Each test above runs once for each row. A third kind of layer needs more than a row here: SetUp
// and ops() choose between two by the failing flag.
INSTANTIATE_TEST_SUITE_P(EveryLayer, FileLayerContract,
                         ::testing::Values(Layer{"System", false}, Layer{"FailingWithNoFault", true}),
                         RowName{});

} // namespace
} // namespace yk
