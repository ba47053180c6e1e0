#include "ui/kit/FolderLists.h"

#include "core/files/FileLayer.h"
#include "core/text/Messages.h"
#include "editors/StartUpEditor.h"
#include "ui/kit/FormKit.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <mutex>
#include <vector>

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
// until its next layout, and Qt's accessibility reads the rows from there. A screen reader
// that reads them in that moment (after the file system model sorted a folder it had read)
// must find them, never an index into a mapping that a sorting proxy has freed meanwhile.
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

struct FolderFiles::Reading {
    std::mutex lock;
    QPointer<FolderFiles> model; // cleared when the model goes or lists another folder
};

namespace {
// How many rows join the list at one turn of the event loop.
constexpr qsizetype RowsPerStep = 20000;

// File-list order: runs of digits by their value, the rest without regard to case, and
// names equal so by their code points, so that the order is the same in every locale.
bool listedBefore(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // The values compared by their digits without leading zeros.
            qsizetype si = i, sj = j;
            while (si + 1 < ei && a[si].digitValue() == 0)
                ++si;
            while (sj + 1 < ej && b[sj].digitValue() == 0)
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            for (; si < ei; ++si, ++sj)
                if (a[si].digitValue() != b[sj].digitValue())
                    return a[si].digitValue() < b[sj].digitValue();
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

// The names of a folder's files, sorted; runs on a thread of its own.
QStringList sortedFileNames(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    std::sort(names.begin(), names.end(), listedBefore);
    return names;
}
} // namespace

FolderFiles::FolderFiles(QObject* parent) : QAbstractListModel(parent), icon_(builtInIcon("file")) {}

FolderFiles::~FolderFiles() {
    if (reading_) {
        const std::lock_guard guard(reading_->lock);
        reading_->model = nullptr;
    }
}

void FolderFiles::setFolder(const QString& path) {
    if (reading_) {
        const std::lock_guard guard(reading_->lock);
        reading_->model = nullptr; // what it still reads is for nobody
    }
    beginResetModel();
    names_.clear();
    pending_.clear();
    complete_ = false;
    endResetModel();
    reading_ = std::make_shared<Reading>();
    reading_->model = this;
    // On the shared pool, which the program waits for as it ends.
    QThreadPool::globalInstance()->start([reading = reading_, path] {
        const QStringList names = sortedFileNames(path);
        const std::lock_guard guard(reading->lock);
        if (reading->model)
            QMetaObject::invokeMethod(
                reading->model.data(),
                [model = reading->model, reading, names] {
                    if (model && model->reading_ == reading)
                        model->arrive(names);
                },
                Qt::QueuedConnection);
    });
}

void FolderFiles::arrive(const QStringList& names) {
    pending_ = names;
    addSome();
}

void FolderFiles::addSome() {
    const qsizetype n = std::min(RowsPerStep, pending_.size());
    if (n > 0) {
        beginInsertRows({}, int(names_.size()), int(names_.size() + n - 1));
        names_.append(pending_.mid(0, n));
        pending_.remove(0, n);
        endInsertRows();
    }
    if (pending_.isEmpty())
        complete_ = true;
    else
        QTimer::singleShot(0, this, &FolderFiles::addSome);
}

QString FolderFiles::fileName(const QModelIndex& index) const {
    return index.isValid() && index.row() < names_.size() ? names_[index.row()] : QString();
}

int FolderFiles::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant FolderFiles::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return names_[index.row()];
    if (role == Qt::DecorationRole)
        return icon_;
    return {};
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
    // Rows of one height: the view lays out only the rows it shows.
    dir_->setUniformRowHeights(true);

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
    // The tree lays its rows out anew only at a later turn of the event loop and meanwhile
    // hands a screen reader the rows it laid out before; the name column keeps no indexes of
    // its own that a sort or new rows could free (NameColumn), so such a row still reads. A
    // layout at once after each change instead kept the chosen folder from staying in view.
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
