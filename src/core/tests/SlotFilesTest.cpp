// File names are matched without regard to letter case, as on the game's platform.
#include "SlotFiles.h"
#include "NamedRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    // The folder as it was listed: a file made afterwards is found by the next listing.
    QFile later(folder.path() + "/save0002.dds");
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    EXPECT_EQ(names.find("save0002.dds"), "");
    EXPECT_EQ(FolderNames(folder.path()).find("save0002.dds"), "save0002.dds");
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
