// FormSYS driven from the edit menu and back, on the offscreen platform.
#include "Navigation.h"
#include "SaveFileMap.h"
#include "SlotSave.h"
#include "SysEditor.h"
#include "SysTestKit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace systest;
using fixture::firstDifference;
using fixture::ScopedWorkingDir;
using fixture::SlotSave;
using fixture::Walk;

// Software flags are stored inverted: a cleared bit means the program is installed, so filling the
// bytes with 0xFF starts from nothing installed. The Story byte works the other way round, and
// 0x00 there leaves its bits off.
fixture::SaveBuilder dasSave() {
    fixture::SaveBuilder b;
    for (std::int32_t at : FlagByte::Software)
        b.headerByte(at, 0xFF);
    // 0xFF without bit 0x10 gives 0xEF. It is set after the loop so that the loop's 0xFF cannot
    // overwrite it.
    b.headerByte(FlagByte::Soft133, 0xEF); // DAS Ver1.0 alone
    b.headerByte(FlagByte::Story, 0x00);
    return b;
}

// Opens the edit menu and presses its SYSTEM button; returns the flags form.
QWidget* openSys() {
    // The tests construct their SlotSave before calling this, so that the menu has a save to edit.
    ui::showEditList(nullptr);
    settle();
    QWidget* menu = window(QStringLiteral("FormEditList"));
    if (!menu)
        return nullptr;
    menu->findChild<QAbstractButton*>(QStringLiteral("CommandSYStem"))->click();
    settle();
    return window(QStringLiteral("FormSYS"));
}

// EXPECT is used because ASSERT can only return from a void function. A missing control is
// reported by name before the caller uses the pointer.
template <typename W> W* control(QWidget* form, const QString& name) {
    W* w = form->findChild<W*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
}

TEST(FormSys, AppliesFromTheEditMenuAndReturns) {
    SlotSave save(dasSave(), Walk::Yes);
    MessageLog messages;
    QWidget* form = openSys();
    ASSERT_TRUE(form);
    EXPECT_FALSE(window(QStringLiteral("FormEditList")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("いろいろと改変"));
    EXPECT_EQ(control<QGroupBox>(form, QStringLiteral("Frame1"))->title(), QStringLiteral("インストールソフト"));

    // Every check box and option button carries its control name and a Japanese name.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        // Command1 and Command2 are abstract buttons too, but the naming rule covers just check
        // boxes and option buttons.
        if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b))
            continue;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(b->accessibleDescription(), b->objectName());
    }
    EXPECT_EQ(control<QCheckBox>(form, QStringLiteral("CheckSeba_4"))->text(), QStringLiteral("セーバーⅤ"));
    EXPECT_EQ(control<QCheckBox>(form, QStringLiteral("CheckDE_7"))->text(), QStringLiteral("DDマイティクイット"));

    auto* das = control<QCheckBox>(form, QStringLiteral("CheckDAS"));
    // The single cleared bit 0x10 sets two controls: the program's check box and the option for
    // its version.
    EXPECT_TRUE(das->isChecked());
    EXPECT_TRUE(control<QRadioButton>(form, QStringLiteral("OptionDAS10"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(form, QStringLiteral("CheckDDS"))->isChecked());
    for (const char* action : {"CheckNew", "CheckYuuka", "CheckMaping"})
        EXPECT_FALSE(control<QCheckBox>(form, QString::fromLatin1(action))->isChecked());

    // Choosing a version checks its program again.
    das->setChecked(false);
    control<QRadioButton>(form, QStringLiteral("OptionDAS20"))->click();
    EXPECT_TRUE(das->isChecked());
    EXPECT_FALSE(control<QRadioButton>(form, QStringLiteral("OptionDAS10"))->isChecked());
    control<QCheckBox>(form, QStringLiteral("CheckYuuka"))->setChecked(true);

    // The bytes are taken before the apply, so anything that changes beyond the three bytes below
    // fails the comparison.
    QByteArray expected = save.bytes();
    // Ver1.0 is taken out again by setting its bit: 0xEF | 0x10 = 0xFF.
    expected[FlagByte::Soft133] = char(0xFF);
    // The newly chosen version lives in the next flag byte and is added by clearing bit 0x80: 0xFF
    // becomes 0x7F.
    expected[FlagByte::Soft134] = char(0x7F);
    // CheckYuuka sets a bit instead of clearing one: 0x00 | 0x08 = 0x08.
    expected[FlagByte::Story] = char(0x08);
    control<QAbstractButton>(form, QStringLiteral("Command1"))->click();
    settle();

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(window(QStringLiteral("FormSYS")));
    EXPECT_TRUE(window(QStringLiteral("FormEditList")));
    EXPECT_EQ(visibleWindows(), 1);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
    closeAllWindows();
}

TEST(FormSys, AFillWithoutItsMapFileIsRefusedAndDiscardWritesNothing) {
    SlotSave save(dasSave(), Walk::Yes);
    const QByteArray original = save.bytes();
    ScopedWorkingDir cwd(save.folder); // no Mapdata.ams there
    MessageLog messages;

    QWidget* form = openSys();
    ASSERT_TRUE(form);
    // A valid flag change goes along with the fill, so the unchanged bytes below show that a
    // refused fill holds back the whole apply.
    control<QCheckBox>(form, QStringLiteral("CheckDDS"))->setChecked(true);
    control<QCheckBox>(form, QStringLiteral("CheckMaping"))->setChecked(true);
    control<QAbstractButton>(form, QStringLiteral("Command1"))->click();
    settle();
    // ASSERT, because the next lines index shown[0].
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, QStringLiteral("えら～"));
    EXPECT_TRUE(messages.shown[0].first.contains(QStringLiteral("Mapdata.ams")));
    EXPECT_TRUE(window(QStringLiteral("FormEditList")));
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());

    // The form is opened a second time from the menu the refusal led back to.
    form = openSys();
    ASSERT_TRUE(form);
    EXPECT_FALSE(control<QCheckBox>(form, QStringLiteral("CheckMaping"))->isChecked()) << "actions start unchecked";
    control<QCheckBox>(form, QStringLiteral("CheckNew"))->setChecked(true);
    control<QAbstractButton>(form, QStringLiteral("Command2"))->click();
    settle();
    EXPECT_TRUE(window(QStringLiteral("FormEditList")));
    EXPECT_FALSE(window(QStringLiteral("FormSYS")));
    EXPECT_EQ(save.bytes(), original);
    // Still the one message from the refused fill: discarding a ticked action tells the user
    // nothing.
    EXPECT_EQ(messages.shown.size(), 1u);
    closeAllWindows();
}

} // namespace
} // namespace yk
