/*
 * Moves values between a table of BoxField rows and the texts of an editor's boxes. Loading reads
 * each row's field within one open of the save and formats it; applying turns each text into a
 * FieldEntry and passes the whole list to applyFields. Both directions take offset, width and
 * shift from the same row.
 */
#include "FieldBoxes.h"

#include "SaveAccess.h"

#include <algorithm>

namespace yk {

namespace {
// The value is narrowed to the field's width before it is formatted, so a negative word or byte
// isn't shown with the sign bits of the 64-bit value.
QString hexOf(std::int64_t v, Width width) {
    switch (width) {
    case Width::Byte: return HexText(std::uint8_t(v));
    case Width::Word: return HexText(std::int16_t(v));
    case Width::Long: break;
    }
    return HexText(std::int32_t(v));
}
} // namespace

QString boxText(SaveAccess& file, const BoxField& field, const SaveLayout& layout) {
    return boxTextOf(field, file.read(field.offset(layout), field.width));
}

QString boxTextOf(const BoxField& field, std::int64_t value) {
    return field.shown == Shown::Hex ? hexOf(value, field.width) : DecimalText(value + field.shift);
}

QString entryText(const BoxField& field, const QString& text) {
    if (!field.zeroEntry.isEmpty() && ValueFromText(text) == 0)
        return field.zeroEntry;
    return text;
}

FieldEntry boxEntry(const BoxField& field, const SaveLayout& layout, const QString& text) {
    const QString entry = entryText(field, text);
    FieldEntry e = field.shown == Shown::Hex ? hexField(field.offset(layout), field.width, entry)
                                             : decimalField(field.offset(layout), field.width, entry);
    // Back to the file's counting: with a shift of 1, an entry of 1 is stored as 0. The cap is
    // therefore a stored value, not a shown one.
    e.value -= field.shift;
    if (field.cap)
        e.adjust = [cap = *field.cap](std::int64_t v) { return std::min(v, cap); };
    return e;
}

BoxLoad loadBoxes(const SaveRef& save, const SaveLayout& layout, std::span<const BoxField> fields) {
    BoxLoad load;
    try {
        SaveAccess file(save);
        for (const BoxField& f : fields)
            load.texts.push_back(boxText(file, f, layout));
        file.close();
    } catch (const SaveError& e) {
        // Rows read before the failure are dropped, so a caller gets either all the texts or an
        // error.
        load.texts.clear();
        load.error = e;
    }
    return load;
}

ApplyResult applyBoxes(const SaveRef& save, const SaveLayout& layout, std::span<const BoxField> fields,
                       std::span<const QString> texts) {
    std::vector<FieldEntry> entries;
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i)
        entries.push_back(boxEntry(fields[i], layout, texts[i]));
    return applyFields(save, entries);
}

} // namespace yk
