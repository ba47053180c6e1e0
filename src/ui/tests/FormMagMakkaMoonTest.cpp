#include "UiTestKit.h"

#include "FailingFileOps.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <new>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

SaveBuilder scalarSave() { return SaveBuilder().mag(1234).makka(500).moon(4).position(-1, 0x20, 0x1A, 2); }

struct OneValueFormCase {
    const char* name;
    const char* button;
    const char* form;
    QString caption;
    QString loaded; // Text1 as the form opens
    QString entry;
    const char* menuField;
    QString menuShows;
    std::int64_t (*offset)(const SaveBuilder::Positions&);
    QByteArray written;
};

const OneValueFormCase OneValueFormCases[] = {
    {"Mag", "CommandMag", "FormMag", "所持Ｍａｇの改変", "1234", "99999", "TextMag", "99999",
     [](const SaveBuilder::Positions& p) -> std::int64_t { return p.humanBase[0] + 118; }, le32(99999)},
    {"Makka", "CommandMakka", "FormMakka", "所持マッカの改変", "500", "-1", "TextMakka", "-1",
     [](const SaveBuilder::Positions& p) -> std::int64_t { return p.humanBase[0] + 114; }, le32(-1)},
    {"Moon", "CommandMoon", "FormMoon", "月齢の改変", "5", "29", "TextMoon", "28/28 Moon",
     [](const SaveBuilder::Positions& p) -> std::int64_t { return p.compListEnd + 6; }, byteOf(27)},
    // Typed with the input method's full-width characters on.
    {"MakkaTypedInFullWidth", "CommandMakka", "FormMakka", "所持マッカの改変", "500", "－１２３", "TextMakka",
     "-123", [](const SaveBuilder::Positions& p) -> std::int64_t { return p.humanBase[0] + 114; },
     le32(-123)},
};

class OneValueForm : public ::testing::TestWithParam<OneValueFormCase> {};

TEST_P(OneValueForm, ApplyWritesTheValueAndTheMenuShowsIt) {
    const OneValueFormCase& c = GetParam();
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu(QString::fromLatin1(c.button), QString::fromLatin1(c.form));
    ASSERT_NE(editor, nullptr) << c.form;
    EXPECT_EQ(form(QStringLiteral("FormEditList")), nullptr);
    EXPECT_EQ(editor->windowTitle(), c.caption);
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    EXPECT_FALSE(editor->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(control<QPushButton>(editor, "Command1")->text(), ApplyText);
    EXPECT_EQ(control<QPushButton>(editor, "Command2")->text(), DiscardText);
    auto* text1 = control<QLineEdit>(editor, "Text1");
    ASSERT_NE(text1, nullptr);
    EXPECT_FALSE(text1->accessibleName().isEmpty());
    EXPECT_EQ(text1->text(), c.loaded);

    text1->setText(c.entry);
    click(editor, "Command1");
    EXPECT_TRUE(save.messages.shown.empty()) << c.form;
    EXPECT_EQ(save.bytes(), save.with({{c.offset(save.at), c.written}})) << c.form;
    EXPECT_EQ(form(QString::fromLatin1(c.form)), nullptr);
    EXPECT_EQ(textOf(form(QStringLiteral("FormEditList")), QString::fromLatin1(c.menuField)), c.menuShows);
}

INSTANTIATE_TEST_SUITE_P(Forms, OneValueForm, ::testing::ValuesIn(OneValueFormCases), RowName{});

TEST(OneValueForms, MoonLabelAndEmptyBox) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMoon", "FormMoon");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLabel>(editor, "Label1")->text(), QStringLiteral("/28　Ｍｏｏｎ"));
    auto* text1 = control<QLineEdit>(editor, "Text1");
    EXPECT_TRUE(text1->alignment() & Qt::AlignRight);
    // The two buttons are of one width, though the box and the label above them are not.
    EXPECT_EQ(control<QWidget>(editor, "Command1")->width(), control<QWidget>(editor, "Command2")->width());
    text1->clear();
    click(editor, "Command1");
    EXPECT_EQ(save.bytes(), save.with({{save.at.compListEnd + 6, byteOf(0)}}));
    EXPECT_EQ(textOf(form("FormEditList"), "TextMoon"), QStringLiteral("1/28 Moon"));
}

TEST(OneValueForms, BadValueIsToldAndNothingWritten) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMakka", "FormMakka");
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText("2147483648");
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0],
              std::make_pair(badValueText("所持マッカ", "-2147483648～2147483647", 0), ErrorTitleText));
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(textOf(form("FormEditList"), "TextMakka"), QStringLiteral("500"));
}

TEST(ScalarForms, DiscardWritesNothingAndReturnsToTheMenu) {
    const std::pair<const char*, const char*> forms[] = {{"CommandMag", "FormMag"},
                                                         {"CommandMakka", "FormMakka"},
                                                         {"CommandMoon", "FormMoon"},
                                                         {"CommandMAP", "FormMap"}};
    for (const auto& [button, name] : forms) {
        GuiSave save(scalarSave());
        QWidget* editor = save.openFromMenu(button, name);
        ASSERT_NE(editor, nullptr) << name;
        for (QLineEdit* box : editor->findChildren<QLineEdit*>())
            box->setText("7");
        click(editor, "Command2");
        EXPECT_EQ(save.bytes(), save.original) << name;
        EXPECT_TRUE(save.messages.shown.empty()) << name;
        EXPECT_EQ(form(name), nullptr);
        EXPECT_EQ(textOf(form("FormEditList"), "TextMag"), QStringLiteral("1234"));
        EXPECT_EQ(visibleWindows(), 1);
    }
}

// The game saves while an editor is open: the apply must not write the old positions
// into the new file; the user is told and the menu reads the file anew.
TEST(StaleSave, AnApplyIntoASaveTheGameChangedWritesNothing) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu(QStringLiteral("CommandMag"), QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);

    SaveBuilder game = scalarSave().mag(42);
    game.human(0).magic(2); // every later position moves
    const QByteArray gameBytes = game.build();
    writeFile(save.path, gameBytes);

    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("99999"));
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_TRUE(save.messages.shown[0].first.contains(QStringLiteral("外で変更されています")));
    EXPECT_EQ(save.messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_EQ(save.bytes(), gameBytes);
    QWidget* menu = form(QStringLiteral("FormEditList"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(textOf(menu, "TextMag"), QStringLiteral("42"));

    // The menu has read the new file: from here on the program writes it again.
    click(menu, "CommandMag");
    editor = form(QStringLiteral("FormMag"));
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("7"));
    click(editor, "Command1");
    EXPECT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(textOf(form(QStringLiteral("FormEditList")), "TextMag"), QStringLiteral("7"));
}

// A file layer whose first read runs out of memory, as a huge allocation would.
class OutOfMemoryOps : public FailingFileOps {
public:
    OutOfMemoryOps() : FailingFileOps({.nth = 1 << 30}) {}
    std::int64_t read(int fd, void* buf, std::int64_t n, std::int64_t at) override {
        if (!thrown_) {
            thrown_ = true;
            throw std::bad_alloc();
        }
        return FailingFileOps::read(fd, buf, n, at);
    }

private:
    bool thrown_ = false;
};
} // namespace

// No exception ends the program: the form tells the user, writes nothing and goes back to
// the edit menu.
TEST(OneValueForms, AnExceptionInTheApplyIsToldAndNothingWritten) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMag", "FormMag");
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("77"));
    {
        OutOfMemoryOps ops;
        ScopedFileOps scoped(ops);
        click(editor, "Command1");
    }
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_TRUE(save.messages.shown[0].first.contains(QStringLiteral("メモリが足りません")))
        << save.messages.shown[0].first.toStdString();
    EXPECT_EQ(save.messages.shown[0].second, ErrorTitleText);
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(form(QStringLiteral("FormMag")), nullptr);
    EXPECT_NE(form(QStringLiteral("FormEditList")), nullptr);
}

// Each action reads the save once: the edit menu's walk and values come from one read, the
// form's load takes the image the menu read, the apply writes that image (one open, for
// the write) and the menu after it walks what was written without reading again. A save
// the game changed meanwhile is read anew.
TEST(OneValueForms, EachActionReadsTheSaveOnce) {
    GuiSave save(scalarSave());
    const auto opensDuring = [&](const std::function<void()>& action) {
        FailingFileOps counting({.call = FileCall::Any, .nth = 1 << 30});
        {
            ScopedFileOps scoped(counting);
            action();
        }
        return std::count_if(counting.log().begin(), counting.log().end(), [&](const LoggedCall& c) {
            return c.call == FileCall::Open && QFileInfo(c.path) == QFileInfo(save.path);
        });
    };
    QWidget* menu = nullptr;
    EXPECT_EQ(opensDuring([&] { menu = save.openMenu(); }), 1);
    ASSERT_NE(menu, nullptr);
    QWidget* editor = nullptr;
    EXPECT_EQ(opensDuring([&] {
                  click(menu, "CommandMag");
                  editor = form(QStringLiteral("FormMag"));
              }),
              0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(textOf(editor, QStringLiteral("Text1")), QStringLiteral("1234"));
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("777"));
    EXPECT_EQ(opensDuring([&] { click(editor, "Command1"); }), 1); // the write, and the menu
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(save.bytes(), save.with({{save.at.humanBase[0] + 118, le32(777)}}));
    EXPECT_EQ(textOf(form(QStringLiteral("FormEditList")), QStringLiteral("TextMag")), QStringLiteral("777"));

    // The game saves: the next menu reads the save anew and shows what the game wrote.
    closeAllForms();
    SaveBuilder game = scalarSave();
    game.mag(4321);
    writeFile(save.path, game.build());
    EXPECT_EQ(opensDuring([&] { menu = save.openMenu(); }), 1);
    EXPECT_EQ(textOf(menu, QStringLiteral("TextMag")), QStringLiteral("4321"));
}

// After a failed write the image the session kept is gone: the menu the failure leads
// back to reads the save anew.
TEST(OneValueForms, AFailedWriteDropsTheKeptImage) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMag", "FormMag");
    ASSERT_NE(editor, nullptr);
    control<QLineEdit>(editor, "Text1")->setText(QStringLiteral("777"));
    FailingFileOps failing({.call = FileCall::Write, .nth = 1, .err = ENOSPC, .path = save.path});
    {
        ScopedFileOps scoped(failing);
        click(editor, "Command1");
    }
    EXPECT_EQ(failing.failures(), 1);
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(failing.callsOn(FileCall::Open, slotFileName(1)).size(), 2u); // the write, the menu's read
    EXPECT_EQ(textOf(form(QStringLiteral("FormEditList")), QStringLiteral("TextMag")),
              QStringLiteral("1234"));
}
