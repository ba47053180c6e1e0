#pragma once
// The walk over the variable part of a save: it finds every record and block behind the
// fixed head and reads the few values the edit menu shows.
#include "core/save/LayoutWalkSteps.h"
#include "core/save/SaveLayout.h"
#include "core/save/SaveRef.h"

#include <QByteArray>
#include <QString>

namespace yk {

// Walks a save held in memory, reading only what it needs: a position past its end is a
// save cut short, a SaveError (Format) that names the save by `name`; `layout` is then
// left as it was.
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
// The walk over the save as its image holds it, read no further: the image's stamp is the
// walk's. A position past its end fails as a read past the end of the file does.
class SaveImage;
WalkedSave walkImage(const SaveImage& image);

} // namespace yk
