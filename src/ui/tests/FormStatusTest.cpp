#include "UiTestKit.h"
#include "core/session/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

constexpr int LevelAt = 107, LightDarkAt = 123, CombatAt = 246, CombatCopyAt = 294, CountAt = 497;

QByteArray combatValues() {
    QByteArray b;
    for (int k = 0; k < 24; ++k)
        b += le16(std::int16_t(10 * k));
    return b;
}

// Human record 1 and a demon with two magics in COMP slot 0, with their names ended and
// their combat copies equal to the values, so that an unchanged apply rewrites the same
// bytes.
SaveBuilder statusSave() {
    SaveBuilder b;
    b.human(1)
        .names(QStringLiteral("ユウカ"), QStringLiteral("ナカマ"))
        .level(12)
        .bytes(CombatAt, combatValues())
        .bytes(CombatCopyAt, combatValues());
    b.compDemon(0, 0x0123, 2)
        .names(QStringLiteral("テング"), QStringLiteral("妖鬼"))
        .level(20)
        .bytes(CombatAt, combatValues())
        .bytes(CombatCopyAt, combatValues());
    return b;
}

// Opens the edit menu and the status editor on target, as the character selection does.
QWidget* openStatus(GuiSave& save, int source, int index) {
    QWidget* menu = save.openMenu();
    session().editTarget = {index, source};
    ui::showStatus(menu);
    return form("FormStatus");
}

QLineEdit* box(QWidget* w, const QString& name) { return control<QLineEdit>(w, name); }
QWidget* dialog(QWidget* status, const char* name) { return status->findChild<QWidget*>(name); }

} // namespace

TEST(StatusForm, ShowsEveryWindowNamedAndFilled) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 2, 0);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(form("FormEditList"), nullptr);
    EXPECT_EQ(status->windowTitle(), QStringLiteral("キャラクターの改変"));
    EXPECT_EQ(status->minimumSize(), status->maximumSize());
    expectNamedControls(status);
    EXPECT_EQ(box(status, "TextSi")->text(), QStringLiteral("テング"));
    EXPECT_EQ(box(status, "TextNoCha1")->text(), "23");
    EXPECT_EQ(box(status, "TextNoCha2")->text(), "1");
    EXPECT_EQ(box(status, "TextSyuzoku")->text(), QStringLiteral("悪魔"));
    EXPECT_EQ(box(status, "TextLevel")->text(), "20");
    EXPECT_EQ(box(status, "TextPala2_23")->text(), "230");
    EXPECT_EQ(box(status, "Text1")->text(), QStringLiteral("表示は未サポート"));
    EXPECT_FALSE(box(status, "Text1")->isEnabled());
    EXPECT_EQ(box(status, "TextChuuSyaku")->text(),
              QStringLiteral("数値は、固有番号(協会の表を参照）のみ16進数で代入してください。"));
    EXPECT_FALSE(control<QPushButton>(status, "CommandKAKUSEI")->isEnabled()); // a demon
    auto* gems = control<QComboBox>(status, "ComboJem_0");
    EXPECT_EQ(gems->count(), 17);
    EXPECT_EQ(gems->itemText(16), QStringLiteral("ダイアモンド"));
    for (const char* name : {"FormMahou", "FormKakusei", "FormBougyo", "FormChart"}) {
        QWidget* d = dialog(status, name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_FALSE(d->isVisible()) << name;
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint) << name;
        expectNamedControls(d);
    }
    QWidget* mahou = dialog(status, "FormMahou");
    EXPECT_EQ(control<QListWidget>(mahou, "ListItiran")->count(), 2);
    EXPECT_EQ(box(mahou, "TextMahouSuu")->text(), "2");
    EXPECT_TRUE(control<QComboBox>(mahou, "ComboKeitou_0")->isEnabled());
    EXPECT_EQ(control<QComboBox>(mahou, "ComboKeitou_0")->count(), 34);
}

// The way through the editor: a dialog, a change in it kept over a second showing, the
// apply, and the edit menu back.
TEST(StatusForm, ADialogsChangesSurviveItsClosingAndReachTheFile) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 1, 1);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(control<QPushButton>(status, "CommandKAKUSEI")->isEnabled());
    click(status, "CommandCHART");
    QWidget* chart = dialog(status, "FormChart");
    ASSERT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->windowModality(), Qt::WindowModal); // the status window takes no input meanwhile
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("キャラクターの属性の改変"));
    box(chart, "TextLD")->setText("85");
    click(chart, "Command1");
    EXPECT_FALSE(chart->isVisible());
    click(status, "CommandCHART");
    EXPECT_EQ(box(chart, "TextLD")->text(), "85");
    click(chart, "Command1");

    click(status, "CommandMAGIC");
    QWidget* mahou = dialog(status, "FormMahou");
    ASSERT_TRUE(mahou->isVisible());
    click(mahou, "CommandZou");
    EXPECT_EQ(box(mahou, "TextMahouSuu")->text(), "1");
    EXPECT_EQ(control<QListWidget>(mahou, "ListItiran")->item(0)->text(), "10 00");
    click(mahou, "Command1");

    box(status, "TextLevel")->setText("13");
    click(status, "CommandHANEI");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(form("FormStatus"), nullptr);
    EXPECT_NE(form("FormEditList"), nullptr);
    // Record 1 gains one entry: every later byte moves by two.
    const int r = save.at.humanBase[1];
    QByteArray want = save.original;
    want.replace(r + LevelAt, 1, byteOf(13));
    want.replace(r + LightDarkAt, 1, byteOf(0x85));
    want.replace(r + CountAt, 1, byteOf(1));
    want.insert(r + 543, bytes2(0x10, 0x00));
    EXPECT_EQ(firstDifference(save.bytes(), want), -1);
}

// The user's way: the edit menu's STATUS, the demon's row in the selection, the magic
// dialog, the apply, and the selection (through QUIT) and the menu again.
TEST(StatusForm, FromTheMenuThroughTheSelectionToTheFileAndBack) {
    GuiSave save(statusSave());
    click(save.openMenu(), "CommandEditCha");
    QWidget* selection = form("FormChaSentaku");
    ASSERT_NE(selection, nullptr);
    clickRow(control<QListWidget>(selection, "ListNakamaName1"), 0);
    click(selection, "CommandOK");
    QWidget* status = form("FormStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(form("FormChaSentaku"), nullptr);
    EXPECT_EQ(box(status, "TextSi")->text(), QStringLiteral("テング"));

    click(status, "CommandQUIT"); // back to the selection, nothing written
    EXPECT_EQ(form("FormStatus"), nullptr);
    selection = form("FormChaSentaku");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(save.bytes(), save.original);
    clickRow(control<QListWidget>(selection, "ListNakamaName1"), 0);
    click(selection, "CommandOK");
    status = form("FormStatus");
    ASSERT_NE(status, nullptr);

    click(status, "CommandMAGIC");
    QWidget* mahou = dialog(status, "FormMahou");
    click(mahou, "CommandGen");
    click(mahou, "Command1");
    box(status, "TextSi")->setText(QStringLiteral("オニ"));
    click(status, "CommandHANEI");
    EXPECT_TRUE(save.messages.shown.empty());
    QWidget* menu = form("FormEditList");
    ASSERT_NE(menu, nullptr);
    // The demon's record is two bytes shorter: the file ends two bytes earlier.
    const int r = save.at.compSlotBase[0] + 2;
    QByteArray want = save.original;
    want.replace(r + 2, 5, QByteArray::fromHex("8349836A") + byteOf(0));
    want.replace(r + CountAt, 1, byteOf(1));
    want.remove(r + 543 + 2, 2);
    EXPECT_EQ(firstDifference(save.bytes(), want), -1);

    click(menu, "CommandEditCha"); // the selection lists the new name
    selection = form("FormChaSentaku");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(control<QListWidget>(selection, "ListNakamaName1")->item(0)->text(), QStringLiteral("オニ"));
}

namespace {

class LeavingTheStatusForm : public ::testing::TestWithParam<const char*> {};

} // namespace

// Exit and quit write nothing, and the close box ends the program.
TEST_P(LeavingTheStatusForm, WritesNothing) {
    const char* leave = GetParam();
    GuiSave save(statusSave());
    save.messages.choice = 1; // asked, the user leaves the changes unwritten
    QWidget* status = openStatus(save, 2, 0);
    ASSERT_NE(status, nullptr);
    click(status, "CommandAisyou");
    QWidget* bougyo = dialog(status, "FormBougyo");
    box(bougyo, "TextAisyou_0")->setText("FF");
    click(bougyo, "CommandModoru");
    box(status, "TextLevel")->setText("99");
    if (std::string(leave) == "close box") {
        closeBox(status); // asks first, as a change is not applied
        EXPECT_EQ(save.messages.asked.size(), 1u);
        EXPECT_EQ(visibleWindows(), 0);
    } else {
        click(status, leave);
    }
    if (std::string(leave) == "CommandEXIT") {
        EXPECT_EQ(form("FormStatus"), nullptr);
        EXPECT_NE(form("FormEditList"), nullptr);
    }
    EXPECT_EQ(save.bytes(), save.original);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheStatusForm,
                         ::testing::Values("CommandEXIT", "CommandQUIT", "close box"),
                         [](const auto& row) { return nameOfPhrase(row.param); });

// Moves the pointer over w and waits until w has seen it arrive.
bool hoverOver(QWidget* w) {
    QTest::mouseMove(w);
    const bool arrived = QTest::qWaitFor([w] { return w->underMouse(); }, 5000);
    settle();
    return arrived;
}

TEST(StatusForm, TheMessageLineFollowsThePointer) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 1, 1);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    auto* line = box(status, "TextChuuSyaku");
    const QString hint = QStringLiteral("数値は、固有番号(協会の表を参照）のみ16進数で代入してください。");
    const QString planned = QStringLiteral("各アビリティをグラフ表示できるようにする予定です。");
    auto shows = [line](const QString& text) {
        return QTest::qWaitFor([&] { return line->text() == text; }, 5000);
    };
    EXPECT_TRUE(hoverOver(control<QWidget>(status, "CommandAbility")));
    EXPECT_TRUE(shows(planned));
    EXPECT_TRUE(hoverOver(box(status, "TextLevel"))); // a box sets nothing
    EXPECT_EQ(line->text(), planned);
    QTest::mouseMove(status, QPoint(2, 2)); // the background
    EXPECT_TRUE(shows(hint));
    EXPECT_TRUE(hoverOver(control<QWidget>(status, "CommandAisyou")));
    EXPECT_EQ(line->text(), hint);
    EXPECT_TRUE(hoverOver(control<QWidget>(status, "CommandEXIT")));
    EXPECT_TRUE(shows(QStringLiteral("改変をファイルに反映せず、改変する項目の選択まで戻ります")));
    click(status, "CommandAbility"); // does nothing
    EXPECT_EQ(form("FormStatus"), status);
}

TEST(StatusForm, AFailedLoadIsToldAndNoEditorOpens) {
    GuiSave save(statusSave().compHuman(1, 3));
    QWidget* menu = save.openMenu();
    session().editTarget = {1, 2}; // human id 3: no editable record
    ui::showStatus(menu);
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].second, ErrorTitleText);
    EXPECT_EQ(form("FormStatus"), nullptr);
    EXPECT_EQ(form("FormEditList"), menu);

    const QByteArray changed = save.original + QByteArray(1, '\0'); // the game saved
    writeFile(save.path, changed);
    session().editTarget = {0, 2};
    ui::showStatus(menu);
    EXPECT_EQ(save.messages.shown.size(), 2u);
    EXPECT_EQ(form("FormStatus"), nullptr);
    EXPECT_EQ(save.bytes(), changed);
}

TEST(StatusForm, AnApplyThatStopsAtABadValueSaysSoAndReturnsToTheMenu) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 1, 1);
    ASSERT_NE(status, nullptr);
    box(status, "TextLevel")->setText("14");
    box(status, "TextHPNow")->setText("40000");
    click(status, "CommandHANEI");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    // The id, the names, the coordinates, the level, the awakening, the ten affinities
    // and the three skills come before HP.
    EXPECT_EQ(save.messages.shown[0],
              std::make_pair(badValueText("ＨＰ（現在）", "-32768～32767", 20), ErrorTitleText));
    EXPECT_NE(form("FormEditList"), nullptr);
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[1] + LevelAt, byteOf(14)}}));
}

// A form whose layout exists before its keys are set: Enter and Escape still find their
// buttons (the kit once took the layout for its key handler).
TEST(FormKeys, AFormWithALayoutGetsItsEnterAndEscapeButtons) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* ok = ui::commandButton("CommandOK", "OK");
    auto* cancel = ui::commandButton("CommandCancel", "Cancel");
    layout->addWidget(ok);
    layout->addWidget(cancel);
    ui::setDefaultButton(&w, ok);
    ui::setEscapeButton(&w, cancel);
    int pressed = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++pressed; });
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(pressed, 1);
}

TEST(StatusForm, TypingInANameStopsAtSixteenBytes) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 1, 1);
    ASSERT_NE(status, nullptr);
    auto* name = box(status, "TextMei");
    name->selectAll();
    for (QChar c : QStringLiteral("アイウエオカキクケコ")) // two bytes each, typed one by one
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(name->text(), QStringLiteral("アイウエオカキク"));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST(StatusForm, AGemWrittenAsNoGemIsTold) {
    SaveBuilder b = statusSave();
    b.human(1).bytes(418 + 4, QByteArray::fromHex("230B")); // 胴: a high byte no gem band holds
    GuiSave save(b);
    QWidget* status = openStatus(save, 1, 1);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(control<QComboBox>(status, "ComboJem_1")->currentIndex(), -1);
    EXPECT_EQ(box(status, "TextItemKoyuu_3")->text(), "B");
    box(status, "TextItemKoyuu_3")->setText("2");
    click(status, "CommandHANEI");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_TRUE(save.messages.shown[0].first.contains(QStringLiteral("無し")));
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[1] + 418 + 5, byteOf(0xFA)}}));
    EXPECT_NE(form("FormEditList"), nullptr);
}

namespace {
// The contrast ratio of two colours, 1 to 21, as the web's accessibility guidelines
// reckon it; 4.5 is the least for ordinary text.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// The boxes that take no input (the magic counts, the item names) still read clearly.
TEST(StatusForm, DisabledBoxesAreReadable) {
    GuiSave save(statusSave());
    QWidget* status = openStatus(save, 2, 0);
    ASSERT_NE(status, nullptr);
    QWidget* mahou = dialog(status, "FormMahou");
    for (QLineEdit* b : {box(mahou, "TextMahouSuu"), box(mahou, "TextSyokiKazu"), box(status, "Text1")}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->isEnabled());
        const QPalette& p = b->palette();
        EXPECT_GE(contrast(p.color(QPalette::Disabled, QPalette::Text),
                           p.color(QPalette::Disabled, QPalette::Base)),
                  4.5);
    }
}

namespace {
// Whether b stands after a as the eye reads a column: lower, or on the same row further
// right.
bool readsAfter(const QRect& a, const QRect& b) {
    if (std::abs(b.center().y() - a.center().y()) < a.height() / 2)
        return b.left() > a.left();
    return b.top() > a.top();
}
} // namespace

// Tab goes from the family name through every input in the order of the screen: each of
// the three columns from the top, row by row; the locked boxes are passed by.
TEST(StatusForm, TabFollowsTheScreenAndPassesTheLockedBoxes) {
    GuiSave save(statusSave());
    QWidget* status = ready(openStatus(save, 1, 1));
    ASSERT_NE(status, nullptr);
    box(status, "TextSi")->setFocus();
    QWidgetList reached{status->focusWidget()};
    for (int i = 0; i < 200; ++i) {
        press(status, Qt::Key_Tab);
        if (status->focusWidget() == reached.front())
            break;
        reached << status->focusWidget();
    }
    ASSERT_EQ(reached.front(), box(status, "TextSi"));
    QStringList names;
    for (QWidget* w : reached)
        names << w->objectName();
    SCOPED_TRACE(names.join(u' ').toStdString());
    for (const char* locked : {"TextSyuzoku", "TextChuuSyaku", "Pala_11", "Pala_21"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(locked))) << locked;
    for (const char* input :
         {"TextMei", "TextNoCha1", "TextNoCha2", "TextEXP", "Pala_0", "Pala_10", "TextPala2_0",
          "TextDansuuJuu", "TextItemKoyuu_0", "ComboJem_7", "CommandHANEI", "CommandEXIT"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(input))) << input;
    // The columns, left to right, each read from the top.
    const int second = box(status, "Pala_0")->mapTo(status, QPoint()).x();
    const int third = control<QWidget>(status, "Frame1")->mapTo(status, QPoint()).x();
    const auto column = [&](const QRect& r) { return r.left() >= third ? 2 : r.left() >= second ? 1 : 0; };
    for (qsizetype i = 1; i < reached.size(); ++i) {
        const QRect a(reached[i - 1]->mapTo(status, QPoint()), reached[i - 1]->size());
        const QRect b(reached[i]->mapTo(status, QPoint()), reached[i]->size());
        const bool inOrder = column(a) < column(b) || (column(a) == column(b) && readsAfter(a, b));
        EXPECT_TRUE(inOrder) << names[i - 1].toStdString() << " then " << names[i].toStdString();
    }
}

namespace {

struct StatusDialogCase {
    const char* button;
    const char* dialog;
    const char* first;
};

class StatusDialogKeyboard : public ::testing::TestWithParam<StatusDialogCase> {};

// Each dialog opens with the keyboard in its first input, so that what the user types
// lands there.
TEST_P(StatusDialogKeyboard, IsInTheFirstInputAsTheDialogOpens) {
    GuiSave save(statusSave());
    QWidget* status = ready(openStatus(save, 1, 1));
    ASSERT_NE(status, nullptr);
    const StatusDialogCase& d = GetParam();
    click(status, d.button);
    QWidget* shown = ready(dialog(status, d.dialog));
    ASSERT_TRUE(shown->isVisible());
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == control(shown, d.first); }));
    press(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StatusDialogKeyboard,
                         ::testing::Values(StatusDialogCase{"CommandMAGIC", "FormMahou", "ListItiran"},
                                           StatusDialogCase{"CommandAisyou", "FormBougyo", "TextAisyou_0"},
                                           StatusDialogCase{"CommandKAKUSEI", "FormKakusei",
                                                            "Combokakuseido"},
                                           StatusDialogCase{"CommandCHART", "FormChart", "TextLD"}),
                         [](const auto& row) { return std::string(row.param.dialog); });

} // namespace

// What the user types lands in a dialog's first input; Enter in the magic dialog's byte
// boxes replaces the selected line.
TEST(StatusForm, TypingGoesIntoTheFirstInputAndEnterInTheByteBoxesReplaces) {
    GuiSave save(statusSave());
    QWidget* status = ready(openStatus(save, 1, 1));
    ASSERT_NE(status, nullptr);
    QWidget* chart = dialog(status, "FormChart");
    click(status, "CommandCHART");
    ready(chart);
    box(chart, "TextLD")->selectAll();
    press(chart, Qt::Key_7);
    press(chart, Qt::Key_5);
    EXPECT_EQ(box(chart, "TextLD")->text(), "75");
    press(chart, Qt::Key_Return);
    EXPECT_FALSE(chart->isVisible());

    click(status, "CommandMAGIC");
    QWidget* mahou = ready(dialog(status, "FormMahou"));
    click(mahou, "CommandZou");
    auto* lines = control<QListWidget>(mahou, "ListItiran");
    clickRow(lines, 0);
    for (int b = 0; b < 2; ++b) {
        auto* byte = box(mahou, ui::arrayName("TextMagKoyuu", b));
        byte->setFocus();
        byte->selectAll();
        QTest::keyClicks(byte, b == 0 ? "7" : "1C");
        press(mahou, Qt::Key_Return);
        EXPECT_TRUE(mahou->isVisible()); // Enter replaced the line; the dialog stays
    }
    EXPECT_EQ(lines->item(0)->text(), "7 1C");
}

// The magic dialog opens with the selected line's bytes in its boxes: "<=置き換え", or Enter
// in a box, with the boxes untouched changes no magic, and the apply writes the save's
// own bytes back.
TEST(StatusForm, TheMagicDialogShowsTheBytesItWouldWrite) {
    GuiSave save(statusSave());
    QWidget* status = ready(openStatus(save, 2, 0));
    ASSERT_NE(status, nullptr);
    click(status, "CommandMAGIC");
    QWidget* mahou = ready(dialog(status, "FormMahou"));
    auto* lines = control<QListWidget>(mahou, "ListItiran");
    ASSERT_EQ(lines->count(), 2);
    const QString first = lines->item(0)->text();
    EXPECT_EQ(lines->currentRow(), 0);
    EXPECT_EQ(box(mahou, "TextMagKoyuu_0")->text() + u' ' + box(mahou, "TextMagKoyuu_1")->text(), first);
    box(mahou, "TextMagKoyuu_0")->setFocus();
    press(mahou, Qt::Key_Return);
    EXPECT_TRUE(mahou->isVisible());
    click(mahou, "Command2");
    EXPECT_EQ(lines->item(0)->text(), first);
    click(mahou, "Command1");
    click(status, "CommandHANEI");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(save.bytes(), save.original);
}
