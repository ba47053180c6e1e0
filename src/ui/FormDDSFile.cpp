#include "ui/FormDDSFile.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FolderLists.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

namespace yk::ui {

FormDDSFile::FormDDSFile(QWidget* manager) {
    setupSubDialog(this, manager, "FormDDSFile", DdsFileCaption);
    // Built anew for each use, so that it lists the folders and files as they are then,
    // and watches none of them while it is not shown.
    setAttribute(Qt::WA_DeleteOnClose);

    lists_ = new FolderLists(this);
    lists_->folders()->setMinimumSize(260, 240);
    entries_ = new FolderFiles(this);
    files_ = named(new QListView, QStringLiteral("File1"), QStringLiteral("ファイル"));
    files_->setModel(entries_);
    // Rows of one height: the view lays out only the rows it shows.
    files_->setUniformItemSizes(true);
    files_->setIconSize(lists_->folders()->iconSize().expandedTo(QSize(16, 16)));
    markFocusWithoutSelection(files_); // no file is chosen until the user picks one
    files_->setMinimumSize(220, 240);

    auto* label1 = new QLabel(QStringLiteral("ファイル名"));
    label1->setObjectName(QStringLiteral("Label1"));
    name_ = named(new QLineEdit, QStringLiteral("Text1"), QStringLiteral("ファイル名"));
    label1->setBuddy(name_);
    // The name box shows the transfer's file name and hands it back at the export or import.
    binding_ = new Binding(this, Takes::AtApply, {});
    binding_->box(
        name_, [this] { return transfer_.fileName; }, [this](const QString& t) { transfer_.fileName = t; });
    export_ = commandButton(QStringLiteral("Command1"), QStringLiteral("書き出し"));
    import_ = commandButton(QStringLiteral("Command3"), QStringLiteral("読みこむ"));
    auto* cancel = commandButton(QStringLiteral("Command2"), QStringLiteral("中止"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lists_->drives(), 0, 0);
    grid->addWidget(lists_->folders(), 1, 0, 3, 1);
    grid->addWidget(files_, 0, 1, 4, 1);
    grid->addWidget(label1, 4, 0, 1, 2);
    grid->addWidget(name_, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(export_);
    buttons->addWidget(import_);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 2);

    lists_->folderChanged = [this](const QString& folder) { listFiles(folder); };
    connect(files_, &QListView::clicked, this, [this](const QModelIndex& index) {
        transfer_.fileName = entries_->fileName(index);
        binding_->show();
    });
    // A double click takes the file at once, as in any file dialog (its first click has
    // put the name into the box).
    pressOnDoubleClick(files_, export_);
    pressOnDoubleClick(files_, import_);
    // Whatever an export or import throws is told; the dialog and the manager then give way
    // to the edit menu.
    onClick(export_, this, AfterFailure::EditList, [this] { act(); });
    onClick(import_, this, AfterFailure::EditList, [this] { act(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(this, cancel);
    hide();
}

void FormDDSFile::listFiles(const QString& folder) { entries_->setFolder(folder); }

void FormDDSFile::open(const SpellTransfer& transfer) {
    transfer_ = transfer;
    const bool exporting = transfer.mode == SpellTransfer::Mode::Export;
    export_->setEnabled(exporting);
    import_->setEnabled(!exporting);
    setDefaultButton(this, exporting ? export_ : import_);
    binding_->show();
    const QString folder = spellDialogFolder(session());
    lists_->showFolder(QDir(folder).absolutePath());
    listFiles(lists_->folder());
    // No file is shown chosen but the one the name box names, if the user picks it.
    files_->selectionModel()->clear();
    showSubDialog(this);
    name_->setFocus();
}

void FormDDSFile::closeEvent(QCloseEvent* event) {
    session().spellFolder = lists_->folder();
    QWidget::closeEvent(event);
}

void FormDDSFile::act() {
    const QString folder = lists_->folder();
    binding_->take();
    const QString name = transfer_.fileName;
    const bool exporting = transfer_.mode == SpellTransfer::Mode::Export;
    ApplyResult out = exporting ? exportSpell(session().save(), transfer_, folder, name)
                                : importSpell(session().save(), session().layout, transfer_, folder, name);
    // Yes lets the export go ahead on what was asked; No writes nothing and the dialog stays.
    while (out.status == ApplyResult::Status::Ask) {
        if (!askYesNo(this, out.message, Text::AppTitle))
            return;
        out = exportSpell(session().save(), transfer_, folder, name, out.message);
    }
    // An export changes nothing in the save: the dialog closes back to the manager.
    const bool exported = exporting && out.status == ApplyResult::Status::Done;
    finishApply(this, out, exported ? Next::Back : usualNext(out));
}

} // namespace yk::ui
