// The file layer on a POSIX system (Linux first: the swap of two names is renameat2).
#include "core/files/FileLayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace yk {

namespace {

QByteArray native(const QString& path) { return systemName(path); }

// Times become one count of nanoseconds: 2 s and 5 ns give 2000000005. A file is readOnly only
// when nobody has a write bit, so 0444 is and 0464 is not.
void fill(const struct stat& st, FileInfo& out) {
    out.size = st.st_size;
    out.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    out.device = st.st_dev;
    out.id = st.st_ino;
    out.permissions = st.st_mode & 07777;
    out.owner = st.st_uid;
    out.group = st.st_gid;
    out.links = std::uint32_t(st.st_nlink);
    out.regular = S_ISREG(st.st_mode);
    out.readOnly = (st.st_mode & 0222) == 0;
    out.ownedByUser = st.st_uid == ::geteuid();
}

// Repeats a call that a signal broke off before it did anything. The call must report failure as a
// negative result with the reason in errno.
template <typename Call> auto retryEintr(Call call) {
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

// A single call moves at most this much, well inside ssize_t everywhere.
constexpr std::int64_t MaxChunk = std::int64_t(1) << 30;

// Holds no state of its own. Its int calls fail with -1 and the reason in errno, a system number
// or one of FileError's, so clean-up after a failure must not change errno.
class PosixFileOps final : public FileOps {
public:
    int openSave(const QString& path, OpenMode mode) override {
        const QByteArray p = native(path);
        // O_NONBLOCK: opening a pipe or a device never waits for the other end.
        const int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        const int fd = retryEintr([&] { return ::open(p.constData(), flags); });
        if (fd < 0) {
            if (errno == ENXIO) // a socket, or a device without its driver
                errno = FileError::NotRegular;
            return -1;
        }
        struct stat st {};
        int err = 0;
        // The checks ask the open descriptor, not the path, so they concern the very file that is
        // returned even if the name changes hands meanwhile. The write bits are tested because
        // root can open a 0444 file for writing. O_NONBLOCK is taken off last, being needed for
        // the open alone.
        if (::fstat(fd, &st) != 0)
            err = errno;
        else if (!S_ISREG(st.st_mode))
            err = FileError::NotRegular;
        else if (mode == OpenMode::ReadWrite && (st.st_mode & 0222) == 0)
            err = FileError::ReadOnly;
        else if (const int fl = ::fcntl(fd, F_GETFL); fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
            err = errno;
        if (err != 0) {
            ::close(fd);
            // close may set errno itself, so the reason is put back after it.
            errno = err;
            return -1;
        }
        return fd;
    }
    int createExclusive(const QString& path) override {
        const QByteArray p = native(path);
        // O_EXCL fails with EEXIST on any existing name, even a link that leads nowhere. Mode 0600
        // keeps other users out from the first moment; keepAttributes can set another mode later.
        return retryEintr([&] {
            return ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
    }
    int createExclusiveForUser(const QString& path) override {
        const QByteArray p = native(path);
        // The process's umask takes its bits from 0666: with 022 the file gets 0644.
        return retryEintr([&] {
            return ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        });
    }
    std::int64_t read(int fd, void* buf, std::int64_t n, std::int64_t at) override {
        // An offset that off_t cannot hold is refused here, as the cast below would turn it into
        // another place in the file.
        if (n < 0 || at < 0 || at > std::int64_t(std::numeric_limits<off_t>::max())) {
            errno = EINVAL;
            return -1;
        }
        // May return fewer bytes than asked, and 0 at the end of the file: a request for 3 GiB
        // brings at most 1 GiB. The caller goes on from at plus the result.
        return retryEintr(
            [&] { return std::int64_t(::pread(fd, buf, std::size_t(std::min(n, MaxChunk)), off_t(at))); });
    }
    std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t at) override {
        if (n < 0 || at < 0 || at > std::int64_t(std::numeric_limits<off_t>::max())) {
            errno = EINVAL;
            return -1;
        }
        // A short count is no error here either; the rest is still to be written.
        return retryEintr(
            [&] { return std::int64_t(::pwrite(fd, buf, std::size_t(std::min(n, MaxChunk)), off_t(at))); });
    }
    int sync(int fd) override {
        return retryEintr([&] { return ::fsync(fd); });
    }
    // Not retried after EINTR: Linux has freed the descriptor by then, and its number may already
    // belong to a file another thread opened.
    int close(int fd) override { return ::close(fd); }
    int info(int fd, FileInfo& out) override {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return -1;
        fill(st, out);
        return 0;
    }
    int infoOfPath(const QString& path, FileInfo& out) override {
        struct stat st {};
        // stat follows a link, so the answer describes the file it leads to.
        if (::stat(native(path).constData(), &st) != 0)
            return -1;
        fill(st, out);
        return 0;
    }
    int keepAttributes(int fd, const FileInfo& of) override {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return -1;
        // The owner first: a change of owner may clear the set-id bits the mode then restores.
        if ((st.st_uid != of.owner || st.st_gid != of.group) && ::fchown(fd, of.owner, of.group) != 0) {
            // Both refusals become one code, which lets a caller tell an owner that can't be kept
            // from other failures. The mode is left unset then.
            if (errno == EPERM || errno == EACCES)
                errno = FileError::OwnerNotKept;
            return -1;
        }
        // Unlike the mode given to open, this one is not cut down by the umask.
        return ::fchmod(fd, mode_t(of.permissions & 07777));
    }
    int exchange(const QString& a, const QString& b) override {
#if defined(__linux__) && defined(SYS_renameat2)
        constexpr unsigned RenameExchange = 1u << 1; // RENAME_EXCHANGE
        // The swap is a single step, so neither name is ever absent. Both must exist, on the same
        // file system.
        return int(::syscall(SYS_renameat2, AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(),
                             RenameExchange));
#else
        (void)a;
        (void)b;
        errno = ENOSYS;
        return -1;
#endif
    }
    // POSIX has no call that replaces a file keeping the old one aside.
    int replaceAside(const QString&, const QString&, const QString&) override {
        errno = ENOSYS;
        return -1;
    }
    int rename(const QString& from, const QString& to) override {
        return ::rename(native(from).constData(), native(to).constData());
    }
    // Tries three ways in turn, going on only when the system lacks the one before; a taken name
    // ends it with EEXIST. After link, a first name that is already gone counts as success, since
    // the file has its new name.
    int renameNoReplace(const QString& from, const QString& to) override {
        const QByteArray f = native(from);
        const QByteArray t = native(to);
#if defined(__linux__) && defined(SYS_renameat2)
        constexpr unsigned RenameNoReplace = 1u << 0; // RENAME_NOREPLACE
        if (::syscall(SYS_renameat2, AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RenameNoReplace) == 0)
            return 0;
        // EINVAL is how a file system without this flag answers, ENOSYS a kernel without the call.
        if (errno != EINVAL && errno != ENOSYS)
            return -1;
#endif
        // A second name, then the first one goes: link never replaces either.
        if (::link(f.constData(), t.constData()) == 0)
            return ::unlink(f.constData()) == 0 || errno == ENOENT ? 0 : -1;
        if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
            return -1;
        // A file system with neither: the check and the rename leave a short window.
        struct stat st {};
        // lstat, not stat: a link that leads nowhere still takes the name.
        if (::lstat(t.constData(), &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        // Only ENOENT shows that the name is free; after any other failure the rename could
        // replace a file.
        if (errno != ENOENT)
            return -1;
        return ::rename(f.constData(), t.constData());
    }
    bool setsSaveAside() const override { return false; }
    // Open descriptors stay with the old file when its name passes to another.
    bool renamesOverOpenFiles() const override { return true; }
    int remove(const QString& path) override { return ::unlink(native(path).constData()); }
    int syncFolder(const QString& folder) override {
        const QByteArray p = native(folder.isEmpty() ? QStringLiteral(".") : folder);
        const int fd = retryEintr([&] { return ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        if (fd < 0)
            return -1;
        // Syncing a file does not put its name on the disk; a rename or a new name is sure to
        // outlast a power cut only after its folder is synced.
        const int r = retryEintr([&] { return ::fsync(fd); });
        const int err = errno;
        ::close(fd);
        errno = err;
        return r;
    }
    QString finalPath(const QString& path) override {
        // Given a null buffer, realpath allocates the result, which must go back through free. On
        // failure the path is returned as it came.
        char* resolved = ::realpath(native(path).constData(), nullptr);
        if (!resolved)
            return path;
        const QString canonical = nameFromSystem(QByteArray(resolved));
        std::free(resolved);
        return canonical;
    }
};

} // namespace

QStringList programArguments(int argc, const char* const* argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << nameFromSystem(QByteArray(argv[i]));
    return out;
}

// With folders false, folders are left out; with true, both files and folders are listed. A folder
// that can't be opened gives an empty list, just as an empty one does.
QStringList namesIn(const QString& folder, bool folders) {
    QStringList out;
    const QByteArray at = native(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(at.constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        // Some file systems report no type, so only those entries and links cost a stat. A broken
        // link fails it and is listed as a file.
        bool isFolder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) { // a link counts as what it names
            struct stat st {};
            isFolder = ::stat((at + '/' + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (folders || !isFolder)
            out << nameFromSystem(name);
    }
    ::closedir(dir);
    return out;
}

FileOps& systemFileOps() {
    static PosixFileOps ops;
    return ops;
}

} // namespace yk
