#include "FormTop.h"
#include "Messages.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(yk::Text::AppTitle);
    auto* top = new yk::ui::FormTop;
    top->show();
    return QApplication::exec();
}
