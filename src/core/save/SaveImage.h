#pragma once
// The save in memory: read whole from one open of the file, changed field by field, and
// written back by one commit. Every step of an action works on the image, so that no step
// runs on a layout an earlier step (or the game) changed, and a failure before the commit
// writes nothing at all.
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveRef.h"
#include "core/text/Convert.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace yk {

class SaveImage {
public:
    // What the image is read for: a change, whose failure to read says that the save is as
    // it was; or a look (the walk, a form's load), whose failure is told as the file layer
    // tells it.
    enum class Reading { ForAChange, ForALook };
    // Reads the save from one open: the stale-file guard applies, a file that is no
    // regular file is refused without waiting on it, and one longer than the largest save
    // is refused as a foreign file before anything is read. Throws SaveError.
    explicit SaveImage(const SaveRef& save, Reading reading = Reading::ForAChange);

    const QString& path() const { return save_.path; }
    // The save as the image is held to it: the stamp the commit compares the file with (the
    // one given, then the program's own after a commit).
    const SaveRef& save() const { return save_; }
    // The file's stamp as the image knows it: the open's it was read from, then the
    // program's own after a commit of a save held to a stamp; none when unknown.
    const std::optional<FileStamp>& stamp() const { return stamp_; }
    // Holds the image to the stamp the file had when it was read, as the walk does: every
    // later commit of it is refused when the file changed since.
    void holdToItsRead() { save_.stamp = stamp_; }
    // What the commits left behind for the caller to keep, whether they ended well or not:
    // the stamp the save is held to after the program's own write, and what the user is to
    // be told (a leftover file kept).
    const SaveTrace& trace() const { return trace_; }
    std::int64_t size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }
    const QByteArray& original() const { return original_; } // as it was read
    bool changed() const { return bytes_ != original_; }

    // A read or write that would run past the end of the image throws SaveError (Format):
    // the file is not a whole save.
    std::int64_t read(std::int64_t at, Width width) const; // byte unsigned, word and long signed
    std::uint8_t readByte(std::int64_t at) const { return std::uint8_t(read(at, Width::Byte)); }
    std::int16_t readWord(std::int64_t at) const { return std::int16_t(read(at, Width::Word)); }
    std::int32_t readLong(std::int64_t at) const { return std::int32_t(read(at, Width::Long)); }
    QByteArray readBytes(std::int64_t at, std::int64_t n) const;
    // A text field of n bytes, shown up to its first 0 byte.
    QString readText(std::int64_t at, std::int64_t n) const;

    void write(std::int64_t at, Width width, std::int64_t value); // the low bytes of value
    void writeByte(std::int64_t at, std::uint8_t v) { write(at, Width::Byte, v); }
    void writeWord(std::int64_t at, std::int16_t v) { write(at, Width::Word, v); }
    void writeLong(std::int64_t at, std::int32_t v) { write(at, Width::Long, v); }
    void put(std::int64_t at, const QByteArray& bytes);
    // Replaces the `removed` bytes at `at` by `inserted`; the image grows or shrinks when
    // their lengths differ (a record's magic entries, a COMP slot).
    void splice(std::int64_t at, std::int64_t removed, const QByteArray& inserted);

    // Writes the changes back, once: nothing when there are none; in place when the
    // length stayed and the changes lie within one short range (a few fields: one write
    // puts the range down right after the file was found to hold exactly what was read,
    // and the program's own stamp is taken only when the file then holds exactly the new
    // image); otherwise by one rebuild through tempName in the save's folder, which
    // replaces the save only while it still holds what was read. Throws SaveError, whose
    // message after a failure in place says what reached the file.
    void commit(const QString& tempName = TempSaveName);
    // The same, always by the rebuild: for the changes that move whole slots or records
    // (the COMP reordering, a summon-spell import), where even a short write in place that
    // failed half way would leave a save whose later records cannot be found.
    void commitWhole(const QString& tempName);

private:
    void require(std::int64_t at, std::int64_t n) const;
    void commitRebuild(const QString& tempName);
    void commitInPlace(std::int64_t begin, std::int64_t end);
    void holdTo(const std::optional<FileStamp>& own);
    SaveRef save_;
    std::optional<FileStamp> stamp_;
    SaveTrace trace_;
    QByteArray original_;
    QByteArray bytes_;
};

} // namespace yk
