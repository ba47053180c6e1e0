#pragma once
// How the second byte of an equipment slot codes the gem attached to the item and the
// high part of the item's number: each of the sixteen gems has a band of eight values, of
// which the first three carry the high parts 0, 1 and 2; 0xF8 to 0xFA carry them without
// a gem, and an empty slot holds 0xFF in both its first bytes.
#include <QString>
#include <cstdint>

namespace yk {

inline constexpr int GemKinds = 16; // the gem list's entries behind "無し"
inline constexpr int HighParts = 3; // the item number's high part is 0, 1 or 2

// The gem list's selection and the high-part box for a slot's high byte H and low byte L.
struct GemShown {
    int selection; // -1 when H is not recognised
    QString high;  // the high-part box
};
GemShown decodeGem(std::uint8_t high, std::uint8_t low);
// The value the gem list's entry adds to a high part 0 to 2: 0xF8 for "無し", (g - 1) x 8
// for gem entry g.
std::uint8_t gemBase(int selection);
// The byte written for a high part and the gem list's selection: a high part 0 to 2 with
// the gem's base added, any other value as it is.
std::int64_t codedHigh(std::int64_t high, int selection);
// Whether a high part is one the gem's base is added to.
inline bool takesGem(std::int64_t high) { return high >= 0 && high < HighParts; }

} // namespace yk
