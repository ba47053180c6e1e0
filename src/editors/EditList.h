#pragma once
// The edit menu: it walks the save each time it opens and shows a summary of it.
#include "LayoutWalk.h"
#include "SaveError.h"
#include "Session.h"

#include <QString>
#include <Qt>
#include <array>
#include <optional>

namespace yk {

struct EditListTexts {
    QString mag;         // TextMag
    QString makka;       // TextMakka
    QString basyo;       // TextBasyo: map number
    QString basyoKaisuu; // TextBasyoKaisuu: floor
    QString moon;        // TextMoon
};

EditListTexts editListTexts(const MenuSummary& summary);

struct EditListLoad {
    EditListTexts texts;
    std::optional<SaveError> error; // the save could not be walked
};
// Walks the save (refreshing the session's layout) and builds the texts.
EditListLoad loadEditList(const SaveRef& save);

// The menu's summary boxes, in the order of the form, with the hover help the message line
// shows while the pointer is over them.
struct MenuField {
    const char* control;
    QString accessibleName;
    QString help;
    Qt::Alignment alignment;
    QString EditListTexts::*text; // what it shows
};
extern const std::array<MenuField, 5> MenuFields;
extern const QString MenuMessageInitial;

} // namespace yk
