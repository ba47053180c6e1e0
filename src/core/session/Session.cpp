/*
 * Holds the one session object and keeps it consistent when another save is chosen or an action
 * ends.
 */
#include "core/session/Session.h"

#include "core/save/SaveImage.h"

namespace yk {

Session& session() {
    static Session state;
    return state;
}

void Session::chooseSave(const QString& folder, const QString& name) {
    SaveFolder = folder;
    SaveName = name;
    SavePath = folder + name;
    walked.reset();
    image.reset();
    toldPath.clear();
}

void Session::keep(const SaveTrace& trace) {
    // Taken before the path test, since notices about another save must be told too.
    notices += trace.notices;
    if (trace.path.isEmpty() || trace.path != SavePath)
        return;
    if (trace.stamp)
        walked = trace.stamp;
    if (image && trace.stamp && image->stamp() != trace.stamp)
        image.reset();
}

} // namespace yk
