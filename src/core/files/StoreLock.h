#pragma once
// The lock a slot's backup store is changed under: an exclusive lock on a file of the
// store (flock, LockFileEx), which the system releases when the process ends however it
// ends, so that no lock is ever left behind. Two editors (two windows, two users of one
// folder) take turns; nobody waits longer than asked.
#include <QString>

namespace yk {

class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock() { unlock(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Opens (or makes) the lock file at path and takes the lock, trying again for up to
    // waitMs while another holds it: 0, or the reason (EWOULDBLOCK: another held it all
    // that time; FileError::NotRegular: no regular file has the name).
    int lock(const QString& path, int waitMs);
    void unlock() noexcept;
    bool locked() const { return handle_ != Closed; }

private:
    static constexpr long long Closed = -1;
    long long handle_ = Closed; // the file descriptor, or the HANDLE
};

} // namespace yk
