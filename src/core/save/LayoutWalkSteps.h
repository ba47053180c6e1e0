#pragma once
// The steps of the walk over a save's variable part, for any reader of the save's bytes:
// the open save file, or a save held in memory. A reader has readByte, readWord and
// readLong at absolute offsets and throws SaveError for a read past the end.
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

// Walks the save that `file` reads, reading only what it needs. When a read fails,
// `layout` is left as it was.
template <class Reader> MenuSummary walkLayout(Reader& file, SaveLayout& layout) {
    using namespace CharacterRecord;
    SaveLayout w;
    MenuSummary summary;
    w.HumanIds = HumanIdTable;

    std::int32_t p = SaveHeader::Size;
    for (int k = 0; k < EditableHumans; ++k) {
        w.HumanBase[k] = p;
        w.HumanMagicCount[k] = file.readByte(p + MagicCount.offset);
        p += length(w.HumanMagicCount[k]);
    }
    w.HumanTableEnd = p;
    summary.makka = file.readLong(w.HumanBase[0] + Makka.offset);
    summary.mag = file.readLong(w.HumanBase[0] + Mag.offset);

    // The three trailing records are only stepped over.
    for (int k = EditableHumans; k < HumanRecordCount; ++k)
        p += length(file.readByte(p + MagicCount.offset));
    w.MapBlockBase = p;
    summary.mapNumber = file.readByte(p + MapBlock::MapNumber.offset);
    summary.floor = file.readByte(p + MapBlock::Floor.offset);

    p += MapBlock::Size;
    for (int i = 0; i < CompSlot::Count; ++i) {
        w.CompSlotBase[i] = p;
        const std::int16_t id = file.readWord(p);
        if (id > CompSlot::LastHumanId) {
            w.CompSlotKind[i] = SlotDemon;
            w.CompMagicCount[i] = file.readByte(p + CompSlot::RecordOffset + MagicCount.offset);
            p += CompSlot::RecordOffset + length(w.CompMagicCount[i]);
        } else {
            // An id below -1 is no valid slot; it is taken as an empty one of two bytes.
            w.CompSlotKind[i] = id >= 0 ? SlotHumanRef : SlotEmpty;
            w.CompMagicCount[i] = 0;
            p += CompSlot::Id.size;
        }
    }
    w.CompListEnd = p;
    summary.moonPhase = file.readByte(p + TailBlock::MoonPhase.offset);

    layout = w;
    return summary;
}

} // namespace yk
