#pragma once
// The start of a run: the introduction, the choice of the install folder and the list
// of the sixteen save slots.
#include "core/files/SlotFiles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace yk {

// The introduction's seven lines.
extern const std::array<QString, 7> IntroLines;

// Messages of the folder choice.
extern const QString NoSavesMessage;
extern const QString UnusableDriveMessage;

// The drives of the machine (the drive letters on Windows, the roots of the mounted volumes
// elsewhere), the one holding the working directory first.
QStringList driveRoots();
// Whether a drive can be listed (a removable drive without a medium cannot).
bool driveUsable(const QString& root);

// The folder the user accepted, listed (its path ends in the separator), or nothing when
// it holds no save file.
std::optional<FolderNames> acceptFolder(const QString& folder);

// One line of the slot list: the player name, level and save place of a slot, or
// "不明" in all three when its file is missing or too short to hold them, or "使用中" in
// all three when another program (the game) holds the file so that it cannot be read.
struct SlotEntry {
    QString name;
    QString level;
    QString place;
};
extern const QString UnknownSlot;
extern const QString InUseSlot;
std::array<SlotEntry, 16> readSlots(const FolderNames& saveFolder);
// Whether the slot list's load button is usable for an entry (a save in use is: loading
// it says why it cannot be read, or reads it once the game has let it go).
bool slotLoadable(const QString& entryText);
// The file name of slot in saveFolder as it is spelled on disk (matched without regard to
// case), or its canonical spelling when no such file is there.
QString slotNameOnDisk(const QString& saveFolder, int slot);

} // namespace yk
