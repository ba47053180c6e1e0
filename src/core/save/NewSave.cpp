#include "core/save/NewSave.h"

#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/save/SaveError.h"
#include "core/text/Messages.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace yk {

namespace {

// A name beside the save that no other file has: the save's, a random part and ".part".
QString newTempPath(const QString& path) {
    return path +
           QStringLiteral(".new-%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QChar(u'0'));
}

SaveError appeared(const QString& path) {
    return SaveError(
        SaveError::Kind::Stale,
        QStringLiteral("セーブファイル「%1」が、その間にほかから作られました。%2そのセーブファイルは"
                       "そのままです。")
            .arg(displayName(path), Text::NothingWritten));
}

} // namespace

void createSave(const QString& path, const QByteArray& bytes) {
    FileOps& ops = fileOps();
    const QFileInfo info(path);
    const auto here = [&] { return !findNoCase(info.path(), info.fileName()).isEmpty(); };
    if (here())
        throw appeared(path);
    const QString temp = newTempPath(path);
    const auto fail = [&](int err, bool made) {
        if (made)
            ops.remove(temp);
        if (err == EEXIST)
            throw appeared(path);
        throw SaveError(SaveError::Kind::File,
                        QStringLiteral("セーブファイル「%1」を作れませんでした（%2）。%3")
                            .arg(displayName(path), reasonText(err), Text::NothingWritten));
    };
    const int fd = ops.createExclusiveForUser(temp);
    if (fd < 0)
        fail(errno == EEXIST ? EIO : errno, false); // the random name was taken: no save appeared
    int err = 0;
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (ops.sync(fd) != 0)
        err = errno;
    if (ops.close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        fail(err, true);
    // A save of another spelling that came meanwhile is the slot's save as well.
    if (here())
        fail(EEXIST, true);
    if (ops.renameNoReplace(temp, path) != 0)
        fail(errno, true);
    ops.syncFolder(info.path());
}

} // namespace yk
