// The COMP forms driven as a user drives them: a whole reorder through "CHNGE", and an
// export and an import through "DDS" and its file dialog, back to the edit menu.
#include "UiTestKit.h"
#include "editors/DdsFileEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <sys/stat.h>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

const QString AppTitleText = QStringLiteral("ヨミカド セーブエディタ");

SaveBuilder compSave() {
    SaveBuilder b;
    b.makka(5000).mag(300).moon(2);
    b.human(1).names(QStringLiteral("ユウカ"));
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    b.compHuman(1, 2);
    b.compDemon(2, 0x131, 255).names(QStringLiteral("ゴーレム"));
    b.compHuman(3, 3);
    return b;
}

bool enabled(QWidget* form, const char* button) { return control<QPushButton>(form, button)->isEnabled(); }

} // namespace

TEST(FormCHN, AWholeReorderRebuildsTheCompAndTheMenuComesBack) {
    GuiSave save(compSave());
    QWidget* chn = save.openFromMenu("CommandChnge", "FormCHN");
    ASSERT_NE(chn, nullptr);
    EXPECT_EQ(chn->windowTitle(), QStringLiteral("ＣＯＭＰ内のメンバーの並び替え"));
    EXPECT_EQ(chn->minimumSize(), chn->maximumSize());
    expectNamedControls(chn);
    auto* before = control<QListWidget>(chn, "List1");
    auto* after = control<QListWidget>(chn, "List2");
    ASSERT_EQ(before->count(), 32);
    EXPECT_EQ(before->item(0)->text(), QStringLiteral("1  : ケルベロス"));
    EXPECT_EQ(before->item(3)->text(), QStringLiteral("4  : ID 03"));
    EXPECT_EQ(before->item(31)->text(), QStringLiteral("32 : 空欄"));
    EXPECT_EQ(before->currentRow(), 0);
    EXPECT_TRUE(enabled(chn, "Command3"));
    EXPECT_FALSE(enabled(chn, "Command4"));

    // Applying before the end is refused and writes nothing.
    click(chn, "Command3");
    click(chn, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0],
              std::make_pair(QStringLiteral("メンバーの並べ替えが終わっていません"), AppTitleText));
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_TRUE(enabled(chn, "Command4"));
    // And back: the entry goes behind the before-list's selection, and is selected.
    click(chn, "Command4");
    EXPECT_EQ(before->item(0)->text(), QStringLiteral("2  : ユウカ"));
    EXPECT_EQ(before->item(1)->text(), QStringLiteral("1  : ケルベロス"));
    EXPECT_EQ(before->currentRow(), 1);
    EXPECT_FALSE(enabled(chn, "Command4"));

    // The last entry each time: the after-list ends in the reverse of 2, 1, 3, ... 32.
    while (before->count() > 0) {
        clickRow(before, before->count() - 1);
        click(chn, "Command3");
    }
    EXPECT_FALSE(enabled(chn, "Command3"));
    EXPECT_EQ(after->count(), 32);
    EXPECT_EQ(after->item(30)->text(), QStringLiteral("1  : ケルベロス"));
    EXPECT_EQ(after->item(31)->text(), QStringLiteral("2  : ユウカ"));
    EXPECT_EQ(after->currentRow(), 31);
    click(chn, "Command1");
    EXPECT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});

    const SaveLayout& walked = session().layout;
    EXPECT_EQ(walked.CompSlotKind[31], SlotHumanRef); // id 2
    EXPECT_EQ(walked.CompSlotKind[30], SlotDemon);
    EXPECT_EQ(walked.CompMagicCount[30], 3);
    EXPECT_EQ(walked.CompMagicCount[29], 255);
    EXPECT_EQ(walked.CompSlotKind[28], SlotHumanRef); // id 3
    EXPECT_EQ(walked.CompSlotKind[0], SlotEmpty);
    EXPECT_EQ(save.bytes().mid(walked.CompSlotBase[28], 2), le16(3));
    EXPECT_EQ(save.bytes().mid(walked.CompSlotBase[31], 2), le16(2));
    EXPECT_EQ(save.bytes().size(), save.original.size());
    EXPECT_EQ(save.entries(), QStringList{slotFileName(1)});
}

// The reorder by the keyboard alone: Enter moves the chosen entry across, and after the
// last move it applies. An empty list with the keyboard shows it has it.
TEST(FormCHN, TheKeyboardMovesEveryEntryAndThenApplies) {
    GuiSave save(compSave());
    QWidget* chn = ready(save.openFromMenu("CommandChnge", "FormCHN"));
    ASSERT_NE(chn, nullptr);
    expectFocusMarkWithoutSelection(control<QListWidget>(chn, "List2"));
    auto* before = control<QListWidget>(chn, "List1");
    before->setFocus();
    for (int k = 0; k < 32; ++k)
        press(chn, Qt::Key_Return);
    EXPECT_EQ(before->count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(chn, "Command1"));
    press(chn, Qt::Key_Return);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(save.bytes(), save.original); // the old order, rewritten as it was
}

TEST(FormCHN, DiscardAndEscapeWriteNothing) {
    GuiSave save(compSave());
    save.messages.choice = 1; // asked, the user leaves the move unwritten
    QWidget* chn = save.openFromMenu("CommandChnge", "FormCHN");
    ASSERT_NE(chn, nullptr);
    click(chn, "Command3");
    QTest::keyClick(chn, Qt::Key_Escape);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(FormDDS, ExportThenImportThroughTheFileDialogAndBackToTheMenu) {
    GuiSave save(compSave());
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    ASSERT_NE(dds, nullptr);
    EXPECT_EQ(dds->windowTitle(), QStringLiteral("ＤＤ(Devil?)Ｓ"));
    expectNamedControls(dds);
    EXPECT_EQ(dds->findChild<QWidget*>("FormDDSFile"), nullptr); // built when first used
    auto* list = control<QListWidget>(dds, "List1");
    auto* combo = control<QComboBox>(dds, "Combo1");
    ASSERT_EQ(list->count(), 32);
    EXPECT_FALSE(enabled(dds, "Command3"));
    EXPECT_FALSE(enabled(dds, "Command4"));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->currentText(), QStringLiteral("生成しない"));

    // "書き出す" on the demon of slot 1: the dialog proposes its name, in the save's folder.
    clickRow(list, 0);
    EXPECT_TRUE(enabled(dds, "Command3") && enabled(dds, "Command4") && combo->isEnabled());
    click(dds, "Command3");
    QWidget* dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存先の指定"));
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(QApplication::activeModalWidget(), dialog); // the manager takes no input
    expectNamedControls(dialog);
    EXPECT_EQ(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("ケルベロス.bin"));
    EXPECT_TRUE(enabled(dialog, "Command1"));
    EXPECT_FALSE(enabled(dialog, "Command3"));
    click(dialog, "Command1");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(form("FormDDSFile"), nullptr); // left, and built anew for the next use
    EXPECT_EQ(dds->findChild<QWidget*>("FormDDSFile"), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString spell = save.file(QStringLiteral("ケルベロス.bin"));
    EXPECT_EQ(readFile(spell), save.original.mid(save.at.compSlotBase[0] + 2, 549));

    // Exporting again over that file asks first; No writes nothing and the dialog stays.
    click(dds, "Command3");
    save.messages.answer = false;
    writeFile(spell, QByteArray("keep"));
    dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    click(dialog, "Command1");
    EXPECT_EQ(save.messages.asked.size(), 1u);
    EXPECT_EQ(readFile(spell), QByteArray("keep"));
    EXPECT_TRUE(dialog->isVisible());
    click(dialog, "Command2"); // "中止"
    EXPECT_EQ(form("FormDDSFile"), nullptr);
    save.messages.answer = true;
    click(dds, "Command3");
    click(form("FormDDSFile"), "Command1");
    EXPECT_EQ(readFile(spell).size(), 549);

    // "置き換え" into the empty slot 6: the name box starts empty; a click on the file
    // in the file list fills it.
    clickRow(list, 5);
    click(dds, "Command4");
    dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    auto* name = control<QLineEdit>(dialog, "Text1");
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(enabled(dialog, "Command1"));
    EXPECT_TRUE(enabled(dialog, "Command3"));
    click(dialog, "Command3");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0],
              std::make_pair(QStringLiteral("ファイル名がダメっぽいです"), AppTitleText));
    auto* files = control<QListView>(dialog, "File1");
    QTRY_VERIFY(rowOf(files, spell).isValid() && files->model()->rowCount() == 2);
    QModelIndex entry = rowOf(files, spell);
    files->scrollTo(entry);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(entry).center());
    EXPECT_EQ(name->text(), QStringLiteral("ケルベロス.bin"));
    // Opened again, the dialog shows no file chosen while its name box is empty.
    click(dialog, "Command2");
    click(dds, "Command4");
    dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    name = control<QLineEdit>(dialog, "Text1");
    files = control<QListView>(dialog, "File1");
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(files->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(files->currentIndex().isValid());
    QTRY_VERIFY(rowOf(files, spell).isValid());
    entry = rowOf(files, spell);
    files->scrollTo(entry);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(entry).center());
    EXPECT_EQ(name->text(), QStringLiteral("ケルベロス.bin"));
    click(dialog, "Command3");

    EXPECT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    const QByteArray grown = save.bytes();
    EXPECT_EQ(grown.size(), save.original.size() + 549);
    EXPECT_EQ(session().layout.CompSlotKind[5], SlotDemon);
    EXPECT_EQ(session().layout.CompMagicCount[5], 3);
    EXPECT_EQ(grown.mid(session().layout.CompSlotBase[5], 551),
              save.original.mid(save.at.compSlotBase[0], 551));
    QWidget* menu = form("FormEditList");
    EXPECT_EQ(control<QLineEdit>(menu, "TextMakka")->text(), QStringLiteral("5000"));
    EXPECT_EQ(control<QLineEdit>(menu, "TextMoon")->text(), QStringLiteral("3/28 Moon"));
    EXPECT_FALSE(save.tempLeft());

    // The dialog opens in the folder it was last left in.
    EXPECT_EQ(session().spellFolder, QDir(save.folder).absolutePath());
}

// A refused import leaves the dialog open for another file, the save as it was; an export
// closes it back to the manager, whose save it left alone.
TEST(FormDDSFile, ARefusedImportStaysAndAnExportGoesBackToTheManager) {
    GuiSave save(compSave());
    session().spellFolder.clear();
    writeFile(save.file(QStringLiteral("bad.bin")), QByteArray(10, '\0'));
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    ASSERT_NE(dds, nullptr);
    auto* list = control<QListWidget>(dds, "List1");
    clickRow(list, 5);
    click(dds, "Command4");
    QWidget* dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    control<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("bad.bin"));
    click(dialog, "Command3");
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0].first,
              QStringLiteral("このファイルは書き出された召還呪文ではありません"));
    EXPECT_EQ(form("FormDDSFile"), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(save.bytes(), save.original);
    click(dialog, "Command2");

    clickRow(list, 0);
    click(dds, "Command3");
    dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    click(dialog, "Command1");
    EXPECT_EQ(form("FormDDSFile"), nullptr);
    EXPECT_EQ(visibleForms(), QStringList{"FormDDS"});
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(FormDDS, AHumanSpellAndTheReSummonListAreWrittenInPlace) {
    GuiSave save(compSave().resummon({0, -1, -1, -1, -1, -1}));
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    ASSERT_NE(dds, nullptr);
    EXPECT_EQ(control<QLineEdit>(dds, "Text1_0")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(dds, "Text1_1")->text(), QStringLiteral("0"));
    clickRow(control<QListWidget>(dds, "List1"), 10);
    control<QComboBox>(dds, "Combo1")->setCurrentIndex(1); // 橘由宇香, record 1, id 2
    control<QLineEdit>(dds, "Text1_1")->setText(QStringLiteral("11"));
    click(dds, "Command1");
    EXPECT_TRUE(save.messages.shown.empty());
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    EXPECT_EQ(save.bytes(),
              save.with({{save.at.compSlotBase[10], le16(2)},
                         {save.at.mapBlockBase + 17, le16(0) + le16(10) + le16(-1).repeated(4)}}));
}

TEST(FormDDS, ADemonRefusesAHumanAndAnEmptySlotIsNotExported) {
    GuiSave save(compSave());
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    ASSERT_NE(dds, nullptr);
    auto* list = control<QListWidget>(dds, "List1");
    clickRow(list, 31);
    click(dds, "Command3");
    clickRow(list, 3); // the reference to id 3
    click(dds, "Command3");
    EXPECT_EQ(form("FormDDSFile"), nullptr);
    ASSERT_EQ(save.messages.shown.size(), 2u);
    EXPECT_EQ(save.messages.shown[0],
              std::make_pair(QStringLiteral("空欄はファイル化できません"), AppTitleText));
    EXPECT_TRUE(save.messages.shown[1].first.contains(QStringLiteral("ID 03")));
    clickRow(list, 0);
    control<QComboBox>(dds, "Combo1")->setCurrentIndex(0);
    click(dds, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 3u);
    EXPECT_EQ(save.messages.shown[2],
              std::make_pair(QStringLiteral("選択した欄には仲魔がいます。仲魔と人間は入れ換えられません"),
                             ErrorTitleText));
    EXPECT_EQ(visibleForms(), QStringList{"FormEditList"});
    // The re-summon list went back as it was loaded; the demon's slot is untouched.
    EXPECT_EQ(save.bytes(), save.original);
}

// The dialog asks only about what may be written: a pipe under the proposed name is
// refused at once with the error title, a link is asked about by the file it names and
// written through, and a name that leads out of the folder is refused.
TEST(FormDDS, TheFileDialogRefusesBeforeItAsksAndNamesALinksTarget) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: pipes and symbolic links";
#else
    GuiSave save(compSave());
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    ASSERT_NE(dds, nullptr);
    clickRow(control<QListWidget>(dds, "List1"), 0);
    const QString spell = save.file(QStringLiteral("ケルベロス.bin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(spell).constData(), 0644), 0);
    click(dds, "Command3");
    QWidget* dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    click(dialog, "Command1");
    EXPECT_TRUE(save.messages.asked.empty());
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(
        save.messages.shown[0],
        std::make_pair(QStringLiteral("「ケルベロス.bin」は普通のファイルではないため、書き出せません。"),
                       ErrorTitleText));
    EXPECT_TRUE(dialog->isVisible());

    auto* name = control<QLineEdit>(dialog, "Text1");
    name->setText(QStringLiteral("../x.bin"));
    click(dialog, "Command1");
    ASSERT_EQ(save.messages.shown.size(), 2u);
    EXPECT_EQ(save.messages.shown[1], std::make_pair(NameWithFolderMessage, AppTitleText));

    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("kept.bin"));
    writeFile(target, QByteArray("keep"));
    ASSERT_TRUE(QFile::link(target, save.file(QStringLiteral("link.bin"))));
    name->setText(QStringLiteral("link.bin"));
    click(dialog, "Command1");
    ASSERT_EQ(save.messages.asked.size(), 1u);
    EXPECT_EQ(save.messages.asked[0],
              QStringLiteral("「link.bin」はリンクです。リンク先の「%1」は既にあります。置き換えますか？")
                  .arg(QDir::toNativeSeparators(target)));
    EXPECT_EQ(form("FormDDSFile"), nullptr); // done, and gone
    EXPECT_EQ(readFile(target), save.original.mid(save.at.compSlotBase[0] + 2, 549));
    EXPECT_TRUE(QFileInfo(save.file(QStringLiteral("link.bin"))).isSymbolicLink());
    EXPECT_EQ(save.messages.shown.size(), 2u);
#endif
}

// The dialog opens in the folder it was left in, chosen and scrolled into view however
// far down the folder list it stands.
TEST(FormDDSFile, TheRememberedFolderIsChosenAndInView) {
    GuiSave save(compSave());
    QDir folder(save.folder);
    for (int k = 0; k < 80; ++k)
        ASSERT_TRUE(folder.mkdir(QStringLiteral("f%1").arg(k, 2, 10, QChar(u'0'))));
    const QString remembered = folder.absoluteFilePath(QStringLiteral("f71"));
    session().spellFolder = remembered;
    QWidget* dialog = save.openSpellExport();
    ASSERT_NE(dialog, nullptr);
    auto* folders = control<QTreeView>(dialog, "Dir1");
    const auto inView = [&] {
        const QModelIndex chosen = folders->currentIndex();
        return chosen.isValid() && chosen == rowOf(folders, remembered) &&
               folders->viewport()->rect().contains(folders->visualRect(chosen));
    };
    EXPECT_TRUE(eventually(inView));
    settle();
    EXPECT_TRUE(inView()); // and stays there once every level has arrived
    click(dialog, "Command2");
    session().spellFolder.clear();
}

// The file list is read anew at each opening, off the GUI thread, and sorted as a file list
// is (digits by their value, letters without regard to case): a file that appeared since
// the last opening is listed, one that went is not.
TEST(FormDDSFile, EachOpeningListsTheFolderAsItIsNow) {
    GuiSave save(compSave());
    session().spellFolder.clear();
    for (const char* name : {"b.bin", "A10.bin", "a9.bin"})
        writeFile(save.file(QString::fromUtf8(name)), "x");
    const auto listed = [](QWidget* dialog) {
        QStringList names;
        auto* files = control<QListView>(dialog, "File1");
        auto* model = dynamic_cast<ui::FolderFiles*>(files->model());
        EXPECT_NE(model, nullptr);
        if (!model || !eventually([&] { return model->complete(); }))
            return names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->fileName(model->index(row, 0));
        return names;
    };
    QWidget* dialog = save.openSpellExport();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(listed(dialog), (QStringList{"a9.bin", "A10.bin", "b.bin", slotFileName(1)}));
    EXPECT_TRUE(control<QListView>(dialog, "File1")->uniformItemSizes());
    click(dialog, "Command2");

    writeFile(save.file(QStringLiteral("c.bin")), "x");
    ASSERT_TRUE(QFile::remove(save.file(QStringLiteral("b.bin"))));
    QWidget* dds = form("FormDDS");
    ASSERT_NE(dds, nullptr);
    click(dds, QStringLiteral("Command3"));
    dialog = form("FormDDSFile");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(listed(dialog), (QStringList{"a9.bin", "A10.bin", "c.bin", slotFileName(1)}));
    click(dialog, "Command2");
}
