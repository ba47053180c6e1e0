#pragma once
// A file layer that makes one chosen call fail, so that a test can check that the save
// survives the failure of any single step. Install it with ScopedFileOps for the length
// of a test. Every call that is not made to fail goes to the real file system.
#include "FileLayer.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

namespace yk::testing {

enum class FileCall { Open, Pread, Pwrite, Fsync, Fchmod, Close, Rename, Unlink, Fstat, Stat };
inline constexpr std::size_t FileCallKinds = 10;

inline const char* callName(FileCall c) {
    static constexpr std::array<const char*, FileCallKinds> names{
        "open", "pread", "pwrite", "fsync", "fchmod", "close", "rename", "unlink", "fstat", "stat"};
    return names[std::size_t(c)];
}

// How the chosen call fails.
enum class Fault {
    Error, // returns -1 with the chosen errno and does nothing (close still releases the
           // descriptor, as POSIX does when close reports an error)
    Short  // pread and pwrite move half of the bytes asked for (none of a single byte) and
           // return that count; fstat and stat report a size one byte too small; the
           // other calls fail as with Error
};

// Which call fails and how: the nth call (counting from 1) of the kind `call`, and the
// times - 1 calls of that kind after it; times = 0 fails every call from the nth on.
struct FileFault {
    FileCall call = FileCall::Open;
    int nth = 1;
    Fault fault = Fault::Error;
    int err = EIO;
    int times = 1;
};

inline std::string describe(const FileFault& f) {
    return std::string(callName(f.call)) + " #" + std::to_string(f.nth) +
           (f.fault == Fault::Short ? " short" : " error") +
           (f.times == 0  ? " from then on"
            : f.times > 1 ? " x" + std::to_string(f.times)
                          : "");
}

class FailingFileOps : public FileOps {
  public:
    explicit FailingFileOps(const FileFault& fault) : plan_(fault) {}

    int calls(FileCall c) const { return counts_[std::size_t(c)]; }
    int failures() const { return failures_; } // how many calls it made fail

    int open(const QString& path, int flags, mode_t mode) override {
        return hit(FileCall::Open) ? error() : FileOps::open(path, flags, mode);
    }
    ssize_t pread(int fd, void* buf, size_t n, off_t at) override {
        if (!hit(FileCall::Pread))
            return FileOps::pread(fd, buf, n, at);
        return plan_.fault == Fault::Short ? FileOps::pread(fd, buf, n / 2, at) : error();
    }
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) override {
        if (!hit(FileCall::Pwrite))
            return FileOps::pwrite(fd, buf, n, at);
        return plan_.fault == Fault::Short ? FileOps::pwrite(fd, buf, n / 2, at) : error();
    }
    int fsync(int fd) override { return hit(FileCall::Fsync) ? error() : FileOps::fsync(fd); }
    int fchmod(int fd, mode_t mode) override {
        return hit(FileCall::Fchmod) ? error() : FileOps::fchmod(fd, mode);
    }
    int close(int fd) override {
        if (!hit(FileCall::Close))
            return FileOps::close(fd);
        FileOps::close(fd);
        return error();
    }
    int rename(const QString& from, const QString& to) override {
        return hit(FileCall::Rename) ? error() : FileOps::rename(from, to);
    }
    int unlink(const QString& path) override {
        return hit(FileCall::Unlink) ? error() : FileOps::unlink(path);
    }
    int fstat(int fd, Stat& out) override {
        return statLike(FileCall::Fstat, FileOps::fstat(fd, out), out);
    }
    int stat(const QString& path, Stat& out) override {
        return statLike(FileCall::Stat, FileOps::stat(path, out), out);
    }

  private:
    bool hit(FileCall c) {
        const int n = ++counts_[std::size_t(c)];
        const bool fails =
            c == plan_.call && n >= plan_.nth && (plan_.times == 0 || n < plan_.nth + plan_.times);
        failures_ += fails;
        return fails;
    }
    int error() const {
        errno = plan_.err;
        return -1;
    }
    int statLike(FileCall c, int real, Stat& out) {
        if (!hit(c))
            return real;
        if (plan_.fault != Fault::Short)
            return error();
        --out.size;
        return real;
    }

    FileFault plan_;
    std::array<int, FileCallKinds> counts_{};
    int failures_ = 0;
};

// Puts a file layer in place for one scope and restores the previous one.
class ScopedFileOps {
  public:
    explicit ScopedFileOps(FileOps& ops) : previous_(setFileOps(&ops)) {}
    ~ScopedFileOps() { setFileOps(previous_); }
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

  private:
    FileOps* previous_;
};

} // namespace yk::testing
