// The watch on the loaded save: what the game writes while a window of the editor is
// open shows in that window, in a line and without a dialog, and the program's own writes
// never do.
#include "UiTestKit.h"
#include "core/files/FileWatch.h"
#include "core/files/SlotFiles.h"
#include "core/session/Session.h"
#include "ui/kit/SaveChangedLine.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;
using yk::ui::loadedSaveWatch;

namespace {

// What the line promises: a change shows within two seconds, a burst of writes included.
static_assert(FileWatch::LongestDelayMs + FileWatch::QuietMs < 2000);

SaveBuilder gameSave(std::int32_t mag) {
    SaveBuilder b;
    b.mag(mag).makka(500);
    b.human(1).names(QStringLiteral("ユウカ"), QStringLiteral("ナカマ")).level(12);
    return b;
}

// The game saves as games do: a new file renamed over the save.
void gameRenamesOver(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}
// Or it writes into the save in place.
void gameWritesInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.resize(bytes.size()));
}

QWidget* changedLine(QWidget* window) {
    return window ? window->findChild<QWidget*>(QStringLiteral("SaveChangedLine")) : nullptr;
}
bool lineShows(QWidget* window) {
    QWidget* line = changedLine(window);
    return line && line->isVisible();
}

// Waits until the watch has looked at the save again after what happened since `before`.
bool watchReported(int before) {
    return eventually([&] { return loadedSaveWatch().reports() > before; });
}

TEST(SaveWatch, TheGamesSaveShowsInTheEditorAndTheTypedValueStays) {
    GuiSave save(gameSave(1234));
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(lineShows(editor));
    const int heightBefore = editor->height();
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("99999"));

    const QByteArray game = gameSave(42).build();
    gameRenamesOver(save.path, game);
    ASSERT_TRUE(eventually([&] { return lineShows(editor); }));
    EXPECT_EQ(control<QLabel>(changedLine(editor), "LabelSaveChanged")->text(), ui::SaveChangedText);
    EXPECT_EQ(control<QPushButton>(changedLine(editor), "CommandReread")->text(), QStringLiteral("読み直す"));
    EXPECT_GT(editor->height(), heightBefore); // the window makes room for the line
    EXPECT_EQ(textOf(editor, "Text1"), QStringLiteral("99999"));
    EXPECT_TRUE(save.messages.shown.empty()) << "no dialog";

    // The apply stays refused: nothing written over the game's save.
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_TRUE(save.messages.shown[0].first.contains(QStringLiteral("外で変更されています")));
    EXPECT_EQ(save.bytes(), game);
}

// The line makes room for itself by moving the window's controls: the box the player is
// typing in keeps the keyboard, in a window that can grow and in one whose controls then
// scroll.
TEST(SaveWatch, TheBoxBeingTypedInKeepsTheKeyboardWhenTheLineShows) {
    for (const bool scrolls : {false, true}) {
        SCOPED_TRACE(scrolls ? "the controls scroll" : "the window grows");
        GuiSave save(gameSave(1234));
        QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
        ASSERT_NE(editor, nullptr);
        // The room the test program lays windows out in comes back afterwards, whatever
        // happens here: later tests measure windows against it.
        struct RoomBack {
            QSize room;
            ~RoomBack() { ui::setWindowRoom(room); }
        } back{ui::windowRoomFor(editor)};
        if (scrolls)
            ui::setWindowRoom(editor->size());
        auto* box = control<QLineEdit>(editor, "Text1");
        box->setFocus();
        ASSERT_EQ(editor->focusWidget(), box);
        gameRenamesOver(save.path, gameSave(42).build());
        ASSERT_TRUE(eventually([&] { return lineShows(editor); }));
        EXPECT_EQ(editor->findChild<QScrollArea*>(QStringLiteral("SaveChangedScroll")) != nullptr, scrolls);
        EXPECT_EQ(editor->focusWidget(), box);
        EXPECT_TRUE(eventually([&] { return box->isVisible(); }));
    }
}

TEST(SaveWatch, RereadShowsTheSavesValuesAndWatchesOnAfterARename) {
    GuiSave save(gameSave(1234));
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    const int heightBefore = editor->height();

    gameRenamesOver(save.path, gameSave(42).build());
    ASSERT_TRUE(eventually([&] { return lineShows(editor); }));
    click(changedLine(editor), "CommandReread");
    EXPECT_EQ(textOf(editor, "Text1"), QStringLiteral("42"));
    EXPECT_FALSE(lineShows(editor));
    EXPECT_EQ(editor->height(), heightBefore);

    // The renamed-over save is watched again: a later write in place shows as well.
    gameWritesInPlace(save.path, gameSave(43).build());
    ASSERT_TRUE(eventually([&] { return lineShows(editor); }));
    click(changedLine(editor), "CommandReread");
    EXPECT_EQ(textOf(editor, "Text1"), QStringLiteral("43"));

    // Read anew, the save takes the user's apply again.
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("7"));
    click(editor, "Command1");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(textOf(form(QStringLiteral("FormEditList")), "TextMag"), QStringLiteral("7"));
    EXPECT_EQ(save.bytes(), gameSave(7).build());
}

TEST(SaveWatch, TheProgramsOwnWritesNeverShowIt) {
    GuiSave save(gameSave(1234));
    // In place: a one-field apply.
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("7"));
    int before = loadedSaveWatch().reports();
    click(editor, "Command1");
    ASSERT_TRUE(watchReported(before));
    QWidget* menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(lineShows(menu));

    // By the rebuild, which renames a new file over the save: a magic more for human 1.
    session().editTarget = {1, 1};
    ui::showStatus(menu);
    QWidget* status = form(QStringLiteral("FormStatus"));
    ASSERT_NE(status, nullptr);
    click(status, "CommandMAGIC");
    QWidget* mahou = status->findChild<QWidget*>(QStringLiteral("FormMahou"));
    click(mahou, "CommandZou");
    click(mahou, "Command1");
    before = loadedSaveWatch().reports();
    click(status, "CommandHANEI");
    EXPECT_TRUE(save.messages.shown.empty());
    ASSERT_TRUE(watchReported(before));
    menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(lineShows(menu));
    EXPECT_EQ(save.bytes().size(), save.original.size() + 2);
}

// The writes made from the edit menu while it stays open: an undo, and a restore from the
// backups' window over it, which stays open after it. Neither is the game's.
TEST(SaveWatch, AnUndoOrARestoreFromTheMenuNeverShowsIt) {
    GuiSave save(gameSave(1234));
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("7"));
    click(editor, "Command1");
    QWidget* menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);

    int before = loadedSaveWatch().reports();
    click(menu, "CommandUndo");
    ASSERT_EQ(save.bytes(), save.original);
    ASSERT_TRUE(watchReported(before));
    settle();
    menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(lineShows(menu));

    click(menu, "CommandBackup");
    QWidget* dialog = form(QStringLiteral("FormBackup"));
    ASSERT_NE(dialog, nullptr);
    before = loadedSaveWatch().reports();
    click(dialog, "CommandRestore"); // the newest backup: the save the undo replaced
    ASSERT_EQ(save.bytes(), gameSave(7).build());
    ASSERT_TRUE(watchReported(before));
    settle();
    EXPECT_EQ(form(QStringLiteral("FormBackup")), dialog) << "the backups' window stays";
    EXPECT_FALSE(lineShows(menu));
    EXPECT_EQ(save.messages.shown.size(), 1u); // the restore's own message only
}

TEST(SaveWatch, TheEditMenuShowsItAndRereadWalksTheNewLayout) {
    GuiSave save(gameSave(1234));
    QWidget* menu = save.openMenu();
    ASSERT_NE(menu, nullptr);
    SaveBuilder game = gameSave(42);
    game.human(0).magic(2); // every later position moves
    gameRenamesOver(save.path, game.build());
    ASSERT_TRUE(eventually([&] { return lineShows(menu); }));
    EXPECT_EQ(textOf(menu, "TextMag"), QStringLiteral("1234"));
    click(changedLine(menu), "CommandReread");
    menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(textOf(menu, "TextMag"), QStringLiteral("42"));
    EXPECT_FALSE(lineShows(menu));
    EXPECT_TRUE(save.messages.shown.empty());
}

TEST(SaveWatch, ADialogShowsItAndRereadClosesItAndReloadsItsEditor) {
    GuiSave save(gameSave(1234));
    QWidget* menu = save.openMenu();
    session().editTarget = {1, 1};
    ui::showStatus(menu);
    QWidget* status = form(QStringLiteral("FormStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(textOf(status, "TextLevel"), QStringLiteral("12"));
    click(status, "CommandCHART");
    QWidget* chart = status->findChild<QWidget*>(QStringLiteral("FormChart"));
    ASSERT_TRUE(chart->isVisible());
    const QSize statusSize = status->size();

    SaveBuilder game = gameSave(1234);
    game.human(1).level(30);
    gameWritesInPlace(save.path, game.build());
    ASSERT_TRUE(eventually([&] { return lineShows(chart) && lineShows(status); }));
    // The largest window has no room to grow by the line: its controls scroll instead.
    const QSize room = ui::windowRoomFor(status);
    EXPECT_LE(status->height(), room.height());
    EXPECT_LE(status->width(), room.width());
    if (auto* scroll = status->findChild<QScrollArea*>(QStringLiteral("SaveChangedScroll"))) {
        EXPECT_EQ(scroll->widget()->size(), statusSize) << "the controls keep their room";
    }
    click(changedLine(chart), "CommandReread");
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(textOf(status, "TextLevel"), QStringLiteral("30"));
    EXPECT_FALSE(lineShows(status));
    EXPECT_TRUE(save.messages.shown.empty());
}

TEST(SaveWatch, ComingBackToTheWindowLooksAgain) {
    GuiSave save(gameSave(1234));
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    settle();
    ASSERT_FALSE(lineShows(editor));
    // As on a file system that sends no notifications: only the window's activation (here
    // sent, on a real X server perhaps also the window system's own) looks at the save.
    loadedSaveWatch().stop();
    gameRenamesOver(save.path, gameSave(42).build());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(editor, &activate);
    EXPECT_TRUE(lineShows(editor));
}

TEST(SaveWatch, AFolderOfTenThousandFilesDoesNotSlowTheWatch) {
    GuiSave save(gameSave(1234));
    QWidget* menu = save.openMenu();
    ASSERT_NE(menu, nullptr);
    // Ten thousand other files appear beside the save at once: one look, and no line.
    const int before = loadedSaveWatch().reports();
    for (int i = 0; i < 10000; ++i)
        writeFile(save.file(QStringLiteral("other%1.dat").arg(i)), QByteArray("x"));
    ASSERT_TRUE(watchReported(before));
    settle();
    EXPECT_LE(loadedSaveWatch().reports() - before, 2);
    EXPECT_FALSE(lineShows(menu));
    // The save's own change still shows.
    gameWritesInPlace(save.path, gameSave(42).build());
    EXPECT_TRUE(eventually([&] { return lineShows(menu); }));
}

} // namespace
