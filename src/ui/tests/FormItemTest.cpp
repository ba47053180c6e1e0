/*
 * Drives the item editor form through its window, from the edit menu to the bytes of the save. The
 * tests share one small save with known items and gems, find controls by name, and read results
 * from the list, the messages shown and the file. Edits pass through two stages: Command1 moves
 * the id and count boxes into the selected list line, and only Command2 carries the list and the
 * gem boxes into the file. Command3 leaves without writing.
 */
#include "UiTestKit.h"
#include "editors/ItemEditor.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// Slot 0 is blank (7FF), slot 1 has a three-digit id and slot 2 a four-digit one, so both widths
// of id appear in the list. Each gem's count equals its index, so a box bound to the wrong gem
// shows the wrong number.
SaveBuilder itemSave() {
    SaveBuilder b;
    b.item(0, 0x7FF, 0).item(1, 0x1A2, 12).item(2, 0x1234, 5);
    for (int g = 0; g < 16; ++g)
        b.gem(g, std::uint8_t(g));
    return b;
}

QWidget* openItems(GuiSave& save) { return save.openFromMenu("CommandItem", "FormItem"); }

void selectLine(QListWidget* list, int k) { list->setCurrentRow(k); }

} // namespace

TEST(ItemForm, ShowsTheSlotsAndGems) {
    GuiSave save(itemSave());
    QWidget* editor = openItems(save);
    ASSERT_NE(editor, nullptr);
    // The menu is hidden while the editor is open, and the tests below expect it back once the
    // editor closes.
    EXPECT_EQ(form("FormEditList"), nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("所持アイテムの改変"));
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    auto* list = control<QListWidget>(editor, "List1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 64);
    // A three-digit id is padded to four characters before the colon; 1234 fills them and needs no
    // space.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("7FF :  0"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("1A2 :  12"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1234:  5"));
    // A fixed-pitch font: the colons of all lines stand in one column.
    const QFontMetrics metrics(list->font());
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(metrics.horizontalAdvance(list->item(i)->text().left(5)),
                  metrics.horizontalAdvance(list->item(0)->text().left(5)));
    // Digits and letters must be equally wide, or the colons would drift with the ids.
    EXPECT_EQ(metrics.horizontalAdvance("1111"), metrics.horizontalAdvance("FFFF"));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // The boxes start with the first line's values although no line is selected yet.
    EXPECT_EQ(control<QLineEdit>(editor, "Text1_0")->text(), QStringLiteral("7FF"));
    EXPECT_EQ(control<QLineEdit>(editor, "Text1_1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QPushButton>(editor, "Command1")->text(), QStringLiteral("<=置き換え"));
    EXPECT_EQ(control<QLabel>(editor, "Label21")->text(), QStringLiteral("(7FF は空白です)"));
    for (int g = 0; g < 16; ++g) {
        auto* box = control<QLineEdit>(editor, ui::arrayName("Text2", g));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::number(g));
        EXPECT_EQ(box->accessibleName(), Gems[g].name);
        EXPECT_EQ(control<QLabel>(editor, QString::fromLatin1(Gems[g].label))->text(), Gems[g].name);
    }
    // The topaz label stands in the right column, third from the top.
    EXPECT_EQ(control<QLabel>(editor, "Label22")->text(), QStringLiteral("トパーズ"));
}

TEST(ItemForm, SelectReplaceApplyAndTheMenuComesBack) {
    GuiSave save(itemSave());
    QWidget* editor = openItems(save);
    ASSERT_NE(editor, nullptr);
    auto* list = control<QListWidget>(editor, "List1");
    auto* id = control<QLineEdit>(editor, "Text1_0");
    auto* count = control<QLineEdit>(editor, "Text1_1");

    click(editor, "Command1"); // no line selected: nothing changes
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("7FF :  0"));

    selectLine(list, 2);
    EXPECT_EQ(id->text(), QStringLiteral("1234"));
    EXPECT_EQ(count->text(), QStringLiteral("5"));

    // The id is read as hex: 10000 is 65536, one more than a two-byte id word holds. The replace
    // is refused with a message and the line keeps its old text.
    id->setText("10000");
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0], std::make_pair(BadValueText, ErrorTitleText));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1234:  5"));

    // Lower-case hex is accepted, and the list shows it in capitals.
    id->setText("1a2");
    count->setText("3");
    click(editor, "Command1");
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1A2 :  3"));
    control<QLineEdit>(editor, "Text2_10")->setText("99");

    click(editor, "Command2");
    // Still the one message from the refused id: the apply itself adds none.
    EXPECT_EQ(save.messages.shown.size(), 1u);
    // item 2's id word and count, gem 10's count
    EXPECT_EQ(save.bytes(), save.with({{1092 + 4 * 2, le16(0x1A2)},
                                       {1092 + 4 * 2 + 2, byteOf(3)},
                                       {1348 + 4 * 10 + 2, byteOf(99)}}));
    EXPECT_EQ(form("FormItem"), nullptr);
    EXPECT_NE(form("FormEditList"), nullptr);
}

// The replace takes a count of 1000 into the list without complaint; the range 0 to 255 is checked
// only by the apply.
TEST(ItemForm, ABadCountStopsTheApplyAndTheMenuComesBack) {
    GuiSave save(itemSave());
    QWidget* editor = openItems(save);
    ASSERT_NE(editor, nullptr);
    auto* list = control<QListWidget>(editor, "List1");
    selectLine(list, 1);
    control<QLineEdit>(editor, "Text1_0")->setText("7FF");
    control<QLineEdit>(editor, "Text1_1")->setText("1000");
    click(editor, "Command1");
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("7FF :  1000"));
    click(editor, "Command2");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].first, badValueText("所持アイテム 2 行目の個数", "0～255", 3));
    // Slot 1's new id at 1096 is already in the file when its count stops the apply; the old count
    // of 12 stays.
    EXPECT_EQ(save.bytes(), save.with({{1092 + 4 * 1, le16(0x7FF)}}));
    EXPECT_NE(form("FormEditList"), nullptr);
}

TEST(ItemForm, DiscardWritesNothing) {
    GuiSave save(itemSave());
    QWidget* editor = openItems(save);
    ASSERT_NE(editor, nullptr);
    selectLine(control<QListWidget>(editor, "List1"), 0);
    control<QLineEdit>(editor, "Text1_0")->setText("1");
    // This changes the list line only, so the discard below has both a replaced line and an edited
    // gem box to drop.
    click(editor, "Command1");
    control<QLineEdit>(editor, "Text2_0")->setText("9");
    click(editor, "Command3");
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(form("FormItem"), nullptr);
    EXPECT_NE(form("FormEditList"), nullptr);
}

TEST(ItemForm, ALoadThatCannotReadTheSaveIsToldAndTheMenuComesBack) {
    GuiSave save(itemSave());
    // The menu must be open before the file changes, so that the save differs from the one the
    // menu was opened on.
    QWidget* menu = save.openMenu();
    const QByteArray changed = save.original + QByteArray(1, '\0'); // the game saved meanwhile
    fixture::writeFile(save.path, changed);
    click(menu, "CommandItem");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].second, ErrorTitleText);
    EXPECT_EQ(form("FormItem"), nullptr);
    EXPECT_NE(form("FormEditList"), nullptr);
    // The extra byte is still there: the refused load leaves the changed file as it found it.
    EXPECT_EQ(save.bytes(), changed);
}

// Enter in the id or count box replaces the selected line; the form stays and writes nothing.
TEST(ItemForm, EnterInTheIdOrCountBoxReplacesTheLine) {
    GuiSave save(itemSave());
    QWidget* editor = ready(openItems(save));
    ASSERT_NE(editor, nullptr);
    auto* list = control<QListWidget>(editor, "List1");
    auto* id = control<QLineEdit>(editor, "Text1_0");
    auto* count = control<QLineEdit>(editor, "Text1_1");
    selectLine(list, 2);
    id->setText("1a2");
    id->setFocus();
    press(editor, Qt::Key_Return);
    // The count is 5 because selecting the line filled both boxes, and only the id was retyped.
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1A2 :  5"));
    count->setText("３"); // typed full-width
    count->setFocus();
    // Qt gives the keypad's Enter a key code of its own, apart from Return, so each is pressed
    // once.
    press(editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1A2 :  3"));
    EXPECT_EQ(visibleForms(), QStringList{"FormItem"});
    // Both replacements live in the list alone until an apply.
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(save.messages.shown.empty());
}

// Only a selected line looks chosen: taking the focus chooses none and draws no frame.
TEST(ItemForm, NoLineLooksChosenUntilOneIsSelected) {
    GuiSave save(itemSave());
    QWidget* editor = ready(openItems(save));
    ASSERT_NE(editor, nullptr);
    auto* list = control<QListWidget>(editor, "List1");
    expectOnlySelectedRowsLookChosen(list);
    press(editor, Qt::Key_Down); // the first arrow key selects the first line
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    EXPECT_EQ(control<QLineEdit>(editor, "Text1_0")->text(), QStringLiteral("7FF"));
    // The id box read 7FF before any selection, so only this second step, to 1A2, proves that the
    // boxes follow the selected line.
    press(editor, Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>(editor, "Text1_0")->text(), QStringLiteral("1A2"));
}
