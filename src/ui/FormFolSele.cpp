#include "FormFolSele.h"

#include "FileLayer.h"
#include "FolderLists.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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
    onClick(ok, this, AfterFailure::Stay, [this] { accept(); });
    // Enter in the folder list or the drive list is OK too; Escape does nothing, since
    // the only way out ends the program.
    setDefaultButton(this, ok);

    lists_->showFolder(workingFolder());
    message_->setText(QDir::toNativeSeparators(lists_->folder()));
    finishForm(this);
}

void FormFolSele::accept() {
    const auto saveFolder = acceptFolder(lists_->folder());
    if (!saveFolder) {
        showMessage(this, NoSavesMessage, Text::ErrorTitle);
        return;
    }
    session().SaveFolder = saveFolder->folder();
    slotList_ = new FormFileSitei(this, *saveFolder);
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
