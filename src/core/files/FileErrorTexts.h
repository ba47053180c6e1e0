#pragma once
// The texts the user reads when a file fails: the reason behind each error number, the
// name a file is shown by, and the messages of the save handle's failures, which the
// rebuild and the other writers share.
#include "core/save/SaveError.h"

#include <QString>
#include <cstdint>

namespace yk {

// The reason of a failed call (a POSIX error number or one of FileError's), as the end of
// a sentence; 0 is a file that ended before what was to be read.
QString reasonText(int err);
QString displayName(const QString& path); // the file name the user recognises

// The step of an action on the save that failed.
enum class SaveStep {
    Open,
    Size, // finding out how large the save is
    Read,
    Write,
    Flush,            // after the writes, putting them on the disk
    Check,            // after the writes, reading back what the save holds
    CloseAfterWrites, // the close that ends the writes
    Close,            // the close of a look at the save, before anything is written
    Replace,          // the save cannot be replaced at all (a second name would be parted)
};
// The failure of a step on the save at path, with the reason err: a Format failure when
// err is 0 (the save is too short), a File failure otherwise.
SaveError saveStepError(const QString& path, SaveStep step, int err);

// The save changed on disk since it was walked or last written by the program.
SaveError staleSaveError(const QString& path);
// The save changed on disk while the program was writing into it.
SaveError changedWhileWritingError(const QString& path);
// A file longer than the largest save there can be (a foreign file) of size bytes.
SaveError foreignSaveError(const QString& path, std::int64_t size);

} // namespace yk
