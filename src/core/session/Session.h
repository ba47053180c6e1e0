#pragma once
// The state of one run: the chosen folder and slot, the layout of the open save, and
// what the edit menu handed to the character editor.
#include "core/backup/BackupPlan.h"
#include "core/save/SaveLayout.h"
#include "core/save/SaveRef.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace yk {

class SaveImage;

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
    // The save as the last action read or committed it, for the next action to read again
    // while the file still has its stamp; none after a failed commit or another write.
    std::shared_ptr<const SaveImage> image;
    QStringList notices; // told to the user at the end of the action that left them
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
    SaveRef save() const { return SaveRef{SavePath, walked, &backup}; }
    // Keeps what an action left behind: its notices, to be told, and the stamp of the
    // program's own write when it was made on the chosen save. The kept image goes unless
    // it is what that write left (a write through another image, an undo or a restore).
    void keep(const SaveTrace& trace);
};

Session& session();

} // namespace yk
