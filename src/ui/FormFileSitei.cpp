#include "FormFileSitei.h"

#include "Backups.h"
#include "FormKit.h"
#include "Navigation.h"
#include "Session.h"
#include "SlotFiles.h"
#include "StartUp.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormFileSitei::FormFileSitei(QWidget* folSele, const FolderNames& saveFolder) : folSele_(folSele) {
    setupForm(this, "FormFileSitei", QStringLiteral("ヨミカドのセーブファイルの読みこみ"));
    // Read before any control is made: the controls have no parent until they are laid out,
    // and a read that throws would leave them behind.
    const auto entries = readSlots(saveFolder);

    // One fixed-pitch font for the heading and the three lists, so that the rows line up
    // and each heading stands over its column.
    const QFont font = fixedPitchJapaneseFont();
    const QString nameHead = QStringLiteral(" プレイヤー名　　　");
    const QString levelHead = QStringLiteral("Level　");
    auto* heading = new QLabel(nameHead + levelHead + QStringLiteral("セーブ地点"));
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setFont(font);
    names_ = named(new QListWidget, QStringLiteral("ListLoadList"), QStringLiteral("プレイヤー名"));
    auto* levels = named(new QListWidget, QStringLiteral("ListLevel"), QStringLiteral("レベル"));
    auto* places = named(new QListWidget, QStringLiteral("ListPlace"), QStringLiteral("セーブ地点"));
    columns_ = {levels, places};
    levels->setEnabled(false);
    places->setEnabled(false);
    readableWhenDisabled(levels);
    readableWhenDisabled(places);
    const QFontMetrics metrics(font);
    const int frame = 2 * names_->frameWidth();
    for (QListWidget* list : {names_, levels, places}) {
        list->setFont(font);
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    names_->setFixedWidth(metrics.horizontalAdvance(nameHead));
    levels->setFixedWidth(metrics.horizontalAdvance(levelHead));
    places->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("セーブ地点セーブ地点")) + frame);

    auto* message = named(new QPlainTextEdit, QStringLiteral("TextMsg"), QStringLiteral("メッセージ"));
    message->setReadOnly(true);
    message->setPlainText(QStringLiteral("＞データをロードします\n　ロードするファイルを選択してください\n"));
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setFixedHeight(message->fontMetrics().lineSpacing() * 3 + 12);

    load_ = commandButton(QStringLiteral("CommandLoad"), QStringLiteral("読みこみ"));
    load_->setEnabled(false);
    auto* reload = commandButton(QStringLiteral("CommandReload"), QStringLiteral("フォルダ選択に戻る"));
    backup_ = commandButton(QStringLiteral("CommandBackup"), BackupButtonText);
    backup_->setEnabled(false);

    for (const SlotEntry& slot : entries) {
        names_->addItem(slot.name);
        levels->addItem(slot.level);
        places->addItem(slot.place);
    }
    noUnselectedCurrentRow(names_);
    for (QListWidget* list : {names_, levels, places})
        list->setFixedHeight(names_->sizeHintForRow(0) * SlotCount + frame);

    // The three lists stand side by side without gaps, under the heading's columns,
    // however wide the window is.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    for (QListWidget* list : {names_, levels, places})
        columns->addWidget(list);
    columns->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load_);
    buttons->addStretch();
    buttons->addWidget(backup_);
    buttons->addWidget(reload);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addWidget(message);
    layout->addLayout(buttons);

    // A click, or a move of the selection with the keys, offers the load button.
    connect(names_, &QListWidget::itemClicked, this, &FormFileSitei::entryClicked);
    connect(names_, &QListWidget::itemSelectionChanged, this, &FormFileSitei::entryClicked);
    onClick(load_, this, AfterFailure::Stay, [this] { load(); });
    connect(reload, &QPushButton::clicked, this, &FormFileSitei::reload);
    onClick(backup_, this, AfterFailure::Stay, [this] { backups(); });
    // Enter, or a double-click on a row, loads the selected slot when it can be loaded;
    // Escape goes back to the folder choice.
    pressOnDoubleClick(names_, load_);
    setDefaultButton(this, load_);
    setEscapeButton(this, reload);
    finishForm(this);
    load_->hide(); // hidden until an entry is chosen; laid out before so the window keeps its size
}

int FormFileSitei::selectedRow() const {
    const QList<QListWidgetItem*> selected = names_->selectedItems();
    return selected.isEmpty() ? -1 : names_->row(selected.front());
}

void FormFileSitei::entryClicked() {
    const int k = selectedRow();
    // The level and the place of the chosen slot are marked with its name: the whole row.
    for (QListWidget* column : columns_) {
        column->clearSelection();
        if (k >= 0)
            column->item(k)->setSelected(true);
    }
    if (k >= 0)
        load_->setVisible(true);
    load_->setEnabled(k >= 0 && slotLoadable(names_->item(k)->text()));
    backup_->setEnabled(k >= 0);
}

void FormFileSitei::backups() {
    if (const int k = selectedRow(); k >= 0)
        showBackup(this, pathNoCase(session().SaveFolder, slotFileName(k)), [this] { showSlots(); });
}

void FormFileSitei::showSlots() {
    const auto entries = readSlots(FolderNames::current(session().SaveFolder));
    auto* levels = findChild<QListWidget*>(QStringLiteral("ListLevel"));
    auto* places = findChild<QListWidget*>(QStringLiteral("ListPlace"));
    for (int i = 0; i < SlotCount; ++i) {
        names_->item(i)->setText(entries[std::size_t(i)].name);
        levels->item(i)->setText(entries[std::size_t(i)].level);
        places->item(i)->setText(entries[std::size_t(i)].place);
    }
    entryClicked();
}

void FormFileSitei::load() {
    const int k = selectedRow();
    if (k < 0 || !slotLoadable(names_->item(k)->text()))
        return;
    chooseSlot(session().SaveFolder, k);
    QPointer<QWidget> folSele = folSele_;
    if (showEditList(this) && folSele)
        folSele->close();
}

void FormFileSitei::reload() {
    if (folSele_) {
        folSele_->show();
        folSele_->setEnabled(true);
        close();
    } else {
        showFolSele(this);
    }
}

void FormFileSitei::closeEvent(QCloseEvent* event) {
    if (folSele_) {
        folSele_->setEnabled(true);
        folSele_->activateWindow();
    }
    event->accept();
}

} // namespace yk::ui
