// The second-cycle reset, checked on whole files: the result is the original with exactly
// the reset's regions rewritten.
#include "CharacterRecordMap.h"
#include "FailingFileOps.h"
#include "ModuleSengenETC.h"
#include "SaveError.h"
#include "SaveFileMap.h"
#include "SlotSave.h"

#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

// Experience before and after, for the thirteen human records.
struct Exp {
    std::int32_t before, after;
};
const std::array<Exp, 13> HumanExp{{{80000, 30000},
                                    {50000, 0},
                                    {30000, 0},
                                    {-5, 0},
                                    {50001, 1},
                                    {2147483647, 2147433647},
                                    {0, 0},
                                    {49999, 0},
                                    {1000000, 950000},
                                    {60000, 10000},
                                    {100000, 50000},
                                    {70000, 20000},
                                    {90000, 40000}}};

const QByteArray HumanEquipment = QByteArray::fromHex("FFFF0000B2F90100FFFF0000FFFF0000"
                                                      "FFFF0000C0F801005EF901008AF90500");
const QByteArray DemonEquipment = QByteArray::fromHex("FFFF0000").repeated(8);

SaveBuilder resetSave() {
    SaveBuilder b;
    for (int k = 0; k < 13; ++k)
        b.human(k).experience(HumanExp[k].before);
    b.human(1).magic(3); // every later record and block moves
    b.human(13).experience(90000);
    b.human(14).magic(2).experience(90000);
    b.human(15).experience(90000);
    b.compHuman(3, 2);
    b.compEmpty(4);
    b.compDemon(5, 0x120, 2).experience(120000);
    b.compRawId(7, -7); // no valid id: an empty slot
    b.compDemon(9, 0x200).experience(40000);
    return b;
}

QByteArray expectedAfterReset(const SaveBuilder& b) {
    namespace CR = CharacterRecord;
    QByteArray e = b.build();
    const auto put = [&](std::int64_t at, const QByteArray& bytes) {
        e.replace(at, bytes.size(), bytes);
    };
    const auto fill = [&](const Field& f, char v) { put(f.offset, QByteArray(f.size, v)); };
    fill(SaveHeader::FlagBlock, char(0xFF));
    fill(SaveHeader::ClearedA, 0);
    fill(SaveHeader::FilledFF, char(0xFF));
    fill(SaveHeader::ClearedB, 0);
    for (int i = 0; i < ItemEntry::Count; ++i)
        put(ItemEntry::at(i), QByteArray::fromHex("FF070000"));
    for (int g = 0; g < GemEntry::Count; ++g)
        put(GemEntry::at(g) + GemEntry::Number.offset, QByteArray::fromHex("0000"));

    const auto p = b.positions();
    const int h0 = p.humanBase[0];
    put(h0 + CR::SkillSlots.offset, QByteArray::fromHex("00FFFF"));
    put(h0 + CR::SecondCycleCleared.offset, QByteArray(36, 0));
    put(h0 + CR::Awakening.offset, QByteArray(1, 0));
    put(h0 + CR::LawChaos.offset, QByteArray(2, 0)); // and the light-dark byte behind it
    put(h0 + CR::LightDarkCopy.offset, QByteArray(4, 0));
    put(h0 + CR::LawChaosCopy.offset, QByteArray(4, 0));
    put(h0 + CR::Makka.offset, QByteArray(8, 0)); // Makka and MAG

    put(p.mapBlockBase + MapBlock::X.offset, QByteArray::fromHex("02000000"));
    put(p.mapBlockBase + MapBlock::MapNumber.offset, QByteArray::fromHex("8208"));
    put(p.mapBlockBase + MapBlock::ReSummon.offset,
        QByteArray::fromHex("0000FFFFFFFFFFFFFFFFFFFF"));

    for (int k = 0; k < 13; ++k) {
        put(p.humanBase[k] + CR::Experience.offset, le32(HumanExp[k].after));
        put(p.humanBase[k] + CR::Equipment.offset, HumanEquipment);
    }
    const std::pair<int, std::int32_t> demons[] = {{5, 70000}, {9, 0}};
    for (const auto& [slot, exp] : demons) {
        const int base = p.compSlotBase[slot] + CompSlot::RecordOffset;
        put(base + CR::Experience.offset, le32(exp));
        put(base + CR::Equipment.offset, DemonEquipment);
    }
    return e;
}

TEST(SecondCycleReset, RewritesExactlyItsRegions) {
    const SaveBuilder b = resetSave();
    SlotSave save(b, Walk::Yes);
    const SaveLayout before = session().layout;
    ASSERT_EQ(before.CompSlotKind[5], SlotDemon);

    SecondCycleReset();

    const QByteArray expected = expectedAfterReset(b);
    const QByteArray actual = save.bytes();
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_EQ(firstDifference(actual, expected), -1);
    // No record changed its length: the layout still holds.
    LayoutWalk(save.path);
    EXPECT_EQ(session().layout, before);
}

TEST(SecondCycleReset, RefusesATruncatedFileUntouched) {
    const SaveBuilder b = resetSave();
    SlotSave save(b, Walk::Yes);
    const SaveLayout layout = session().layout;
    // Cut inside the last demon's equipment: the walk would have seen the whole file.
    const auto p = b.positions();
    const QByteArray cut = b.build().left(p.compSlotBase[9] + CompSlot::RecordOffset +
                                          CharacterRecord::Equipment.offset + 4);
    writeFile(save.path, cut);
    session().walked.reset();

    EXPECT_THROW(secondCycleReset(save.path, layout), SaveError);
    EXPECT_EQ(save.bytes(), cut);
}

TEST(SecondCycleReset, RefusesASaveChangedSinceTheWalk) {
    const SaveBuilder b = resetSave();
    SlotSave save(b, Walk::Yes);
    QByteArray changed = b.build();
    changed.append('x'); // the game saved meanwhile
    writeFile(save.path, changed);

    EXPECT_THROW(SecondCycleReset(), SaveError);
    EXPECT_EQ(save.bytes(), changed);
}

// The reset replaces the save in one step: a failure at any point of writing the new file
// leaves the old one whole, never half reset.
TEST(SecondCycleReset, AFailureAnywhereLeavesTheSaveWhole) {
    const FileFault faults[] = {
        {.call = FileCall::Pwrite, .path = "TMP.DDS"},
        {.call = FileCall::Fsync, .path = "TMP.DDS"},
        {.call = FileCall::Rename, .err = EACCES},
        {.call = FileCall::Pread, .path = "save"},
    };
    for (const FileFault& fault : faults) {
        SCOPED_TRACE(describe(fault));
        SlotSave save(resetSave(), Walk::Yes);
        const QByteArray original = save.bytes();
        EXPECT_EQ(failingDuring(fault, [] { EXPECT_THROW(SecondCycleReset(), SaveError); }), 1);
        EXPECT_EQ(save.bytes(), original);
        EXPECT_FALSE(save.tempLeft());
    }
}

} // namespace
} // namespace yk
