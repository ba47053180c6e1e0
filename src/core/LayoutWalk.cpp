#include "LayoutWalk.h"

#include "SaveAccess.h"
#include "Session.h"

namespace yk {

MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout) { return walkLayout(file, layout); }

MenuSummary LayoutWalk(const SaveRef& save) {
    // The walk is what sets the stamp, so it is held to none itself.
    SaveAccess file(SaveRef{save.path});
    // The stamp is the file's before the first read: a save that lands during the walk
    // then counts as a change, and the next write is refused.
    const auto stamp = file.stamp();
    requireSaveSize(save.path, file.length()); // a longer file is no save of this game
    const MenuSummary summary = walkOpenSave(file, session().layout);
    file.close();
    if (save.stamp)
        *save.stamp = stamp;
    return summary;
}

} // namespace yk
