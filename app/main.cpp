#include "FormTop.h"
#include "Messages.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// The start-up benchmark's hook: with YK_QUIT_AFTER_SHOW set, the program ends as soon as
// its first window has been painted, so that a whole start can be timed.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(yk::Text::AppTitle);
    auto* top = new yk::ui::FormTop;
    if (qEnvironmentVariableIsSet("YK_QUIT_AFTER_SHOW"))
        top->installEventFilter(new QuitAfterFirstPaint(&app));
    top->show();
    return QApplication::exec();
}
