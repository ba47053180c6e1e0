#include "ui/kit/FormKeys.h"

#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/HelperObject.h"
#include "ui/kit/MessageBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace yk::ui {

namespace {
// The controls of layout that Tab stops at, in the layout's order.
void tabStopsOf(const QLayout* layout, QWidgetList& stops) {
    std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, column = i, rowSpan = 1, columnSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        items.push_back({{row, column}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, item] : items) {
        if (QLayout* inner = item->layout())
            tabStopsOf(inner, stops);
        else if (QWidget* w = item->widget()) {
            if (w->focusPolicy() & Qt::TabFocus)
                stops << w;
            else if (w->layout())
                tabStopsOf(w->layout(), stops); // a frame and its controls
        }
    }
}
} // namespace

void tabOrderAsLaidOut(QWidget* window) {
    QWidgetList stops;
    if (window->layout())
        tabStopsOf(window->layout(), stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}
namespace {
// The button Enter in a control presses instead of its form's default button.
class EnterButton : public QObject {
public:
    EnterButton(QWidget* control, QPushButton* b) : QObject(control), button(b) {}
    static QPushButton* of(QWidget* control) {
        auto* e = helperOf<EnterButton>(control);
        return e ? e->button.data() : nullptr;
    }
    QPointer<QPushButton> button;
};

bool pressable(const QPushButton* b) { return b && b->isEnabled() && b->isVisible(); }

// The questions before changes are left unwritten, and their answers: apply and leave,
// leave without writing, stay (the default).
const QString LeaveQuestion = QStringLiteral("変更を反映していません。");
const QString EndQuestion =
    QStringLiteral("変更を反映していません。\nこのウィンドウを閉じると、プログラムを終了します。");
const QStringList LeaveAnswers{QStringLiteral("反映して閉じる"), QStringLiteral("反映せずに閉じる"),
                               QStringLiteral("キャンセル")};
const QStringList EndAnswers{QStringLiteral("反映して終了"), QStringLiteral("反映せずに終了"),
                             QStringLiteral("キャンセル")};
enum Answer { ApplyFirst, WithoutApplying, Stay };

// The button that applies an editor's changes.
class ApplyButton : public QObject {
public:
    ApplyButton(QWidget* editor, QPushButton* b) : QObject(editor), button(b) {}
    QPointer<QPushButton> button;
};

// Asks before the editor is left by Escape or its close box with changes not applied.
class UnappliedChanges : public QObject {
public:
    explicit UnappliedChanges(QWidget* editor) : QObject(editor), editor_(editor) {
        editor->installEventFilter(this);
    }
    // The editor's model answers, once its binding has handed it the controls' values.
    bool changed() const {
        Binding* binding = Binding::of(editor_);
        return binding && binding->changed();
    }
    // Runs go (the way out without writing) once the user agrees to it.
    void leave(const std::function<void()>& go) {
        if (leaving_ || !changed()) {
            go();
            return;
        }
        switch (askChoice(editor_, LeaveQuestion, Text::AppTitle, LeaveAnswers, Stay)) {
        case ApplyFirst: applyThenLeave(ApplyThen::GoBack); break;
        case WithoutApplying:
            // A button that asks itself (the status editor's EXIT) asks no second time.
            leaving_ = true;
            go();
            leaving_ = false;
            break;
        default: break;
        }
    }
    ApplyThen then = ApplyThen::AsUsual;

protected:
    // The window system's close (the close box), not the forms' own hand-over.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || !event->spontaneous() || !changed())
            return false;
        const int answer = askChoice(editor_, EndQuestion, Text::AppTitle, EndAnswers, Stay);
        if (answer == WithoutApplying)
            return false; // the window closes, and with it the program
        // The window cannot close while its close is being refused: the apply comes next.
        if (answer == ApplyFirst)
            QTimer::singleShot(0, this, [this] { applyThenLeave(ApplyThen::EndProgram); });
        event->ignore();
        return true;
    }

private:
    void applyThenLeave(ApplyThen how) {
        const auto* apply = helperOf<ApplyButton>(editor_);
        if (!apply || !pressable(apply->button))
            return;
        then = how;
        apply->button->click();
        then = ApplyThen::AsUsual;
    }
    QWidget* editor_;
    bool leaving_ = false;
};

// Catches Enter and Escape that no control of the form took for itself, and keeps the
// default look on the button Enter would press.
class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget* form) : QObject(form), form_(form) {
        form->installEventFilter(this);
        // Queued: the focus also moves while a form's controls are being destroyed.
        connect(qApp, &QApplication::focusChanged, this, &FormKeys::markEnterTarget, Qt::QueuedConnection);
    }
    static FormKeys* of(QWidget* form) {
        if (auto* keys = helperOf<FormKeys>(form))
            return keys;
        return new FormKeys(form);
    }
    // The focused button of the form; else the focused control's own Enter button; else
    // the default button.
    QPushButton* enterTarget() const {
        QWidget* focus = form_->focusWidget();
        if (auto* focused = qobject_cast<QPushButton*>(focus); focused && focused->window() == form_)
            return focused;
        if (QPushButton* own = EnterButton::of(focus))
            return own;
        return defaultButton.data();
    }
    void markEnterTarget() {
        QPushButton* target = enterTarget();
        if (target == marked_)
            return;
        if (marked_)
            marked_->setDefault(false);
        if (target) {
            target->setDefault(true);
            // A focused default button takes Enter itself; a held key must not repeat there.
            target->installEventFilter(this);
        }
        marked_ = target;
    }
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> escape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A held key does not run on into the forms that its first press opened.
        if (watched != form_)
            return enter && key->isAutoRepeat();
        if ((key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        QPushButton* target = nullptr;
        if (enter)
            target = enterTarget();
        else if (key->key() == Qt::Key_Escape)
            target = escape.data();
        if (!pressable(target))
            return false;
        if (auto* guard = helperOf<UnappliedChanges>(form_); guard && target == escape.data()) {
            QPointer<QPushButton> way = target;
            guard->leave([way] {
                if (way)
                    way->click();
            });
            return true;
        }
        target->click();
        return true;
    }

private:
    QWidget* form_;
    QPointer<QPushButton> marked_;
};
} // namespace

void askBeforeLeavingChanges(QWidget* editor) {
    delete helperOf<UnappliedChanges>(editor);
    new UnappliedChanges(editor);
}

void setApplyButton(QWidget* editor, QPushButton* button) {
    delete helperOf<ApplyButton>(editor);
    new ApplyButton(editor, button);
}

void leaveAskingFirst(QWidget* editor, const std::function<void()>& leave) {
    if (auto* guard = helperOf<UnappliedChanges>(editor))
        guard->leave(leave);
    else
        leave();
}

ApplyThen applyThen(QWidget* editor) {
    const auto* guard = helperOf<UnappliedChanges>(editor);
    return guard ? guard->then : ApplyThen::AsUsual;
}

void setDefaultButton(QWidget* form, QPushButton* button) {
    FormKeys* keys = FormKeys::of(form);
    keys->defaultButton = button;
    keys->markEnterTarget();
}

void setEscapeButton(QWidget* form, QPushButton* button) { FormKeys::of(form)->escape = button; }

void setEnterButton(QWidget* control, QPushButton* button) {
    delete helperOf<EnterButton>(control);
    new EnterButton(control, button);
}

void pressOnDoubleClick(QAbstractItemView* view, QPushButton* button) {
    QObject::connect(view, &QAbstractItemView::doubleClicked, button, [button] {
        if (pressable(button))
            button->click();
    });
}

} // namespace yk::ui
