#pragma once
// One human or demon: a fixed part of 543 bytes followed by two bytes per magic entry.
// Offsets count from the record's first byte.
#include "Field.h"

namespace yk::CharacterRecord {

inline constexpr std::int32_t FixedSize = 543;
inline constexpr std::int32_t MagicEntrySize = 2;

inline constexpr Field Id{0, 2};          // word; the status editor shows its two bytes
inline constexpr Field FamilyName{2, 17}; // up to 16 bytes of text and a 0 byte
inline constexpr Field GivenName{19, 17};
inline constexpr Field Affinities{56, 10}; // one byte per attack kind
inline constexpr Field SkillSlots{66, 3};  // human skills or demon magic families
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
inline constexpr std::int32_t BulletCount = 448; // byte 2 of the bullet slot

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

// Length of a record that carries n magic entries.
constexpr std::int32_t length(int magicCount) { return FixedSize + MagicEntrySize * magicCount; }

} // namespace yk::CharacterRecord
