// The restore dialog through the real forms: opened from the slot list on the selected row
// and from the edit menu on the loaded save, over the form it came from; a restore there
// replaces the save, and the form it came from shows the restored save afterwards.
#include "UiTestKit.h"
#include "core/backup/BackupStore.h"
#include "core/files/SlotFiles.h"
#include "core/save/SaveAccess.h"
#include "editors/BackupEditor.h"
#include "editors/history/SaveDiff.h"
#include "records/CharacterRecordMap.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeView>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// The forms' backups go to a store of the test's own while it lives.
struct OwnStore {
    OwnStore() : before(session().backup.root) { session().backup.root = dir.path(); }
    ~OwnStore() { session().backup.root = before; }
    BackupStore of(const QString& savePath) const { return BackupStore(dir.path(), savePath); }
    QTemporaryDir dir;
    QString before;
};

// The rows of one of the dialog's lists, a row's columns (those that show anything)
// joined by an ideographic space.
QStringList linesOf(QWidget* dialog, const char* list) {
    QStringList lines;
    if (auto* view = control<QAbstractItemView>(dialog, QString::fromLatin1(list))) {
        const QAbstractItemModel* m = view->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList columns;
            for (int c = 0; c < m->columnCount(); ++c)
                if (const QString text = m->index(row, c).data().toString(); !text.isEmpty())
                    columns << text;
            lines << columns.join(QChar(0x3000));
        }
    }
    return lines;
}

// The dialog once the chosen backup's comparison, made off the GUI thread, is in.
QWidget* compared(QWidget* dialog) {
    if (dialog) {
        EXPECT_TRUE(eventually([&] { return linesOf(dialog, "ListDiff") != QStringList{ComparingLine}; }));
    }
    return dialog;
}

// The row the backup list has chosen; -1 for none.
int chosenRow(QWidget* dialog) {
    auto* view = control<QAbstractItemView>(dialog, QStringLiteral("ListBackup"));
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

// The slot list of a folder holding slot 3 only, with a backup of slot 3 that holds
// another player.
class SlotListBackups : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::resetSession(); // the store set above, and its question, stay
        session().SaveFolder = withSeparator(dir.path());
        now.player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ")).mag(5678);
        now.writeTo(path);
        backup.player(QStringLiteral("アキラ"), 50, QStringLiteral("シンジュク")).mag(10);
        backup.human(1).magic(4);
        ASSERT_TRUE(store.of(path).keep(backup.build(), QStringLiteral("所持Ｍａｇの改変")));
        ui::showFileSitei(nullptr);
        list = ready(form(QStringLiteral("FormFileSitei")));
    }
    void TearDown() override { closeAllForms(); }

    QTemporaryDir dir;
    OwnStore store;
    QString path = withSeparator(dir.path()) + slotFileName(3);
    SaveBuilder now, backup;
    QWidget* list = nullptr;
    MessageLog messages;
};

TEST_F(SlotListBackups, TheButtonActsOnTheSelectedRowAndTheListShowsTheRestoredSave) {
    auto* button = control<QPushButton>(list, QStringLiteral("CommandBackup"));
    auto* names = control<QListWidget>(list, QStringLiteral("ListLoadList"));
    EXPECT_EQ(button->text(), QStringLiteral("バックアップ…"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled()); // no row selected
    clickRow(names, 3);
    ASSERT_TRUE(button->isEnabled());

    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(visibleForms(), (QStringList{"FormBackup", "FormFileSitei"}));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog); // the slot list takes no input meanwhile
    ASSERT_EQ(linesOf(dialog, "ListBackup").size(), 1);
    EXPECT_TRUE(linesOf(dialog, "ListBackup")[0].contains(QStringLiteral("所持Ｍａｇの改変")));
    EXPECT_FALSE(linesOf(dialog, "ListDiff").isEmpty());

    click(dialog, QStringLiteral("CommandRestore"));
    compared(dialog);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(messages.asked[0].contains(QStringLiteral("違う項目は"))) << messages.asked[0].toStdString();
    EXPECT_EQ(readFile(path), backup.build());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, RestoredMessage);
    // Read again: the save it replaced is the newest backup, listed as the restore's.
    const QStringList lines = linesOf(dialog, "ListBackup");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("バックアップからの復元"))) << lines[0].toStdString();
    EXPECT_EQ(store.of(path).read(store.of(path).list()[0]), now.build());

    press(dialog, Qt::Key_Escape);
    EXPECT_EQ(visibleForms(), QStringList{"FormFileSitei"});
    EXPECT_EQ(names->item(3)->text(), QStringLiteral("アキラ"));
    EXPECT_EQ(control<QListWidget>(list, QStringLiteral("ListLevel"))->item(3)->text(), QStringLiteral("50"));
    EXPECT_TRUE(eventually([&] { return list->isActiveWindow(); }));
    // A missing slot's row has its backups too.
    clickRow(names, 0);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(SlotListBackups, NoWritesNothingAndTheDialogNamesItsControls) {
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    expectNamedControls(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("バックアップからの復元（save0003.dds）"));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()); // fixed size
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_LE(dialog->frameGeometry().width(), 1093);
    EXPECT_LE(dialog->frameGeometry().height(), 558);
    EXPECT_EQ(control<QPushButton>(dialog, QStringLiteral("CommandRestore"))->text(), QStringLiteral("復元"));
    EXPECT_EQ(control<QPushButton>(dialog, QStringLiteral("CommandClose"))->text(), QStringLiteral("閉じる"));

    messages.answer = false;
    press(dialog, Qt::Key_Return); // the default button: the restore, which asks first
    EXPECT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(readFile(path), now.build());
    EXPECT_EQ(store.of(path).list().size(), 1u);
    click(dialog, QStringLiteral("CommandClose"));
    EXPECT_EQ(visibleForms(), QStringList{"FormFileSitei"});
    EXPECT_EQ(control<QListWidget>(list, QStringLiteral("ListLoadList"))->item(3)->text(),
              QStringLiteral("ナオヤ"));
}

// From the edit menu the dialog works on the loaded save; after a restore the menu walks
// the restored save, so that the editors find its layout and are not held to the old
// save's stamp.
TEST(EditMenuBackups, ARestoreIsWalkedByTheMenuThatComesBack) {
    GuiSave save(SaveBuilder().mag(2000));
    OwnStore store;
    SaveBuilder other;
    other.mag(777);
    other.human(0).magic(6);
    other.compDemon(2, 0x150, 9);
    ASSERT_TRUE(store.of(save.path).keep(other.build(), QStringLiteral("ＣＯＭＰ内のメンバーの並び替え")));

    QWidget* menu = ready(save.openMenu());
    click(menu, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(visibleForms(), (QStringList{"FormBackup", "FormEditList"}));
    ASSERT_EQ(linesOf(dialog, "ListBackup").size(), 1);
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("2000 → 777")))
        << linesOf(dialog, "ListDiff").join(u'\n').toStdString();
    click(dialog, QStringLiteral("CommandRestore"));
    compared(dialog);
    EXPECT_EQ(save.bytes(), other.build());

    press(dialog, Qt::Key_Escape);
    QWidget* walked = form(QStringLiteral("FormEditList"));
    ASSERT_NE(walked, nullptr);
    EXPECT_EQ(control<QLineEdit>(walked, QStringLiteral("TextMag"))->text(), QStringLiteral("777"));
    EXPECT_EQ(session().walked, stampOfPath(save.path));
    EXPECT_EQ(session().layout.CompListEnd, other.positions().compListEnd);
    // The next editor works on the restored save.
    click(walked, QStringLiteral("CommandMag"));
    QWidget* mag = form(QStringLiteral("FormMag"));
    ASSERT_NE(mag, nullptr);
    EXPECT_EQ(control<QLineEdit>(mag, QStringLiteral("Text1"))->text(), QStringLiteral("777"));
    ASSERT_EQ(save.messages.shown.size(), 1u) << save.messages.shown.back().first.toStdString();
    EXPECT_EQ(save.messages.shown[0].first, RestoredMessage);
}

// Closing without a restore gives the same menu back, not read again.
TEST(EditMenuBackups, CloseGivesTheMenuBack) {
    GuiSave save{SaveBuilder()};
    OwnStore store;
    QWidget* menu = ready(save.openMenu());
    click(menu, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(linesOf(dialog, "ListDiff"), QStringList{NoBackupsLine});
    EXPECT_FALSE(control<QPushButton>(dialog, QStringLiteral("CommandRestore"))->isEnabled());
    press(dialog, Qt::Key_Return);
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_TRUE(save.messages.asked.empty());
    press(dialog, Qt::Key_Escape);
    EXPECT_EQ(form(QStringLiteral("FormEditList")), menu);
    EXPECT_TRUE(eventually([&] { return menu->isActiveWindow(); }));
    EXPECT_EQ(save.bytes(), save.original);
}

// The window names the slot, lists each backup in aligned columns (Makka named as the edit
// menu names it), and offers 復元 only for a backup that can be restored.
TEST_F(SlotListBackups, TheWindowNamesTheSlotAndOffersOnlyWhatCanBeRestored) {
    ASSERT_TRUE(store.of(path).keep(now.build(), QStringLiteral("所持マッカの改変"))); // equal to the save
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(
        control<QLabel>(dialog, QStringLiteral("Label1"))->text().contains(QStringLiteral("save0003.dds")));
    auto* backups = control<QTreeView>(dialog, QStringLiteral("ListBackup"));
    ASSERT_NE(backups, nullptr);
    EXPECT_TRUE(backups->uniformRowHeights());
    QStringList heads;
    for (int c = 0; c < backups->model()->columnCount(); ++c)
        heads << backups->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, BackupColumnNames);
    EXPECT_TRUE(heads.contains(QStringLiteral("マッカ")));
    ASSERT_EQ(backups->model()->rowCount(), 2);
    // Each summary part in its own column: the MAG of both rows, right-aligned, end at one x.
    const int mag = int(BackupColumnNames.indexOf(QStringLiteral("MAG")));
    EXPECT_EQ(backups->model()->index(0, mag).data().toString(), QStringLiteral("5678"));
    EXPECT_EQ(backups->model()->index(1, mag).data().toString(), QStringLiteral("10"));
    EXPECT_EQ(backups->visualRect(backups->model()->index(0, mag)).right(),
              backups->visualRect(backups->model()->index(1, mag)).right());
    EXPECT_EQ(Qt::Alignment(backups->model()->index(1, mag).data(Qt::TextAlignmentRole).toInt()) &
                  Qt::AlignRight,
              Qt::AlignRight);
    for (const QString& row : linesOf(dialog, "ListBackup"))
        EXPECT_FALSE(row.contains(QStringLiteral("Makka"))) << row.toStdString();

    auto* restore = control<QPushButton>(dialog, QStringLiteral("CommandRestore"));
    EXPECT_EQ(chosenRow(dialog), 0);
    EXPECT_FALSE(restore->isEnabled()); // the newest equals the save
    backups->setFocus();
    press(dialog, Qt::Key_Down);
    compared(dialog);
    EXPECT_EQ(chosenRow(dialog), 1);
    EXPECT_TRUE(restore->isEnabled());
    // A damaged backup is no choice either.
    const std::vector<BackupEntry> entries = store.of(path).list();
    writeFile(store.of(path).folder() + u'/' + entries[1].file, QByteArray("damaged"));
    press(dialog, Qt::Key_Up);
    compared(dialog);
    press(dialog, Qt::Key_Down);
    compared(dialog);
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(linesOf(dialog, "ListBackup")[1].contains(QStringLiteral("【壊れています】")));
    EXPECT_TRUE(messages.asked.empty());
}

// The dialog just opened on path, found without handling any event: the comparison of
// the newest backup has not come back yet.
QWidget* openedNow(const QString& path) {
    ui::showBackup(nullptr, path, {});
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("FormBackup"))
            return w;
    return nullptr;
}

// The window shows before the backup is compared; a 復元 quicker than the comparison asks
// the question with its count all the same, and a window closed while it runs is gone
// safely (the comparison's outcome reaches nothing).
TEST_F(SlotListBackups, TheComparisonComesAfterTheWindowAndA復元WaitsForIt) {
    QWidget* dialog = openedNow(path);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(linesOf(dialog, "ListDiff"), QStringList{ComparingLine});
    auto* restore = control<QPushButton>(dialog, QStringLiteral("CommandRestore"));
    ASSERT_TRUE(restore->isEnabled());
    messages.answer = false;
    restore->click();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(messages.asked[0].contains(
        QStringLiteral("違う項目は %1 個").arg(linesOf(dialog, "ListDiff").size())))
        << messages.asked[0].toStdString();
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("所持MAG: 5678 → 10")));
    EXPECT_EQ(readFile(path), now.build());
    settle(); // the comparison's own hand-back finds it taken
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("所持MAG: 5678 → 10")));
    dialog->close();
    settle();

    for (int round = 0; round < 20; ++round) {
        QWidget* closing = openedNow(path);
        ASSERT_NE(closing, nullptr);
        closing->close();
        if (round % 2)
            settle(); // deleted before the comparison is in, or after
    }
    settle();
    QThreadPool::globalInstance()->waitForDone();
    settle();
    EXPECT_EQ(form(QStringLiteral("FormBackup")), nullptr);
    EXPECT_EQ(readFile(path), now.build());
}

// The differences lie in a view that lays out only the lines it shows.
TEST_F(SlotListBackups, TheDifferencesAreRowsOfOneSize) {
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    auto* lines = control<QListView>(dialog, QStringLiteral("ListDiff"));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->uniformItemSizes());
    const QStringList shown = linesOf(dialog, "ListDiff");
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown.contains(QStringLiteral("所持MAG: 5678 → 10"))) << shown.join(u'\n').toStdString();
    // The longest line is not cut to the first one's width.
    int longest = 0;
    for (int row = 0; row < shown.size(); ++row)
        longest = std::max(longest, lines->fontMetrics().horizontalAdvance(shown[row]));
    EXPECT_GE(lines->visualRect(lines->model()->index(0, 0)).width(), longest);
}

// After a restore the game refused (it saved meanwhile), the backup the user chose stays
// chosen, not the newest; pressing 復元 again asks about that same one.
TEST_F(SlotListBackups, ARefusedRestoreKeepsTheChosenBackup) {
    SaveBuilder older;
    older.player(QStringLiteral("ミナミ"), 3, QStringLiteral("シナガワ"));
    ASSERT_TRUE(store.of(path).keep(older.build(), QStringLiteral("所持マッカの改変")));
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    auto* backups = control<QTreeView>(dialog, QStringLiteral("ListBackup"));
    backups->setFocus();
    press(dialog, Qt::Key_Down); // the older one: アキラ
    compared(dialog);
    ASSERT_EQ(chosenRow(dialog), 1);

    SaveBuilder game;
    game.player(QStringLiteral("ナオヤ"), 43, QStringLiteral("チュウオウ"));
    game.writeTo(path); // the game saves meanwhile
    click(dialog, QStringLiteral("CommandRestore"));
    compared(dialog);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(readFile(path), game.build());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(chosenRow(dialog), 1);
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("ナオヤ → アキラ")))
        << linesOf(dialog, "ListDiff").join(u'\n').toStdString();

    click(dialog, QStringLiteral("CommandRestore"));
    compared(dialog);
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_EQ(readFile(path), backup.build());
}

// A slot whose save was deleted lists its backups, and a restore makes the save anew
// from the chosen one, with the mode a new file of the user gets.
TEST_F(SlotListBackups, ADeletedSaveIsMadeAnewFromItsBackup) {
    ASSERT_TRUE(QFile::remove(path)); // while the slot list shows it
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(linesOf(dialog, "ListBackup").size(), 1);
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("ありません")));
    ASSERT_TRUE(control<QPushButton>(dialog, QStringLiteral("CommandRestore"))->isEnabled());
    click(dialog, QStringLiteral("CommandRestore"));
    compared(dialog);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(messages.asked[0].contains(QStringLiteral("はありません")))
        << messages.asked[0].toStdString();
    EXPECT_EQ(readFile(path), backup.build());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, CreatedMessage);
    // Read again, it equals the save there is now.
    EXPECT_FALSE(control<QPushButton>(dialog, QStringLiteral("CommandRestore"))->isEnabled());
    press(dialog, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] {
        return control<QListWidget>(list, QStringLiteral("ListLoadList"))->item(3)->text() ==
               QStringLiteral("アキラ");
    }));
}

} // namespace

// A long list lays its rows out a batch at a time, after the first lines show: scrolled
// to its end, it shows the last line of the comparison.
TEST_F(SlotListBackups, ALongListOfDifferencesReachesItsLastLine) {
    // Every byte of the human records changed but their magic counts: a line for each field.
    QByteArray far = now.build();
    const auto at = now.positions();
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < CharacterRecord::FixedSize; ++i)
            if (i != CharacterRecord::MagicCount.offset)
                far[at.humanBase[k] + i] = char(far[at.humanBase[k] + i] ^ 0x5A);
    ASSERT_TRUE(store.of(path).keep(far, QStringLiteral("所持マッカの改変")));
    clickRow(control<QListWidget>(list, QStringLiteral("ListLoadList")), 3);
    click(list, QStringLiteral("CommandBackup"));
    QWidget* dialog = compared(ready(form(QStringLiteral("FormBackup"))));
    ASSERT_NE(dialog, nullptr);
    auto* lines = control<QListView>(dialog, QStringLiteral("ListDiff"));
    ASSERT_NE(lines, nullptr);
    const int rows = lines->model()->rowCount();
    ASSERT_GT(rows, 4 * lines->batchSize()) << "too few lines to need batches";
    // The end of the list is the last line once the batches are in (a few milliseconds).
    const QModelIndex last = lines->model()->index(rows - 1, 0);
    EXPECT_TRUE(eventually([&] {
        lines->scrollToBottom();
        return lines->indexAt(lines->visualRect(last).center()) == last &&
               lines->viewport()->rect().contains(lines->visualRect(last).center());
    }));
    const QStringList expected = differenceLines(compareSaves(now.build(), far, "a", "b").differences);
    ASSERT_EQ(rows, expected.size());
    EXPECT_EQ(last.data().toString(), expected.last());
}
