#pragma once
// The walk over the variable part of a save: it finds every record and block behind the
// fixed head and reads the few values the edit menu shows.
#include "core/save/LayoutWalkSteps.h"
#include "core/save/SaveLayout.h"
#include "core/save/SaveRef.h"

#include <QByteArray>
#include <QString>

namespace yk {

class SaveAccess;

// Walks the file open in `file`, reading only what it needs. Throws SaveError when a
// position lies past the end of the file (a truncated or foreign file); `layout` is then
// left as it was.
MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout);
// The same over a save held in memory: a position past its end is a save cut short, a
// SaveError (Format) that names the save by `name`.
MenuSummary walkSaveBytes(const QByteArray& bytes, SaveLayout& layout, const QString& name);

// What the walk of a save found: the menu's values, where every record lies, and the
// file's stamp as the walk read it (the one every later write is held to).
struct WalkedSave {
    MenuSummary summary;
    SaveLayout layout;
    std::optional<FileStamp> stamp;
};

// Opens the save, walks it and closes it again. The layout and the stamp are returned,
// for the caller to keep; a failure returns none.
WalkedSave LayoutWalk(const SaveRef& save);

} // namespace yk
