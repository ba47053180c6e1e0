#pragma once
// The backups of the saves, in the program's own data folder and never in the game's: one
// folder per install folder (its name and a short hash of its path) and in it one per slot
// file, holding the saves as they were before each change the program made, and an index.
// A backup is written completely (temporary file, sync, rename, folder sync) before the
// save is touched; the newest 100 of a slot are kept.
#include "SaveError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace yk {

// How many backups a slot keeps; older ones go once a newer one is complete.
inline constexpr int BackupsKept = 100;

// The data folder's store: $XDG_DATA_HOME/yomikado-save-editor/backups on Linux,
// %LOCALAPPDATA%\yomikado-save-editor\backups on Windows.
QString defaultBackupRoot();

// What the actions of a session do about backups.
struct BackupPlan {
    QString root;   // the store; empty: no backups are made
    QString action; // what the action that writes is called (the form's title)
    // Asked, with the reason, when a backup cannot be written: whether to write without
    // one. Without a function nothing is written.
    std::function<bool(const QString& reason)> writeWithout;
};

struct BackupEntry {
    QString file;    // the file's name in the slot's folder of the store
    QDateTime time;  // when it was made, in UTC
    QString action;  // what followed it (the form's title)
    QString summary; // MAG, Makka, place, the first human's name and level
    qint64 size = 0;
    QByteArray sha256;     // in hexadecimal
    bool leftover = false; // found under a temporary name: perhaps the game's newest save
    bool damaged = false;  // missing, or not of the size it was stored with
};

class BackupStore {
public:
    // The store of the slot whose save is at savePath, under root.
    BackupStore(const QString& root, const QString& savePath);
    const QString& folder() const { return folder_; }

    // Stores bytes as the slot's newest backup, unless they equal the newest one; then
    // removes the oldest beyond BackupsKept. Whether a new backup was stored. Throws
    // SaveError whose message is the reason alone when it cannot be written; nothing
    // half-written stays.
    bool keep(const QByteArray& bytes, const QString& action, bool leftover = false);
    // The slot's backups, newest first. A missing or damaged index is made anew from the
    // files (their actions then unknown).
    std::vector<BackupEntry> list() const;
    // The bytes of a backup; SaveError when they are missing or do not match its hash.
    QByteArray read(const BackupEntry& entry) const;

private:
    std::vector<BackupEntry> readIndex() const;
    std::vector<BackupEntry> indexFromFiles() const;
    void writeIndex(const std::vector<BackupEntry>& entries) const;
    QString folder_;
};

struct SaveRef;
// Before a change of the save is written: the bytes the action read (and found still in
// the file) become the newest backup of the save's slot, where its plan says to make them.
// When they cannot be stored, the plan's question decides; otherwise, or on no, SaveError
// says that nothing was written.
void backUpBeforeWriting(const SaveRef& save, const QByteArray& bytes);
// A file found under a temporary name, which may be the game's newest save, goes into the
// store too, marked as such: whether it could.
bool keepLeftoverBackup(const SaveRef& save, const QString& path);

// The summary a backup is listed with: "MAG 2000　Makka 1000　ギンザ　ナオヤ Lv14"; as much of it
// as a damaged save still gives.
QString backupSummary(const QByteArray& save);

} // namespace yk
