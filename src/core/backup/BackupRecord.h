#pragma once
// The record each backup of a slot carries: in a small file of its own beside the backup
// ("000012.rec", one JSON object), from which the slot's index can always be made anew,
// and in the names of the files (the sequence number, the time, the leftover mark). The
// index ("index.jsonl") is a log of these records, one line per change: a new record, a
// record pruned. A record's line starts with its write state, in a field of fixed width,
// so that marking the outcome of a write overwrites those bytes of the record's file alone
// and creates no file; the index may lag behind the records there.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

// What became of the write a backup was made for.
enum class WriteState {
    Pending,   // stored, the write not yet over (or the program ended meanwhile)
    Written,   // the save then held `result`
    NotWritten // the write was refused or failed after the backup was made
};

struct BackupEntry {
    QString file;         // the backup's file in the slot's folder of the store (perhaps shared)
    std::int64_t seq = 0; // the order in which the slot's backups were made: 1, 2, …
    QDateTime time;       // when it was made, in UTC, as the clock said then
    QString action;       // what followed it (the form's title)
    QString summary;      // MAG, Makka, place, the first human's name and level
    qint64 size = 0;      // of the backup's bytes
    QByteArray sha256;    // of the backup's bytes, in hexadecimal
    QByteArray result;    // of the save the write that followed was to produce, in hexadecimal
    WriteState state = WriteState::Pending;
    std::int64_t undoes = 0; // the seq of the edit whose write this write undid; 0: none
    std::int64_t redoes = 0; // the seq of the edit whose write this write did again; 0: none
    bool leftover = false;   // found under a temporary name: perhaps the game's newest save
    bool damaged = false;    // missing, or not of the size it was stored with (never stored)
};

namespace record {

// "000012-20260503-051207-123.dds", with "-leftover" before the suffix for a leftover.
QString backupFileName(std::int64_t seq, const QDateTime& time, bool leftover);
// "000012.rec"
QString recordFileName(std::int64_t seq);
// The seq a record's file name carries; 0 for any other name.
std::int64_t parseRecordFileName(const QString& name);

// What a backup's file name tells: its seq (0 for a name of the store's first version,
// "20260503-051207-123.dds", which carries none), time and mark. Nothing for a name that
// is not a backup's.
struct NameParts {
    std::int64_t seq = 0;
    QDateTime time;
    bool leftover = false;
};
std::optional<NameParts> parseBackupFileName(const QString& name);
// One record as one line of JSON (ending in "\n"), starting with the state field.
QByteArray toLine(const BackupEntry& e);
// Where in a record's line its state stands, and what it says: what marking a record
// writes there ("\"written    \"", all of one width).
inline constexpr int StateFieldAt = 9;
QByteArray stateField(WriteState state);
// The record in a line, checked: the file it names is one of the store's own names.
std::optional<BackupEntry> fromLine(const QByteArray& line);

// The other line of the index: a record pruned.
QByteArray goneLine(std::int64_t seq);

// What one line of the index says.
struct IndexLine {
    enum class Kind { Record, Gone } kind = Kind::Record;
    BackupEntry entry; // the whole record, or its seq
};
std::optional<IndexLine> parseIndexLine(const QByteArray& line);

} // namespace record
} // namespace yk
