#include "core/save/SaveFileRebuild.h"

#include "core/files/VirtualStore.h"

#include "core/backup/BackupStore.h"
#include "core/files/FileErrorTexts.h"
#include "core/files/SaveReplace.h"
#include "core/files/SlotFiles.h"
#include "core/files/VirtualStore.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/text/Messages.h"
#include "records/SaveFileMap.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace yk {

namespace {
QString leftoverKeptNotice(const QString& name, const QString& kept, const QString& folder, bool stored) {
    return QStringLiteral("フォルダ「%1」に一時ファイルの名前「%2」のファイルが残っていました。"
                          "前の書き込みが途中で終わったときのものか、ゲームが書いたセーブの可能性があるため、"
                          "消さずに「%3」という名前で残しました。%4")
        .arg(QDir::toNativeSeparators(folder), name, kept,
             stored ? QStringLiteral("バックアップにも入れました（印：残っていたファイル）。") : QString());
}

// Whether a file may still be the save as the rebuild found it: the same size and time of
// its last change. Its id is not asked: some file systems give a file another one when it
// is renamed, and the bytes decide in the end.
bool sameFile(const FileInfo& a, const FileInfo& b) { return a.size == b.size && a.mtimeNs == b.mtimeNs; }

QString gameSaveKeptNotice(const QString& save, const QString& kept, bool sure, bool stored) {
    return QStringLiteral(
               "%1セーブファイル「%2」に書き込まれていたセーブを、消さずに「%3」という名前で残しました。%4"
               "セーブファイル「%2」には、編集した内容が書き込まれています。")
        .arg(sure ? QStringLiteral(
                        "セーブファイル「%1」を置き換える直前に、ゲームがセーブファイルに書き込みました。")
                        .arg(save)
                  : QStringLiteral("置き換える直前のセーブファイル「%1」を確かめられなかったため、念のため、")
                        .arg(save),
             save, kept,
             stored ? QStringLiteral("バックアップにも入れました（印：残っていたファイル）。") : QString());
}
} // namespace

SaveFileRebuild::SaveFileRebuild(const SaveRef& save, const QString& tempName, SaveTrace& trace)
    : ref_(save), trace_(trace), targetPath_(fileOps().finalPath(save.path)) {
    if (trace_.path.isEmpty())
        trace_.path = save.path;
    // The save is opened as an in-place write opens it, so that a rebuild refuses what
    // such a write refuses (a read-only file, a folder or pipe under the name).
    const int fd = fileOps().openSave(targetPath_, OpenMode::ReadWrite);
    if (fd < 0)
        failSave(SaveStep::Open, errno);
    const int got = fileOps().info(fd, save_);
    const int err = errno;
    // A save the system cannot even close cleanly is not replaced.
    const bool closed = fileOps().close(fd) == 0;
    if (got != 0)
        failSave(SaveStep::Size, err);
    if (!closed)
        failSave(SaveStep::Close, errno);
    requireSaveSize(ref_.path, save_.size);
    if (save_.links > 1)
        failSave(SaveStep::Replace, FileError::HardLinked);
    // Both names from the folder's kept listing, checked on the disk by every spelling that
    // matters (a pass over the folder only when it changed).
    const FolderNames names = FolderNames::current(QFileInfo(targetPath_).path());
    tempPath_ = names.path(tempName);
    asidePath_ = names.path(ReplacedSaveName);
    // Whatever has a name the rebuild is about to use is moved out of the way, never opened
    // (a link planted there cannot redirect the write) and never removed.
    keepLeftover(tempPath_);
    if (setsSaveAside())
        keepLeftover(asidePath_);
    fd_ = fileOps().createExclusive(tempPath_);
    if (fd_ < 0)
        fail(QStringLiteral("を作れませんでした"), errno);
    ownsTemp_ = true;
}

// A file under a name of the rebuild may be the game's newest save, left there by an
// earlier replace that could not put it back, or the unfinished file of a rebuild that was
// cut short: it keeps its bytes under a name of its own that no later action uses, and the
// user is told where.
void SaveFileRebuild::keepLeftover(const QString& path) {
    const QString folder = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int err = EEXIST;
    for (int n = 1; n < 100 && err == EEXIST; ++n) {
        const QString kept = withSeparator(folder) + keptLeftoverName(name, time, n);
        if (fileOps().renameNoReplace(path, kept) == 0) {
            fileOps().syncFolder(folder);
            keptFrom_ << name;
            keptTo_ << QFileInfo(kept).fileName();
            const bool stored = keepLeftoverBackup(ref_, kept);
            trace_.notices.append(leftoverKeptNotice(name, displayName(kept), folder, stored));
            return;
        }
        err = errno;
    }
    if (err == ENOENT) // nothing under the name: the usual case
        return;
    throw SaveError(SaveError::Kind::File,
                    QStringLiteral("ファイル「%1」（前の書き込みが残したもの、またはゲームが書いたセーブの"
                                   "可能性があります）を別の名前に移せませんでした（%2）。\n"
                                   "セーブファイル「%3」は元のままです。")
                        .arg(name, reasonText(err), displayName(ref_.path)));
}

SaveFileRebuild::~SaveFileRebuild() { discard(); }

void SaveFileRebuild::discard() noexcept {
    if (fd_ >= 0) {
        fileOps().close(fd_);
        fd_ = -1;
    }
    if (ownsTemp_) {
        fileOps().remove(tempPath_);
        ownsTemp_ = false; // nothing left to remove
    }
}

void SaveFileRebuild::tellOldSaveLeft(const QString& path, int err) {
    const QString why = err == 0 ? QString() : QStringLiteral("（%1）").arg(reasonText(err));
    trace_.notices.append(
        QStringLiteral("セーブファイル「%1」は置き換えましたが、置き換える前のセーブファイルが「%"
                       "2」として残っています%3。")
            .arg(displayName(ref_.path), displayName(path), why));
}

void SaveFileRebuild::failSave(SaveStep step, int err) {
    const SaveError e = saveStepError(ref_.path, step, err);
    throw SaveError(e.kind(), e.message() + u'。' + u'\n' + Text::SaveUnchanged);
}

void SaveFileRebuild::fail(const QString& what, int err) {
    const QString temp = displayName(tempPath_);
    const QString save = displayName(ref_.path);
    discard();
    throw SaveError(SaveError::Kind::File,
                    QStringLiteral("一時ファイル「%1」%2（%3）%4。\nセーブファイル「%5」は元のままです。")
                        .arg(temp, what, reasonText(err), protectedFolderAdvice(tempPath_, err), save));
}

void SaveFileRebuild::append(const QByteArray& bytes) {
    if (writeFully(fd_, bytes.constData(), bytes.size(), size_) < bytes.size())
        fail(QStringLiteral("に書き込めませんでした"), errno);
    size_ += bytes.size();
}

int SaveFileRebuild::isBasis(const QString& path) const {
    FileInfo now;
    if (fileOps().infoOfPath(path, now) != 0)
        return errno;
    if (!sameFile(now, save_))
        return FileError::ChangedMeanwhile;
    if (!basis_)
        return 0;
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd < 0)
        return errno;
    const int why = isBasisOpen(fd);
    fileOps().close(fd);
    return why;
}

int SaveFileRebuild::isBasisOpen(int fd) const {
    FileInfo now;
    if (fileOps().info(fd, now) != 0)
        return errno;
    if (!sameFile(now, save_))
        return FileError::ChangedMeanwhile;
    if (!basis_)
        return 0;
    QByteArray bytes(basis_->size() + 1, '\0');
    const std::int64_t got = readFully(fd, bytes.data(), bytes.size(), 0);
    if (got < 0)
        return errno;
    return got == basis_->size() && bytes.left(got) == *basis_ ? 0 : FileError::ChangedMeanwhile;
}

// The save the new file replaced, held open across the rename, turned out not to be the
// one the edit was made from (why: ChangedMeanwhile), or could not be looked at again: the
// game wrote into it in the moment between the last check and the rename. Its bytes are
// kept in a file of their own beside the save, and in the backups, and the user is told.
void SaveFileRebuild::keepReplaced(int fd, int why) {
    const QString save = displayName(ref_.path);
    const auto tell = [&](const QString& text) { trace_.notices.append(text); };
    const auto lost = [&](int err) {
        tell(QStringLiteral(
                 "セーブファイル「%1」は置き換えましたが、置き換える直前にゲームが書き込んだ可能性のある"
                 "セーブを残せませんでした（%2）。")
                 .arg(save, reasonText(err)));
    };
    FileInfo info;
    if (fileOps().info(fd, info) != 0)
        return lost(errno);
    if (info.size > LargestSaveSize)
        return lost(EFBIG);
    QByteArray bytes(info.size, '\0');
    if (const std::int64_t got = readFully(fd, bytes.data(), bytes.size(), 0); got < 0)
        return lost(errno);
    else
        bytes.truncate(got);
    const QString folder = QFileInfo(targetPath_).path();
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept;
    int out = -1;
    for (int n = 1; n < 100 && out < 0; ++n) {
        kept = withSeparator(folder) + keptLeftoverName(QFileInfo(targetPath_).fileName(), time, n);
        out = fileOps().createExclusive(kept);
        if (out < 0 && errno != EEXIST)
            break;
    }
    const int created = out < 0 ? errno : 0;
    bool written = false;
    if (out >= 0) {
        fileOps().keepAttributes(out, save_); // as the save was; a copy the user may not read is no loss
        written =
            writeFully(out, bytes.constData(), bytes.size(), 0) == bytes.size() && fileOps().sync(out) == 0;
        const int err = errno;
        written = fileOps().close(out) == 0 && written;
        if (!written) {
            fileOps().remove(kept);
            errno = err;
        } else {
            fileOps().syncFolder(folder);
            keptTo_ << QFileInfo(kept).fileName(); // the folder's listing gains it
        }
    }
    bool stored = false;
    if (ref_.backup && !ref_.backup->root.isEmpty()) {
        try {
            stored = bool(BackupStore(ref_.backup->root, ref_.path).keep(bytes, ref_.backup->action, true));
        } catch (const SaveError&) {
            stored = false;
        }
    }
    if (written)
        return tell(gameSaveKeptNotice(save, displayName(kept), why == FileError::ChangedMeanwhile, stored));
    if (stored)
        return tell(
            QStringLiteral(
                "セーブファイル「%1」は置き換えましたが、置き換える直前にゲームが書き込んだ可能性のある"
                "セーブをファイルに残せなかったため（%2）、バックアップに入れました"
                "（印：残っていたファイル）。")
                .arg(save, reasonText(created != 0 ? created : errno)));
    lost(created != 0 ? created : errno);
}

void SaveFileRebuild::commit() {
    const QString written = QStringLiteral("に書き込めませんでした");
    if (const int r = fileOps().keepAttributes(fd_, save_); r != 0)
        fail(errno == FileError::OwnerNotKept
                 ? QStringLiteral("にセーブファイルの持ち主（ユーザー %1、グループ %2）を引き継げません")
                       .arg(save_.owner)
                       .arg(save_.group)
                 : written,
             errno);
    if (fileOps().sync(fd_) != 0)
        fail(written, errno);
    // Trust no step blindly: the file on disk must hold every byte that was appended.
    FileInfo temp;
    if (fileOps().info(fd_, temp) != 0)
        fail(written, errno);
    if (temp.size != size_)
        fail(written, ENOSPC);
    const int fd = fd_;
    fd_ = -1;
    if (fileOps().close(fd) != 0)
        fail(written, errno);
    // The game may have saved while the new file was being written: it is not replaced.
    const auto now = stampOfPath(ref_.path);
    if (!now)
        fail(QStringLiteral("で置き換えるセーブファイルを調べられませんでした"), errno);
    if (changedSinceWalk(ref_, now)) {
        discard();
        throw staleSaveError(ref_.path);
    }
    const ReplaceBasis basis{[this](const QString& p) { return isBasis(p); },
                             [this](int held) { return isBasisOpen(held); },
                             [this](int held, int why) { keepReplaced(held, why); }};
    if (replaceSave(fileOps(), tempPath_, asidePath_, targetPath_, basis) != 0) {
        const int err = errno;
        if (err == FileError::ChangedMeanwhile) {
            discard();
            throw staleSaveError(ref_.path);
        }
        if (err == FileError::SwapBackFailed) {
            ownsTemp_ = false; // the game's save is under the temporary name: it stays
            throw SaveError(
                SaveError::Kind::File,
                QStringLiteral("セーブファイル「%1」は置き換えの直前にゲームが書き換えていたため、"
                               "元に戻そうとしましたが、戻せませんでした。\n"
                               "ゲームが書いたセーブは「%2」にあります。")
                    .arg(displayName(ref_.path), displayName(tempPath_)));
        }
        if (err == FileError::LeftAside) {
            discard(); // the temporary name holds nothing but the new file, if anything
            throw SaveError(
                SaveError::Kind::File,
                QStringLiteral("セーブファイル「%1」を置き換える途中で、元のセーブファイルを元の名前に"
                               "戻せませんでした。\n"
                               "元のセーブファイル（ゲームが最後に書いたもの）は「%2」にあります。")
                    .arg(displayName(ref_.path), displayName(asidePath_)));
        }
        fail(QStringLiteral("をセーブファイルの名前に変えられませんでした"), err);
    }
    // After a swap the old save, the one just replaced, is under the temporary name; when
    // it cannot be removed, the next rebuild keeps it aside and says so.
    ownsTemp_ = false;
    const bool tempLeft = fileOps().remove(tempPath_) != 0 && errno != ENOENT;
    if (tempLeft)
        tellOldSaveLeft(tempPath_, errno);
    // Where the replace set the old save aside, it removed it again; when it could not,
    // the old save is still there.
    FileInfo aside;
    const bool asideLeft = setsSaveAside() && fileOps().infoOfPath(asidePath_, aside) == 0;
    if (asideLeft)
        tellOldSaveLeft(asidePath_, 0);
    // The folder's names are as before but for the leftovers kept under names of their own
    // (the new save has the old one's name); whatever else stayed has it listed anew.
    if (!asideLeft && !tempLeft)
        FolderNames::ownChange(QFileInfo(targetPath_).path(), keptFrom_, keptTo_);
    // Make the replace itself durable; the new save is in place whatever this returns.
    fileOps().syncFolder(QFileInfo(targetPath_).path());
    // The stamp is the program's own only when the save is still the file just written.
    recordOwnStamp(ref_, temp);
    if (ref_.stamp)
        trace_.stamp = ref_.stamp;
}

SaveTrace rebuildSave(const SaveRef& save, const QString& tempName, const QByteArray& bytes) {
    SaveTrace trace{save.path};
    SaveFileRebuild rebuild(save, tempName, trace);
    rebuild.append(bytes);
    rebuild.commit();
    return trace;
}

} // namespace yk
