#pragma once
// What the GUI tests of the editors share: a built save chosen as the session's slot, the
// messages the forms show, and finding the open windows and their controls.
#include "FormKit.h"
#include "Navigation.h"
#include "SlotSave.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace yk::uitest {

// Runs the deletes that closing a form queued.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The one visible top-level window of that objectName, or nullptr.
inline QWidget* window(const QString& objectName) {
    settle();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName) {
            EXPECT_EQ(found, nullptr) << "two windows named " << objectName.toStdString();
            found = w;
        }
    return found;
}

inline int visibleWindows() {
    settle();
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

template <typename W> W* control(QWidget* form, const QString& name) {
    W* w = form ? form->findChild<W*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}

inline void click(QWidget* form, const QString& button) {
    if (auto* b = control<QPushButton>(form, button))
        b->click();
}

// A built save chosen as the session's slot. Collects the messages shown meanwhile and
// closes every window at the end.
class GuiSave : public fixture::SlotSave {
public:
    explicit GuiSave(const fixture::SaveBuilder& builder) : SlotSave(builder) {
        ui::setMessageHook([this](const QString& text, const QString& title) { messages.emplace_back(text, title); });
    }
    ~GuiSave() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        settle();
        ui::setMessageHook({});
    }

    // Opens the edit menu on the save, as the slot list's load button does.
    QWidget* openMenu() {
        EXPECT_TRUE(ui::showEditList(nullptr));
        return window(QStringLiteral("FormEditList"));
    }

    std::vector<std::pair<QString, QString>> messages; // text, title
};

} // namespace yk::uitest
