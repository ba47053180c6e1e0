#include "FormFileSitei.h"

#include "FormKit.h"
#include "Navigation.h"
#include "Session.h"
#include "StartUp.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace yk::ui {

FormFileSitei::FormFileSitei(QWidget* folSele) : folSele_(folSele) {
    setupForm(this, "FormFileSitei", QStringLiteral("ヨミカドのセーブファイルの読みこみ"));

    auto* heading = new QLabel(QStringLiteral(" プレイヤー名　　　Level　セーブ地点"));
    heading->setObjectName(QStringLiteral("Label1"));
    names_ = named(new QListWidget, QStringLiteral("ListLoadList"), QStringLiteral("プレイヤー名"));
    auto* levels = named(new QListWidget, QStringLiteral("ListLevel"), QStringLiteral("レベル"));
    auto* places = named(new QListWidget, QStringLiteral("ListPlace"), QStringLiteral("セーブ地点"));
    levels->setEnabled(false);
    places->setEnabled(false);
    names_->setMinimumWidth(150);
    levels->setFixedWidth(50);
    places->setMinimumWidth(130);

    auto* message = named(new QPlainTextEdit, QStringLiteral("TextMsg"), QStringLiteral("メッセージ"));
    message->setReadOnly(true);
    message->setPlainText(QStringLiteral("＞データをロードします\n　ロードするファイルを選択してください\n"));
    message->setFixedHeight(60);

    load_ = new QPushButton(QStringLiteral("読みこみ"));
    load_->setObjectName(QStringLiteral("CommandLoad"));
    load_->setEnabled(false);
    auto* reload = new QPushButton(QStringLiteral("フォルダ選択に戻る"));
    reload->setObjectName(QStringLiteral("CommandReload"));

    for (const SlotEntry& slot : readSlots(session().SaveFolder)) {
        names_->addItem(slot.name);
        levels->addItem(slot.level);
        places->addItem(slot.place);
    }
    levels->setMinimumHeight(names_->sizeHintForRow(0) * 16 + 2 * names_->frameWidth());
    names_->setMinimumHeight(levels->minimumHeight());
    places->setMinimumHeight(levels->minimumHeight());

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(names_, 1, 0);
    grid->addWidget(levels, 1, 1);
    grid->addWidget(places, 1, 2);
    grid->addWidget(message, 2, 0, 1, 3);
    grid->addWidget(load_, 3, 0);
    grid->addWidget(reload, 3, 2);

    connect(names_, &QListWidget::itemClicked, this, &FormFileSitei::entryClicked);
    connect(load_, &QPushButton::clicked, this, &FormFileSitei::load);
    connect(reload, &QPushButton::clicked, this, &FormFileSitei::reload);
    finishForm(this);
    load_->hide(); // hidden until an entry is chosen; laid out before so the window keeps its size
}

void FormFileSitei::entryClicked() {
    QListWidgetItem* item = names_->currentItem();
    if (!item)
        return;
    load_->setVisible(true);
    load_->setEnabled(slotLoadable(item->text()));
}

void FormFileSitei::load() {
    const int k = names_->currentRow();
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
    if (folSele_)
        folSele_->setEnabled(true);
    event->accept();
}

} // namespace yk::ui
