// The kit's binding of controls to a model, in its two settings: the model takes the
// controls' values at the apply, or at each change.
#include "ui/kit/Binding.h"
#include "UiTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

using namespace yk;
using namespace yk::ui;

namespace {

// A model of four values, each counted as it is set, with the state it was loaded with.
struct Model {
    struct Values {
        QString text = QStringLiteral("12");
        bool on = false;
        int choice = 1;
        int row = 0;
        bool operator==(const Values&) const = default;
    };
    Values now, loaded;
    int sets = 0;
    bool changed() const { return now != loaded; }
};

// A form with a box, a check box, a drop-down list and a list, each bound to the model.
struct BoundForm {
    explicit BoundForm(Takes takes) : form(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(form.get());
        box = new QLineEdit;
        check = new QCheckBox(QStringLiteral("on"));
        combo = new QComboBox;
        list = new QListWidget;
        for (QWidget* w : std::initializer_list<QWidget*>{box, check, combo, list})
            layout->addWidget(w);
        binding = new Binding(form.get(), takes, [this] { return model.changed(); });
        Model& m = model;
        binding->box(
            box, [&m] { return m.now.text; },
            [&m](const QString& t) {
                m.now.text = t;
                ++m.sets;
            });
        binding->check(
            check, [&m] { return m.now.on; },
            [&m](bool on) {
                m.now.on = on;
                ++m.sets;
            });
        binding->combo(
            combo, [&m] { return m.now.choice; },
            [&m](int i) {
                m.now.choice = i;
                ++m.sets;
            },
            [] {
                return QStringList{"a", "b", "c"};
            });
        binding->list(
            list,
            [] {
                return QStringList{"x", "y", "z"};
            },
            [&m] { return m.now.row; },
            [&m](int row) {
                m.now.row = row;
                ++m.sets;
            });
        binding->show();
    }
    // What the user does: a value in each control.
    void edit() const {
        box->setText(QStringLiteral("77"));
        check->setChecked(true);
        combo->setCurrentIndex(2);
        list->setCurrentRow(1);
    }
    Model model;
    std::unique_ptr<QWidget> form;
    Binding* binding;
    QLineEdit* box;
    QCheckBox* check;
    QComboBox* combo;
    QListWidget* list;
};

const Model::Values Edited{QStringLiteral("77"), true, 2, 1};

TEST(Binding, ShowFillsEveryControlAndTheModelHearsNothingOfIt) {
    for (Takes takes : {Takes::AtApply, Takes::Live}) {
        BoundForm f(takes);
        EXPECT_EQ(f.box->text(), "12");
        EXPECT_FALSE(f.check->isChecked());
        EXPECT_EQ(f.combo->count(), 3);
        EXPECT_EQ(f.combo->currentIndex(), 1);
        EXPECT_EQ(f.list->count(), 3);
        EXPECT_EQ(f.list->currentRow(), 0);
        f.model.now = Edited;
        f.binding->show();
        EXPECT_EQ(f.box->text(), "77");
        EXPECT_TRUE(f.check->isChecked());
        EXPECT_EQ(f.combo->currentIndex(), 2);
        EXPECT_EQ(f.list->currentRow(), 1);
        EXPECT_EQ(f.model.sets, 0);
        EXPECT_EQ(Binding::of(f.form.get()), f.binding);
    }
}

// Read at the apply: what the user does stays in the controls until the form takes it,
// and the question before leaving takes it first.
TEST(Binding, AtTheApplyTheModelTakesTheControlsWhenAsked) {
    BoundForm f(Takes::AtApply);
    f.edit();
    EXPECT_EQ(f.model.now, f.model.loaded);
    EXPECT_EQ(f.model.sets, 0);
    EXPECT_TRUE(f.binding->changed());
    EXPECT_EQ(f.model.now, Edited);

    // Typed back, the values are the loaded ones again: no change.
    f.box->setText(QStringLiteral("12"));
    f.check->setChecked(false);
    f.combo->setCurrentIndex(1);
    f.list->setCurrentRow(0);
    f.binding->take();
    EXPECT_FALSE(f.binding->changed());
    EXPECT_EQ(f.model.now, f.model.loaded);
}

// Live: each change reaches the model at once; take() adds nothing.
TEST(Binding, LiveEveryChangeReachesTheModelAtOnce) {
    BoundForm f(Takes::Live);
    f.box->setText(QStringLiteral("77"));
    EXPECT_EQ(f.model.now.text, "77");
    f.check->setChecked(true);
    f.combo->setCurrentIndex(2);
    f.list->setCurrentRow(1);
    EXPECT_EQ(f.model.now, Edited);
    const int sets = f.model.sets;
    EXPECT_EQ(sets, 4);
    f.binding->take();
    EXPECT_TRUE(f.binding->changed());
    EXPECT_EQ(f.model.sets, sets);
}

// A list without a selection gives the model -1 at the apply; an enabled rule follows the
// model at each show.
TEST(Binding, ANoneSelectedListAndAnEnabledRule) {
    BoundForm f(Takes::AtApply);
    bool enabled = false;
    f.binding->enableWhen(f.combo, [&enabled] { return enabled; });
    f.binding->show();
    EXPECT_FALSE(f.combo->isEnabled());
    enabled = true;
    f.binding->show();
    EXPECT_TRUE(f.combo->isEnabled());
    f.list->clearSelection();
    f.binding->take();
    EXPECT_EQ(f.model.now.row, -1);
    f.binding->show();
    EXPECT_EQ(f.list->currentRow(), -1);
    EXPECT_TRUE(f.list->selectedItems().isEmpty());
}

// The selection of a list the form fills: the model's row selected and current, none
// neither; the user's selection reaches the model live, -1 when it is cleared.
TEST(Binding, ASelectionOfALineTheFormFills) {
    QWidget form;
    QListWidget list(&form);
    list.addItems({"x", "y", "z"});
    int row = 2, sets = 0;
    Binding binding(&form, Takes::Live, {});
    binding.selection(
        &list, [&row] { return row; },
        [&row, &sets](int r) {
            row = r;
            ++sets;
        });
    binding.show();
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_TRUE(list.item(2)->isSelected());
    EXPECT_EQ(sets, 0);
    list.setCurrentRow(0);
    EXPECT_EQ(row, 0);
    list.clearSelection();
    EXPECT_EQ(row, -1);
    binding.show();
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

// A table of rows: shown with each item dressed, the model's row current; the row the
// user moves to reaches the model live, or at the apply.
TEST(Binding, ATableOfRowsInBothSettings) {
    for (Takes takes : {Takes::AtApply, Takes::Live}) {
        QWidget form;
        QTreeWidget tree(&form);
        tree.setColumnCount(2);
        int row = 1, sets = 0;
        Binding binding(&form, takes, {});
        binding.rows(
            &tree,
            [] {
                return std::vector<QStringList>{{"a", "1"}, {"b", "2"}, {"c", "3"}};
            },
            [&row] { return row; },
            [&row, &sets](int r) {
                row = r;
                ++sets;
            },
            [](QTreeWidgetItem* item) { item->setTextAlignment(1, Qt::AlignRight); });
        binding.show();
        ASSERT_EQ(tree.topLevelItemCount(), 3);
        EXPECT_EQ(tree.topLevelItem(2)->text(1), "3");
        EXPECT_EQ(tree.topLevelItem(0)->textAlignment(1), int(Qt::AlignRight));
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1));
        EXPECT_EQ(sets, 0);
        tree.setCurrentItem(tree.topLevelItem(2));
        EXPECT_EQ(row, takes == Takes::Live ? 2 : 1);
        binding.take();
        EXPECT_EQ(row, 2);
        EXPECT_FALSE(binding.changed()); // no model's changed(): nothing to ask about
    }
}

} // namespace
