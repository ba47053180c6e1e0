#pragma once
// The walk over the variable part of a save: it finds every record and block behind the
// fixed head and reads the few values the edit menu shows.
#include "LayoutWalkSteps.h"
#include "SaveLayout.h"

#include <QString>

namespace yk {

class SaveAccess;

// Walks the file open in `file`, reading only what it needs. Throws SaveError when a
// position lies past the end of the file (a truncated or foreign file); `layout` is then
// left as it was.
MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout);

// Opens the save at savePath, walks it into the session's layout, records the file's
// stamp and closes it again.
MenuSummary LayoutWalk(const QString& savePath);

} // namespace yk
