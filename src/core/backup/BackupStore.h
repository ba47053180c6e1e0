#pragma once
// The backups of the saves, in the program's own data folder and never in the game's: one
// folder per install folder (its name and a short hash of its path) and in it one per slot
// file, holding the saves as they were before each change the program made, each with its
// record (BackupRecord.h), and an index that is only a cache of the records. A backup is
// written completely (temporary file, sync, name, folder sync) before the save is touched;
// the newest 100 of a slot, by the order they were made in, are kept.
#include "core/backup/BackupPlan.h"
#include "core/backup/BackupRecord.h"
#include "core/save/SaveError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace yk {

// How many backups a slot keeps; older ones go once a newer one is complete.
inline constexpr int BackupsKept = 100;

// The data folder's store: $XDG_DATA_HOME/yomikado-save-editor/backups on Linux (an
// XDG_DATA_HOME that is empty or not an absolute path is ignored: ~/.local/share),
// %LOCALAPPDATA%\yomikado-save-editor\backups on Windows.
QString defaultBackupRoot();

// The clock the store dates its backups by: the system's unless a test sets its own
// (an empty function puts the system's back).
void setBackupClock(std::function<QDateTime()> clock);

// What a backup is stored with besides its bytes.
struct BackupNote {
    QString action;
    QByteArray result;       // the bytes the write that follows is to produce; empty: none follows
    bool leftover = false;   // a file found under a temporary name
    std::int64_t undoes = 0; // as in BackupPlan
    std::int64_t redoes = 0;
};

// What a commit needs to mark the record of its backup once the write is over.
struct BackupTicket {
    QString folder;       // the slot's store
    std::int64_t seq = 0; // the record; 0: no backup was made (no plan, or written without)
    bool newFile = false; // the backup got a file of its own (not the newest one's, shared)
    explicit operator bool() const { return seq > 0; }
};

class BackupStore {
public:
    // The store of the slot whose save is at savePath, under root.
    BackupStore(const QString& root, const QString& savePath);
    const QString& folder() const { return folder_; }

    // Stores bytes as the slot's newest backup with a record of its own: when they equal
    // the newest backup's file (there, of their size and bytes), the record shares that
    // file. Then removes the oldest records beyond BackupsKept, and the files no record
    // names any more. Throws SaveError whose message is the reason alone when it cannot be
    // stored; nothing half-written stays.
    BackupTicket keep(const QByteArray& bytes, const BackupNote& note);
    BackupTicket keep(const QByteArray& bytes, const QString& action, bool leftover = false) {
        return keep(bytes, BackupNote{action, {}, leftover});
    }
    // The slot's backups, newest first by seq. An index that is missing, damaged, refused
    // (no regular file, too large) or does not list every record is made anew from the
    // records (a refused or damaged one is kept aside under a new name).
    std::vector<BackupEntry> list() const;
    // The bytes of a backup; SaveError when they are missing or do not match its hash.
    QByteArray read(const BackupEntry& entry) const;

private:
    QString folder_;
};

// Marks the record a ticket names with what became of its write, without syncing anything.
// Never throws: a mark that cannot be made leaves the record Pending.
void markBackup(const BackupTicket& ticket, WriteState state) noexcept;
// After a write that failed where the outcome is not known: Written when the file at path
// holds result, NotWritten when it holds anything else; unmarked when it cannot be read.
void markBackupByFile(const BackupTicket& ticket, const QString& path, const QByteArray& result) noexcept;

// Forgets what the session knows of the slots' stores, as a new run of the program would.
void forgetBackupIndexes();

struct SaveRef;
// Before a change of the save is written: the bytes the action read (and found still in
// the file) become the newest backup of the save's slot, where its plan says to make them,
// recorded with the hash of `result`, the bytes the write is to produce. When they cannot
// be stored, the plan's question decides; otherwise, or on no, SaveError says that nothing
// was written. The ticket marks the record once the write is over.
BackupTicket backUpBeforeWriting(const SaveRef& save, const QByteArray& bytes, const QByteArray& result);
// A file found under a temporary name, which may be the game's newest save, goes into the
// store too, marked as such: whether it could.
bool keepLeftoverBackup(const SaveRef& save, const QString& path);

// The summary a backup is listed with: "MAG 2000　Makka 1000　ギンザ　ナオヤ Lv14"; as much of it
// as a damaged save still gives.
QString backupSummary(const QByteArray& save);

} // namespace yk
