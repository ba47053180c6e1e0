// The parts of the file layer every system shares.
#include "FileLayer.h"

#include <cerrno>

namespace yk {

// Each round asks only for what is still missing: with n = 10 and a first read of 6, the next asks
// for 4 bytes at at + 6. An error discards the count of earlier rounds.
std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        // Cleared so that a leftover number from an earlier call is not taken for this one's
        // reason.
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
        // A write of 0 bytes counts as a failure too; going on would repeat the same call forever.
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

// The returned layer is never null, so handing it back later restores what was in use.
FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = &fileOps();
    current = ops;
    return previous;
}

} // namespace yk
