#include "ApplyPattern.h"

#include "SaveAccess.h"
#include "SaveImage.h"

#include <cmath>
#include <limits>

namespace yk {

namespace {
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Writes the fields in order through write(offset, bytes), stopping at the first bad value.
// result.written counts the fields that reached the target, also when write throws.
template <typename Write>
void writeInOrder(ApplyResult& result, std::span<const FieldEntry> fields, Write&& write) {
    for (const FieldEntry& f : fields) {
        const auto bytes = entryBytes(f);
        if (!bytes) {
            result.status = ApplyResult::Status::BadValue;
            break;
        }
        write(f.offset, *bytes);
        ++result.written;
    }
}
} // namespace

FieldEntry decimalField(std::int64_t offset, Width width, const QString& text) {
    return FieldEntry{offset, width, ValueFromText(text)};
}

FieldEntry hexField(std::int64_t offset, Width width, const QString& text) {
    return FieldEntry{offset, width, ValueFromHexText(text)};
}

FieldEntry wholeTextField(std::int64_t offset, Width width, const QString& text) {
    return FieldEntry{offset, width, ValueOfWholeText(text).value_or(NotANumber)};
}

FieldEntry listField(std::int64_t offset, int index, std::function<std::int64_t(std::int64_t)> stored) {
    return FieldEntry{offset, Width::Byte, index < 0 ? NotANumber : double(index), std::move(stored)};
}

FieldEntry bytesField(std::int64_t offset, const std::optional<QByteArray>& bytes) {
    FieldEntry f{offset, Width::Byte, bytes ? 0 : NotANumber};
    f.isBytes = true;
    f.bytes = bytes.value_or(QByteArray());
    return f;
}

std::optional<QByteArray> entryBytes(const FieldEntry& f) {
    if (f.isBytes)
        return std::isnan(f.value) ? std::nullopt : std::optional(f.bytes);
    const auto v = FitWidth(f.value, f.width);
    if (!v)
        return std::nullopt;
    return toLittleEndian(f.adjust ? f.adjust(*v) : *v, f.width);
}

ApplyResult applyFields(const QString& savePath, std::span<const FieldEntry> fields) {
    ApplyResult result;
    try {
        SaveScope file(savePath);
        writeInOrder(result, fields, [&](std::int64_t at, const QByteArray& b) { file->writeBytes(at, b); });
        file->close();
    } catch (const SaveError& e) {
        result.status = ApplyResult::Status::Failed;
        // The user is told how far the save is no longer as it was.
        std::int64_t whole = 0;
        for (int i = 0; i < result.written; ++i)
            whole += fields[i].isBytes ? fields[i].bytes.size() : int(fields[i].width);
        result.partlyWritten = saveAccess().bytesWritten() > whole;
        QString note;
        if (saveAccess().bytesWritten() == 0)
            note = QStringLiteral("何も書き込んでいません。セーブファイルは元のままです。");
        else if (result.written == int(fields.size()))
            note = QStringLiteral("%1 項目はすべて書き込み済みです。").arg(result.written);
        else
            note = QStringLiteral("%1 項目のうち、先頭から %2 項目は書き込み済みです%3。")
                       .arg(fields.size())
                       .arg(result.written)
                       .arg(result.partlyWritten ? QStringLiteral("（%1 項目めは一部だけ書き込まれています）")
                                                       .arg(result.written + 1)
                                                 : QString());
        result.error = SaveError(e.kind(), e.message() + u'\n' + note);
    }
    return result;
}

ApplyResult applyFieldsTo(SaveImage& image, std::span<const FieldEntry> fields) {
    ApplyResult result;
    writeInOrder(result, fields, [&](std::int64_t at, const QByteArray& b) { image.put(at, b); });
    return result;
}

} // namespace yk
