#pragma once
// The edit menu: it walks the save each time it opens and shows a summary of it.
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/history/Undo.h"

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

// What the menu shows of a save and hands on.
struct EditListMenu {
    EditListTexts texts;
    SaveLayout layout;              // the save as walked, for the session to keep
    std::optional<FileStamp> stamp; // the file's as walked: what every later write is held to
    UndoState undo;                 // what undo and redo offer, and the line after an action
};
// Walks the save's image (returning its layout and stamp), builds the texts and reads
// what undo offers, the save read no further; told: the newest backup record told of
// before (undoState). Throws SaveError when the save does not walk.
EditListMenu editListMenu(const SaveImage& save, std::optional<std::int64_t> told = std::nullopt);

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
