#pragma once
// How a form's controls meet its editor's model: one call binds one control to one model
// value, with the conversion in the two functions given (the model's value for the
// control, the control's value for the model). Whether the model takes a control's value
// at each change (live) or only when the form asks for it (at the apply, and before the
// question about unapplied changes) is a setting of the binding, not a way of writing a
// form. The question before leaving asks the model what differs from its loaded state,
// once the controls' values are in it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace yk::ui {

// When the model takes a bound control's value.
enum class Takes {
    Live,    // at each change of the control
    AtApply, // when the form calls take(): at its apply, and before the question
};

class Binding : public QObject {
public:
    // The binding of form's controls to a model whose changed() says what differs from its
    // loaded state (none: a dialog whose model is not asked about). The form owns it; the
    // question before leaving the form finds it.
    Binding(QWidget* form, Takes takes, std::function<bool()> changed);
    static Binding* of(QObject* form);

    Takes takes() const { return takes_; }

    // A text box shows get() and gives set() its text (none: the box only shows the
    // value). fromStart: shown from the text's first character (a long value in a narrow
    // box), else the cursor stands at its end.
    void box(QLineEdit* box, std::function<QString()> get, std::function<void(const QString&)> set = {},
             bool fromStart = false);
    // A check box or option button shows get() checked; set() takes its state. An option
    // button of an exclusive group gives set() only its being checked.
    void check(QAbstractButton* button, std::function<bool()> get, std::function<void(bool)> set);
    // A drop-down list selects get() (-1: none) and gives set() its selection; with
    // entries, the list shows those entries first.
    void combo(QComboBox* combo, std::function<int()> get, std::function<void(int)> set,
               std::function<QStringList()> entries = {});
    // A list shows lines() and selects row get() (-1: none). set() takes the row the user
    // moves to (live; -1 when the list has none), or the selected row at the apply (-1 for
    // none).
    void list(QListWidget* list, std::function<QStringList()> lines, std::function<int()> get,
              std::function<void(int)> set);
    // The selection of a list whose lines the form fills: row get() selected and current
    // (-1: none selected, none current); set() takes the selected row (-1 for none), live
    // at each change of the selection.
    void selection(QListWidget* list, std::function<int()> get, std::function<void(int)> set);
    // A table of rows (a tree widget's top-level items, a text per column) shows rows(),
    // each item dressed by dress (its alignment), and makes row get() current (-1: none).
    // set() takes the row the user moves to (live; -1 for none), or the current row at the
    // apply.
    void rows(QTreeWidget* tree, std::function<std::vector<QStringList>()> rows, std::function<int()> get,
              std::function<void(int)> set, std::function<void(QTreeWidgetItem*)> dress = {});
    // The control is enabled while enabled() says so, checked at each show().
    void enableWhen(QWidget* control, std::function<bool()> enabled);

    // Every bound control shows the model's value; the model hears nothing of it.
    void show();
    // At apply: every bound control's value goes to the model, in the order bound (live,
    // the model has them already).
    void take();
    // What the question before leaving asks: the controls' values handed to the model,
    // whether it differs from its loaded state.
    bool changed();

private:
    struct Bound {
        QWidget* control;
        std::function<void()> show;
        std::function<void()> take;
    };
    void bind(QWidget* control, std::function<void()> show, std::function<void()> take);

    Takes takes_;
    std::function<bool()> changed_;
    std::vector<Bound> bound_;
};

} // namespace yk::ui
