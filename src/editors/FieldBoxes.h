#pragma once
// Editors whose text boxes each show one field of the save: how a box is filled from the
// file, and which entry the apply writes for the box's text. A table of these describes
// an editor; the MAG, Makka, moon and position editors are such tables.
#include "ApplyPattern.h"
#include "SaveError.h"
#include "SaveLayout.h"
#include "Session.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace yk {

class SaveAccess;

enum class Shown { Decimal, Hex };

struct BoxField {
    std::int64_t (*offset)(const SaveLayout&) = nullptr; // where the field lies in the save
    Width width = Width::Byte;
    Shown shown = Shown::Decimal;
    // The box counts from `shift` where the file counts from 0 (the moon's phases 1 to 28).
    int shift = 0;
    // What the box is set to before the write when its entry reads as 0; empty for none.
    QString zeroEntry = {};
    // The largest value stored: a larger value that fits the width is stored as this.
    std::optional<std::int64_t> cap = {};
};

// The box's text for the field as the open file holds it.
QString boxText(SaveAccess& file, const BoxField& field, const SaveLayout& layout);
// The box's text for the field's stored value.
QString boxTextOf(const BoxField& field, std::int64_t value);
// The text the box holds when the apply takes it: the entry itself, or zeroEntry.
QString entryText(const BoxField& field, const QString& text);
// The entry the apply writes for the box's text (taken through entryText).
FieldEntry boxEntry(const BoxField& field, const SaveLayout& layout, const QString& text);

struct BoxLoad {
    std::vector<QString> texts; // one per field, in table order
    std::optional<SaveError> error;
};
// Reads every field of the table within one open of the save.
BoxLoad loadBoxes(const SaveRef& save, const SaveLayout& layout, std::span<const BoxField> fields);
// Writes texts[i] into fields[i] in table order, stopping at the first bad value.
ApplyResult applyBoxes(const SaveRef& save, const SaveLayout& layout, std::span<const BoxField> fields,
                       std::span<const QString> texts);

} // namespace yk
