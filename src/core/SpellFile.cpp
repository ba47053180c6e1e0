#include "SpellFile.h"

#include "CharacterRecordMap.h"
#include "FileLayer.h"
#include "SaveAccess.h"
#include "SaveError.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>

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
    // A folder, pipe or device under the name is refused before it is opened: opening a
    // pipe would wait for a writer.
    const QFileInfo info(path);
    if (info.isDir())
        readFailure(path, EISDIR);
    if (info.exists() && !info.isFile())
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("「%1」は普通のファイルではないため、読めません。").arg(displayName(path)));
    const int fd = fileOps().open(path, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt; // a missing file counts as one of length 0
        readFailure(path, errno);
    }
    FileOps::Stat st;
    int err = 0;
    std::optional<QByteArray> bytes;
    if (fileOps().fstat(fd, st) != 0)
        err = errno;
    else if (st.size <= LongestRecord) {
        QByteArray b(st.size, '\0');
        const std::int64_t got = readFully(fd, b.data(), st.size, 0);
        if (got < 0)
            err = errno;
        else
            bytes = b.left(got);
    }
    fileOps().close(fd);
    if (err != 0)
        readFailure(path, err);
    return bytes;
}

bool spellFileExists(const QString& path) {
    FileOps::Stat st;
    return fileOps().stat(path, st) == 0;
}

void writeSpellFile(const QString& path, const QByteArray& bytes) {
    FileOps::Stat old;
    const bool existed = fileOps().stat(path, old) == 0;
    const auto fail = [&](int err, const QString& temp = QString()) {
        if (!temp.isEmpty())
            fileOps().unlink(temp);
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("ファイル「%1」に書き出せませんでした（%2）。%3")
                .arg(displayName(path), reasonText(err),
                     existed ? QStringLiteral("\n同じ名前の元のファイルはそのままです。") : QString()));
    };
    const QFileInfo target(path);
    if (target.isDir())
        fail(EISDIR);
    // A fresh name beside the target: nothing that already exists is opened or removed.
    QString temp;
    int fd = -1;
    for (int n = 0; fd < 0; ++n) {
        temp = path + QStringLiteral(".tmp") + (n ? QString::number(n) : QString());
        fd = fileOps().open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || n >= 99))
            fail(errno);
    }
    int err = 0;
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (existed && target.isFile() && fileOps().fchmod(fd, old.mode) != 0)
        err = errno;
    else if (fileOps().fsync(fd) != 0)
        err = errno;
    if (fileOps().close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        fail(err, temp);
    if (fileOps().rename(temp, path) != 0)
        fail(errno, temp);
}

} // namespace yk
