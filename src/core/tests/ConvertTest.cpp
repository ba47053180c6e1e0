// Text to field value and back: the rules every editor's boxes go through.
#include "core/text/Convert.h"
#include "NamedRows.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using namespace yk;
using fixture::nameOfText;

namespace {

enum class Entry { Decimal, Hex };
constexpr std::optional<std::int64_t> Bad = std::nullopt;

struct EntryCase {
    const char* text;
    Entry entry;
    Width width;
    std::optional<std::int64_t> expected;
    // What the row is named after where its text names nothing (too long, not ASCII).
    const char* name = nullptr;
};

std::string widthName(Width w) {
    switch (w) {
    case Width::Byte: return "Byte";
    case Width::Word: return "Word";
    case Width::Long: return "Long";
    }
    return "Width" + std::to_string(int(w));
}

// "Decimal_Byte_2Point5": the box, the width of its field and what was typed.
std::string entryName(const ::testing::TestParamInfo<EntryCase>& row) {
    const EntryCase& c = row.param;
    return std::string(c.entry == Entry::Hex ? "Hex_" : "Decimal_") + widthName(c.width) + '_' +
           (c.name ? std::string(c.name) : nameOfText(c.text));
}

// A tiny decimal fraction without an exponent: below double's range, it is 0.
const std::string TinyFraction = "0." + std::string(400, '0') + "1";
const std::string NegativeTinyFraction = "-" + TinyFraction;
// Beyond double's range only through an exponent padded to many digits: 1e360 and 1e-400.
const std::string HugeByPaddedExponent = "1" + std::string(400, '0') + "e-0000000000000040";
const std::string TinyByPaddedExponent = "0." + std::string(399, '0') + "1e+0000000000000000000";

const EntryCase TypedCases[] = {
    // Rounding: halves go to the even neighbour.
    {"2.5", Entry::Decimal, Width::Byte, 2},
    {"3.5", Entry::Decimal, Width::Byte, 4},
    {"-0.4", Entry::Decimal, Width::Byte, 0},
    {"-0.5", Entry::Decimal, Width::Byte, 0},
    {"255.5", Entry::Decimal, Width::Byte, Bad},
    {"254.5", Entry::Decimal, Width::Byte, 254},
    {"-1", Entry::Decimal, Width::Byte, Bad},
    // The longest leading number counts; blanks vanish wherever they stand.
    {"1e2", Entry::Decimal, Width::Byte, 100},
    {"1D2", Entry::Decimal, Width::Byte, 100},
    {"25e-1", Entry::Decimal, Width::Byte, 2},
    {"12abc", Entry::Decimal, Width::Byte, 12},
    {"abc", Entry::Decimal, Width::Byte, 0},
    {"", Entry::Decimal, Width::Byte, 0},
    {"1 2", Entry::Decimal, Width::Byte, 12},
    {" +1\t2\n", Entry::Decimal, Width::Byte, 12},
    {".5", Entry::Decimal, Width::Byte, 0},
    {"1.5", Entry::Decimal, Width::Byte, 2},
    {"7.", Entry::Decimal, Width::Byte, 7},
    {"-", Entry::Decimal, Width::Byte, 0},
    {".", Entry::Decimal, Width::Byte, 0},
    {"e5", Entry::Decimal, Width::Byte, 0},
    // An exponent without digits is not part of the number.
    {"3e", Entry::Decimal, Width::Byte, 3},
    {"3E+", Entry::Decimal, Width::Byte, 3},
    {"3d-x", Entry::Decimal, Width::Byte, 3},
    // Beyond double's range.
    {"1e999", Entry::Decimal, Width::Long, Bad},
    {"-1e999", Entry::Decimal, Width::Long, Bad},
    {"1e-999", Entry::Decimal, Width::Byte, 0},
    {TinyFraction.c_str(), Entry::Decimal, Width::Byte, 0, "TinyFraction"},
    {NegativeTinyFraction.c_str(), Entry::Decimal, Width::Byte, 0, "NegativeTinyFraction"},
    {"1e-0000000000000400", Entry::Decimal, Width::Byte, 0},
    {"1e0000000000000360", Entry::Decimal, Width::Long, Bad},
    {"-1e+00000000000000000000360", Entry::Decimal, Width::Long, Bad},
    {HugeByPaddedExponent.c_str(), Entry::Decimal, Width::Long, Bad, "HugeByPaddedExponent"},
    {TinyByPaddedExponent.c_str(), Entry::Decimal, Width::Byte, 0, "TinyByPaddedExponent"},
    // Word and long ranges.
    {"-32768", Entry::Decimal, Width::Word, -32768},
    {"32767.5", Entry::Decimal, Width::Word, Bad},
    {"-32768.5", Entry::Decimal, Width::Word, -32768},
    {"32768", Entry::Decimal, Width::Word, Bad},
    {"-1", Entry::Decimal, Width::Long, -1},
    {"2147483647", Entry::Decimal, Width::Long, 2147483647},
    {"-2147483648", Entry::Decimal, Width::Long, std::numeric_limits<std::int32_t>::min()},
    {"2147483648", Entry::Decimal, Width::Long, Bad},
    {"-2147483649", Entry::Decimal, Width::Long, Bad},
    // Hexadecimal boxes: the top halves of the word and long ranges enter negative values.
    {"1f", Entry::Hex, Width::Byte, 31},
    {"F F", Entry::Hex, Width::Byte, 255},
    {"100", Entry::Hex, Width::Byte, Bad},
    {"FFFF", Entry::Hex, Width::Byte, Bad},
    {"FFFF", Entry::Hex, Width::Word, -1},
    {"7FFF", Entry::Hex, Width::Word, 32767},
    {"8000", Entry::Hex, Width::Word, -32768},
    {"10000", Entry::Hex, Width::Word, Bad},
    {"FFFFFFFF", Entry::Hex, Width::Long, -1},
    {"80000000", Entry::Hex, Width::Long, std::numeric_limits<std::int32_t>::min()},
    {"0000000000FF", Entry::Hex, Width::Byte, 255}, // leading zeros are not significant
    {"12g4", Entry::Hex, Width::Byte, 0x12},
    {"", Entry::Hex, Width::Byte, 0},
    {"&H10", Entry::Hex, Width::Byte, 0}, // the prefix typed once more: no digits
    // Prefixes typed into a decimal box.
    {"&h1F", Entry::Decimal, Width::Byte, 31},
    {"&O17", Entry::Decimal, Width::Byte, 15},
    {"&o177777", Entry::Decimal, Width::Word, -1},
    {"&O100000", Entry::Decimal, Width::Word, -32768},
    {"&O37777777777", Entry::Decimal, Width::Long, -1},
    {"&O8", Entry::Decimal, Width::Byte, 0},
    {"&X5", Entry::Decimal, Width::Byte, 0},
};

class MoreThanEightSignificantDigits : public ::testing::TestWithParam<const char*> {};

TEST_P(MoreThanEightSignificantDigits, AreBadForEveryWidth) {
    const char* text = GetParam();
    for (Width w : {Width::Byte, Width::Word, Width::Long}) {
        SCOPED_TRACE(::testing::Message() << text << " width " << int(w));
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(FitWidth(t.startsWith(u'&') ? ValueFromText(t) : ValueFromHexText(t), w), Bad);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MoreThanEightSignificantDigits,
                         ::testing::Values("100000000", "FFFFFFFFF", "123456789ABCDEF0123", "&O40000000000"),
                         [](const auto& row) { return nameOfText(row.param); });

TEST(Convert, HexAndDecimalText) {
    EXPECT_EQ(HexText(std::uint8_t(0x0A)), "A");
    EXPECT_EQ(HexText(std::uint8_t(0)), "0");
    EXPECT_EQ(HexText(std::uint8_t(0xFF)), "FF");
    EXPECT_EQ(HexText(std::int16_t(-2)), "FFFE");
    EXPECT_EQ(HexText(std::int16_t(0x10)), "10");
    EXPECT_EQ(HexText(std::int16_t(0)), "0");
    EXPECT_EQ(HexText(std::int32_t(-2)), "FFFFFFFE");
    EXPECT_EQ(HexText(std::numeric_limits<std::int32_t>::min()), "80000000");
    EXPECT_EQ(HexText(std::int32_t(0)), "0");
    EXPECT_EQ(HexText(std::int32_t(0xABCDE)), "ABCDE");

    EXPECT_EQ(HexTextOfNumber(2.5), "2");
    EXPECT_EQ(HexTextOfNumber(-1), "FFFFFFFF");
    EXPECT_EQ(HexTextOfNumber(4294967296.0), "");

    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(-5), "-5");
    EXPECT_EQ(DecimalText(2147483647), "2147483647");

    // What an editor shows reads back as the same field value.
    for (std::int16_t v : {std::int16_t(-32768), std::int16_t(-1), std::int16_t(0), std::int16_t(0x7FFF)}) {
        EXPECT_EQ(FitWidth(ValueFromHexText(HexText(v)), Width::Word), v);
        EXPECT_EQ(FitWidth(ValueFromText(DecimalText(v)), Width::Word), v);
    }
}

// What the input method types with full-width characters on reads as the ASCII text.
const EntryCase FullWidthCases[] = {
    {"１２３", Entry::Decimal, Width::Byte, 123, "FullWidthDigits"},
    {"－５", Entry::Decimal, Width::Long, -5, "FullWidthHyphenMinus"},
    {"−５", Entry::Decimal, Width::Long, -5, "MinusSign"}, // the minus sign U+2212
    {"＋７", Entry::Decimal, Width::Byte, 7, "FullWidthPlus"},
    {"２．５", Entry::Decimal, Width::Byte, 2, "FullWidthPointHalfToEvenBelow"},
    {"３．５", Entry::Decimal, Width::Byte, 4, "FullWidthPointHalfToEvenAbove"},
    {"１Ｅ２", Entry::Decimal, Width::Byte, 100, "FullWidthExponent"},
    {"　１２　", Entry::Decimal, Width::Byte, 12, "IdeographicSpaces"},
    {"1２3", Entry::Decimal, Width::Word, 123, "HalfAndFullWidthMixed"},
    {"２５６", Entry::Decimal, Width::Byte, Bad, "FullWidthBeyondTheWidth"},
    {"ＦＦ", Entry::Hex, Width::Byte, 255, "FullWidthHexDigits"},
    {"ｆｆｆｆ", Entry::Hex, Width::Word, -1, "FullWidthLowerCaseHexDigits"},
    {"１Ａ", Entry::Hex, Width::Byte, 0x1A, "FullWidthDigitAndHexLetter"},
    {"&HＦＦ", Entry::Decimal, Width::Byte, 255, "HexPrefixBeforeFullWidthDigits"},
    // Only the characters of numbers change: other full-width letters end the number.
    {"１２Ｇ３", Entry::Decimal, Width::Byte, 12, "FullWidthLetterEndsTheNumber"},
    {"Ｇ", Entry::Hex, Width::Byte, 0, "FullWidthLetterAlone"},
    {"５０個", Entry::Decimal, Width::Byte, 50, "KanjiEndsTheNumber"},
};

class TextToField : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TextToField, FitsItsFieldOrIsABadValue) {
    const EntryCase& c = GetParam();
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" width " << int(c.width)
                                      << (c.entry == Entry::Hex ? " hex" : " decimal"));
    const QString text = QString::fromUtf8(c.text);
    const double v = c.entry == Entry::Hex ? ValueFromHexText(text) : ValueFromText(text);
    EXPECT_EQ(FitWidth(v, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Typed, TextToField, ::testing::ValuesIn(TypedCases), entryName);
INSTANTIATE_TEST_SUITE_P(FullWidth, TextToField, ::testing::ValuesIn(FullWidthCases), entryName);

TEST(Convert, OnlyTheFullWidthCharactersOfNumbersBecomeAscii) {
    EXPECT_EQ(asciiNumberText(QStringLiteral("ＸＹ：－１２．５ｆ")), QStringLiteral("ＸＹ：-12.5f"));
}

struct WholeTextCase {
    const char* text;
    std::optional<double> value;
    const char* name = nullptr; // where the text names nothing
};

const WholeTextCase WholeTextCases[] = {
    {"12", 12},
    {" 12 ", 12},
    {"-3.5", -3.5},
    {"1e2", 100},
    {"&H1F", 31},
    {"12abc", {}},
    {"abc", {}},
    {"", {}},
    {"1 2", {}},
    {"&H", {}},
    {"&HG", {}},
    {"1e", {}},
    // Typed with the input method on: the full-width forms of a number are that number.
    {"１２", 12, "FullWidthDigits"},
    {"　１２　", 12, "IdeographicSpaces"},
    {"－５", -5, "FullWidthHyphenMinus"},
    {"２．５", 2.5, "FullWidthPoint"},
    {"&H１Ａ", 26, "HexPrefixBeforeFullWidthDigits"},
    {"１２Ｇ", {}, "FullWidthLetterAfterTheNumber"},
};

class WholeTextNumber : public ::testing::TestWithParam<WholeTextCase> {};

TEST_P(WholeTextNumber, AdmitsNothingButTheNumber) {
    const WholeTextCase& c = GetParam();
    EXPECT_EQ(ValueOfWholeText(QString::fromUtf8(c.text)), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, WholeTextNumber, ::testing::ValuesIn(WholeTextCases), [](const auto& row) {
    return row.param.name ? std::string(row.param.name) : nameOfText(row.param.text);
});

} // namespace
