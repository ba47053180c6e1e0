#pragma once
// Two kinds of change of the largest save, for the benchmarks of the differences: a
// typical change of many fields, and every byte changed that the walk does not need,
// which makes every field and run of other bytes a line.
#include "LargestSave.h"
#include "records/SaveFileMap.h"

namespace yk::bench {

// Every record's level and first magic entry, some items, gems and flags, the moon and
// the auto-map.
inline QByteArray changedLargestSave() {
    fixture::SaveBuilder b = largestSave();
    QByteArray entries;
    for (int j = 0; j < yk::MostMagic; ++j)
        entries += yk::fixture::bytes2(j == 0 ? 0x33 : std::uint8_t(j + 1), 0x10);
    for (int k = 0; k < 16; ++k)
        b.human(k).level(std::uint8_t(k + 50)).magicEntries(entries);
    for (int i = 0; i < 32; ++i)
        b.demon(i).level(std::uint8_t(i + 10)).magicEntries(entries);
    for (int i = 0; i < 64; i += 4)
        b.item(i, std::uint16_t(0x100 + i), std::uint8_t(i));
    b.gem(3, 9).headerByte(yk::FlagByte::Soft139.offset, 0x00).moon(9).mag(123456);
    b.autoMap(yk::fixture::mapData(yk::AutoMapSize, 0x01));
    return b.build();
}

// The same layout with every other byte inverted: the magic counts and COMP ids stay.
inline QByteArray everyByteChanged(const fixture::SaveBuilder& b) {
    QByteArray bytes = b.build();
    QByteArray keep(bytes.size(), '\0');
    const auto p = b.positions();
    for (int k = 0; k < 16; ++k)
        keep[p.humanBase[k] + yk::CharacterRecord::MagicCount.offset] = 1;
    for (int i = 0; i < 32; ++i) {
        keep[p.compSlotBase[i]] = keep[p.compSlotBase[i] + 1] = 1;
        keep[p.compSlotBase[i] + yk::CompSlot::RecordOffset + yk::CharacterRecord::MagicCount.offset] = 1;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!keep[i])
            bytes[i] = char(~bytes[i]);
    return bytes;
}

} // namespace yk::bench
