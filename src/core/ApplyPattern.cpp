/*
 * Turns an editor's entries into bytes and puts them into the save. The makers reduce an entry to
 * an offset and a value, with NaN marking one that cannot be used. entryBytes gives the bytes or
 * nothing, and applyFieldsTo stops at the first nothing. applyFields sets that between reading the
 * image and committing it.
 */
#include "ApplyPattern.h"

#include "SaveImage.h"

#include <cmath>
#include <limits>

namespace yk {

namespace {
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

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
    // The 0 only says that the bytes are usable; it is not written.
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
    // adjust receives the value after the fit, so it never sees a NaN or a bad value.
    return toLittleEndian(f.adjust ? f.adjust(*v) : *v, f.width);
}

ApplyResult applyFieldsTo(SaveImage& image, std::span<const FieldEntry> fields) {
    ApplyResult result;
    for (const FieldEntry& f : fields) {
        const auto bytes = entryBytes(f);
        if (!bytes) {
            result.status = ApplyResult::Status::BadValue;
            // With the second of three fields bad, written stays 1 and the third is not tried.
            break;
        }
        image.put(f.offset, *bytes);
        ++result.written;
    }
    return result;
}

ApplyResult applyFields(const SaveRef& save, std::span<const FieldEntry> fields) {
    ApplyResult result;
    try {
        SaveImage image(save);
        result = applyFieldsTo(image, fields);
        // Reached after a bad value too, which is how the earlier fields get into the file.
        image.commit();
    } catch (const SaveError& e) {
        // If commit throws, written keeps its count from the image; only the status and error
        // change.
        result.status = ApplyResult::Status::Failed;
        result.error = e;
    }
    return result;
}

} // namespace yk
