/*
 * Keeps a list of bound controls, each with a function that shows the model's value and, where the
 * control gives one back, a function that takes it. show() runs the first kind with the control's
 * signals blocked; take() runs the second kind when values are collected at the apply. Live
 * bindings connect the control's change signal to the model instead, and take() then does nothing.
 * changed() collects the values before it asks the model.
 */
#include "ui/kit/Binding.h"

#include "ui/kit/HelperObject.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace yk::ui {

namespace {
// The first selected row of a list, -1 when none is selected.
int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}
} // namespace

Binding::Binding(QWidget* form, Takes takes, std::function<bool()> changed)
    : QObject(form), takes_(takes), changed_(std::move(changed)) {}

Binding* Binding::of(QObject* form) { return helperOf<Binding>(form); }

// The order of these calls is the order in which show() and take() run. An empty take marks an
// entry that only shows, and one control may have several entries.
void Binding::bind(QWidget* control, std::function<void()> show, std::function<void()> take) {
    bound_.push_back({control, std::move(show), std::move(take)});
}

void Binding::box(QLineEdit* box, std::function<QString()> get, std::function<void(const QString&)> set,
                  bool fromStart) {
    // Without a setter nothing is connected and take stays empty, since calling an empty
    // std::function would throw.
    if (takes_ == Takes::Live && set)
        connect(box, &QLineEdit::textChanged, this, set);
    std::function<void()> take;
    if (set)
        take = [box, set] { set(box->text()); };
    bind(
        box,
        [box, get = std::move(get), fromStart] {
            // setText leaves the cursor at the end, so fromStart has to move it back afterwards.
            box->setText(get());
            if (fromStart)
                box->setCursorPosition(0);
        },
        std::move(take));
}

void Binding::check(QAbstractButton* button, std::function<bool()> get, std::function<void(bool)> set) {
    // An exclusive option button is unchecked by checking another: only its being checked
    // says something.
    auto take = [button, set] {
        // Switching from option A to option B toggles both: A's false is dropped and B's true
        // reaches set(). A check box passes both states.
        if (button->isChecked() || !button->autoExclusive())
            set(button->isChecked());
    };
    if (takes_ == Takes::Live)
        connect(button, &QAbstractButton::toggled, this, take);
    bind(
        button, [button, get = std::move(get)] { button->setChecked(get()); }, take);
}

void Binding::combo(QComboBox* combo, std::function<int()> get, std::function<void(int)> set,
                    std::function<QStringList()> entries) {
    if (takes_ == Takes::Live)
        connect(combo, &QComboBox::currentIndexChanged, this, set);
    bind(
        combo,
        [combo, get = std::move(get), entries = std::move(entries)] {
            if (entries) {
                // Refilling moves the current index by itself, so the model's index is set only
                // afterwards. The blocked signals in show() keep a live model from taking the
                // passing values.
                combo->clear();
                combo->addItems(entries());
            }
            combo->setCurrentIndex(get());
        },
        [combo, set] { set(combo->currentIndex()); });
}

void Binding::list(QListWidget* list, std::function<QStringList()> lines, std::function<int()> get,
                   std::function<void(int)> set) {
    auto take = [list, set] { set(selectedRow(list)); };
    if (takes_ == Takes::Live)
        connect(list, &QListWidget::currentRowChanged, this, set);
    bind(
        list,
        [list, lines = std::move(lines), get = std::move(get)] {
            // The lines change in place: a list keeps its scrolling where it can.
            const QStringList shown = lines();
            // With five rows and three new lines, rows 4 and 3 go and rows 0 to 2 get new text;
            // with two rows, both are rewritten and one is added. takeItem gives up ownership of
            // the item, hence the delete.
            while (list->count() > shown.size())
                delete list->takeItem(list->count() - 1);
            for (int k = 0; k < shown.size(); ++k) {
                if (k < list->count())
                    list->item(k)->setText(shown[k]);
                else
                    list->addItem(shown[k]);
            }
            list->setCurrentRow(get()); // -1: none current, none selected
        },
        take);
}

void Binding::selection(QListWidget* list, std::function<int()> get, std::function<void(int)> set) {
    auto take = [list, set] { set(selectedRow(list)); };
    // This follows the selection, not the current row, so clearing the selection reaches a live
    // model as -1.
    if (takes_ == Takes::Live)
        connect(list, &QListWidget::itemSelectionChanged, this, take);
    bind(
        list,
        [list, get = std::move(get)] {
            // A row beyond the list's end counts as none, which matters because the form fills the
            // lines separately.
            if (const int row = get(); row >= 0 && row < list->count()) {
                list->setCurrentRow(row);
            } else {
                list->clearSelection();
                // No current row either, so that taking the focus does not make row 0 one.
                list->setCurrentIndex(QModelIndex());
            }
        },
        take);
}

void Binding::rows(QTreeWidget* tree, std::function<std::vector<QStringList>()> rows,
                   std::function<int()> get, std::function<void(int)> set,
                   std::function<void(QTreeWidgetItem*)> dress) {
    auto rowOf = [tree](QTreeWidgetItem* item) { return item ? tree->indexOfTopLevelItem(item) : -1; };
    if (takes_ == Takes::Live)
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [set, rowOf](QTreeWidgetItem* item) { set(rowOf(item)); });
    bind(
        tree,
        [tree, rows = std::move(rows), get = std::move(get), dress = std::move(dress)] {
            // clear() deletes the old items, so no item pointer may be kept across a show(). The
            // new ones belong to the tree once they are added.
            tree->clear();
            QList<QTreeWidgetItem*> items;
            for (const QStringList& columns : rows()) {
                auto* item = new QTreeWidgetItem(columns);
                if (dress)
                    dress(item);
                items << item;
            }
            tree->addTopLevelItems(items);
            tree->setCurrentItem(tree->topLevelItem(get())); // none for -1
        },
        [tree, set, rowOf] { set(rowOf(tree->currentItem())); });
}

// Shares the list with the value bindings but has nothing to take, so the state is refreshed only
// by show().
void Binding::enableWhen(QWidget* control, std::function<bool()> enabled) {
    bind(control, [control, enabled = std::move(enabled)] { control->setEnabled(enabled()); }, {});
}

void Binding::show() {
    for (const Bound& b : bound_) {
        // Blocks this one control until the end of its turn. Checking an option button can still
        // make its unblocked neighbour signal that it was unchecked, which the take function in
        // check() drops.
        const QSignalBlocker block(b.control);
        b.show();
    }
}

void Binding::take() {
    if (takes_ == Takes::Live)
        return;
    for (const Bound& b : bound_)
        if (b.take)
            b.take();
}

bool Binding::changed() {
    // Without this, edits in an AtApply form would not be in the model yet and would go unnoticed.
    // The model therefore holds the controls' values even if the user then stays. With no changed_
    // function the answer is false.
    take();
    return changed_ && changed_();
}

} // namespace yk::ui
