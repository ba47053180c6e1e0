// The settings file: the recent install folders kept across runs, and a file that is
// damaged or cannot be written, which never stops the program.
#include "core/session/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace yk;

namespace {

// A settings folder of the test's own, and folders to remember.
class SettingsFolder : public ::testing::Test {
protected:
    QString file() const {
        return dir.filePath(QStringLiteral("yomikado-save-editor/yomikado-save-editor.ini"));
    }
    QString folder(const QString& name) const {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void writeFile(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList filesInSettingsFolder() const {
        return QDir(QFileInfo(file()).path()).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFolder, RecentFoldersSurviveARunNewestFirst) {
    const QString a = folder(QStringLiteral("ゲーム/ヨミカド")), b = folder(QStringLiteral("b,c")),
                  c = folder(QStringLiteral("c"));
    {
        SettingsStore store(file());
        EXPECT_TRUE(store.recentFolders().isEmpty());
        store.rememberFolder(a);
        store.rememberFolder(b + u'/'); // a separator at the end names the same folder
        store.rememberFolder(c);
        store.rememberFolder(b);
        EXPECT_EQ(store.takeProblem(), QString());
    }
    const SettingsStore next(file());
    EXPECT_EQ(next.recentFolders(), (QStringList{b, c, a}));
    // The Japanese names are written as UTF-8, readable in the file.
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(QStringLiteral("ヨミカド").toUtf8()));
}

TEST_F(SettingsFolder, KeepsTenAndOffersOnlyFoldersThatExist) {
    SettingsStore store(file());
    for (int i = 0; i < 12; ++i)
        store.rememberFolder(folder(QString::number(i)));
    ASSERT_EQ(store.recentFolders().size(), RecentFolderCount);
    EXPECT_EQ(store.recentFolders().front(), dir.filePath(QStringLiteral("11")));
    EXPECT_EQ(store.recentFolders().back(), dir.filePath(QStringLiteral("2")));

    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("5"))).removeRecursively());
    EXPECT_FALSE(store.offeredFolders().contains(dir.filePath(QStringLiteral("5"))));
    EXPECT_EQ(store.offeredFolders().size(), RecentFolderCount - 1);
    // Kept all the same: a drive that is back next time offers it again.
    EXPECT_TRUE(store.recentFolders().contains(dir.filePath(QStringLiteral("5"))));

    store.forgetFolder(dir.filePath(QStringLiteral("11")));
    EXPECT_EQ(SettingsStore(file()).recentFolders().front(), dir.filePath(QStringLiteral("10")));
}

TEST_F(SettingsFolder, ADamagedFileIsKeptAsideAndTheRunStartsAfresh) {
    static const char bytes[] = "\x00\xff[General\nRecentFolders=/x\n[[[";
    const QByteArray damaged(bytes, sizeof bytes - 1); // the zero byte included
    writeFile(file(), damaged);
    SettingsStore store(file());
    EXPECT_TRUE(store.recentFolders().isEmpty());
    const QString told = store.takeProblem();
    EXPECT_TRUE(told.contains(QStringLiteral("壊れていた"))) << told.toStdString();
    EXPECT_EQ(store.takeProblem(), QString()); // told once

    const QStringList files = filesInSettingsFolder();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("yomikado-save-editor-damaged-")))
        << files[0].toStdString();
    QFile aside(QFileInfo(file()).dir().filePath(files[0]));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);

    // The settings work on: the next change makes a new file.
    const QString a = folder(QStringLiteral("a"));
    store.rememberFolder(a);
    EXPECT_EQ(SettingsStore(file()).recentFolders(), QStringList{a});
}

TEST_F(SettingsFolder, ValuesThatAreNoFoldersAreLeftUnused) {
    writeFile(file(), "[General]\nRecentFolders=relative/path, , /abs/one, /abs/one/\nOther=1\n");
    const SettingsStore store(file());
    EXPECT_EQ(store.recentFolders(), QStringList{QStringLiteral("/abs/one")});
}

TEST_F(SettingsFolder, AnUnwritableFileKeepsTheSettingsForTheRunAndSaysSoOnce) {
    // The settings folder's place is taken by a file: nothing can be written there, for
    // root as for anyone.
    writeFile(dir.filePath(QStringLiteral("yomikado-save-editor")), "not a folder");
    SettingsStore store(file());
    const QString a = folder(QStringLiteral("a")), b = folder(QStringLiteral("b"));
    store.rememberFolder(a);
    const QString told = store.takeProblem();
    EXPECT_TRUE(told.contains(QStringLiteral("書き込めませんでした"))) << told.toStdString();
    store.rememberFolder(b);
    EXPECT_EQ(store.takeProblem(), QString());
    EXPECT_EQ(store.recentFolders(), (QStringList{b, a}));
}

TEST_F(SettingsFolder, WithoutAFileNothingIsWritten) {
    SettingsStore store;
    store.rememberFolder(folder(QStringLiteral("a")));
    EXPECT_EQ(store.recentFolders().size(), 1);
    EXPECT_EQ(store.takeProblem(), QString());
    EXPECT_TRUE(filesInSettingsFolder().isEmpty());
}

TEST(SettingsLocation, IsTheProgramsOwnFolderUnderTheUsersConfiguration) {
    const QString file = QDir::fromNativeSeparators(defaultSettingsFile());
    EXPECT_TRUE(file.endsWith(QStringLiteral("/yomikado-save-editor/yomikado-save-editor.ini")))
        << file.toStdString();
}

} // namespace
