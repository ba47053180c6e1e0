#pragma once
// How an editor's load ended: what every editor's load returns. Nothing when every field
// was read, or the failure that stopped it, whose message is told; the values the load
// read live in the editor.
#include "core/save/SaveError.h"

#include <functional>
#include <optional>

namespace yk {

using LoadResult = std::optional<SaveError>;

// Runs a load's reads: nothing when they all succeeded, or the SaveError that stopped them.
inline LoadResult loading(const std::function<void()>& reads) {
    try {
        reads();
    } catch (const SaveError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace yk
