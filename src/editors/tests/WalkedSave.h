#pragma once
// A built save chosen as the session's slot and walked as the edit menu walks it, so that
// editors find it where they look for it.
#include "LayoutWalk.h"
#include "SlotSave.h"

namespace yk::test {

struct WalkedSave : fixture::SlotSave {
    explicit WalkedSave(const fixture::SaveBuilder& builder) : SlotSave(builder) {
        LayoutWalk(path);
        layout = session().layout;
    }
    SaveLayout layout;
};

} // namespace yk::test
