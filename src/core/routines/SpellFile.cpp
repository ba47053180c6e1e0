#include "core/routines/SpellFile.h"

#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/save/FieldAt.h"
#include "core/save/FieldsAt.h"
#include "core/save/SaveError.h"
#include "records/CharacterRecordMap.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace yk {

namespace {

constexpr std::int64_t LongestRecord = CharacterRecord::length(255);
// Longer chains of links are taken for a loop, as the system takes them.
constexpr int MostLinks = 40;

[[noreturn]] void readFailure(const QString& path, int err) {
    throw SaveError(
        SaveError::Kind::File,
        QStringLiteral("ファイル「%1」を読めませんでした（%2）。").arg(displayName(path), reasonText(err)));
}

// What a folder, pipe, socket or device under the name is told as, in the same words
// whichever way the file was to go.
enum class Way { Read, Write };
QString notPlainFileText(const QString& shown, bool folder, Way way) {
    if (folder)
        return (way == Way::Read ? QStringLiteral("ファイル「%1」を読めませんでした（%2）。")
                                 : QStringLiteral("ファイル「%1」に書き出せません（%2）。"))
            .arg(shown, reasonText(EISDIR));
    return QStringLiteral("「%1」は普通のファイルではないため、%2。")
        .arg(shown, way == Way::Read ? QStringLiteral("読めません") : QStringLiteral("書き出せません"));
}

const QString OldFileKept = QStringLiteral("\n同じ名前の元のファイルはそのままです。");

} // namespace

std::optional<QByteArray> readSpellFile(const QString& path) {
    // A folder is told as such; a pipe or device under the name is refused without
    // waiting on it.
    if (QFileInfo(path).isDir())
        throw SaveError(SaveError::Kind::File, notPlainFileText(displayName(path), true, Way::Read));
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt; // a missing file counts as one of length 0
        if (errno == FileError::NotRegular)
            throw SaveError(SaveError::Kind::File, notPlainFileText(displayName(path), false, Way::Read));
        readFailure(path, errno);
    }
    FileInfo info;
    int err = 0;
    std::optional<QByteArray> bytes;
    if (fileOps().info(fd, info) != 0)
        err = errno;
    else if (info.size <= LongestRecord) {
        QByteArray b(info.size, '\0');
        const std::int64_t got = readFully(fd, b.data(), info.size, 0);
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

QString exportTempPath(const QString& target) { return target + ExportTempSuffix; }

bool isOwnLeftover(const QString& path) {
    if (QFileInfo(path).isSymbolicLink())
        return false;
    FileInfo info;
    if (fileOps().infoOfPath(path, info) != 0 || !info.regular || !info.ownedByUser || info.links != 1 ||
        info.size > LongestRecord)
        return false;
    if (info.size == 0)
        return true; // killed before it wrote
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd < 0)
        return false;
    QByteArray b(info.size, '\0');
    const bool read = readFully(fd, b.data(), info.size, 0) == info.size;
    fileOps().close(fd);
    return read && isOneRecord(b);
}

bool isOneRecord(const QByteArray& bytes) {
    // The file is the record: its fields count from the first byte.
    return bytes.size() >= at::MagicCount.field.end() &&
           bytes.size() == CharacterRecord::length(int(valueIn(bytes, at::MagicCount)));
}

QString shownName(const SpellTarget& target) {
    return target.viaLink ? QDir::toNativeSeparators(target.path) : displayName(target.path);
}

SpellTarget spellTarget(const QString& path) {
    SpellTarget t;
    t.path = path;
    const auto refused = [&](const QString& why) {
        t.kind = SpellTarget::Kind::Refused;
        t.refusal = why;
        return t;
    };
    const auto cannot = [&](const QString& what, int err, const QString& after = QString()) {
        return refused(
            QStringLiteral("ファイル「%1」%2（%3）。%4").arg(shownName(t), what, reasonText(err), after));
    };
    // A link is written through: the file it finally names is the one replaced, and the
    // link stays as it is.
    for (int hops = 0; QFileInfo(t.path).isSymbolicLink(); ++hops) {
        const QString next = QFileInfo(t.path).symLinkTarget();
        if (hops == MostLinks || next.isEmpty())
            return cannot(QStringLiteral("に書き出せません"), ELOOP);
        t.path = next;
        t.viaLink = true;
    }
    FileInfo info;
    const QString replace = QStringLiteral("を置き換えられません");
    if (fileOps().infoOfPath(t.path, info) != 0) {
        if (errno != ENOENT)
            return cannot(QStringLiteral("に書き出せません"), errno);
        t.kind = SpellTarget::Kind::New;
    } else if (!info.regular)
        return refused(notPlainFileText(shownName(t), QFileInfo(t.path).isDir(), Way::Write));
    else if (info.links > 1) // a replace would part the names
        return cannot(replace, FileError::HardLinked, OldFileKept);
    else if (info.readOnly)
        return cannot(replace, FileError::ReadOnly, OldFileKept);
    else if (!QFileInfo(t.path).isWritable()) // another user's file in a folder open to the user
        return cannot(replace, EACCES, OldFileKept);
    else {
        t.kind = SpellTarget::Kind::Existing;
        t.existing = info;
    }
    const QString temp = exportTempPath(t.path);
    if (QFileInfo(temp).isSymbolicLink() || QFileInfo::exists(temp)) {
        if (!isOwnLeftover(temp))
            return refused(QStringLiteral("ファイル「%1」に書き出せません。書き出しの途中に使う名前「%2」の"
                                          "ファイルが既にあり、このプログラムが残したものではありません。"
                                          "そのファイルを移すか消してから、やり直してください。")
                               .arg(shownName(t), displayName(temp)));
        t.leftover = true;
    }
    return t;
}

void writeSpellFile(const SpellTarget& target, const QByteArray& bytes) {
    if (target.kind == SpellTarget::Kind::Refused)
        throw SaveError(SaveError::Kind::File, target.refusal);
    const bool replacing = target.kind == SpellTarget::Kind::Existing;
    const QString temp = exportTempPath(target.path);
    const auto fail = [&](int err, bool made) {
        if (made)
            fileOps().remove(temp);
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("ファイル「%1」に書き出せませんでした（%2）。%3")
                .arg(shownName(target),
                     err == EEXIST ? QStringLiteral("書き出す間に、同じ名前のファイルがほかから作られました")
                                   : reasonText(err),
                     replacing ? OldFileKept : QString()));
    };
    // The file a killed export left goes first; nothing else is ever removed.
    if (target.leftover && fileOps().remove(temp) != 0 && errno != ENOENT)
        fail(errno, false);
    // The temporary file is new: nothing that already exists is opened. A file it
    // replaces lends it its attributes below; a new one has the user's usual ones.
    const int fd = replacing ? fileOps().createExclusive(temp) : fileOps().createExclusiveForUser(temp);
    if (fd < 0)
        fail(errno, false);
    int err = 0;
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (replacing && fileOps().keepAttributes(fd, target.existing) != 0 &&
             errno != FileError::OwnerNotKept)
        err = errno;
    else if (fileOps().sync(fd) != 0)
        err = errno;
    if (fileOps().close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        fail(err, true);
    if ((replacing ? fileOps().rename(temp, target.path) : fileOps().renameNoReplace(temp, target.path)) != 0)
        fail(errno, true);
}

} // namespace yk
