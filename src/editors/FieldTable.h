#pragma once
// The one kind of table the editors describe their fields by. A row names a field of the
// record maps and the base its offset counts from (the head, a human record, the map
// block, the end of the COMP list...); the width of a number comes from the field's size,
// checked as the table is compiled. The editors of text boxes add how a box shows its
// field. An editor's load and apply read the same rows, so that what is shown and what
// is written cannot drift apart.
#include "ApplyPattern.h"
#include "Convert.h"
#include "Field.h"
#include "SaveError.h"
#include "SaveLayout.h"
#include "Session.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace yk {

class SaveAccess;

// What a field's offset counts from.
enum class Base {
    Save,       // the first byte of the file: the head
    FirstHuman, // the first human record, which holds the party's MAG and Makka
    Record,     // the character record at hand
    Slot,       // the COMP slot at hand, from its id word
    MapBlock,   // the block behind the sixteen human records
    CompListEnd // the block behind the COMP list
};

// Where the bases lie in one save: the blocks where the walk found them, the record or
// COMP slot at hand where the caller says. The head's fields need neither.
struct Bases {
    const SaveLayout* layout = nullptr;
    std::optional<std::int64_t> record = std::nullopt;
    std::optional<std::int64_t> slot = std::nullopt;
};

// The width of a number of `size` bytes. It is called as tables are compiled: a field of
// any other size makes the table fail to compile.
consteval Width numberWidth(std::int32_t size) {
    if (size != 1 && size != 2 && size != 4)
        throw "a number field is one, two or four bytes wide";
    return Width(size);
}

struct FieldAt {
    Base base = Base::Save;
    Field field{0, 1};
    Width width = Width::Byte; // a number's; a text field has none
    bool number = true;

    constexpr FieldAt() = default;
    // A number field, one, two or four bytes wide.
    consteval FieldAt(Base b, Field f) : base(b), field(f), width(numberWidth(f.size)) {}
    // A field of text, or of bytes taken as they are.
    static consteval FieldAt text(Base b, Field f) {
        FieldAt t;
        t.base = b;
        t.field = f;
        t.number = false;
        return t;
    }

    // The field's first byte in the save; a base the caller did not give throws
    // std::logic_error.
    std::int64_t offset(const Bases& bases = {}) const;
};

// The fields element(0) to element(N - 1) of an array field, each from base.
template <std::size_t N, class Element>
consteval std::array<FieldAt, N> fieldsAt(Base base, Element element) {
    std::array<FieldAt, N> fields{};
    for (std::size_t k = 0; k < N; ++k)
        fields[k] = FieldAt(base, element(int(k)));
    return fields;
}

// A number field's value in the open save: a byte unsigned, a word and a long signed.
std::int64_t readField(SaveAccess& file, const FieldAt& f, const Bases& bases = {});

// How a text box shows a number field, and how its text is read back.
enum class Shown { Decimal, Hex };
// The box's text for a value: in decimal, or in hexadecimal of the field's width.
QString numberText(const FieldAt& f, Shown shown, std::int64_t value);
// The entry that writes a box's text into the field.
FieldEntry numberEntry(const FieldAt& f, Shown shown, const Bases& bases, const QString& text);

// A row of an editor whose text boxes each show one field of the save.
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
