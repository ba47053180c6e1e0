#include "ui/FormDDS.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/common/SlotEntry.h"
#include "ui/FormCHN.h"
#include "ui/FormDDSFile.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace yk::ui {

FormDDS::FormDDS() {
    setupForm(this, "FormDDS", DdsCaption);

    list_ = compSlotList(QStringLiteral("List1"), QStringLiteral("ＣＯＭＰ内の召還呪文"));
    noUnselectedCurrentRow(list_); // no slot is chosen until the user chooses one
    const QFontMetrics metrics(list_->font());

    export_ = commandButton(QStringLiteral("Command3"), QStringLiteral("書き出す"));
    import_ = commandButton(QStringLiteral("Command4"), QStringLiteral("置き換え"));
    combo_ = named(new QComboBox, QStringLiteral("Combo1"), QStringLiteral("人間用召還呪文"));
    for (const QString& entry : DdsComboEntries)
        combo_->addItem(entry);

    auto* fram = new QGroupBox(QStringLiteral("メンバーの再召喚"));
    fram->setObjectName(QStringLiteral("Fram"));
    auto* frameGrid = new QGridLayout(fram);
    frameGrid->addWidget(captionLabel("Label6", QStringLiteral("ＣＯＭＰ内のインデックスを入力")), 0, 0, 1,
                         6);
    const QString digits = QStringLiteral("１２３４５６");
    for (int k = 0; k < ReSummonCount; ++k) {
        reSummon_[k] =
            named(new QLineEdit, arrayName(QStringLiteral("Text1"), k), QStringLiteral("再召喚") + digits[k]);
        reSummon_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        reSummon_[k]->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("-32768")) + 12);
        auto* caption = new QLabel(digits.mid(k, 1));
        caption->setObjectName(arrayName(QStringLiteral("Label7"), k));
        caption->setBuddy(reSummon_[k]);
        frameGrid->addWidget(caption, 1 + k / 3, 2 * (k % 3), Qt::AlignRight);
        frameGrid->addWidget(reSummon_[k], 1 + k / 3, 2 * (k % 3) + 1);
    }

    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });

    auto* side = new QVBoxLayout;
    side->addWidget(captionLabel("Label1", QStringLiteral("対象をＣＯＭＰ外記憶装置へ")));
    side->addWidget(export_);
    side->addSpacing(8);
    side->addWidget(captionLabel("Label2", QStringLiteral("外部へ書き出した召還呪文と")));
    side->addWidget(import_);
    side->addSpacing(8);
    side->addWidget(captionLabel("Label4", QStringLiteral("対象に人間用召還呪文を書き込む")));
    side->addWidget(combo_);
    side->addSpacing(8);
    side->addWidget(fram);
    side->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(discard);
    side->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(captionLabel("Label3", QStringLiteral("ＣＯＭＰ内の召還呪文を選択")));
    left->addWidget(list_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(16);
    layout->addLayout(side);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { select(); });
    onClick(export_, this, AfterFailure::EditList, [this] { exportSlot(); });
    onClick(import_, this, AfterFailure::EditList, [this] { importSlot(); });
    setDefaultButton(this, apply);
    setEscapeButton(this, discard);
    finishForm(this);
}

std::optional<SaveError> FormDDS::load() {
    DdsShown load;
    if (auto error = loadFromSession(
            [&](const SaveImage& save) { return loading([&] { load = ddsShown(save, session().layout); }); }))
        return error;
    list_->clear();
    list_->addItems(load.entries);
    for (int k = 0; k < ReSummonCount; ++k)
        reSummon_[k]->setText(load.reSummon[k]);
    humanIds_ = load.humanIds;
    combo_->setCurrentIndex(ComboNoChange);
    combo_->setEnabled(false);
    export_->setEnabled(false);
    import_->setEnabled(false);
    return std::nullopt;
}

int FormDDS::selectedSlot() const {
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? slotOfEntry(item->text()) : -1;
}

void FormDDS::select() {
    const bool chosen = selectedSlot() >= 0;
    combo_->setEnabled(chosen);
    export_->setEnabled(chosen);
    import_->setEnabled(chosen);
}

void FormDDS::apply() {
    ReSummonTexts texts;
    for (int k = 0; k < ReSummonCount; ++k)
        texts[k] = reSummon_[k]->text();
    finishApply(this, applyOnSessionImage([&](SaveImage& save) {
                    return applyDds(save, session().layout, humanIds_, selectedSlot(), combo_->currentIndex(),
                                    texts);
                }));
}

void FormDDS::exportSlot() {
    DdsPrepared prepared;
    if (auto error = loadFromSession([&](const SaveImage& save) {
            prepared = prepareExport(save, session().layout, selectedSlot());
            return LoadResult{};
        }))
        prepared.result = ApplyResult::failed(*error);
    if (!prepared.transfer) {
        finishApply(this, prepared.result);
        return;
    }
    (new FormDDSFile(this))->open(*prepared.transfer);
}

void FormDDS::importSlot() {
    const int slot = selectedSlot();
    if (slot >= 0)
        (new FormDDSFile(this))->open(prepareImport(session().layout, slot));
}

void showDDS(QWidget* from) { openEditor(new FormDDS, from, AfterFailure::EditList); }

} // namespace yk::ui
