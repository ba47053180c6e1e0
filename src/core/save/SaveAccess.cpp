/*
 * Opens a save for one action, reads or writes it at offsets, and watches for changes made from
 * outside. The constructor records the file's stamp and compares it with the one the caller holds;
 * contentNow() checks against the recorded one before and after reading the file whole. Writes go
 * through writeBytes(), which keeps expected_ in step with the bytes that landed, so
 * keepOwnStamp() can compare the file with it at closing and only then move the held stamp
 * forward. Failures go through fail() or close the handle first, then throw.
 */
#include "core/save/SaveAccess.h"

#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/save/SaveError.h"
#include "core/text/Cp932.h"
#include "records/SaveFileMap.h"

#include <cerrno>

namespace yk {

namespace {

FileStamp stampOf(const FileInfo& st) { return FileStamp{st.size, st.mtimeNs, st.id, st.ctimeNs}; }

std::optional<FileStamp> stampOf(int fd) {
    FileInfo st;
    if (fileOps().info(fd, st) != 0)
        return std::nullopt;
    return stampOf(st);
}

} // namespace

void requireSaveSize(const QString& path, std::int64_t size) {
    if (size > LargestSaveSize)
        throw foreignSaveError(path, size);
}

// A stamp that could not be read (now is empty) counts as a change, so a held save that has
// vanished is refused too.
bool changedSinceWalk(const SaveRef& save, const std::optional<FileStamp>& now) {
    return save.stamp && (!now || *now != *save.stamp);
}

std::optional<FileStamp> stampOfPath(const QString& path) {
    FileInfo st;
    if (fileOps().infoOfPath(path, st) != 0)
        return std::nullopt;
    return stampOf(st);
}

void recordOwnStamp(SaveRef& save, const FileInfo& written) {
    if (!save.stamp)
        return;
    FileInfo now;
    // The device is compared along with the id because an id is unique only within one device. The
    // change time is left out, since a rename can alter it; the stamp then taken from now includes
    // the new one.
    const bool same = fileOps().infoOfPath(save.path, now) == 0 && now.device == written.device &&
                      now.id == written.id && now.size == written.size && now.mtimeNs == written.mtimeNs;
    save.stamp = stampOf(same ? now : written);
}

std::optional<FileStamp> SaveAccess::stamp() const { return fd_ < 0 ? std::nullopt : stampOf(fd_); }

// What the program itself wrote never counts as a change from outside, and nothing else
// does so by accident: the stamp is taken only when the file still is the one the path
// names and holds exactly what the program expects, and is the same before and after that
// check. Otherwise the stamp stays as it was, and the next access finds the change. 0 when
// the stamp was taken (or nothing was written), ChangedMeanwhile, or the error that kept
// the check from being made.
int SaveAccess::keepOwnStamp() noexcept {
    if (!written_ || !save_.stamp)
        return 0;
    if (!expected_)
        return FileError::ChangedMeanwhile;
    FileInfo before, after, named;
    if (fileOps().info(fd_, before) != 0)
        return errno;
    if (before.size != expected_->size())
        return FileError::ChangedMeanwhile;
    // One byte more than expected is asked for, so a file that grew shows itself: with 100 bytes
    // expected, a read that returns 101 no longer matches.
    QByteArray now;
    try {
        now.resize(expected_->size() + 1);
    } catch (...) {
        // The function is noexcept, so a failed allocation has to become an error code here.
        return ENOMEM;
    }
    const std::int64_t got = readFully(fd_, now.data(), now.size(), 0);
    if (got < 0)
        return errno;
    if (got != expected_->size() || QByteArrayView(now).first(got) != QByteArrayView(*expected_))
        return FileError::ChangedMeanwhile;
    if (fileOps().info(fd_, after) != 0)
        return errno;
    if (stampOf(after) != stampOf(before))
        return FileError::ChangedMeanwhile;
    // The handle follows the file even when another one has taken its name, so the path is looked
    // up separately; a missing name counts as a change.
    if (fileOps().infoOfPath(save_.path, named) != 0)
        return errno == ENOENT ? FileError::ChangedMeanwhile : errno;
    if (named.device != after.device || named.id != after.id)
        return FileError::ChangedMeanwhile;
    save_.stamp = stampOf(after);
    return 0;
}

// What the save holds, read whole while its stamp stays the one the open checked.
QByteArray SaveAccess::contentNow() {
    const auto still = [&] {
        FileInfo st;
        if (fileOps().info(fd_, st) != 0)
            fail(SaveStep::Size, errno);
        if (stampOf(st) != *opened_) {
            closeQuietly();
            throw staleSaveError(save_.path);
        }
        return st.size;
    };
    const std::int64_t size = still();
    // Checked before the buffer is allocated, so a huge foreign file costs no memory.
    if (size > LargestSaveSize) {
        closeQuietly();
        throw foreignSaveError(save_.path, size);
    }
    QByteArray bytes(size, '\0');
    const std::int64_t got = readFully(fd_, bytes.data(), size, 0);
    if (got != size)
        fail(SaveStep::Read, got < 0 ? errno : 0);
    // A write that came during the read shows up here, and the bytes are then not returned.
    still();
    return bytes;
}

// Has to come before the first write: contentNow() compares with opened_, which the program's own
// writes do not move.
void SaveAccess::expect(const QByteArray& content) {
    if (fd_ < 0) {
        errno = EBADF;
        fail(SaveStep::Read, errno);
    }
    if (contentNow() != content) {
        closeQuietly();
        throw staleSaveError(save_.path);
    }
    expected_ = content;
}

// err is passed by value, so whatever closeQuietly() does to errno cannot change the reported
// reason.
void SaveAccess::fail(SaveStep step, int err) {
    const QString path = save_.path;
    closeQuietly();
    throw saveStepError(path, step, err);
}

SaveAccess::SaveAccess(const SaveRef& save, Mode mode) : save_(save) {
    const int fd =
        fileOps().openSave(save_.path, mode == Mode::ReadOnly ? OpenMode::Read : OpenMode::ReadWrite);
    if (fd < 0)
        fail(SaveStep::Open, errno);
    fd_ = fd;
    opened_ = stampOf(fd_);
    if (!opened_)
        fail(SaveStep::Size, errno);
    // The destructor does not run for a constructor that throws, so the handle is closed here by
    // hand.
    if (changedSinceWalk(save_, opened_)) {
        closeQuietly();
        throw staleSaveError(save_.path);
    }
}

void SaveAccess::close() {
    if (fd_ < 0)
        return;
    // The flush comes before the stamp check, so that a change made during the flush is still
    // found.
    if (written_ && fileOps().sync(fd_) != 0)
        fail(SaveStep::Flush, errno);
    if (const int kept = keepOwnStamp(); kept != 0) {
        if (kept != FileError::ChangedMeanwhile)
            fail(SaveStep::Check, kept);
        closeQuietly();
        throw changedWhileWritingError(save_.path);
    }
    // The members are cleared before the close, so that fail(), which calls closeQuietly(), does
    // not close the same descriptor a second time. A close error matters only after writes.
    const bool wrote = written_;
    const int fd = fd_;
    fd_ = -1;
    written_ = false;
    if (fileOps().close(fd) != 0 && wrote)
        fail(SaveStep::CloseAfterWrites, errno);
}

void SaveAccess::closeQuietly() noexcept {
    if (fd_ < 0)
        return;
    keepOwnStamp(); // what reached the file is the program's own doing
    fileOps().close(fd_);
    fd_ = -1;
    written_ = false;
}

std::int64_t SaveAccess::length() {
    FileInfo st;
    if (fd_ < 0)
        errno = EBADF;
    if (fd_ < 0 || fileOps().info(fd_, st) != 0)
        fail(SaveStep::Size, errno);
    return st.size;
}

QByteArray SaveAccess::readBytes(std::int64_t at, std::int64_t n) {
    QByteArray out(n, '\0');
    // A negative offset skips the read, which leaves this value as the reported error.
    errno = EINVAL;
    const std::int64_t got = at < 0 ? -1 : readFully(fd_, out.data(), n, at);
    if (got < n) // a short read: the file ends before the field
        fail(SaveStep::Read, got < 0 ? errno : 0);
    return out;
}

std::int64_t SaveAccess::read(std::int64_t at, Width width) {
    return fromLittleEndian(readBytes(at, int(width)), 0, width);
}

std::uint8_t SaveAccess::readByte(std::int64_t at) { return std::uint8_t(read(at, Width::Byte)); }
std::int16_t SaveAccess::readWord(std::int64_t at) { return std::int16_t(read(at, Width::Word)); }
std::int32_t SaveAccess::readLong(std::int64_t at) { return std::int32_t(read(at, Width::Long)); }
QString SaveAccess::readText(std::int64_t at, std::int64_t n) { return decodeCp932(readBytes(at, n)); }

void SaveAccess::writeBytes(std::int64_t at, const QByteArray& bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        fail(SaveStep::Write, errno);
    }
    // Taken once, before the first write, and only for a save held to a stamp; later writes update
    // this copy instead of reading the file again.
    if (!expected_ && save_.stamp)
        expected_ = contentNow(); // what the writes are checked against
    const std::int64_t done = writeFully(fd_, bytes.constData(), bytes.size(), at);
    landed_ += done;
    if (done > 0) {
        written_ = true;
        // Only the bytes that landed are copied, so a partial write can still be recognised as the
        // program's own. With 100 bytes held and a write at 95, 10 landed bytes grow the copy to
        // 105, while 3 replace bytes 95 to 97 and leave its size alone.
        if (expected_) {
            if (expected_->size() < at + done)
                expected_->resize(at + done, '\0');
            expected_->replace(at, done, bytes.left(done));
        }
    }
    if (done < bytes.size())
        fail(SaveStep::Write, errno);
}

} // namespace yk
