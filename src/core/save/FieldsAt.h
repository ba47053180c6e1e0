#pragma once
// The fields that many units find in a save, each named once where it lies: a record's id,
// family name, level and magic, a COMP slot's id word, and the head's summary of the save.
#include "core/save/FieldAt.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

namespace yk::at {

inline constexpr FieldAt RecordId(Base::Record, CharacterRecord::Id);
inline constexpr FieldAt FamilyName = FieldAt::text(Base::Record, CharacterRecord::FamilyName);
inline constexpr FieldAt RecordLevel(Base::Record, CharacterRecord::Level);
inline constexpr FieldAt MagicCount(Base::Record, CharacterRecord::MagicCount);
inline constexpr FieldAt MagicEntries = FieldAt::text(Base::Record, CharacterRecord::MagicEntries);
inline constexpr FieldAt SlotId(Base::Slot, CompSlot::Id);
inline constexpr FieldAt PlayerName = FieldAt::text(Base::Save, SaveHeader::PlayerName);
inline constexpr FieldAt SaveLevel(Base::Save, SaveHeader::Level);
inline constexpr FieldAt SavePlace = FieldAt::text(Base::Save, SaveHeader::SavePlace);

} // namespace yk::at
