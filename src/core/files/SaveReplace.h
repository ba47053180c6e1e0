#pragma once
// How a new file takes the place of the save, built once on the file layer's calls: a swap
// where the file system can swap two names, a replace that keeps the old save aside where
// it can do that, a rename of the new file over the save elsewhere. Never over a save that
// changed at the last moment, and never so that a save the game wrote in the moment before
// the rename is lost unseen.
#include "core/files/FileLayer.h"

#include <QString>
#include <functional>

namespace yk {

// What the replace asks of its caller about the save the new file was made from.
struct ReplaceBasis {
    // 0 when the file at a path is still the one the new file was made from, otherwise the
    // reason (ChangedMeanwhile, or the error that kept it from telling).
    std::function<int(const QString&)> at;
    // The same for an open file.
    std::function<int(int)> open;
    // Where the system can neither swap two names nor replace a file keeping the old one
    // aside, but renames over an open file (POSIX), the save is held open from its last
    // check until after the rename: a file outlives the name it lost while it is open. When
    // the held file then is no longer the basis (open gave `why`: the game wrote into it
    // after the check), it is handed over here, open for reading, to be kept.
    std::function<void(int fd, int why)> keepReplaced;
};

// Puts the file at temp in the place of save through ops.
// Where ops can swap the two names, the files are swapped and the one swapped out (now
// under temp) is checked; when it is not the basis it is swapped back (SwapBackFailed when
// that fails, leaving the changed save under temp). Where ops can replace a file keeping
// the old one aside, the file set aside is checked the same way and, when it is not the
// basis, moved back over the new one (SwapBackFailed as above; LeftAside when even the move
// to temp fails, or when the replace itself could not put the save back: the save is under
// aside). Where the system can rename a file over an open one, the save is opened and
// checked, and held open while the new file is renamed over it; the held file is checked
// again after the rename and, when the game wrote into it meanwhile, handed to
// keepReplaced. Elsewhere (Windows on a file system without ReplaceFileW's way, or a share
// whose server refuses a rename over an open file) the save is
// moved aside and the new file renamed to the name left free, and the file aside is then
// treated as a replace that keeps the old one aside treats it. Returns 0, or -1 with the
// reason in errno. On success temp names the old save (after a swap) or nothing, and
// nothing is left under aside.
int replaceSave(FileOps& ops, const QString& temp, const QString& aside, const QString& save,
                const ReplaceBasis& basis);

} // namespace yk
