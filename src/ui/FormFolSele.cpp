#include "ui/FormFolSele.h"

#include "core/files/FileLayer.h"
#include "core/files/VirtualStore.h"
#include "core/session/Session.h"
#include "core/session/Settings.h"
#include "core/text/Messages.h"
#include "editors/StartUpEditor.h"
#include "ui/FormFileSitei.h"
#include "ui/kit/FolderLists.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace yk::ui {

namespace {
struct StartPlaces {
    QString start;        // the folder the program was started with; empty: the working directory
    QString startProblem; // why it could not be used, told by the first folder choice
    QString demo;
};
StartPlaces& places() {
    static StartPlaces p;
    return p;
}

// Tells text over form once the form is shown (it is built before it is handed over).
void tellWhenShown(QWidget* form, const QString& text, const QString& title) {
    QTimer::singleShot(0, form, [form, text, title] { showMessage(form, text, title); });
}

const QString DemoEntry = QStringLiteral("体験用のフォルダ");
} // namespace

void setStartFolder(const QString& folder) {
    places().start.clear();
    places().startProblem.clear();
    if (folder.isEmpty())
        return;
    QFileInfo info(folder);
    // A save file given (dropped on the program) stands for its folder.
    if (info.isFile())
        info = QFileInfo(info.absolutePath());
    if (info.isDir() && QDir(info.absoluteFilePath()).isReadable())
        places().start = QDir::cleanPath(info.absoluteFilePath());
    else
        places().startProblem =
            QStringLiteral("フォルダ「%1」が見つからないか、開けません。作業フォルダから選んでください。")
                .arg(QDir::toNativeSeparators(folder));
}

void setDemoFolder(const QString& folder) { places().demo = folder; }

void tellSettingsProblem(QWidget* form) {
    if (const QString problem = settings().takeProblem(); !problem.isEmpty())
        tellWhenShown(form, problem, Text::AppTitle);
}

FormFolSele::FormFolSele() {
    setupForm(this, "FormFolSele", QStringLiteral("ヨミカドをインストールしたフォルダの選択"));

    lists_ = new FolderLists(this);
    lists_->folders()->setMinimumSize(360, 260);
    message_ = named(lockedBox(), QStringLiteral("TextMsg"), QStringLiteral("選択中のフォルダ"));
    auto* ok = commandButton(QStringLiteral("CommandOK"), QStringLiteral("OK"));

    // The recent folders stand beside the drive and folder lists, which keep their places.
    auto* choice = new QHBoxLayout;
    auto* lists = new QVBoxLayout;
    lists->addWidget(lists_->drives());
    lists->addWidget(lists_->folders());
    choice->addLayout(lists, 1);
    if (QListWidget* recent = recentList()) {
        auto* column = new QVBoxLayout;
        auto* label = captionLabel(QStringLiteral("LabelRecent"), QStringLiteral("最近使ったフォルダ"));
        label->setBuddy(recent);
        column->addWidget(label);
        column->addWidget(recent);
        choice->addLayout(column);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(message_);
    layout->addWidget(ok);

    lists_->folderChanged = [this](const QString& folder) {
        message_->setText(QDir::toNativeSeparators(folder));
    };
    onClick(ok, this, AfterFailure::Stay, [this] { accept(); });
    // Enter in the folder list or the drive list is OK too; Escape does nothing, since
    // the only way out ends the program.
    setDefaultButton(this, ok);
    if (recent_)
        pressOnDoubleClick(recent_, ok);

    showFolder(places().start.isEmpty() ? workingFolder() : places().start);
    message_->setText(QDir::toNativeSeparators(lists_->folder()));
    if (!places().startProblem.isEmpty())
        tellWhenShown(this, std::exchange(places().startProblem, QString()), Text::ErrorTitle);
    tellSettingsProblem(this);
    finishForm(this);
}

// The install folders whose slot list was shown, newest first, or the demo folder while
// there is none; nullptr when there is nothing to offer.
QListWidget* FormFolSele::recentList() {
    const QStringList folders = settings().offeredFolders();
    const bool demo = folders.isEmpty() && !places().demo.isEmpty() && QFileInfo(places().demo).isDir();
    if (folders.isEmpty() && !demo)
        return nullptr;
    recent_ = named(new QListWidget, QStringLiteral("ListRecent"), QStringLiteral("最近使ったフォルダ"));
    recent_->setMinimumSize(240, 260);
    recent_->setTextElideMode(Qt::ElideMiddle);
    recent_->setUniformItemSizes(true);
    const auto add = [this](const QString& text, const QString& folder) {
        auto* item = new QListWidgetItem(text, recent_);
        item->setData(Qt::UserRole, folder);
        item->setToolTip(QDir::toNativeSeparators(folder));
    };
    for (const QString& f : folders)
        add(QDir::toNativeSeparators(f), f);
    if (demo)
        add(DemoEntry, QDir::cleanPath(places().demo));
    noUnselectedCurrentRow(recent_);

    // Choosing an entry chooses its folder in the folder list, where OK finds it.
    connect(recent_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            showFolder(item->data(Qt::UserRole).toString());
    });
    connect(recent_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showFolder(item->data(Qt::UserRole).toString()); });
    // The Delete key, or the entry's context menu, takes a folder off the list.
    auto* forget = new QAction(QStringLiteral("一覧から外す"), recent_);
    forget->setShortcut(QKeySequence::Delete);
    forget->setShortcutContext(Qt::WidgetShortcut);
    connect(forget, &QAction::triggered, this, &FormFolSele::forgetRecent);
    recent_->addAction(forget);
    recent_->setContextMenuPolicy(Qt::ActionsContextMenu);
    return recent_;
}

void FormFolSele::showFolder(const QString& path) {
    lists_->showFolder(path);
    // The drive list names the drive of that folder (the working directory's may be another).
    QComboBox* drives = lists_->drives();
    const int drive = drives->findText(QDir::toNativeSeparators(QStorageInfo(path).rootPath()));
    if (drive >= 0) {
        const QSignalBlocker block(drives);
        drives->setCurrentIndex(drive);
    }
}

void FormFolSele::forgetRecent() {
    QListWidgetItem* item = recent_->currentItem();
    if (!item || !item->isSelected() || item->text() == DemoEntry)
        return;
    settings().forgetFolder(item->data(Qt::UserRole).toString());
    // The entry that becomes current is not chosen: the folder list stays where it is.
    const QSignalBlocker block(recent_);
    delete item;
    recent_->clearSelection();
    tellSettingsProblem(this);
}

void FormFolSele::accept() {
    auto saveFolder = acceptFolder(lists_->folder());
    // A folder under Program Files whose writes Windows redirects: the saves the game
    // reads, its newest, are in the VirtualStore when it holds any.
    if (const QString twin = virtualStoreTwin(lists_->folder()); !twin.isEmpty())
        if (auto redirected = acceptFolder(twin))
            saveFolder = std::move(redirected);
    if (!saveFolder) {
        showMessage(this, NoSavesMessage, Text::ErrorTitle);
        return;
    }
    session().SaveFolder = saveFolder->folder();
    slotList_ = new FormFileSitei(this, *saveFolder);
    setEnabled(false);
    handOver(slotList_, nullptr);
    // Owned by the folder choice: one button on the Windows taskbar, and the window
    // manager keeps it over the folder choice.
    if (slotList_->windowHandle())
        slotList_->windowHandle()->setTransientParent(windowHandle());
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
