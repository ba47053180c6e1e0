#include "SaveImage.h"

#include "SaveAccess.h"
#include "SaveError.h"
#include "SaveFileRebuild.h"

#include <utility>
#include <vector>

namespace yk {

namespace {

// Changed bytes closer than this are written in one range.
constexpr std::int64_t JoinGap = 64;
// The most that is written in place: one range of at most a page, which one write call
// puts down whole or not at all. Anything more goes through the rebuild, so that a
// failure can never leave part of a change behind.
constexpr std::int64_t MostInPlace = 4096;

// The ranges [begin, end) where a and b (of one length) differ, close ones joined.
std::vector<std::pair<std::int64_t, std::int64_t>> changedRanges(const QByteArray& a, const QByteArray& b) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (!ranges.empty() && i - ranges.back().second < JoinGap)
            ranges.back().second = i + 1;
        else
            ranges.push_back({i, i + 1});
    }
    return ranges;
}

} // namespace

SaveImage::SaveImage(const QString& savePath) : path_(savePath) {
    SaveScope file(savePath, SaveAccess::Check::Stamp, SaveAccess::Mode::ReadOnly);
    const std::int64_t length = file->length();
    requireSaveSize(savePath, length);
    original_ = file->readBytes(0, length);
    file->close();
    bytes_ = original_;
}

void SaveImage::require(std::int64_t at, std::int64_t n) const {
    if (at < 0 || n < 0 || at > bytes_.size() - n)
        throw SaveError(
            SaveError::Kind::Format,
            QStringLiteral("セーブファイル「%1」が途中で終わっています。").arg(displayName(path_)));
}

std::int64_t SaveImage::read(std::int64_t at, Width width) const {
    require(at, int(width));
    return fromLittleEndian(bytes_, at, width);
}

QByteArray SaveImage::readBytes(std::int64_t at, std::int64_t n) const {
    require(at, n);
    return bytes_.mid(at, n);
}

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

void SaveImage::commitInPlace(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
    std::size_t done = 0;
    try {
        SaveScope file(path_);
        // Nothing is written into a save that no longer holds what was read.
        if (file->length() != original_.size() || file->readBytes(0, original_.size()) != original_)
            throw staleSaveError(path_);
        for (const auto& [begin, end] : ranges) {
            file->writeBytes(begin, bytes_.mid(begin, end - begin));
            ++done;
        }
        file->close();
    } catch (const SaveError& e) {
        QString note;
        if (saveAccess().bytesWritten() == 0)
            note = QStringLiteral("何も書き込んでいません。セーブファイルは元のままです。");
        else if (done == ranges.size())
            note = QStringLiteral("変更はすべて書き込み済みです。");
        else
            note = QStringLiteral("変更 %1 か所のうち %2 か所を書き込んだところで止まりました。"
                                  "セーブファイルは元のままではありません。")
                       .arg(ranges.size())
                       .arg(done);
        throw SaveError(e.kind(), e.message() + u'\n' + note);
    }
}

void SaveImage::commit(const QString& tempName) {
    if (!changed())
        return;
    const auto ranges = bytes_.size() == original_.size()
                            ? changedRanges(original_, bytes_)
                            : std::vector<std::pair<std::int64_t, std::int64_t>>{};
    if (ranges.size() == 1 && ranges[0].second - ranges[0].first <= MostInPlace)
        commitInPlace(ranges);
    else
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
    try {
        SaveFileRebuild rebuild(path_, tempName);
        rebuild.basedOn(original_);
        rebuild.append(bytes_);
        rebuild.commit();
    } catch (const SaveError& e) {
        if (e.kind() != SaveError::Kind::Stale)
            throw; // its message says the save is as it was
        throw SaveError(e.kind(), e.message() + QStringLiteral("\n何も書き込んでいません。"));
    }
}

} // namespace yk
