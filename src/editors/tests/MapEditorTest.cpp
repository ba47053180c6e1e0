/*
 * Checks the editor for the position on the map: four hexadecimal boxes that are read from and
 * written to one block of the save. The boxes come in the order map number, floor, X, Y, but an
 * apply writes X, Y, map number, floor and stops at the first value that does not fit. Fields
 * before that point stay written, so the tests compare the file with just that many pieces
 * changed.
 */
#include "editors/MapEditor.h"
#include "NamedRows.h"
#include "SlotSave.h"

#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;

namespace {
SaveBuilder positionSave() { return SaveBuilder().position(-1, 0x123, 0x1A, 0x0B); }

TEST(MapLoad, ShowsEveryFieldInHexadecimal) {
    SlotSave save(positionSave(), Walk::Yes);
    MapEditor editor;
    ASSERT_FALSE(editor.load(imageOf(save.ref()), save.layout));
    // The arguments of positionSave() are X, Y, map and floor, so they come back here in another
    // order. X is -1 and shows as its 16-bit pattern FFFF.
    EXPECT_EQ(editor.texts(), (MapTexts{"1A", "B", "FFFF", "123"}));
    EXPECT_EQ(mapLabel(0), QStringLiteral("マップナンバー"));
    EXPECT_EQ(mapLabel(3), QStringLiteral("Ｙ座標"));
}

struct MapApplyCase {
    const char* name;
    MapTexts texts; // TextMap(0) to TextMap(3): map number, floor, X, Y
    ApplyResult::Status status;
    // The expected stored values; those behind the first bad field are never compared and stay 0
    // in the table.
    std::int16_t x, y;
    int map, floor;
    int written; // of X, Y, map number, floor, in that order
};

// X and Y take up to four hexadecimal digits and wrap into signed words, so 8000 is stored as
// -32768 and 10000 is refused. Map and floor are single bytes, so 100 is too wide. Text that is
// empty or not hexadecimal writes 0 and is no error.
const MapApplyCase MapApplyCases[] = {
    {"all", {"ff", "B", "FFFF", "1a"}, ApplyResult::Status::Done, -1, 0x1A, 0xFF, 0x0B, 4},
    {"X too wide", {"ff", "B", "10000", "1a"}, ApplyResult::Status::BadValue, 0, 0, 0, 0, 0},
    {"Y too wide", {"ff", "B", "1A", "10000"}, ApplyResult::Status::BadValue, 0x1A, 0, 0, 0, 1},
    {"map too wide", {"100", "B", "1A", "8000"}, ApplyResult::Status::BadValue, 0x1A, -32768, 0, 0, 2},
    {"floor too wide", {"ff", "FFFF", "1A", "7FFF"}, ApplyResult::Status::BadValue, 0x1A, 0x7FFF, 0xFF, 0, 3},
    {"empty and not hexadecimal", {"", "zz", " ", "&H5"}, ApplyResult::Status::Done, 0, 0, 0, 0, 4},
};

class MapApplyOf : public ::testing::TestWithParam<MapApplyCase> {};

TEST_P(MapApplyOf, WritesXYMapAndFloorInOrderUpToTheFirstBadValue) {
    const MapApplyCase& c = GetParam();
    SlotSave save(positionSave(), Walk::Yes);
    const ApplyResult r = MapEditor(c.texts).apply(save.ref(), save.layout);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.writtenFields, c.written) << c.name;
    EXPECT_EQ(r.badField.has_value(), c.status == ApplyResult::Status::BadValue) << c.name;
    const std::int64_t base = save.at.mapBlockBase;
    // Must stay in the order in which the editor writes, because the check below takes the first
    // c.written pieces as the expected change.
    const std::vector<SlotSave::Piece> pieces{
        {base + 0, le16(c.x)},
        {base + 2, le16(c.y)},
        {base + 7, byteOf(c.map)},
        {base + 8, byteOf(c.floor)},
    };
    EXPECT_EQ(save.bytes(), save.with(std::vector(pieces.begin(), pieces.begin() + c.written))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, MapApplyOf, ::testing::ValuesIn(MapApplyCases), PhraseName{});

} // namespace
