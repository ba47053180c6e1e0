#pragma once
// Test helpers of the flag editor's routines: a save in a temporary folder that the
// session points at, a file layer that fails one chosen call, and a byte comparison that
// names the first difference.
#include "FileLayer.h"
#include "LayoutWalk.h"
#include "SaveBuilder.h"
#include "Session.h"
#include "SlotFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <set>

namespace yk::systest {

// A save written into a fresh folder, chosen as the session's slot and walked as the edit
// menu walks it.
struct TempSave {
    QTemporaryDir dir;
    QString folder;
    QString path;

    explicit TempSave(const fixture::SaveBuilder& builder) : TempSave(builder.build()) {}
    explicit TempSave(const QByteArray& bytes)
        : folder(withSeparator(dir.path())), path(folder + QStringLiteral("save0000.dds")) {
        fixture::writeFile(path, bytes);
        Session& s = session();
        s.SaveFolder = folder;
        s.SaveName = QStringLiteral("save0000.dds");
        s.SavePath = path;
        s.walked.reset();
        LayoutWalk(path);
    }
    QByteArray bytes() const { return fixture::readFile(path); }
    void writeMapData(const QByteArray& b, const QString& name = QStringLiteral("Mapdata.ams")) const {
        fixture::writeFile(folder + name, b);
    }
    bool tempLeft() const { return !findNoCase(folder, QStringLiteral("TMP.DDS")).isEmpty(); }
};

// The first offset at which a and b differ, or -1 when they are equal.
inline qsizetype firstDifference(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : n;
}

// Fails the first call of one kind whose path (or, for the calls on an open file, the
// path it was opened with) contains pathPart, with err.
class FailingOps : public FileOps {
public:
    enum class Call { Open, Pread, Pwrite, Fsync, Fchmod, Close, Rename, Unlink };
    FailingOps(Call call, QString pathPart, int err = EIO)
        : call_(call), part_(std::move(pathPart)), err_(err) {}
    bool failed() const { return failed_; }

    int open(const QString& path, int flags, mode_t mode) override {
        if (hit(Call::Open, matches(path)))
            return -1;
        const int fd = FileOps::open(path, flags, mode);
        if (fd >= 0 && matches(path))
            fds_.insert(fd);
        return fd;
    }
    ssize_t pread(int fd, void* buf, size_t n, off_t at) override {
        return hit(Call::Pread, fds_.count(fd) > 0) ? -1 : FileOps::pread(fd, buf, n, at);
    }
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) override {
        return hit(Call::Pwrite, fds_.count(fd) > 0) ? -1 : FileOps::pwrite(fd, buf, n, at);
    }
    int fsync(int fd) override { return hit(Call::Fsync, fds_.count(fd) > 0) ? -1 : FileOps::fsync(fd); }
    int fchmod(int fd, mode_t mode) override {
        return hit(Call::Fchmod, fds_.count(fd) > 0) ? -1 : FileOps::fchmod(fd, mode);
    }
    int close(int fd) override {
        const bool ours = fds_.erase(fd) > 0;
        const int r = FileOps::close(fd);
        return hit(Call::Close, ours) ? -1 : r;
    }
    int rename(const QString& from, const QString& to) override {
        return hit(Call::Rename, matches(from) || matches(to)) ? -1 : FileOps::rename(from, to);
    }
    int unlink(const QString& path) override {
        return hit(Call::Unlink, matches(path)) ? -1 : FileOps::unlink(path);
    }

private:
    bool matches(const QString& path) const { return path.contains(part_, Qt::CaseInsensitive); }
    bool hit(Call c, bool ours) {
        if (failed_ || c != call_ || !ours)
            return false;
        failed_ = true;
        errno = err_;
        return true;
    }
    Call call_;
    QString part_;
    int err_;
    bool failed_ = false;
    std::set<int> fds_;
};

// Makes folder the working directory for one scope (where "Mapdata.ams" is looked for).
class CwdScope {
public:
    explicit CwdScope(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CwdScope() { QDir::setCurrent(previous_); }
    CwdScope(const CwdScope&) = delete;
    CwdScope& operator=(const CwdScope&) = delete;

private:
    QString previous_;
};

// Installs a file layer for one scope.
class OpsScope {
public:
    explicit OpsScope(FileOps* ops) : previous_(setFileOps(ops)) {}
    ~OpsScope() { setFileOps(previous_); }
    OpsScope(const OpsScope&) = delete;
    OpsScope& operator=(const OpsScope&) = delete;

private:
    FileOps* previous_;
};

} // namespace yk::systest
