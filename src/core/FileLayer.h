#pragma once
// The few file-system calls the save core makes, behind one interface so that tests can
// make any one of them fail and check that the save file survives.
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace yk {

class FileOps {
public:
    virtual ~FileOps() = default;
    // Each call mirrors its POSIX namesake: -1 (or a short count) and errno on failure.
    virtual int open(const QString& path, int flags, mode_t mode);
    virtual ssize_t pread(int fd, void* buf, size_t n, off_t at);
    virtual ssize_t pwrite(int fd, const void* buf, size_t n, off_t at);
    virtual int fsync(int fd);
    virtual int fchmod(int fd, mode_t mode);
    virtual int close(int fd);
    virtual int rename(const QString& from, const QString& to);
    virtual int unlink(const QString& path);
    // Size, permission bits and modification time of an open file.
    struct Stat {
        std::int64_t size = 0;
        mode_t mode = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t ino = 0;
        std::int64_t ctimeNs = 0;
    };
    virtual int fstat(int fd, Stat& out);
    virtual int stat(const QString& path, Stat& out);
};

// Reads up to n bytes at offset `at` through the layer, going on after short reads: the
// count read (less than n only at the end of the file), or -1 with errno set.
std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at);
// Writes all n bytes at offset `at`: n on success; otherwise the count written before the
// failure, with errno set (EIO when the system gave no reason).
std::int64_t writeFully(int fd, const char* buf, std::int64_t n, std::int64_t at);

// The layer in use; the real file system unless a test installed another.
FileOps& fileOps();
// Installs ops (not owned) and returns the previous layer; nullptr restores the real one.
FileOps* setFileOps(FileOps* ops);

} // namespace yk
