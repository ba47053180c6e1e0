#include "SaveFileRebuild.h"

#include "FileLayer.h"
#include "SaveAccess.h"
#include "SaveError.h"
#include "SlotFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>

namespace yk {

SaveFileRebuild::SaveFileRebuild(const QString& savePath, const QString& tempName)
    : savePath_(savePath), tempPath_(pathNoCase(QFileInfo(savePath).path(), tempName)) {
    // A leftover of that name is removed rather than opened, so that a link planted under
    // the temporary name cannot redirect the write.
    if (fileOps().unlink(tempPath_) != 0 && errno != ENOENT)
        fail(QStringLiteral("を作れませんでした"), errno);
    fd_ = fileOps().open(tempPath_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        fail(QStringLiteral("を作れませんでした"), errno);
}

SaveFileRebuild::~SaveFileRebuild() { discard(); }

void SaveFileRebuild::discard() noexcept {
    if (fd_ >= 0) {
        fileOps().close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !tempPath_.isEmpty()) {
        fileOps().unlink(tempPath_);
        committed_ = true; // nothing left to remove
    }
}

void SaveFileRebuild::fail(const QString& what, int err) {
    const QString temp = displayName(tempPath_);
    const QString save = displayName(savePath_);
    discard();
    throw SaveError(SaveError::Kind::File,
                    QStringLiteral("一時ファイル「%1」%2（%3）。\nセーブファイル「%4」は元のままです。")
                        .arg(temp, what, reasonText(err), save));
}

void SaveFileRebuild::append(const QByteArray& bytes) {
    if (writeFully(fd_, bytes.constData(), bytes.size(), size_) < bytes.size())
        fail(QStringLiteral("に書き込めませんでした"), errno);
    size_ += bytes.size();
}

void SaveFileRebuild::commit() {
    // Nothing may still hold the old save open when the new one takes its place.
    saveAccess().closeQuietly();
    const QString written = QStringLiteral("に書き込めませんでした");
    FileOps::Stat save, temp;
    if (fileOps().stat(savePath_, save) != 0)
        fail(QStringLiteral("で置き換えるセーブファイルが見つかりませんでした"), errno);
    if (fileOps().fchmod(fd_, save.mode) != 0)
        fail(written, errno);
    if (fileOps().fsync(fd_) != 0)
        fail(written, errno);
    // Trust no step blindly: the file on disk must hold every byte that was appended.
    if (fileOps().fstat(fd_, temp) != 0)
        fail(written, errno);
    if (temp.size != size_)
        fail(written, ENOSPC);
    const int fd = fd_;
    fd_ = -1;
    if (fileOps().close(fd) != 0)
        fail(written, errno);
    // The game may have saved while the new file was being written: it is not replaced.
    if (changedSinceWalk(savePath_, stampOfPath(savePath_))) {
        discard();
        throw staleSaveError(savePath_);
    }
    if (fileOps().rename(tempPath_, savePath_) != 0)
        fail(QStringLiteral("をセーブファイルの名前に変えられませんでした"), errno);
    committed_ = true;
    // Make the rename itself durable; the new save is in place whatever this returns.
    const int dir = fileOps().open(QFileInfo(savePath_).path(), O_RDONLY | O_DIRECTORY, 0);
    if (dir >= 0) {
        fileOps().fsync(dir);
        fileOps().close(dir);
    }
    recordStamp(savePath_);
}

void rebuildSave(const QString& savePath, const QString& tempName, const QByteArray& bytes) {
    SaveFileRebuild rebuild(savePath, tempName);
    rebuild.append(bytes);
    rebuild.commit();
}

} // namespace yk
