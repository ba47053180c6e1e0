// The second-cycle reset: one table of regions and the values written into them.
#include "core/routines/ModuleSengenETC.h"
#include "core/save/FieldAt.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace yk {

namespace {

// A region and the bytes it takes; a shorter pattern is repeated over the whole region.
struct Fill {
    FieldAt region;
    QByteArray pattern;
};

// The bytes to write at one file offset.
struct Patch {
    std::int64_t at;
    QByteArray bytes;
};

consteval FieldAt inHead(Field f) { return FieldAt::text(Base::Save, f); }
consteval FieldAt inFirstHuman(Field f) { return FieldAt::text(Base::FirstHuman, f); }
consteval FieldAt inMapBlock(Field f) { return FieldAt::text(Base::MapBlock, f); }
// The id in the bytes of one item entry, which the block readers count from its first byte.
constexpr FieldAt ItemId(Base::Record, ItemEntry::Id);
constexpr auto GemNumbers = fieldsAt<GemEntry::Count>(Base::Save, GemEntry::number);
constexpr auto GemSpares = fieldsAt<GemEntry::Count>(Base::Save, GemEntry::spare);
// Of each human record and each demon's.
constexpr FieldAt ExperienceAt(Base::Record, CharacterRecord::Experience);
constexpr FieldAt EquipmentAt = FieldAt::text(Base::Record, CharacterRecord::Equipment);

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
    putIn(entry, ItemId, ItemEntry::EmptyId);
    return entry;
}

// The regions of the head, of the first human record and of the map block, in the order
// they are written.
std::vector<Fill> blockFills() {
    using namespace CharacterRecord;
    std::vector<Fill> fills{
        {inHead(SaveHeader::FlagBlock), fillByte(0xFF)}, // every flag off
        {inHead(SaveHeader::ClearedA), fillByte(0x00)},  {inHead(SaveHeader::FilledFF), fillByte(0xFF)},
        {inHead(SaveHeader::ClearedB), fillByte(0x00)},  {inHead(SaveHeader::ItemBlock), emptyItemEntry()},
    };
    // Each gem's count and the byte behind it; the first two bytes of an entry stay.
    for (std::size_t g = 0; g < GemNumbers.size(); ++g)
        for (const FieldAt& f : {GemNumbers[g], GemSpares[g]})
            fills.push_back({f, fillByte(0x00)});
    const Fill inRecords[] = {
        {inFirstHuman(SkillSlots), QByteArray::fromHex("00FFFF")}, // close combat, none, none
        {inFirstHuman(SecondCycleCleared), fillByte(0x00)},
        {inFirstHuman(Awakening), fillByte(0x00)},
        {inFirstHuman(LawChaos), fillByte(0x00)},
        {inFirstHuman(LightDark), fillByte(0x00)},
        {inFirstHuman(LightDarkCopyArea), fillByte(0x00)},
        {inFirstHuman(LawChaosCopyArea), fillByte(0x00)},
        {inFirstHuman(Makka), fillByte(0x00)},
        {inFirstHuman(Mag), fillByte(0x00)},
        // Where the party starts, and a re-summon list that holds COMP slot 0 alone.
        {inMapBlock(MapBlock::X), words({2})},
        {inMapBlock(MapBlock::Y), words({0})},
        {inMapBlock(MapBlock::MapNumber), fillByte(0x82)},
        {inMapBlock(MapBlock::Floor), fillByte(8)},
        {inMapBlock(MapBlock::ReSummon), words({0, -1, -1, -1, -1, -1})},
    };
    fills.insert(fills.end(), std::begin(inRecords), std::end(inRecords));
    return fills;
}

// The equipment a human starts the second cycle with, and a demon's empty slots.
QByteArray humanEquipment() {
    return words({-1, 0, -1614, 1, -1, 0, -1, 0, -1, 0, -1856, 1, -1698, 1, -1654, 5});
}
QByteArray demonEquipment() { return tiled(words({-1, 0}), CharacterRecord::Equipment.size); }

constexpr std::int32_t ExperienceCut = 50000;
std::int32_t reducedExperience(std::int32_t e) { return e >= ExperienceCut ? e - ExperienceCut : 0; }

} // namespace

void resetSecondCycleIn(SaveImage& save, const SaveLayout& layout) {
    using namespace CharacterRecord;
    std::vector<Patch> patches;
    for (const Fill& f : blockFills())
        patches.push_back({f.region.offset({&layout}), tiled(f.pattern, f.region.field.size)});
    std::vector<Bases> members;
    for (int k = 0; k < EditableHumans; ++k)
        members.push_back({&layout, layout.HumanBase[k]});
    for (int i = 0; i < CompSlot::Count; ++i)
        if (layout.CompSlotKind[i] == SlotDemon)
            members.push_back({&layout, compRecordBase(layout, i)});

    std::int64_t end = 0;
    for (const Patch& p : patches)
        end = std::max<std::int64_t>(end, p.at + p.bytes.size());
    for (const Bases& member : members)
        end = std::max<std::int64_t>(end, EquipmentAt.end(member));
    // Checked before the first change: a save too short for the reset is left whole.
    save.readBytes(0, end);

    // Every experience is read from the save as it was, before any change.
    for (std::size_t m = 0; m < members.size(); ++m) {
        const auto e = std::int32_t(save.read(ExperienceAt.offset(members[m]), ExperienceAt.width));
        patches.push_back(
            {ExperienceAt.offset(members[m]), toLittleEndian(reducedExperience(e), ExperienceAt.width)});
        patches.push_back({EquipmentAt.offset(members[m]),
                           m < std::size_t(EditableHumans) ? humanEquipment() : demonEquipment()});
    }
    for (const Patch& p : patches)
        save.put(p.at, p.bytes);
}

SaveTrace resetSecondCycleIn(const SaveRef& ref, const SaveLayout& layout) {
    SaveImage save(ref);
    resetSecondCycleIn(save, layout);
    // The reset changes the whole file or nothing: the changed image is written in one
    // commit.
    save.commit(TempSaveName);
    return save.trace();
}

SaveTrace SecondCycleReset(const SaveRef& save, const SaveLayout& layout) {
    return resetSecondCycleIn(save, layout);
}

} // namespace yk
