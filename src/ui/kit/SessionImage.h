#pragma once
// The chosen save as one image per action: the edit menu's walk and values, a form's load
// and its apply read it from here. The image the session kept (from the last read or the
// last commit) is read again while the file still has that image's stamp, which takes one
// look at the file and no read; otherwise the save is read anew and kept.
#include "core/save/ApplyResult.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveImage.h"

#include <functional>

namespace yk::ui {

enum class ReadFor {
    Walk,  // the edit menu: read anew, held to no stamp (the walk takes the one it is held to)
    Load,  // a form's load: read anew, held to the walk's stamp (a save the game changed is
           // refused as changed)
    Change // an apply: as Load, and a failure to read says that the save is as it was
};

// The session's save as one image (see above). Throws SaveError.
const SaveImage& sessionImage(ReadFor why);

// A form's load over the session's image (ReadFor::Load): what load returns, or the
// failure to read the save.
LoadResult loadFromSession(const std::function<LoadResult(const SaveImage&)>& load);

// Runs apply on a copy of the session's image, which apply changes and commits. The
// committed copy is kept as the session's image; after a failure (the result's error) the
// session keeps none, and the next action reads the save anew.
ApplyResult applyOnSessionImage(const std::function<ApplyResult(SaveImage&)>& apply);

} // namespace yk::ui
