#pragma once
// The one handle on the save file. Each user action opens it, reads or writes fields at
// absolute offsets or at the running position, and closes it before the action ends.
// Every failure throws SaveError with the text the user is to see; nothing is retried.
#include "Convert.h"
#include "FileLayer.h"
#include "SaveError.h"
#include "Session.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

class SaveAccess {
public:
    enum class Check {
        Stamp, // refuse a save that changed on disk since the edit menu walked it
        None   // the walk itself, and files that are not the open save
    };
    enum class Mode { ReadWrite, ReadOnly };

    // Opens for reading and writing without truncating; a new open starts at offset 0.
    // Closes whatever was open before.
    void open(const QString& path, Check check = Check::Stamp, Mode mode = Mode::ReadWrite);
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Flushes what was written to the disk and closes; does nothing when nothing is open.
    // The program's own writes update the stamp, so they never count as outside changes;
    // the stamp is taken only after the file was found to hold exactly what the program
    // expects (its size and whole content), so that it never absorbs a change the program
    // did not make (a game saving during the flush): that is reported as a change from
    // outside instead. A failed flush or close after every byte landed says so.
    void close();
    // Closes without reporting anything; for the failure paths.
    void closeQuietly() noexcept;

    std::int64_t length();
    // The open file's stamp (size, times, identity); nothing when it cannot be read.
    std::optional<FileStamp> stamp() const;
    std::int64_t position() const { return pos_; }
    // How many bytes the writes since the open put into the file, a failed one's included.
    std::int64_t bytesWritten() const { return landed_; }
    void setPosition(std::int64_t at) { pos_ = at; }

    // A read that would run past the end of the file is a failure: the file is not a
    // whole save.
    std::uint8_t readByte(std::int64_t at);
    std::int16_t readWord(std::int64_t at);
    std::int32_t readLong(std::int64_t at);
    QByteArray readBytes(std::int64_t at, std::int64_t n);
    // A text field of n bytes, shown up to its first 0 byte.
    QString readText(std::int64_t at, std::int64_t n);
    std::int64_t read(std::int64_t at, Width width); // byte unsigned, word and long signed

    std::uint8_t readByte() { return readByte(pos_); }
    std::int16_t readWord() { return readWord(pos_); }
    std::int32_t readLong() { return readLong(pos_); }
    QByteArray readBytes(std::int64_t n) { return readBytes(pos_, n); }

    void writeByte(std::int64_t at, std::uint8_t v);
    void writeWord(std::int64_t at, std::int16_t v);
    void writeLong(std::int64_t at, std::int32_t v);
    void writeBytes(std::int64_t at, const QByteArray& bytes);
    void write(std::int64_t at, Width width, std::int64_t value); // low bytes of value

    void writeByte(std::uint8_t v) { writeByte(pos_, v); }
    void writeWord(std::int16_t v) { writeWord(pos_, v); }
    void writeLong(std::int32_t v) { writeLong(pos_, v); }
    void writeBytes(const QByteArray& bytes) { writeBytes(pos_, bytes); }

private:
    [[noreturn]] void fail(const QString& what, int err);
    void expectContent();
    int keepOwnStamp() noexcept;
    int fd_ = -1;
    QString path_;
    std::int64_t pos_ = 0;
    bool written_ = false;
    std::int64_t landed_ = 0;
    std::optional<FileStamp> opened_;    // the session save's stamp as the open found it
    std::optional<QByteArray> expected_; // what the session save is to hold after the writes
};

// The module-wide handle.
SaveAccess& saveAccess();

// Opens the module handle for one action and closes it, quietly, when the action leaves
// by an exception; the action itself calls close() on its good path.
class SaveScope {
public:
    explicit SaveScope(const QString& path, SaveAccess::Check check = SaveAccess::Check::Stamp,
                       SaveAccess::Mode mode = SaveAccess::Mode::ReadWrite) {
        saveAccess().open(path, check, mode);
    }
    ~SaveScope() { saveAccess().closeQuietly(); }
    SaveAccess* operator->() const { return &saveAccess(); }
    SaveAccess& operator*() const { return saveAccess(); }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;
};

// Texts of the file failures, shared by the save handle and the rebuild.
QString reasonText(int err);
QString displayName(const QString& path); // the file name the user recognises

// The stale-file guard. A save of the session that no longer matches the stamp the walk
// recorded (or the program's own last write) has changed on disk.
bool changedSinceWalk(const QString& path, const std::optional<FileStamp>& now);
std::optional<FileStamp> stampOfPath(const QString& path);
SaveError staleSaveError(const QString& path);
// A file longer than the largest save there can be (a foreign file): refused before
// anything is read whole or written.
SaveError foreignSaveError(const QString& path, std::int64_t size);
// Throws foreignSaveError when size is beyond the largest save.
void requireSaveSize(const QString& path, std::int64_t size);
// After the program replaced the save at path by the file `written` (as that file was
// before the replace): records the save's stamp only when the path still names that very
// file, unchanged; otherwise the stamp of `written`, so that the next write finds the
// change.
void recordOwnStamp(const QString& path, const FileInfo& written);

} // namespace yk
