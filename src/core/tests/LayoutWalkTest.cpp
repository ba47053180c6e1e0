// The walk over the variable part of a save, checked against where the fixture builder
// put every record and slot.
#include "core/save/LayoutWalk.h"
#include "NamedRows.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/save/SaveError.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace yk;
using namespace yk::fixture;

namespace {

// The largest count that the one-byte magicCount can hold.
constexpr int MaxMagic = 255;

struct SlotExpectation {
    int slot;
    std::uint8_t kind;
    std::uint8_t magicCount;
};

struct WalkCase {
    const char* name;
    std::function<void(SaveBuilder&)> build;
    std::vector<SlotExpectation> comp; // every other slot is empty
    // May be left empty, as MixedCounts does; the test calls it only when it is set.
    std::function<void(const SaveLayout&)> check = {};
};

// Compares a walked layout with the builder's own positions, so the expected offsets do not come
// from the walk under test. The caller lists only the filled slots.
void expectLayoutOf(SaveBuilder& save, const std::vector<SlotExpectation>& comp, const SaveLayout& l) {
    const SaveBuilder::Positions p = save.positions();
    for (int k = 0; k < EditableHumans; ++k) {
        EXPECT_EQ(l.HumanBase[k], p.humanBase[k]) << "record " << k;
        EXPECT_EQ(l.HumanMagicCount[k], save.human(k).magicCount()) << "record " << k;
        EXPECT_EQ(l.HumanIds[k], save.human(k).id()) << "record " << k;
    }
    // The builder's entry one past the last editable record marks where the table ends.
    EXPECT_EQ(l.HumanTableEnd, p.humanBase[EditableHumans]);
    EXPECT_EQ(l.MapBlockBase, p.mapBlockBase);
    // Each slot starts as empty with no magic, then the listed ones overwrite their own entry, so
    // a slot the walk wrongly takes as filled fails too.
    std::array<SlotExpectation, CompSlot::Count> expected{};
    for (int i = 0; i < CompSlot::Count; ++i)
        expected[i] = {i, SlotEmpty, 0};
    for (const SlotExpectation& s : comp)
        expected[s.slot] = s;
    for (int i = 0; i < CompSlot::Count; ++i) {
        EXPECT_EQ(l.CompSlotBase[i], p.compSlotBase[i]) << "slot " << i;
        EXPECT_EQ(l.CompSlotKind[i], expected[i].kind) << "slot " << i;
        EXPECT_EQ(l.CompMagicCount[i], expected[i].magicCount) << "slot " << i;
    }
    EXPECT_EQ(l.CompListEnd, p.compListEnd);
}

const WalkCase WalkCases[] = {
    {"AllMagicCountsZeroAndTheCompEmpty",
     [](SaveBuilder&) {},
     {},
     [](const SaveLayout& l) {
         // A record without magic takes 543 bytes, so record 12 starts at 1424 + 12 * 543 = 7940
         // and the table ends at 8483. The map block follows three more records: 8483 + 3 * 543 =
         // 10112.
         for (int k = 0; k < EditableHumans; ++k)
             EXPECT_EQ(l.HumanBase[k], 1424 + 543 * k);
         EXPECT_EQ(l.HumanBase[12], 7940);
         EXPECT_EQ(l.HumanTableEnd, 8483);
         EXPECT_EQ(l.MapBlockBase, 10112);
         // An empty slot is just its two-byte id word: 32 slots take 64 bytes, from 10143 to
         // 10207.
         for (int i = 0; i < CompSlot::Count; ++i)
             EXPECT_EQ(l.CompSlotBase[i], 10143 + 2 * i);
         EXPECT_EQ(l.CompListEnd, 10207);
     }},
    {"MagicCount3InRecord0",
     [](SaveBuilder& b) { b.human(0).magic(3); },
     {},
     [](const SaveLayout& l) {
         // A magic entry takes two bytes, so three of them move the next record by 6: 1424 + 543 +
         // 6 = 1973.
         EXPECT_EQ(l.HumanBase[1], 1973);
         EXPECT_EQ(l.HumanTableEnd, 8483 + 6);
         EXPECT_EQ(l.CompListEnd, 10207 + 6);
     }},
    {"MagicCount3InTrailingRecord14",
     [](SaveBuilder& b) { b.human(14).magic(3); },
     {},
     [](const SaveLayout& l) {
         // Record 14 lies behind the editable records, so its entries leave their table alone and
         // move only what follows, from the map block on.
         EXPECT_EQ(l.HumanBase[12], 7940);
         EXPECT_EQ(l.HumanTableEnd, 8483);
         EXPECT_EQ(l.MapBlockBase, 10112 + 6);
         EXPECT_EQ(l.CompListEnd, 10207 + 6);
     }},
    {"IdWordsOfEveryClass",
     [](SaveBuilder& b) {
         // Ids 15 and 16 sit on either side of the border between a human reference and a demon;
         // -2, -32768 and 32767 cover the negative ids and the top of the signed 16-bit range.
         b.compHuman(0, 15).compHuman(1, 0).compEmpty(2);
         b.compDemon(3, 16, 2);
         b.compRawId(4, -2).compRawId(5, -32768);
         b.compDemon(6, 32767, 0);
         b.compHuman(7, 7);
     },
     {{0, SlotHumanRef, 0}, {1, SlotHumanRef, 0}, {3, SlotDemon, 2}, {6, SlotDemon, 0}, {7, SlotHumanRef, 0}},
     [](const SaveLayout& l) {
         EXPECT_EQ(l.CompSlotBase[1], l.CompSlotBase[0] + 2);
         // A demon slot holds the id word, a 543-byte record and its magic: 2 + 543 + 2 * 2 = 549
         // bytes.
         EXPECT_EQ(l.CompSlotBase[4], l.CompSlotBase[3] + 545 + 4);
         EXPECT_EQ(l.CompSlotBase[6], l.CompSlotBase[4] + 4); // ids below -1: empty, 2 bytes
     }},
    {"MaxMagicsInSlot31",
     [](SaveBuilder& b) { b.compDemon(31, 0x100, MaxMagic); },
     {{31, SlotDemon, 255}},
     [](const SaveLayout& l) { EXPECT_EQ(l.CompListEnd, l.CompSlotBase[31] + 1055); }},
    {"MixedCounts",
     [](SaveBuilder& b) {
         b.human(5).magic(7);
         b.human(12).magic(1);
         b.human(13).magic(MaxMagic);
         b.human(15).magic(2);
         b.compDemon(0, 0x120, 4);
         b.compHuman(1, 9);
         b.compDemon(30, 0x7FF, 1);
     },
     {{0, SlotDemon, 4}, {1, SlotHumanRef, 0}, {30, SlotDemon, 1}}},
};

class WalkedLayout : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkedLayout, FindsEveryRecordAndSlot) {
    const WalkCase& c = GetParam();
    SaveBuilder save;
    c.build(save);
    SlotSave slot(save);
    // Counted after the fixture has made its files, so a difference at the end can only come from
    // a file the walk left open.
    const qsizetype files = openFileCount();
    walkIntoSession(slot.ref());
    expectLayoutOf(save, c.comp, session().layout);
    if (c.check)
        c.check(session().layout);
    EXPECT_EQ(openFileCount(), files);
}

INSTANTIATE_TEST_SUITE_P(Saves, WalkedLayout, ::testing::ValuesIn(WalkCases), RowName{});

TEST(LayoutWalk, TheLargestSaveWalksToItsLastByte) {
    SaveBuilder save;
    std::vector<SlotExpectation> comp;
    // Runs over the trailing records too, not just the editable ones, since their magic also
    // lengthens the save.
    for (int k = 0; k < HumanRecordCount; ++k)
        save.human(k).magic(MaxMagic);
    for (int i = 0; i < CompSlot::Count; ++i) {
        save.compDemon(i, std::uint16_t(0x100 + i), MaxMagic);
        comp.push_back({i, SlotDemon, MaxMagic});
    }
    save.moon(TailBlock::LastPhase);
    SlotSave slot(save);
    const MenuSummary summary = walkIntoSession(slot.ref());
    expectLayoutOf(save, comp, session().layout);
    // 16 records add 510 bytes of magic each and 32 slots take 1055 each: 10143 + 8160 + 33760 =
    // 52063 for the list's end, and the moon byte lies 6 further on.
    EXPECT_EQ(session().layout.CompListEnd + TailBlock::MoonPhase.offset, 52069);
    EXPECT_EQ(summary.moonPhase, TailBlock::LastPhase);
}

TEST(LayoutWalk, ReadsTheMenuSummary) {
    SaveBuilder save;
    // The magic and the demon shift what follows: the map block by 14 bytes, the tail by 575.
    // Fixed offsets for the map, floor or moon would read the wrong bytes.
    save.human(0).magic(2);
    save.human(14).magic(5);
    save.compDemon(3, 0x140, 9);
    save.makka(123456789).mag(-2).position(0x10, 0x20, 0x21, 4).moon(27);
    SlotSave slot(save);
    const MenuSummary s = walkIntoSession(slot.ref());
    EXPECT_EQ(s.makka, 123456789);
    // A negative value has to come back with its sign.
    EXPECT_EQ(s.mag, -2);
    EXPECT_EQ(s.mapNumber, 0x21);
    EXPECT_EQ(s.floor, 4);
    EXPECT_EQ(s.moonPhase, 27);
}

// A save with a record and a slot of magic entries, to be cut short.
SaveBuilder saveToCut() {
    SaveBuilder save;
    save.human(2).magic(4);
    save.compDemon(10, 0x150, 3);
    return save;
}

struct Cut {
    const char* name;
    // A plain function pointer; the generic lambdas below convert to it because they capture
    // nothing.
    int (*at)(const SaveBuilder::Positions& p); // the length the save is cut to
};

// Each length is also the offset of the first missing byte. In this save slot 10 starts at 10143 +
// 8 + 10 * 2 = 10171, so HalfAnIdWord cuts to 10172 and leaves one byte of the id.
// ADemonWithoutItsMagicCount cuts 300 bytes into that slot, inside its record.
const Cut Cuts[] = {
    {"NoMagicCountOfRecord0",
     [](const auto& p) { return p.humanBase[0] + CharacterRecord::MagicCount.offset; }},
    {"InsideATrailingRecord", [](const auto& p) { return p.humanBase[14] + 100; }},
    {"NoFloorByte", [](const auto& p) { return p.mapBlockBase + MapBlock::Floor.offset; }},
    {"HalfAnIdWord", [](const auto& p) { return p.compSlotBase[10] + 1; }},
    {"ADemonWithoutItsMagicCount", [](const auto& p) { return p.compSlotBase[10] + 300; }},
    {"NoMoonByte", [](const auto& p) { return p.compListEnd + TailBlock::MoonPhase.offset; }},
};

class TruncatedSave : public ::testing::TestWithParam<Cut> {};

TEST_P(TruncatedSave, FailsAndKeepsTheLastLayout) {
    const SaveBuilder save = saveToCut();
    const int cut = GetParam().at(save.positions());
    SaveBuilder truncated = save;
    truncated.truncateTo(cut);
    SlotSave whole(save);
    SlotSave slot(truncated); // the session's save
    // A good walk first, so that the session holds a layout which the failed walk could damage.
    walkIntoSession(whole.ref());
    // A copy, not a reference: a reference would follow the session and compare the layout with
    // itself.
    const SaveLayout before = session().layout;
    const qsizetype files = openFileCount();
    try {
        walkIntoSession(slot.ref());
        ADD_FAILURE() << "a truncated save walked";
    } catch (const SaveError& e) {
        // A save that is too short is a Format error, unlike a missing one, which fails as File.
        EXPECT_EQ(e.kind(), SaveError::Kind::Format);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(session().layout, before);
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(slot.bytes().size(), cut);
}

INSTANTIATE_TEST_SUITE_P(Cuts, TruncatedSave, ::testing::ValuesIn(Cuts), RowName{});

TEST(LayoutWalk, AMissingSaveFailsAsAFileError) {
    SlotSave slot;
    try {
        walkIntoSession(SaveRef{slot.file(slotFileName(5))});
        ADD_FAILURE() << "a missing save walked";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::File);
        EXPECT_TRUE(e.message().contains(slotFileName(5)));
    }
}

TEST(LayoutWalk, AnswersWhereRecordsAndSlotsEnd) {
    SaveBuilder save;
    save.human(3).magic(2);
    save.compDemon(0, 0x120, 5);
    save.compHuman(1, 4);
    save.compDemon(31, 0x130, 1);
    SlotSave slot(save);
    walkIntoSession(slot.ref());
    const SaveLayout& l = session().layout;
    // Record 2 ends where record 3 starts, so record 3's two magic entries do not count here; they
    // add the 4 bytes in the next check.
    EXPECT_EQ(humanRecordEnd(l, 2), 1424 + 3 * 543);
    EXPECT_EQ(humanRecordEnd(l, 3), 1424 + 4 * 543 + 4);
    EXPECT_EQ(humanRecordEnd(l, 12), l.HumanTableEnd);
    // The 4 comes from record 3's magic and the 2 skips the slot's id word, so the record starts
    // at 10149. With five magic entries the slot ends at 10149 + 543 + 10 = 10702.
    EXPECT_EQ(compRecordBase(l, 0), 10143 + 4 + 2);
    EXPECT_EQ(compSlotEnd(l, 0), 10143 + 4 + 2 + 543 + 10);
    EXPECT_EQ(compSlotEnd(l, 1), compSlotEnd(l, 0) + 2);
    // Slot 31 has no next slot to take its end from, so the end must be that of the list.
    EXPECT_EQ(compSlotEnd(l, 31), l.CompListEnd);
    EXPECT_EQ(l.CompListEnd - l.CompSlotBase[31], 2 + 543 + 2);
}

TEST(LayoutWalk, FindsTheRecordOfEachHumanId) {
    for (int k = 0; k < EditableHumans; ++k)
        EXPECT_EQ(humanIndexOfId(HumanIdTable[k]), k);
    for (int id : {1, 3, 12, 16, -1, 0x100})
        EXPECT_EQ(humanIndexOfId(id), std::nullopt) << id;
}

} // namespace
