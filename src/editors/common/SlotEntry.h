#pragma once
// The text by which the COMP lists (the reordering and the summon-spell manager) show a
// slot: its number cut to two characters, " : ", and the name of what it holds. The
// first two characters read back as the slot's number.
#include "core/save/SaveLayout.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace yk {

class SaveImage;

extern const QString EmptySlotName; // "空欄"

// The family name of the record at recordBase of the save's image, up to its first 0 byte.
QString familyNameAt(const SaveImage& save, std::int64_t recordBase);
// The entry of slot (0..31) holding name: "1  : コダマ", "12 : 空欄".
QString slotEntry(int slot, const QString& name);
// The name of slot i of the save's image: a demon's family name, the family name of the
// human a reference points to, "ID 03" for a reference to a human without an editable
// record (ids 1, 3 and 12), "空欄" for an empty slot.
QString slotName(const SaveImage& save, const SaveLayout& layout, int slot);
// The 32 entries of the save's image, in slot order.
QStringList slotEntries(const SaveImage& save, const SaveLayout& layout);
// The slot (0..31) an entry stands for; -1 for a text that is no entry.
int slotOfEntry(const QString& entry);

} // namespace yk
