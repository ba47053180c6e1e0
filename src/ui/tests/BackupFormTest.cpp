// The restore dialog through the real forms: opened from the slot list on the selected row
// and from the edit menu on the loaded save, over the form it came from; a restore there
// replaces the save, and the form it came from shows the restored save afterwards.
#include "BackupStore.h"
#include "Backups.h"
#include "SaveAccess.h"
#include "SlotFiles.h"
#include "UiTestKit.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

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

QStringList linesOf(QWidget* dialog, const char* list) {
    QStringList lines;
    if (auto* l = control<QListWidget>(dialog, QString::fromLatin1(list)))
        for (int i = 0; i < l->count(); ++i)
            lines << l->item(i)->text();
    return lines;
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
    QWidget* dialog = ready(form(QStringLiteral("FormBackup")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(visibleForms(), (QStringList{"FormBackup", "FormFileSitei"}));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog); // the slot list takes no input meanwhile
    ASSERT_EQ(linesOf(dialog, "ListBackup").size(), 1);
    EXPECT_TRUE(linesOf(dialog, "ListBackup")[0].contains(QStringLiteral("所持Ｍａｇの改変")));
    EXPECT_FALSE(linesOf(dialog, "ListDiff").isEmpty());

    click(dialog, QStringLiteral("CommandRestore"));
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
    QWidget* dialog = ready(form(QStringLiteral("FormBackup")));
    ASSERT_NE(dialog, nullptr);
    expectNamedControls(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("バックアップからの復元"));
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
    QWidget* dialog = ready(form(QStringLiteral("FormBackup")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(visibleForms(), (QStringList{"FormBackup", "FormEditList"}));
    ASSERT_EQ(linesOf(dialog, "ListBackup").size(), 1);
    EXPECT_TRUE(linesOf(dialog, "ListDiff").join(u'\n').contains(QStringLiteral("2000 → 777")))
        << linesOf(dialog, "ListDiff").join(u'\n').toStdString();
    click(dialog, QStringLiteral("CommandRestore"));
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
    QWidget* dialog = ready(form(QStringLiteral("FormBackup")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(linesOf(dialog, "ListDiff"), QStringList{NoBackupsLine});
    click(dialog, QStringLiteral("CommandRestore"));
    EXPECT_EQ(save.messages.shown.size(), 1u);
    EXPECT_TRUE(save.messages.asked.empty());
    press(dialog, Qt::Key_Escape);
    EXPECT_EQ(form(QStringLiteral("FormEditList")), menu);
    EXPECT_TRUE(eventually([&] { return menu->isActiveWindow(); }));
    EXPECT_EQ(save.bytes(), save.original);
}

} // namespace
