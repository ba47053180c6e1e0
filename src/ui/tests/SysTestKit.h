#pragma once
// GUI helpers of the flag editor's tests: windows by name, messages caught by the hook,
// deferred deletes run.
#include "FormKit.h"

#include <QApplication>
#include <QWidget>
#include <utility>
#include <vector>

namespace yk::systest {

// Runs what closing and handing over left pending, deletes included.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The visible top-level window of that object name, or nullptr.
inline QWidget* window(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

inline int visibleWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

inline void closeAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    settle();
}

// Every message shown while it lives, instead of modal boxes.
struct MessageLog {
    std::vector<std::pair<QString, QString>> shown; // text, title
    MessageLog() {
        ui::setMessageHook([this](const QString& text, const QString& title) { shown.emplace_back(text, title); });
    }
    ~MessageLog() { ui::setMessageHook({}); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
};

} // namespace yk::systest
