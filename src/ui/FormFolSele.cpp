#include "FormFolSele.h"

#include "FormFileSitei.h"
#include "FormKit.h"
#include "Messages.h"
#include "Navigation.h"
#include "Session.h"
#include "StartUp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace yk::ui {

FormFolSele::FormFolSele() {
    setupForm(this, "FormFolSele", QStringLiteral("ヨミカドをインストールしたフォルダの選択"));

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
    dir_->setMinimumSize(360, 260);

    message_ = named(lockedBox(), QStringLiteral("TextMsg"), QStringLiteral("選択中のフォルダ"));
    auto* ok = commandButton(QStringLiteral("CommandOK"), QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drive_);
    layout->addWidget(dir_);
    layout->addWidget(message_);
    layout->addWidget(ok);

    connect(drive_, &QComboBox::currentIndexChanged, this, &FormFolSele::driveChanged);
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { message_->setText(QDir::toNativeSeparators(folder())); });
    connect(ok, &QPushButton::clicked, this, &FormFolSele::accept);
    // Enter in the folder list or the drive list is OK too; Escape does nothing, since
    // the only way out ends the program.
    setDefaultButton(this, ok);
    // The model fills its levels in the background, after it has announced them; until
    // the user takes the list in hand, the chosen folder is kept in view as rows arrive.
    const auto follow = [this] {
        if (following_)
            QTimer::singleShot(0, this, &FormFolSele::reveal);
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
    connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
    dir_->viewport()->installEventFilter(this);
    dir_->installEventFilter(this);

    showFolder(QDir::currentPath());
    finishForm(this);
}

QString FormFolSele::folder() const { return model_->filePath(dir_->currentIndex()); }

void FormFolSele::showFolder(const QString& path) {
    const QModelIndex index = model_->index(path);
    dir_->setCurrentIndex(index);
    revealed_ = path;
    following_ = true;
    reveal();
    message_->setText(QDir::toNativeSeparators(folder()));
}

bool FormFolSele::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress)
        following_ = false;
    return QWidget::eventFilter(watched, event);
}

void FormFolSele::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Scrolling needs the laid-out view; the first levels may have arrived before.
    QTimer::singleShot(0, this, &FormFolSele::reveal);
}

// The model lists folders in the background; each time a level arrives, the chosen
// folder is brought into view again until it is.
void FormFolSele::reveal() {
    const QModelIndex index = model_->index(revealed_);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        dir_->expand(up);
    dir_->expand(index);
    dir_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FormFolSele::driveChanged(int index) {
    const QString root = QDir::fromNativeSeparators(drive_->itemText(index));
    if (driveUsable(root)) {
        showFolder(root);
        return;
    }
    showMessage(this, UnusableDriveMessage, Text::ErrorTitle);
    // Back to the first drive; when that one cannot be read either, the folder list
    // stays at the program's working directory.
    const QSignalBlocker block(drive_);
    drive_->setCurrentIndex(0);
    const QString first = QDir::fromNativeSeparators(drive_->itemText(0));
    showFolder(driveUsable(first) ? first : QDir::currentPath());
}

void FormFolSele::accept() {
    const auto saveFolder = acceptFolder(folder());
    if (!saveFolder) {
        showMessage(this, NoSavesMessage, Text::ErrorTitle);
        return;
    }
    session().SaveFolder = *saveFolder;
    slotList_ = new FormFileSitei(this);
    setEnabled(false);
    handOver(slotList_, nullptr);
}

void FormFolSele::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A click on the disabled folder choice brings the slot list forward instead.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && slotList_ && slotList_->isVisible())
        QTimer::singleShot(0, slotList_, [list = slotList_] {
            list->raise();
            list->activateWindow();
        });
}

void FormFolSele::closeEvent(QCloseEvent* event) {
    // Disabled while the slot list is open, the close box included: the slot list gives
    // the folder choice back as the user left it.
    if (slotList_ && slotList_->isVisible())
        event->ignore();
    else
        event->accept();
}

} // namespace yk::ui
