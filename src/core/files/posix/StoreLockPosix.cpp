/*
 * Takes the lock by trying flock again and again without blocking. The descriptor goes into
 * handle_ only once the lock is held, and a failed attempt closes it.
 */
#include "core/files/StoreLock.h"

#include "core/files/FileLayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yk {

int StoreLock::lock(const QString& path, int waitMs) {
    // A lock still held here would block the new attempt on the same file, as flock sets two opens
    // against each other even within one process.
    unlock();
    // Never waits on the open: a pipe under the name is refused.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileError::NotRegular;
    }
    QElapsedTimer waited;
    waited.start();
    // Pauses run 1, 2, 4, 8, then 16 ms. With waitMs 0 there is one try.
    for (int pause = 1;; pause = std::min(pause * 2, 16)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            return 0;
        }
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || waited.elapsed() >= waitMs) {
            ::close(fd);
            return err == EINTR ? EWOULDBLOCK : err;
        }
        QThread::msleep(pause);
    }
}

void StoreLock::unlock() noexcept {
    if (handle_ == Closed)
        return;
    const int fd = int(handle_);
    handle_ = Closed;
    ::flock(fd, LOCK_UN);
    ::close(fd); // closing releases it in any case
}

} // namespace yk
