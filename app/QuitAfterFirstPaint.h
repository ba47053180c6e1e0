#pragma once
// The start-up benchmark's hook, shared by the editor and the bare window it is measured
// against: started with --quit-after-show, the program ends as soon as its first window
// has been painted, so that a whole start can be timed.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class QuitAfterFirstPaint : public QObject {
public:
    static constexpr const char* Option = "--quit-after-show";
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
    // Installs the hook on the first window when the command line asks for it.
    static void installIfAsked(QWidget* window) {
        if (QCoreApplication::arguments().contains(QLatin1String(Option)))
            window->installEventFilter(new QuitAfterFirstPaint(qApp));
    }
};
