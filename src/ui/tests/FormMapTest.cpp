// The position editor driven as a user drives it, from the edit menu and back.
#include "UiTestKit.h"

#include "FailingFileOps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <new>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// Both tests load this save into the position editor, change its boxes, press Command1 and then
// compare the whole file, so a stray write anywhere fails them too. One expects the new position
// on disk and in the menu, the other a refusal that leaves the file alone. The arguments run X, Y,
// map number, floor, and the X of -1 shows that a negative coordinate loads as FFFF.
SaveBuilder scalarSave() { return SaveBuilder().mag(1234).makka(500).moon(4).position(-1, 0x20, 0x1A, 2); }

} // namespace

TEST(MapForm, ApplyWritesThePositionAndTheMenuShowsIt) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMAP", "FormMap");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("出現位置の編集"));
    const char* labels[] = {"マップナンバー", "フロア", "Ｘ座標", "Ｙ座標"};
    const char* loaded[] = {"1A", "2", "FFFF", "20"};
    // Lower and upper case are mixed on purpose: both must parse as hexadecimal, and FFFF must go
    // back to the file as -1.
    const char* entries[] = {"ff", "b", "1a", "FFFF"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(control<QLabel>(editor, "Label" + QString::number(k + 1))->text(),
                  QString::fromUtf8(labels[k]));
        auto* box = control<QLineEdit>(editor, ui::arrayName("TextMap", k));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(loaded[k]));
        box->setText(QString::fromUtf8(entries[k]));
    }
    click(editor, "Command1");
    EXPECT_TRUE(save.messages.shown.empty());
    const std::int64_t base = save.at.mapBlockBase;
    // The boxes run map, floor, X, Y, but the file holds X and Y first as 16-bit values, then map
    // and floor as single bytes.
    EXPECT_EQ(save.bytes(), save.with({{base + 0, le16(0x1A)},      // X
                                       {base + 2, le16(-1)},        // Y
                                       {base + 7, byteOf(0xFF)},    // map number
                                       {base + 8, byteOf(0x0B)}})); // floor
    QWidget* menu = form("FormEditList");
    EXPECT_EQ(textOf(menu, "TextBasyo"), QStringLiteral("マップNo. FF h"));
    EXPECT_EQ(textOf(menu, "TextBasyoKaisuu"), QStringLiteral("No. B h"));
}

TEST(MapForm, AnApplyThatCannotWriteIsToldAndTheMenuComesBack) {
    GuiSave save(scalarSave());
    QWidget* editor = save.openFromMenu("CommandMAP", "FormMap");
    ASSERT_NE(editor, nullptr);
    // The game saves meanwhile: the file on disk is no longer the one the menu walked.
    const QByteArray changed = save.original + QByteArray(1, '\0');
    // This has to follow openFromMenu, or the editor would load the longer file and find nothing
    // changed.
    fixture::writeFile(save.path, changed);
    control<QLineEdit>(editor, "TextMap_2")->setText("1");
    click(editor, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].second, ErrorTitleText);
    // Compared with the newer contents, not save.original: the refused apply must not put the old
    // bytes back.
    EXPECT_EQ(save.bytes(), changed);
    EXPECT_NE(form("FormEditList"), nullptr);
    EXPECT_EQ(form("FormMap"), nullptr);
}
