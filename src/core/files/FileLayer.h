#pragma once
// The file-system calls the save core makes, behind one interface: the build picks the
// real system's layer (posix/ or windows/), and tests put in one that makes any call fail
// and check that the save survives. How a save is replaced is built on these calls once,
// for every layer (SaveReplace.h).
//
// Paths use "/" between their parts. Sizes and offsets are 64-bit on every system. A call
// that fails returns -1 (a read or write: a short count) and leaves the reason in errno as
// a POSIX error number or one of the layer's own numbers below; a layer for another
// system translates its own codes into these.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace yk {

// How a save is opened: never created, never truncated.
enum class OpenMode { Read, ReadWrite };

// The layer's own reasons, beside the system's error numbers.
namespace FileError {
inline constexpr int NotRegular = 0x7100;       // a folder, pipe, socket or device under the name
inline constexpr int ReadOnly = 0x7101;         // the file is marked read-only
inline constexpr int OwnerNotKept = 0x7102;     // the new file cannot be given the save's owner
inline constexpr int ChangedMeanwhile = 0x7103; // the save changed at the moment of replacing it
inline constexpr int SwapBackFailed = 0x7104;   // the changed save could not be put back
inline constexpr int HardLinked = 0x7105;       // the save has other names a replace would part
inline constexpr int InUse = 0x7106;            // another program (the game) holds the file locked
inline constexpr int LeftAside = 0x7107;        // the save could not be put back from aside
} // namespace FileError

// What the core knows of a file.
struct FileInfo {
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0; // last change of the contents
    std::int64_t ctimeNs = 0; // last change of the contents or attributes
    std::uint64_t device = 0; // device and id together name the file itself
    std::uint64_t id = 0;
    std::uint32_t permissions = 0; // the 0777 bits (and 07000); a layer without them maps its own
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t links = 1; // how many names the file has
    bool regular = false;    // an ordinary file, not a folder, pipe, socket or device
    bool readOnly = false;   // nobody may write it (no write permission bit, or marked so)
    bool ownedByUser = true; // the process's own user owns it (always, where files have no owner)
};

// Each call is one system call, or as close to one as the system allows; what the core
// makes of them is not the layer's business. A layer implements every call: one that its
// system cannot make fails with ENOSYS.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Opens an existing file without ever waiting (a pipe or device under the name does
    // not hang the caller), and keeps it open only when it is a regular file (NotRegular
    // otherwise). ReadWrite refuses a read-only file (ReadOnly), also where the process
    // could write it anyway. Returns the handle, >= 0.
    virtual int openSave(const QString& path, OpenMode mode) = 0;
    // Creates a new file for writing that only its owner may read, failing when anything,
    // a link included, already has the name. Returns the handle.
    virtual int createExclusive(const QString& path) = 0;
    // The same for a file that is the user's own from the start (an exported record): it
    // gets the permissions any new file of the process gets (0666 less the umask). A layer
    // without permission bits creates it as createExclusive does.
    virtual int createExclusiveForUser(const QString& path) = 0;
    // Up to n bytes at offset at: the count (0 at the end of the file), or -1.
    virtual std::int64_t read(int fd, void* buf, std::int64_t n, std::int64_t at) = 0;
    // Up to n bytes at offset at: the count written, or -1.
    virtual std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t at) = 0;
    // Puts what was written on the disk.
    virtual int sync(int fd) = 0;
    // Releases the handle, also when it reports a failure.
    virtual int close(int fd) = 0;
    virtual int info(int fd, FileInfo& out) = 0;
    // Of the file a path names, following links.
    virtual int infoOfPath(const QString& path, FileInfo& out) = 0;
    // Gives the open file the permissions, owner and group of another (OwnerNotKept when
    // the process may not give it that owner or group).
    virtual int keepAttributes(int fd, const FileInfo& of) = 0;
    // Swaps the files two names stand for in one step; ENOSYS (or EINVAL) where the file
    // system cannot.
    virtual int exchange(const QString& a, const QString& b) = 0;
    // Puts the file at from in the place of the file at to in one call, moving the file it
    // replaces to aside (over any leftover there) as the same file: its device and id stay
    // what they were. ENOSYS where the system has no such call, or where the file system
    // would give the file aside another id. On failure both files keep their names, except
    // with LeftAside: the file that was at to could not be put back from aside.
    virtual int replaceAside(const QString& from, const QString& to, const QString& aside) = 0;
    // Moves from over to in one step.
    virtual int rename(const QString& from, const QString& to) = 0;
    // Gives the file (or link, or folder) at from the name to, failing with EEXIST when
    // anything already has that name: nothing is ever replaced.
    virtual int renameNoReplace(const QString& from, const QString& to) = 0;
    // Whether replaceAside is the layer's way to put a new file in a file's place: true
    // where the system can replace a file keeping the old one aside, but cannot swap two.
    virtual bool setsSaveAside() const = 0;
    // Whether rename may put a file over one that is open: true on POSIX systems (the open
    // file lives on without its name), false on Windows (the rename is refused).
    virtual bool renamesOverOpenFiles() const = 0;
    virtual int remove(const QString& path) = 0;
    // Makes the latest changes of the names in folder durable.
    virtual int syncFolder(const QString& folder) = 0;
    // The path of the file a link (or a chain of them) finally names, in "/" form; the path
    // itself when it is no link or names nothing.
    virtual QString finalPath(const QString& path) = 0;
};

// Reads up to n bytes at offset `at` through the layer, going on after short reads: the
// count read (less than n only at the end of the file), or -1 with errno set.
std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at);
// Writes all n bytes at offset `at`: n on success; otherwise the count written before the
// failure, with errno set (EIO when the system gave no reason).
std::int64_t writeFully(int fd, const char* buf, std::int64_t n, std::int64_t at);

// Names as the system spells them. Where a name is bytes (POSIX), its bytes are read as
// UTF-8, and each byte that is no part of valid UTF-8 becomes the code unit U+DC00 + byte
// (a lone low surrogate, which no valid text holds): every name, a folder unpacked from an
// archive in another code page's bytes too, comes into a QString and goes back to the
// system byte for byte. Windows names are UTF-16 already and pass as they are.
QString nameFromSystem(const QByteArray& bytes);
QByteArray systemName(const QString& name);
// The arguments a program was started with (argv[1] on), as paths for the file layer: on
// POSIX through nameFromSystem, on Windows as the system passed them in UTF-16 (the
// QCoreApplication must exist).
QStringList programArguments(int argc, const char* const* argv);
// The names of a folder's entries, unsorted, hidden ones included: its files, links and
// special files, and with `folders` also its folders (never "." and ".."); empty when the
// folder cannot be read.
QStringList namesIn(const QString& folder, bool folders = false);
// A path read through Qt's own file classes (the folder lists), which show each name that
// is not UTF-8 with U+FFFD in place of its bytes, as the system names it: each such part is
// the one entry of its folder that Qt shows so. A path Qt showed unchanged is returned as
// it is.
QString pathOnDisk(const QString& shown);
// The process's working folder as the system names it.
QString workingFolder();

// The real file system's layer of the system the program was built for.
FileOps& systemFileOps();
// The layer in use; the real file system unless a test installed another.
FileOps& fileOps();
// Installs ops (not owned) and returns the previous layer; nullptr restores the real one.
FileOps* setFileOps(FileOps* ops);

} // namespace yk
