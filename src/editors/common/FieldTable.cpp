/*
 * Converts between numbers stored in a save and the texts of edit boxes. For display, a field is
 * read, shifted if decimal and formatted; for writing, each text becomes a FieldEntry and the
 * whole list goes to applyFields.
 */
#include "editors/common/FieldTable.h"

#include "core/save/SaveImage.h"

#include <algorithm>

namespace yk {

// The cast to the field's width selects the matching HexText overload; decimal text ignores the
// width.
QString numberText(const FieldAt& f, Shown shown, std::int64_t value) {
    if (shown == Shown::Decimal)
        return DecimalText(value);
    switch (f.width) {
    case Width::Byte: return HexText(std::uint8_t(value));
    case Width::Word: return HexText(std::int16_t(value));
    case Width::Long: break;
    }
    return HexText(std::int32_t(value));
}

FieldEntry numberEntry(const FieldAt& f, Shown shown, const Bases& bases, const QString& text) {
    const std::int64_t at = f.offset(bases);
    return shown == Shown::Hex ? hexField(at, f.width, text) : decimalField(at, f.width, text);
}

QString boxText(const SaveImage& save, const BoxField& field, const SaveLayout& layout) {
    return boxTextOf(field, readField(save, field.at, {&layout}));
}

QString boxTextOf(const BoxField& field, std::int64_t value) {
    return numberText(field.at, field.shown, field.shown == Shown::Hex ? value : value + field.shift);
}

// Compares the value, not the spelling, so any text that evaluates to zero is replaced when the
// field defines a zero entry.
QString entryText(const BoxField& field, const QString& text) {
    if (!field.zeroEntry.isEmpty() && ValueFromText(text) == 0)
        return field.zeroEntry;
    return text;
}

FieldEntry boxEntry(const BoxField& field, const SaveLayout& layout, const QString& text) {
    FieldEntry e = shownAs(numberEntry(field.at, field.shown, {&layout}, entryText(field, text)), field.name,
                           field.control);
    // Reverses the shift a decimal box was shown with: with a shift of 1, a stored 4 appears as 5,
    // and an entered 5 goes back as 4.
    e.value -= field.shift;
    if (field.shown == Shown::Decimal)
        e.range = rangeText(field.at.width, false, field.shift);
    // Lowers larger values to the cap and leaves smaller ones alone: with a cap of 99, 120 becomes
    // 99. The cap is copied, so the entry does not depend on the field's lifetime.
    if (field.cap)
        e.adjust = [cap = *field.cap](std::int64_t v) { return std::min(v, cap); };
    return e;
}

std::vector<QString> boxTexts(const SaveImage& save, const SaveLayout& layout,
                              std::span<const BoxField> fields) {
    std::vector<QString> texts;
    for (const BoxField& f : fields)
        texts.push_back(boxText(save, f, layout));
    return texts;
}

// Fields and texts pair by index up to the shorter list, so a field without a text is not written.
// All entries are built before applyFields sees the first.
ApplyResult applyBoxes(SaveImage& save, const SaveLayout& layout, std::span<const BoxField> fields,
                       std::span<const QString> texts) {
    std::vector<FieldEntry> entries;
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i)
        entries.push_back(boxEntry(fields[i], layout, texts[i]));
    return applyFields(save, entries);
}

} // namespace yk
