// The character selection driven through the edit menu's "STATUS", as the user does it.
#include "ui/FormChaSentaku.h"
#include "UiTestKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// The fixture fills COMP slots 0, 1, 2, 3 and 19, giving one row of each kind: a demon, a human
// with a record, a human without one, an empty slot, and a demon on the second page. The tests
// below rely on these exact positions and values, so a change here changes their expected rows.
SaveBuilder rosterSave() {
    SaveBuilder b;
    // Name and level both carry the record number, so a row shows which record it was read from:
    // level 21 with 人間1 can come only from record 1. Bytes 122 and 123 feed the alignment column;
    // zero in both reads "N/N".
    for (int k = 0; k < 13; ++k)
        b.human(k)
            .names(QStringLiteral("人間") + QString::number(k))
            .level(std::uint8_t(20 + k))
            .hp(50, 60)
            .mp(5, 6)
            .byte(123, 0)
            .byte(122, 0);
    // The values 50 and 150 in these two bytes make the alignment read "L/C", which tells this row
    // apart from the "N/N" of the humans.
    b.compDemon(0, 0x120, 2)
        .names(QStringLiteral("ピクシー"))
        .level(7)
        .hp(30, 40)
        .mp(8, 9)
        .byte(123, 50)
        .byte(122, 150);
    // The second argument is the human's ID, not the record number. The human list starts with the
    // IDs 00, 02, 04, so ID 2 is its second entry, record 1.
    b.compHuman(1, 2); // human record 1
    // ID 3 is not among the thirteen IDs of the human list. The row shows "ID 03" with its other
    // columns blank, and choosing it is refused.
    b.compHuman(2, 3); // no editable record
    b.compEmpty(3);
    // Slot 19 lies on the second page at row 19 - 16 = 3. Its HP of -2 checks that a negative
    // value is shown with its sign, as "-2/500".
    b.compDemon(19, 0x300, 255)
        .names(QStringLiteral("ケルベロス"))
        .level(44)
        .hp(-2, 500)
        .mp(0, 0)
        .byte(123, 0)
        .byte(122, 0);
    return b;
}

// The status editor "選択OK" opened, and the family name it shows; nullptr and empty while
// none is open.
QWidget* statusEditor() { return form("FormStatus"); }
QString statusName() {
    // A missing name field gives the same empty string as a missing editor, so a comparison with
    // an expected name fails cleanly instead of going through a null pointer.
    QWidget* status = statusEditor();
    auto* name = status ? status->findChild<QLineEdit*>("TextSi") : nullptr;
    return name ? name->text() : QString();
}

QStringList rowsOf(QWidget* form, const QString& list) {
    QStringList texts;
    if (auto* l = control<QListWidget>(form, list))
        for (int r = 0; r < l->count(); ++r)
            texts << l->item(r)->text();
    return texts;
}

// isVisible() also needs the form itself to be visible, so on a hidden form this is false for its
// controls. A missing control counts as not shown.
bool shown(QWidget* form, const QString& name) {
    auto* w = control<QWidget>(form, name);
    return w && w->isVisible();
}

QWidget* openSelection(GuiSave& save) {
    QWidget* selection = save.openFromMenu("CommandEditCha", "FormChaSentaku");
    if (selection) {
        // The tests go on to send keys, map row positions and grab pixels, which need a window
        // that is really on the screen. The result is null if the form did not open, so callers
        // check it before use.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(selection));
    }
    return selection;
}

// The order is number, name, alignment, level, HP, MP in all three groups. The tests index them in
// step with the expected cells, so a column moved in one group must be moved in the others.
const QStringList Page1Lists{"ListNakamaNo1", "ListNakamaName1", "ListZokusei1",
                             "ListLevel1",    "ListHP1",         "ListMP1"};
const QStringList Page2Lists{"ListNakamaNo2", "ListNakamaName2", "ListZokusei2",
                             "ListLevel2",    "ListHP2",         "ListMP2"};
const QStringList HumanLists{"ListHitoNo", "ListHitoName", "ListZokusei3",
                             "ListLevel3", "ListHP3",      "ListMP3"};

// Which lists, headings and buttons a mode and page show.
void expectShown(QWidget* selection, const QStringList& lists, bool compMode, bool ue, bool sita) {
    // The groups are compared by content, so the lists of the group passed in must be visible and
    // those of the other two hidden.
    for (const QStringList* group : {&Page1Lists, &Page2Lists, &HumanLists})
        for (const QString& name : *group)
            EXPECT_EQ(shown(selection, name), *group == lists) << name.toStdString();
    // The number column has two headings: Label5 ("？/32") for COMP slots and Label2 (固有番号) for
    // humans. Just one of them may show at a time.
    EXPECT_EQ(shown(selection, "Label5"), compMode);
    EXPECT_EQ(shown(selection, "Label2"), !compMode);
    EXPECT_EQ(shown(selection, "CommandUe"), ue);
    EXPECT_EQ(shown(selection, "CommandSita"), sita);
}

TEST(CharacterSelection, OpensFromTheMenuAsOneTablePerPage) {
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    // The menu gives way to the selection; the two are not open side by side.
    EXPECT_EQ(form("FormEditList"), nullptr);
    EXPECT_EQ(selection->windowTitle(), QStringLiteral("編集するキャラクターの選択"));
    EXPECT_EQ(selection->minimumSize(), selection->maximumSize());
    expectNamedControls(selection);
    EXPECT_TRUE(control<QRadioButton>(selection, "OptionNakama")->isChecked());
    EXPECT_EQ(control<QRadioButton>(selection, "OptionNingen")->text(),
              QStringLiteral("人間メンバーから選択"));
    EXPECT_EQ(control<QLabel>(selection, "Label5")->text(), QStringLiteral("？/32"));
    EXPECT_EQ(control<QLabel>(selection, "Label3")->text(), QStringLiteral("名前"));
    EXPECT_EQ(control<QPushButton>(selection, "CommandSita")->text(), QStringLiteral("Ｖ"));
    EXPECT_EQ(control<QPushButton>(selection, "CommandOK")->text(), QStringLiteral("選択OK"));
    EXPECT_EQ(control<QPushButton>(selection, "CommandDame")->text(), QStringLiteral("やめる"));
    EXPECT_FALSE(control<QPushButton>(selection, "CommandOK")->isEnabled());
    expectShown(selection, Page1Lists, true, false, true);

    // Numbers are shown from 1 and run on across the pages: two pages of 16 rows end at 32.
    EXPECT_EQ(rowsOf(selection, "ListNakamaNo1").first(), "1");
    EXPECT_EQ(rowsOf(selection, "ListNakamaNo2").last(), "32");
    // Each expected row lists its cells in the column order of Page1Lists. The first cell is the
    // slot index plus one, so slot 19 shows "20".
    const QStringList slot0{"1", QStringLiteral("ピクシー"), "L/C", "7", "30/40", "8/9"};
    const QStringList slot1{"2", QStringLiteral("人間1"), "N/N", "21", "50/60", "5/6"};
    const QStringList slot2{"3", "ID 03", "", "", "", ""};
    const QStringList slot3{"4", "Empty", "-/-", "--", "-/-", "-/-"};
    const QStringList slot19{"20", QStringLiteral("ケルベロス"), "N/N", "44", "-2/500", "0/0"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(rowsOf(selection, Page1Lists[c]).mid(0, 4),
                  QStringList({slot0[c], slot1[c], slot2[c], slot3[c]}));
        // value(3) gives an empty string when the list is too short, so a missing row is reported
        // as a mismatch rather than stopping the test.
        EXPECT_EQ(rowsOf(selection, Page2Lists[c]).value(3), slot19[c]);
        EXPECT_EQ(rowsOf(selection, Page1Lists[c]).size(), 16);
        EXPECT_EQ(rowsOf(selection, HumanLists[c]).size(), 13);
    }

    // Rows of all columns line up, each heading stands over its column.
    auto* names = control<QListWidget>(selection, "ListNakamaName1");
    // The first, a middle and the last row are measured: a small difference in row height between
    // two lists adds up and shows most at row 15. Positions are mapped to the form because each
    // list has its own viewport coordinates.
    for (int r : {0, 7, 15}) {
        const int top =
            names->viewport()->mapTo(selection, names->visualItemRect(names->item(r)).topLeft()).y();
        for (const QString& name : Page1Lists) {
            auto* list = control<QListWidget>(selection, name);
            EXPECT_EQ(list->viewport()->mapTo(selection, list->visualItemRect(list->item(r)).topLeft()).y(),
                      top)
                << name.toStdString() << " row " << r;
            EXPECT_TRUE(selection->rect().contains(list->geometry())) << name.toStdString();
        }
    }
    const std::pair<const char*, const char*> headings[] = {
        {"Label5", "ListNakamaNo1"},  {"Label3", "ListNakamaName1"}, {"LabelZokusei", "ListZokusei1"},
        {"LabelLevel", "ListLevel1"}, {"LabelHP", "ListHP1"},        {"LabelMP", "ListMP1"}};
    for (const auto& [label, list] : headings) {
        // geometry() is relative to the parent widget, so the comparison holds as long as a
        // heading and its list have the same parent.
        const QRect head = control<QWidget>(selection, label)->geometry();
        const QRect column = control<QWidget>(selection, list)->geometry();
        EXPECT_LE(head.bottom(), column.top()) << label;
        EXPECT_GE(head.left(), column.left()) << label;
        EXPECT_LE(head.right(), column.right()) << label;
    }
}

struct ChosenRow {
    const char* name;
    const char* mode; // option button clicked first, or nullptr
    bool nextPage;    // "Ｖ" pressed
    const char* list; // the name list clicked
    int row;
    // The index comes first, then the source: 2 for a COMP slot, 1 for a human record. A COMP
    // index counts from 0 across both pages, so row 3 of page 2 is 16 + 3 = 19.
    EditTarget expected;
    const char* shown; // the family name the status editor shows
};

// A COMP row that refers to a human keeps the slot as its target: {1, 2} is slot 1 in the COMP
// list, although the editor then shows the human's name.
const ChosenRow ChosenRows[] = {
    {"demon on page 1", nullptr, false, "ListNakamaName1", 0, {0, 2}, "ピクシー"},
    {"human reference: a COMP slot, the human's record",
     nullptr,
     false,
     "ListNakamaName1",
     1,
     {1, 2},
     "人間1"},
    {"fourth row of page 2", nullptr, true, "ListNakamaName2", 3, {19, 2}, "ケルベロス"},
    {"fourth human", "OptionNingen", false, "ListHitoName", 3, {3, 1}, "人間3"},
    {"back to the COMP list", "OptionNakama", false, "ListNakamaName1", 1, {1, 2}, "人間1"},
};

class CharacterSelectionOk : public ::testing::TestWithParam<ChosenRow> {};

TEST_P(CharacterSelectionOk, SetsTheTargetOfTheChosenRow) {
    const ChosenRow& c = GetParam();
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    if (c.mode) {
        // The form opens in COMP mode, so the way back to it is tested by going to the humans
        // first; clicking OptionNakama alone would switch nothing.
        click(selection, "OptionNingen");
        if (QString::fromLatin1(c.mode) == "OptionNakama")
            click(selection, "OptionNakama");
    }
    if (c.nextPage)
        click(selection, "CommandSita");
    clickRow(control<QListWidget>(selection, c.list), c.row);
    EXPECT_TRUE(control<QPushButton>(selection, "CommandOK")->isEnabled());
    click(selection, "CommandOK");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(session().editTarget.index, c.expected.index);
    EXPECT_EQ(session().editTarget.source, c.expected.source);
    ASSERT_NE(statusEditor(), nullptr);
    EXPECT_EQ(statusName(), QString::fromUtf8(c.shown));
    EXPECT_EQ(form("FormChaSentaku"), nullptr);
    // Choosing a character only sets the target and opens the editor; the save on disk stays byte
    // for byte the same.
    EXPECT_EQ(save.bytes(), save.original);
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterSelectionOk, ::testing::ValuesIn(ChosenRows), PhraseName{});

TEST(CharacterSelection, ModeAndPageButtonsClearTheChoice) {
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    auto* ok = control<QPushButton>(selection, "CommandOK");
    // Row 2 is the human without a record. The button is enabled by the selection alone; whether
    // the row can be edited is decided when 選択OK is pressed.
    clickRow(control<QListWidget>(selection, "ListNakamaName1"), 2);
    EXPECT_TRUE(ok->isEnabled());
    // The chosen row shows across the page, in one colour.
    EXPECT_EQ(control<QListWidget>(selection, "ListHP1")->currentRow(), 2);
    // Samples one pixel near an end of row 2 at half its height. The row index is fixed here and
    // must match the row clicked above; most of that row's cells are blank, which keeps text out
    // of the sample.
    auto rowColour = [](QListWidget* list, bool rightEnd) {
        const QRect r = list->visualItemRect(list->item(2));
        const QImage row = list->viewport()->grab(r).toImage();
        return row.pixelColor(rightEnd ? row.width() - 4 : 3, row.height() / 2);
    };
    const QColor chosen = rowColour(control<QListWidget>(selection, "ListNakamaName1"), true);
    for (const char* column : {"ListNakamaNo1", "ListZokusei1", "ListLevel1", "ListHP1", "ListMP1"}) {
        const QColor c = rowColour(control<QListWidget>(selection, column), false);
        // The focused list's highlight may be shaded a little differently by the style.
        const int apart = std::abs(c.red() - chosen.red()) + std::abs(c.green() - chosen.green()) +
                          std::abs(c.blue() - chosen.blue());
        // The limit is on the sum over the three channels: differences of 4, 4 and 4 still pass,
        // 5, 4 and 4 do not.
        EXPECT_LE(apart, 12) << column << " " << c.name().toStdString() << " " << chosen.name().toStdString();
    }

    click(selection, "CommandSita");
    expectShown(selection, Page2Lists, true, true, false);
    EXPECT_FALSE(ok->isEnabled());
    // The hidden page has to drop its selection too, or going back would show a chosen row beside
    // a disabled button.
    EXPECT_TRUE(control<QListWidget>(selection, "ListNakamaName1")->selectedItems().isEmpty());
    clickRow(control<QListWidget>(selection, "ListNakamaName2"), 5);
    EXPECT_TRUE(ok->isEnabled());

    click(selection, "OptionNingen");
    expectShown(selection, HumanLists, false, false, false);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(control<QListWidget>(selection, "ListNakamaName2")->selectedItems().isEmpty());
    // The list follows the order of the records, not of the IDs: 07, 08 and 09 come last. The row
    // is therefore the record index, and ID 2 is printed as "02 00".
    EXPECT_EQ(rowsOf(selection, "ListHitoNo"),
              QStringList({"00 00", "02 00", "04 00", "05 00", "06 00", "0A 00", "0B 00", "0D 00", "0E 00",
                           "0F 00", "07 00", "08 00", "09 00"}));
    EXPECT_EQ(control<QLabel>(selection, "Label2")->text(), QStringLiteral("固有番号"));
    clickRow(control<QListWidget>(selection, "ListHitoName"), 12);
    EXPECT_TRUE(ok->isEnabled());

    // Page 2 was showing before the switch to the humans, yet the COMP list comes back at page 1:
    // the page is not remembered across modes.
    click(selection, "OptionNakama");
    expectShown(selection, Page1Lists, true, false, true);
    EXPECT_FALSE(ok->isEnabled());
    click(selection, "CommandSita");
    click(selection, "CommandUe");
    expectShown(selection, Page1Lists, true, false, true);
    // Switching modes and pages must leave the fixed size of the form as it was.
    EXPECT_EQ(selection->size(), selection->minimumSize());
}

TEST(CharacterSelection, RefusedRowsKeepTheFormOpen) {
    const std::pair<int, QString> refused[] = {
        {3, QStringLiteral("空欄を選択しました")},
        {2, QStringLiteral("この枠は人間（ID 03）を指していますが、その人物のデータは編集できません")},
    };
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    // A target that neither refused row could produce (they would give {3, 2} and {2, 2}), so any
    // write to it shows in the checks below.
    session().editTarget = EditTarget{5, 1};
    for (const auto& [row, message] : refused) {
        // The log gathers messages over both rounds, so it is emptied for the count of one to hold
        // in the second round as well.
        save.messages.shown.clear();
        clickRow(control<QListWidget>(selection, "ListNakamaName1"), row);
        click(selection, "CommandOK");
        ASSERT_EQ(save.messages.shown.size(), 1u);
        EXPECT_EQ(save.messages.shown[0], std::make_pair(message, ErrorTitleText));
        // The same widget is still open, not a new form in its place, so the user can pick another
        // row at once.
        EXPECT_EQ(form("FormChaSentaku"), selection);
        EXPECT_EQ(statusEditor(), nullptr);
        EXPECT_EQ(session().editTarget.index, 5);
        EXPECT_EQ(session().editTarget.source, 1);
    }
}

TEST(CharacterSelection, KeysAndDoubleClickChooseEscapeGivesUp) {
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    auto* names = control<QListWidget>(selection, "ListNakamaName1");
    names->setFocus();
    QTest::keyClick(names, Qt::Key_Down);
    // The selection may need some event handling after the key, so this polls until the button is
    // enabled. On a timeout the macro returns from the test.
    QTRY_VERIFY(control<QPushButton>(selection, "CommandOK")->isEnabled());
    // The row is read before Return is sent, because accepting closes the form and the list goes
    // with it.
    const int row = names->currentRow();
    QTest::keyClick(names, Qt::Key_Return);
    settle();
    EXPECT_EQ(statusName(), QStringLiteral("ピクシー"));
    EXPECT_EQ(session().editTarget.index, row);
    EXPECT_EQ(session().editTarget.source, 2);
    closeAllForms();

    // A double click on a row chooses it.
    selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    click(selection, "OptionNingen");
    auto* humans = control<QListWidget>(selection, "ListHitoName");
    // The double click does the work of 選択OK as well; no button is pressed before the editor is
    // expected.
    doubleClickRow(humans, 5);
    EXPECT_EQ(statusName(), QStringLiteral("人間5"));
    EXPECT_EQ(session().editTarget.index, 5);
    EXPECT_EQ(session().editTarget.source, 1);
    closeAllForms();

    selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    QTest::keyClick(selection, Qt::Key_Escape);
    EXPECT_NE(form("FormEditList"), nullptr);
    EXPECT_EQ(form("FormChaSentaku"), nullptr);
}

TEST(CharacterSelection, GiveUpReturnsToTheMenuAndKeepsTheTarget) {
    GuiSave save(rosterSave());
    QWidget* selection = openSelection(save);
    ASSERT_NE(selection, nullptr);
    // Row 0 would give {0, 2}, so the target {4, 2} shows whether the click or the button wrote to
    // it.
    session().editTarget = EditTarget{4, 2};
    clickRow(control<QListWidget>(selection, "ListNakamaName1"), 0);
    click(selection, "CommandDame");
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(session().editTarget.index, 4);
    EXPECT_EQ(session().editTarget.source, 2);
    EXPECT_TRUE(save.messages.shown.empty());
}

TEST(CharacterSelection, ASaveChangedSinceTheWalkIsNotListed) {
    GuiSave save(rosterSave());
    QWidget* menu = save.openMenu();
    ASSERT_NE(menu, nullptr);
    // One byte more is enough to make the file differ from the one the menu walked. The count and
    // character form is needed because a "\0" literal would append nothing.
    const QByteArray changed = save.original + QByteArray(1, '\0'); // the game saved meanwhile
    // The write has to follow openMenu(): done earlier, the menu would walk the changed save and
    // there would be nothing to refuse.
    writeFile(save.path, changed);
    click(menu, "CommandEditCha");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].second, ErrorTitleText);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(save.bytes(), changed);
}

// Only a selected row looks chosen: taking the focus chooses none and draws no frame, and
// the first arrow key chooses the first row.
TEST(CharacterSelection, NoRowLooksChosenUntilOneIsSelected) {
    GuiSave save(rosterSave());
    QWidget* selection = ready(openSelection(save));
    ASSERT_NE(selection, nullptr);
    // The three lists are visited in one form, in an order that reaches each by a single click
    // from the one before.
    for (const char* name : {"ListNakamaName1", "ListNakamaName2", "ListHitoName"}) {
        SCOPED_TRACE(name);
        if (QString::fromLatin1(name) == "ListNakamaName2")
            click(selection, "CommandSita");
        if (QString::fromLatin1(name) == "ListHitoName")
            click(selection, "OptionNingen");
        auto* names = control<QListWidget>(selection, name);
        // This has to come before the arrow key, while the list still has no selection.
        expectOnlySelectedRowsLookChosen(names);
        press(selection, Qt::Key_Down);
        // The first Down must land on row 0. A list that already held row 0 as its current row,
        // unselected, would move on to row 1.
        EXPECT_EQ(names->selectedItems(), QList<QListWidgetItem*>{names->item(0)});
        EXPECT_TRUE(control<QPushButton>(selection, "CommandOK")->isEnabled());
    }
}

} // namespace
