/*
 * Drives the item form from the edit menu and checks what it shows, what it writes and where it
 * leads back to. Each test builds a save with known slots and gems, opens the form through the
 * menu button and then works its controls. Item edits take two steps: Command1 moves the two text
 * boxes into the selected line, and Command2 writes the lines to the save, while gem boxes are
 * edited directly. Command3 leaves without writing. The results are checked against the bytes on
 * disk and the messages collected by the fixture.
 */
#include "EditorTestKit.h"
#include "Item.h"
#include "Messages.h"
#include "SaveFileMap.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace yk;
using namespace yk::uitest;
using yk::fixture::byteOf;
using yk::fixture::le16;
using yk::fixture::SaveBuilder;

namespace {

SaveBuilder itemSave() {
    SaveBuilder b;
    // An empty slot, a three-digit id and a four-digit id cover the different widths of the list's
    // id column.
    b.item(0, ItemEntry::EmptyId, 0).item(1, 0x1A2, 12).item(2, 0x1234, 5);
    // Each gem's count equals its index, so a box wired to the wrong gem shows the wrong number.
    for (int g = 0; g < GemEntry::Count; ++g)
        b.headerByte(GemEntry::at(g) + GemEntry::Number.offset, std::uint8_t(g));
    return b;
}

QWidget* openItems(GuiSave& save) {
    click(save.openMenu(), "CommandItem");
    return window("FormItem");
}

void selectLine(QListWidget* list, int k) { list->setCurrentRow(k); }

} // namespace

TEST(ItemForm, ShowsTheSlotsAndGems) {
    GuiSave save(itemSave());
    QWidget* form = openItems(save);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window("FormEditList"), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("所持アイテムの改変"));
    // Equal minimum and maximum sizes mean the user cannot resize the form.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    auto* list = control<QListWidget>(form, "List1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), ItemEntry::Count);
    // The id is in upper-case hex, filled up with a space to four places before the colon, and the
    // count is decimal.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("7FF :  0"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("1A2 :  12"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1234:  5"));
    // A fixed-pitch font: the colons of all lines stand in one column.
    const QFontMetrics metrics(list->font());
    for (int i = 1; i < ItemEntry::Count; ++i)
        EXPECT_EQ(metrics.horizontalAdvance(list->item(i)->text().left(5)),
                  metrics.horizontalAdvance(list->item(0)->text().left(5)));
    // The narrowest and widest hex digits take the same width only in a fixed-pitch font.
    EXPECT_EQ(metrics.horizontalAdvance("1111"), metrics.horizontalAdvance("FFFF"));
    // No line is selected at first, although the boxes below already show the contents of slot 0.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(control<QLineEdit>(form, "Text1_0")->text(), QStringLiteral("7FF"));
    EXPECT_EQ(control<QLineEdit>(form, "Text1_1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QPushButton>(form, "Command1")->text(), QStringLiteral("<=置き換え"));
    EXPECT_EQ(control<QLabel>(form, "Label21")->text(), QStringLiteral("(7FF は空白です)"));
    for (int g = 0; g < GemEntry::Count; ++g) {
        auto* box = control<QLineEdit>(form, ui::arrayName("Text2", g));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::number(g));
        EXPECT_EQ(box->accessibleName(), Gems[g].name);
        EXPECT_EQ(control<QLabel>(form, QString::fromLatin1(Gems[g].label))->text(), Gems[g].name);
    }
    // The topaz label stands in the right column, third from the top.
    EXPECT_EQ(control<QLabel>(form, "Label22")->text(), QStringLiteral("トパーズ"));
}

TEST(ItemForm, SelectReplaceApplyAndTheMenuComesBack) {
    GuiSave save(itemSave());
    QWidget* form = openItems(save);
    ASSERT_NE(form, nullptr);
    auto* list = control<QListWidget>(form, "List1");
    auto* id = control<QLineEdit>(form, "Text1_0");
    auto* count = control<QLineEdit>(form, "Text1_1");

    click(form, "Command1"); // no line selected: nothing changes
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("7FF :  0"));

    selectLine(list, 2);
    EXPECT_EQ(id->text(), QStringLiteral("1234"));
    EXPECT_EQ(count->text(), QStringLiteral("5"));

    // Ids are read as hex, and 0x10000 is one more than the two bytes of an id can hold. The line
    // keeps its old text.
    id->setText("10000");
    click(form, "Command1");
    ASSERT_EQ(save.messages.size(), 1u);
    EXPECT_EQ(save.messages[0], std::make_pair(Text::BadValue, Text::ErrorTitle));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1234:  5"));

    // Lower-case input is accepted and comes back in the list as "1A2 ".
    id->setText("1a2");
    count->setText("3");
    click(form, "Command1");
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("1A2 :  3"));
    control<QLineEdit>(form, "Text2_10")->setText("99");

    click(form, "Command2");
    // Still the one message from the bad id: the apply itself succeeds silently.
    EXPECT_EQ(save.messages.size(), 1u);
    // The id is two bytes with the low one first, A2 01, and each count is a single byte. Slot 2
    // and gem 10 are the only places that may differ.
    EXPECT_EQ(save.bytes(), save.with({{ItemEntry::at(2) + ItemEntry::Id.offset, le16(0x1A2)},
                                       {ItemEntry::at(2) + ItemEntry::Number.offset, byteOf(3)},
                                       {GemEntry::at(10) + GemEntry::Number.offset, byteOf(99)}}));
    EXPECT_EQ(window("FormItem"), nullptr);
    EXPECT_NE(window("FormEditList"), nullptr);
}

TEST(ItemForm, ABadCountStopsTheApplyAndTheMenuComesBack) {
    GuiSave save(itemSave());
    QWidget* form = openItems(save);
    ASSERT_NE(form, nullptr);
    auto* list = control<QListWidget>(form, "List1");
    selectLine(list, 1);
    control<QLineEdit>(form, "Text1_0")->setText("7FF");
    control<QLineEdit>(form, "Text1_1")->setText("1000");
    click(form, "Command1");
    // Command1 takes the count into the list although 1000 does not fit in a byte. It is refused
    // when Command2 applies the lines.
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("7FF :  1000"));
    click(form, "Command2");
    ASSERT_EQ(save.messages.size(), 1u);
    EXPECT_EQ(save.messages[0].first, Text::BadValue);
    // The id is written before its count is checked, so slot 1 ends up with the id 7FF and its old
    // count of 12.
    EXPECT_EQ(save.bytes(), save.with({{ItemEntry::at(1) + ItemEntry::Id.offset, le16(ItemEntry::EmptyId)}}));
    EXPECT_NE(window("FormEditList"), nullptr);
}

TEST(ItemForm, DiscardWritesNothing) {
    GuiSave save(itemSave());
    QWidget* form = openItems(save);
    ASSERT_NE(form, nullptr);
    selectLine(control<QListWidget>(form, "List1"), 0);
    control<QLineEdit>(form, "Text1_0")->setText("1");
    click(form, "Command1");
    // Both kinds of edit are pending, a replaced line and a gem box, so the discard has to drop
    // each of them.
    control<QLineEdit>(form, "Text2_0")->setText("9");
    click(form, "Command3");
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(save.messages.empty());
    EXPECT_EQ(window("FormItem"), nullptr);
    EXPECT_NE(window("FormEditList"), nullptr);
}

TEST(ItemForm, ALoadThatCannotReadTheSaveIsToldAndTheMenuComesBack) {
    GuiSave save(itemSave());
    QWidget* menu = save.openMenu();
    // The file grows by one byte after the menu was opened, so it no longer matches the save the
    // program knows.
    const QByteArray changed = save.original + QByteArray(1, '\0'); // the game saved meanwhile
    fixture::writeFile(save.path, changed);
    click(menu, "CommandItem");
    ASSERT_EQ(save.messages.size(), 1u);
    EXPECT_EQ(save.messages[0].second, Text::ErrorTitle);
    EXPECT_EQ(window("FormItem"), nullptr);
    EXPECT_NE(window("FormEditList"), nullptr);
    // The refused load must leave the newer file as it is, extra byte included.
    EXPECT_EQ(save.bytes(), changed);
}
