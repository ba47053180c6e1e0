/*
 * Splits an equipment slot's high byte into a gem selection and a high part for display, and joins
 * the two again for writing.
 */
#include "editors/common/Gems.h"

#include "core/text/Convert.h"

namespace yk {

namespace {
constexpr std::uint8_t NoGemBase = 0xF8;
constexpr int GemBandWidth = 8; // a gem code's eight high-byte values
constexpr std::uint8_t EmptySlot = 0xFF;
static_assert(GemKinds * GemBandWidth <= NoGemBase);
} // namespace

GemShown decodeGem(std::uint8_t high, std::uint8_t low) {
    const int g = high / GemBandWidth, part = high % GemBandWidth;
    // High byte 0x0A gives g 1 and part 2, so selection 2; 0x0B gives part 3, which no band uses,
    // and ends at -1.
    if (g < GemKinds && part < HighParts)
        return {g + 1, HexText(std::uint8_t(part))};
    if (high >= NoGemBase && high < NoGemBase + HighParts)
        return {0, HexText(std::uint8_t(high - NoGemBase))};
    if (high == EmptySlot && low == EmptySlot)
        return {0, HexText(high)};
    return {-1, HexText(high)};
}

std::uint8_t gemBase(int selection) {
    return selection <= 0 ? NoGemBase : std::uint8_t((selection - 1) * GemBandWidth);
}

std::int64_t codedHigh(std::int64_t high, int selection) {
    return takesGem(high) ? high + gemBase(selection) : high;
}

} // namespace yk
