#include "core/files/SaveReplace.h"

#include <cerrno>

namespace yk {

namespace {
// The file system cannot do what was asked (and something simpler may be tried).
bool unsupported(int err) { return err == ENOSYS || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP; }

// The new file has replaced the save, which now lies under aside: it is checked, and when
// it is not the basis (the game saved at the last moment) moved back over the new one, or
// at least under the temporary name, where the user is told to look.
int checkAside(FileOps& ops, const QString& temp, const QString& aside, const QString& save,
               const ReplaceBasis& basis) {
    const int why = basis.at(aside);
    if (why == 0) {
        ops.remove(aside); // the save this replace replaced
        return 0;
    }
    if (ops.rename(aside, save) == 0)
        errno = why;
    else
        errno = ops.rename(aside, temp) == 0 ? FileError::SwapBackFailed : FileError::LeftAside;
    return -1;
}

// A rename of the new file over the save, which is checked through a handle held open until
// after the rename: a game save that lands between the check and the rename is still there
// to be seen, and kept.
// refused tells that the rename itself was refused as busy, as a share that a Windows server
// serves refuses a rename over an open file.
int renameOverHeld(FileOps& ops, const QString& temp, const QString& save, const ReplaceBasis& basis,
                   bool& refused) {
    const int held = ops.openSave(save, OpenMode::Read);
    if (held < 0)
        return -1;
    int why = basis.open(held);
    if (why == 0 && ops.rename(temp, save) != 0) {
        why = errno;
        refused = why == EBUSY; // the server's "sharing violation"
    } else if (why == 0) {
        if (const int after = basis.open(held); after != 0)
            basis.keepReplaced(held, after);
    }
    ops.close(held);
    errno = why;
    return why == 0 ? 0 : -1;
}
} // namespace

int replaceSave(FileOps& ops, const QString& temp, const QString& aside, const QString& save,
                const ReplaceBasis& basis) {
    if (ops.exchange(temp, save) == 0) {
        const int why = basis.at(temp);
        if (why == 0)
            return 0;
        // The game saved at the last moment: its file goes back under the save's name.
        errno = ops.exchange(temp, save) == 0 ? why : FileError::SwapBackFailed;
        return -1;
    }
    if (!unsupported(errno))
        return -1;
    if (ops.replaceAside(temp, save, aside) == 0)
        return checkAside(ops, temp, aside, save, basis);
    if (!unsupported(errno))
        return -1;
    bool refused = false;
    if (ops.renamesOverOpenFiles()) {
        const int r = renameOverHeld(ops, temp, save, basis, refused);
        if (!refused)
            return r;
    }
    // A system that renames no file over an open one (Windows) does in two renames what a
    // replace that keeps the old save aside does in one: the save goes aside (a rename
    // keeps its size and time), and the new file takes the name left free, unless the game
    // wrote a save under it in that moment.
    if (ops.renameNoReplace(save, aside) != 0)
        return -1;
    if (ops.renameNoReplace(temp, save) != 0) {
        const int err = errno;
        if (err == EEXIST) { // the game's save: it stays, and so does the old one unless it is the basis
            errno = basis.at(aside) == 0 && ops.remove(aside) == 0 ? FileError::ChangedMeanwhile
                                                                   : FileError::LeftAside;
            return -1;
        }
        errno = ops.renameNoReplace(aside, save) == 0 ? err : FileError::LeftAside;
        return -1;
    }
    return checkAside(ops, temp, aside, save, basis);
}

} // namespace yk
