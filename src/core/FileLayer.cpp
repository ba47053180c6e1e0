// The parts of the file layer every system shares.
#include "FileLayer.h"

#include <cerrno>

namespace yk {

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
    if (errno != ENOSYS && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return -1;
    // No swap on this file system: the check and the rename leave a short window.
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
