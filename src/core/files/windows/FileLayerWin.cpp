// The file layer on Windows. Files are opened with CreateFileW (binary, the handle not
// inherited by child processes) and registered with the C runtime only to get a small
// integer handle; every read and write goes through ReadFile/WriteFile at an offset.
// Windows has no permission bits: the read-only attribute stands for "nobody may write",
// and a file's permissions read as 0444 or 0666. It has no swap of two names in one step
// either: ReplaceFileW puts a new file in place and keeps the old one under a name aside;
// the folder needs no sync of its own. Every path reaches the system in the long form
// (WindowsPath.h).
#include "core/files/FileLayer.h"
#include "core/files/windows/WindowsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace yk {

std::wstring systemPath(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\?\\")) || native.startsWith(QLatin1String("\\\\.\\")))
        return native.toStdWString(); // the long form already, or a device
    const QString clean = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (clean.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + clean.mid(2)).toStdWString();
    if (clean.size() >= 3 && clean[0].isLetter() && clean[1] == u':' && clean[2] == u'\\')
        return (QLatin1String("\\\\?\\") + clean).toStdWString();
    return native.toStdWString(); // relative, or rooted without a drive
}

namespace {

// The system's reason as the layer's error number.
int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileError::InUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return ENOSYS;
    case ERROR_INVALID_PARAMETER: return EINVAL;
    default: return EIO;
    }
}

// Fails the call with the system's last reason.
int failed() {
    errno = errnoOf(GetLastError());
    return -1;
}

HANDLE handleOf(int fd) {
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A small integer for the handle; closing it closes the handle.
int registered(HANDLE h) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

// 100 ns ticks since 1601 as nanoseconds since 1970, as on every other system.
constexpr std::int64_t TicksTo1970 = 116444736000000000;
std::int64_t nanoseconds(LARGE_INTEGER ticks) { return (ticks.QuadPart - TicksTo1970) * 100; }

int fill(HANDLE h, FileInfo& out) {
    BY_HANDLE_FILE_INFORMATION by{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(h, &by) ||
        !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        return failed();
    out.size = (std::int64_t(by.nFileSizeHigh) << 32) | by.nFileSizeLow;
    out.mtimeNs = nanoseconds(basic.LastWriteTime);
    out.ctimeNs = nanoseconds(basic.ChangeTime);
    out.device = by.dwVolumeSerialNumber;
    out.id = (std::uint64_t(by.nFileIndexHigh) << 32) | by.nFileIndexLow;
    out.readOnly = (by.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    out.permissions = out.readOnly ? 0444 : 0666;
    out.owner = 0;
    out.group = 0;
    out.ownedByUser = true; // no owner to tell: the folder's permissions decide
    out.links = by.nNumberOfLinks;
    out.regular = GetFileType(h) == FILE_TYPE_DISK &&
                  (by.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    return 0;
}

// A single call moves at most this much (ReadFile and WriteFile count in 32 bits).
constexpr std::int64_t MaxChunk = std::int64_t(1) << 30;

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED o{};
    o.Offset = DWORD(offset & 0xFFFFFFFF);
    o.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return o;
}

// Every other process may go on reading, writing and renaming the file while it is open
// here: the game is never locked out of its own save.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether another program holds the file open so that it may not be removed or replaced.
bool heldOpen(const QString& path) {
    const HANDLE h =
        CreateFileW(systemPath(path).c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
}

// Whether the file system keeps a file's index through a rename: NTFS and ReFS do, the
// FAT family numbers a file by where its folder entry lies.
bool keepsIdThroughRename(const std::wstring& path) {
    const HANDLE h =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true; // the replace itself says what is wrong
    wchar_t system[MAX_PATH + 1] = {};
    const bool known =
        GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1);
    CloseHandle(h);
    return !known || (_wcsnicmp(system, L"FAT", 3) != 0 && _wcsicmp(system, L"exFAT") != 0);
}

class WindowsFileOps final : public FileOps {
public:
    int openSave(const QString& path, OpenMode mode) override {
        const std::wstring p = systemPath(path);
        const DWORD attributes = GetFileAttributesW(p.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return failed();
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
            errno = FileError::NotRegular;
            return -1;
        }
        if (mode == OpenMode::ReadWrite && (attributes & FILE_ATTRIBUTE_READONLY)) {
            errno = FileError::ReadOnly;
            return -1;
        }
        const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
        const HANDLE h =
            CreateFileW(p.c_str(), access, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return failed();
        FileInfo st;
        int err = 0;
        if (fill(h, st) != 0)
            err = errno;
        else if (!st.regular)
            err = FileError::NotRegular;
        else if (mode == OpenMode::ReadWrite && st.readOnly)
            err = FileError::ReadOnly;
        if (err != 0) {
            CloseHandle(h);
            errno = err;
            return -1;
        }
        return registered(h);
    }
    int createExclusive(const QString& path) override {
        // CREATE_NEW fails on any existing name; a link under the name is never followed.
        const HANDLE h =
            CreateFileW(systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return failed();
        return registered(h);
    }
    // No permission bits: the new file is the user's as any other.
    int createExclusiveForUser(const QString& path) override { return createExclusive(path); }
    std::int64_t read(int fd, void* buf, std::int64_t n, std::int64_t offset) override {
        if (n < 0 || offset < 0) {
            errno = EINVAL;
            return -1;
        }
        OVERLAPPED o = at(offset);
        DWORD got = 0;
        if (!ReadFile(handleOf(fd), buf, DWORD(std::min(n, MaxChunk)), &got, &o)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return 0;
            return failed();
        }
        return got;
    }
    std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t offset) override {
        if (n < 0 || offset < 0) {
            errno = EINVAL;
            return -1;
        }
        OVERLAPPED o = at(offset);
        DWORD put = 0;
        if (!WriteFile(handleOf(fd), buf, DWORD(std::min(n, MaxChunk)), &put, &o))
            return failed();
        return put;
    }
    int sync(int fd) override { return FlushFileBuffers(handleOf(fd)) ? 0 : failed(); }
    int close(int fd) override { return _close(fd) == 0 ? 0 : failed(); }
    int info(int fd, FileInfo& out) override { return fill(handleOf(fd), out); }
    int infoOfPath(const QString& path, FileInfo& out) override {
        // Attributes only, so that a file held open by the game can still be looked at;
        // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too (and reported as one).
        const HANDLE h = CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return failed();
        const int r = fill(h, out);
        const int err = errno;
        CloseHandle(h);
        errno = err;
        return r;
    }
    int keepAttributes(int fd, const FileInfo& of) override {
        // No owner to keep: the new file has the folder's permissions, as the save has.
        // Of the permissions, only "read-only" exists.
        FILE_BASIC_INFO basic{};
        const HANDLE h = handleOf(fd);
        if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
            return failed();
        const DWORD wanted = of.readOnly ? basic.FileAttributes | FILE_ATTRIBUTE_READONLY
                                         : basic.FileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (wanted == basic.FileAttributes)
            return 0;
        basic.FileAttributes = wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted;
        // Times of 0 stay as they are.
        basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
        basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
        return SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic) ? 0 : failed();
    }
    int exchange(const QString&, const QString&) override {
        errno = ENOSYS;
        return -1;
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        const std::wstring replaced = systemPath(to);
        const std::wstring replacement = systemPath(from);
        const std::wstring backup = systemPath(aside);
        if (!keepsIdThroughRename(replaced)) { // the file aside would not keep its id
            errno = ENOSYS;
            return -1;
        }
        // Nothing is removed to make room for the old save: the rebuild has moved whatever
        // had the aside name out of the way before it began.
        if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return 0;
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            // The save went aside, the new file stayed where it was: the save comes back,
            // but never over a file that took its name meanwhile.
            if (!MoveFileExW(backup.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH)) {
                errno = FileError::LeftAside;
                return -1;
            }
            [[fallthrough]];
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_ACCESS_DENIED:
            // Both files have their names. The save refused to move: when another program
            // holds it open, say so.
            errno = heldOpen(to) ? FileError::InUse : EACCES;
            return -1;
        default: errno = errnoOf(error); return -1;
        }
    }
    int rename(const QString& from, const QString& to) override {
        // The replace reaches the disk before the call returns.
        if (MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        // A file another program holds open without letting it be replaced refuses as
        // "access denied"; say it is in use when that is why.
        errno = error == ERROR_ACCESS_DENIED && heldOpen(to) ? FileError::InUse : errnoOf(error);
        return -1;
    }
    int renameNoReplace(const QString& from, const QString& to) override {
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
        return MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : failed();
    }
    bool setsSaveAside() const override { return true; }
    // MoveFileExW refuses to replace a file that is open, even one shared for deletion.
    bool renamesOverOpenFiles() const override { return false; }
    int remove(const QString& path) override { return DeleteFileW(systemPath(path).c_str()) ? 0 : failed(); }
    int syncFolder(const QString&) override { return 0; }
    QString finalPath(const QString& path) override {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? path : canonical;
    }
};

} // namespace

// Windows hands a program its arguments in UTF-16; Qt keeps them so.
QStringList programArguments(int, const char* const*) { return QCoreApplication::arguments().mid(1); }

QStringList namesIn(const QString& folder, bool folders) {
    QStringList out;
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::Files | QDir::Hidden | QDir::System |
                        (folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Filters()));
    while (it.hasNext()) {
        it.next();
        out << it.fileName();
    }
    return out;
}

FileOps& systemFileOps() {
    static WindowsFileOps ops;
    return ops;
}

} // namespace yk
