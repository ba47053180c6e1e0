// The lists as a screen reader reads them, through Qt's accessibility interfaces: one item
// per entry, the entry's own name, and nothing the list does not show.
#include "UiTestKit.h"
#include "editors/DdsFileEditor.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QTreeView>
#include <algorithm>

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

// A screen reader reads the folder list at any moment, also between a change of the model's
// layout (the file system model sorts a folder it has read) and the tree's next layout: it
// reads the folders as they are, never through the rows' old indexes, whose mapping the
// name column has freed (a crash).
TEST(ScreenReader, TheFolderListReadsItsFoldersRightAfterTheirModelChanged) {
    GuiSave save(demonSave());
    const QStringList made{QStringLiteral("a"), QStringLiteral("a/a1"), QStringLiteral("a/a2"),
                           QStringLiteral("b")};
    for (const QString& name : made)
        QDir(save.folder).mkpath(name);
    ScreenReader reader;
    ui::showFolSele(nullptr);
    QWidget* fol = ready(form("FormFolSele"));
    ASSERT_NE(fol, nullptr);
    auto* folders = control<QTreeView>(fol, "Dir1");
    const QString folder = QDir(save.folder).absolutePath();
    ASSERT_TRUE(eventually([&] { return rowOf(folders, folder).isValid(); }));
    folders->setCurrentIndex(rowOf(folders, folder));
    folders->expand(folders->currentIndex());
    const QString a = save.file(QStringLiteral("a"));
    ASSERT_TRUE(eventually([&] { return rowOf(folders, a).isValid(); }));
    folders->expand(rowOf(folders, a));
    ASSERT_TRUE(eventually([&] {
        return std::all_of(made.begin(), made.end(),
                           [&](const QString& name) { return rowOf(folders, save.file(name)).isValid(); });
    }));
    settle();
    // The four rows below the test's folder, as the reader reads them.
    const auto rows = [&] {
        const QStringList items = ScreenReader::items(folders);
        return items.mid(items.indexOf(QDir(folder).dirName()) + 1, 4);
    };
    ASSERT_EQ(rows(), (QStringList{"a", "a1", "a2", "b"}));

    // The file system model re-sorts what it has read (as it does when a folder's entries
    // arrive): the name column's proxy maps every row anew.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(folders->model());
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    Q_EMIT files->layoutAboutToBeChanged();
    Q_EMIT files->layoutChanged();
    EXPECT_EQ(rows(), (QStringList{"a", "a1", "a2", "b"})); // before any event is handled
    settle();
    EXPECT_EQ(rows(), (QStringList{"a", "a1", "a2", "b"}));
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
