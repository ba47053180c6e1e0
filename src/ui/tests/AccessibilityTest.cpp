// The lists as a screen reader reads them, through Qt's accessibility interfaces: one item
// per entry, the entry's own name, and nothing the list does not show.
#include "DdsFile.h"
#include "UiTestKit.h"

#include <QAccessible>
#include <QDir>
#include <QListView>
#include <QTreeView>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// While it lives, accessibility is on as with a screen reader: every event the lists send
// is resolved to the item it names, as a reader's bridge resolves it, and every warning
// Qt's accessibility prints is kept.
class ScreenReader {
public:
    ScreenReader() {
        warnings().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg && text.contains(u"Accessible"))
                    warnings() << text;
            });
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (QAccessibleInterface* item = event->accessibleInterface())
                item->text(QAccessible::Name);
        });
        QAccessible::setActive(true);
    }
    ~ScreenReader() {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        qInstallMessageHandler(previous_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    static QStringList& warnings() {
        static QStringList w;
        return w;
    }
    // The names of the items of a list or tree, its column headers left out, and the
    // number of columns the reader meets.
    static QStringList items(QWidget* view, int* columns = nullptr) {
        QStringList names;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        if (!list)
            return names;
        if (columns)
            *columns = list->tableInterface() ? list->tableInterface()->columnCount() : 1;
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface* item = list->child(i);
                item && item->role() != QAccessible::ColumnHeader)
                names << item->text(QAccessible::Name);
        return names;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

SaveBuilder demonSave() {
    SaveBuilder b;
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    return b;
}

} // namespace

// The summon-spell file dialog: File1 reads as the folder's files, one item each; Dir1 as
// its folders by name alone, and reading them logs no warning.
TEST(ScreenReader, TheFileDialogListsReadOneItemPerFileAndFolder) {
    session().spellFolder.clear();
    GuiSave save(demonSave());
    QDir(save.folder).mkdir(QStringLiteral("呪文"));
    QStringList names{slotFileName(1)};
    for (const char* name : {"a.bin", "b.bin", "ケルベロス.bin"}) {
        writeFile(save.file(QString::fromUtf8(name)), "x");
        names << QString::fromUtf8(name);
    }
    names.sort();
    ScreenReader reader;
    QWidget* dialog = save.openSpellExport();
    ASSERT_NE(dialog, nullptr);
    auto* files = control<QListView>(dialog, "File1");
    auto* folders = control<QTreeView>(dialog, "Dir1");

    // The files arrive in the background.
    QStringList read;
    int columns = 0;
    eventually([&] {
        read = ScreenReader::items(files, &columns);
        read.sort();
        return read == names;
    });
    EXPECT_EQ(read, names);
    EXPECT_EQ(columns, 1);

    ASSERT_TRUE(eventually([&] { return rowOf(folders, save.file(QStringLiteral("呪文"))).isValid(); }));
    folders->expand(rowOf(folders, QDir(save.folder).absolutePath()));
    settle();
    const QStringList folderItems = ScreenReader::items(folders, &columns);
    EXPECT_EQ(columns, 1);
    EXPECT_TRUE(folderItems.contains(QStringLiteral("呪文"))) << folderItems.join(u' ').toStdString();
    EXPECT_TRUE(folderItems.contains(QDir(save.folder).dirName()));
    // The keys move through the folders as a reader follows them.
    folders->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Home})
        press(dialog, key);
    EXPECT_TRUE(ScreenReader::warnings().isEmpty()) << ScreenReader::warnings().join(u'\n').toStdString();
    session().spellFolder.clear();
}

// The folder choice's folder list reads its folders by name, one item each.
TEST(ScreenReader, TheFolderChoiceReadsItsFoldersByName) {
    GuiSave save(demonSave());
    QDir(save.folder).mkdir(QStringLiteral("セーブ"));
    ScreenReader reader;
    ui::showFolSele(nullptr);
    QWidget* fol = ready(form("FormFolSele"));
    ASSERT_NE(fol, nullptr);
    auto* folders = control<QTreeView>(fol, "Dir1");
    ASSERT_TRUE(eventually([&] { return rowOf(folders, QDir(save.folder).absolutePath()).isValid(); }));
    folders->setCurrentIndex(rowOf(folders, QDir(save.folder).absolutePath()));
    folders->expand(folders->currentIndex());
    ASSERT_TRUE(eventually([&] { return rowOf(folders, save.file(QStringLiteral("セーブ"))).isValid(); }));
    settle();
    int columns = 0;
    const QStringList items = ScreenReader::items(folders, &columns);
    EXPECT_EQ(columns, 1);
    EXPECT_TRUE(items.contains(QStringLiteral("セーブ"))) << items.join(u' ').toStdString();
    EXPECT_TRUE(ScreenReader::warnings().isEmpty()) << ScreenReader::warnings().join(u'\n').toStdString();
}

// The slot list reads its sixteen entries; the COMP lists their thirty-two slots.
TEST(ScreenReader, TheSlotAndCompListsReadTheirEntries) {
    GuiSave save(demonSave());
    ScreenReader reader;
    ui::showFileSitei(nullptr);
    QWidget* slotList = form("FormFileSitei");
    ASSERT_NE(slotList, nullptr);
    const QStringList names = ScreenReader::items(control<QListWidget>(slotList, "ListLoadList"));
    ASSERT_EQ(names.size(), 16);
    EXPECT_EQ(names[0], QStringLiteral("不明"));
    EXPECT_EQ(ScreenReader::items(control<QListWidget>(slotList, "ListLevel")).size(), 16);
    slotList->close();
    QWidget* dds = save.openFromMenu("CommandDDS", "FormDDS");
    const QStringList entries = ScreenReader::items(control<QListWidget>(dds, "List1"));
    ASSERT_EQ(entries.size(), 32);
    EXPECT_EQ(entries[0], QStringLiteral("1  : ケルベロス"));
    EXPECT_TRUE(ScreenReader::warnings().isEmpty()) << ScreenReader::warnings().join(u'\n').toStdString();
}
