// FormSYS driven from the edit menu and back.
#include "UiTestKit.h"
#include "editors/SysEditor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;
using namespace uitest;

SaveBuilder dasSave() {
    SaveBuilder b;
    for (int at : {132, 133, 134, 139, 140}) // the software flag bytes
        b.headerByte(at, 0xFF);
    b.headerByte(133, 0xEF); // DAS Ver1.0 alone
    b.headerByte(101, 0x00); // the story byte: the fainting has happened
    return b;
}

// Opens the edit menu and presses its SYSTEM button; returns the flags form.
QWidget* openSys(GuiSave& save) { return save.openFromMenu("CommandSYStem", "FormSYS"); }

TEST(FormSys, AppliesFromTheEditMenuAndReturns) {
    GuiSave save(dasSave());
    QWidget* editor = openSys(save);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(form(QStringLiteral("FormEditList")));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("いろいろと改変"));
    EXPECT_EQ(control<QGroupBox>(editor, QStringLiteral("Frame1"))->title(),
              QStringLiteral("インストールソフト"));

    // Every control carries its control name and a Japanese name.
    expectNamedControls(editor);
    EXPECT_EQ(control<QCheckBox>(editor, QStringLiteral("CheckSeba_4"))->text(), QStringLiteral("セーバーⅤ"));
    EXPECT_EQ(control<QCheckBox>(editor, QStringLiteral("CheckDE_7"))->text(),
              QStringLiteral("DDマイティクイット"));

    auto* das = control<QCheckBox>(editor, QStringLiteral("CheckDAS"));
    EXPECT_TRUE(das->isChecked());
    EXPECT_TRUE(control<QRadioButton>(editor, QStringLiteral("OptionDAS10"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(editor, QStringLiteral("CheckDDS"))->isChecked());
    for (const char* action : {"CheckNew", "CheckYuuka", "CheckMaping"})
        EXPECT_FALSE(control<QCheckBox>(editor, QString::fromLatin1(action))->isChecked());

    // Choosing a version checks its program again.
    das->setChecked(false);
    control<QRadioButton>(editor, QStringLiteral("OptionDAS20"))->click();
    EXPECT_TRUE(das->isChecked());
    EXPECT_FALSE(control<QRadioButton>(editor, QStringLiteral("OptionDAS10"))->isChecked());
    control<QCheckBox>(editor, QStringLiteral("CheckYuuka"))->setChecked(true);

    QByteArray expected = save.bytes();
    expected[133] = char(0xFF);
    expected[134] = char(0x7F);
    expected[101] = char(0x08);
    click(editor, "Command1");

    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_FALSE(form(QStringLiteral("FormSYS")));
    EXPECT_TRUE(form(QStringLiteral("FormEditList")));
    EXPECT_EQ(visibleWindows(), 1);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
}

TEST(FormSys, AFillWithoutItsMapFileIsRefusedAndDiscardWritesNothing) {
    GuiSave save(dasSave());
    const QByteArray original = save.bytes();
    ScopedWorkingDir cwd(save.folder); // no Mapdata.ams there

    QWidget* editor = openSys(save);
    ASSERT_TRUE(editor);
    control<QCheckBox>(editor, QStringLiteral("CheckDDS"))->setChecked(true);
    control<QCheckBox>(editor, QStringLiteral("CheckMaping"))->setChecked(true);
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_TRUE(save.messages.shown[0].first.contains(QStringLiteral("Mapdata.ams")));
    EXPECT_TRUE(form(QStringLiteral("FormEditList")));
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());

    click(form("FormEditList"), "CommandSYStem"); // the menu the refusal came back to
    editor = form("FormSYS");
    ASSERT_TRUE(editor);
    EXPECT_FALSE(control<QCheckBox>(editor, QStringLiteral("CheckMaping"))->isChecked())
        << "actions start unchecked";
    control<QCheckBox>(editor, QStringLiteral("CheckNew"))->setChecked(true);
    click(editor, "Command2");
    EXPECT_TRUE(form(QStringLiteral("FormEditList")));
    EXPECT_FALSE(form(QStringLiteral("FormSYS")));
    EXPECT_EQ(save.bytes(), original);
    EXPECT_EQ(save.messages.shown.size(), 1u);
}

// A file found under the temporary name may be the game's save: the rebuild keeps it under
// a name of its own, and the user is told which once the action is over.
TEST(FormSys, ARebuildThatKeptALeftoverSaysWhereItIs) {
    GuiSave save(dasSave());
    const QByteArray game = SaveBuilder().makka(777).build();
    writeFile(save.file(QStringLiteral("TMP.DDS")), game);
    QWidget* editor = openSys(save);
    ASSERT_TRUE(editor);
    control<QCheckBox>(editor, QStringLiteral("CheckNew"))->setChecked(true);
    click(editor, "Command1");

    EXPECT_TRUE(form(QStringLiteral("FormEditList")));
    ASSERT_EQ(save.messages.shown.size(), 1u);
    const QString told = save.messages.shown[0].first;
    const QStringList names = save.entries().filter(QStringLiteral("-kept-"));
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(told.contains(names[0])) << told.toStdString();
    EXPECT_EQ(readFile(save.file(names[0])), game);
    EXPECT_TRUE(session().notices.isEmpty()); // told once
}

} // namespace
} // namespace yk
