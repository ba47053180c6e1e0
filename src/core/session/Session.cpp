#include "core/session/Session.h"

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
    toldPath.clear();
}

void Session::keep(const SaveTrace& trace) {
    notices += trace.notices;
    if (trace.stamp && !trace.path.isEmpty() && trace.path == SavePath)
        walked = trace.stamp;
}

} // namespace yk
