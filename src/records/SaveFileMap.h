#pragma once
// The fixed parts of a save file: the head, the map block behind the human records, the
// block behind the COMP list, the auto-map and the trailer. Offsets in the head count from
// the start of the file; those of the other blocks count from the block's first byte.
#include "records/CharacterRecordMap.h"
#include "records/Field.h"

namespace yk {

// The head of the file, 1424 bytes at fixed offsets.
namespace SaveHeader {
inline constexpr std::int32_t Size = 1424;
inline constexpr Field PlayerName{0, 16};  // text, shown in the slot list
inline constexpr Field Level{32, 1};       // byte, shown in decimal
inline constexpr Field SavePlace{34, 14};  // text
inline constexpr Field FlagBlock{66, 130}; // bit flags; 0 means on
inline constexpr Field ClearedA{196, 32};  // zeroed for a second cycle
inline constexpr Field FilledFF{228, 224}; // set to 0xFF for a second cycle
inline constexpr Field ClearedB{452, 640}; // zeroed for a second cycle
inline constexpr Field ItemBlock{1092, 256};
inline constexpr Field GemBlock{1348, 64};

inline constexpr std::array<Field, 9> InOrder{PlayerName, Level,    SavePlace, FlagBlock, ClearedA,
                                              FilledFF,   ClearedB, ItemBlock, GemBlock};
static_assert(fieldsInOrder(InOrder, Size));
} // namespace SaveHeader

// Single flag bytes inside the flag block (file offsets).
namespace FlagByte {
inline constexpr Field Story{101, 1}; // bit 0x08: the fainting event has happened
inline constexpr Field Soft132{132, 1};
inline constexpr Field Soft133{133, 1};
inline constexpr Field Soft134{134, 1};
inline constexpr Field Soft139{139, 1};
inline constexpr Field Soft140{140, 1};
// The five software bytes in the order they are read and written.
inline constexpr std::array<Field, 5> Software{Soft132, Soft133, Soft134, Soft139, Soft140};
static_assert(Story.offset >= SaveHeader::FlagBlock.offset && Soft140.end() <= SaveHeader::FlagBlock.end());
static_assert(fieldsInOrder(std::array{Story, Soft132, Soft133, Soft134, Soft139, Soft140},
                            SaveHeader::FlagBlock.end()));
} // namespace FlagByte

// The carried items: 64 entries of four bytes.
namespace ItemEntry {
inline constexpr std::int32_t Count = 64;
inline constexpr std::int32_t Stride = 4;
inline constexpr Field Id{0, 2};     // word, hexadecimal; 0x7FF is an empty slot
inline constexpr Field Number{2, 1}; // byte, the number carried
inline constexpr Field Spare{3, 1};  // never written by the item editor
inline constexpr std::int32_t EmptyId = 0x7FF;
inline constexpr std::int32_t at(int i) { return SaveHeader::ItemBlock.offset + Stride * i; }
// Entry i's fields, from the start of the file.
inline constexpr Field id(int i) { return Field{at(i) + Id.offset, Id.size}; }
inline constexpr Field number(int i) { return Field{at(i) + Number.offset, Number.size}; }
static_assert(fieldsInOrder(std::array{Id, Number, Spare}, Stride));
static_assert(Count * Stride == SaveHeader::ItemBlock.size);
} // namespace ItemEntry

// The gems: 16 entries of four bytes, of which the item editor uses byte 2.
namespace GemEntry {
inline constexpr std::int32_t Count = 16;
inline constexpr std::int32_t Stride = 4;
inline constexpr Field Kept{0, 2};   // never written
inline constexpr Field Number{2, 1}; // byte, the number carried
inline constexpr Field Spare{3, 1};
inline constexpr std::int32_t at(int g) { return SaveHeader::GemBlock.offset + Stride * g; }
// Gem g's count, from the start of the file.
inline constexpr Field number(int g) { return Field{at(g) + Number.offset, Number.size}; }
inline constexpr Field spare(int g) { return Field{at(g) + Spare.offset, Spare.size}; }
static_assert(fieldsInOrder(std::array{Kept, Number, Spare}, Stride));
static_assert(Count * Stride == SaveHeader::GemBlock.size);
} // namespace GemEntry

// The 31-byte block behind the sixteen human records.
namespace MapBlock {
inline constexpr std::int32_t Size = 31;
inline constexpr Field X{0, 2};          // word
inline constexpr Field Y{2, 2};          // word
inline constexpr Field MapNumber{7, 1};  // byte
inline constexpr Field Floor{8, 1};      // byte
inline constexpr Field ReSummon{17, 12}; // six words: COMP slot indices, -1 for none
inline constexpr std::int32_t ReSummonEntries = 6;
inline constexpr std::int32_t ReSummonEntrySize = 2;
inline constexpr Field reSummon(int k) {
    return Field{ReSummon.offset + ReSummonEntrySize * k, ReSummonEntrySize};
}
static_assert(ReSummonEntries * ReSummonEntrySize == ReSummon.size);
static_assert(fieldsInOrder(std::array{X, Y, MapNumber, Floor, ReSummon}, Size));
} // namespace MapBlock

// A COMP slot: an id word, followed for a demon by its character record.
namespace CompSlot {
inline constexpr std::int32_t Count = 32;
inline constexpr Field Id{0, 2};
inline constexpr std::int32_t RecordOffset = 2; // a demon's record starts behind the id word
inline constexpr std::int16_t EmptyId = -1;
inline constexpr std::int16_t LastHumanId = 15;
} // namespace CompSlot

// The 82-byte block behind the COMP list.
namespace TailBlock {
inline constexpr std::int32_t Size = 82;
inline constexpr Field MoonPhase{6, 1}; // 0 to 27
inline constexpr std::int32_t LastPhase = 27;
static_assert(fieldsInOrder(std::array{MoonPhase}, Size));
} // namespace TailBlock

inline constexpr std::int32_t AutoMapSize = 10408; // behind the tail block
inline constexpr std::int32_t TrailerSize = 1312;  // the last bytes of the file
// A whole save is its COMP list's end followed by the tail block, the auto-map and the
// trailer.
inline constexpr std::int32_t BehindCompList = TailBlock::Size + AutoMapSize + TrailerSize;
static_assert(BehindCompList == 11802);
inline constexpr std::int32_t HumanRecordCount = 16; // of which 13 are editable
inline constexpr std::int32_t EditableHumans = 13;

// The longest save there can be: every record with the most magic entries a count byte
// allows, all sixteen humans and a demon in each COMP slot. A longer file is no save.
inline constexpr std::int32_t MostMagic = 255;
inline constexpr std::int32_t LargestSaveSize =
    SaveHeader::Size + HumanRecordCount * CharacterRecord::length(MostMagic) + MapBlock::Size +
    CompSlot::Count * (CompSlot::RecordOffset + CharacterRecord::length(MostMagic)) + BehindCompList;
static_assert(LargestSaveSize == 63865 && LargestSaveSize < 64 * 1024);

} // namespace yk
