#pragma once
// The walk over the variable part of a save: it finds every record and block behind the
// fixed head and reads the few values the edit menu shows.
#include "SaveLayout.h"
#include "Session.h"

#include <QString>
#include <cstdint>

namespace yk {

class SaveAccess;

struct MenuSummary {
    std::int32_t makka = 0;
    std::int32_t mag = 0;
    std::uint8_t mapNumber = 0;
    std::uint8_t floor = 0;
    std::uint8_t moonPhase = 0;
};

// Walks the file open in `file`, reading only what it needs. Throws SaveError when a
// position lies past the end of the file (a truncated or foreign file); `layout` is then
// left as it was.
MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout);

// Opens the save, walks it into the session's layout, records the file's stamp as the
// one the save is held to (where save has a place for it) and closes it again.
MenuSummary LayoutWalk(const SaveRef& save);

} // namespace yk
