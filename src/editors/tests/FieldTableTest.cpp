// The field table: each base resolves to where the walk found its block, or to the record
// or slot the caller names; a base nobody gave is a programming fault, not an offset 0.
#include "editors/common/FieldTable.h"
#include "NamedRows.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace yk {
namespace {

// The expected offset is the base's position plus the field's own offset inside that block, so
// each sum can be checked by hand.
struct BaseCase {
    const char* name;
    FieldAt field;
    std::int64_t expected;
};
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

// The bases lie far apart, so counting from the wrong block misses the expected sum: Mag at 118
// gives 1542 from the first human but 3118 from the record at 3000.
SaveLayout someLayout() {
    SaveLayout l;
    l.HumanBase[0] = 1424;
    l.MapBlockBase = 10000;
    l.CompListEnd = 20000;
    return l;
}

class FieldBases : public ::testing::TestWithParam<BaseCase> {};

TEST_P(FieldBases, CountFromTheirBlock) {
    const SaveLayout layout = someLayout();
    // 3000 is the record and 5000 the slot the caller names. Both are passed for every row, so a
    // base that picks the wrong one shows.
    EXPECT_EQ(GetParam().field.offset({&layout, 3000, 5000}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryBase, FieldBases,
    ::testing::Values(BaseCase{"Save", FieldAt(Base::Save, SaveHeader::Level), 32},
                      BaseCase{"FirstHuman", FieldAt(Base::FirstHuman, CharacterRecord::Mag), 1424 + 118},
                      BaseCase{"Record", FieldAt(Base::Record, CharacterRecord::HpNow), 3000 + 128},
                      BaseCase{"Slot", FieldAt(Base::Slot, CompSlot::Id), 5000},
                      BaseCase{"MapBlock", FieldAt(Base::MapBlock, MapBlock::Floor), 10000 + 8},
                      BaseCase{"CompListEnd", FieldAt(Base::CompListEnd, TailBlock::MoonPhase), 20000 + 6}),
    fixture::RowName{});

TEST(FieldTable, ABaseThatWasNotGivenIsAFault) {
    const SaveLayout layout = someLayout();
    EXPECT_THROW((void)FieldAt(Base::Record, CharacterRecord::Level).offset({&layout}), std::logic_error);
    // A record base does not stand in for a slot base.
    EXPECT_THROW((void)FieldAt(Base::Slot, CompSlot::Id).offset({&layout, 3000}), std::logic_error);
    EXPECT_THROW((void)FieldAt(Base::MapBlock, MapBlock::X).offset(), std::logic_error);
    // Save counts from the start of the file, so it needs neither a layout nor a record or slot.
    EXPECT_EQ(FieldAt(Base::Save, SaveHeader::Level).offset(), 32);
}

// A block read whole (a record, a spell file) holds its fields where the field map says,
// counted from the block's first byte: a byte is unsigned, a word and a long signed, a
// text is cut where the block ends, and a write touches the field's bytes only.
TEST(FieldTable, AFieldInABlocksBytes) {
    QByteArray record(CharacterRecord::FixedSize, '\x11');
    constexpr FieldAt Level(Base::Record, CharacterRecord::Level);
    constexpr FieldAt HpNow(Base::Record, CharacterRecord::HpNow);
    constexpr FieldAt Experience(Base::Record, CharacterRecord::Experience);
    constexpr FieldAt Name = FieldAt::text(Base::Record, CharacterRecord::FamilyName);
    record[107] = '\xFF';
    record.replace(128, 2, QByteArray::fromHex("FEFF"));
    record.replace(110, 4, QByteArray::fromHex("00000080"));
    EXPECT_EQ(valueIn(record, Level), 255);
    EXPECT_EQ(valueIn(record, HpNow), -2);
    EXPECT_EQ(valueIn(record, Experience), std::int64_t(INT32_MIN));
    EXPECT_EQ(bytesIn(record, Name, 3), QByteArray(3, '\x11'));
    EXPECT_EQ(bytesIn(record.left(4), Name, CharacterRecord::NameTextBytes), QByteArray(2, '\x11'));
    EXPECT_EQ(bytesFrom(record + "ab", FieldAt::text(Base::Record, CharacterRecord::MagicEntries)), "ab");

    QByteArray changed = record;
    putIn(changed, HpNow, 0x1234);
    QByteArray expected = record;
    expected.replace(128, 2, QByteArray::fromHex("3412"));
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(HpNow.end({nullptr, 3000}), 3000 + 130);
}

} // namespace
} // namespace yk
