#include "FolderLists.h"

#include "FormKit.h"
#include "Messages.h"
#include "StartUp.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

namespace yk::ui {

FolderLists::FolderLists(QWidget* form) : QObject(form), form_(form) {
    drive_ = named(new QComboBox, QStringLiteral("Drive1"), QStringLiteral("ドライブ"));
    // The drives as the system writes them ("C:\\" on Windows, "/" elsewhere).
    for (const QString& root : driveRoots())
        drive_->addItem(QDir::toNativeSeparators(root));

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    dir_ = named(new QTreeView, QStringLiteral("Dir1"), QStringLiteral("フォルダ"));
    dir_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c)
        dir_->hideColumn(c);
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

QString FolderLists::folder() const { return model_->filePath(dir_->currentIndex()); }

void FolderLists::showFolder(const QString& path) {
    const QModelIndex index = model_->index(path);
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
    const QModelIndex index = model_->index(revealed_);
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
    showFolder(driveUsable(first) ? first : QDir::currentPath());
}

} // namespace yk::ui
