#pragma once
// The restore dialog: the backups of one slot, newest first, what the chosen one differs
// in from the save as it is now, and the restore that puts it back. The restore goes
// through the rebuild like every other change, held to the save as the dialog read it,
// and backs up the save it replaces first, so that it can itself be undone.
#include "core/backup/BackupStore.h"
#include "core/save/ApplyResult.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/history/SaveDiff.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace yk {

extern const QString BackupCaption; // "バックアップからの復元": the window, and the action it writes as
extern const QString BackupButtonText; // "バックアップ…"
extern const QString RestoredMessage;  // told after a restore
extern const QString CreatedMessage;   // told after a restore that made the missing save anew
extern const QString NoBackupsLine;    // ListDiff of a slot without backups
extern const QString ComparingLine;    // ListDiff while the chosen backup is being compared

// The columns of the backup list: when it was made, what followed it (after its marks:
// damaged, found under a temporary name; and whether the write was refused), and the summary of the save it
// holds in four (MAG, Makka named "マッカ" as the edit menu names it, the save place, the first human).
extern const QStringList BackupColumnNames;
QStringList backupColumns(const BackupEntry& entry);
// A backup as one line: the columns that show anything, an ideographic space between them.
QString backupLine(const BackupEntry& entry);

// How many half-width cells a text takes in a fixed-pitch font: ASCII and half-width
// katakana one, everything else two.
int textCells(const QString& text);
// The cells of the widest of the differences' lines (differenceLine).
int widestCells(const std::vector<SaveDifference>& differences);

// The comparison of the chosen backup, with the cells of its widest line.
struct BackupComparison {
    SaveComparison saves;
    int widestCells = 0;
};

// The comparison of a chosen backup with the save now, to be run apart from the editor, on
// any thread: it holds its own copies of both. Its ticket names the choice it was made for.
struct PendingComparison {
    int ticket = 0;
    QByteArray now, backup;
    BackupComparison run() const;
};

class BackupEditor {
public:
    // Whether select and load compare the chosen backup before they return (Now), or leave
    // the comparison to the caller (Later): pending() then gives it, and compared() takes
    // its outcome; meanwhile comparing() holds and ListDiff shows ComparingLine.
    enum class Compare { Now, Later };

    // The backups of the save at savePath, in the store plan names; the restore backs up
    // what it replaces as plan says, listed under BackupCaption. plan may be null: no store.
    BackupEditor(QString savePath, const BackupPlan* plan);

    // Reads the save as it is now, taking its stamp, and the slot's backups. With no
    // backups listed before (the first time) it chooses the newest; otherwise the backup
    // chosen before stays chosen (none when it is gone). A save that cannot be read is told in the
    // differences' place.
    void load(Compare when = Compare::Now);

    const QString& path() const { return path_; }
    QString title() const;   // the window's: "バックアップからの復元（save0003.dds）"
    QString heading() const; // above the list: whose backups they are
    int backupCount() const { return int(entries_.size()); }
    QStringList backupColumns(int row) const; // ListBackup's row
    QStringList backupLines() const;
    int selected() const { return selected_; }
    // Chooses a backup (-1: none) and compares it with the save now. A backup that no
    // longer matches its hash is marked damaged from here on.
    void select(int row, Compare when = Compare::Now);
    bool comparing() const { return state_ == State::Comparing; }
    // The comparison the choice waits for; nothing unless comparing().
    std::optional<PendingComparison> pending() const;
    // The outcome of pending(); one for an earlier choice (another ticket) is dropped.
    void compared(int ticket, BackupComparison comparison);
    // ListDiff: one line per difference, or what keeps the chosen backup from being
    // compared. Each line is made when it is asked for.
    int differenceCount() const;
    QString differenceText(int row) const;
    QStringList differenceLines() const;
    const std::vector<SaveDifference>& differences() const { return differences_; }
    int widestCells() const; // of ListDiff's lines, in half-width cells
    // Whether "復元" has something to restore: the chosen backup is whole, a save, and
    // not what the save holds now (while it is being compared: until it is known to be).
    bool canRestore() const { return comparing() || restoreStep().ask; }

    // What "復元" does first: ask the question (ask), or tell why nothing can be restored
    // (while comparing: nothing yet; the comparison is to be finished first).
    struct Step {
        bool ask = false;
        QString text;
    };
    Step restoreStep() const;
    // Replaces the save by the chosen backup, when restoreStep asks: read anew, held to the
    // stamp of the read the comparison was made with, so that a save the game changed
    // meanwhile is refused and stays as it is. A save that is missing is made anew, never
    // over a file that appeared meanwhile. Read the dialog again with load() after it.
    // Told, and the dialog stays: the error, or RestoredMessage (CreatedMessage). Its trace
    // holds what the user is to be told besides and the restore's own stamp.
    ApplyResult restore();
    // The save's stamp as load read it, or as the restore's own write left it; nothing when
    // the save could not be read.
    const std::optional<FileStamp>& stamp() const { return stamp_; }

private:
    int rowOf(std::int64_t seq) const; // -1: not listed
    void choose(int row, Compare when);
    void compareNow(BackupComparison c);
    QStringList notes() const;
    enum class State {
        NoBackups,
        NoneChosen,
        Damaged,
        NotASave,
        SaveUnreadable,
        SaveMissing, // no file of the save's name: a restore makes it anew
        SaveNotASave,
        Comparing, // the comparison is pending
        Equal,
        Differs
    };

    QString path_;
    const BackupPlan* plan_;
    QByteArray now_;                    // the save as load read it
    std::optional<FileStamp> stamp_;    // its stamp at that read
    std::optional<SaveError> nowError_; // why it could not be read
    bool missing_ = false;              // nothing has the save's name
    std::vector<BackupEntry> entries_;  // newest first
    int selected_ = -1;
    QByteArray chosen_; // the chosen backup's bytes, checked against its hash
    State state_ = State::NoBackups;
    QString reason_;    // why the chosen backup or the save is no save
    QStringList notes_; // ListDiff when it shows no differences
    std::vector<SaveDifference> differences_;
    int widest_ = 0; // widestCells(differences_)
    int ticket_ = 0; // of the latest choice: a comparison for an earlier one is stale
};

} // namespace yk
