#pragma once
// A handle on the save file, local to one user action: it opens the file, reads fields at
// absolute offsets or puts one range of bytes into it, and closes it before the action
// ends. Every failure throws SaveError with the text the user is to see; nothing is
// retried.
#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/save/SaveError.h"
#include "core/save/SaveRef.h"
#include "core/text/Convert.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

class SaveAccess {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens the save for one action, without truncating it; the handle is the action's own
    // and is closed when it goes out of scope. When save carries a stamp, a save that no
    // longer matches it (the game saved meanwhile) is refused (SaveError, Stale).
    explicit SaveAccess(const SaveRef& save, Mode mode = Mode::ReadOnly);
    ~SaveAccess() { closeQuietly(); }
    SaveAccess(const SaveAccess&) = delete;
    SaveAccess& operator=(const SaveAccess&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return save_.path; }
    // Flushes what was written to the disk and closes; does nothing when nothing is open.
    // The program's own writes update the stamp, so they never count as outside changes;
    // the stamp is taken only after the file was found to hold exactly what the program
    // expects (its size and whole content), so that it never absorbs a change the program
    // did not make (a game saving during the flush): that is reported as a change from
    // outside instead. A failed flush or close after every byte landed says so.
    void close();
    // Closes without reporting anything; for the failure paths.
    void closeQuietly() noexcept;

    // The stamp the save is held to: the one it was opened with, or the program's own
    // after its writes, once they were found to be all that changed.
    const std::optional<FileStamp>& heldTo() const { return save_.stamp; }

    std::int64_t length();
    // The open file's stamp (size, times, identity); nothing when it cannot be read.
    std::optional<FileStamp> stamp() const;
    // The file's stamp as the open found it.
    const std::optional<FileStamp>& openedStamp() const { return opened_; }
    // How many bytes the writes since the open put into the file, a failed one's included.
    std::int64_t bytesWritten() const { return landed_; }

    // A read that would run past the end of the file is a failure: the file is not a
    // whole save.
    std::uint8_t readByte(std::int64_t at);
    std::int16_t readWord(std::int64_t at);
    std::int32_t readLong(std::int64_t at);
    QByteArray readBytes(std::int64_t at, std::int64_t n);
    // A text field of n bytes, shown up to its first 0 byte.
    QString readText(std::int64_t at, std::int64_t n);
    std::int64_t read(std::int64_t at, Width width); // byte unsigned, word and long signed

    // Refuses (Stale) a save that does not hold exactly content, read whole while its stamp
    // stays the one the open checked: nothing is written into a save that is no longer
    // what the action read. The writes after it are checked against content.
    void expect(const QByteArray& content);
    void writeBytes(std::int64_t at, const QByteArray& bytes);

private:
    [[noreturn]] void fail(SaveStep step, int err);
    QByteArray contentNow();
    int keepOwnStamp() noexcept;
    SaveRef save_;
    int fd_ = -1;
    bool written_ = false;
    std::int64_t landed_ = 0;
    std::optional<FileStamp> opened_;    // the save's stamp as the open found it
    std::optional<QByteArray> expected_; // what the save is to hold after the writes
};

// The stale-file guard. A save whose stamp no longer matches the one it is held to (the
// walk's, or the program's own last write) has changed on disk (staleSaveError says so);
// a save held to no stamp never counts as changed.
bool changedSinceWalk(const SaveRef& save, const std::optional<FileStamp>& now);
std::optional<FileStamp> stampOfPath(const QString& path);
// A file longer than the largest save there can be (a foreign file) is refused before
// anything is read whole or written: throws foreignSaveError when size is beyond it.
void requireSaveSize(const QString& path, std::int64_t size);
// After the program replaced the save by the file `written` (as that file was before the
// replace): holds save (when it is held to a stamp) to the save's stamp only when its path
// still names that very file, unchanged; otherwise to the stamp of `written`, so that the
// next write finds the change.
void recordOwnStamp(SaveRef& save, const FileInfo& written);

} // namespace yk
