/*
 * Loads Qt's Japanese base texts from the first folder that has them, the program's own before
 * Qt's. The application owns the translator, so it must exist first; with no file found, the
 * translator is deleted.
 */
#include "ui/kit/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace yk::ui {

QStringList qtTranslationFolders() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool useQtJapaneseTexts() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : qtTranslationFolders()) {
        if (translator->load(QStringLiteral("qtbase_ja"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

} // namespace yk::ui
