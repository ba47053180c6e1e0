// The way from the introduction to the edit menu and back, through the real forms.
#include "SaveBuilder.h"
#include "UiTestKit.h"
#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/EditListEditor.h"
#include "editors/StartUpEditor.h"
#include "ui/FormEditList.h"
#include "ui/FormTop.h"
#include "ui/kit/Navigation.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// Gives each test a temporary folder with one good save in slot 3 and a log of the messages shown.
// Windows are found by name through form(), since the program opens and replaces them itself.
// TearDown closes them while the folder and the log still exist, because members are destroyed
// only after it.
class StartUpForms : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is shared by the whole test program, so a folder or save name left by an
        // earlier test has to go first.
        fixture::resetSession();
        SaveBuilder save;
        save.player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ"))
            .makka(1234)
            .mag(5678)
            .position(0, 0, 0x1A, 2)
            .moon(4);
        // The number in the file name is the slot's row, counted from 0: save0003.dds fills row 3
        // of the lists, and the other rows stay without a save unless a test adds one.
        save.writeTo(dir.path() + QStringLiteral("/save0003.dds"));
    }
    void TearDown() override { closeAllForms(); }

    // Opens the introduction, accepts it and points the folder list at folder.
    QWidget* folderChoiceAt(const QString& folder) {
        // A test may have shown the introduction already; a second one would leave two windows of
        // the same name for form() to find.
        if (!form("FormTop"))
            (new ui::FormTop)->show();
        click(form("FormTop"), "Command1");
        QWidget* fol = form("FormFolSele");
        auto* tree = control<QTreeView>(fol, "Dir1");
        tree->setCurrentIndex(rowOf(tree, folder));
        return fol;
    }
    // The folder has to hold a save. Without one the OK is refused with a message, the folder
    // choice stays and no slot list opens.
    QWidget* slotListOf(const QString& folder) {
        click(folderChoiceAt(folder), "CommandOK");
        return form("FormFileSitei");
    }

    QTemporaryDir dir;
    MessageLog messages;
};

TEST_F(StartUpForms, IntroductionToEditMenuAndBack) {
    (new ui::FormTop)->show();
    EXPECT_EQ(visibleForms(), QStringList{"FormTop"});
    EXPECT_EQ(form("FormTop")->windowTitle(), QStringLiteral("紹介と注意"));

    QWidget* fol = folderChoiceAt(dir.path());
    EXPECT_EQ(visibleForms(), QStringList{"FormFolSele"});
    // The chosen folder is shown as the system writes paths.
    EXPECT_EQ(control<QLineEdit>(fol, "TextMsg")->text(), QDir::toNativeSeparators(dir.path()));

    click(fol, "CommandOK");
    // The folder choice stays visible behind the slot list but disabled, so that closing the list
    // can give it back as it was.
    EXPECT_EQ(visibleForms(), (QStringList{"FormFileSitei", "FormFolSele"}));
    EXPECT_FALSE(fol->isEnabled());
    // The session keeps the folder with a closing slash, which the path from QTemporaryDir lacks.
    EXPECT_EQ(session().SaveFolder, dir.path() + u'/');

    QWidget* list = form("FormFileSitei");
    auto* names = control<QListWidget>(list, "ListLoadList");
    auto* load = control<QPushButton>(list, "CommandLoad");
    // There are 16 rows however few saves the folder holds; a slot without a file is listed too,
    // with "不明" as its place.
    ASSERT_EQ(names->count(), 16);
    EXPECT_EQ(names->item(3)->text(), QStringLiteral("ナオヤ"));
    EXPECT_EQ(control<QListWidget>(list, "ListLevel")->item(3)->text(), QStringLiteral("42"));
    EXPECT_EQ(control<QListWidget>(list, "ListPlace")->item(0)->text(), QStringLiteral("不明"));
    EXPECT_TRUE(load->isHidden());

    // Two separate states: the load button is hidden until a row is chosen, then visible, but
    // enabled only if that row can be loaded. Row 0 has no save, row 3 has one.
    clickRow(names, 0);
    EXPECT_TRUE(load->isVisible());
    EXPECT_FALSE(load->isEnabled());
    clickRow(names, 3);
    EXPECT_TRUE(load->isEnabled());
    QTest::keyClick(names, Qt::Key_Up); // the keys move the choice too
    EXPECT_FALSE(load->isEnabled());
    QTest::keyClick(names, Qt::Key_Down);
    EXPECT_TRUE(load->isEnabled());

    click(list, "CommandLoad");
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(session().SaveName, QStringLiteral("save0003.dds"));
    QWidget* menu = form("FormEditList");
    EXPECT_EQ(control<QLineEdit>(menu, "TextMag")->text(), QStringLiteral("5678"));
    EXPECT_EQ(control<QLineEdit>(menu, "TextMakka")->text(), QStringLiteral("1234"));
    EXPECT_EQ(control<QLineEdit>(menu, "TextBasyo")->text(), QStringLiteral("マップNo. 1A h"));
    EXPECT_EQ(control<QLineEdit>(menu, "TextBasyoKaisuu")->text(), QStringLiteral("No. 2 h"));
    EXPECT_EQ(control<QLineEdit>(menu, "TextMoon")->text(), QStringLiteral("5/28 Moon"));

    // Loading closed the folder choice as well, so the slot list now comes back alone.
    click(menu, "CommandRefile");
    EXPECT_EQ(visibleForms(), QStringList{"FormFileSitei"});
    click(form("FormFileSitei"), "CommandReload"); // a fresh folder choice
    EXPECT_EQ(visibleForms(), QStringList{"FormFolSele"});
    EXPECT_TRUE(form("FormFolSele")->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartUpForms, ProgramEndsWithItsLastWindow) {
    (new ui::FormTop)->show();
    click(form("FormTop"), "Command2");
    EXPECT_TRUE(visibleForms().isEmpty());

    // The slot list reached from the edit menu is the only window: its close box ends the run.
    QWidget* list = slotListOf(dir.path());
    clickRow(control<QListWidget>(list, "ListLoadList"), 3);
    click(list, "CommandLoad");
    click(form("FormEditList"), "CommandRefile");
    // No folder choice waits behind this list, unlike one opened straight from FormFolSele, so
    // closing it must not bring up another window.
    form("FormFileSitei")->close();
    EXPECT_TRUE(visibleForms().isEmpty());
}

TEST_F(StartUpForms, SlotListCloseBoxGivesTheFolderChoiceBack) {
    QWidget* list = slotListOf(dir.path());
    list->close();
    EXPECT_EQ(visibleForms(), QStringList{"FormFolSele"});
    EXPECT_TRUE(form("FormFolSele")->isEnabled());
}

// The refusal leaves the folder choice enabled and alone, so the user can pick another folder at
// once.
TEST_F(StartUpForms, FolderWithoutSavesIsRefused) {
    QTemporaryDir empty;
    QWidget* fol = folderChoiceAt(empty.path());
    click(fol, "CommandOK");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first,
              QStringLiteral("このフォルダには、ヨミカドのセーブファイルはありません"));
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_EQ(visibleForms(), QStringList{"FormFolSele"});
    EXPECT_TRUE(fol->isEnabled());
}

TEST_F(StartUpForms, UnusableDriveIsReportedAndTheFirstDriveComesBack) {
    QWidget* fol = folderChoiceAt(dir.path());
    auto* drives = control<QComboBox>(fol, "Drive1");
    // A path below the test's own folder that was never created, so it is unusable on every
    // machine.
    drives->addItem(dir.path() + QStringLiteral("/no-such-drive"));
    drives->setCurrentIndex(drives->count() - 1);
    // The combo box signals the change within setCurrentIndex, so no waiting is needed. Exactly
    // one message also means that the jump back to the first drive reports nothing.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, QStringLiteral("使用できないドライブを選択しました"));
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_EQ(drives->currentIndex(), 0);
    EXPECT_EQ(control<QLineEdit>(fol, "TextMsg")->text(), drives->itemText(0));
}

TEST_F(StartUpForms, BrokenSaveIsReportedAndTheSlotListStays) {
    // Cut to 2000 bytes, the save can still be chosen in row 4; the damage is reported only when
    // it is loaded.
    SaveBuilder().truncateTo(2000).writeTo(dir.path() + QStringLiteral("/save0004.dds"));
    const QByteArray before = fixture::readFile(dir.path() + QStringLiteral("/save0004.dds"));
    QWidget* list = slotListOf(dir.path());
    clickRow(control<QListWidget>(list, "ListLoadList"), 4);
    click(list, "CommandLoad");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].first.contains(QStringLiteral("save0004.dds")));
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_EQ(visibleForms(), (QStringList{"FormFileSitei", "FormFolSele"}));
    // A load that fails must leave the file as it was, byte for byte.
    EXPECT_EQ(fixture::readFile(dir.path() + QStringLiteral("/save0004.dds")), before);
}

TEST_F(StartUpForms, EditMenuHoverHelpStaysUntilAnotherControl) {
    QWidget* list = slotListOf(dir.path());
    clickRow(control<QListWidget>(list, "ListLoadList"), 3);
    click(list, "CommandLoad");
    QWidget* menu = ready(form("FormEditList"));
    auto* msg = control<QLineEdit>(menu, "TextMSG");
    EXPECT_EQ(msg->text(), QStringLiteral("メッセージの表示欄です。"));
    // The pointer's move reaches the control through the event loop, so the help text is waited
    // for and not read at once.
    const auto moveTo = [&](const char* name, const QString& help) {
        QTest::mouseMove(control<QWidget>(menu, name));
        EXPECT_TRUE(eventually([&] { return msg->text() == help; }))
            << name << " shows " << msg->text().toStdString();
    };
    for (const ui::MenuButton& h : ui::menuButtons())
        moveTo(h.control, h.help);
    moveTo("TextMoon", QStringLiteral("現在の月齢の確認欄です"));
    // Ends the round on a control with a known text, which the label below must leave standing.
    moveTo("CommandMag", QStringLiteral("現在の所持MAGを改変します"));
    auto* label = control<QLabel>(menu, "Label2");
    QTest::mouseMove(label);
    // The text is already the expected one before the pointer moves. Without this wait the next
    // check would pass even if the label had not been reached yet.
    ASSERT_TRUE(eventually([&] { return label->underMouse(); }));
    EXPECT_EQ(msg->text(), QStringLiteral("現在の所持MAGを改変します"));
}

TEST_F(StartUpForms, FormsNameTheirControlsForAssistiveTools) {
    (new ui::FormTop)->show();
    // The introduction is checked before slotListOf, because accepting it there closes it. The
    // folder choice can still be checked afterwards, as it stays open behind the slot list.
    expectNamedControls(form("FormTop"));
    QWidget* list = slotListOf(dir.path());
    expectNamedControls(form("FormFolSele"));
    expectNamedControls(list);
    clickRow(control<QListWidget>(list, "ListLoadList"), 3);
    click(list, "CommandLoad");
    QWidget* menu = form("FormEditList");
    expectNamedControls(menu);
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("改変する項目の指定"));
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize()); // fixed size
    EXPECT_FALSE(menu->windowFlags() & Qt::WindowMinMaxButtonsHint);
}

// A double-click or Enter on a row loads it when it can be loaded, and only then.
TEST_F(StartUpForms, DoubleClickAndEnterLoadALoadableRow) {
    QWidget* list = ready(slotListOf(dir.path()));
    auto* names = control<QListWidget>(list, "ListLoadList");
    doubleClickRow(names, 0); // "不明"
    EXPECT_EQ(visibleForms(), (QStringList{"FormFileSitei", "FormFolSele"}));
    names->setFocus();
    // The double-click has left row 0 chosen, so this Enter falls on a row without a save and must
    // do nothing either.
    press(list, Qt::Key_Return);
    EXPECT_EQ(visibleForms(), (QStringList{"FormFileSitei", "FormFolSele"}));
    doubleClickRow(names, 3);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(session().SaveName, QStringLiteral("save0003.dds"));
    EXPECT_TRUE(messages.shown.empty());
}

// Taking the focus with Tab chooses no slot; the first arrow key chooses the first one.
TEST_F(StartUpForms, TabIntoTheSlotListChoosesNothing) {
    QWidget* list = ready(slotListOf(dir.path()));
    auto* names = control<QListWidget>(list, "ListLoadList");
    auto* load = control<QPushButton>(list, "CommandLoad");
    // A Qt item view that takes the focus without a current row makes the first one current by
    // itself. The list has to prevent that, or the Down key below would move on to row 1 instead
    // of choosing row 0.
    names->setFocus(Qt::TabFocusReason);
    // A widget has the focus only in the active window, which is why the list went through ready()
    // first.
    ASSERT_TRUE(eventually([&] { return names->hasFocus(); }));
    EXPECT_FALSE(names->currentIndex().isValid());
    EXPECT_TRUE(names->selectedItems().isEmpty());
    EXPECT_TRUE(load->isHidden());
    expectFocusMarkWithoutSelection(names);
    press(list, Qt::Key_Down);
    EXPECT_EQ(names->currentRow(), 0);
    EXPECT_TRUE(names->item(0)->isSelected());
    EXPECT_TRUE(load->isVisible());
    EXPECT_FALSE(load->isEnabled());
}

// The chosen slot is marked across its whole row: name, level and place.
TEST_F(StartUpForms, TheChosenSlotIsMarkedAcrossItsRow) {
    QWidget* list = ready(slotListOf(dir.path()));
    auto* names = control<QListWidget>(list, "ListLoadList");
    clickRow(names, 3);
    for (const char* column : {"ListLevel", "ListPlace"}) {
        auto* view = control<QListWidget>(list, column);
        const QList<QListWidgetItem*> marked = view->selectedItems();
        ASSERT_EQ(marked.size(), 1) << column;
        EXPECT_EQ(view->row(marked.front()), 3) << column;
        const QRect row = view->visualItemRect(view->item(3));
        // The selection model alone would not prove that the mark is drawn, so one pixel is read
        // near the left edge, at half the row's height. The columns are disabled, hence the
        // highlight colour of the disabled group.
        EXPECT_EQ(view->viewport()->grab(row).toImage().pixel(2, row.height() / 2),
                  view->palette().color(QPalette::Disabled, QPalette::Highlight).rgb())
            << column;
    }
    press(list, Qt::Key_Down); // the row follows the keys too
    auto* places = control<QListWidget>(list, "ListPlace");
    ASSERT_EQ(places->selectedItems().size(), 1);
    EXPECT_EQ(places->row(places->selectedItems().front()), 4);
}

// The folder list reads a folder once: it watches no folder (a change in a busy folder on
// the way would have it read and sort everything again) and looks up no icon per entry.
TEST_F(StartUpForms, TheFolderListWatchesNothingAndLooksUpNoIcons) {
    QWidget* fol = folderChoiceAt(dir.path());
    auto* tree = control<QTreeView>(fol, "Dir1");
    // The tree shows the file system model through a proxy, so the options and the icon provider
    // have to be read from the source model behind it.
    auto* shown = qobject_cast<QAbstractProxyModel*>(tree->model());
    ASSERT_NE(shown, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel());
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->testOption(QFileSystemModel::DontWatchForChanges));
    const QAbstractFileIconProvider* icons = files->iconProvider();
    ASSERT_NE(icons, nullptr);
    EXPECT_FALSE(icons->icon(QFileInfo(dir.filePath("a.txt"))).isNull()); // the program's own pictures
    // Equal cache keys mean the same shared picture: files of different types get one icon, and so
    // do different folders below. The two files need not exist, since QFileInfo only carries their
    // names.
    EXPECT_EQ(icons->icon(QFileInfo(dir.filePath("a.txt"))).cacheKey(),
              icons->icon(QFileInfo(dir.filePath("b.png"))).cacheKey());
    EXPECT_EQ(icons->icon(QFileInfo(dir.path())).cacheKey(),
              icons->icon(QFileInfo(QDir::tempPath())).cacheKey());
}

// The level and place columns take no input but read like the names beside them.
TEST_F(StartUpForms, TheDisabledColumnsAreDrawnInTheTextColour) {
    QWidget* list = slotListOf(dir.path());
    const QPalette names = control<QListWidget>(list, "ListLoadList")->palette();
    for (const char* column : {"ListLevel", "ListPlace"}) {
        auto* view = control<QListWidget>(list, column);
        EXPECT_FALSE(view->isEnabled()) << column;
        // A disabled view paints with the disabled group of its palette, which would normally be
        // greyed. It is therefore this group that has to match the active colours of the names
        // list.
        EXPECT_EQ(view->palette().color(QPalette::Disabled, QPalette::Text),
                  names.color(QPalette::Active, QPalette::Text))
            << column;
        EXPECT_EQ(view->palette().color(QPalette::Disabled, QPalette::Base),
                  names.color(QPalette::Active, QPalette::Base))
            << column;
    }
}

// Whether a window has become the active window since the watch began.
struct WasActivated : QObject {
    // Qt drops a destroyed filter from the window by itself, so this object may go out of scope
    // before the window does.
    explicit WasActivated(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Once set, the flag stays set. The folder choice is active only briefly before the slot
        // list takes over, and a later look at isActiveWindow() could miss it.
        yes |= e->type() == QEvent::WindowActivate;
        // The event goes on to the window, whose own reaction to it is what the test examines.
        return false;
    }
    bool yes = false;
};

// While the slot list is open the folder choice takes no input, its close box included:
// the folder the user browsed to is still there when the slot list gives it back; a click
// on it brings the slot list forward.
TEST_F(StartUpForms, TheFolderChoiceStaysWhileTheSlotListIsOpen) {
    QWidget* list = ready(slotListOf(dir.path()));
    QWidget* fol = form("FormFolSele");
    WasActivated folActivated(fol);
    fol->activateWindow(); // as a click on it does
    // The slot list is active from the start, so the check after this one means something only
    // once the folder choice has really been activated.
    ASSERT_TRUE(eventually([&] { return folActivated.yes; }));
    EXPECT_TRUE(eventually([&] { return list->isActiveWindow(); }));
    // close() returns false when the window refuses its close event, as it must while the slot
    // list is open.
    EXPECT_FALSE(fol->close());
    EXPECT_EQ(visibleForms(), (QStringList{"FormFileSitei", "FormFolSele"}));
    list->close();
    EXPECT_EQ(visibleForms(), QStringList{"FormFolSele"});
    // The same object, not a new window of the same name: only so is the user's place in the
    // folder tree kept.
    EXPECT_EQ(form("FormFolSele"), fol);
    EXPECT_TRUE(fol->isEnabled());
    EXPECT_EQ(control<QLineEdit>(fol, "TextMsg")->text(), QDir::toNativeSeparators(dir.path()));
    EXPECT_TRUE(fol->close());
    EXPECT_TRUE(visibleForms().isEmpty());
}

// Tab goes round the menu's buttons; the read-only summary boxes are left out.
TEST_F(StartUpForms, TheMenuTabChainLeavesOutTheSummaryBoxes) {
    QWidget* list = slotListOf(dir.path());
    clickRow(control<QListWidget>(list, "ListLoadList"), 3);
    click(list, "CommandLoad");
    QWidget* menu = ready(form("FormEditList"));
    QStringList reached;
    // 32 presses take the focus round more than once: the menu has eleven captioned buttons, and
    // Tab goes back to the first stop after the last.
    for (int i = 0; i < 2 * 16; ++i) {
        press(menu, Qt::Key_Tab);
        if (QWidget* w = menu->focusWidget())
            reached << w->objectName();
    }
    // Both loops run over the program's own tables, so a button or summary box added there is
    // checked without a change here.
    for (const ui::MenuButton& b : ui::menuButtons())
        EXPECT_TRUE(reached.contains(QString::fromLatin1(b.control))) << b.control;
    for (const MenuField& f : MenuFields)
        EXPECT_FALSE(reached.contains(QString::fromLatin1(f.control))) << f.control;
}

// Every button of the menu shows its caption, spelt out here so that a wrong or missing
// text shows (the restore dialog's comes from another unit).
TEST_F(StartUpForms, EveryMenuButtonShowsItsCaption) {
    QWidget* list = slotListOf(dir.path());
    clickRow(control<QListWidget>(list, "ListLoadList"), 3);
    click(list, "CommandLoad");
    QWidget* menu = ready(form("FormEditList"));
    const std::pair<const char*, QString> captions[] = {
        {"CommandMag", QStringLiteral("MAG")},
        {"CommandMakka", QStringLiteral("マッカ")},
        {"CommandMoon", QStringLiteral("MOON")},
        {"CommandMAP", QStringLiteral("MAPPING")},
        {"CommandItem", QStringLiteral("ITEM")},
        {"CommandEditCha", QStringLiteral("STATUS")},
        {"CommandChnge", QStringLiteral("CHNGE")},
        {"CommandDDS", QStringLiteral("DDS")},
        {"CommandSYStem", QStringLiteral("SYSTEM")},
        {"CommandRefile", QStringLiteral("Other_File")},
        {"CommandBackup", QStringLiteral("バックアップ…")},
    };
    // Nothing compares this list with menuButtons(), so a button added to the menu needs its own
    // row above to be checked.
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(control<QPushButton>(menu, name)->text(), caption) << name;
}

} // namespace
