#pragma once
// The save an action works on, as a value: its path, the stamp the file is held to and the
// backup plan; and what an action leaves behind for its caller (the stamp after the
// program's own write, what the user is to be told), which the caller keeps.
#include "core/backup/BackupPlan.h"

#include <QString>
#include <QStringList>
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

// The save an action works on and what it is held to: the stamp the stale-file guard
// compares the file with (the walk's, or the program's own last write; none: a file that
// is not the session's save, compared with nothing), and how the save is backed up before
// it is changed (none: no backups).
struct SaveRef {
    QString path;
    std::optional<FileStamp> stamp = std::nullopt;
    const BackupPlan* backup = nullptr;
};

// What an action on the save at path leaves behind: the stamp the save is held to after
// the program's own write (none: the one it was held to stays), and what the user is to be
// told once the action is over (a leftover file kept under a name of its own). It comes
// back whether the action ended well or not.
struct SaveTrace {
    QString path;
    std::optional<FileStamp> stamp = std::nullopt;
    QStringList notices = {};

    // The later trace's stamp replaces this one's; its notices follow this one's.
    void add(const SaveTrace& later) {
        if (later.stamp)
            stamp = later.stamp;
        notices += later.notices;
        if (path.isEmpty())
            path = later.path;
    }
};

} // namespace yk
