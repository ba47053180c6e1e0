/*
 * Checks the list editor for magic entries, where an entry is two bytes shown as one line of two
 * hexadecimal numbers. The tests work in memory: they load a count with its bytes, change the
 * count or replace the selected line through the two boxes, then read back both the lines and the
 * bytes an apply would take. The two views are checked separately because a line can hold more
 * digits than its bytes can keep.
 */
#include "editors/MahouEditor.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

using namespace yk;
using yk::fixture::nameOfText;

namespace {

// Packs the pairs in order, two bytes to an entry, which is the form load() takes and entryBytes()
// returns.
QByteArray entries(std::initializer_list<std::pair<int, int>> bytes) {
    QByteArray b;
    for (const auto& [first, second] : bytes)
        b += char(first), b += char(second);
    return b;
}

MahouEditor loaded(int count, const QByteArray& e) {
    MahouEditor m;
    m.load(count, e);
    return m;
}

TEST(MahouLoad, ShowsTheEntriesAndKeepsLineZeroSelectedWithItsBytesInTheBoxes) {
    const MahouEditor m = loaded(3, entries({{0x05, 0x1C}, {0x10, 0x00}, {0xFF, 0x0A}}));
    EXPECT_EQ(m.lines(), QStringList({"5 1C", "10 0", "FF A"}));
    EXPECT_EQ(m.countText(), "3");
    EXPECT_EQ(m.initialCountText(), "3");
    EXPECT_EQ(m.selected(), 0);
    EXPECT_EQ(m.firstByteText(), "5"); // what the selected line holds, not "無し"'s 0 0
    EXPECT_EQ(m.secondByteText(), "1C");
    // A copy, because replace() changes the editor and m is const.
    MahouEditor untouched = m;
    untouched.replace(); // "<=置き換え" with untouched boxes changes nothing
    EXPECT_EQ(untouched.lines(), m.lines());
    EXPECT_EQ(untouched.entryBytes(), m.entryBytes());

    const MahouEditor none = loaded(0, {});
    EXPECT_TRUE(none.lines().isEmpty());
    EXPECT_EQ(none.countText(), "0");
    EXPECT_EQ(none.initialCountText(), "0");
    // With no lines there is nothing to select, which is reported as -1.
    EXPECT_EQ(none.selected(), -1);
}

TEST(MahouCount, KeepsExactlyTheCountsLinesAndNewLinesRead1000) {
    MahouEditor m = loaded(3, entries({{1, 2}, {3, 4}, {5, 6}}));
    // The count drops its last line, so growing again does not bring back "5 6" but appends a
    // fresh "10 00". The initial count stays at 3 throughout.
    m.fewer();
    EXPECT_EQ(m.lines(), QStringList({"1 2", "3 4"}));
    EXPECT_EQ(m.countText(), "2");
    m.more();
    EXPECT_EQ(m.lines(), QStringList({"1 2", "3 4", "10 00"}));
    EXPECT_EQ(m.initialCountText(), "3");

    MahouEditor empty = loaded(0, {});
    // At zero, fewer() must leave the count alone and not go below it.
    empty.fewer();
    EXPECT_EQ(empty.countText(), "0");
    empty.more();
    EXPECT_EQ(empty.lines(), QStringList({"10 00"}));

    // 255 is the upper limit of the count: one more() there must add no line and alter no byte.
    QByteArray full;
    for (int e = 0; e < 255; ++e)
        full += entries({{e, 0x10}});
    MahouEditor most = loaded(255, full);
    most.more();
    EXPECT_EQ(most.countText(), "255");
    EXPECT_EQ(most.lines().size(), 255);
    EXPECT_EQ(most.entryBytes(), full);
}

struct MahouReplaceCase {
    const char* first;
    const char* second;
    const char* line;
    QByteArray bytes; // what the apply takes from the line
};

// Lines are upper-cased but not cut: "1FF 20" stays whole on screen, while its bytes become 0x1F
// and 0x20. Text that is not hexadecimal and empty text both count as 0.
const MahouReplaceCase MahouReplaceCases[] = {
    {"7", "0", "7 0", entries({{7, 0}})},
    {"1c", "ff", "1C FF", entries({{0x1C, 0xFF}})},
    {"1FF", "20", "1FF 20", entries({{0x1F, 0x20}})}, // first two and last two characters
    {"xyz", "", "0 0", entries({{0, 0}})},
};

class MahouReplaceOf : public ::testing::TestWithParam<MahouReplaceCase> {};

TEST_P(MahouReplaceOf, TakesBothBoxesAsHexadecimalAndKeepsLongValues) {
    const MahouReplaceCase& c = GetParam();
    MahouEditor m = loaded(2, entries({{5, 0x1C}, {1, 1}}));
    m.select(0);
    EXPECT_EQ(m.firstByteText(), "5");
    EXPECT_EQ(m.secondByteText(), "1C");
    m.setByteText(0, c.first);
    m.setByteText(1, c.second);
    m.replace();
    EXPECT_EQ(m.lines()[0], c.line) << c.line;
    EXPECT_EQ(m.entryBytes(), c.bytes + entries({{1, 1}})) << c.line;
}

TEST(MahouReplace, WithNoLineSelectedDoesNothing) {
    MahouEditor none = loaded(0, {});
    none.replace();
    EXPECT_TRUE(none.lines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, MahouReplaceOf, ::testing::ValuesIn(MahouReplaceCases), [](const auto& row) {
    return nameOfText(row.param.first) + '_' + nameOfText(row.param.second);
});

} // namespace
