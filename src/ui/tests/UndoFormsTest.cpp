// Undo and redo through the real forms: "元に戻す" and "やり直す" of the edit menu and of
// the slot list, their keys (which a text box keeps for its own undo), their hover help and
// the line that tells what the last action wrote.
#include "UiTestKit.h"
#include "core/backup/BackupStore.h"
#include "core/files/SlotFiles.h"
#include "editors/BackupEditor.h"

#include <QLabel>
#include <QPushButton>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

const QString MagTitle = QStringLiteral("所持Ｍａｇの改変");

SaveBuilder undoSave() { return SaveBuilder().mag(2000).makka(1000); }

QString lineText(QWidget* form, const char* name) {
    auto* w = control<QWidget>(form, QString::fromLatin1(name));
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return {};
}
QPushButton* button(QWidget* form, const char* name) {
    return control<QPushButton>(form, QString::fromLatin1(name));
}

// The MAG editor's apply of mag, from the menu shown (one opened on the save when none is),
// as the user makes it; the menu it returns to.
QWidget* applyMag(GuiSave& save, const char* mag) {
    QWidget* menu = form(QStringLiteral("FormEditList"));
    if (!menu)
        menu = save.openMenu();
    click(menu, QStringLiteral("CommandMag"));
    QWidget* editor = form(QStringLiteral("FormMag"));
    if (!editor)
        return nullptr;
    control<QLineEdit>(editor, "Text1")->setText(QString::fromLatin1(mag));
    click(editor, "Command1");
    return ready(form(QStringLiteral("FormEditList")));
}

// Moves the pointer over w; the menu's message line then shows its help.
QString helpOf(QWidget* menu, const char* name) {
    QWidget* w = control<QWidget>(menu, QString::fromLatin1(name));
    QTest::mouseMove(w);
    static_cast<void>(eventually([w] { return w->underMouse(); }));
    settle();
    return lineText(menu, "TextMSG");
}

TEST(UndoInTheMenu, KeysUndoAndRedoTheLastApplyByteForByte) {
    GuiSave save(undoSave());
    QWidget* menu = ready(save.openMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(button(menu, "CommandUndo")->isEnabled());
    EXPECT_FALSE(button(menu, "CommandRedo")->isEnabled());
    EXPECT_TRUE(lineText(menu, "LabelNotice").isEmpty()); // nothing written yet

    menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    const QByteArray applied = save.bytes();
    ASSERT_NE(applied, save.original);
    EXPECT_EQ(lineText(menu, "LabelNotice"),
              MagTitle + QStringLiteral("を書き込みました。「元に戻す」（Ctrl+Z）で元に戻せます。"));
    EXPECT_TRUE(button(menu, "CommandUndo")->isEnabled());
    EXPECT_FALSE(button(menu, "CommandRedo")->isEnabled());
    EXPECT_EQ(helpOf(menu, "CommandUndo"), MagTitle + QStringLiteral("を元に戻す"));

    press(menu, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(save.messages.shown.empty()); // no question, no box
    EXPECT_EQ(save.bytes(), save.original);
    menu = ready(form(QStringLiteral("FormEditList")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(lineText(menu, "TextMag"), QStringLiteral("2000")); // walked anew
    EXPECT_TRUE(lineText(menu, "LabelNotice").startsWith(MagTitle + QStringLiteral("を元に戻しました。")));
    EXPECT_FALSE(button(menu, "CommandUndo")->isEnabled());
    EXPECT_TRUE(button(menu, "CommandRedo")->isEnabled());
    EXPECT_EQ(helpOf(menu, "CommandRedo"), MagTitle + QStringLiteral("をやり直す"));

    press(menu, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), applied);
    menu = ready(form(QStringLiteral("FormEditList")));
    EXPECT_EQ(lineText(menu, "TextMag"), QStringLiteral("99999"));
    EXPECT_TRUE(lineText(menu, "LabelNotice").startsWith(MagTitle + QStringLiteral("をやり直しました。")));

    // Ctrl+Shift+Z is redo too; the buttons do the same as the keys.
    click(menu, "CommandUndo");
    EXPECT_EQ(save.bytes(), save.original);
    menu = ready(form(QStringLiteral("FormEditList")));
    press(menu, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(save.bytes(), applied);
    EXPECT_TRUE(save.messages.shown.empty());

    // The notice lasts until the next action: a discard leaves the menu without it.
    menu = form(QStringLiteral("FormEditList"));
    click(menu, "CommandMag");
    click(form(QStringLiteral("FormMag")), "Command2");
    EXPECT_TRUE(lineText(form(QStringLiteral("FormEditList")), "LabelNotice").isEmpty());
}

TEST(UndoInTheMenu, NothingToUndoIsSaidByTheKeyAndTheHoverHelp) {
    GuiSave save(undoSave());
    QWidget* menu = ready(save.openMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(helpOf(menu, "CommandUndo"), QStringLiteral("元に戻す書き込みはありません"));
    EXPECT_EQ(helpOf(menu, "CommandRedo"), QStringLiteral("やり直す書き込みはありません"));
    helpOf(menu, "CommandMag");
    press(menu, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lineText(menu, "TextMSG"), QStringLiteral("元に戻す書き込みはありません"));
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(save.messages.shown.empty());
}

// In an editor the keys belong to its text boxes: Ctrl+Z takes back the typing, and
// writes nothing; in the menu, whose boxes are locked, they undo the write even from a box.
TEST(UndoKeys, ATextBoxKeepsItsOwnUndo) {
    GuiSave save(undoSave());
    QWidget* menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    const QByteArray applied = save.bytes();
    click(menu, "CommandMakka");
    QWidget* editor = ready(form(QStringLiteral("FormMakka")));
    ASSERT_NE(editor, nullptr);
    auto* box = control<QLineEdit>(editor, "Text1");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("777"));
    EXPECT_EQ(box->text(), QStringLiteral("777"));
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("1000"));
    EXPECT_EQ(save.bytes(), applied);
    EXPECT_EQ(form(QStringLiteral("FormMakka")), editor);
    click(editor, "Command2");

    menu = ready(form(QStringLiteral("FormEditList")));
    auto* mag = control<QLineEdit>(menu, "TextMag");
    QTest::mouseClick(mag, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return mag->hasFocus(); }));
    press(menu, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), save.original);
}

// The game saves after the editor's write: undo would lose that save, so it is refused,
// nothing is written, and the restore dialog is offered.
TEST(UndoInTheMenu, AfterAGameSaveUndoIsRefusedAndOffersTheBackups) {
    GuiSave save(undoSave());
    QWidget* menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    const QByteArray game = undoSave().mag(31337).build();
    writeFile(save.path, game);
    // The menu walks the game's save anew: the MAG editor finds it changed and goes back.
    click(menu, "CommandMag");
    EXPECT_EQ(form(QStringLiteral("FormMag")), nullptr);
    save.messages.shown.clear();
    menu = ready(form(QStringLiteral("FormEditList")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(lineText(menu, "TextMag"), QStringLiteral("31337"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(button(menu, "CommandUndo")->isEnabled()); // there is a write, but…
    EXPECT_TRUE(helpOf(menu, "CommandUndo").contains(QStringLiteral("書き換えられています")));

    save.messages.answer = true;
    press(menu, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(save.messages.asked.size(), 1u);
    EXPECT_TRUE(save.messages.asked[0].contains(QStringLiteral("書き換えられています")))
        << save.messages.asked[0].toStdString();
    EXPECT_TRUE(save.messages.asked[0].contains(QStringLiteral("何も書き込んでいません")));
    EXPECT_TRUE(save.messages.asked[0].contains(BackupButtonText));
    EXPECT_EQ(save.bytes(), game);
    QWidget* backups = form(QStringLiteral("FormBackup"));
    ASSERT_NE(backups, nullptr);
    backups->close();
    settle();
    EXPECT_EQ(save.bytes(), game);
}

// A restore is a write like any other: the menu tells of it, and undo takes it back.
TEST(UndoInTheMenu, ARestoreIsToldAndUndone) {
    GuiSave save(undoSave());
    QWidget* menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    const QByteArray applied = save.bytes();
    click(menu, "CommandBackup");
    QWidget* backups = form(QStringLiteral("FormBackup"));
    ASSERT_NE(backups, nullptr);
    save.messages.answer = true;
    click(backups, "CommandRestore");
    ASSERT_EQ(save.bytes(), save.original);
    backups->close();
    menu = ready(form(QStringLiteral("FormEditList")));
    ASSERT_TRUE(eventually([&] {
        menu = form(QStringLiteral("FormEditList"));
        return menu &&
               lineText(menu, "LabelNotice").startsWith(BackupCaption + QStringLiteral("を書き込みました。"));
    })) << lineText(menu, "LabelNotice").toStdString();
    EXPECT_EQ(helpOf(ready(menu), "CommandUndo"), BackupCaption + QStringLiteral("を元に戻す"));
    press(menu, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), applied);
}

// The slot list undoes the selected slot's newest write, and reads its row anew.
TEST(UndoInTheSlotList, KeysUndoAndRedoTheSelectedSlot) {
    GuiSave save(SaveBuilder().player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ")).mag(2000));
    QWidget* menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    const QByteArray applied = save.bytes();
    click(menu, "CommandRefile");
    QWidget* slots = ready(form(QStringLiteral("FormFileSitei")));
    ASSERT_NE(slots, nullptr);
    auto* names = control<QListWidget>(slots, "ListLoadList");
    clickRow(names, 0); // no save there
    EXPECT_FALSE(button(slots, "CommandUndo")->isEnabled());
    EXPECT_FALSE(button(slots, "CommandRedo")->isEnabled());
    press(slots, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), applied);

    clickRow(names, 1);
    EXPECT_TRUE(button(slots, "CommandUndo")->isEnabled());
    EXPECT_EQ(button(slots, "CommandUndo")->toolTip(), MagTitle + QStringLiteral("を元に戻す"));
    // From the locked message box too: it has no undo of its own.
    auto* message = control<QPlainTextEdit>(slots, "TextMsg");
    message->setFocus();
    ASSERT_TRUE(eventually([&] { return message->hasFocus(); }));
    press(slots, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_TRUE(lineText(slots, "LabelNotice").startsWith(MagTitle + QStringLiteral("を元に戻しました。")));
    EXPECT_EQ(names->item(1)->text(), QStringLiteral("ナオヤ"));
    EXPECT_TRUE(button(slots, "CommandRedo")->isEnabled());
    press(slots, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), applied);
    EXPECT_TRUE(lineText(slots, "LabelNotice").startsWith(MagTitle + QStringLiteral("をやり直しました。")));
    // A restore there is told as well, and undone as every write is.
    save.messages.answer = true;
    click(slots, "CommandBackup");
    QWidget* backups = form(QStringLiteral("FormBackup"));
    ASSERT_NE(backups, nullptr);
    click(backups, "CommandRestore");
    backups->close();
    ASSERT_TRUE(eventually([&] {
        return lineText(slots, "LabelNotice")
            .startsWith(BackupCaption + QStringLiteral("を書き込みました。"));
    })) << lineText(slots, "LabelNotice").toStdString();
    EXPECT_EQ(save.bytes(), save.original); // the newest backup: the save before the redo
    press(slots, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save.bytes(), applied);
    // Another slot: the line no longer tells of slot 1.
    clickRow(names, 0);
    EXPECT_TRUE(lineText(slots, "LabelNotice").isEmpty());
}

// Opening a slot tells of no write: what the slot list wrote there was told on its own line.
TEST(UndoInTheSlotList, OpeningTheSlotAfterAnUndoThereTellsNothing) {
    GuiSave save(SaveBuilder().player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ")).mag(2000));
    QWidget* menu = applyMag(save, "99999");
    ASSERT_NE(menu, nullptr);
    click(menu, "CommandRefile");
    QWidget* slots = ready(form(QStringLiteral("FormFileSitei")));
    ASSERT_NE(slots, nullptr);
    clickRow(control<QListWidget>(slots, "ListLoadList"), 1);
    click(slots, "CommandUndo");
    ASSERT_EQ(save.bytes(), save.original);
    ASSERT_TRUE(lineText(slots, "LabelNotice").startsWith(MagTitle + QStringLiteral("を元に戻しました。")));
    click(slots, "CommandLoad");
    menu = ready(form(QStringLiteral("FormEditList")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(lineText(menu, "TextMag"), QStringLiteral("2000"));
    EXPECT_TRUE(lineText(menu, "LabelNotice").isEmpty()) << lineText(menu, "LabelNotice").toStdString();
    EXPECT_TRUE(button(menu, "CommandRedo")->isEnabled());
}

} // namespace
