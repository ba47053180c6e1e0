#pragma once
// The state of one run: the chosen folder and slot, the layout of the open save, and
// what the edit menu handed to the character editor.
#include "SaveLayout.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

// The save as the edit menu last walked it: size, modification and change times and the
// file's identity. A write is refused when the file on disk no longer matches (the game
// saved meanwhile, in place or by replacing the file).
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t ino = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct EditTarget {
    int index = 0;
    int source = 0; // 1 the human table, 2 a COMP slot
};

struct Session {
    QString SaveFolder; // the install folder, ending in the path separator
    QString SaveName;   // the slot's file name as it is spelled on disk
    QString SavePath;   // SaveFolder + SaveName
    SaveLayout layout;
    std::optional<FileStamp> walked; // set by the walk, refreshed by the program's own writes
    EditTarget editTarget;
    QString spellFolder; // the folder the spell-file dialog was last left in; empty until then
};

Session& session();

} // namespace yk
