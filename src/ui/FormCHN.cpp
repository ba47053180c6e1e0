/*
 * Shows the COMP entries in a before-list and an after-list and moves the selected one across, so
 * that the after-list builds up the new order. The lists, their selections and the button states
 * live in editor_ and are read through binding_; each user action changes editor_ first and then
 * calls showLists(). load() fills the editor from the session's save, and apply() lets it write
 * the order into the session image.
 */
#include "ui/FormCHN.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/common/SlotEntry.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace yk::ui {

QListWidget* compSlotList(const QString& controlName, const QString& accessibleName) {
    auto* list = named(new QListWidget, controlName, accessibleName);
    list->setFont(fixedPitchJapaneseFont(9));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Taken after setFont(), since the sizes below must be in that font's pixels.
    const QFontMetrics metrics(list->font());
    // Room for a slot number, the separator and a name of sixteen bytes.
    list->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("32 : ＷＷＷＷＷＷＷＷ ")) +
                        list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
    // Twenty text lines at least; the list may grow taller, but its width is fixed.
    list->setMinimumHeight(metrics.height() * 20);
    markFocusWithoutSelection(list); // an empty list with the keyboard shows it has it
    return list;
}

// With Takes::Live a selection reaches editor_ as it happens, so apply() needs no take() first.
FormCHN::FormCHN() : binding_(new Binding(this, Takes::Live, [this] { return editor_.changed(); })) {
    setupForm(this, "FormCHN", ChnCaption);

    before_ = compSlotList(QStringLiteral("List1"), QStringLiteral("並び替え前"));
    after_ = compSlotList(QStringLiteral("List2"), QStringLiteral("並び替え後"));
    toAfter_ = commandButton(QStringLiteral("Command3"), QStringLiteral("＝＞"));
    toBefore_ = commandButton(QStringLiteral("Command4"), QStringLiteral("＜＝"));
    toAfter_->setAccessibleName(QStringLiteral("並び替え後へ移す"));
    toBefore_->setAccessibleName(QStringLiteral("並び替え前へ戻す"));
    // The button named apply hides the member function of that name here, hence this->apply() in
    // the lambda.
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(toAfter_);
    moves->addWidget(toBefore_);
    moves->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(captionLabel("Label1", QStringLiteral("並び替え前")), 0, 0);
    grid->addWidget(captionLabel("Label2", QStringLiteral("並び替え後")), 0, 2);
    grid->addWidget(before_, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(after_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(discard);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // A click, or a move of the selection by the keys, selects the entry.
    binding_->list(
        before_, [this] { return editor_.lists().before; }, [this] { return editor_.lists().beforeSelected; },
        [this](int row) {
            // The button states are computed from the editor's lists, so they are shown again once
            // the selection there has changed.
            editor_.selectBefore(row);
            showLists();
        });
    binding_->list(
        after_, [this] { return editor_.lists().after; }, [this] { return editor_.lists().afterSelected; },
        [this](int row) {
            editor_.selectAfter(row);
            showLists();
        });
    binding_->enableWhen(toAfter_, [this] { return editor_.lists().toAfterEnabled; });
    binding_->enableWhen(toBefore_, [this] { return editor_.lists().toBeforeEnabled; });
    connect(toAfter_, &QPushButton::clicked, this, [this, apply] {
        // The move comes before the test below: moving the only entry left empties the
        // before-list, and just then the focus passes to the apply button.
        editor_.moveToAfter();
        showLists();
        // After the last move the next step is the apply: Enter presses it.
        if (editor_.lists().before.isEmpty())
            apply->setFocus(Qt::OtherFocusReason);
    });
    connect(toBefore_, &QPushButton::clicked, this, [this] {
        editor_.moveToBefore();
        showLists();
    });
    // Enter in a list moves its selected entry across.
    setEnterButton(before_, toAfter_);
    setEnterButton(after_, toBefore_);
    setDefaultButton(this, apply);
    setEscapeButton(this, discard);
    finishForm(this);
}

// An error returns before showLists(), so a failed load leaves the widgets as they were; nullopt
// means that the editor is filled and shown.
std::optional<SaveError> FormCHN::load() {
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    showLists();
    return std::nullopt;
}

// Shows all that is bound at once: both lists, their selections and the two move buttons.
void FormCHN::showLists() { binding_->show(); }

void FormCHN::apply() {
    finishApply(this,
                applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save, session().layout); }));
}

void showCHN(QWidget* from) { openEditor(new FormCHN, from, AfterFailure::EditList); }

} // namespace yk::ui
