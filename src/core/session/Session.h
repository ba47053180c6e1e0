#pragma once
// The state of one run: the chosen folder and slot, the layout of the open save, and
// what the edit menu handed to the character editor.
#include "core/backup/BackupPlan.h"
#include "core/save/SaveLayout.h"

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

// The save an action works on, and what the action is held to and leaves behind: the stamp
// the stale-file guard compares the file with (the walk's, refreshed by the program's own
// writes), and where it puts what the user is to be told once it is over (a leftover file
// it kept), and how the save is backed up before it is changed. Each may be null: a file
// that is not the session's save (the slot list, the walk itself) is compared with
// nothing, a caller that tells nobody gets no notices, and one without a plan makes no
// backups.
struct SaveRef {
    QString path;
    std::optional<FileStamp>* stamp = nullptr;
    QStringList* notices = nullptr;
    const BackupPlan* backup = nullptr;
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
    QStringList notices;             // told to the user at the end of the action that left them
    EditTarget editTarget;
    QString spellFolder; // the folder the spell-file dialog was last left in; empty until then

    BackupPlan backup; // no backups until the program sets where they go
    // The slot and the seq of its newest backup record when the edit menu last showed: a
    // newer record is the write the menu tells of next.
    QString toldPath;
    std::int64_t toldSeq = 0;

    // Makes name in folder (ending in the path separator) the chosen save: not yet walked,
    // and its edit menu tells of no earlier write (the slot list told of its own).
    void chooseSave(const QString& folder, const QString& name);

    // The chosen save, held to the walk's stamp.
    SaveRef save() { return SaveRef{SavePath, &walked, &notices, &backup}; }
};

Session& session();

} // namespace yk
