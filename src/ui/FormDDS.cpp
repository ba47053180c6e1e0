/*
 * Manages the summon spells in the COMP: the user picks a slot, then exports its spell, replaces
 * it from a file or writes a human summon spell to it, and can edit the re-summon numbers. Widget
 * values stay in the widgets until binding_->take() hands them to editor_, so apply(),
 * exportSlot() and importSlot() each begin with it. select() works apart from that and only
 * enables what needs a slot. Export and import go on in a FormDDSFile dialog, while apply() writes
 * the editor's values into the session image.
 */
#include "ui/FormDDS.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/common/SlotEntry.h"
#include "ui/FormCHN.h"
#include "ui/FormDDSFile.h"
#include "ui/kit/Binding.h"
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

// Takes::AtApply leaves the editor unaware of edits until take() is called, unlike a form that
// takes them live.
FormDDS::FormDDS() : binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    setupForm(this, "FormDDS", DdsCaption);

    list_ = compSlotList(QStringLiteral("List1"), QStringLiteral("ＣＯＭＰ内の召還呪文"));
    noUnselectedCurrentRow(list_); // no slot is chosen until the user chooses one
    const QFontMetrics metrics(list_->font());

    export_ = commandButton(QStringLiteral("Command3"), QStringLiteral("書き出す"));
    import_ = commandButton(QStringLiteral("Command4"), QStringLiteral("置き換え"));
    combo_ = named(new QComboBox, QStringLiteral("Combo1"), QStringLiteral("人間用召還呪文"));
    for (const QString& entry : DdsComboEntries)
        combo_->addItem(entry);
    // Row k of the list names slot k.
    binding_->list(
        list_, [this] { return editor_.entries(); }, [this] { return editor_.slot(); },
        [this](int row) { editor_.chooseSlot(row >= 0 ? slotOfEntry(editor_.entries().value(row)) : -1); });
    binding_->combo(
        combo_, [this] { return editor_.combo(); }, [this](int entry) { editor_.setCombo(entry); });

    auto* fram = new QGroupBox(QStringLiteral("メンバーの再召喚"));
    fram->setObjectName(QStringLiteral("Fram"));
    auto* frameGrid = new QGridLayout(fram);
    frameGrid->addWidget(captionLabel("Label6", QStringLiteral("ＣＯＭＰ内のインデックスを入力")), 0, 0, 1,
                         6);
    // One full-width digit names each box, so ReSummonCount must not exceed the six digits here.
    const QString digits = QStringLiteral("１２３４５６");
    for (int k = 0; k < ReSummonCount; ++k) {
        auto* box =
            named(new QLineEdit, arrayName(QStringLiteral("Text1"), k), QStringLiteral("再召喚") + digits[k]);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("-32768")) + 12);
        // The index k is captured by value, because the callbacks run long after the loop has
        // ended.
        binding_->box(
            box, [this, k] { return editor_.reSummon(k); },
            [this, k](const QString& t) { editor_.setReSummon(k, t); });
        auto* caption = new QLabel(digits.mid(k, 1));
        caption->setObjectName(arrayName(QStringLiteral("Label7"), k));
        caption->setBuddy(box);
        // Three boxes to a row under the heading in row 0, each with its caption to the left. For
        // k = 4 that is row 2, with the caption in column 2 and the box in column 3.
        frameGrid->addWidget(caption, 1 + k / 3, 2 * (k % 3), Qt::AlignRight);
        frameGrid->addWidget(box, 1 + k / 3, 2 * (k % 3) + 1);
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

    // Connected beside the binding, since the buttons must follow the selection at once and not
    // only when the values are taken.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { select(); });
    onClick(export_, this, AfterFailure::EditList, [this] { exportSlot(); });
    onClick(import_, this, AfterFailure::EditList, [this] { importSlot(); });
    setDefaultButton(this, apply);
    setEscapeButton(this, discard);
    finishForm(this);
}

std::optional<SaveError> FormDDS::load() {
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    binding_->show();
    // Called directly, because show() may leave the selection as it was, and then no signal would
    // set the buttons. With no slot chosen all three controls end up disabled.
    select();
    return std::nullopt;
}

// The slot list's selection decides what can be done with a slot: the model hears of it
// at the apply, and an export or import reads it there.
void FormDDS::select() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Reads the widget and not the editor, which may not have heard of the selection yet. An entry
    // whose text yields no slot number counts as not chosen.
    const bool chosen = !selected.isEmpty() && slotOfEntry(selected.front()->text()) >= 0;
    combo_->setEnabled(chosen);
    export_->setEnabled(chosen);
    import_->setEnabled(chosen);
}

void FormDDS::apply() {
    // Without this the editor would write its old values and lose what the user has entered.
    binding_->take();
    finishApply(this,
                applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save, session().layout); }));
}

// Prepares the transfer from the session's save and passes it to the file dialog. That dialog
// deletes itself when closed, so no pointer to it is kept.
void FormDDS::exportSlot() {
    binding_->take();
    // Filled inside the callback. If the save cannot be loaded, the error is put into its result,
    // so both kinds of failure leave by the same path below.
    DdsPrepared prepared;
    if (auto error = loadFromSession([&](const SaveImage& save) {
            prepared = prepareExport(save, session().layout, editor_.slot());
            return LoadResult{};
        }))
        prepared.result = ApplyResult::failed(*error);
    // No transfer means that there is nothing to write, and the result says why; the file dialog
    // is not opened.
    if (!prepared.transfer) {
        finishApply(this, prepared.result);
        return;
    }
    (new FormDDSFile(this))->open(*prepared.transfer);
}

void FormDDS::importSlot() {
    binding_->take();
    const int slot = editor_.slot();
    // A negative slot means that none is chosen, and then no dialog opens. Preparing an import
    // needs only the layout and the slot, so unlike the export it does not read the save here.
    if (slot >= 0)
        (new FormDDSFile(this))->open(prepareImport(session().layout, slot));
}

void showDDS(QWidget* from) { openEditor(new FormDDS, from, AfterFailure::EditList); }

} // namespace yk::ui
