#pragma once
// The restore dialog: the backups of one slot, newest first, what the chosen one differs
// in from the save as it is now, and the restore that puts it back. The restore goes
// through the rebuild like every other change, held to the save as the dialog read it,
// and backs up the save it replaces first, so that it can itself be undone.
#include "ApplyResult.h"
#include "BackupStore.h"
#include "SaveDiff.h"
#include "SaveError.h"
#include "Session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace yk {

extern const QString BackupCaption; // "バックアップからの復元": the window, and the action it writes as
extern const QString BackupButtonText; // "バックアップ…"
extern const QString RestoredMessage;  // told after a restore
extern const QString NoBackupsLine;    // ListDiff of a slot without backups

// A backup as the list shows it: the local time, its marks (damaged, found under a
// temporary name), the action that followed it and the summary of the save it holds.
QString backupLine(const BackupEntry& entry);

class BackupEditor {
public:
    // The backups of the save at savePath, in the store plan names; the restore backs up
    // what it replaces as plan says, listed under BackupCaption, and leaves what the user
    // is to be told in notices. Either may be null: no store, nobody told.
    BackupEditor(QString savePath, const BackupPlan* plan, QStringList* notices);

    // Reads the save as it is now, taking its stamp, and the slot's backups. The first time
    // it chooses the newest; afterwards the backup chosen before stays chosen (none when
    // it is gone). A save that cannot be read is told in the differences' place.
    void load();

    const QString& path() const { return path_; }
    QStringList backupLines() const; // ListBackup
    int selected() const { return selected_; }
    // Chooses a backup (-1: none) and compares it with the save now. A backup that no
    // longer matches its hash is marked damaged from here on.
    void select(int row);
    QStringList differenceLines() const; // ListDiff
    const std::vector<SaveDifference>& differences() const { return differences_; }

    // What "復元" does first: ask the question (ask), or tell why nothing can be restored.
    struct Step {
        bool ask = false;
        QString text;
    };
    Step restoreStep() const;
    // Replaces the save by the chosen backup, when restoreStep asks: read anew, held to the
    // stamp of the read the comparison was made with, so that a save the game changed
    // meanwhile is refused and stays as it is. Read the dialog again with load() after it.
    // Told, and the dialog stays: the error, or RestoredMessage.
    ApplyResult restore();

private:
    int rowOf(const QString& file) const; // -1: not listed
    enum class State {
        NoBackups,
        NoneChosen,
        Damaged,
        NotASave,
        SaveUnreadable,
        SaveNotASave,
        Equal,
        Differs
    };

    QString path_;
    const BackupPlan* plan_;
    QStringList* notices_;
    QByteArray now_;                    // the save as load read it
    std::optional<FileStamp> stamp_;    // its stamp at that read
    std::optional<SaveError> nowError_; // why it could not be read
    std::vector<BackupEntry> entries_;  // newest first
    int selected_ = -1;
    bool loaded_ = false; // read once: the choice is the user's from then on
    QByteArray chosen_;   // the chosen backup's bytes, checked against its hash
    State state_ = State::NoBackups;
    QString reason_; // why the chosen backup or the save is no save
    std::vector<SaveDifference> differences_;
};

} // namespace yk
