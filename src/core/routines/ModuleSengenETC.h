#pragma once
// The program's shared routines of the flag editor: flag bytes as strings of bits, the
// second-cycle reset and the auto-map fill.
#include "core/save/SaveLayout.h"
#include "core/save/SaveRef.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace yk {

// A flag byte as eight characters "0" and "1", most significant bit first: position p
// (1 to 8, from the left) stands for the bit 2^(8-p). 0x02 gives "00000010".
QString bitsOf(std::uint8_t byte);
// The byte of such a string; a position holding anything but "1", or missing, adds nothing.
std::uint8_t byteOfBits(const QString& bits);
// The string with position p (1 to 8) set to on ('0') or off ('1').
QString withBit(QString bits, int position, bool on);

// The module state of the bit conversions, for callers that work through it.
namespace ModuleSengenETC {
extern std::uint8_t BitByte;
extern QString BitString;
void ByteToBits(); // BitString from BitByte; BitByte is 0 afterwards
void BitsToByte(); // BitByte from BitString
} // namespace ModuleSengenETC

// Rewrites the save for the start of a second cycle: the flag block and the
// blocks behind it, the items and gem counts, fields of the first human record, the party
// position and re-summon list, and the experience and equipment of the thirteen human
// records and of every demon in the COMP. The trailing records, empty COMP slots and
// references to humans are left alone. The changed file replaces the save in one rebuild
// through TempSaveName, so a failure leaves the save as it was. Throws SaveError; returns
// what the commit left behind.
SaveTrace resetSecondCycleIn(const SaveRef& save, const SaveLayout& layout);
// The same on an image of the save, in memory only (SaveError when the image is too short
// for the layout; the image is then unchanged).
class SaveImage;
void resetSecondCycleIn(SaveImage& save, const SaveLayout& layout);
// The module routine: the reset of save, walked into layout (what the caller holds; the
// save is changed on disk, nothing else).
SaveTrace SecondCycleReset(const SaveRef& save, const SaveLayout& layout);

inline const QString MapDataName = QStringLiteral("Mapdata.ams");
// The temporary file in the save's folder through which the reset and the fill rebuild
// the save.
inline const QString TempSaveName = QStringLiteral("TMP.DDS");

// The first auto-map's worth of bytes of "Mapdata.ams" in folder (matched without regard
// to case). Throws SaveError with the user's text when it is missing, unreadable or too
// short.
QByteArray readMapData(const QString& folder);
// Refuses (throws SaveError) a save too short to hold a tail block, an auto-map and a
// trailer behind its COMP list, where its trailer would overlap its head.
void checkAutoMapFillable(const SaveRef& save, const SaveLayout& layout);
// Replaces the save's auto-map with mapData: the head up to the end of the tail block,
// then mapData, then the save's last trailer's worth of bytes, rebuilt through
// "TMP.DDS" in the save's folder. On any failure the save is as it was and no temporary
// file is left. Throws SaveError; returns what the commit left behind.
SaveTrace fillAutoMapIn(const SaveRef& save, const SaveLayout& layout, const QByteArray& mapData);
// The same on an image of the save, in memory only (SaveError when the image is too short
// or mapData is; the image is then unchanged).
void fillAutoMapIn(SaveImage& save, const SaveLayout& layout, const QByteArray& mapData);
// The module routine: the fill of save, walked into layout, with "Mapdata.ams" from
// mapFolder (the program passes its working directory).
SaveTrace AutoMapFill(const SaveRef& save, const SaveLayout& layout, const QString& mapFolder);

} // namespace yk
