/*
 * Checks an editor for one value of a save, the MAG, the Makka or the moon phase, in both
 * directions: from the save into the text of a box, and from that text back into the file. Tables
 * of cases drive the tests, and each run builds a save of its own and hands the editor that save
 * with its layout. Where an apply meets an existing file, the whole file is compared with the
 * original plus at most one expected piece, so a stray write fails the test as well.
 */
#include "editors/MagMakkaMoonEditor.h"
#include "NamedRows.h"
#include "SlotSave.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;

namespace {

// The three values differ from one another, so a mix-up of fields shows. The Makka of -1 also
// checks that the number is read as signed.
SaveBuilder scalarSave() { return SaveBuilder().mag(1234).makka(-1).moon(5); }

// Where each value lies: MAG and Makka in the first human record, the moon phase in the
// block behind the COMP list (offsets spelt out, not taken from the program's maps).
std::int64_t fieldAt(OneValue which, const SaveBuilder::Positions& at) {
    switch (which) {
    case OneValue::Mag: return at.humanBase[0] + 118;
    case OneValue::Makka: return at.humanBase[0] + 114;
    case OneValue::Moon: break;
    }
    // The moon breaks out of the switch to here, since its place depends on where the
    // variable-length COMP list ends and not on a human record.
    return at.compListEnd + 6;
}

std::string valueName(OneValue which) {
    switch (which) {
    case OneValue::Mag: return "Mag";
    case OneValue::Makka: return "Makka";
    case OneValue::Moon: return "Moon";
    }
    // Reached only by a number outside the enumeration; it keeps the function returning a value on
    // every path.
    return "Value" + std::to_string(int(which));
}

// "Makka_Minus1": the value and the text of its box.
std::string boxName(OneValue which, const char* text) { return valueName(which) + '_' + nameOfText(text); }

struct LoadCase {
    SaveBuilder save;
    OneValue which;
    const char* shown;
};

// The moon is stored from zero and shown from one, so 27 shows as 28. A stored 255 still shows as
// 256, because loading does not limit it to the 28 phases.
const LoadCase LoadCases[] = {
    {scalarSave(), OneValue::Mag, "1234"},
    {scalarSave(), OneValue::Makka, "-1"},
    {SaveBuilder().moon(0), OneValue::Moon, "1"},
    {SaveBuilder().moon(27), OneValue::Moon, "28"},
    {SaveBuilder().moon(255), OneValue::Moon, "256"},
};

class OneValueLoadOf : public ::testing::TestWithParam<LoadCase> {};

TEST_P(OneValueLoadOf, ShowsEachFieldAsItsBoxShowsIt) {
    const LoadCase& c = GetParam();
    SlotSave save(c.save, Walk::Yes);
    MagMakkaMoonEditor editor(c.which);
    EXPECT_FALSE(editor.load(imageOf(save.ref()), save.layout));
    EXPECT_EQ(editor.text(), QString::fromUtf8(c.shown)) << oneValueForm(c.which).form;
    // Filling the box by a load must not count as an edit.
    EXPECT_FALSE(editor.changed());
}

// The test names are built from value and text, so two rows with the same pair would clash, which
// GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Values, OneValueLoadOf, ::testing::ValuesIn(LoadCases),
                         [](const auto& row) { return boxName(row.param.which, row.param.shown); });

struct ApplyCase {
    OneValue which;
    const char* entry;
    const char* shownAtApply; // what the box holds when the apply takes it
    QByteArray written;       // empty: a bad value, the file stays as it was
};

// Halves round to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Makka stops at 2147483647,
// the largest signed 32-bit number. A moon of 29 to 256 is written as 27, while 257 is refused;
// zero, empty or non-numeric moon text turns into 1 in the box before it is written.
const ApplyCase ApplyCases[] = {
    {OneValue::Mag, "99999", "99999", le32(99999)},
    {OneValue::Makka, "-1", "-1", le32(-1)},
    {OneValue::Makka, "2147483648", "2147483648", {}},
    {OneValue::Makka, "12.5", "12.5", le32(12)},
    {OneValue::Makka, "13.5", "13.5", le32(14)},
    {OneValue::Mag, "", "", le32(0)},
    {OneValue::Moon, "1", "1", byteOf(0)},
    {OneValue::Moon, "28", "28", byteOf(27)},
    {OneValue::Moon, "29", "29", byteOf(27)},
    {OneValue::Moon, "256", "256", byteOf(27)},
    {OneValue::Moon, "0", "1", byteOf(0)},
    {OneValue::Moon, "", "1", byteOf(0)},
    {OneValue::Moon, "abc", "1", byteOf(0)},
    {OneValue::Moon, "257", "257", {}},
    {OneValue::Moon, "-3", "-3", {}},
};

class OneValueApplyOf : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(OneValueApplyOf, WritesTheConvertedValueAndNothingElse) {
    const ApplyCase& c = GetParam();
    SlotSave save(scalarSave(), Walk::Yes);
    // The text goes in through the constructor, so an apply has to work without a load before it.
    MagMakkaMoonEditor editor(c.which, QString::fromUtf8(c.entry));
    const ApplyResult r = editor.apply(save.ref(), save.layout);
    EXPECT_EQ(editor.text(), QString::fromUtf8(c.shownAtApply)) << c.entry;
    const bool bad = c.written.isEmpty();
    EXPECT_EQ(r.status, bad ? ApplyResult::Status::BadValue : ApplyResult::Status::Done) << c.entry;
    // A refused value must leave the file byte for byte as it was.
    EXPECT_EQ(save.bytes(), bad ? save.original : save.with({{fieldAt(c.which, save.at), c.written}}))
        << oneValueForm(c.which).form << " " << c.entry;
}

INSTANTIATE_TEST_SUITE_P(Entries, OneValueApplyOf, ::testing::ValuesIn(ApplyCases),
                         [](const auto& row) { return boxName(row.param.which, row.param.entry); });

// A demon of three magic entries in the last COMP slot.
SaveBuilder demonInTheLastSlot() {
    SaveBuilder demon;
    demon.compDemon(31, 0x120, 3);
    return demon;
}

struct MoonCase {
    const char* name;
    SaveBuilder save;
    std::int64_t moon;
};

// The demon's three entries push the moon back by 549 bytes compared with an empty slot, which
// holds just its id word. An editor with a fixed offset would fail one of the rows.
const MoonCase MoonCases[] = {
    // id word, a record of 543 + 2 * 3 bytes, then the moon 6 bytes into the tail block
    {"ADemonInTheLastSlot", demonInTheLastSlot(),
     demonInTheLastSlot().positions().compSlotBase[31] + 2 + 549 + 6},
    {"AnEmptyLastSlot", SaveBuilder(), SaveBuilder().positions().compSlotBase[31] + 2 + 6},
};

class TheMoon : public ::testing::TestWithParam<MoonCase> {};

TEST_P(TheMoon, FollowsTheLastCompSlot) {
    const MoonCase& c = GetParam();
    SlotSave save(c.save, Walk::Yes);
    EXPECT_EQ(MagMakkaMoonEditor(OneValue::Moon, QStringLiteral("20")).apply(save.ref(), save.layout).status,
              ApplyResult::Status::Done);
    EXPECT_EQ(save.bytes(), save.with({{c.moon, byteOf(19)}}));
}

INSTANTIATE_TEST_SUITE_P(Slots, TheMoon, ::testing::ValuesIn(MoonCases), RowName{});

TEST(OneValueFailure, AMissingSaveIsReportedAndNotCreated) {
    SlotSave save(scalarSave(), Walk::Yes);
    // The layout was taken while the file still existed, so the failure comes from the file access
    // and not from an absent layout.
    QFile::remove(save.path);
    EXPECT_TRUE(loadedFrom(save.ref(), [&](const SaveImage& image) {
        return MagMakkaMoonEditor(OneValue::Mag).load(image, save.layout);
    }));
    const ApplyResult r =
        MagMakkaMoonEditor(OneValue::Makka, QStringLiteral("5")).apply(save.ref(), save.layout);
    EXPECT_EQ(r.status, ApplyResult::Status::Failed);
    // Has to stop the test when there is no error, since the next line dereferences it.
    ASSERT_TRUE(r.error);
    EXPECT_FALSE(r.error->message().isEmpty());
    EXPECT_FALSE(QFile::exists(save.path));
}

} // namespace
