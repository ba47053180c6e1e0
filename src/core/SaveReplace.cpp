#include "SaveReplace.h"

#include "SlotFiles.h"

#include <QFileInfo>
#include <cerrno>

namespace yk {

namespace {
// The file system cannot do what was asked (and something simpler may be tried).
bool unsupported(int err) { return err == ENOSYS || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP; }
} // namespace

int replaceSave(FileOps& ops, const QString& temp, const QString& aside, const QString& save,
                const std::function<int(const QString&)>& isBasis) {
    if (ops.exchange(temp, save) == 0) {
        const int basis = isBasis(temp);
        if (basis == 0)
            return 0;
        // The game saved at the last moment: its file goes back under the save's name.
        errno = ops.exchange(temp, save) == 0 ? basis : FileError::SwapBackFailed;
        return -1;
    }
    if (!unsupported(errno))
        return -1;
    if (ops.replaceAside(temp, save, aside) == 0) {
        const int basis = isBasis(aside);
        if (basis == 0) {
            // The old save, set aside: the save this replace replaced.
            ops.remove(aside);
            return 0;
        }
        // The game saved at the last moment: its file goes back over the new one, or at
        // least under the temporary name, where the user is told to look.
        if (ops.rename(aside, save) == 0)
            errno = basis;
        else
            errno = ops.rename(aside, temp) == 0 ? FileError::SwapBackFailed : FileError::LeftAside;
        return -1;
    }
    if (!unsupported(errno))
        return -1;
    // Neither: the check and the rename leave a short window.
    if (const int basis = isBasis(save); basis != 0) {
        errno = basis;
        return -1;
    }
    return ops.rename(temp, save);
}

} // namespace yk
