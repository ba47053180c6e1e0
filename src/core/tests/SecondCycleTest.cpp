// The second-cycle reset, checked on whole files: the result is the original with exactly
// the reset's regions rewritten.
#include "FailingFileOps.h"
#include "ModuleSengenETC.h"
#include "SaveError.h"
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

// Written out from the save's own layout, offset by offset, so that a wrong field constant in
// the product shows as a difference instead of being expected back.
QByteArray expectedAfterReset(const SaveBuilder& b) {
    QByteArray e = b.build();
    const auto put = [&](int at, const QByteArray& bytes) { e.replace(at, bytes.size(), bytes); };
    const auto fill = [&](int first, int last, char v) { put(first, QByteArray(last - first + 1, v)); };
    fill(66, 195, char(0xFF));
    fill(196, 227, 0);
    fill(228, 451, char(0xFF));
    fill(452, 1091, 0);
    for (int i = 0; i < 64; ++i)
        put(1092 + 4 * i, QByteArray::fromHex("FF070000"));
    for (int g = 0; g < 16; ++g)
        put(1350 + 4 * g, QByteArray::fromHex("0000")); // bytes 0 and 1 of the entry stay

    const auto p = b.positions();
    const int h0 = p.humanBase[0];
    EXPECT_EQ(h0, 1424);
    put(h0 + 66, QByteArray::fromHex("00FFFF")); // skill 0, none, none
    fill(1493, 1528, 0);
    put(h0 + 108, QByteArray(1, 0));   // awakening
    put(h0 + 122, QByteArray(2, 0));   // law-chaos and light-dark
    put(h0 + 505, le32(0));            // light-dark copy and the two bytes behind it
    put(h0 + 521, le32(0));            // law-chaos copy and the two bytes behind it
    put(h0 + 114, le32(0));            // Makka
    put(h0 + 118, le32(0));            // MAG

    const int m = p.mapBlockBase;
    put(m + 0, le16(2));  // X
    put(m + 2, le16(0));  // Y
    put(m + 7, QByteArray(1, char(0x82))); // map
    put(m + 8, QByteArray(1, 8));          // floor
    put(m + 17, le16(0)); // re-summon: COMP slot 0, then none
    for (int at : {19, 21, 23, 25, 27})
        put(m + at, le16(-1));

    const std::int16_t humanEquipment[16] = {-1, 0, -1614, 1, -1, 0,     -1, 0,
                                             -1, 0, -1856, 1, -1698, 1, -1654, 5};
    for (int k = 0; k < 13; ++k) {
        put(p.humanBase[k] + 110, le32(HumanExp[k].after));
        for (int w = 0; w < 16; ++w)
            put(p.humanBase[k] + 418 + 2 * w, le16(humanEquipment[w]));
    }
    const std::pair<int, std::int32_t> demons[] = {{5, 70000}, {9, 0}};
    for (const auto& [slot, exp] : demons) {
        const int body = p.compSlotBase[slot] + 2;
        put(body + 110, le32(exp));
        for (int s = 0; s < 8; ++s)
            put(body + 418 + 4 * s, QByteArray::fromHex("FFFF0000"));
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
    const QByteArray cut = b.build().left(p.compSlotBase[9] + 2 + 418 + 4);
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
