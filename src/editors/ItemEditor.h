#pragma once
// The items and gems editor: the 64 carried-item slots, each held as one line of the
// form's list while the form is open, and the counts of the 16 gems.
#include "core/save/ApplyPattern.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/common/FieldTable.h"
#include "records/SaveFileMap.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace yk {

class SaveImage;

// A line is the id in hexadecimal, padded with blanks or cut to four characters, then
// ":  ", then the count in decimal: "7FF :  0", "1A2 :  12", "1234:  5".
inline constexpr int ItemIdChars = 2 * ItemEntry::Id.size; // the four digits of a word
extern const QString ItemLineSeparator;                    // ":  "
QString itemLine(std::int16_t id, const QString& countText);
// The parts of a line: its first four characters, and everything after the separator.
QString itemIdPart(const QString& line);
QString itemCountPart(const QString& line);

// What the id and count boxes show before a line is selected.
extern const QString ItemIdInitial;    // "7FF"
extern const QString ItemCountInitial; // "0"

struct Gem {
    QString name;      // its label's caption
    const char* label; // the label's control name
};
// Gem g is shown in Text2(g); 0 to 7 form the left column, 8 to 15 the right one.
extern const std::array<Gem, GemEntry::Count> Gems;

// Where slot i's id and count and gem g's count lie.
inline constexpr auto ItemIds = fieldsAt<ItemEntry::Count>(Base::Save, ItemEntry::id);
inline constexpr auto ItemCounts = fieldsAt<ItemEntry::Count>(Base::Save, ItemEntry::number);
inline constexpr auto GemCounts = fieldsAt<GemEntry::Count>(Base::Save, GemEntry::number);

// What Text1(0) and Text1(1) show for a selected line.
struct ItemBoxes {
    QString id;
    QString count;
};

class ItemEditor {
public:
    using Lines = std::array<QString, ItemEntry::Count>;
    using GemTexts = std::array<QString, GemEntry::Count>;

    // Reads the item slots and gem counts of the save.
    LoadResult load(const SaveImage& save);

    const Lines& lines() const { return lines_; }
    const GemTexts& gems() const { return gems_; }
    void setGem(int g, const QString& text) { gems_.at(g) = text; }

    // The boxes' texts for line k: the whole id part as a word in hexadecimal, and the
    // count part read back the same way.
    ItemBoxes select(int k) const;

    enum class Replace {
        Done,
        BadId // the id does not fit a word; the line is unchanged
    };
    // Puts the id (hexadecimal) and count (decimal) entries into line k; nothing is written.
    Replace replace(int k, const QString& idText, const QString& countText);

    // The line the two boxes work on (-1 for none) and the boxes' texts, "7FF" and "0"
    // until fillBoxes puts a selected line's id and count in them (a click on the line).
    int selectedLine() const { return selected_; }
    void selectLine(int k) { selected_ = k >= 0 && k < ItemEntry::Count ? k : -1; }
    void fillBoxes();
    const ItemBoxes& boxes() const { return boxes_; }
    void setIdText(const QString& text) { boxes_.id = text; }
    void setCountText(const QString& text) { boxes_.count = text; }
    // "<=置き換え": the boxes into the selected line (nothing without one).
    Replace replaceSelected();

    // Whether a line or a gem count differs from the one loaded (the id and count boxes
    // only prepare a line's replace: the apply does not read them).
    bool changed() const { return lines_ != loadedLines_ || gems_ != loadedGems_; }

    // Writes every slot's id and count, then every gem count, stopping at the first bad
    // value. Byte 3 of a slot and bytes 0, 1 and 3 of a gem are never written.
    ApplyResult apply(SaveImage& save) const; // on the save's image, which it commits
    ApplyResult apply(const SaveRef& save) const;

private:
    Lines lines_;
    GemTexts gems_;
    Lines loadedLines_;
    GemTexts loadedGems_;
    int selected_ = -1;
    ItemBoxes boxes_{ItemIdInitial, ItemCountInitial};
};

} // namespace yk
