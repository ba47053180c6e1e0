#pragma once
// The steps of the walk over a save's variable part, for any reader of the save's bytes:
// the open save file, or a save held in memory. A reader has readByte, readWord and
// readLong at absolute offsets and throws SaveError for a read past the end.
#include "core/save/FieldsAt.h"
#include "core/save/SaveLayout.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <cstdint>

namespace yk {

struct MenuSummary {
    std::int32_t makka = 0;
    std::int32_t mag = 0;
    std::uint8_t mapNumber = 0;
    std::uint8_t floor = 0;
    std::uint8_t moonPhase = 0;
};

// The fields the walk reads, from the bases it finds on its way.
namespace walkFields {
inline constexpr FieldAt Makka(Base::Record, CharacterRecord::Makka);
inline constexpr FieldAt Mag(Base::Record, CharacterRecord::Mag);
inline constexpr FieldAt MapNumber(Base::MapBlock, MapBlock::MapNumber);
inline constexpr FieldAt Floor(Base::MapBlock, MapBlock::Floor);
inline constexpr FieldAt MoonPhase(Base::CompListEnd, TailBlock::MoonPhase);
} // namespace walkFields

// Walks the save that `file` reads, reading only what it needs. When a read fails,
// `layout` is left as it was.
template <class Reader> MenuSummary walkLayout(Reader& file, SaveLayout& layout) {
    using CharacterRecord::length;
    SaveLayout w;
    MenuSummary summary;
    w.HumanIds = HumanIdTable;

    std::int32_t p = SaveHeader::Size;
    for (int k = 0; k < EditableHumans; ++k) {
        w.HumanBase[k] = p;
        w.HumanMagicCount[k] = file.readByte(at::MagicCount.offset({.record = p}));
        p += length(w.HumanMagicCount[k]);
    }
    w.HumanTableEnd = p;
    const Bases firstHuman{.record = w.HumanBase[0]};
    summary.makka = file.readLong(walkFields::Makka.offset(firstHuman));
    summary.mag = file.readLong(walkFields::Mag.offset(firstHuman));

    // The three trailing records are only stepped over.
    for (int k = EditableHumans; k < HumanRecordCount; ++k)
        p += length(file.readByte(at::MagicCount.offset({.record = p})));
    w.MapBlockBase = p;
    summary.mapNumber = file.readByte(walkFields::MapNumber.offset({&w}));
    summary.floor = file.readByte(walkFields::Floor.offset({&w}));

    p += MapBlock::Size;
    for (int i = 0; i < CompSlot::Count; ++i) {
        w.CompSlotBase[i] = p;
        const auto id = std::int16_t(file.readWord(at::SlotId.offset({.slot = p})));
        if (id > CompSlot::LastHumanId) {
            w.CompSlotKind[i] = SlotDemon;
            w.CompMagicCount[i] =
                file.readByte(at::MagicCount.offset({.record = p + CompSlot::RecordOffset}));
            p += CompSlot::RecordOffset + length(w.CompMagicCount[i]);
        } else {
            // An id below -1 is no valid slot; it is taken as an empty one of two bytes.
            w.CompSlotKind[i] = id >= 0 ? SlotHumanRef : SlotEmpty;
            w.CompMagicCount[i] = 0;
            p += CompSlot::Id.size;
        }
    }
    w.CompListEnd = p;
    summary.moonPhase = file.readByte(walkFields::MoonPhase.offset({&w}));

    layout = w;
    return summary;
}

} // namespace yk
