#include "ui/FormFileSitei.h"

#include "core/files/FileWatch.h"
#include "core/files/SlotFiles.h"
#include "core/files/VirtualStore.h"
#include "core/session/Session.h"
#include "core/session/Settings.h"
#include "editors/BackupEditor.h"
#include "editors/StartUpEditor.h"
#include "ui/FormFolSele.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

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
    // The level column holds "使用中" whole, inside the margins a list draws its text in; the
    // room it needs beyond its heading comes from the names, so that the place column
    // stays under its heading.
    const int textMargins =
        2 * (names_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, names_) + 1) + frame;
    const int levelWidth =
        std::max(metrics.horizontalAdvance(levelHead), metrics.horizontalAdvance(InUseSlot) + textMargins);
    names_->setFixedWidth(metrics.horizontalAdvance(nameHead) -
                          (levelWidth - metrics.horizontalAdvance(levelHead)));
    levels->setFixedWidth(levelWidth);
    places->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("セーブ地点セーブ地点")) + frame);

    auto* message = named(new QPlainTextEdit, QStringLiteral("TextMsg"), QStringLiteral("メッセージ"));
    message->setReadOnly(true);
    // Its third line says when the saves are the VirtualStore's that the game reads.
    message->setPlainText(QStringLiteral("＞データをロードします\n　ロードするファイルを選択してください\n") +
                          (inVirtualStore(saveFolder.folder()) ? VirtualStoreLine : QString()));
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setFixedHeight(message->fontMetrics().lineSpacing() * 3 + 12);

    load_ = commandButton(QStringLiteral("CommandLoad"), QStringLiteral("読みこみ"));
    load_->setEnabled(false);
    auto* reload = commandButton(QStringLiteral("CommandReload"), QStringLiteral("フォルダ選択に戻る"));
    backup_ = commandButton(QStringLiteral("CommandBackup"), BackupButtonText);
    backup_->setEnabled(false);
    undo_ = undoButtons(
        this, UndoState{}, [this](UndoKind kind) { undo(kind); },
        [this](const QString& why) { notice_->setText(why); });
    notice_ = noticeLine();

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
    buttons->addWidget(undo_.undo);
    buttons->addWidget(undo_.redo);
    buttons->addWidget(backup_);
    buttons->addWidget(reload);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addWidget(message);
    layout->addLayout(buttons);
    layout->addWidget(notice_);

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

    // A slot file that the game writes, makes or removes while the list is shown shows
    // anew in its row; the selection stays on its slot.
    watch_ = new FileWatch(this);
    watch_->changed = [this] { guarded(this, AfterFailure::Stay, [this] { showSlots(); }); };
    watchSlots(saveFolder);

    // The folder goes to the top of the recent folders of the folder choice.
    settings().rememberFolder(saveFolder.folder());
    tellSettingsProblem(this);
}

void FormFileSitei::watchSlots(const FolderNames& folder) {
    QStringList files;
    for (int i = 0; i < SlotCount; ++i)
        files << folder.path(slotFileName(i));
    watch_->watch(files, {QDir::cleanPath(folder.folder())});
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
    // What undo and redo offer for the chosen slot; the notice line tells of one slot only.
    UndoState state;
    if (k >= 0)
        failureOf([&] { state = undoState(slotSave(k), std::nullopt); });
    showUndoState(undo_, state, true);
    if (k != noticeRow_)
        notice_->clear();
}

QString FormFileSitei::slotPath(int k) const { return pathNoCase(session().SaveFolder, slotFileName(k)); }

SaveRef FormFileSitei::slotSave(int k) const {
    // Held to no stamp: undo writes only while the save is what the program last wrote, and
    // the commit only while it still holds what was read.
    return SaveRef{slotPath(k), std::nullopt, &session().backup};
}

void FormFileSitei::backups() {
    const int k = selectedRow();
    if (k < 0)
        return;
    std::int64_t told = 0;
    failureOf([&] { told = undoState(slotSave(k), std::nullopt).newest; });
    showBackup(this, slotPath(k), [this, k, told] { afterWrite(k, told); });
}

void FormFileSitei::undo(UndoKind kind) {
    const int k = selectedRow();
    if (k < 0)
        return;
    std::int64_t told = 0;
    failureOf([&] { told = undoState(slotSave(k), std::nullopt).newest; });
    if (runUndo(this, slotSave(k), kind, [this] { backups(); }))
        afterWrite(k, told);
}

void FormFileSitei::afterWrite(int k, std::int64_t told) {
    showSlots();
    UndoState state;
    failureOf([&] { state = undoState(slotSave(k), told); });
    noticeRow_ = k;
    notice_->setText(state.notice);
}

void FormFileSitei::showSlots() {
    const FolderNames folder = FolderNames::current(session().SaveFolder);
    const auto entries = readSlots(folder);
    watchSlots(folder);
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
    Session& s = session();
    s.chooseSave(s.SaveFolder, slotNameOnDisk(s.SaveFolder, k));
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
