#include "FileLayer.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yk {

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }

void fill(const struct stat& st, FileOps::Stat& out) {
    out.size = st.st_size;
    out.mode = st.st_mode & 07777;
    out.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.ino = st.st_ino;
    out.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

template <typename Call> auto retryEintr(Call call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}
} // namespace

int FileOps::open(const QString& path, int flags, mode_t mode) {
    const QByteArray p = native(path);
    return retryEintr([&] { return ::open(p.constData(), flags | O_CLOEXEC, mode); });
}
ssize_t FileOps::pread(int fd, void* buf, size_t n, off_t at) {
    return retryEintr([&] { return ::pread(fd, buf, n, at); });
}
ssize_t FileOps::pwrite(int fd, const void* buf, size_t n, off_t at) {
    return retryEintr([&] { return ::pwrite(fd, buf, n, at); });
}
int FileOps::fsync(int fd) {
    return retryEintr([&] { return ::fsync(fd); });
}
int FileOps::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const QString& from, const QString& to) {
    return ::rename(native(from).constData(), native(to).constData());
}
int FileOps::unlink(const QString& path) { return ::unlink(native(path).constData()); }
int FileOps::fstat(int fd, Stat& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    fill(st, out);
    return 0;
}
int FileOps::stat(const QString& path, Stat& out) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return -1;
    fill(st, out);
    return 0;
}

std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        errno = 0;
        const ssize_t r = fileOps().pread(fd, buf + done, n - done, at + done);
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
        const ssize_t r = fileOps().pwrite(fd, buf + done, n - done, at + done);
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
FileOps realOps;
FileOps* current = &realOps;
} // namespace

FileOps& fileOps() { return *current; }

FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = current;
    current = ops ? ops : &realOps;
    return previous;
}

} // namespace yk
