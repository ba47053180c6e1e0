/*
 * Keeps one Session for the whole process, built on first use.
 */
#include "Session.h"

namespace yk {

Session& session() {
    static Session state;
    return state;
}

} // namespace yk
