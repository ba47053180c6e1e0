/*
 * Builds the rows of the character lists from a save and tracks the mode, page and selected row
 * until choose() turns the selection into an EditTarget or a refusal. load() reads into local
 * arrays and replaces the model only when the reading succeeded. Changing mode or page clears the
 * selection, and select() accepts a row only for the shown list, so a selection never belongs to a
 * hidden one. choose() works from the slot kinds and ids kept at load and does not read the save
 * again.
 */
#include "editors/ChaSentakuEditor.h"

#include "core/save/FieldsAt.h"
#include "core/save/SaveImage.h"

#include "core/text/Convert.h"
#include "editors/common/FieldTable.h"
#include "editors/common/SlotEntry.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

namespace yk {

namespace {

// Light–dark and law–chaos share the bands; only the letter of the negative side differs.
QChar alignmentLetter(std::uint8_t b, QChar negative) {
    // Read as signed bytes the two bands mirror each other: 42 to 127, and 128 to 214 as -128 to
    // -42. What lies between is neutral, so 41 and 215 (-41) both give N.
    if (b >= 42 && b <= 127)
        return u'L';
    if (b >= 128 && b <= 214)
        return negative;
    return u'N';
}

// The mask keeps the text at two digits for a negative or larger value too; 10 gives "0A".
QString twoHexDigits(int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QChar(u'0')).toUpper(); }

// The fields a row of the list shows, each from the record's first byte.
constexpr FieldAt LightDarkAt(Base::Record, CharacterRecord::LightDark);
constexpr FieldAt LawChaosAt(Base::Record, CharacterRecord::LawChaos);
constexpr FieldAt HpNowAt(Base::Record, CharacterRecord::HpNow);
constexpr FieldAt HpMaxAt(Base::Record, CharacterRecord::HpMax);
constexpr FieldAt MpNowAt(Base::Record, CharacterRecord::MpNow);
constexpr FieldAt MpMaxAt(Base::Record, CharacterRecord::MpMax);

QString nowAndMax(const SaveImage& file, const Bases& record, const FieldAt& now, const FieldAt& max) {
    return DecimalText(readField(file, now, record)) + u'/' + DecimalText(readField(file, max, record));
}

// base is the first byte of a character record. Demons in the COMP and humans are read through the
// same fields, so one function serves both.
CharacterRow readRow(const SaveImage& file, std::int64_t base) {
    const Bases record{nullptr, base};
    CharacterRow row;
    row.name = familyNameAt(file, base);
    row.alignment = alignmentText(std::uint8_t(readField(file, LightDarkAt, record)),
                                  std::uint8_t(readField(file, LawChaosAt, record)));
    row.level = DecimalText(readField(file, at::RecordLevel, record));
    row.hp = nowAndMax(file, record, HpNowAt, HpMaxAt);
    row.mp = nowAndMax(file, record, MpNowAt, MpMaxAt);
    return row;
}

} // namespace

QString alignmentText(std::uint8_t lightDark, std::uint8_t lawChaos) {
    return QString(alignmentLetter(lightDark, u'D')) + u'/' + alignmentLetter(lawChaos, u'C');
}

const CharacterRow EmptyRow{QStringLiteral("Empty"), QStringLiteral("-/-"), QStringLiteral("--"),
                            QStringLiteral("-/-"), QStringLiteral("-/-")};

CharacterRow unknownHumanRow(int id) { return {unknownHumanText(id), {}, {}, {}, {}}; }

QStringList slotNumbers(int page) {
    QStringList numbers;
    // Page 2 starts at (2 - 1) * 16 + 1 = 17 and ends at 32.
    for (int r = 1; r <= SlotsPerPage; ++r)
        numbers << QString::number((page - 1) * SlotsPerPage + r);
    return numbers;
}

QStringList humanIdTexts() {
    QStringList ids;
    // The table holds single bytes, so the high byte, written second, is always 00.
    for (std::uint8_t id : HumanIdTable)
        ids << twoHexDigits(id) + QStringLiteral(" 00");
    return ids;
}

LoadResult ChaSentakuEditor::load(const SaveImage& file, const SaveLayout& layout) {
    std::array<CharacterRow, SlotRows> slots;
    std::array<CharacterRow, HumanRows> humans;
    std::array<SlotChoice, SlotRows> choices;
    // Everything is read into the locals above; a failure returns before a member is touched, and
    // the model stays as it was.
    if (LoadResult failed = loading([&] {
            for (int r = 0; r < HumanRows; ++r)
                humans[r] = readRow(file, layout.HumanBase[r]);
            for (int i = 0; i < SlotRows; ++i) {
                SlotChoice& choice = choices[i];
                choice.kind = layout.CompSlotKind[i];
                if (choice.kind == SlotDemon) {
                    slots[i] = readRow(file, compRecordBase(layout, i));
                } else if (choice.kind == SlotHumanRef) {
                    // The id is taken as a signed 16-bit word, so FF FF becomes -1 and not 65535.
                    choice.humanId = std::int16_t(
                        readField(file, at::SlotId, {nullptr, std::nullopt, layout.CompSlotBase[i]}));
                    // An id without an editable record is no error: the row shows the id, and
                    // choose() refuses it later.
                    const auto r = humanIndexOfId(choice.humanId);
                    slots[i] = r ? readRow(file, layout.HumanBase[*r]) : unknownHumanRow(choice.humanId);
                } else {
                    slots[i] = EmptyRow;
                }
            }
        }))
        return failed;
    *this = ChaSentakuEditor(choices);
    // These must follow the assignment of the fresh editor, which resets mode, page and selection
    // but would also blank rows set before it.
    slots_ = slots;
    humans_ = humans;
    return std::nullopt;
}

ChaSentakuEditor::List ChaSentakuEditor::shownList() const {
    if (mode_ == Mode::Humans)
        return List::Humans;
    return page_ == 1 ? List::Page1 : List::Page2;
}

// Setting the mode already in force also returns to page 1 and clears the selection.
void ChaSentakuEditor::setMode(Mode mode) {
    mode_ = mode;
    page_ = 1;
    selection_.reset();
}

void ChaSentakuEditor::nextPage() {
    if (!nextPageShown())
        return;
    page_ = 2;
    selection_.reset();
}

void ChaSentakuEditor::previousPage() {
    if (!previousPageShown())
        return;
    page_ = 1;
    selection_.reset();
}

// A call for a list that is not shown is ignored and leaves the selection alone, while a row out
// of range in the shown list clears it.
void ChaSentakuEditor::select(List list, std::optional<int> row) {
    if (list != shownList())
        return;
    const int rows = list == List::Humans ? HumanRows : SlotsPerPage;
    if (row && *row >= 0 && *row < rows)
        selection_ = Selection{list, *row};
    else
        selection_.reset();
}

std::optional<int> ChaSentakuEditor::selectedRow(List list) const {
    if (selection_ && selection_->list == list)
        return selection_->row;
    return std::nullopt;
}

std::optional<ChaSentakuEditor::Choice> ChaSentakuEditor::choose() const {
    if (!selection_)
        return std::nullopt;
    if (selection_->list == List::Humans)
        return EditTarget{selection_->row, 1};
    // Rows count from 0 on each page, so row 3 of page 2 is slot 3 + 16 = 19, numbered 20 in the
    // list.
    const int index = selection_->row + (selection_->list == List::Page2 ? SlotsPerPage : 0);
    const SlotChoice& slot = choices_[index];
    if (slot.kind == SlotEmpty)
        return EmptySlotChosenMessage;
    if (slot.kind == SlotHumanRef && !humanIndexOfId(slot.humanId))
        return unknownHumanChosenMessage(slot.humanId);
    // The target is the COMP slot's index even when the slot refers to a human. The second value
    // tells it (2) from an index into the humans (1).
    return EditTarget{index, 2};
}

} // namespace yk
