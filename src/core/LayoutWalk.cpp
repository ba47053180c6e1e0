#include "LayoutWalk.h"

#include "CharacterRecordMap.h"
#include "SaveAccess.h"
#include "SaveFileMap.h"
#include "Session.h"

namespace yk {

namespace {
constexpr std::int32_t recordLength(int magicCount) { return CharacterRecord::length(magicCount); }
} // namespace

MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout) {
    using namespace CharacterRecord;
    SaveLayout w;
    MenuSummary summary;
    w.HumanIds = HumanIdTable;

    std::int32_t p = SaveHeader::Size;
    for (int k = 0; k < EditableHumans; ++k) {
        w.HumanBase[k] = p;
        w.HumanMagicCount[k] = file.readByte(p + MagicCount.offset);
        p += recordLength(w.HumanMagicCount[k]);
    }
    w.HumanTableEnd = p;
    summary.makka = file.readLong(w.HumanBase[0] + Makka.offset);
    summary.mag = file.readLong(w.HumanBase[0] + Mag.offset);

    // The three trailing records are only stepped over.
    for (int k = EditableHumans; k < HumanRecordCount; ++k)
        p += recordLength(file.readByte(p + MagicCount.offset));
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
            p += CompSlot::RecordOffset + recordLength(w.CompMagicCount[i]);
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

MenuSummary LayoutWalk(const SaveRef& save) {
    // The walk is what sets the stamp, so it is held to none itself.
    SaveAccess file(SaveRef{save.path});
    // The stamp is the file's before the first read: a save that lands during the walk
    // then counts as a change, and the next write is refused.
    const auto stamp = file.stamp();
    requireSaveSize(save.path, file.length()); // a longer file is no save of this game
    const MenuSummary summary = walkOpenSave(file, session().layout);
    file.close();
    if (save.stamp)
        *save.stamp = stamp;
    return summary;
}

} // namespace yk
