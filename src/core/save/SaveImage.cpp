#include "core/save/SaveImage.h"

#include "core/backup/BackupStore.h"
#include "core/files/FileErrorTexts.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "core/text/Cp932.h"
#include "core/text/Messages.h"

#include <optional>

namespace yk {

namespace {

// The most that is written in place: one range of at most a page, which one write call
// puts down whole or not at all. Anything more goes through the rebuild, so that a
// failure can never leave part of a change behind.
constexpr std::int64_t MostInPlace = 4096;

} // namespace

SaveImage::SaveImage(const SaveRef& save, Reading reading) : save_(save), trace_{save.path} {
    try {
        SaveAccess file(save);
        stamp_ = file.openedStamp();
        const std::int64_t length = file.length();
        requireSaveSize(save.path, length);
        original_ = file.readBytes(0, length);
        file.close();
    } catch (const SaveError& e) {
        // A stale save is read anew, and a foreign one says so itself.
        if (reading == Reading::ForALook || e.kind() == SaveError::Kind::Stale ||
            e.message().contains(Text::NothingWritten))
            throw;
        throw SaveError(e.kind(), e.message() + u'\n' + Text::NothingWritten + Text::SaveUnchanged);
    }
    bytes_ = original_;
}

void SaveImage::require(std::int64_t at, std::int64_t n) const {
    if (at < 0 || n < 0 || at > bytes_.size() - n)
        throw SaveError(
            SaveError::Kind::Format,
            QStringLiteral("セーブファイル「%1」が途中で終わっています。").arg(displayName(save_.path)));
}

std::int64_t SaveImage::read(std::int64_t at, Width width) const {
    require(at, int(width));
    return fromLittleEndian(bytes_, at, width);
}

QByteArray SaveImage::readBytes(std::int64_t at, std::int64_t n) const {
    require(at, n);
    return bytes_.mid(at, n);
}

QString SaveImage::readText(std::int64_t at, std::int64_t n) const { return decodeCp932(readBytes(at, n)); }

void SaveImage::write(std::int64_t at, Width width, std::int64_t value) {
    put(at, toLittleEndian(value, width));
}

void SaveImage::put(std::int64_t at, const QByteArray& bytes) {
    require(at, bytes.size());
    bytes_.replace(at, bytes.size(), bytes);
}

void SaveImage::splice(std::int64_t at, std::int64_t removed, const QByteArray& inserted) {
    require(at, removed);
    bytes_.replace(at, removed, inserted);
}

// After a write of the program's own on a save held to a stamp: the stamp it is held to
// from here on (none taken: it stays, and the file's own is unknown).
void SaveImage::holdTo(const std::optional<FileStamp>& own) {
    stamp_.reset();
    if (!save_.stamp || !own)
        return;
    save_.stamp = own;
    stamp_ = own;
    trace_.stamp = own;
}

void SaveImage::commitInPlace(std::int64_t begin, std::int64_t end) {
    const BackupTicket backup = backUpBeforeWriting(save_, original_, bytes_);
    std::optional<SaveAccess> file;
    try {
        file.emplace(save_, SaveAccess::Mode::ReadWrite);
        file->expect(original_);
        file->writeBytes(begin, bytes_.mid(begin, end - begin));
        file->close();
        holdTo(file->heldTo());
    } catch (const SaveError& e) {
        // What reached the file is the program's own doing.
        if (file)
            holdTo(file->heldTo());
        const std::int64_t landed = file ? file->bytesWritten() : 0;
        markBackup(backup, landed == end - begin ? WriteState::Written : WriteState::NotWritten);
        const QString note = landed == 0 ? Text::NothingWritten + Text::SaveUnchanged
                             : landed == end - begin
                                 ? QStringLiteral("変更はすべて書き込み済みです。")
                                 : QStringLiteral("変更の一部だけを書き込んだところで止まりました。"
                                                  "セーブファイルは元のままではありません。");
        throw SaveError(e.kind(), e.message() + u'\n' + note);
    }
    markBackup(backup, WriteState::Written);
}

void SaveImage::commit(const QString& tempName) {
    if (!changed())
        return;
    if (bytes_.size() == original_.size()) {
        // The one range from the first changed byte to the last.
        qsizetype begin = 0;
        while (bytes_[begin] == original_[begin])
            ++begin;
        qsizetype end = bytes_.size();
        while (bytes_[end - 1] == original_[end - 1])
            --end;
        if (end - begin <= MostInPlace) {
            commitInPlace(begin, end);
            original_ = bytes_;
            return;
        }
    }
    commitRebuild(tempName);
    original_ = bytes_;
}

void SaveImage::commitWhole(const QString& tempName) {
    if (!changed())
        return;
    commitRebuild(tempName);
    original_ = bytes_;
}

void SaveImage::commitRebuild(const QString& tempName) {
    const BackupTicket backup = backUpBeforeWriting(save_, original_, bytes_);
    SaveTrace rebuilt{save_.path};
    try {
        SaveFileRebuild rebuild(save_, tempName, rebuilt);
        rebuild.basedOn(original_);
        rebuild.append(bytes_);
        rebuild.commit();
        trace_.add(rebuilt);
        holdTo(rebuilt.stamp);
        markBackup(backup, WriteState::Written);
    } catch (const SaveError& e) {
        trace_.add(rebuilt);
        holdTo(rebuilt.stamp);
        markBackupByFile(backup, save_.path, bytes_);
        if (e.kind() != SaveError::Kind::Stale)
            throw; // its message says the save is as it was
        throw SaveError(e.kind(), e.message() + u'\n' + Text::NothingWritten);
    }
}

} // namespace yk
