/*
 * Drives the editors for Mag, makka, moon phase and map position through their real windows, from
 * the edit menu and back to it. The tests build a save with known values, click a menu button,
 * type into the editor and press Command1 to apply or Command2 to discard. Then they compare the
 * whole file on disk with the original bytes, patched at the expected offsets where a write is
 * due, so a stray write elsewhere fails too. The menu that comes back is read last, which shows
 * that it reloaded its values.
 */
#include "CharacterRecordMap.h"
#include "EditorTestKit.h"
#include "Messages.h"
#include "SaveFileMap.h"

#include <QLabel>
#include <QLineEdit>

using namespace yk;
using namespace yk::uitest;
using yk::fixture::byteOf;
using yk::fixture::le16;
using yk::fixture::le32;
using yk::fixture::SaveBuilder;

namespace {

// The moon phase is stored from zero, so the 4 here shows as 5 in the windows. The position
// arguments are X, Y, map number and floor: FormMap shows them as FFFF, 20, 1A and 2.
SaveBuilder scalarSave() { return SaveBuilder().mag(1234).makka(500).moon(4).position(-1, 0x20, 0x1A, 2); }

QString textOf(QWidget* form, const QString& name) {
    // A box that isn't found gives an empty string, so the caller's comparison fails instead of
    // the test crashing.
    auto* box = control<QLineEdit>(form, name);
    return box ? box->text() : QString();
}

} // namespace

TEST(OneValueForms, ApplyWritesTheValueAndTheMenuShowsIt) {
    struct Case {
        const char* button;
        const char* form;
        QString caption;
        QString loaded; // Text1 as the form opens
        QString entry;
        const char* menuField;
        QString menuShows;
        // A function and not a number, because the positions are known only once the save is
        // built; the loop passes it save.at.
        std::int64_t (*offset)(const SaveBuilder::Positions&);
        QByteArray written;
    };
    // Makka is signed, so -1 is a valid entry and is stored as four FF bytes. The moon entry 29
    // lies past the end and is held to the last phase, which the menu shows as 28/28.
    const Case cases[] = {
        {"CommandMag", "FormMag", "所持Ｍａｇの改変", "1234", "99999", "TextMag", "99999",
         [](const SaveBuilder::Positions& p) -> std::int64_t { return p.humanBase[0] + CharacterRecord::Mag.offset; },
         le32(99999)},
        {"CommandMakka", "FormMakka", "所持マッカの改変", "500", "-1", "TextMakka", "-1",
         [](const SaveBuilder::Positions& p) -> std::int64_t { return p.humanBase[0] + CharacterRecord::Makka.offset; },
         le32(-1)},
        {"CommandMoon", "FormMoon", "月齢の改変", "5", "29", "TextMoon", "28/28 Moon",
         [](const SaveBuilder::Positions& p) -> std::int64_t { return p.compListEnd + TailBlock::MoonPhase.offset; },
         byteOf(TailBlock::LastPhase)},
    };
    for (const Case& c : cases) {
        // A new save for each case, so the expected bytes differ from the original by this one
        // value only.
        GuiSave save(scalarSave());
        QWidget* menu = save.openMenu();
        click(menu, QString::fromLatin1(c.button));
        QWidget* form = window(QString::fromLatin1(c.form));
        ASSERT_NE(form, nullptr) << c.form;
        EXPECT_EQ(window(QStringLiteral("FormEditList")), nullptr);
        EXPECT_EQ(form->windowTitle(), c.caption);
        // Equal minimum and maximum sizes mean that the user can't resize the window.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_FALSE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(control<QPushButton>(form, "Command1")->text(), Text::Apply);
        EXPECT_EQ(control<QPushButton>(form, "Command2")->text(), Text::Discard);
        auto* text1 = control<QLineEdit>(form, "Text1");
        ASSERT_NE(text1, nullptr);
        EXPECT_FALSE(text1->accessibleName().isEmpty());
        EXPECT_EQ(text1->text(), c.loaded);

        text1->setText(c.entry);
        click(form, "Command1");
        EXPECT_TRUE(save.messages.empty()) << c.form;
        EXPECT_EQ(save.bytes(), save.with({{c.offset(save.at), c.written}})) << c.form;
        EXPECT_EQ(window(QString::fromLatin1(c.form)), nullptr);
        EXPECT_EQ(textOf(window(QStringLiteral("FormEditList")), QString::fromLatin1(c.menuField)), c.menuShows);
    }
}

// An empty box counts as the lowest phase: byte 0 replaces the stored 4, and the menu, counting
// from one, shows 1/28.
TEST(OneValueForms, MoonLabelAndEmptyBox) {
    GuiSave save(scalarSave());
    click(save.openMenu(), "CommandMoon");
    QWidget* form = window("FormMoon");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control<QLabel>(form, "Label1")->text(), QStringLiteral("/28　Ｍｏｏｎ"));
    auto* text1 = control<QLineEdit>(form, "Text1");
    EXPECT_TRUE(text1->alignment() & Qt::AlignRight);
    text1->clear();
    click(form, "Command1");
    EXPECT_EQ(save.bytes(), save.with({{save.at.compListEnd + TailBlock::MoonPhase.offset, byteOf(0)}}));
    EXPECT_EQ(textOf(window("FormEditList"), "TextMoon"), QStringLiteral("1/28 Moon"));
}

TEST(OneValueForms, BadValueIsToldAndNothingWritten) {
    GuiSave save(scalarSave());
    click(save.openMenu(), "CommandMakka");
    QWidget* form = window("FormMakka");
    ASSERT_NE(form, nullptr);
    // One more than 2147483647, the largest signed 32-bit value, so the entry must be refused and
    // not wrap round to a negative amount.
    control<QLineEdit>(form, "Text1")->setText("2147483648");
    click(form, "Command1");
    ASSERT_EQ(save.messages.size(), 1u);
    EXPECT_EQ(save.messages[0], std::make_pair(Text::BadValue, Text::ErrorTitle));
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(textOf(window("FormEditList"), "TextMakka"), QStringLiteral("500"));
}

TEST(MapForm, ApplyWritesThePositionAndTheMenuShowsIt) {
    GuiSave save(scalarSave());
    QWidget* menu = save.openMenu();
    click(menu, "CommandMAP");
    QWidget* form = window("FormMap");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("出現位置の編集"));
    const char* labels[] = {"マップナンバー", "フロア", "Ｘ座標", "Ｙ座標"};
    const char* loaded[] = {"1A", "2", "FFFF", "20"};
    const char* entries[] = {"ff", "b", "1a", "FFFF"};
    // The boxes are numbered from 0 and their labels from 1, in the order map number, floor, X, Y.
    // The entries are hexadecimal, in either case and without leading zeros.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(control<QLabel>(form, "Label" + QString::number(k + 1))->text(), QString::fromUtf8(labels[k]));
        auto* box = control<QLineEdit>(form, ui::arrayName("TextMap", k));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(loaded[k]));
        box->setText(QString::fromUtf8(entries[k]));
    }
    click(form, "Command1");
    EXPECT_TRUE(save.messages.empty());
    const std::int64_t base = save.at.mapBlockBase;
    // X and Y take two bytes each, map number and floor one: "1a" becomes 1A 00 and "FFFF" becomes
    // FF FF, the same bytes as -1.
    EXPECT_EQ(save.bytes(), save.with({{base + MapBlock::X.offset, le16(0x1A)},
                                       {base + MapBlock::Y.offset, le16(-1)},
                                       {base + MapBlock::MapNumber.offset, byteOf(0xFF)},
                                       {base + MapBlock::Floor.offset, byteOf(0x0B)}}));
    menu = window("FormEditList");
    EXPECT_EQ(textOf(menu, "TextBasyo"), QStringLiteral("マップNo. FF h"));
    EXPECT_EQ(textOf(menu, "TextBasyoKaisuu"), QStringLiteral("No. B h"));
}

TEST(MapForm, AnApplyThatCannotWriteIsToldAndTheMenuComesBack) {
    GuiSave save(scalarSave());
    click(save.openMenu(), "CommandMAP");
    QWidget* form = window("FormMap");
    ASSERT_NE(form, nullptr);
    // The game saves meanwhile: the file on disk is no longer the one the menu walked.
    const QByteArray changed = save.original + QByteArray(1, '\0');
    // One byte more is enough to make the apply refuse the file. The bytes expected at the end are
    // these, not the original ones: the outside write has to survive.
    fixture::writeFile(save.path, changed);
    control<QLineEdit>(form, "TextMap_2")->setText("1");
    click(form, "Command1");
    ASSERT_EQ(save.messages.size(), 1u);
    EXPECT_EQ(save.messages[0].second, Text::ErrorTitle);
    EXPECT_EQ(save.bytes(), changed);
    EXPECT_NE(window("FormEditList"), nullptr);
    EXPECT_EQ(window("FormMap"), nullptr);
}

TEST(ScalarForms, DiscardWritesNothingAndReturnsToTheMenu) {
    const std::pair<const char*, const char*> forms[] = {
        {"CommandMag", "FormMag"}, {"CommandMakka", "FormMakka"}, {"CommandMoon", "FormMoon"}, {"CommandMAP", "FormMap"}};
    for (const auto& [button, name] : forms) {
        GuiSave save(scalarSave());
        click(save.openMenu(), button);
        QWidget* form = window(name);
        ASSERT_NE(form, nullptr) << name;
        // The 7 differs from what each of the boxes loads, so a discard that wrote anything would
        // change the file.
        for (QLineEdit* box : form->findChildren<QLineEdit*>())
            box->setText("7");
        click(form, "Command2");
        EXPECT_EQ(save.bytes(), save.original) << name;
        EXPECT_TRUE(save.messages.empty()) << name;
        EXPECT_EQ(window(name), nullptr);
        EXPECT_EQ(textOf(window("FormEditList"), "TextMag"), QStringLiteral("1234"));
        EXPECT_EQ(visibleWindows(), 1);
    }
}
