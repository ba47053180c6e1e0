/*
 * Edits one character record through a table of controls. load() finds the record's base, cuts its
 * bytes out of the save and turns them into one value per table row; the setters change those
 * values, and apply() turns them back into field entries, writes them into the image and commits
 * it. Values, loaded values and kept name bytes are all indexed by the table's row numbers, and
 * load() must have succeeded before rows are read or applied. The magic list is held by a
 * MahouEditor, whose count decides whether the record keeps its length.
 */
#include "editors/StatusEditor.h"

#include "core/files/FileErrorTexts.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/FieldsAt.h"
#include "core/save/SaveImage.h"
#include "core/text/Convert.h"
#include "core/text/Cp932.h"
#include "editors/common/CharacterChoice.h"
#include "editors/common/Gems.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace yk {

namespace {

using namespace CharacterRecord;

// The frame "武装" lists the weapons' three slots first.
constexpr int WeaponSlots = 3;
// With eight slots, slot 0 stands in row 3 and slot 5 in row 0. slotOnScreenRow() is the inverse,
// so the two must change together.
int screenRowOfSlot(int i) { return (i + WeaponSlots) % EquipmentSlots; }

// The fields of the record the table shows, each from the record's first byte.
consteval FieldAt inRecord(Field f) { return FieldAt(Base::Record, f); }
consteval FieldAt textInRecord(Field f) { return FieldAt::text(Base::Record, f); }
constexpr auto AffinityFields = fieldsAt<AffinityCount>(Base::Record, affinity);
constexpr auto SkillSlotFields = fieldsAt<SkillSlotCount>(Base::Record, skillSlot);
constexpr auto ParameterFields = fieldsAt<ParameterCount>(Base::Record, baseParameter);
// The modifiers of a parameter are shown as one, from its first row on.
constexpr auto ModifierFields = fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(0, j); });
constexpr auto CombatFields = fieldsAt<CombatCount>(Base::Record, combat);
constexpr auto CombatCopyFields = fieldsAt<CombatCount>(Base::Record, combatCopy);
constexpr auto ItemLowFields = fieldsAt<EquipmentSlots>(Base::Record, equipmentLow);
constexpr auto ItemHighFields = fieldsAt<EquipmentSlots>(Base::Record, equipmentHigh);

// Rows of the left block: 0 氏, 1 名, 2 固有番号/種別, 3 LEVEL, 4 HP, 5 MP, 6 CP, 7 EXP; the
// parameter block has a row per parameter. Column 0 of both holds the labels.

std::vector<StatusControl> buildControls() {
    // The position of a row here is its row number everywhere in the editor and also its place in
    // the order of the writes, so inserting or moving a row changes both.
    std::vector<StatusControl> c;
    using P = StatusPart;
    auto add = [&](StatusControl row) { c.push_back(std::move(row)); };
    add({"TextNoCha1", -1, StatusName::IdLow, P::Left, 2, 1, 1, inRecord(IdLow), ShownAs::IdByte});
    add({"TextNoCha2", -1, StatusName::IdHigh, P::Left, 2, 2, 1, inRecord(IdHigh), ShownAs::IdByte});
    add({"TextSi", -1, StatusName::FamilyName, P::Left, 0, 1, 3, textInRecord(FamilyName), ShownAs::Name});
    add({"TextMei", -1, StatusName::GivenName, P::Left, 1, 1, 3, textInRecord(GivenName), ShownAs::Name});
    add({"TextLD", -1, StatusName::LightDark, P::Alignment, 0, 1, 1, inRecord(LightDark), ShownAs::Hex,
         For::All, Copy::SignedIfIdZero, inRecord(LightDarkCopy)});
    add({"TextLC", -1, StatusName::LawChaos, P::Alignment, 1, 1, 1, inRecord(LawChaos), ShownAs::Hex,
         For::All, Copy::SignedIfIdZero, inRecord(LawChaosCopy)});
    add({"TextLevel", -1, StatusName::Level, P::Left, 3, 1, 1, inRecord(Level), ShownAs::WholeNumber});
    add({"Combokakuseido", -1, StatusName::Awakening, P::Awakening, 0, 1, 1, inRecord(Awakening),
         ShownAs::Awakening});
    for (int k = 0; k < AffinityCount; ++k)
        add({"TextAisyou", k, StatusName::Affinities[k], P::Affinities, 1, k, 1, AffinityFields[k],
             ShownAs::Hex});
    for (int k = 0; k < SkillSlotCount; ++k) {
        static const char* const names[] = {"ComboGinou1", "ComboGinou2", "ComboGinou3"};
        add({names[k], -1, StatusName::skill(k), P::Skills, k, 1, 1, SkillSlotFields[k], ShownAs::HumanSkill,
             For::Human});
    }
    // The families show the same bytes as the skills above. The For value lets only one of the two
    // lists write them, otherwise the later one would overwrite the earlier.
    for (int k = 0; k < SkillSlotCount; ++k)
        add({"ComboKeitou", k, StatusName::family(k), P::Families, k, 1, 1, SkillSlotFields[k],
             ShownAs::Family, For::Demon});
    add({"TextHPNow", -1, StatusName::HpNow, P::Left, 4, 1, 1, inRecord(HpNow), ShownAs::Decimal});
    add({"TextHPMAX", -1, StatusName::HpMax, P::Left, 4, 2, 1, inRecord(HpMax), ShownAs::Decimal});
    add({"TextMPNow", -1, StatusName::MpNow, P::Left, 5, 1, 1, inRecord(MpNow), ShownAs::Decimal});
    add({"TextMPMAX", -1, StatusName::MpMax, P::Left, 5, 2, 1, inRecord(MpMax), ShownAs::Decimal});
    add({"TextCP", -1, StatusName::CP, P::Left, 6, 1, 1, inRecord(CP), ShownAs::Decimal});
    add({"TextEXP", -1, StatusName::Experience, P::Left, 7, 1, 2, inRecord(Experience), ShownAs::Decimal});
    for (int j = 0; j < ParameterCount; ++j)
        add({"Pala", j, StatusName::parameter(j), P::Parameters, j, 1, 1, ParameterFields[j],
             ShownAs::Decimal});
    // The modifiers continue the index of the "Pala" array behind the base values; controlValue()
    // subtracts ParameterCount again to get the parameter j.
    for (int j = 0; j < ParameterCount; ++j)
        add({"Pala", ParameterCount + j, StatusName::modifiers(j), P::Parameters, j, 2, 1, ModifierFields[j],
             ShownAs::Modifiers});
    // Six fields fill a column before the next one starts: k = 7 stands in row 2, column 2. These
    // rows must stay together, because fieldEntries() writes their copies as soon as a row of
    // another kind follows.
    for (int k = 0; k < CombatCount; ++k)
        add({"TextPala2", k, StatusName::combat(k), P::Combat, 1 + k % 6, 1 + k / 6, 1, CombatFields[k],
             ShownAs::Decimal, For::All, Copy::AfterGroup, CombatCopyFields[k]});
    for (int i = 0; i < EquipmentSlots; ++i) {
        const int row = 1 + screenRowOfSlot(i);
        add({"TextItemKoyuu", 2 * i, StatusName::itemLow(i), P::Armament, row, 2, 1, ItemLowFields[i],
             ShownAs::Hex});
        add({"TextItemKoyuu", 2 * i + 1, StatusName::itemHigh(i), P::Armament, row, 3, 1, ItemHighFields[i],
             ShownAs::ItemHigh});
        // The gem row must directly follow the high box of its slot: itemHighEntries() takes the
        // gem from the row after its own.
        add({"ComboJem", i, StatusName::gem(i), P::Armament, row, 4, 1, ItemHighFields[i], ShownAs::Gem});
    }
    add({"TextDansuuJuu", -1, StatusName::Bullets, P::Combat, 7, 2, 1, inRecord(BulletCount),
         ShownAs::Decimal});
    return c;
}

constexpr int SkillNone = 4; // the entry "無し" of the skills
constexpr std::uint8_t StoredNoSkill = 255;

// The list index that shows a stored byte, or nothing when only a raw entry can.
std::optional<int> indexOfStored(ShownAs shown, std::uint8_t v) {
    switch (shown) {
    case ShownAs::Awakening: return v < AwakeningEntries.size() ? std::optional(int(v)) : std::nullopt;
    case ShownAs::HumanSkill:
        if (v == StoredNoSkill)
            return SkillNone;
        // Only 0 to 3 are stored as their own index. A stored 4 is not "無し", which is stored as
        // 255, so it yields nothing here and keeps its value through a raw entry.
        return v < SkillNone ? std::optional(int(v)) : std::nullopt;
    case ShownAs::Family: return v < MagicFamilies.size() ? std::optional(int(v)) : std::nullopt;
    default: return std::nullopt;
    }
}

// The entry "無し" of a list, where it has one.
std::optional<int> noneEntry(ShownAs shown) {
    switch (shown) {
    case ShownAs::HumanSkill: return SkillNone;
    case ShownAs::Family: return 0;
    default: return std::nullopt;
    }
}

// The equipment slot of an item number's high box or of a gem list.
std::size_t slotOf(const StatusControl& c) {
    // A gem list's index is the slot itself, while the high boxes have the odd indices: index 5
    // gives (5 - 1) / 2 = slot 2. A low box, with its even index, must not be passed.
    return std::size_t(c.shown == ShownAs::Gem ? c.index : (c.index - 1) / 2);
}

// Reads a byte as two's complement: 0xFE becomes -2, while 0x7F stays 127.
std::int64_t signedByte(std::int64_t v) { return v >= 0x80 ? v - 0x100 : v; }

// The three modifier rows of every parameter.
constexpr std::array<std::array<FieldAt, ParameterCount>, 3> ModifierRows{
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(0, j); }),
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(1, j); }),
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(2, j); })};

QString modifiersText(const QByteArray& record, int j) {
    QString s;
    // The plus sign is a fixed separator and not the sign of the value, so a modifier of -1 reads
    // "+-1".
    for (std::size_t m = 0; m < ModifierRows.size(); ++m)
        s += (m == 0 ? QStringLiteral("+") : QStringLiteral(" +")) +
             DecimalText(valueIn(record, ModifierRows[m][std::size_t(j)]));
    return s;
}

} // namespace

// Row 0 gives (0 + 8 - 3) % 8 = slot 5. EquipmentSlots is added first so that the rows above
// WeaponSlots do not give a negative remainder.
int slotOnScreenRow(int row) { return (row + EquipmentSlots - WeaponSlots) % EquipmentSlots; }

StatusWindow windowOf(StatusPart part) {
    switch (part) {
    case StatusPart::Left:
    case StatusPart::Parameters:
    case StatusPart::Armament:
    case StatusPart::Combat: return StatusWindow::Status;
    case StatusPart::Awakening:
    case StatusPart::Skills: return StatusWindow::Kakusei;
    case StatusPart::Affinities: return StatusWindow::Bougyo;
    case StatusPart::Alignment: return StatusWindow::Chart;
    case StatusPart::Families: return StatusWindow::Mahou;
    }
    // Reached only by a value outside the enum. As the switch has no default, a compiler can warn
    // when a new part is left out.
    return StatusWindow::Status;
}

bool isList(ShownAs shown) {
    return shown == ShownAs::Awakening || shown == ShownAs::HumanSkill || shown == ShownAs::Family ||
           shown == ShownAs::Gem;
}

const std::vector<StatusControl>& statusControls() {
    // Built on the first call and never changed afterwards, so row numbers and references to rows
    // stay valid for the whole run.
    static const std::vector<StatusControl> controls = buildControls();
    return controls;
}

int statusRow(const char* name, int index) {
    const auto& c = statusControls();
    // Both name and index must match, since the elements of a control array share one name. The
    // names are compared as text because equal literals need not have the same address.
    for (std::size_t r = 0; r < c.size(); ++r)
        if (std::strcmp(c[r].name, name) == 0 && c[r].index == index)
            return int(r);
    return -1;
}

const QStringList& listEntries(ShownAs shown) {
    static const QStringList none;
    switch (shown) {
    case ShownAs::Awakening: return AwakeningEntries;
    case ShownAs::HumanSkill: return SkillEntries;
    case ShownAs::Family: return familyEntries();
    case ShownAs::Gem: return GemEntries;
    default: return none;
    }
}

bool shownFor(const StatusControl& c, bool demon) {
    // For a field of one kind both sides must agree: a human's field with demon false compares
    // false with false and is shown.
    return c.writtenFor == For::All || (c.writtenFor == For::Demon) == demon;
}

ControlValue controlValue(const StatusControl& c, const QByteArray& record, bool demon) {
    ControlValue v;
    // What a list or a gem shows is a byte field's.
    const auto byte = std::uint8_t(c.shown == ShownAs::Name ? 0 : valueIn(record, c.at));
    switch (c.shown) {
    case ShownAs::IdByte:
    case ShownAs::Hex: v.text = numberText(c.at, Shown::Hex, valueIn(record, c.at)); break;
    case ShownAs::Name: v.text = decodeCp932(bytesIn(record, c.at, NameTextBytes)); break;
    case ShownAs::WholeNumber:
    case ShownAs::Decimal: v.text = numberText(c.at, Shown::Decimal, valueIn(record, c.at)); break;
    case ShownAs::Modifiers: v.text = modifiersText(record, c.index - ParameterCount); break;
    case ShownAs::ItemHigh:
    case ShownAs::Gem: {
        // The slot's low byte stands before its high byte.
        const GemShown gem = decodeGem(byte, std::uint8_t(valueIn(record, ItemLowFields[slotOf(c)])));
        // The high box and the gem list of a slot decode the same pair of bytes; each control then
        // uses its own half of the result, the text or the selection.
        v.text = gem.high;
        v.selection = gem.selection;
        break;
    }
    case ShownAs::Awakening:
    case ShownAs::HumanSkill:
    case ShownAs::Family: break;
    }
    if (isList(c.shown)) {
        // This is a copy of the shared list, so a raw entry added below belongs to this control
        // alone.
        v.entries = listEntries(c.shown);
        if (c.shown != ShownAs::Gem) {
            // The lists of the other kind of character (a human's families, a demon's
            // skills) are not written back: a value they cannot show shows as "無し".
            auto at = indexOfStored(c.shown, byte);
            if (!at && !shownFor(c, demon))
                at = noneEntry(c.shown);
            // A human's skill byte 7, for example, has no entry: the list gets one more that
            // stands for 7, the selection falls on that last entry, and raw keeps the 7 for the
            // apply.
            if (!at) {
                v.entries << rawValueEntry(byte);
                v.raw = byte;
            }
            v.selection = at.value_or(int(v.entries.size()) - 1);
        }
    }
    return v;
}

QString shownText(const StatusControl& c, const ControlValue& v) {
    if (!isList(c.shown))
        return v.text;
    // A selection of -1, or one behind the last entry, gives an empty text instead of an access
    // out of range.
    return v.selection >= 0 && v.selection < v.entries.size() ? v.entries[v.selection] : QString();
}

bool fitsNameField(const QString& text) {
    const auto bytes = encodeCp932(text);
    // A 0 byte inside the text would end the name early, as nameBytes() closes the field with one.
    // The limit counts encoded bytes, so eight two-byte characters fill it.
    return bytes && bytes->size() <= NameTextBytes && !bytes->contains('\0');
}

bool StatusEditor::enabled(int row) const { return shownFor(statusControls().at(row), demon_); }

bool StatusEditor::changed() const {
    // Comparing text and selection is enough, since the setters change nothing else: entries and
    // raw stay as load() made them.
    for (std::size_t r = 0; r < values_.size(); ++r)
        if (values_[r].text != loaded_[r].text || values_[r].selection != loaded_[r].selection)
            return true;
    return mahou_.changed();
}

LoadResult StatusEditor::load(const SaveImage& file, const SaveLayout& layout, EditTarget& target) {
    auto refused = [&](const QString& why) { return SaveError(SaveError::Kind::Format, why); };
    try {
        // The record is located with local variables, so a refusal or a failed read of it leaves
        // the editor and target as they were.
        int index = target.index;
        bool demon = false, viaComp = false;
        std::int64_t base = 0, slotBase = 0, end = 0;
        int n = 0;
        if (target.source == 1 && index >= 0 && index < EditableHumans) {
            base = layout.HumanBase[index];
            n = layout.HumanMagicCount[index];
            end = humanRecordEnd(layout, index);
        } else if (target.source == 2 && index >= 0 && index < CompSlot::Count) {
            slotBase = layout.CompSlotBase[index];
            // The word is taken as signed: 0xFFFF becomes -1, and a negative id means an empty
            // slot. The record's base is not known yet, so only the slot's base is passed.
            const auto id = std::int16_t(readField(file, at::SlotId, {nullptr, std::nullopt, slotBase}));
            if (id > CompSlot::LastHumanId) {
                demon = true;
                base = compRecordBase(layout, index);
                n = layout.CompMagicCount[index];
                end = compSlotEnd(layout, index);
            } else if (id >= 0) {
                const auto k = humanIndexOfId(id);
                if (!k)
                    return refused(unknownHumanChosenMessage(id));
                // From here on the human's own record is edited and not the slot. As demon stays
                // false, the apply does not write the slot's id word.
                viaComp = true;
                index = *k;
                base = layout.HumanBase[index];
                n = layout.HumanMagicCount[index];
                end = humanRecordEnd(layout, index);
            } else {
                return refused(EmptySlotChosenMessage);
            }
        } else {
            return refused(NoCharacterChosenMessage);
        }
        // The length depends on the number of magic entries, so n must be the count that belongs
        // to this same record.
        const QByteArray record = file.readBytes(base, length(n));

        const auto& controls = statusControls();
        std::vector<Value> values(controls.size());
        loadedNames_.assign(controls.size(), QByteArray());
        loadedTexts_.assign(controls.size(), QString());
        for (std::size_t r = 0; r < controls.size(); ++r) {
            const StatusControl& c = controls[r];
            values[r] = controlValue(c, record, demon);
            if (c.shown == ShownAs::Name) {
                loadedNames_[r] = bytesIn(record, c.at, NameTextBytes);
                loadedTexts_[r] = values[r].text;
            }
        }
        values_ = loaded_ = std::move(values);
        // Starting from a new object keeps the magic of a character loaded earlier from carrying
        // over.
        mahou_ = MahouEditor();
        mahou_.load(n, bytesFrom(record, at::MagicEntries));
        demon_ = demon;
        viaComp_ = viaComp;
        base_ = base;
        slotBase_ = slotBase;
        // Kept so that apply() can compare it with the end it works out from the magic count.
        recordEnd_ = end;
        target.index = index;
    } catch (const SaveError& e) {
        return e;
    }
    return std::nullopt;
}

// Gives the name with its closing 0 byte, so at most 17 bytes for a text of 16, or nothing when a
// changed text does not fit.
std::optional<QByteArray> StatusEditor::nameBytes(int row) const {
    QByteArray text;
    if (values_[row].text == loadedTexts_[row]) {
        // An untouched name goes back as the bytes it had, whatever they encode.
        const QByteArray& old = loadedNames_[row];
        const qsizetype zero = old.indexOf('\0');
        // The old bytes are cut at their first 0 because one is added at the end; a field filled
        // to its last byte has none and is taken whole.
        text = zero < 0 ? old : old.left(zero);
    } else {
        if (!fitsNameField(values_[row].text))
            return std::nullopt;
        text = *encodeCp932(values_[row].text);
    }
    return text + '\0';
}

std::optional<std::int16_t> StatusEditor::idWord() const {
    const auto low = FitWidth(ValueFromHexText(text(statusRow("TextNoCha1"))), Width::Byte);
    const auto high = FitWidth(ValueFromHexText(text(statusRow("TextNoCha2"))), Width::Byte);
    if (!low || !high)
        return std::nullopt;
    // Low 12 and high 01 in hexadecimal make 0x0112. A high byte of 80 or more makes the word
    // negative, which the test below refuses for humans and demons alike.
    const auto id = std::int16_t(*low | *high << 8);
    // A demon's id stays above the human ids and positive, a human's within them: any
    // other id would make the next walk misread the slot.
    const bool fits = demon_ ? id > CompSlot::LastHumanId : id >= 0 && id <= CompSlot::LastHumanId;
    return fits ? std::optional(id) : std::nullopt;
}

namespace {

// The value of an id entry when the boxes give no usable id. Any ordinary number could be taken
// for an id, while NaN equals none.
constexpr double Bad = std::numeric_limits<double>::quiet_NaN();
const QString IdName = QStringLiteral("固有番号");

// A list's entry written back: a raw-value entry its value, "無し" of the skills 255.
FieldEntry listEntry(const StatusControl& c, const ControlValue& v, const Bases& b) {
    const ShownAs shown = c.shown;
    const std::uint8_t raw = v.raw.value_or(0);
    const int plain = int(listEntries(shown).size());
    // The conversion leaves this function inside the entry, so it holds copies; references to
    // these locals would dangle. An index from plain on is the raw entry, which controlValue()
    // adds behind the regular ones.
    return listField(c.at.offset(b), v.selection, [shown, raw, plain](std::int64_t i) -> std::int64_t {
        if (i >= plain)
            return raw;
        return shown == ShownAs::HumanSkill && i == SkillNone ? StoredNoSkill : i;
    });
}

} // namespace

QString controlName(const StatusControl& c) {
    const QString name = QString::fromLatin1(c.name);
    return c.index < 0 ? name : QStringLiteral("%1_%2").arg(name).arg(c.index);
}

// The two id boxes make one word, written with the first of them; a demon's goes into its
// slot's id word too. A demon's id stays above the human ids, a human's among them.
StatusEditor::RowEntries StatusEditor::idEntries(const StatusControl& c) const {
    RowEntries row;
    if (c.at.field != IdLow)
        return row;
    const auto id = idWord();
    FieldEntry e{at::RecordId.offset(bases()), at::RecordId.width, id ? double(*id) : Bad};
    e.range = demon_ ? QStringLiteral("悪魔は 10～7FFF（16進数）") : QStringLiteral("人間は 0～F（16進数）");
    row.entries.push_back(e);
    if (demon_) {
        // The slot's word gets the same value as the record's. load() reads the slot's word to
        // tell a demon from a human, so the two must not differ.
        e.offset = at::SlotId.offset(bases());
        row.entries.push_back(e);
    }
    return row;
}

// An alignment of the record whose id is 0 goes into its copy as well, as a signed word.
StatusEditor::RowEntries StatusEditor::hexEntries(const StatusControl& c, const Value& v) const {
    RowEntries row{{numberEntry(c.at, Shown::Hex, bases(), v.text)}};
    // The id as typed now decides, not the loaded one, and an unusable id does not equal 0, so no
    // copy is made then. The copy is sign-extended: FE goes in as -2.
    if (c.copy == Copy::SignedIfIdZero && idWord() == 0)
        row.entries.push_back(
            FieldEntry{c.copyAt.offset(bases()), c.copyAt.width, ValueFromHexText(v.text), signedByte});
    return row;
}

// The item number's high byte carries the gem of the list in the next row; a gem the list
// could not show is written as "無し", and the user is told.
StatusEditor::RowEntries StatusEditor::itemHighEntries(int r) const {
    const StatusControl& c = statusControls()[std::size_t(r)];
    // The gem list has no entries of its own to write; its selection reaches the save only through
    // this high byte.
    const int gem = values_[std::size_t(r) + 1].selection;
    FieldEntry e = numberEntry(c.at, Shown::Hex, bases(), values_[std::size_t(r)].text);
    e.adjust = [gem](std::int64_t high) { return codedHigh(high, gem); };
    RowEntries row;
    // The note is made only when the typed number can carry a gem and the list has no selection.
    // The condition uses the number before the gem is added to it.
    if (const auto high = FitWidth(e.value, Width::Byte); gem < 0 && high && takesGem(*high))
        row.note = UnreadableGemMessage.arg(StatusName::Slots[slotOf(c)]);
    row.entries.push_back(std::move(e));
    return row;
}

StatusEditor::RowEntries StatusEditor::rowEntries(int r) const {
    const StatusControl& c = statusControls()[std::size_t(r)];
    const Value& v = values_[std::size_t(r)];
    const Bases b = bases();
    switch (c.shown) {
    case ShownAs::IdByte: return idEntries(c);
    case ShownAs::Name: {
        FieldEntry e = bytesField(c.at.offset(b), nameBytes(r));
        e.range = QStringLiteral("16バイトまでの文字");
        return {{e}};
    }
    case ShownAs::Hex: return hexEntries(c, v);
    case ShownAs::WholeNumber: return {{wholeTextField(c.at.offset(b), c.at.width, v.text)}};
    case ShownAs::Decimal: {
        RowEntries row{{numberEntry(c.at, Shown::Decimal, b, v.text)}};
        // The copy is made from the same text as the field, but kept apart so that fieldEntries()
        // can put it behind the whole group.
        if (c.copy == Copy::AfterGroup)
            row.copies.push_back(numberEntry(c.copyAt, Shown::Decimal, b, v.text));
        return row;
    }
    case ShownAs::ItemHigh: return itemHighEntries(r);
    case ShownAs::Awakening:
    case ShownAs::HumanSkill:
    case ShownAs::Family: return {{listEntry(c, v, b)}};
    case ShownAs::Modifiers:
    case ShownAs::Gem: break; // read-only, and written with the item number
    }
    return {};
}

std::vector<FieldEntry> StatusEditor::fieldEntries(std::vector<std::pair<int, QString>>* notes) const {
    const auto& controls = statusControls();
    std::vector<FieldEntry> entries, copies;
    for (std::size_t r = 0; r < controls.size(); ++r) {
        const StatusControl& c = controls[r];
        // The copies of a group follow it, once its last field is written.
        if (c.copy != Copy::AfterGroup) {
            // This comes before the test of the character kind, so even a row that is skipped
            // closes the group. For the combat fields it is the first item number's row that lets
            // the copies out.
            entries.insert(entries.end(), copies.begin(), copies.end());
            copies.clear();
        }
        if (!shownFor(c, demon_))
            continue;
        RowEntries row = rowEntries(int(r));
        // The row's entries are not added yet, so the present size is the index its first entry
        // will get. apply() relies on that to match notes with what was written.
        if (notes && row.note)
            notes->emplace_back(int(entries.size()), *row.note);
        // What this row wrote is named by its control (the id by both of its boxes).
        const QString name = c.shown == ShownAs::IdByte ? IdName : c.accessibleName;
        for (FieldEntry& e : row.entries)
            entries.push_back(shownAs(std::move(e), name, controlName(c)));
        for (FieldEntry& e : row.copies)
            copies.push_back(shownAs(std::move(e), name, controlName(c)));
    }
    // A group at the very end of the table would have no later row to let its copies out. In the
    // present table the armament rows follow the group, so nothing is left here.
    entries.insert(entries.end(), copies.begin(), copies.end());
    // The count comes after all other fields of the table. If one of them stops the apply, the old
    // count stays together with the old entries, since apply() splices only when every field went
    // in.
    entries.push_back(
        shownAs(FieldEntry{at::MagicCount.offset(bases()), at::MagicCount.width, double(mahou_.count())},
                QStringLiteral("所持魔法数"), QStringLiteral("TextMahouSuu")));
    return entries;
}

ApplyResult StatusEditor::apply(const SaveRef& save) const {
    return changeImage(save, [&](SaveImage& image) { return apply(image); });
}

ApplyResult StatusEditor::apply(SaveImage& image) const {
    ApplyResult out;
    std::vector<std::pair<int, QString>> notes;
    std::vector<FieldEntry> entries = fieldEntries(&notes);
    // These two counts choose the way the magic is written: equal and above 0, as one more field
    // in place; different, as a splice; both 0, not at all.
    const int before = mahou_.initialCount(), after = mahou_.count();
    const QByteArray magic = mahou_.entryBytes();
    // Added behind everything fieldEntries() returned, so the indices in notes stay right.
    if (after == before && after > 0)
        entries.push_back(shownAs(bytesField(at::MagicEntries.offset(bases()), magic),
                                  QStringLiteral("所持魔法"), QStringLiteral("ListItiran")));
    try {
        // One read, every field into the image, the entries as one splice when the record
        // changes its length (every later byte moves), and one commit.
        const std::int64_t oldEnd = base_ + length(before);
        // The end from the magic count must match the one load() got from the layout, and the
        // image must reach that far. Otherwise the splice would cut at the wrong place and damage
        // the data behind the record. The check runs before the first field is written.
        if (oldEnd != recordEnd_ || image.size() < oldEnd)
            throw SaveError(SaveError::Kind::Format,
                            RecordLengthChangedMessage.arg(displayName(image.path())));
        out = applyFieldsTo(image, entries);
        // The splice must come after the fields: their offsets are those of the file as loaded,
        // and a changed length moves everything behind the entries. It replaces the bytes from the
        // first entry to the old end.
        if (out.status == ApplyResult::Status::Done && after != before)
            image.splice(at::MagicEntries.offset(bases()), oldEnd - at::MagicEntries.offset(bases()), magic);
        // The commit does not depend on the status, so fields written before a refused one are
        // committed too.
        image.commit(TempSaveName);
    } catch (const SaveError& e) {
        out = ApplyResult::failed(e);
    }
    // Taken outside the try because the catch replaces out as a whole; a failed apply thus reports
    // its trace as well.
    out.trace = image.trace();
    // A note counts only if its entry was really written: one for entry 40 needs at least 41
    // written entries.
    for (const auto& [entry, text] : notes)
        if (entry < out.written)
            out.notes << text;
    return out;
}

} // namespace yk
