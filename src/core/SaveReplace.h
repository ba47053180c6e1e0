#pragma once
// How a new file takes the place of the save, built once on the file layer's calls: a swap
// where the file system can swap two names, a replace that keeps the old save aside where
// it can do that, a check and a rename elsewhere. Never over a save that changed at the
// last moment.
#include "FileLayer.h"

#include <QString>
#include <functional>

namespace yk {

// Puts the file at temp in the place of save through ops. isBasis(path) tells whether the
// file at path is still the one the new file was made from: 0 when it is, otherwise the
// reason (ChangedMeanwhile or the error that kept it from telling).
// Where ops can swap the two names, the files are swapped and the one swapped out (now
// under temp) is checked; when it is not the basis it is swapped back (SwapBackFailed when
// that fails, leaving the changed save under temp). Where ops can replace a file keeping
// the old one aside, the file set aside is checked the same way and, when it is not the
// basis, moved back over the new one (SwapBackFailed as above; LeftAside when even the move
// to temp fails, or when the replace itself could not put the save back: the save is under
// aside). Elsewhere the save is checked and then replaced. Returns 0, or -1 with the reason
// in errno. On success temp names the old save (after a swap) or nothing, and nothing is
// left under aside.
int replaceSave(FileOps& ops, const QString& temp, const QString& aside, const QString& save,
                const std::function<int(const QString&)>& isBasis);

} // namespace yk
