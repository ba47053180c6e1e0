/*
 * Builds the COMP lists' entry texts from a save's image and turns an entry back into its slot.
 * The layout's slot kind decides where a name comes from: the slot's own record, a human's record
 * found through the stored id, or a fixed text for an empty slot.
 */
#include "editors/common/SlotEntry.h"

#include "core/save/FieldsAt.h"
#include "core/save/SaveImage.h"
#include "editors/common/CharacterChoice.h"
#include "editors/common/FieldTable.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

namespace yk {

const QString EmptySlotName = QStringLiteral("空欄");

namespace {
constexpr int NumberChars = 2;
} // namespace

QString familyNameAt(const SaveImage& file, std::int64_t recordBase) {
    return readTextField(file, at::FamilyName, {nullptr, recordBase}, CharacterRecord::NameTextBytes);
}

QString slotEntry(int slot, const QString& name) {
    // The added space pads a single digit: slot 0 gives "1 ", while slot 11 gives "12 ", cut to
    // "12".
    return (QString::number(slot + 1) + u' ').left(NumberChars) + QStringLiteral(" : ") + name;
}

QString slotName(const SaveImage& file, const SaveLayout& layout, int slot) {
    switch (layout.CompSlotKind[slot]) {
    case SlotDemon: return familyNameAt(file, compRecordBase(layout, slot));
    case SlotHumanRef: {
        const auto id =
            std::int16_t(readField(file, at::SlotId, {nullptr, std::nullopt, layout.CompSlotBase[slot]}));
        if (const auto k = humanIndexOfId(id))
            return familyNameAt(file, layout.HumanBase[*k]);
        return unknownHumanText(id);
    }
    default: return EmptySlotName;
    }
}

QStringList slotEntries(const SaveImage& file, const SaveLayout& layout) {
    QStringList entries;
    for (int i = 0; i < CompSlot::Count; ++i)
        entries << slotEntry(i, slotName(file, layout, i));
    return entries;
}

int slotOfEntry(const QString& entry) {
    bool ok = false;
    const int number = entry.left(NumberChars).trimmed().toInt(&ok);
    // Two characters that are no number leave ok false, and 0 or 33 fails the range, so each gives
    // -1.
    return ok && number >= 1 && number <= CompSlot::Count ? number - 1 : -1;
}

} // namespace yk
