/*
 * Reads and writes fields of a save at absolute offsets through the fileOps layer, and turns
 * failures into SaveError with a text for the user. An action runs from open through reads and
 * writes to close; fail closes the file before it throws. The session's walked stamp ties the
 * actions together: open compares the file with it, and closing after a write renews it, so that
 * the program's own changes are not taken for foreign ones.
 */
#include "SaveAccess.h"

#include "Cp932.h"
#include "FileLayer.h"
#include "SaveError.h"
#include "Session.h"

#include <QFileInfo>
#include <cerrno>

namespace yk {

// The texts have no full stop, as fail sets them in brackets. 0 is no system error here but the
// mark readBytes passes for a file that ended too early.
QString reasonText(int err) {
    switch (err) {
    case ENOENT: return QStringLiteral("ファイルが見つかりません");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました");
    case EROFS: return QStringLiteral("読み取り専用のドライブです");
#ifdef EDQUOT
    // Not every platform's errno.h defines EDQUOT; where it does, a used-up quota reads as a full
    // disk.
    case EDQUOT:
#endif
    case ENOSPC: return QStringLiteral("ディスクの空きが足りません");
    case EISDIR: return QStringLiteral("フォルダです");
    case EIO: return QStringLiteral("読み書きのエラーです");
    case 0: return QStringLiteral("ファイルが途中で終わっています");
    case EBUSY: return QStringLiteral("ファイルが使用中です");
    case FileError::InUse:
        return QStringLiteral("ほかのプログラム（ゲームなど）がファイルを使用中です。そのプログラムを閉じてか"
                              "らやり直してください");
    case ENAMETOOLONG: return QStringLiteral("パスが長すぎます");
    case ELOOP: return QStringLiteral("リンクをたどれません");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    default: return QStringLiteral("予期しないエラーです（エラー番号 %1）").arg(err);
    }
}

QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

namespace {

FileStamp stampOf(const FileInfo& st) { return FileStamp{st.size, st.mtimeNs, st.id, st.ctimeNs}; }

std::optional<FileStamp> stampOf(int fd) {
    FileInfo st;
    if (fileOps().info(fd, st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// Compares the paths as text: the stamp guard works only for a path spelled just like the
// session's SavePath.
bool isSessionSave(const QString& path) {
    return !session().SavePath.isEmpty() && path == session().SavePath;
}

} // namespace

SaveError staleSaveError(const QString& path) {
    return SaveError(SaveError::Kind::Stale,
                     QStringLiteral("セーブファイル「%1」が、このプログラムの外で変更されています"
                                    "（ゲームがセーブした可能性があります）。\n"
                                    "古い位置のまま読み書きしないよう、ファイルを読み直します。")
                         .arg(displayName(path)));
}

// A stamp that could not be read counts as a change. Without a recorded walk, or for another file,
// there is nothing to compare and the answer is no.
bool changedSinceWalk(const QString& path, const std::optional<FileStamp>& now) {
    return isSessionSave(path) && session().walked && (!now || *now != *session().walked);
}

std::optional<FileStamp> stampOfPath(const QString& path) {
    FileInfo st;
    if (fileOps().infoOfPath(path, st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// When the file cannot be examined, the old stamp stays.
void recordStamp(const QString& path) {
    if (isSessionSave(path))
        if (const auto now = stampOfPath(path))
            session().walked = now;
}

void recordOwnStamp(const QString& path, const FileInfo& written) {
    if (!isSessionSave(path))
        return;
    FileInfo now;
    // ctimeNs is left out, since the rename itself may change it; the stamp recorded from now then
    // carries the new value. The device is compared here because FileStamp does not hold it.
    const bool same = fileOps().infoOfPath(path, now) == 0 && now.device == written.device &&
                      now.id == written.id && now.size == written.size && now.mtimeNs == written.mtimeNs;
    session().walked = stampOf(same ? now : written);
}

std::optional<FileStamp> SaveAccess::stamp() const { return fd_ < 0 ? std::nullopt : stampOf(fd_); }

// What the program itself wrote never counts as a change from outside: the stamp is
// taken from the open file, before anyone else can touch it.
void SaveAccess::keepOwnStamp() noexcept {
    // Needs the file still open and written_ not yet reset, so both ways of closing call it first.
    if (written_ && isSessionSave(path_))
        if (const auto now = stampOf(fd_))
            session().walked = now;
}

// The caller's errno arrives by value, so the close here cannot spoil it. what follows the file
// name directly in the sentence and so begins with its particle. An err of 0 makes the error one
// of format, any other one of file access.
void SaveAccess::fail(const QString& what, int err) {
    const QString name = displayName(path_);
    closeQuietly();
    throw SaveError(err == 0 ? SaveError::Kind::Format : SaveError::Kind::File,
                    QStringLiteral("セーブファイル「%1」%2（%3）").arg(name, what, reasonText(err)));
}

void SaveAccess::open(const QString& path, Check check, Mode mode) {
    closeQuietly();
    const int fd = fileOps().openSave(path, mode == Mode::ReadOnly ? OpenMode::Read : OpenMode::ReadWrite);
    if (fd < 0) {
        // fail names the file from path_, which still holds the previous path at this point.
        path_ = path;
        fail(QStringLiteral("を開けませんでした"), errno);
    }
    fd_ = fd;
    path_ = path;
    pos_ = 0;
    written_ = false;
    // The stamp comes from the file just opened, not from its path, so the file checked is the one
    // read later. written_ is already false, so closing here does not record the foreign stamp as
    // the program's own.
    if (check == Check::Stamp && changedSinceWalk(path, stampOf(fd_))) {
        closeQuietly();
        throw staleSaveError(path);
    }
}

void SaveAccess::close() {
    if (fd_ < 0)
        return;
    // The sync comes before the stamp and the close, while a failure can still be reported for
    // this file.
    if (written_ && fileOps().sync(fd_) != 0)
        fail(QStringLiteral("に書き込めませんでした"), errno);
    keepOwnStamp();
    const bool wrote = written_;
    const QString path = path_;
    const int fd = fd_;
    // The handle is given up before the close, so that the closeQuietly inside fail does not close
    // the same number a second time. A failed close matters only after a write.
    fd_ = -1;
    written_ = false;
    if (fileOps().close(fd) != 0 && wrote) {
        path_ = path;
        fail(QStringLiteral("に書き込めませんでした"), errno);
    }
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
    // Gives fail a real error code, since 0 would read as a file that ended early.
    if (fd_ < 0)
        errno = EBADF;
    if (fd_ < 0 || fileOps().info(fd_, st) != 0)
        fail(QStringLiteral("の大きさを調べられませんでした"), errno);
    return st.size;
}

QByteArray SaveAccess::readBytes(std::int64_t at, std::int64_t n) {
    QByteArray out(n, '\0');
    // Stands as the reason for a negative offset, where no read takes place.
    errno = EINVAL;
    const std::int64_t got = at < 0 ? -1 : readFully(fd_, out.data(), n, at);
    // Asking for 4 bytes where 2 are left gives got = 2 and so err 0; got = -1 passes errno on.
    // pos_ moves only after a full read.
    if (got < n) // a short read: the file ends before the field
        fail(QStringLiteral("を読めませんでした"), got < 0 ? errno : 0);
    pos_ = at + n;
    return out;
}

std::int64_t SaveAccess::read(std::int64_t at, Width width) {
    return fromLittleEndian(readBytes(at, int(width)), 0, width);
}

std::uint8_t SaveAccess::readByte(std::int64_t at) { return std::uint8_t(read(at, Width::Byte)); }
std::int16_t SaveAccess::readWord(std::int64_t at) { return std::int16_t(read(at, Width::Word)); }
std::int32_t SaveAccess::readLong(std::int64_t at) { return std::int32_t(read(at, Width::Long)); }
// The text ends at the first 0 byte, but the position moves on by all n bytes of the field.
QString SaveAccess::readText(std::int64_t at, std::int64_t n) { return decodeCp932(readBytes(at, n)); }

void SaveAccess::writeBytes(std::int64_t at, const QByteArray& bytes) {
    const std::int64_t done = writeFully(fd_, bytes.constData(), bytes.size(), at);
    // Set even when the write then fails: a part that landed has changed the file, and the closing
    // must record that as the program's own change.
    if (done > 0)
        written_ = true;
    if (done < bytes.size())
        fail(QStringLiteral("に書き込めませんでした"), errno);
    pos_ = at + bytes.size();
}

void SaveAccess::write(std::int64_t at, Width width, std::int64_t value) {
    writeBytes(at, toLittleEndian(value, width));
}

void SaveAccess::writeByte(std::int64_t at, std::uint8_t v) { write(at, Width::Byte, v); }
void SaveAccess::writeWord(std::int64_t at, std::int16_t v) { write(at, Width::Word, v); }
void SaveAccess::writeLong(std::int64_t at, std::int32_t v) { write(at, Width::Long, v); }

// Created on the first call and shared from then on, so opening a second file closes the first.
SaveAccess& saveAccess() {
    static SaveAccess handle;
    return handle;
}

} // namespace yk
