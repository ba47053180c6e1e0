#include "ui/FormCHN.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/common/SlotEntry.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace yk::ui {

QListWidget* compSlotList(const QString& controlName, const QString& accessibleName) {
    auto* list = named(new QListWidget, controlName, accessibleName);
    list->setFont(fixedPitchJapaneseFont(9));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics metrics(list->font());
    // Room for a slot number, the separator and a name of sixteen bytes.
    list->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("32 : ＷＷＷＷＷＷＷＷ ")) +
                        list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
    list->setMinimumHeight(metrics.height() * 20);
    markFocusWithoutSelection(list); // an empty list with the keyboard shows it has it
    return list;
}

namespace {
void fill(QListWidget* list, const QStringList& entries, int selected) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentRow(selected);
    if (selected >= 0)
        list->scrollToItem(list->item(selected));
}
} // namespace

FormCHN::FormCHN() {
    setupForm(this, "FormCHN", ChnCaption);

    before_ = compSlotList(QStringLiteral("List1"), QStringLiteral("並び替え前"));
    after_ = compSlotList(QStringLiteral("List2"), QStringLiteral("並び替え後"));
    toAfter_ = commandButton(QStringLiteral("Command3"), QStringLiteral("＝＞"));
    toBefore_ = commandButton(QStringLiteral("Command4"), QStringLiteral("＜＝"));
    toAfter_->setAccessibleName(QStringLiteral("並び替え後へ移す"));
    toBefore_->setAccessibleName(QStringLiteral("並び替え前へ戻す"));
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
    connect(before_, &QListWidget::currentRowChanged, this, [this](int row) {
        editor_.selectBefore(row);
        showLists();
    });
    connect(after_, &QListWidget::currentRowChanged, this, [this](int row) {
        editor_.selectAfter(row);
        showLists();
    });
    connect(toAfter_, &QPushButton::clicked, this, [this, apply] {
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

std::optional<SaveError> FormCHN::load() {
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    showLists();
    return std::nullopt;
}

void FormCHN::showLists() {
    const ChnLists& l = editor_.lists();
    if (before_->count() != l.before.size() || after_->count() != l.after.size()) {
        fill(before_, l.before, l.beforeSelected);
        fill(after_, l.after, l.afterSelected);
    } else {
        const QSignalBlocker b1(before_), b2(after_);
        before_->setCurrentRow(l.beforeSelected);
        after_->setCurrentRow(l.afterSelected);
    }
    toAfter_->setEnabled(l.toAfterEnabled);
    toBefore_->setEnabled(l.toBeforeEnabled);
}

void FormCHN::apply() {
    finishApply(this,
                applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save, session().layout); }));
}

void showCHN(QWidget* from) { openEditor(new FormCHN, from, AfterFailure::EditList); }

} // namespace yk::ui
