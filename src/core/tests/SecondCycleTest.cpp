// The second-cycle reset, checked on whole files: the result is the original with exactly
// the reset's regions rewritten.
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SecondCycleExpected.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveError.h"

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

TEST(SecondCycleReset, RewritesExactlyItsRegions) {
    const SaveBuilder b = resetSave();
    SlotSave save(b, Walk::Yes);
    const SaveLayout before = session().layout;
    ASSERT_EQ(before.CompSlotKind[5], SlotDemon);

    SecondCycleReset(session().save(), session().layout);

    const QByteArray expected = afterSecondCycleReset(b);
    const QByteArray actual = save.bytes();
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_EQ(firstDifference(actual, expected), -1);
    // The experience rule, value by value.
    const auto p = b.positions();
    EXPECT_EQ(p.humanBase[0], 1424);
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(readLe32(actual, p.humanBase[k] + 110), HumanExp[k].after) << "human " << k;
    for (int k = 13; k < 16; ++k) // the trailing records keep theirs
        EXPECT_EQ(readLe32(actual, p.humanBase[k] + 110), 90000) << "trailing " << k;
    EXPECT_EQ(readLe32(actual, p.compSlotBase[5] + 2 + 110), 70000);
    EXPECT_EQ(readLe32(actual, p.compSlotBase[9] + 2 + 110), 0);
    // No record changed its length: the layout still holds.
    walkIntoSession(save.ref());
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

    EXPECT_THROW(resetSecondCycleIn(save.ref(), layout), SaveError);
    EXPECT_EQ(save.bytes(), cut);
}

TEST(SecondCycleReset, RefusesASaveChangedSinceTheWalk) {
    const SaveBuilder b = resetSave();
    SlotSave save(b, Walk::Yes);
    QByteArray changed = b.build();
    changed.append('x'); // the game saved meanwhile
    writeFile(save.path, changed);

    EXPECT_THROW(SecondCycleReset(session().save(), session().layout), SaveError);
    EXPECT_EQ(save.bytes(), changed);
}

class FailedReset : public ::testing::TestWithParam<FileFault> {};

// The reset replaces the save in one step: a failure at any point of writing the new file
// leaves the old one whole, never half reset.
TEST_P(FailedReset, LeavesTheSaveWhole) {
    const FileFault& fault = GetParam();
    SlotSave save(resetSave(), Walk::Yes);
    const QByteArray original = save.bytes();
    EXPECT_EQ(
        failingDuring(fault,
                      [] { EXPECT_THROW(SecondCycleReset(session().save(), session().layout), SaveError); }),
        1);
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedReset,
                         ::testing::Values(FileFault{.call = FileCall::Pwrite, .path = "TMP.DDS"},
                                           FileFault{.call = FileCall::Fsync, .path = "TMP.DDS"},
                                           FileFault{.call = FileCall::Exchange, .err = EACCES},
                                           FileFault{.call = FileCall::Pread, .path = "save"}),
                         FaultName{});

} // namespace
} // namespace yk
