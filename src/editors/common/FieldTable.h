#pragma once
// The one kind of table the editors describe their fields by. A row names a field of the
// record maps where it lies in the save (`FieldAt`, from the core's one locator); the
// editors of text boxes add how a box shows its field. An editor's load and apply read the same rows, so that
// what is shown and what is written cannot drift apart.
#include "core/save/ApplyPattern.h"
#include "core/save/FieldAt.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "core/text/Convert.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace yk {

class SaveImage;

// A number field's value in the save as read (the save's image, or a file open for the
// slot list): a byte unsigned, a word and a long signed.
template <class Save> std::int64_t readField(Save& save, const FieldAt& f, const Bases& bases = {}) {
    return save.read(f.offset(bases), f.width);
}
// A text field's text in the save as read, from its first `bytes` bytes (the whole field
// by default).
template <class Save>
QString readTextField(Save& save, const FieldAt& f, const Bases& bases = {}, std::int32_t bytes = -1) {
    return save.readText(f.offset(bases), bytes < 0 ? f.field.size : bytes);
}

// How a text box shows a number field, and how its text is read back.
enum class Shown { Decimal, Hex };
// The box's text for a value: in decimal, or in hexadecimal of the field's width.
QString numberText(const FieldAt& f, Shown shown, std::int64_t value);
// The entry that writes a box's text into the field.
FieldEntry numberEntry(const FieldAt& f, Shown shown, const Bases& bases, const QString& text);

// A row of an editor whose text boxes each show one field of the save. The status editor's
// table (`StatusControl`) stays a row type of its own: its controls convert in eleven ways
// (id bytes, names, lists, gems), stand in a window's grid and write for humans or demons
// with copies, where a box here converts a number in decimal or hexadecimal with a shift,
// a zero entry and a cap; one type would carry the other's half in every row.
struct BoxField {
    FieldAt at;
    Shown shown = Shown::Decimal;
    // The box counts from `shift` where the file counts from 0 (the moon's phases 1 to 28).
    int shift = 0;
    // What the box is set to before the write when its entry reads as 0; empty for none.
    QString zeroEntry = {};
    // The largest value stored: a larger value that fits the width is stored as this.
    std::optional<std::int64_t> cap = {};
    // The box's name as the form shows it, and its control name: what a bad value names.
    QString name = {};
    QString control = {};
};

// The box's text for the field as the save's image holds it.
QString boxText(const SaveImage& save, const BoxField& field, const SaveLayout& layout);
// The box's text for the field's stored value.
QString boxTextOf(const BoxField& field, std::int64_t value);
// The text the box holds when the apply takes it: the entry itself, or zeroEntry.
QString entryText(const BoxField& field, const QString& text);
// The entry the apply writes for the box's text (taken through entryText).
FieldEntry boxEntry(const BoxField& field, const SaveLayout& layout, const QString& text);

// The boxes' texts for every field of the table as the save's image holds them, in table
// order. Throws SaveError (a field beyond the image).
std::vector<QString> boxTexts(const SaveImage& save, const SaveLayout& layout,
                              std::span<const BoxField> fields);
// Writes texts[i] into fields[i] of the save's image in table order, stopping at the
// first bad value, and commits the image.
ApplyResult applyBoxes(SaveImage& save, const SaveLayout& layout, std::span<const BoxField> fields,
                       std::span<const QString> texts);

} // namespace yk
