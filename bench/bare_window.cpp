// The start-up benchmark's yardstick: a bare Qt Widgets window, started and ended the
// same way as the editor (YK_QUIT_AFTER_SHOW: end once the window has been painted).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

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
    QWidget window;
    window.resize(460, 280);
    if (qEnvironmentVariableIsSet("YK_QUIT_AFTER_SHOW"))
        window.installEventFilter(new QuitAfterFirstPaint(&app));
    window.show();
    return QApplication::exec();
}
