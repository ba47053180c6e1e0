#include "BackupStore.h"
#include "FormKit.h"
#include "FormTop.h"
#include "Messages.h"
#include "Navigation.h"
#include "QtTexts.h"
#include "QuitAfterFirstPaint.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(yk::Text::AppTitle);
    // The installed menu entry, by which a desktop shows the windows with its name and icon.
    QApplication::setDesktopFileName(QStringLiteral(YK_APP_ID));
    yk::ui::useJapaneseUiFont();
    yk::ui::useQtJapaneseTexts();
    yk::ui::useBackups(yk::defaultBackupRoot());
    auto* top = new yk::ui::FormTop;
    QuitAfterFirstPaint::installIfAsked(top);
    top->show();
    return QApplication::exec();
}
