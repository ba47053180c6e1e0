/*
 * Reorders the slots of the COMP: entries move one at a time from a before-list to an after-list,
 * whose order is then written as the new slot order. load() fills the before-list, and the moves
 * keep both lists, their selections and the enabled flags in step. apply() refuses until the
 * before-list is empty, then turns the entries into slot numbers for reorderComp(), which rebuilds
 * the slot list as one block.
 */
#include "editors/ChnEditor.h"

#include "core/save/ApplyPattern.h"
#include "core/save/SaveImage.h"
#include "editors/common/SlotEntry.h"
#include "records/SaveFileMap.h"

#include <algorithm>

namespace yk {

const QString ChnCaption = QStringLiteral("ＣＯＭＰ内のメンバーの並び替え");
const QString ChnUnfinishedMessage = QStringLiteral("メンバーの並べ替えが終わっていません");
const QString ReorderTempName = QStringLiteral("FileTMP.DDS");

namespace {

// Moves the selected entry of `from` behind the selection of `to`; false when `from` had
// no selection.
bool moveEntry(QStringList& from, int& fromSelected, QStringList& to, int& toSelected) {
    if (fromSelected < 0 || fromSelected >= from.size())
        return false;
    // Without a selection in `to` the entry goes to the front. With A, B, C and A selected it is
    // inserted at 1 and becomes the selection, so entries moved in a row keep their order.
    const int at = toSelected >= 0 && toSelected < to.size() ? toSelected + 1 : 0;
    to.insert(at, from.takeAt(fromSelected));
    toSelected = at;
    // The index now names the entry that followed the one taken. When the last was taken it wraps
    // to the first: of three entries row 2 is taken, two remain, and 2 becomes 0.
    if (from.isEmpty())
        fromSelected = -1;
    else if (fromSelected >= from.size())
        fromSelected = 0;
    return true;
}

} // namespace

// order[i] is the old slot that goes to place i. Sorted, it must read 0, 1, 2 and so on, so a
// duplicate, a gap or a -1 throws before the image is touched.
void reorderComp(SaveImage& save, const SaveLayout& layout, const CompOrder& order) {
    CompOrder sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < CompSlot::Count; ++i)
        if (sorted[i] != i)
            throw SaveError(SaveError::Kind::Format, QStringLiteral("COMPの並び順が正しくありません。"));
    const std::int64_t start = layout.CompSlotBase[0];
    QByteArray list;
    list.reserve(layout.CompListEnd - start);
    // Each slot is copied by its own bounds, as lengths may differ. The list is built whole before
    // the splice, because replacing slot by slot could shift the bytes that the layout's bases
    // point to.
    for (int s : order)
        list += save.readBytes(layout.CompSlotBase[s], compSlotEnd(layout, s) - layout.CompSlotBase[s]);
    // From here on the layout's slot bases may no longer fit the image.
    save.splice(start, layout.CompListEnd - start, list);
}

SaveTrace reorderComp(const SaveRef& save, const SaveLayout& layout, const CompOrder& order) {
    SaveImage image(save);
    reorderComp(image, layout, order);
    image.commitWhole(ReorderTempName);
    return image.trace();
}

LoadResult ChnEditor::load(const SaveImage& file, const SaveLayout& layout) {
    try {
        ChnLists lists;
        lists.before = slotEntries(file, layout);
        lists.beforeSelected = 0;
        // Reached only when the entries were read, so a failed load keeps the earlier lists.
        lists_ = loaded_ = lists;
    } catch (const SaveError& e) {
        return e;
    }
    return std::nullopt;
}

void ChnEditor::selectBefore(int row) {
    if (row < 0 || row >= lists_.before.size())
        return;
    lists_.beforeSelected = row;
    lists_.toAfterEnabled = true;
}

void ChnEditor::selectAfter(int row) {
    if (row < 0 || row >= lists_.after.size())
        return;
    lists_.afterSelected = row;
    lists_.toBeforeEnabled = true;
}

void ChnEditor::moveToAfter() {
    ChnLists& l = lists_;
    if (!moveEntry(l.before, l.beforeSelected, l.after, l.afterSelected))
        return;
    // The moved entry is now selected in the other list, so the way back is open at once.
    l.toBeforeEnabled = true;
    if (l.before.isEmpty())
        l.toAfterEnabled = false;
}

void ChnEditor::moveToBefore() {
    ChnLists& l = lists_;
    if (!moveEntry(l.after, l.afterSelected, l.before, l.beforeSelected))
        return;
    l.toAfterEnabled = true;
    if (l.after.isEmpty())
        l.toBeforeEnabled = false;
}

ApplyResult ChnEditor::apply(const SaveRef& save, const SaveLayout& layout) const {
    // Checked before the save is opened; the other overload checks again because it can be called
    // by itself.
    if (!lists_.before.isEmpty())
        return ApplyResult::refused(ChnUnfinishedMessage);
    return changeImage(save, [&](SaveImage& image) { return apply(image, layout); });
}

ApplyResult ChnEditor::apply(SaveImage& save, const SaveLayout& layout) const {
    if (!lists_.before.isEmpty())
        return ApplyResult::refused(ChnUnfinishedMessage);
    ApplyResult result;
    try {
        CompOrder order;
        order.fill(-1); // what the after-list does not name makes no permutation
        // A short after-list leaves -1 in the remaining places, which reorderComp() rejects.
        for (int k = 0; k < CompSlot::Count && k < lists_.after.size(); ++k)
            order[k] = slotOfEntry(lists_.after[k]);
        reorderComp(save, layout, order);
        save.commitWhole(ReorderTempName);
    } catch (const SaveError& e) {
        result = ApplyResult::failed(e);
    }
    // Taken after success and failure alike.
    result.trace = save.trace();
    return result;
}

} // namespace yk
