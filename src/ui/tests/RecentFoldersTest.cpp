// What the folder choice remembers and where it starts: the recent install folders, the
// demo folder, the folder the program was started with, and a settings file that is
// damaged or cannot be written.
#include "SaveBuilder.h"
#include "UiTestKit.h"
#include "core/session/Session.h"
#include "core/session/Settings.h"
#include "ui/FormFolSele.h"
#include "ui/FormTop.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTreeView>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// Each test starts from a reset session and keeps its install folders under its own temporary
// directory. The tests follow one path: a folder gets remembered, started with or set as the demo,
// the folder choice opens, and what it offers is read back from its controls. Settings, session,
// start folder and demo folder live outside the forms, so a test closes all forms and opens the
// choice again to see what was carried over. What feeds the choice has to be set before it opens.
class RecentFolders : public ::testing::Test {
protected:
    void SetUp() override { resetSession(); }
    // Runs before the members are destroyed, so the forms close while the temporary directory
    // still exists. The start and demo folders are set through free functions, not held by the
    // fixture, and would otherwise reach the next test.
    void TearDown() override {
        closeAllForms();
        ui::setStartFolder({});
        ui::setDemoFolder({});
    }
    // A folder holding one save, as an install folder does.
    QString installFolder(const QString& name) const {
        // Cleaned with forward slashes, because the tests compare this path as plain text with
        // what the settings and the form give back.
        const QString path = QDir::cleanPath(dir.filePath(name));
        // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QDir().mkpath(path));
        SaveBuilder()
            .player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ"))
            .writeTo(path + "/save0003.dds");
        return path;
    }
    QWidget* folderChoice() {
        ui::showFolSele(nullptr);
        return ready(form("FormFolSele"));
    }
    // A null list gives no entries, so a missing list fails the caller's comparison instead of
    // crashing the run.
    static QStringList entries(QListWidget* list) {
        QStringList texts;
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The box shows the path with the platform's separators; on Windows C:\a comes back as C:/a,
    // the form installFolder returns.
    static QString chosenFolder(QWidget* fol) {
        return QDir::fromNativeSeparators(control<QLineEdit>(fol, "TextMsg")->text());
    }

    QTemporaryDir dir;
    MessageLog messages;
};

TEST_F(RecentFolders, TheShownSlotListsFolderIsOfferedNextTimeAndLeadsToItsSlots) {
    const QString game = installFolder(QStringLiteral("ゲーム"));
    QWidget* fol = folderChoice();
    // findChild also finds hidden widgets, so null means the list does not exist at all while
    // there is nothing to offer.
    EXPECT_EQ(fol->findChild<QListWidget*>(QStringLiteral("ListRecent")), nullptr) << "nothing to offer yet";
    auto* tree = control<QTreeView>(fol, "Dir1");
    tree->setCurrentIndex(rowOf(tree, game));
    click(fol, "CommandOK");
    ASSERT_NE(form("FormFileSitei"), nullptr);
    // Reaching the slot list is what remembers the folder; no test code calls rememberFolder here.
    EXPECT_EQ(settings().recentFolders(), QStringList{game});
    closeAllForms();

    fol = folderChoice();
    auto* recent = control<QListWidget>(fol, "ListRecent");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(entries(recent), QStringList{QDir::toNativeSeparators(game)});
    EXPECT_EQ(control<QLabel>(fol, "LabelRecent")->text(), QStringLiteral("最近使ったフォルダ"));
    // The folder list still starts at the working directory.
    EXPECT_EQ(chosenFolder(fol), QDir::currentPath());

    // One click on the entry moves the folder list, and the path box and drive follow; OK then
    // works as for a folder picked in the tree.
    clickRow(recent, 0);
    EXPECT_EQ(chosenFolder(fol), game);
    // The drive list names the folder's drive.
    EXPECT_EQ(control<QComboBox>(fol, "Drive1")->currentText(),
              QDir::toNativeSeparators(QStorageInfo(game).rootPath()));
    click(fol, "CommandOK");
    // SaveFolder ends in a slash, the remembered folder does not.
    EXPECT_EQ(session().SaveFolder, game + u'/');
    QWidget* list = form("FormFileSitei");
    ASSERT_NE(list, nullptr);
    // The row is the slot number: save0003.dds fills row 3.
    EXPECT_EQ(control<QListWidget>(list, "ListLoadList")->item(3)->text(), QStringLiteral("ナオヤ"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RecentFolders, NewestFirstWithoutTheFoldersThatAreGone) {
    const QString a = installFolder("a"), b = installFolder("b"), c = installFolder("c");
    // The second a moves to the front instead of standing twice: a, b, c, a gives a, c, b, and
    // with b deleted from disk a, c is left.
    for (const QString& f : {a, b, c, a})
        settings().rememberFolder(f);
    ASSERT_TRUE(QDir(b).removeRecursively());
    QWidget* fol = folderChoice();
    EXPECT_EQ(entries(control<QListWidget>(fol, "ListRecent")),
              (QStringList{QDir::toNativeSeparators(a), QDir::toNativeSeparators(c)}));
}

TEST_F(RecentFolders, TheRecentListStandsBesideTheFolderListWhichKeepsItsPlace) {
    settings().rememberFolder(installFolder("a"));
    QWidget* fol = folderChoice();
    // Positions are mapped to the form's coordinates, so controls with different parents can be
    // compared.
    const auto at = [&](const char* name) {
        QWidget* w = control(fol, QString::fromLatin1(name));
        return w ? QRect(w->mapTo(fol, QPoint()), w->size()) : QRect();
    };
    EXPECT_LT(at("Drive1").bottom(), at("Dir1").top());
    EXPECT_LT(at("Dir1").bottom(), at("TextMsg").top());
    EXPECT_LT(at("TextMsg").bottom(), at("CommandOK").top());
    EXPECT_LT(at("Dir1").right(), at("ListRecent").left());
    EXPECT_EQ(at("Dir1").left(), at("TextMsg").left());
}

TEST_F(RecentFolders, DeleteOrTheContextMenuTakesAFolderOffTheList) {
    const QString a = installFolder("a"), b = installFolder("b");
    settings().rememberFolder(a);
    settings().rememberFolder(b);
    QWidget* fol = folderChoice();
    auto* recent = control<QListWidget>(fol, "ListRecent");
    // b was remembered last, so row 0 is b; the click also moves the folder list there.
    clickRow(recent, 0);
    QTest::keyClick(recent, Qt::Key_Delete);
    settle();
    EXPECT_EQ(entries(recent), QStringList{QDir::toNativeSeparators(a)});
    // A second store on the same file reads what is on disk, not what the running settings hold in
    // memory.
    EXPECT_EQ(SettingsStore(settings().file()).recentFolders(), QStringList{a}) << "the file is written";
    EXPECT_EQ(chosenFolder(fol), b) << "the folder list stays where it was";

    // With this policy Qt builds the context menu from the widget's actions, so triggering the
    // action equals choosing the entry, without opening a menu that would block the test.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("一覧から外す"));
    clickRow(recent, 0);
    recent->actions()[0]->trigger();
    EXPECT_EQ(recent->count(), 0);
    EXPECT_TRUE(settings().recentFolders().isEmpty());
}

TEST_F(RecentFolders, TheDemoFolderIsOfferedOnlyWhileNoRecentFolderIs) {
    const QString demo = installFolder("demo");
    ui::setDemoFolder(demo);
    QWidget* fol = folderChoice();
    auto* recent = control<QListWidget>(fol, "ListRecent");
    // The entry shows a label instead of a path, yet a click on it still leads to the folder.
    EXPECT_EQ(entries(recent), QStringList{QStringLiteral("体験用のフォルダ")});
    clickRow(recent, 0);
    EXPECT_EQ(chosenFolder(fol), demo);
    QTest::keyClick(recent, Qt::Key_Delete); // not a remembered folder: it stays
    EXPECT_EQ(recent->count(), 1);
    click(fol, "CommandOK");
    ASSERT_NE(form("FormFileSitei"), nullptr);
    closeAllForms();

    // Opening its slots made the demo folder a remembered one, so it now appears once, by its
    // path.
    EXPECT_EQ(entries(control<QListWidget>(folderChoice(), "ListRecent")),
              QStringList{QDir::toNativeSeparators(demo)});
}

TEST_F(RecentFolders, TheFolderTheProgramWasStartedWithIsWhereTheListStarts) {
    const QString game = installFolder("game");
    ui::setStartFolder(game);
    EXPECT_EQ(chosenFolder(folderChoice()), game);
    closeAllForms();
    // A save file given stands for its folder.
    ui::setStartFolder(game + "/save0003.dds");
    EXPECT_EQ(chosenFolder(folderChoice()), game);
    EXPECT_TRUE(messages.shown.empty());
    closeAllForms();

    // Never created, so the choice falls back to the working directory and names the missing
    // folder in a message.
    const QString missing = dir.filePath("missing");
    ui::setStartFolder(missing);
    EXPECT_EQ(chosenFolder(folderChoice()), QDir::currentPath());
    settle();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].first.contains(QDir::toNativeSeparators(missing)))
        << messages.shown[0].first.toStdString();
    EXPECT_EQ(messages.shown[0].second, ErrorTitleText);
    closeAllForms();
    folderChoice(); // said once
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(RecentFolders, ADamagedSettingsFileIsToldOnceAndTheFolderChoiceWorks) {
    const QString file = dir.filePath("config/yomikado-save-editor.ini");
    QDir().mkpath(dir.filePath("config"));
    // The section header is never closed, and the bytes FF FE are not valid UTF-8.
    writeFile(file, QByteArray("[General\n\xff\xfe garbage"));
    useSettingsFile(file);
    QWidget* fol = folderChoice();
    settle();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].first.contains(QStringLiteral("壊れていた")));
    auto* tree = control<QTreeView>(fol, "Dir1");
    tree->setCurrentIndex(rowOf(tree, installFolder("game")));
    click(fol, "CommandOK");
    EXPECT_NE(form("FormFileSitei"), nullptr);
    settle();
    EXPECT_EQ(messages.shown.size(), 1u);
    // Read afresh from disk: the damaged file has been replaced by a readable one holding the
    // folder just opened.
    EXPECT_EQ(SettingsStore(file).recentFolders().size(), 1);
}

TEST_F(RecentFolders, AnUnwritableSettingsFileIsToldOnceAndTheSlotListOpens) {
    // A plain file stands where the directory is needed, so creating the settings file fails
    // whatever rights the user has.
    writeFile(dir.filePath("taken"), "a file where the settings folder would be");
    useSettingsFile(dir.filePath("taken/yomikado-save-editor.ini"));
    const QString a = installFolder("a");
    QWidget* fol = folderChoice();
    auto* tree = control<QTreeView>(fol, "Dir1");
    tree->setCurrentIndex(rowOf(tree, a));
    click(fol, "CommandOK");
    ASSERT_NE(form("FormFileSitei"), nullptr);
    settle();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].first.contains(QStringLiteral("書き込めませんでした")));
    click(form("FormFileSitei"), "CommandReload");
    // Kept for the run all the same.
    closeAllForms();
    // The list comes from memory here, since nothing could be written to disk.
    EXPECT_EQ(entries(control<QListWidget>(folderChoice(), "ListRecent")),
              QStringList{QDir::toNativeSeparators(a)});
    EXPECT_EQ(messages.shown.size(), 1u);
}

} // namespace
