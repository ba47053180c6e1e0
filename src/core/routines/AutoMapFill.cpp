// The auto-map fill: the save rebuilt from its head, the auto-map file and its trailer.
#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <cerrno>

namespace yk {

namespace {

// Made absolute so that a relative folder such as "." is shown as the place that was searched.
QString placeText(const QString& folder) { return QDir::toNativeSeparators(QDir(folder).absolutePath()); }

[[noreturn]] void mapDataFailure(const QString& what, const QString& folder) {
    throw SaveError(SaveError::Kind::File, QStringLiteral("オートマップのファイル「%1」%2。\n探した場所：%3")
                                               .arg(MapDataName, what, placeText(folder)));
}

// The head runs to the end of the tail block; the trailer is the file's last bytes.
std::int64_t headSize(const SaveLayout& layout) { return std::int64_t(layout.CompListEnd) + TailBlock::Size; }

void requireFillable(const QString& savePath, const SaveLayout& layout, std::int64_t length) {
    // The auto-map is not counted: a save with nothing between head and trailer passes, and the
    // fill then inserts a map there.
    const std::int64_t needed = headSize(layout) + TrailerSize;
    if (length < needed)
        throw SaveError(SaveError::Kind::Format,
                        QStringLiteral("セーブファイル「%1」が短すぎるため、オートマップを埋められません"
                                       "（%2 バイトしかありません。少なくとも %3 バイト必要です）。")
                            .arg(displayName(savePath))
                            .arg(length)
                            .arg(needed));
}

} // namespace

QByteArray readMapData(const QString& folder) {
    const QString path = pathNoCase(folder, MapDataName);
    const int fd = fileOps().openSave(path, OpenMode::Read);
    if (fd < 0) {
        if (errno == ENOENT)
            mapDataFailure(QStringLiteral("が見つかりません"), folder);
        mapDataFailure(QStringLiteral("を開けませんでした（%1）").arg(reasonText(errno)), folder);
    }
    QByteArray data(AutoMapSize, '\0');
    // Reads at most AutoMapSize bytes from the start, so anything further in a longer file is
    // ignored.
    const std::int64_t got = readFully(fd, data.data(), AutoMapSize, 0);
    // Taken before close, which may overwrite errno; it is used only when got is negative.
    const int err = errno;
    fileOps().close(fd);
    if (got < 0)
        mapDataFailure(QStringLiteral("を読めませんでした（%1）").arg(reasonText(err)), folder);
    if (got < AutoMapSize)
        mapDataFailure(QStringLiteral("が短すぎます（%1 バイトしかありません。%2 バイト必要です）")
                           .arg(got)
                           .arg(AutoMapSize),
                       folder);
    return data;
}

// Checks the length alone and changes nothing. The fill repeats the check on its own image, so it
// does not depend on this call having been made.
void checkAutoMapFillable(const SaveRef& save, const SaveLayout& layout) {
    SaveAccess file(save);
    requireFillable(save.path, layout, file.length());
    file.close();
}

void fillAutoMapIn(SaveImage& save, const SaveLayout& layout, const QByteArray& mapData) {
    if (mapData.size() < AutoMapSize)
        throw SaveError(SaveError::Kind::Format,
                        QStringLiteral("オートマップのデータが %1 バイトに足りません。").arg(AutoMapSize));
    // Keeps the length passed to splice from going negative. Both checks come before the splice,
    // so a refusal leaves the image unchanged.
    requireFillable(save.path(), layout, save.size());
    // Between the head and the trailer: the auto-map, whatever its length was.
    const std::int64_t head = headSize(layout);
    // With a head of 1000 bytes, a trailer of 100 and a save of 1500, the 400 bytes from offset
    // 1000 give way to AutoMapSize bytes. The save grows or shrinks by the difference, and the
    // trailer stays last.
    save.splice(head, save.size() - head - TrailerSize, mapData.left(AutoMapSize));
}

SaveTrace fillAutoMapIn(const SaveRef& ref, const SaveLayout& layout, const QByteArray& mapData) {
    // The change is made on the image first, so an exception before commit leaves the file on disk
    // untouched.
    SaveImage save(ref);
    fillAutoMapIn(save, layout, mapData);
    save.commit(TempSaveName);
    return save.trace();
}

SaveTrace AutoMapFill(const SaveRef& save, const SaveLayout& layout, const QString& mapFolder) {
    // The map data is read before the save is opened, so a missing or short map file ends the
    // routine without touching the save.
    return fillAutoMapIn(save, layout, readMapData(mapFolder));
}

} // namespace yk
