/*
 * Turns what a form holds into FieldEntry values and puts them into a save's image. The builders
 * only record the input, marking what is unusable with NaN; entryBytes judges it later, as
 * applyFieldsTo reaches each entry in order. applyFieldsTo changes the image in memory, and the
 * applyFields overloads add the commit, the one that takes a SaveRef going through changeImage.
 * Bad values and SaveErrors both end in the ApplyResult, from which badValueDetails words the
 * message for a bad value.
 */
#include "core/save/ApplyPattern.h"

#include "core/save/SaveImage.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace yk {

namespace {
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The hexadecimal form spans the whole bit pattern and ignores shift. In decimal a byte is
// unsigned, a word and a long signed, and shift moves both ends: a byte with shift 1 gives 1～256.
QString rangeText(Width width, bool hex, int shift) {
    if (hex) {
        const QString top = width == Width::Byte   ? QStringLiteral("FF")
                            : width == Width::Word ? QStringLiteral("FFFF")
                                                   : QStringLiteral("FFFFFFFF");
        return QStringLiteral("0～%1（16進数）").arg(top);
    }
    const std::int64_t low = width == Width::Byte ? 0 : width == Width::Word ? -32768 : -2147483648LL;
    const std::int64_t high = width == Width::Byte ? 255 : width == Width::Word ? 32767 : 2147483647LL;
    return QStringLiteral("%1～%2").arg(low + shift).arg(high + shift);
}

FieldEntry shownAs(FieldEntry entry, const QString& name, const QString& control) {
    entry.name = name;
    entry.control = control;
    return entry;
}

FieldEntry decimalField(std::int64_t offset, Width width, const QString& text) {
    FieldEntry f{offset, width, ValueFromText(text)};
    f.range = rangeText(width, false);
    return f;
}

FieldEntry hexField(std::int64_t offset, Width width, const QString& text) {
    FieldEntry f{offset, width, ValueFromHexText(text)};
    f.range = rangeText(width, true);
    return f;
}

FieldEntry wholeTextField(std::int64_t offset, Width width, const QString& text) {
    FieldEntry f{offset, width, ValueOfWholeText(text).value_or(NotANumber)};
    f.range = rangeText(width, false) + QStringLiteral("の数");
    return f;
}

FieldEntry listField(std::int64_t offset, int index, std::function<std::int64_t(std::int64_t)> stored) {
    FieldEntry f{offset, Width::Byte, index < 0 ? NotANumber : double(index), std::move(stored)};
    f.range = QStringLiteral("一覧から選ぶ");
    return f;
}

FieldEntry bytesField(std::int64_t offset, const std::optional<QByteArray>& bytes) {
    // The value is only a flag here: 0 when there are bytes, even an empty array, and NaN when
    // there are none. The width plays no part, as entryBytes returns the bytes before looking at
    // it.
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
    // adjust gets a value already fitted to the width; what it returns is not fitted again.
    return toLittleEndian(f.adjust ? f.adjust(*v) : *v, f.width);
}

QString badValueDetails(const ApplyResult& result) {
    if (!result.badField)
        return {};
    const ApplyResult::BadField& bad = *result.badField;
    const QString name = bad.name.isEmpty() ? QStringLiteral("（名前のない項目）") : bad.name;
    QString text = QStringLiteral("「%1」の値が正しくありません").arg(name);
    if (!bad.range.isEmpty())
        text += QStringLiteral("（%1）").arg(bad.range);
    text += QStringLiteral("。\n");
    if (result.writtenFields == 0)
        return text + QStringLiteral("何も書き込んでいません。");
    return text + QStringLiteral("それより前の %1 項目は書き込みました。「%2」から後は書き込んでいません。")
                      .arg(result.writtenFields)
                      .arg(name);
}

ApplyResult applyFieldsTo(SaveImage& image, std::span<const FieldEntry> fields) {
    ApplyResult result;
    // A field written in two places (a copy of it, an id in the slot too) counts once.
    QStringList named;
    for (const FieldEntry& f : fields) {
        const auto bytes = entryBytes(f);
        if (!bytes) {
            // The earlier puts stay in the image: with the third of five entries bad, two are put
            // and the last two are never looked at.
            result.status = ApplyResult::Status::BadValue;
            result.badField = ApplyResult::BadField{f.name, f.control, f.range};
            break;
        }
        image.put(f.offset, *bytes);
        ++result.written;
        // Entries without a name cannot be matched to each other, so each counts by itself: two
        // entries named A and one unnamed give written 3 and writtenFields 2.
        if (f.name.isEmpty())
            ++result.writtenFields;
        else if (!named.contains(f.name))
            named << f.name;
    }
    result.writtenFields += int(named.size());
    return result;
}

ApplyResult changeImage(const SaveRef& save, const std::function<ApplyResult(SaveImage&)>& change) {
    // Declared outside the try so that the trace can still be read after change throws; it stays
    // empty when reading the save fails.
    std::optional<SaveImage> image;
    ApplyResult result;
    try {
        image.emplace(save);
        result = change(*image);
    } catch (const SaveError& e) {
        result = ApplyResult::failed(e);
    }
    if (image)
        result.trace = image->trace();
    return result;
}

ApplyResult applyFields(SaveImage& image, std::span<const FieldEntry> fields) {
    ApplyResult result;
    try {
        result = applyFieldsTo(image, fields);
        // Reached after a bad value too, which is how the fields before it get into the file; a
        // put that throws skips it.
        image.commit();
    } catch (const SaveError& e) {
        // Only status and error are replaced, so the counts and badField set before a failed
        // commit are kept.
        result.status = ApplyResult::Status::Failed;
        result.error = e;
    }
    result.trace = image.trace();
    return result;
}

ApplyResult applyFields(const SaveRef& save, std::span<const FieldEntry> fields) {
    return changeImage(save, [&](SaveImage& image) { return applyFields(image, fields); });
}

} // namespace yk
