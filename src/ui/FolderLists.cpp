#include "FolderLists.h"

#include "FileLayer.h"
#include "FormKit.h"
#include "Messages.h"
#include "StartUp.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

namespace yk::ui {

namespace {
// The same icon for every folder and for every file, Qt's own pictures built into the
// program: a theme lookup would test dozens of icon paths for each entry of a folder.
QIcon builtInIcon(const char* name) {
    QIcon icon;
    for (const char* size : {"16", "32"})
        icon.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                         .arg(QLatin1String(name), QLatin1String(size)));
    return icon;
}

class PlainIcons : public QAbstractFileIconProvider {
public:
    PlainIcons()
        : drive_(builtInIcon("harddrive")), folder_(builtInIcon("dirclosed")), file_(builtInIcon("file")) {
        setOptions(DontUseCustomDirectoryIcons);
    }
    QIcon icon(IconType type) const override {
        switch (type) {
        case Computer:
        case Drive:
        case Network: return drive_;
        case File: return file_;
        default: return folder_;
        }
    }
    // What the file system model has already read of the entry decides; nothing is read.
    QIcon icon(const QFileInfo& info) const override {
        return info.isRoot() ? drive_ : info.isDir() ? folder_ : file_;
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("フォルダ") : QStringLiteral("ファイル");
    }

private:
    QIcon drive_, folder_, file_;
};

// Only the name column: the folder list shows no other, and a screen reader should not
// read a size, type and date beside every folder. Its rows are the file system model's own
// (an identity proxy keeps no mapping of its own): a tree view keeps the indexes of its rows
// until its next layout, a turn of the event loop after the model changed, and Qt's
// accessibility reads the rows from there. A screen reader that reads them in that moment
// (after the file system model sorted a folder it had read) must find them, never an index
// into a mapping that a sorting proxy has freed meanwhile: that crashed the program.
class NameColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    int columnCount(const QModelIndex& parent = {}) const override {
        return sourceModel() && sourceModel()->columnCount(mapToSource(parent)) > 0 ? 1 : 0;
    }
};
} // namespace

QFileSystemModel* plainFileSystemModel(QDir::Filters filters, QObject* parent) {
    // Shared by every model, and never freed: a model's reading thread may outlive it.
    static PlainIcons* const icons = new PlainIcons;
    auto* model = new QFileSystemModel(parent);
    model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    // Each change in a watched folder (a busy home or temporary folder on the way to the
    // chosen one) would have the model read that folder again and sort every folder it
    // holds, the one of many files too: the lists show the folders as they were read.
    model->setOption(QFileSystemModel::DontWatchForChanges);
    model->setIconProvider(icons);
    model->setFilter(filters);
    return model;
}

FolderEntries::FolderEntries(QFileSystemModel* source, QObject* parent)
    : QAbstractProxyModel(parent), files_(source) {
    setSourceModel(source);
    const auto inFolder = [this](const QModelIndex& sourceParent) {
        return folder_.isValid() && sourceParent == folder_;
    };
    // Whether rows first to last of sourceParent hold the folder or one of the folders above it.
    const auto holdFolder = [this](const QModelIndex& sourceParent, int first, int last) {
        for (QModelIndex up = folder_; up.isValid(); up = up.parent())
            if (up.parent() == sourceParent && up.row() >= first && up.row() <= last)
                return true;
        return false;
    };
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [=, this](const QModelIndex& sourceParent, int first, int last) {
                if (inFolder(sourceParent))
                    beginInsertRows({}, first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [=, this](const QModelIndex& sourceParent) {
        if (inFolder(sourceParent))
            endInsertRows();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [=, this](const QModelIndex& sourceParent, int first, int last) {
                if (inFolder(sourceParent)) {
                    beginRemoveRows({}, first, last);
                } else if (holdFolder(sourceParent, first, last)) {
                    losingFolder_ = true;
                    beginResetModel();
                }
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [=, this](const QModelIndex& sourceParent) {
        if (inFolder(sourceParent)) {
            endRemoveRows();
        } else if (losingFolder_) {
            losingFolder_ = false;
            endResetModel();
        }
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [=, this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (inFolder(topLeft.parent()))
                    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), 0), roles);
            });
    // The source sorts a folder's entries by moving them: the rows held by the views
    // (the current and selected ones) follow their entries.
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        Q_EMIT layoutAboutToBeChanged();
        heldAcrossLayout_.clear();
        for (const QModelIndex& held : persistentIndexList())
            heldAcrossLayout_ << QPersistentModelIndex(mapToSource(held));
    });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        QModelIndexList to;
        for (const QPersistentModelIndex& held : heldAcrossLayout_)
            to << mapFromSource(held);
        changePersistentIndexList(persistentIndexList(), to);
        heldAcrossLayout_.clear();
        Q_EMIT layoutChanged();
    });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

void FolderEntries::setFolder(const QString& path) {
    beginResetModel();
    folder_ = files_->setRootPath(path);
    endResetModel();
}

QString FolderEntries::fileName(const QModelIndex& index) const {
    return files_->fileName(mapToSource(index));
}

QModelIndex FolderEntries::mapToSource(const QModelIndex& index) const {
    return index.isValid() && folder_.isValid() ? files_->index(index.row(), 0, folder_) : QModelIndex();
}

QModelIndex FolderEntries::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid() || source.column() != 0 || !folder_.isValid() || source.parent() != folder_)
        return {};
    return createIndex(source.row(), 0);
}

QModelIndex FolderEntries::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, 0);
}

int FolderEntries::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !folder_.isValid() ? 0 : files_->rowCount(folder_);
}

bool FolderEntries::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && folder_.isValid() && files_->canFetchMore(folder_);
}

void FolderEntries::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && folder_.isValid())
        files_->fetchMore(folder_);
}

FolderLists::FolderLists(QWidget* form) : QObject(form), form_(form) {
    drive_ = named(new QComboBox, QStringLiteral("Drive1"), QStringLiteral("ドライブ"));
    // The drives as the system writes them ("C:\\" on Windows, "/" elsewhere).
    for (const QString& root : driveRoots())
        drive_->addItem(QDir::toNativeSeparators(root));

    model_ = plainFileSystemModel(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives, this);
    model_->setRootPath(QString());
    names_ = new NameColumn(this);
    names_->setSourceModel(model_);
    dir_ = named(new QTreeView, QStringLiteral("Dir1"), QStringLiteral("フォルダ"));
    dir_->setModel(names_);
    dir_->header()->hide();

    connect(drive_, &QComboBox::currentIndexChanged, this, &FolderLists::driveChanged);
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (folderChanged)
            folderChanged(folder());
    });
    // The model fills its levels in the background, after it has announced them; until
    // the user takes the list in hand, the chosen folder is kept in view as rows arrive.
    const auto follow = [this] {
        if (following_)
            QTimer::singleShot(0, this, &FolderLists::reveal);
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
    connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
    dir_->viewport()->installEventFilter(this);
    dir_->installEventFilter(this);
    form_->installEventFilter(this);
}

QString FolderLists::folder() const {
    // A folder Qt cannot list (its name is not UTF-8) has no row: the folder shown is the
    // one chosen.
    if (!dir_->currentIndex().isValid() && !revealed_.isEmpty())
        return revealed_;
    return model_->filePath(names_->mapToSource(dir_->currentIndex()));
}

QModelIndex FolderLists::rowOf(const QString& path) const {
    return names_->mapFromSource(model_->index(path));
}

void FolderLists::showFolder(const QString& path) {
    const QModelIndex index = rowOf(path);
    dir_->setCurrentIndex(index);
    revealed_ = path;
    following_ = true;
    reveal();
}

bool FolderLists::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (watched == form_) {
        // Scrolling needs the laid-out view; the first levels may have arrived before.
        if (t == QEvent::Show)
            QTimer::singleShot(0, this, &FolderLists::reveal);
        return false;
    }
    if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress)
        following_ = false;
    return false;
}

// The model lists folders in the background; each time a level arrives, the chosen
// folder is brought into view again until it is.
void FolderLists::reveal() {
    const QModelIndex index = rowOf(revealed_);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        dir_->expand(up);
    dir_->expand(index);
    dir_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderLists::driveChanged(int index) {
    const QString root = QDir::fromNativeSeparators(drive_->itemText(index));
    if (driveUsable(root)) {
        showFolder(root);
        return;
    }
    showMessage(form_, UnusableDriveMessage, Text::ErrorTitle);
    // Back to the first drive; when that one cannot be read either, the folder list
    // stays at the program's working directory.
    const QSignalBlocker block(drive_);
    drive_->setCurrentIndex(0);
    const QString first = QDir::fromNativeSeparators(drive_->itemText(0));
    showFolder(driveUsable(first) ? first : workingFolder());
}

} // namespace yk::ui
