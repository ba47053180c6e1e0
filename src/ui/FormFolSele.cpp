#include "FormFolSele.h"

#include "FormFileSitei.h"
#include "FormKit.h"
#include "Messages.h"
#include "Navigation.h"
#include "Session.h"
#include "StartUp.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace yk::ui {

FormFolSele::FormFolSele() {
    setupForm(this, "FormFolSele", QStringLiteral("ヨミカドをインストールしたフォルダの選択"));

    drive_ = named(new QComboBox, QStringLiteral("Drive1"), QStringLiteral("ドライブ"));
    drive_->addItems(driveRoots());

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
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("CommandOK"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drive_);
    layout->addWidget(dir_);
    layout->addWidget(message_);
    layout->addWidget(ok);

    connect(drive_, &QComboBox::currentIndexChanged, this, &FormFolSele::driveChanged);
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { message_->setText(QDir::toNativeSeparators(folder())); });
    connect(ok, &QPushButton::clicked, this, &FormFolSele::accept);
    connect(model_, &QFileSystemModel::directoryLoaded, this, &FormFolSele::reveal);

    showFolder(QDir::currentPath());
    finishForm(this);
}

QString FormFolSele::folder() const { return model_->filePath(dir_->currentIndex()); }

void FormFolSele::showFolder(const QString& path) {
    const QModelIndex index = model_->index(path);
    dir_->setCurrentIndex(index);
    revealed_ = path;
    reveal();
    message_->setText(QDir::toNativeSeparators(folder()));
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
    const QString root = drive_->itemText(index);
    if (driveUsable(root)) {
        showFolder(root);
        return;
    }
    showMessage(this, UnusableDriveMessage, Text::ErrorTitle);
    // Back to the first drive; when that one cannot be read either, the folder list
    // stays at the program's working directory.
    const QSignalBlocker block(drive_);
    drive_->setCurrentIndex(0);
    const QString first = drive_->itemText(0);
    showFolder(driveUsable(first) ? first : QDir::currentPath());
}

void FormFolSele::accept() {
    const auto saveFolder = acceptFolder(folder());
    if (!saveFolder) {
        showMessage(this, NoSavesMessage, Text::ErrorTitle);
        return;
    }
    session().SaveFolder = *saveFolder;
    auto* slotList = new FormFileSitei(this);
    slotList->show();
    setEnabled(false);
}

} // namespace yk::ui
