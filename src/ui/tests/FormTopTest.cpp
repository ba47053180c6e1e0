// The slot list: it keeps up with its folder while it is shown, holds "使用中" whole in
// its level column, and belongs to the folder choice that opened it.
#include "ui/FormTop.h"
#include "UiTestKit.h"
#include "core/files/SlotFiles.h"
#include "core/files/VirtualStore.h"
#include "editors/StartUpEditor.h"
#include "ui/FormFileSitei.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// The level is narrowed to one byte, so values above 255 would wrap.
SaveBuilder slotSave(const QString& name, int level) {
    SaveBuilder b;
    b.player(name, std::uint8_t(level), QStringLiteral("チュウオウ"));
    return b;
}

// Overwrites the existing file instead of replacing it: ReadWrite does not truncate on opening,
// and the final resize cuts off whatever a longer old file had left. A failed ASSERT leaves just
// this helper, not the calling test.
void gameWritesInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.resize(bytes.size()));
}

// The slot list keeps up with the folder while it is shown.
TEST(SlotListWatch, ASlotThatAppearsChangesOrGoesShowsInItsRowAndTheSelectionStays) {
    GuiSave save(slotSave(QStringLiteral("ナオヤ"), 42));
    auto* list = new ui::FormFileSitei(nullptr, FolderNames(save.folder));
    list->show();
    auto* names = control<QListWidget>(list, "ListLoadList");
    auto* levels = control<QListWidget>(list, "ListLevel");
    // Row numbers equal slot numbers: the fixture's save is in row 1, and slot 5 below shows up in
    // row 5.
    clickRow(names, 1);
    ASSERT_EQ(names->item(1)->text(), QStringLiteral("ナオヤ"));
    // Gives -1 when nothing is selected, so a selection lost during a refresh fails the comparison
    // with 1.
    const auto selectedRow = [&] {
        const auto selected = names->selectedItems();
        return selected.isEmpty() ? -1 : names->row(selected.front());
    };

    slotSave(QStringLiteral("アキラ"), 7).writeTo(save.file(slotFileName(5)));
    // The list learns of the change some time after the write, so the test has to wait for the
    // text and cannot check it at once.
    ASSERT_TRUE(eventually([&] { return names->item(5)->text() == QStringLiteral("アキラ"); }));
    EXPECT_EQ(levels->item(5)->text(), QStringLiteral("7"));
    EXPECT_EQ(selectedRow(), 1);

    // The name stays the same and the level goes from 42 to 43, so the level column is the one to
    // wait for.
    gameWritesInPlace(save.path, slotSave(QStringLiteral("ナオヤ"), 43).build());
    ASSERT_TRUE(eventually([&] { return levels->item(1)->text() == QStringLiteral("43"); }));
    EXPECT_EQ(selectedRow(), 1);

    ASSERT_TRUE(QFile::remove(save.path));
    ASSERT_TRUE(eventually([&] { return names->item(1)->text() == QStringLiteral("不明"); }));
    EXPECT_EQ(selectedRow(), 1);
    // Row 1 is still selected but has no save behind it any more, so loading must be off.
    EXPECT_FALSE(control<QPushButton>(list, "CommandLoad")->isEnabled());
    EXPECT_TRUE(save.messages.shown.empty());
}

// On Windows a slot the game holds open shows "使用中" in all three columns: the level
// column, as narrow as its heading, shows it whole.
TEST(SlotList, TheLevelColumnHoldsInUseWholeAndThePlacesStayUnderTheirHeading) {
    GuiSave save(slotSave(QStringLiteral("ナオヤ"), 42));
    auto* list = new ui::FormFileSitei(nullptr, FolderNames(save.folder));
    list->show();
    auto* levels = control<QListWidget>(list, "ListLevel");
    // Qt's item delegate insets text on both sides by the focus frame margin plus one pixel. That
    // space is not available to the text and is taken off the viewport width.
    const int margins = 2 * (levels->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, levels) + 1);
    EXPECT_GE(levels->viewport()->width() - margins, levels->fontMetrics().horizontalAdvance(InUseSlot));
    // The place column starts where "セーブ地点" stands in the heading.
    auto* heading = control<QLabel>(list, "Label1");
    const QString text = heading->text();
    // The x position of the word within the list window: the left edge of the label's contents
    // plus the width of the text in front of the word.
    const int placeInHeading =
        heading->mapTo(list, QPoint(heading->contentsRect().left(), 0)).x() +
        heading->fontMetrics().horizontalAdvance(text.left(text.indexOf(QStringLiteral("セーブ地点"))));
    // One pixel of tolerance absorbs rounding in the font measurements.
    EXPECT_NEAR(control<QListWidget>(list, "ListPlace")->mapTo(list, QPoint()).x(), placeInHeading, 1);
}

TEST(SlotList, BelongsToTheFolderChoiceThatOpenedIt) {
    GuiSave save(slotSave(QStringLiteral("ナオヤ"), 42));
    ui::showFolSele(nullptr);
    QWidget* fol = form(QStringLiteral("FormFolSele"));
    ASSERT_NE(fol, nullptr);
    auto* tree = control<QTreeView>(fol, "Dir1");
    tree->setCurrentIndex(rowOf(tree, QDir::cleanPath(save.folder)));
    click(fol, "CommandOK");
    QWidget* list = form(QStringLiteral("FormFileSitei"));
    ASSERT_NE(list, nullptr);
    // A widget has a window handle only once its native window exists, so this is checked before
    // the handle is used.
    ASSERT_NE(list->windowHandle(), nullptr);
    EXPECT_EQ(list->windowHandle()->transientParent(), fol->windowHandle());
}

// Windows moved an old game's writes out of Program Files: the slot list shows the saves
// the game reads, from the VirtualStore, and says so.
class ProtectedInstallFolder : public ::testing::Test {
protected:
    // Both the protected folder and the VirtualStore lie inside the temporary folder, so the real
    // ones play no part. The install folder gets one old save. The twin's path is worked out after
    // the protected folders are set, and the folder itself is not created: a test that needs it
    // makes it.
    void SetUp() override {
        resetSession();
        const QString programFiles = QDir::cleanPath(dir.filePath("Program Files"));
        setProtectedFolders(ProtectedFolders{{programFiles}, QDir::cleanPath(dir.filePath("VirtualStore"))});
        install = programFiles + "/Yomikado";
        QDir().mkpath(install);
        slotSave(QStringLiteral("フルイ"), 3).writeTo(install + "/save0001.dds");
        twin = virtualStoreTwin(install);
    }
    // The protected folders outlive the fixture object, so they must be reset or later tests would
    // go on using a temporary folder that is gone.
    void TearDown() override {
        closeAllForms();
        setProtectedFolders(std::nullopt);
    }
    QWidget* slotListOf(const QString& folder) {
        ui::showFolSele(nullptr);
        QWidget* fol = form(QStringLiteral("FormFolSele"));
        auto* tree = control<QTreeView>(fol, "Dir1");
        tree->setCurrentIndex(rowOf(tree, folder));
        click(fol, "CommandOK");
        return form(QStringLiteral("FormFileSitei"));
    }
    QTemporaryDir dir;
    QString install, twin;
    // As a member it exists before SetUp and until after TearDown, so it covers messages from
    // those steps too.
    MessageLog messages;
};

TEST_F(ProtectedInstallFolder, TheSlotListShowsTheVirtualStoresSavesAndSaysSo) {
    ASSERT_TRUE(QDir().mkpath(twin));
    // Both folders now hold save0001.dds under different player names, so the name in row 1 tells
    // which folder was read.
    slotSave(QStringLiteral("アタラシイ"), 9).writeTo(twin + "/save0001.dds");
    QWidget* list = slotListOf(install);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(session().SaveFolder, twin + u'/');
    EXPECT_EQ(control<QListWidget>(list, "ListLoadList")->item(1)->text(), QStringLiteral("アタラシイ"));
    EXPECT_TRUE(control<QPlainTextEdit>(list, "TextMsg")->toPlainText().endsWith(VirtualStoreLine));
}

// The twin folder was never created here, so the chosen folder itself becomes the save folder and
// the old name appears.
TEST_F(ProtectedInstallFolder, WithoutSavesInTheVirtualStoreTheFolderIsItsOwn) {
    QWidget* list = slotListOf(install);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(session().SaveFolder, install + u'/');
    EXPECT_EQ(control<QListWidget>(list, "ListLoadList")->item(1)->text(), QStringLiteral("フルイ"));
    EXPECT_FALSE(control<QPlainTextEdit>(list, "TextMsg")->toPlainText().contains(VirtualStoreLine));
}

} // namespace
