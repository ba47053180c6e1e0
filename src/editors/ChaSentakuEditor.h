#pragma once
// The character selection: the 32 COMP slots on two pages, or the 13 editable humans, each
// row with name, alignment, level, HP and MP. It reads the save once when it opens and
// hands the chosen character to the status editor as the session's EditTarget.
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "editors/common/CharacterChoice.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace yk {

class SaveImage;

// The value columns of one row.
struct CharacterRow {
    QString name;
    QString alignment;
    QString level;
    QString hp;
    QString mp;
    bool operator==(const CharacterRow&) const = default;
};

// The two letters of the alignment column, light–dark first, joined by "/".
QString alignmentText(std::uint8_t lightDark, std::uint8_t lawChaos);

// The row of an empty COMP slot.
extern const CharacterRow EmptyRow;
// The row of a COMP slot that refers to a human with no editable record (ids 1, 3, 12):
// the id in place of the name, the value columns empty.
CharacterRow unknownHumanRow(int id);

inline constexpr int SlotsPerPage = 16;
inline constexpr int SlotPages = 2;
inline constexpr int SlotRows = SlotsPerPage * SlotPages;
inline constexpr int HumanRows = 13;

// The fixed texts of the number columns: "1" to "16" (page 1) or "17" to "32" (page 2),
// and the id word of each editable human as two hexadecimal bytes, low byte first.
QStringList slotNumbers(int page);
QStringList humanIdTexts();

// What one COMP slot refers to, as the load found it.
struct SlotChoice {
    std::uint8_t kind = SlotEmpty;
    int humanId = -1; // for a human reference
};

// The model of the selection: the rows as loaded, mode, page and the one selected row,
// with the rules of the mode and page buttons and of "選択OK".
class ChaSentakuEditor {
public:
    enum class Mode { Comp, Humans };
    enum class List { Page1, Page2, Humans };

    explicit ChaSentakuEditor(const std::array<SlotChoice, SlotRows>& choices = {}) : choices_(choices) {}

    // Reads every row within one open of the save, and starts afresh: the COMP's page 1,
    // no selection. A save that changed since the edit menu walked it is refused, and the
    // model stays as it was.
    LoadResult load(const SaveImage& save, const SaveLayout& layout);
    const std::array<CharacterRow, SlotRows>& slotRows() const { return slots_; }
    const std::array<CharacterRow, HumanRows>& humanRows() const { return humans_; }
    const std::array<SlotChoice, SlotRows>& choices() const { return choices_; }
    // A selection writes nothing: there is never a change to apply.
    bool changed() const { return false; }

    Mode mode() const { return mode_; }
    int page() const { return page_; } // 1 or 2; the COMP page last shown
    // The name list whose rows are shown (page 1, page 2 or the humans).
    List shownList() const;
    bool previousPageShown() const { return mode_ == Mode::Comp && page_ == 2; } // "Ａ"
    bool nextPageShown() const { return mode_ == Mode::Comp && page_ == 1; }     // "Ｖ"

    // A mode change shows page 1 of the COMP, or the humans, and clears the selection.
    void setMode(Mode mode);
    void nextPage();
    void previousPage();
    // A row of a name list chosen (nothing: its selection cleared). Only the shown list
    // takes a selection.
    void select(List list, std::optional<int> row);
    std::optional<int> selectedRow(List list) const;
    bool okEnabled() const { return selection_.has_value(); }

    // "選択OK": the character for the status editor, or the message that refuses the row.
    using Choice = std::variant<EditTarget, QString>;
    std::optional<Choice> choose() const;

private:
    struct Selection {
        List list;
        int row;
    };
    std::array<SlotChoice, SlotRows> choices_;
    std::array<CharacterRow, SlotRows> slots_;
    std::array<CharacterRow, HumanRows> humans_;
    Mode mode_ = Mode::Comp;
    int page_ = 1;
    std::optional<Selection> selection_;
};

} // namespace yk
