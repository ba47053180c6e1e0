#pragma once
// The status editor: every handled field of one character record, shown in the status
// window and its four dialogs. One table row per control says where the control stands,
// what it is called, which field it shows and how; the load and the apply both read the
// table, so that what is shown and what is written cannot drift apart.
#include "core/save/ApplyPattern.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "editors/MahouEditor.h"
#include "editors/StatusTexts.h"
#include "editors/common/FieldTable.h"
#include "editors/common/Gems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace yk {

class SaveImage;

// The windows of the status editor, and the grids inside them where controls stand.
enum class StatusWindow { Status, Mahou, Kakusei, Bougyo, Chart };
enum class StatusPart {
    Left,       // Status: names, id, level, HP, MP, CP, EXP
    Parameters, // Status: the eleven parameter rows, base value and modifiers
    Armament,   // Status: the frame "武装"
    Combat,     // Status: the combat grid and the bullet count
    Awakening,
    Skills,     // Kakusei: the frame "取得技能"
    Affinities, // Bougyo
    Alignment,  // Chart
    Families    // Mahou
};
StatusWindow windowOf(StatusPart part);
// The equipment slot the frame "武装" shows in a row (0 to 7): 剣, 銃, 弾, 頭, 胴, 手, 足, 補.
int slotOnScreenRow(int row);

// How a control shows its field and how the apply converts it back.
enum class ShownAs {
    IdByte,      // hexadecimal; the two id boxes make one id word
    Name,        // code page 932 text of at most 16 bytes, then a 0 byte
    Hex,         // hexadecimal byte
    WholeNumber, // decimal; the whole text must be a number
    Decimal,     // decimal, of the field's width (byte, word or long)
    Modifiers,   // read-only: the three modifiers of a parameter, "+2 +0 +-1"
    ItemHigh,    // hexadecimal; 0 to 2 is the item number's high part, the gem base added
    Awakening,   // list: the awakening levels
    HumanSkill,  // list: the human skills, "無し" stored as 255
    Family,      // list: the 34 magic families
    Gem          // list: the gem attached to an equipment slot, read by its ItemHigh box
};
bool isList(ShownAs shown);

// Which characters the apply writes the control's field for.
enum class For { All, Human, Demon };
// A second place the field's value goes to.
enum class Copy {
    None,
    SignedIfIdZero, // in the record whose id is 0 only: as a signed word
    AfterGroup      // always, once the whole group of such fields is written
};

struct StatusControl {
    const char* name; // control name; with index >= 0 an element of a control array
    int index;
    QString accessibleName;
    StatusPart part;
    int row, column, columnSpan;
    FieldAt at; // from the record's first byte
    ShownAs shown;
    For writtenFor = For::All;
    Copy copy = Copy::None;
    FieldAt copyAt = {};
};

// Every field control of the five windows, in the order the apply writes them.
const std::vector<StatusControl>& statusControls();
// The row of a control in that table, -1 when there is none.
int statusRow(const char* name, int index = -1);

// The entries a list shows; a stored value that the entries cannot show gets one more
// entry (rawValueEntry) that writes the same value back.
const QStringList& listEntries(ShownAs shown);

// What a control shows for a record's bytes (its fixed part at least): the box's text, or
// the list's entries and selection, where a stored value the entries cannot show gets one
// more entry that writes it back (raw).
struct ControlValue {
    QString text;
    QStringList entries;
    int selection = -1;
    std::optional<std::uint8_t> raw;
};
// demon: the record is a demon's (the lists of the other kind show "無し" for a value they
// cannot show, as they are not written back).
ControlValue controlValue(const StatusControl& c, const QByteArray& record, bool demon);
// The text the control shows: a box's text, a list's selected entry (empty for none).
QString shownText(const StatusControl& c, const ControlValue& v);
// Whether the control shows and writes its field for a demon (or for a human).
bool shownFor(const StatusControl& c, bool demon);
// The control's object name: "TextSi", an element of a control array "TextAisyou_3".
QString controlName(const StatusControl& c);

// Whether text fits a name field: it has a code page 932 form of at most 16 bytes.
bool fitsNameField(const QString& text);

class StatusEditor {
public:
    // Reads the record that target names: a human record, a demon in a COMP slot, or the
    // human record a COMP slot refers to, in which case target.index becomes that record's
    // index. A slot that is empty or refers to no editable human is refused.
    LoadResult load(const SaveImage& save, const SaveLayout& layout, EditTarget& target);

    // The controls' values, by table row.
    const QString& text(int row) const { return values_.at(row).text; }
    void setText(int row, const QString& text) { values_.at(row).text = text; }
    const QStringList& entries(int row) const { return values_.at(row).entries; }
    int selection(int row) const { return values_.at(row).selection; }
    void select(int row, int index) { values_.at(row).selection = index; }
    // The magic families are for demons, the awakening dialog for humans.
    bool enabled(int row) const;
    // Whether a box's text, a list's selection or the magic differ from the ones loaded.
    bool changed() const;

    bool isDemon() const { return demon_; }
    bool humanViaComp() const { return viaComp_; }
    std::int64_t recordBase() const { return base_; }
    const QString& kindText() const { return demon_ ? StatusText::Demon : StatusText::Human; }

    MahouEditor& mahou() { return mahou_; }
    const MahouEditor& mahou() const { return mahou_; }

    // The entries the apply writes, in order, up to the magic step; for tests and the
    // apply itself. notes pairs an entry index with what the user is told once it is written.
    std::vector<FieldEntry> fieldEntries(std::vector<std::pair<int, QString>>* notes = nullptr) const;
    // Writes every field, then the magic count and entries. With the count unchanged the
    // fields are written in place; a changed count makes the whole new file in memory and
    // replaces the save with it in one step. Its notes say what the user is told besides
    // (a gem written as "無し").
    ApplyResult apply(SaveImage& save) const; // on the save's image, which it commits
    ApplyResult apply(const SaveRef& save) const;

private:
    using Value = ControlValue;
    // What one row writes: its entries, the ones that follow its group (the copies), and
    // what the user is told once its first entry is written.
    struct RowEntries {
        std::vector<FieldEntry> entries;
        std::vector<FieldEntry> copies = {};
        std::optional<QString> note = std::nullopt;
    };
    RowEntries rowEntries(int row) const;
    RowEntries idEntries(const StatusControl& c) const;
    RowEntries hexEntries(const StatusControl& c, const Value& v) const;
    RowEntries itemHighEntries(int row) const;
    std::optional<QByteArray> nameBytes(int row) const;
    Bases bases() const { return {nullptr, base_, slotBase_}; }
    std::optional<std::int16_t> idWord() const;

    std::vector<Value> values_;
    std::vector<Value> loaded_;
    std::vector<QByteArray> loadedNames_; // by row: the name field's 16 bytes as read
    std::vector<QString> loadedTexts_;
    MahouEditor mahou_;
    bool demon_ = false;
    bool viaComp_ = false;
    std::int64_t base_ = 0;
    std::int64_t slotBase_ = 0;  // a demon's slot id word
    std::int64_t recordEnd_ = 0; // the first byte behind the record as loaded
};

} // namespace yk
