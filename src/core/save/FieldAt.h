#pragma once
// Where a field of the record maps lies in one save: the field, the base its offset counts
// from (the head, a human record, the map block, the end of the COMP list...) and, for a
// number, its width, checked as a table of them is compiled. Every unit that finds a
// field in the save or in a block's bytes goes through this one locator.
#include "core/save/SaveLayout.h"
#include "core/text/Convert.h"
#include "records/Field.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace yk {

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
    // The first byte behind the field.
    std::int64_t end(const Bases& bases = {}) const { return offset(bases) + field.size; }
};

// The fields element(0) to element(N - 1) of an array field, each from base.
template <std::size_t N, class Element>
consteval std::array<FieldAt, N> fieldsAt(Base base, Element element) {
    std::array<FieldAt, N> fields{};
    for (std::size_t k = 0; k < N; ++k)
        fields[k] = FieldAt(base, element(int(k)));
    return fields;
}

// The same field in a block's bytes, the block starting at the field's base (a record
// read whole, a spell file): a number's value (a byte unsigned, a word and a long signed),
// which the block must hold.
std::int64_t valueIn(const QByteArray& block, const FieldAt& f);
// The first `bytes` bytes of the field, fewer where the block ends.
QByteArray bytesIn(const QByteArray& block, const FieldAt& f, std::int32_t bytes);
// The block's bytes from the field's first byte to its end.
QByteArray bytesFrom(const QByteArray& block, const FieldAt& f);
// Sets a number field in the block's bytes.
void putIn(QByteArray& block, const FieldAt& f, std::int64_t value);
// Sets a number field in a save's bytes, where the bases put it.
void putIn(QByteArray& bytes, const FieldAt& f, const Bases& bases, std::int64_t value);

// A save's bytes read field by field, each field where the bases put it: for a unit that
// reads many fields of one save, or of one record in it (`record(base)`).
class FieldReader {
public:
    explicit FieldReader(QByteArray bytes, const Bases& bases = {})
        : bytes_(std::move(bytes)), bases_(bases) {}

    // The same bytes with the record at hand at base.
    FieldReader record(std::int64_t base) const {
        return FieldReader(bytes_, {bases_.layout, base, bases_.slot});
    }
    // The field's first byte in the bytes.
    std::int64_t at(const FieldAt& f) const { return f.offset(bases_); }
    // Whether the bytes hold the whole field (a save cut short may not).
    bool holds(const FieldAt& f) const { return f.end(bases_) <= bytes_.size(); }
    // A number field's value: a byte unsigned, a word and a long signed. The bytes must
    // hold the field.
    std::int64_t value(const FieldAt& f) const;
    // The field's first `n` bytes (all of them by default), fewer where the bytes end.
    QByteArray bytes(const FieldAt& f, std::int32_t n = -1) const;
    // Those bytes as code page 932 text.
    QString text(const FieldAt& f, std::int32_t n = -1) const;

private:
    QByteArray bytes_; // shared with the caller's, not copied
    Bases bases_;
};

} // namespace yk
