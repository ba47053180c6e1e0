// Flag bytes as strings of bits and back.
#include "core/routines/ModuleSengenETC.h"

#include <gtest/gtest.h>

namespace yk {
namespace {

// Converts flag bytes to eight-character texts, highest bit first, and back, through free
// functions and through the module routines that share BitByte and BitString. One table of pairs
// serves both directions.
struct BitsCase {
    std::uint8_t byte;
    const char* bits;
};
const BitsCase BitsCases[] = {
    {0x00, "00000000"}, {0x01, "00000001"}, {0x02, "00000010"}, {0x80, "10000000"},
    {0xF7, "11110111"}, {0xFD, "11111101"}, {0xFF, "11111111"}, {0x5A, "01011010"},
};

TEST(Bits, ByteAndStringConvertBothWays) {
    for (const BitsCase& c : BitsCases) {
        EXPECT_EQ(bitsOf(c.byte), QString::fromLatin1(c.bits)) << int(c.byte);
        EXPECT_EQ(byteOfBits(QString::fromLatin1(c.bits)), c.byte) << c.bits;
    }
}

TEST(Bits, ModuleRoutinesWorkOnTheModuleState) {
    using namespace ModuleSengenETC;
    for (const BitsCase& c : BitsCases) {
        BitByte = c.byte;
        ByteToBits();
        EXPECT_EQ(BitString, QString::fromLatin1(c.bits));
        EXPECT_EQ(BitByte, 0) << "the conversion consumes the byte";
        // BitByte is 0 by now, so the byte can only come back out of BitString.
        BitsToByte();
        EXPECT_EQ(BitByte, c.byte);
    }
}

TEST(Bits, OnlyOnesAddToTheByte) {
    EXPECT_EQ(byteOfBits(QStringLiteral("1")), 0x80); // missing positions add nothing
    EXPECT_EQ(byteOfBits(QString()), 0x00);
    // Positions 2 and 4 hold no 1 but still take up their place: 10101111 is 0xAF.
    EXPECT_EQ(byteOfBits(QStringLiteral("1 1x1111")), 0xAF);
}

TEST(Bits, SettingAPositionTouchesOnlyThatBit) {
    // Positions count from 1 at the left, and true clears the bit: position 5 turns 0xFF into
    // 0xF7.
    EXPECT_EQ(withBit(QStringLiteral("11111111"), 5, true), QStringLiteral("11110111"));
    EXPECT_EQ(withBit(QStringLiteral("00000000"), 1, false), QStringLiteral("10000000"));
    EXPECT_EQ(withBit(QStringLiteral("00000010"), 7, true), QStringLiteral("00000000"));
    EXPECT_EQ(withBit(QStringLiteral("00000010"), 8, true), QStringLiteral("00000010"));
}

} // namespace
} // namespace yk
