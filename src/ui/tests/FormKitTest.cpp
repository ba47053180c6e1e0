// The form kit's keyboard, sub-dialogs and font on a small form of their own, with keys
// delivered as the window system delivers them.
#include "NamedRows.h"
#include "UiTestKit.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <optional>

using namespace yk;
using namespace yk::uitest;
using yk::fixture::RowName;

namespace {

// A form with a box, a box whose Enter presses "near", and four buttons; it counts the
// presses of each button by its name.
class KeyForm {
public:
    KeyForm() : form(new QWidget) {
        ui::setupForm(form, "KeyForm", QStringLiteral("キーの試験"));
        auto* layout = new QVBoxLayout(form);
        box = ui::named(new QLineEdit, "TextBox", QStringLiteral("欄"));
        own = ui::named(new QLineEdit, "TextOwn", QStringLiteral("専用の欄"));
        layout->addWidget(box);
        layout->addWidget(own);
        for (const char* name : {"CommandOK", "CommandOther", "CommandCancel", "CommandNear"}) {
            auto* b = ui::commandButton(QString::fromLatin1(name), QString::fromLatin1(name));
            QObject::connect(b, &QPushButton::clicked, [this, name] { ++presses[name]; });
            layout->addWidget(b);
            buttons[name] = b;
        }
        ui::setDefaultButton(form, buttons["CommandOK"]);
        ui::setEscapeButton(form, buttons["CommandCancel"]);
        ui::setEnterButton(own, buttons["CommandNear"]);
        ui::finishForm(form);
        form->show();
        ready(form);
    }
    ~KeyForm() { closeAllForms(); }
    KeyForm(const KeyForm&) = delete;
    KeyForm& operator=(const KeyForm&) = delete;

    // The buttons pressed, as "name" or "" for none.
    std::string pressed() const {
        std::string all;
        for (const auto& [name, n] : presses)
            for (int i = 0; i < n; ++i)
                all += (all.empty() ? "" : " ") + name;
        return all;
    }
    void focus(const char* name) {
        QWidget* w = std::string(name) == "TextBox"   ? box
                     : std::string(name) == "TextOwn" ? static_cast<QWidget*>(own)
                                                      : buttons.at(name);
        w->setFocus();
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == w; })) << name;
    }

    QWidget* form;
    QLineEdit* box;
    QLineEdit* own;
    std::map<std::string, QPushButton*> buttons;
    std::map<std::string, int> presses;
};

struct KitKeyCase {
    const char* name;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* off; // a button disabled before the key, or nullptr
    std::string pressed;
};
void PrintTo(const KitKeyCase& c, std::ostream* os) { *os << c.name; }

const KitKeyCase KitKeyCases[] = {
    {"EnterInABoxPressesTheDefault", "TextBox", Qt::Key_Return, Qt::NoModifier, nullptr, "CommandOK"},
    {"KeypadEnterToo", "TextBox", Qt::Key_Enter, Qt::KeypadModifier, nullptr, "CommandOK"},
    {"EnterInABoxWithItsOwnButton", "TextOwn", Qt::Key_Return, Qt::NoModifier, nullptr, "CommandNear"},
    {"EnterOnAFocusedButtonPressesIt", "CommandOther", Qt::Key_Return, Qt::NoModifier, nullptr,
     "CommandOther"},
    {"EnterOnTheWayOutPressesIt", "CommandCancel", Qt::Key_Return, Qt::NoModifier, nullptr, "CommandCancel"},
    {"EscapePressesTheWayOut", "TextBox", Qt::Key_Escape, Qt::NoModifier, nullptr, "CommandCancel"},
    {"EscapeOnAnotherButtonToo", "CommandOther", Qt::Key_Escape, Qt::NoModifier, nullptr, "CommandCancel"},
    {"ADisabledDefaultIsNotPressed", "TextBox", Qt::Key_Return, Qt::NoModifier, "CommandOK", ""},
    {"ADisabledWayOutIsNotPressed", "TextBox", Qt::Key_Escape, Qt::NoModifier, "CommandCancel", ""},
    {"ControlEnterPressesNothing", "TextBox", Qt::Key_Return, Qt::ControlModifier, nullptr, ""},
};

class KitKeys : public ::testing::TestWithParam<KitKeyCase> {};

TEST_P(KitKeys, EachKeyPressesItsButton) {
    const KitKeyCase& c = GetParam();
    KeyForm f;
    if (c.off)
        f.buttons.at(c.off)->setEnabled(false);
    f.focus(c.focus);
    press(f.form, c.key, c.modifiers);
    EXPECT_EQ(f.pressed(), c.pressed);
}

INSTANTIATE_TEST_SUITE_P(FormKit, KitKeys, ::testing::ValuesIn(KitKeyCases), RowName{});

TEST(FormKit, TheButtonEnterWouldPressIsDrawnAsTheDefault) {
    KeyForm f;
    const auto defaults = [&] {
        std::string all;
        for (const auto& [name, b] : f.buttons)
            if (b->isDefault())
                all += (all.empty() ? "" : " ") + name;
        return all;
    };
    const std::pair<const char*, std::string> steps[] = {
        {"TextBox", "CommandOK"},   {"CommandOther", "CommandOther"},   {"TextOwn", "CommandNear"},
        {"CommandOK", "CommandOK"}, {"CommandCancel", "CommandCancel"}, {"TextBox", "CommandOK"}};
    for (const auto& [focus, expected] : steps) {
        f.focus(focus);
        EXPECT_TRUE(eventually([&] { return defaults() == expected; })) << focus << ": " << defaults();
    }
}

// A held key repeats: the repeats must not press on into the forms the first press opened.
TEST(FormKit, AHeldKeyPressesOnce) {
    KeyForm f;
    for (const char* focus : {"TextBox", "CommandOther"}) {
        f.focus(focus);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
    }
    EXPECT_EQ(f.pressed(), "");
}

// A sub-dialog of an owner: shown centred on it, the owner takes no key while it is shown
// (and is not disabled, which would disable the dialog too), hidden and kept when done.
TEST(FormKit, ASubDialogHoldsItsOwnerUntilItIsHidden) {
    KeyForm owner;
    auto* dialog = new QWidget;
    ui::setupSubDialog(dialog, owner.form, "FormSub", QStringLiteral("子の窓"));
    auto* close = ui::commandButton("CommandClose", QStringLiteral("閉じる"));
    auto* box = ui::named(new QLineEdit, "TextSub", QStringLiteral("欄"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::hide);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(box);
    layout->addWidget(close);
    ui::setDefaultButton(dialog, close);
    ui::setEscapeButton(dialog, close);
    QPointer<QWidget> kept = dialog;

    std::optional<QRect> firstShown; // each showing stands where the first one did
    for (Qt::Key way : {Qt::Key_Escape, Qt::Key_Return}) {
        ui::showSubDialog(dialog);
        ready(dialog);
        if (!firstShown)
            firstShown = dialog->geometry();
        EXPECT_EQ(dialog->geometry(), *firstShown);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("子の窓"));
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_TRUE(owner.form->isEnabled());
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        const QPoint offset = dialog->frameGeometry().center() - owner.form->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();

        press(owner.form, Qt::Key_Escape); // blocked
        EXPECT_EQ(owner.pressed(), "");
        box->setFocus();
        press(dialog, way);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(eventually([&] { return owner.form->isActiveWindow(); }));
    }
    ui::showSubDialog(dialog);
    ready(dialog);
    dialog->close(); // the window manager's close: its key, or the box openbox draws anyway
    settle();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dialog->isVisible());
    press(owner.form, Qt::Key_Escape); // the owner takes keys again
    EXPECT_EQ(owner.pressed(), "CommandCancel");
}

class ShortMessage : public ::testing::TestWithParam<bool> {};

// A message shorter than its title still shows the whole title: the box leaves room for
// it beside the close box in the title bar.
TEST_P(ShortMessage, ShowsItsWholeTitle) {
    const QString title = QStringLiteral("ヨミカド セーブエディタ");
    const bool question = GetParam();
    int width = 0;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            width = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    if (question)
        ui::askYesNo(nullptr, QStringLiteral("空欄"), title);
    else
        ui::showMessage(nullptr, QStringLiteral("空欄"), title);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * metrics.height());
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShortMessage, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "AQuestion" : "AMessage"); });

struct AnswerKey {
    const char* name;
    Qt::Key key;
    const char* letter; // a bare letter pressed first, which answers nothing; nullptr: none
};
void PrintTo(const AnswerKey& k, std::ostream* os) { *os << k.name; }

class ThreeAnswers : public ::testing::TestWithParam<AnswerKey> {};

// A question of three answers has plain captions (no mnemonic a bare letter would press),
// and Enter and Escape give its default answer.
TEST_P(ThreeAnswers, EnterAndEscapeGiveTheDefault) {
    const AnswerKey& k = GetParam();
    const QStringList answers{QStringLiteral("反映して閉じる"), QStringLiteral("反映せずに閉じる"),
                              QStringLiteral("キャンセル")};
    QStringList captions;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            for (const auto* b : box->findChildren<QPushButton*>())
                captions << b->text();
            if (k.letter)
                QTest::keyClicks(box, QString::fromLatin1(k.letter));
            QTest::keyClick(box, k.key);
        }
    });
    EXPECT_EQ(
        ui::askChoice(nullptr, QStringLiteral("変更を反映していません。"), QStringLiteral("題"), answers, 2),
        2);
    captions.sort();
    QStringList plain = answers;
    plain.sort();
    EXPECT_EQ(captions, plain);
}

INSTANTIATE_TEST_SUITE_P(Keys, ThreeAnswers,
                         ::testing::Values(AnswerKey{"Enter", Qt::Key_Return, nullptr},
                                           AnswerKey{"Escape", Qt::Key_Escape, nullptr},
                                           AnswerKey{"LettersThenEscape", Qt::Key_Escape, "yn"}),
                         RowName{});

// Latin letters, the numeral Ⅴ and kana of one caption come from one font.
TEST(FormKit, OneJapaneseFontForEveryScript) {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::hasFamily(family))
        GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    EXPECT_EQ(QApplication::font().family(), family);
    QTextLayout layout(QStringLiteral("セーバーⅤ DDマイティクイット Level 42"), QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs)
        EXPECT_EQ(run.rawFont().familyName(), family);
}

} // namespace

// The button with the keyboard looks different from the default button Enter would press
// from a box: the user sees where the keyboard is, and which button Enter presses.
TEST(FormLook, TheFocusedButtonLooksDifferentFromTheDefaultOne) {
    GuiSave save{fixture::SaveBuilder()};
    QWidget* mag = ready(save.openFromMenu("CommandMag", "FormMag"));
    ASSERT_NE(mag, nullptr);
    auto* apply = control<QPushButton>(mag, "Command1");
    auto* text = control(mag, "Text1");
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == text; }));
    settle();
    const QImage asDefault = apply->grab().toImage();
    apply->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(eventually([&] { return apply->hasFocus(); }));
    settle();
    const QImage focused = apply->grab().toImage();
    EXPECT_NE(focused, asDefault);
    // The focus passes on: the ring goes with it.
    auto* discard = control<QPushButton>(mag, "Command2");
    const QImage plain = discard->grab().toImage();
    discard->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(eventually([&] { return discard->hasFocus(); }));
    settle();
    EXPECT_NE(discard->grab().toImage(), plain);
    EXPECT_NE(apply->grab().toImage(), focused);
    // YK_LOOK_SHOTS names a folder for a look at the three states, three times the size.
    if (const QString at = qEnvironmentVariable("YK_LOOK_SHOTS"); !at.isEmpty()) {
        const auto big = [](const QImage& i) { return i.scaled(i.size() * 3); };
        big(asDefault).save(at + "/default.png");
        big(focused).save(at + "/focused-default.png");
        big(mag->grab().toImage()).save(at + "/mag-focused-discard.png");
    }
}
