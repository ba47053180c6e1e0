/*
 * Supplies what the first steps of a run show: the introduction texts, the list of drives, the
 * check of a chosen folder and the sixteen slot lines. The folder passes acceptFolder() first, and
 * the FolderNames it gives back is what readSlots() searches for each slot's file. Slots are read
 * one by one, so a missing or damaged save changes its own line and no other. The functions keep
 * no state between calls.
 */
#include "editors/StartUpEditor.h"

#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/save/FieldsAt.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/common/FieldTable.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>

namespace yk {

const std::array<QString, 7> IntroLines{
    QStringLiteral("このプログラムは、"),
    QStringLiteral("ヨミカドのセーブファイルを編集するための物です。"),
    QStringLiteral("編集はセーブファイルのバックアップを作ってからやりましょう。"),
    QStringLiteral("製作：ヨミカド セーブエディタ 開発チーム"),
    QStringLiteral("このプログラムを使用したことによる損害について、"),
    QStringLiteral("作者は一切の責任を負いません。"),
    QStringLiteral("あしからず。 (バグが残ってるかも...）"),
};

const QString NoSavesMessage = QStringLiteral("このフォルダには、ヨミカドのセーブファイルはありません");
const QString UnusableDriveMessage = QStringLiteral("使用できないドライブを選択しました");
const QString UnknownSlot = QStringLiteral("不明");
const QString InUseSlot = QStringLiteral("使用中");

namespace {

// What the slot list shows of a save's head.

// Whether the file cannot be read only because another program holds it open unshared.
bool heldByAnotherProgram(const QString& path) {
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd >= 0) {
        fileOps().close(fd);
        return false;
    }
    // errno holds the reason of the failed open only until another call overwrites it, so it is
    // tested at once.
    return errno == FileError::InUse;
}

} // namespace

QStringList driveRoots() {
    QStringList roots;
#ifdef Q_OS_WIN
    // The drive letters ("C:/"), with or without a medium.
    for (const QFileInfo& drive : QDir::drives())
        roots << drive.absolutePath();
#else
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !roots.contains(v.rootPath()))
            roots << v.rootPath();
#endif
    std::sort(roots.begin(), roots.end());
    const QString current = QStorageInfo(QDir::currentPath()).rootPath();
    // Removing the current root before putting it in front keeps it from being listed twice. When
    // it is unknown, the list just stays sorted.
    roots.removeAll(current);
    if (!current.isEmpty())
        roots.prepend(current);
    return roots;
}

bool driveUsable(const QString& root) {
    const QStorageInfo info(root);
    return info.isValid() && info.isReady() && QDir(root).isReadable();
}

std::optional<FolderNames> acceptFolder(const QString& folder) {
    FolderNames names(folder);
    if (!names.hasSaves())
        return std::nullopt;
    return names;
}

std::array<SlotEntry, 16> readSlots(const FolderNames& saveFolder) {
    std::array<SlotEntry, 16> entries;
    const SlotEntry unknown{UnknownSlot, UnknownSlot, UnknownSlot};
    for (int i = 0; i < SlotCount; ++i) {
        entries[i] = unknown;
        const QString onDisk = saveFolder.find(slotFileName(i));
        if (onDisk.isEmpty())
            continue;
        // The fields go straight into the entry, so a save that ends after the name would leave
        // the line half filled; the catch therefore resets all three texts.
        try {
            SaveAccess file(SaveRef{saveFolder.folder() + onDisk});
            entries[i].name = readTextField(file, at::PlayerName);
            entries[i].level = DecimalText(readField(file, at::SaveLevel));
            entries[i].place = readTextField(file, at::SavePlace);
            file.close();
        } catch (const SaveError&) {
            // Unreadable or too short to be a save: shown like a missing slot.
            entries[i] = unknown;
            // The second open is made only after a failed read, to tell a save in use from a
            // damaged one.
            if (heldByAnotherProgram(saveFolder.folder() + onDisk))
                entries[i] = SlotEntry{InUseSlot, InUseSlot, InUseSlot};
        }
    }
    return entries;
}

bool slotLoadable(const QString& entryText) { return entryText != UnknownSlot; }

QString slotNameOnDisk(const QString& saveFolder, int slot) {
    const QString onDisk = findNoCase(saveFolder, slotFileName(slot));
    return onDisk.isEmpty() ? slotFileName(slot) : onDisk;
}

} // namespace yk
