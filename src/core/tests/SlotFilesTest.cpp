// File names are matched without regard to letter case, as on the game's platform.
#include "core/files/SlotFiles.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace yk;
using fixture::RowName;

namespace {

// Empty files of these names in a fresh folder.
class Folder {
public:
    explicit Folder(const QStringList& files = {}) {
        for (const QString& n : files) {
            QFile f(dir_.filePath(n));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        }
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

TEST(SlotFiles, FindsANameSpelledInAnotherCase) {
    const Folder folder({"save0001.DDS"});
    EXPECT_EQ(findNoCase(folder.path(), "save0001.dds"), "save0001.DDS");
    EXPECT_EQ(findNoCase(folder.path(), "SAVE0001.dds"), "save0001.DDS");
    EXPECT_EQ(pathNoCase(folder.path(), "save0001.dds"), folder.path() + "/save0001.DDS");
    // A name that is not there: nothing found, and the path spells it as asked.
    EXPECT_EQ(findNoCase(folder.path(), "save0002.dds"), "");
    EXPECT_EQ(pathNoCase(folder.path(), "TMP.DDS"), folder.path() + "/TMP.DDS");
}

TEST(SlotFiles, TheExactSpellingWins) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a Windows folder cannot hold names that differ only in case";
#endif
    const QStringList names{"SAVE0001.DDS", "save0001.dds", "Save0001.Dds"};
    const Folder folder(names);
    for (const QString& name : names)
        EXPECT_EQ(findNoCase(folder.path(), name), name);
    // A folder of that name is no file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("tmp.dds"));
    EXPECT_EQ(findNoCase(folder.path(), "TMP.DDS"), "");
}

// One listing answers every lookup of an action: the sixteen slots of a folder of many
// files, and the folder choice's test for saves, read the folder once.
TEST(SlotFiles, OneListingAnswersEveryLookup) {
    const Folder folder({"save0001.DDS", "save000A.dds", "readme.txt"});
    const FolderNames names(folder.path());
    EXPECT_EQ(names.folder(), folder.path() + "/");
    EXPECT_EQ(names.find("save0001.dds"), "save0001.DDS");
    EXPECT_EQ(names.find("SAVE000A.DDS"), "save000A.dds");
    EXPECT_EQ(names.find("save0002.dds"), "");
    EXPECT_EQ(names.path("save0001.dds"), folder.path() + "/save0001.DDS");
    EXPECT_EQ(names.path("TMP.DDS"), folder.path() + "/TMP.DDS");
    EXPECT_TRUE(names.hasSaves());
    EXPECT_EQ(names.listings(), 1);
    // Each answer is checked on the disk by its exact names: a file made afterwards under
    // the asked spelling is found, one that went is not, without another pass.
    QFile later(folder.path() + "/save0002.dds");
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    EXPECT_EQ(names.find("save0002.dds"), "save0002.dds");
    ASSERT_TRUE(QFile::remove(folder.path() + "/save000A.dds"));
    EXPECT_EQ(names.find("SAVE000A.DDS"), "");
}

struct SavesCase {
    const char* name;
    QStringList files;
    bool expected;
};

class FolderHasSaves : public ::testing::TestWithParam<SavesCase> {};

TEST_P(FolderHasSaves, MatchesSave000StarDdsInAnyCase) {
    const SavesCase& c = GetParam();
    SCOPED_TRACE(c.files.join(' ').toStdString());
    EXPECT_EQ(FolderNames(Folder(c.files).path()).hasSaves(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderHasSaves,
    ::testing::Values(
        SavesCase{"ASave", {"save0003.dds"}, true}, SavesCase{"UpperCase", {"SAVE000F.DDS"}, true},
        SavesCase{"MixedCaseBesideAnotherFile", {"readme.txt", "Save000a.dDs"}, true},
        SavesCase{"TheStarMatchingNothing", {"save000.dds"}, true}, SavesCase{"Empty", {}, false},
        SavesCase{"OnlyLookalikes",
                  {"save0001.txt", "mysave0001.dds", "save0001.dds.bak", "save001.dds", "Mapdata.ams"},
                  false}),
    RowName{});

TEST(SlotFiles, AFolderNamedLikeASaveIsNoSave) {
    const Folder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("save0001.dds"));
    EXPECT_FALSE(FolderNames(folder.path()).hasSaves());
}

TEST(SlotFiles, NamesAndSeparators) {
    EXPECT_EQ(slotFileName(0), "save0000.dds");
    EXPECT_EQ(slotFileName(10), "save000A.dds");
    EXPECT_EQ(slotFileName(15), "save000F.dds");
    EXPECT_EQ(withSeparator("/games/yomikado"), "/games/yomikado/");
    EXPECT_EQ(withSeparator("/games/yomikado/"), "/games/yomikado/");
    EXPECT_EQ(withSeparator("/"), "/");
}

} // namespace

// The folder's names are kept between actions: listed once, and again only when the folder
// changed. A folder whose last change is long past proves every later change by its time.
namespace {

#ifndef _WIN32
// The folder's modification time, and setting it back: what a change within the same tick
// of the file system's clock leaves behind.
timespec folderTime(const QString& folder) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    return st.st_mtim;
}
void setFolderTime(const QString& folder, timespec t) {
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}
timespec anHourAgo() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec -= 3600;
    return t;
}
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}
#endif

} // namespace

TEST(KeptFolderNames, AnUnchangedFolderIsNotListedAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "sets a folder's modification time by POSIX calls";
#else
    const Folder folder({"save0001.DDS", "readme.txt"});
    setFolderTime(folder.path(), anHourAgo());
    EXPECT_EQ(FolderNames(folder.path()).listings(), 1);
    const FolderNames again = FolderNames::current(folder.path());
    EXPECT_EQ(again.find("save0001.dds"), "save0001.DDS");
    EXPECT_EQ(again.find("TMP.DDS"), "");
    EXPECT_EQ(again.listings(), 0);
    // Any change of the folder's time is a change of the folder: listed anew, once.
    touch(folder.path() + "/SAVE0002.dds");
    const FolderNames changed = FolderNames::current(folder.path());
    EXPECT_EQ(changed.listings(), 1);
    EXPECT_EQ(changed.find("save0002.dds"), "SAVE0002.dds");
    EXPECT_EQ(changed.listings(), 1);
#endif
}

// A name made in the same tick as the listing leaves the folder's modification time as it
// was: the listing of a folder changed so lately is not taken as proof, and the name is
// found in any letter case, however it came and went.
TEST(KeptFolderNames, ANameMadeInTheSameTickIsFound) {
#ifdef _WIN32
    GTEST_SKIP() << "sets a folder's modification time by POSIX calls";
#else
    struct Row {
        const char* made;
        const char* asked;
    };
    for (const Row row : {Row{"tmp.dds", "TMP.DDS"}, Row{"filetmp.DDS", "FileTMP.DDS"},
                          Row{"SAVE0003.DDS", "save0003.dds"}, Row{"save0003.dds", "save0003.dds"}}) {
        SCOPED_TRACE(row.made);
        const Folder folder({"save0001.dds"});
        const timespec listedAt = folderTime(folder.path());
        EXPECT_EQ(FolderNames::current(folder.path()).find(row.asked), "");
        touch(folder.path() + u'/' + row.made);
        setFolderTime(folder.path(), listedAt); // the same tick
        EXPECT_EQ(FolderNames::current(folder.path()).find(row.asked), row.made);
        EXPECT_EQ(findNoCase(folder.path(), row.asked), row.made);
    }
#endif
}

TEST(KeptFolderNames, ANameThatWentOrChangedCaseIsFollowed) {
#ifdef _WIN32
    GTEST_SKIP() << "sets a folder's modification time by POSIX calls";
#else
    const Folder folder({"save0001.dds", "save0002.dds"});
    setFolderTime(folder.path(), anHourAgo());
    const timespec old = folderTime(folder.path());
    EXPECT_EQ(FolderNames(folder.path()).find("save0001.dds"), "save0001.dds");
    // Renamed by the user to another spelling, removed, in one tick the listing cannot tell.
    ASSERT_TRUE(QFile::rename(folder.path() + "/save0001.dds", folder.path() + "/SAVE0001.DDS"));
    ASSERT_TRUE(QFile::remove(folder.path() + "/save0002.dds"));
    setFolderTime(folder.path(), old);
    const FolderNames now = FolderNames::current(folder.path());
    EXPECT_EQ(now.find("save0001.dds"), "SAVE0001.DDS");
    EXPECT_EQ(now.find("save0002.dds"), "");
    EXPECT_EQ(now.listings(), 1);
#endif
}

// A rebuild's own renames update the kept names: the next action lists nothing, and its
// leftover check still finds a file the game made under the temporary name, in any letter
// case, in the tick of the rebuild's last change.
TEST(KeptFolderNames, ARebuildKeepsTheNamesAndItsLeftoverCheckMissesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "sets a folder's modification time by POSIX calls";
#else
    const Folder folder({"readme.txt"});
    const QString save = folder.path() + "/save0001.dds";
    const QByteArray bytes = fixture::SaveBuilder().build();
    fixture::writeFile(save, bytes);
    touch(folder.path() + "/TMP.DDS"); // a leftover of an earlier rebuild
    setFolderTime(folder.path(), anHourAgo());
    EXPECT_EQ(FolderNames(folder.path()).listings(), 1);
    QStringList notices = rebuildSave(SaveRef{save}, QStringLiteral("TMP.DDS"), bytes).notices;
    ASSERT_EQ(notices.size(), 1);
    const FolderNames after = FolderNames::current(folder.path());
    EXPECT_EQ(after.listings(), 0);
    EXPECT_EQ(after.find("TMP.DDS"), "");
    EXPECT_EQ(after.find("save0001.dds"), "save0001.dds");
    const QStringList kept = QDir(folder.path()).entryList({"TMP-kept-*"}, QDir::Files | QDir::CaseSensitive);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(after.find(kept.front().toLower()), kept.front());

    // The game's file under the temporary name in another case, in the same tick.
    const timespec lastChange = folderTime(folder.path());
    touch(folder.path() + "/tmp.dds");
    setFolderTime(folder.path(), lastChange);
    notices = rebuildSave(SaveRef{save}, QStringLiteral("TMP.DDS"), bytes).notices;
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains("tmp.dds")) << notices.front().toStdString();
    EXPECT_FALSE(QFile::exists(folder.path() + "/tmp.dds"));
    EXPECT_EQ(QDir(folder.path()).entryList({"tmp-kept-*"}, QDir::Files | QDir::CaseSensitive).size(), 1);
    EXPECT_EQ(fixture::readFile(save), bytes);
#endif
}
