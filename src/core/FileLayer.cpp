// The parts of the file layer every system shares.
#include "FileLayer.h"

#include "SlotFiles.h"

#include <QFileInfo>
#include <cerrno>

namespace yk {

namespace {
// The file system cannot do what was asked (and something simpler may be tried).
bool unsupported(int err) { return err == ENOSYS || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP; }
} // namespace

int FileOps::replaceAside(const QString&, const QString&, const QString&) {
    errno = ENOSYS;
    return -1;
}

QString asidePath(const QString& temp) { return pathNoCase(QFileInfo(temp).path(), ReplacedSaveName); }

int FileOps::replaceSave(const QString& temp, const QString& save,
                         const std::function<int(const QString&)>& isBasis) {
    if (exchange(temp, save) == 0) {
        const int basis = isBasis(temp);
        if (basis == 0)
            return 0;
        // The game saved at the last moment: its file goes back under the save's name.
        errno = exchange(temp, save) == 0 ? basis : FileError::SwapBackFailed;
        return -1;
    }
    if (!unsupported(errno))
        return -1;
    const QString aside = asidePath(temp);
    if (replaceAside(temp, save, aside) == 0) {
        const int basis = isBasis(aside);
        if (basis == 0) {
            // A leftover is replaced by the next replace.
            remove(aside);
            return 0;
        }
        // The game saved at the last moment: its file goes back over the new one, or at
        // least under the temporary name, where the user is told to look.
        if (rename(aside, save) == 0)
            errno = basis;
        else
            errno = rename(aside, temp) == 0 ? FileError::SwapBackFailed : FileError::LeftAside;
        return -1;
    }
    if (!unsupported(errno))
        return -1;
    // Neither: the check and the rename leave a short window.
    if (const int basis = isBasis(save); basis != 0) {
        errno = basis;
        return -1;
    }
    return rename(temp, save);
}

std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        errno = 0;
        const std::int64_t r = fileOps().read(fd, buf + done, n - done, at + done);
        if (r < 0) {
            if (errno == 0)
                errno = EIO;
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

std::int64_t writeFully(int fd, const char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        errno = 0;
        const std::int64_t r = fileOps().write(fd, buf + done, n - done, at + done);
        if (r <= 0) {
            if (errno == 0)
                errno = EIO;
            return done;
        }
        done += r;
    }
    return done;
}

namespace {
FileOps* current = nullptr;
} // namespace

FileOps& fileOps() { return current ? *current : systemFileOps(); }

FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = &fileOps();
    current = ops;
    return previous;
}

} // namespace yk
