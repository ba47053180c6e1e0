/*
 * Turns a FieldAt into a position and reads or writes the bytes there. A whole save needs Bases,
 * which FieldAt::offset adds to the field's own offset; the functions on a single block use that
 * offset alone, as the block starts at the base.
 */
#include "core/save/FieldAt.h"

#include "core/text/Cp932.h"

#include <stdexcept>

namespace yk {

namespace {
// A missing base is a mistake in the calling code, so it throws a logic_error, which handlers for
// SaveError do not catch.
std::int64_t given(const std::optional<std::int64_t>& at) {
    if (!at)
        throw std::logic_error("a field's record or slot was not given");
    return *at;
}
const SaveLayout& walked(const SaveLayout* layout) {
    if (!layout)
        throw std::logic_error("a field's layout was not given");
    return *layout;
}
} // namespace

// With a record at 5000, a Base::Record field at offset 12 lies at 5012; a Base::Save field needs
// no base and keeps its own offset.
std::int64_t FieldAt::offset(const Bases& bases) const {
    switch (base) {
    case Base::Save: break;
    case Base::FirstHuman: return walked(bases.layout).HumanBase[0] + field.offset;
    case Base::Record: return given(bases.record) + field.offset;
    case Base::Slot: return given(bases.slot) + field.offset;
    case Base::MapBlock: return walked(bases.layout).MapBlockBase + field.offset;
    case Base::CompListEnd: return walked(bases.layout).CompListEnd + field.offset;
    }
    return field.offset;
}

std::int64_t valueIn(const QByteArray& block, const FieldAt& f) {
    return fromLittleEndian(block, f.field.offset, f.width);
}

QByteArray bytesIn(const QByteArray& block, const FieldAt& f, std::int32_t bytes) {
    return block.mid(f.field.offset, bytes);
}

QByteArray bytesFrom(const QByteArray& block, const FieldAt& f) { return block.mid(f.field.offset); }

void putIn(QByteArray& block, const FieldAt& f, std::int64_t value) {
    block.replace(f.field.offset, qsizetype(f.width), toLittleEndian(value, f.width));
}

void putIn(QByteArray& bytes, const FieldAt& f, const Bases& bases, std::int64_t value) {
    bytes.replace(qsizetype(f.offset(bases)), qsizetype(f.width), toLittleEndian(value, f.width));
}

std::int64_t FieldReader::value(const FieldAt& f) const { return fromLittleEndian(bytes_, at(f), f.width); }

QByteArray FieldReader::bytes(const FieldAt& f, std::int32_t n) const {
    // A negative n has to become the field's size, since mid would take -1 as everything up to the
    // end of the save.
    return bytes_.mid(qsizetype(at(f)), n < 0 ? f.field.size : n);
}

QString FieldReader::text(const FieldAt& f, std::int32_t n) const { return decodeCp932(bytes(f, n)); }

} // namespace yk
