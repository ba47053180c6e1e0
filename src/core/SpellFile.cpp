/*
 * Loads and stores one character record as a file through the fileOps() calls, turning their errno
 * values into SaveError messages. Reading checks the size before allocating a buffer, so an
 * oversized file yields no bytes rather than an error. Writing fills a newly created neighbour
 * file and gives it the target's name only as the last step. Each call opens and closes its own
 * descriptor, and no state is kept between calls.
 */
#include "SpellFile.h"

#include "CharacterRecordMap.h"
#include "FileLayer.h"
#include "SaveAccess.h"
#include "SaveError.h"

#include <QFileInfo>
#include <cerrno>

namespace yk {

namespace {

constexpr std::int64_t LongestRecord = CharacterRecord::length(255);

[[noreturn]] void readFailure(const QString& path, int err) {
    throw SaveError(
        SaveError::Kind::File,
        QStringLiteral("ファイル「%1」を読めませんでした（%2）。").arg(displayName(path), reasonText(err)));
}

} // namespace

std::optional<QByteArray> readSpellFile(const QString& path) {
    // A folder is told as such; a pipe or device under the name is refused without
    // waiting on it.
    if (QFileInfo(path).isDir())
        readFailure(path, EISDIR);
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt; // a missing file counts as one of length 0
        if (errno == FileError::NotRegular)
            throw SaveError(
                SaveError::Kind::File,
                QStringLiteral("「%1」は普通のファイルではないため、読めません。").arg(displayName(path)));
        readFailure(path, errno);
    }
    FileInfo info;
    int err = 0;
    // Stays empty with err at 0 when the file is too long; that pair is what separates this case
    // from a read error.
    std::optional<QByteArray> bytes;
    if (fileOps().info(fd, info) != 0)
        err = errno;
    else if (info.size <= LongestRecord) {
        QByteArray b(info.size, '\0');
        // A read that ends early is not an error: left(got) drops the unread zero bytes.
        const std::int64_t got = readFully(fd, b.data(), info.size, 0);
        if (got < 0)
            err = errno;
        else
            bytes = b.left(got);
    }
    // The error is already held in err, because close may overwrite errno.
    fileOps().close(fd);
    if (err != 0)
        readFailure(path, err);
    return bytes;
}

bool spellFileExists(const QString& path) {
    FileInfo info;
    return fileOps().infoOfPath(path, info) == 0;
}

void writeSpellFile(const QString& path, const QByteArray& bytes) {
    FileInfo old;
    const bool existed = fileOps().infoOfPath(path, old) == 0;
    // Pass temp only once this call has created that file, since it is removed here.
    const auto fail = [&](int err, const QString& temp = QString()) {
        if (!temp.isEmpty())
            fileOps().remove(temp);
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("ファイル「%1」に書き出せませんでした（%2）。%3")
                .arg(displayName(path), reasonText(err),
                     existed ? QStringLiteral("\n同じ名前の元のファイルはそのままです。") : QString()));
    };
    if (QFileInfo(path).isDir())
        fail(EISDIR);
    // A fresh name beside the target: nothing that already exists is opened or removed.
    QString temp;
    int fd = -1;
    // Tries ".tmp", then ".tmp1" up to ".tmp99"; an error other than EEXIST ends the search at
    // once.
    for (int n = 0; fd < 0; ++n) {
        temp = path + QStringLiteral(".tmp") + (n ? QString::number(n) : QString());
        fd = fileOps().createExclusive(temp);
        if (fd < 0 && (errno != EEXIST || n >= 99))
            fail(errno);
    }
    int err = 0;
    // The first failure skips the later steps. An owner that could not be kept is tolerated, and
    // the sync comes last so that it follows both the data and the attributes.
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (existed && old.regular && fileOps().keepAttributes(fd, old) != 0 &&
             errno != FileError::OwnerNotKept)
        err = errno;
    else if (fileOps().sync(fd) != 0)
        err = errno;
    if (fileOps().close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        fail(err, temp);
    if (fileOps().rename(temp, path) != 0)
        fail(errno, temp);
}

} // namespace yk
