// The start-up benchmark's yardstick: a bare Qt Widgets window, started and ended the
// same way as the editor.
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(460, 280);
    QuitAfterFirstPaint::installIfAsked(&window);
    window.show();
    return QApplication::exec();
}
