#pragma once
// Where the variable-length parts of the open save lie, as the edit menu's walk last
// found them. Only the walk writes it; every editor reads it.
#include <array>
#include <cstdint>
#include <optional>

namespace yk {

struct SaveLayout {
    std::array<std::int32_t, 13> HumanBase{};       // offset of human record k
    std::array<std::uint8_t, 13> HumanMagicCount{}; // its magic count
    std::array<std::uint8_t, 13> HumanIds{};        // the character id record k holds
    std::int32_t HumanTableEnd = 0;                 // first byte of trailing record 13
    std::int32_t MapBlockBase = 0;                  // first byte after record 15
    std::array<std::int32_t, 32> CompSlotBase{};    // offset of slot i's id word
    std::array<std::uint8_t, 32> CompSlotKind{};    // 0 empty, 1 human reference, 2 demon
    std::array<std::uint8_t, 32> CompMagicCount{};  // magic count of the demon in slot i
    std::int32_t CompListEnd = 0;                   // first byte of the tail block

    bool operator==(const SaveLayout&) const = default;
};

enum CompSlotKindValue : std::uint8_t { SlotEmpty = 0, SlotHumanRef = 1, SlotDemon = 2 };

// The character ids of the thirteen editable human records, in record order.
inline constexpr std::array<std::uint8_t, 13> HumanIdTable{0, 2, 4, 5, 6, 10, 11, 13, 14, 15, 7, 8, 9};

// The questions the character forms ask of a layout.
// First byte after human record k (0..12): the next record's base, or HumanTableEnd.
std::int32_t humanRecordEnd(const SaveLayout& layout, int k);
// First byte after COMP slot i (0..31): the next slot's base, or CompListEnd.
std::int32_t compSlotEnd(const SaveLayout& layout, int i);
// First byte of the record of the demon in slot i (the byte behind its id word).
std::int32_t compRecordBase(const SaveLayout& layout, int i);
// The editable human record that holds character id, if any: ids 1, 3 and 12 live in
// the trailing records, which no editor opens, and ids above 15 are demons.
std::optional<int> humanIndexOfId(int id);

} // namespace yk
