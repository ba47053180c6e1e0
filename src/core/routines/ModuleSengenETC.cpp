/*
 * Converts flag bytes to strings of eight bits and back; the free functions do the work, and
 * ByteToBits and BitsToByte apply them to the shared BitByte and BitString.
 */
#include "core/routines/ModuleSengenETC.h"

#include <QtGlobal>

namespace yk {

QString bitsOf(std::uint8_t byte) {
    QString bits(8, u'0');
    for (int p = 8; p >= 1; --p, byte >>= 1)
        if (byte & 1)
            bits[p - 1] = u'1';
    return bits;
}

std::uint8_t byteOfBits(const QString& bits) {
    std::uint8_t byte = 0;
    for (int p = 1; p <= 8; ++p)
        if (p <= bits.size() && bits[p - 1] == u'1')
            byte |= std::uint8_t(1u << (8 - p));
    return byte;
}

QString withBit(QString bits, int position, bool on) {
    Q_ASSERT(position >= 1 && position <= 8);
    // Padding on the right gives every position a character to write to: "01" becomes "01000000"
    // first.
    if (bits.size() < 8)
        bits = bits.leftJustified(8, u'0');
    bits[position - 1] = on ? u'0' : u'1';
    return bits;
}

namespace ModuleSengenETC {
std::uint8_t BitByte = 0;
QString BitString;

void ByteToBits() {
    BitString = bitsOf(BitByte);
    BitByte = 0;
}

void BitsToByte() { BitByte = byteOfBits(BitString); }
} // namespace ModuleSengenETC

} // namespace yk
