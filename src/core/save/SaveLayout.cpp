/*
 * Answers where a record or slot begins or ends from the offsets of the walked layout; the indexes
 * are not range-checked, so callers must keep them within the tables.
 */
#include "core/save/SaveLayout.h"

#include "records/SaveFileMap.h"

#include <algorithm>

namespace yk {

std::int32_t humanRecordEnd(const SaveLayout& layout, int k) {
    return k + 1 < int(layout.HumanBase.size()) ? layout.HumanBase[k + 1] : layout.HumanTableEnd;
}

std::int32_t compSlotEnd(const SaveLayout& layout, int i) {
    return i + 1 < int(layout.CompSlotBase.size()) ? layout.CompSlotBase[i + 1] : layout.CompListEnd;
}

std::int32_t compRecordBase(const SaveLayout& layout, int i) {
    return layout.CompSlotBase[i] + CompSlot::RecordOffset;
}

std::optional<int> humanIndexOfId(int id) {
    // The position in HumanIdTable is the record index: id 7 gives 10, while id 3 is absent and
    // gives nothing.
    const auto* found = std::find(HumanIdTable.begin(), HumanIdTable.end(), id);
    if (id < 0 || found == HumanIdTable.end())
        return std::nullopt;
    return int(found - HumanIdTable.begin());
}

} // namespace yk
