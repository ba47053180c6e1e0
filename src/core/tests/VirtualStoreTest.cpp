// Windows' redirect of an old game's writes out of Program Files: where the game's saves
// really are, and what a refused write in a protected folder tells.
#include "core/files/VirtualStore.h"
#include "NamedRows.h"
#include "core/files/FileErrorTexts.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace yk;
using fixture::RowName;

namespace {

// A machine's folders as Windows names them.
class WindowsFolders : public ::testing::Test {
protected:
    // The folders are set by hand, so the cases give the same result on every platform. One root
    // is the beginning of the other, so a match on bare leading text could take "Program Files
    // (x86)" for "Program Files".
    void SetUp() override {
        setProtectedFolders(ProtectedFolders{{"C:/Program Files", "C:/Program Files (x86)"},
                                             "C:/Users/Naoya/AppData/Local/VirtualStore"});
    }
    // Clears the override, which would otherwise outlive the fixture and reach
    // OnlyWindowsRedirects, a test that reads the machine's own folders.
    void TearDown() override { setProtectedFolders(std::nullopt); }
};

struct TwinCase {
    const char* name;
    QString folder;
    QString twin; // empty: no redirect
};

// WindowsFolders already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Twin : public WindowsFolders, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(Twin, IsTheSamePathUnderTheVirtualStore) {
    EXPECT_EQ(virtualStoreTwin(GetParam().folder), GetParam().twin);
    // An empty twin also stands for "not protected", so both functions have to agree on every row.
    EXPECT_EQ(inProtectedFolder(GetParam().folder), !GetParam().twin.isEmpty());
}

// A twin drops the drive, uses forward slashes and has no trailing separator. Roots match in any
// case, but the twin keeps the spelling it was given: "c:/program files/ヨミカド/save" ends in
// "program files/ヨミカド/save".
INSTANTIATE_TEST_SUITE_P(
    Folders, Twin,
    ::testing::Values(TwinCase{"UnderProgramFilesX86", "C:\\Program Files (x86)\\Yomikado\\",
                               "C:/Users/Naoya/AppData/Local/VirtualStore/Program Files (x86)/Yomikado"},
                      TwinCase{"UnderProgramFilesInAnotherCase", "c:/program files/ヨミカド/save",
                               "C:/Users/Naoya/AppData/Local/VirtualStore/program files/ヨミカド/save"},
                      TwinCase{"AFolderThatOnlyBeginsLikeIt", "C:/Program Files Extra/Yomikado", ""},
                      TwinCase{"ElsewhereOnTheDrive", "C:/Games/Yomikado", ""},
                      TwinCase{"AnotherDrive", "D:/Program Files/Yomikado", ""},
                      TwinCase{"TheVirtualStoreItself",
                               "C:/Users/Naoya/AppData/Local/VirtualStore/Program Files/Yomikado", ""}),
    RowName());

TEST_F(WindowsFolders, TheVirtualStoresFoldersAreKnownAsSuch) {
    EXPECT_TRUE(
        inVirtualStore("C:\\Users\\Naoya\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Yomikado\\"));
    EXPECT_FALSE(inVirtualStore("C:/Program Files (x86)/Yomikado"));
}

TEST_F(WindowsFolders, ARefusedWriteInAProtectedFolderSaysWhyAndWhatToDo) {
    // EACCES on opening is the refusal that gets the extra advice; the same path with ENOSPC must
    // not mention Program Files, so the message cannot quote the full path either.
    const SaveError refused =
        saveStepError("C:/Program Files (x86)/Yomikado/save0001.dds", SaveStep::Open, EACCES);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("Program Files")))
        << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(QStringLiteral("インストールし直して")));
    // Nothing added for another failure there, or for a refusal elsewhere.
    EXPECT_FALSE(saveStepError("C:/Program Files (x86)/Yomikado/save0001.dds", SaveStep::Open, ENOSPC)
                     .message()
                     .contains(QStringLiteral("Program Files")));
    EXPECT_FALSE(saveStepError("C:/Games/Yomikado/save0001.dds", SaveStep::Open, EACCES)
                     .message()
                     .contains(QStringLiteral("Program Files")));
}

// Uses no fixture, so protectedFolders() answers for the machine running the test.
TEST(VirtualStore, OnlyWindowsRedirects) {
#ifndef _WIN32
    EXPECT_TRUE(protectedFolders().roots.isEmpty());
    EXPECT_EQ(virtualStoreTwin("/usr/games/yomikado"), QString());
#else
    EXPECT_FALSE(protectedFolders().roots.isEmpty());
    EXPECT_TRUE(protectedFolders().virtualStore.endsWith(QStringLiteral("/VirtualStore")));
#endif
}

} // namespace
