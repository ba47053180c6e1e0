#pragma once
// Qt's own texts (a text box's context menu, the standard dialogs' buttons) in Japanese,
// as every other text of the program.
#include <QStringList>

namespace yk::ui {

// Qt's Japanese translation of its base module: first from a "translations" folder beside
// the program (the Windows zip), then from Qt's own translations folder (Debian's
// qt6-translations-l10n). Installs it in the running application; false when neither
// folder holds it, and Qt's texts stay English.
bool useQtJapaneseTexts();

// The folders looked in, in order.
QStringList qtTranslationFolders();

} // namespace yk::ui
