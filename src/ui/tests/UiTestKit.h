#pragma once
// Helpers for driving the real forms in tests: messages are recorded instead of shown,
// windows and controls are found by their names.
#include "FormKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

namespace yk::test {

// Records every message the forms show while it lives.
struct MessageLog {
    std::vector<std::pair<QString, QString>> shown; // text, title
    MessageLog() {
        ui::setMessageHook([this](const QString& text, const QString& title) { shown.emplace_back(text, title); });
    }
    ~MessageLog() { ui::setMessageHook({}); }
};

// Lets closed windows go away.
inline void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The names of the visible top-level windows, sorted.
inline QStringList visibleForms() {
    settle();
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty())
            names << w->objectName();
    names.sort();
    return names;
}

inline QWidget* form(const QString& name) {
    settle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

template <typename T = QWidget> T* control(QWidget* parent, const QString& name) {
    return parent ? parent->findChild<T*>(name) : nullptr;
}

inline void click(QWidget* parent, const QString& button) {
    auto* b = control<QAbstractButton>(parent, button);
    if (!b)
        throw std::runtime_error(("no button " + button).toStdString());
    b->click();
    settle();
}

// A real mouse click on entry row of a list.
inline void clickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
}

inline void closeAllForms() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    settle();
}

} // namespace yk::test

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace yk::test {

// Every text box, list, drop-down, check box and option button of a form carries its
// control name as objectName and accessible description, and a Japanese accessible name.
inline void expectNamedControls(QWidget* form) {
    ASSERT_NE(form, nullptr);
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                               qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
                               (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable());
        // Parts of composite widgets (a drop-down's own list, a spin box's editor) are not controls.
        if (isControl && !qobject_cast<QHeaderView*>(w) && !w->objectName().startsWith(u"qt_") && w->parentWidget() &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()->parentWidget()))
            controls << w;
    }
    EXPECT_FALSE(controls.isEmpty());
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->objectName().isEmpty());
        EXPECT_EQ(w->accessibleDescription(), w->objectName());
        EXPECT_FALSE(w->accessibleName().isEmpty());
        bool japanese = false;
        for (QChar c : w->accessibleName())
            japanese |= c.unicode() >= 0x3000;
        EXPECT_TRUE(japanese) << w->accessibleName().toStdString();
    }
}

} // namespace yk::test
