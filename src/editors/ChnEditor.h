#pragma once
// The COMP reordering: the user moves every slot's entry, one at a time, from the list
// before reordering to the list after it; the apply rebuilds the COMP list with the
// slots, each whole, in the order of the after-list.
#include "core/save/ApplyResult.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace yk {

class SaveImage;

extern const QString ChnCaption;           // "ＣＯＭＰ内のメンバーの並び替え"
extern const QString ChnUnfinishedMessage; // "メンバーの並べ替えが終わっていません"
// The temporary file in the save's folder through which the reorder rebuilds the save.
extern const QString ReorderTempName; // "FileTMP.DDS"

// The two lists with their selections (-1 for none) and the two move buttons.
struct ChnLists {
    QStringList before; // List1, "並び替え前"
    QStringList after;  // List2, "並び替え後"
    int beforeSelected = -1;
    int afterSelected = -1;
    bool toAfterEnabled = true;   // Command3 "＝＞"
    bool toBeforeEnabled = false; // Command4 "＜＝"
    bool operator==(const ChnLists&) const = default;
};

// The new order of the COMP list: entry k is the old number of the slot that goes to k.
using CompOrder = std::array<int, 32>;

// Puts the COMP list of the image in order: every slot moves whole (its id word and, for
// a demon, its record); the bytes before the list and behind it stay. Throws SaveError
// when the image is too short for its layout or order is no permutation.
void reorderComp(SaveImage& save, const SaveLayout& layout, const CompOrder& order);
// Reads the save once, reorders it and puts the new file in its place through
// "FileTMP.DDS". On any failure the save is as it was. Throws SaveError; returns what the
// commit left behind.
SaveTrace reorderComp(const SaveRef& save, const SaveLayout& layout, const CompOrder& order);

class ChnEditor {
public:
    // Starts from lists given as they are (for the move rules on their own).
    explicit ChnEditor(ChnLists lists = {}) : lists_(std::move(lists)) {}
    // Fills the before-list with the 32 slot entries, the first one selected.
    LoadResult load(const SaveImage& save, const SaveLayout& layout);

    const ChnLists& lists() const { return lists_; }
    // A click on an entry: it becomes the selection and its list's move button is enabled.
    void selectBefore(int row);
    void selectAfter(int row);
    // "＝＞": the selected entry of the before-list goes behind the after-list's selection
    // (to the top without one) and is selected there; the before-list selects the entry
    // that followed it, or its first one when it was the last; "＝＞" is disabled when the
    // before-list is empty. "＜＝" is the same the other way round.
    void moveToAfter();
    void moveToBefore();

    // Whether an entry has moved since the load (a selection is no change).
    bool changed() const { return lists_.before != loaded_.before || lists_.after != loaded_.after; }

    // Refuses while the before-list holds an entry (ChnUnfinishedMessage, and the form
    // stays); otherwise rebuilds the save in the after-list's order.
    ApplyResult apply(SaveImage& save,
                      const SaveLayout& layout) const; // on the save's image, which it commits
    ApplyResult apply(const SaveRef& save, const SaveLayout& layout) const;

private:
    ChnLists lists_;
    ChnLists loaded_;
};

} // namespace yk
