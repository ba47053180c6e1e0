// The start-up benchmark's yardstick: a bare Qt Widgets window, started and ended the
// same way as the editor. With --japanese-text it shows one line of Japanese in the font
// the editor uses, so that the cost of drawing such text (the font, its shaping) stands
// beside the editor's as well.
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(460, 280);
    if (QCoreApplication::arguments().contains(QLatin1String("--japanese-text"))) {
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
        QApplication::setFont(font);
        auto* line = new QLabel(QStringLiteral("ヨミカドのセーブファイルを書き換えます。"), &window);
        line->move(20, 20);
    }
    QuitAfterFirstPaint::installIfAsked(&window);
    window.show();
    return QApplication::exec();
}
