#include "FormFolSele.h"

#include "FolderLists.h"
#include "FormFileSitei.h"
#include "FormKit.h"
#include "Messages.h"
#include "Navigation.h"
#include "Session.h"
#include "StartUp.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace yk::ui {

FormFolSele::FormFolSele() {
    setupForm(this, "FormFolSele", QStringLiteral("ヨミカドをインストールしたフォルダの選択"));

    lists_ = new FolderLists(this);
    lists_->folders()->setMinimumSize(360, 260);
    message_ = named(lockedBox(), QStringLiteral("TextMsg"), QStringLiteral("選択中のフォルダ"));
    auto* ok = commandButton(QStringLiteral("CommandOK"), QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lists_->drives());
    layout->addWidget(lists_->folders());
    layout->addWidget(message_);
    layout->addWidget(ok);

    lists_->folderChanged = [this](const QString& folder) {
        message_->setText(QDir::toNativeSeparators(folder));
    };
    connect(ok, &QPushButton::clicked, this, &FormFolSele::accept);

    lists_->showFolder(QDir::currentPath());
    message_->setText(QDir::toNativeSeparators(lists_->folder()));
    finishForm(this);
}

void FormFolSele::accept() {
    const auto saveFolder = acceptFolder(lists_->folder());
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
