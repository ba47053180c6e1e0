/*
 * Holds an exclusive lock by locking one byte of the file at the given path. lock opens or creates
 * that file and retries until it gets the byte or the wait runs out; handle_ keeps the file open
 * while the lock is held, and unlock gives up both.
 */
#include "core/files/StoreLock.h"

#include "core/files/FileLayer.h"
#include "core/files/windows/WindowsPath.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <windows.h>

namespace yk {

namespace {
HANDLE handleOf(long long h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }
} // namespace

int StoreLock::lock(const QString& path, int waitMs) {
    // A handle kept from an earlier call would be lost when handle_ is overwritten below.
    unlock();
    const HANDLE h = CreateFileW(systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return FileError::NotRegular;
    }
    QElapsedTimer waited;
    waited.start();
    // The pauses run 1, 2, 4, 8, 16, 16 ms and so on. Time is checked after a failed attempt, so a
    // waitMs of 0 still tries once.
    for (int pause = 1;; pause = std::min(pause * 2, 16)) {
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            handle_ = static_cast<long long>(reinterpret_cast<intptr_t>(h));
            return 0;
        }
        const DWORD err = GetLastError();
        if (err != ERROR_LOCK_VIOLATION || waited.elapsed() >= waitMs) {
            CloseHandle(h);
            return err == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : EIO;
        }
        QThread::msleep(pause);
    }
}

void StoreLock::unlock() noexcept {
    if (handle_ == Closed)
        return;
    const HANDLE h = handleOf(handle_);
    handle_ = Closed;
    OVERLAPPED at{};
    UnlockFileEx(h, 0, 1, 0, &at);
    CloseHandle(h); // closing releases it in any case
}

} // namespace yk
