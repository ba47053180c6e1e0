#pragma once
// One human or demon: a fixed part of 543 bytes followed by two bytes per magic entry.
// Offsets count from the record's first byte.
#include "records/Field.h"

namespace yk::CharacterRecord {

inline constexpr std::int32_t FixedSize = 543;
inline constexpr std::int32_t MagicEntrySize = 2;

inline constexpr Field Id{0, 2}; // word; the status editor shows its two bytes
inline constexpr Field IdLow{0, 1};
inline constexpr Field IdHigh{1, 1};
inline constexpr Field FamilyName{2, 17}; // up to 16 bytes of text and a 0 byte
inline constexpr Field GivenName{19, 17};
inline constexpr std::int32_t NameTextBytes = 16; // the text before the name's 0 byte
inline constexpr Field Affinities{56, 10};        // one byte per attack kind
inline constexpr Field SkillSlots{66, 3};         // human skills or demon magic families
inline constexpr Field Level{107, 1};
inline constexpr Field Awakening{108, 1};
inline constexpr Field Experience{110, 4}; // long
inline constexpr Field Makka{114, 4};      // long, record 0 only
inline constexpr Field Mag{118, 4};        // long, record 0 only
inline constexpr Field LawChaos{122, 1};
inline constexpr Field LightDark{123, 1};
inline constexpr Field HpNow{128, 2};
inline constexpr Field HpMax{130, 2};
inline constexpr Field MpNow{132, 2};
inline constexpr Field MpMax{134, 2};
inline constexpr Field BaseParameters{136, 22}; // 11 words
inline constexpr Field Modifiers1{158, 22};
inline constexpr Field Modifiers2{180, 22};
inline constexpr Field Modifiers3{202, 22};
inline constexpr Field Combat{246, 48};     // 24 words
inline constexpr Field CombatCopy{294, 48}; // the same 24 words again
inline constexpr Field CP{414, 1};
inline constexpr Field Equipment{418, 32}; // eight slots of four bytes
inline constexpr Field MagicCount{497, 1};
inline constexpr Field LightDarkCopy{505, 2}; // signed word, id-0 record only
inline constexpr Field LawChaosCopy{521, 2};
// Each signed copy with the two bytes behind it: the second cycle clears them as one long.
inline constexpr Field LightDarkCopyArea{505, 4};
inline constexpr Field LawChaosCopyArea{521, 4};

// The second cycle clears the 36 bytes behind the skill slots of the first human record.
inline constexpr Field SecondCycleCleared{69, 36};

inline constexpr std::int32_t EquipmentSlots = 8;
inline constexpr std::int32_t EquipmentSlotSize = 4;
inline constexpr Field BulletCount{448, 1};  // byte 2 of the bullet slot
inline constexpr Field MagicEntries{543, 0}; // n entries of two bytes behind the fixed part

// The elements of the fields that are arrays.
inline constexpr std::int32_t AffinityCount = 10; // 剣, 物理, 火炎, 氷結, 風, 電気, 聖, 心, 暗黒, 魔力
inline constexpr std::int32_t SkillSlotCount = 3;
inline constexpr std::int32_t ParameterCount = 11; // base parameters and each modifier row
inline constexpr std::int32_t CombatCount = 24;    // four groups of six words
inline constexpr Field element(Field array, std::int32_t k, std::int32_t size) {
    return Field{array.offset + k * size, size};
}
inline constexpr Field affinity(int k) { return element(Affinities, k, 1); }
inline constexpr Field skillSlot(int k) { return element(SkillSlots, k, 1); } // k = 0..2
inline constexpr Field baseParameter(int j) { return element(BaseParameters, j, 2); }
// Modifier row m (0..2) of parameter j.
inline constexpr Field modifier(int m, int j) {
    return element(m == 0 ? Modifiers1 : m == 1 ? Modifiers2 : Modifiers3, j, 2);
}
inline constexpr Field combat(int k) { return element(Combat, k, 2); }
inline constexpr Field combatCopy(int k) { return element(CombatCopy, k, 2); }
// Equipment slot i (頭, 胴, 手, 足, 補, 剣, 銃, 弾): item number low byte, and the byte of
// the gem code and the item number's high part.
inline constexpr Field equipmentSlot(int i) { return element(Equipment, i, EquipmentSlotSize); }
inline constexpr Field equipmentLow(int i) { return Field{equipmentSlot(i).offset, 1}; }
inline constexpr Field equipmentHigh(int i) { return Field{equipmentSlot(i).offset + 1, 1}; }
inline constexpr int BulletSlot = 7;

inline constexpr std::array<Field, 25> InOrder{Id,       FamilyName,     GivenName,  Affinities, SkillSlots,
                                               Level,    Awakening,      Experience, Makka,      Mag,
                                               LawChaos, LightDark,      HpNow,      HpMax,      MpNow,
                                               MpMax,    BaseParameters, Modifiers1, Modifiers2, Modifiers3,
                                               Combat,   CombatCopy,     CP,         Equipment,  MagicCount};
static_assert(fieldsInOrder(InOrder, FixedSize));
static_assert(fieldsInOrder(std::array{MagicCount, LightDarkCopy, LawChaosCopy}, FixedSize));
static_assert(fieldsInOrder(std::array{SkillSlots, SecondCycleCleared, Level}, FixedSize));
static_assert(fieldsInOrder(std::array{MagicCount, LightDarkCopyArea, LawChaosCopyArea}, FixedSize));
static_assert(LightDarkCopyArea.offset == LightDarkCopy.offset && LightDarkCopyArea.size == 4);
static_assert(LawChaosCopyArea.offset == LawChaosCopy.offset && LawChaosCopyArea.size == 4);
static_assert(EquipmentSlots * EquipmentSlotSize == Equipment.size);
static_assert(fieldsInOrder(std::array{IdLow, IdHigh, FamilyName}, FixedSize) && IdHigh.end() == Id.end());
static_assert(AffinityCount == Affinities.size && SkillSlotCount == SkillSlots.size);
static_assert(ParameterCount * 2 == BaseParameters.size && ParameterCount * 2 == Modifiers1.size);
static_assert(CombatCount * 2 == Combat.size && Combat.size == CombatCopy.size);
static_assert(fieldsInOrder(std::array{equipmentLow(BulletSlot), equipmentHigh(BulletSlot), BulletCount},
                            Equipment.end()));
static_assert(BulletCount.end() <= Equipment.end() && MagicEntries.offset == FixedSize);

// Length of a record that carries n magic entries.
constexpr std::int32_t length(int magicCount) { return FixedSize + MagicEntrySize * magicCount; }

} // namespace yk::CharacterRecord
