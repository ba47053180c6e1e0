#pragma once
// Undo and redo of the program's writes. Every write leaves a backup record in the slot's
// store: the hash of the save before it (the backup) and of the save it produced. Replayed
// in the order they were made, the records give the chain of writes that can be taken
// back: an ordinary write is done, an undo takes the newest done one back, a redo does the
// newest undone one again. Undo writes back the backup of the write it undoes, redo the
// save that undo replaced; both only while the save on disk is exactly what the program
// last wrote, so that nothing the game (or anyone else) wrote since is ever lost.
#include "core/backup/BackupRecord.h"
#include "core/save/ApplyResult.h"
#include "core/session/Session.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace yk {

class SaveImage;

enum class UndoKind { Undo, Redo };

// A step the chain offers: the write it takes back or does again, and the records whose
// backups hold the save the step writes, newest first (several when the same save was
// backed up more than once, by an undo and a redo of one write).
struct UndoStep {
    BackupEntry edit;
    std::vector<BackupEntry> sources;
};

struct UndoChain {
    std::optional<UndoStep> undo;
    std::optional<UndoStep> redo;
    // The save on disk is exactly what the newest write made (or nothing was written).
    bool saveIsOurs = true;
    // What lies below the oldest write that can still be undone.
    enum class Below {
        Nothing, // the slot's first write
        Pruned,  // older backups were removed (the store keeps BackupsKept)
        Cut      // something else wrote the save in between, or a record tells nothing
    } below = Below::Nothing;
};

// The chain of a slot's records (in any order) with the save on disk, given as the
// hexadecimal SHA-256 of its bytes (empty: it could not be read). Pure.
UndoChain undoChain(std::vector<BackupEntry> records, const QByteArray& saveSha256);

// What a button (or its key) of the edit menu or the slot list offers.
struct UndoOffer {
    bool enabled = false;
    QString help; // "所持Ｍａｇの改変を元に戻す", or why there is nothing to undo
};
struct UndoState {
    UndoOffer undo;
    UndoOffer redo;
    std::int64_t newest = 0; // the seq of the slot's newest record (0: none)
    // The line that tells what the newest write did and how it is taken back, when it is
    // newer than the record told of before; empty otherwise.
    QString notice;
};
// Reads the records of the save's slot (where its plan keeps backups) and the save; told:
// the seq of the record last told of (nothing: tell of none, as at a slot's opening).
UndoState undoState(const SaveRef& save, std::optional<std::int64_t> told);
// The same with the save as its image holds it, read no further.
UndoState undoState(const SaveImage& save, std::optional<std::int64_t> told);

// The line that tells what the record with that seq did: written, undone or redone, and
// how to take it back. Empty for none.
QString writtenNotice(const std::vector<BackupEntry>& records, std::int64_t seq);

// Undoes or redoes the newest write of the save, through the commit that every change
// takes (the stale-file guard, the backup first, in place or by the rebuild), recording
// which write it undoes or redoes. Refused, nothing written, when there is nothing to
// take back, when the save is not what the program last wrote, or when the backup that
// holds the save to write back is damaged or gone; offerRestore then says that the restore
// dialog is the way on.
struct UndoOutcome {
    ApplyResult result;
    bool offerRestore = false;
};
UndoOutcome undoWrite(const SaveRef& save, UndoKind kind);

// The question that follows a refusal which offers the restore dialog.
QString openBackupsQuestion();
extern const QString UndoCaption; // "元に戻す"
extern const QString RedoCaption; // "やり直す"

} // namespace yk
