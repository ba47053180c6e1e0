// The second-cycle reset: one table of regions and the values written into them.
#include "CharacterRecordMap.h"
#include "ModuleSengenETC.h"
#include "SaveAccess.h"
#include "SaveError.h"
#include "SaveFileMap.h"
#include "SaveImage.h"
#include "Session.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace yk {

namespace {

// A region and the bytes it takes; a shorter pattern is repeated over the whole region.
struct Fill {
    Field field;
    QByteArray pattern;
};

// The bytes to write at one file offset.
struct Patch {
    std::int64_t offset;
    QByteArray bytes;
};

QByteArray fillByte(std::uint8_t v) { return QByteArray(1, char(v)); }
QByteArray words(std::initializer_list<std::int16_t> values) {
    QByteArray b;
    for (std::int16_t v : values)
        b += toLittleEndian(v, Width::Word);
    return b;
}

QByteArray tiled(const QByteArray& pattern, std::int32_t size) {
    Q_ASSERT(!pattern.isEmpty() && size % pattern.size() == 0);
    return pattern.repeated(size / pattern.size());
}

QByteArray emptyItemEntry() {
    QByteArray entry(ItemEntry::Stride, '\0'); // count 0, spare byte 0
    entry.replace(ItemEntry::Id.offset, ItemEntry::Id.size, toLittleEndian(ItemEntry::EmptyId, Width::Word));
    return entry;
}

// File offsets of the head, in the order they are written.
std::vector<Fill> headFills() {
    std::vector<Fill> fills{
        {SaveHeader::FlagBlock, fillByte(0xFF)}, // every flag off
        {SaveHeader::ClearedA, fillByte(0x00)},  {SaveHeader::FilledFF, fillByte(0xFF)},
        {SaveHeader::ClearedB, fillByte(0x00)},  {SaveHeader::ItemBlock, emptyItemEntry()},
    };
    // Each gem's count and the byte behind it; the first two bytes of an entry stay.
    for (int g = 0; g < GemEntry::Count; ++g)
        for (const Field& f : {GemEntry::Number, GemEntry::Spare})
            fills.push_back({Field{GemEntry::at(g) + f.offset, f.size}, fillByte(0x00)});
    return fills;
}

// Offsets within the first human record.
std::vector<Fill> firstHumanFills() {
    using namespace CharacterRecord;
    return {
        {SkillSlots, QByteArray::fromHex("00FFFF")}, // close combat, none, none
        {SecondCycleCleared, fillByte(0x00)},
        {Awakening, fillByte(0x00)},
        {LawChaos, fillByte(0x00)},
        {LightDark, fillByte(0x00)},
        {LightDarkCopyArea, fillByte(0x00)},
        {LawChaosCopyArea, fillByte(0x00)},
        {Makka, fillByte(0x00)},
        {Mag, fillByte(0x00)},
    };
}

// Offsets within the map block: where the party starts, and a re-summon list that holds
// COMP slot 0 alone.
std::vector<Fill> mapBlockFills() {
    return {
        {MapBlock::X, words({2})},
        {MapBlock::Y, words({0})},
        {MapBlock::MapNumber, fillByte(0x82)},
        {MapBlock::Floor, fillByte(8)},
        {MapBlock::ReSummon, words({0, -1, -1, -1, -1, -1})},
    };
}

// The equipment a human starts the second cycle with, and a demon's empty slots.
QByteArray humanEquipment() {
    return words({-1, 0, -1614, 1, -1, 0, -1, 0, -1, 0, -1856, 1, -1698, 1, -1654, 5});
}
QByteArray demonEquipment() { return tiled(words({-1, 0}), CharacterRecord::Equipment.size); }

constexpr std::int32_t ExperienceCut = 50000;
std::int32_t reducedExperience(std::int32_t e) { return e >= ExperienceCut ? e - ExperienceCut : 0; }

void addFills(std::vector<Patch>& patches, std::int64_t base, const std::vector<Fill>& fills) {
    for (const Fill& f : fills)
        patches.push_back({base + f.field.offset, tiled(f.pattern, f.field.size)});
}

} // namespace

void resetSecondCycleIn(SaveImage& save, const SaveLayout& layout) {
    using namespace CharacterRecord;
    std::vector<Patch> patches;
    addFills(patches, 0, headFills());
    addFills(patches, layout.HumanBase[0], firstHumanFills());
    addFills(patches, layout.MapBlockBase, mapBlockFills());
    std::vector<std::int64_t> members;
    for (int k = 0; k < EditableHumans; ++k)
        members.push_back(layout.HumanBase[k]);
    for (int i = 0; i < CompSlot::Count; ++i)
        if (layout.CompSlotKind[i] == SlotDemon)
            members.push_back(layout.CompSlotBase[i] + CompSlot::RecordOffset);

    std::int64_t end = 0;
    for (const Patch& p : patches)
        end = std::max<std::int64_t>(end, p.offset + p.bytes.size());
    for (std::int64_t base : members)
        end = std::max<std::int64_t>(end, base + Equipment.end());
    // Checked before the first change: a save too short for the reset is left whole.
    save.readBytes(0, end);

    // Every experience is read from the save as it was, before any change.
    for (std::size_t m = 0; m < members.size(); ++m) {
        const std::int64_t base = members[m];
        const std::int32_t e = save.readLong(base + Experience.offset);
        patches.push_back({base + Experience.offset, toLittleEndian(reducedExperience(e), Width::Long)});
        patches.push_back(
            {base + Equipment.offset, m < std::size_t(EditableHumans) ? humanEquipment() : demonEquipment()});
    }
    for (const Patch& p : patches)
        save.put(p.offset, p.bytes);
}

void resetSecondCycleIn(const SaveRef& ref, const SaveLayout& layout) {
    SaveImage save(ref);
    resetSecondCycleIn(save, layout);
    // The reset changes the whole file or nothing: the changed image is written in one
    // commit.
    save.commit(TempSaveName);
}

void SecondCycleReset() { resetSecondCycleIn(session().save(), session().layout); }

} // namespace yk
