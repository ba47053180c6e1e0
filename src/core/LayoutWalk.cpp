#include "LayoutWalk.h"

#include "SaveAccess.h"
#include "Session.h"

namespace yk {

MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout) { return walkLayout(file, layout); }

MenuSummary LayoutWalk(const QString& savePath) {
    SaveScope file(savePath, SaveAccess::Check::None, SaveAccess::Mode::ReadOnly);
    // The stamp is the file's before the first read: a save that lands during the walk
    // then counts as a change, and the next write is refused.
    const auto stamp = file->stamp();
    requireSaveSize(savePath, file->length()); // a longer file is no save of this game
    const MenuSummary summary = walkOpenSave(*file, session().layout);
    file->close();
    if (savePath == session().SavePath)
        session().walked = stamp;
    return summary;
}

} // namespace yk
