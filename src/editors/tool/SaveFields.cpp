/*
 * Gives the places in a save's bytes stable text keys, and lists, shows, sets, exports and imports
 * values through them. saveFields builds the list from the bytes and a layout walked from those
 * same bytes; both must be made anew whenever a magic count changes, because the records behind it
 * move. Reading goes through shownValue, fieldText and fieldJson, writing through parseText, a
 * range check and putValue. setFields and importSave work on a copy and hand over the result after
 * all checks have passed. readToolSave and commitToolSave stand at the two ends: the bytes first
 * read are given back at commit, so that a save changed in between is noticed.
 */
#include "editors/tool/SaveFields.h"

#include "core/files/FileErrorTexts.h"
#include "core/save/FieldsAt.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveImage.h"
#include "core/text/Cp932.h"
#include "editors/DdsEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MahouEditor.h"
#include "editors/MapEditor.h"
#include "editors/StatusEditor.h"
#include "editors/StatusTexts.h"
#include "editors/SysEditor.h"
#include "editors/history/SaveDiff.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace yk {

namespace {

using namespace CharacterRecord;

// The fields of a record and of a COMP slot the keys read besides the status editor's.
// Where COMP slot s's id word counts from.
Bases slotBases(const SaveLayout& layout, int s) {
    // No record base is given, so these bases serve places counted from the slot or found through
    // the layout, not places within a character record.
    return {&layout, std::nullopt, layout.CompSlotBase[std::size_t(s)]};
}

// Throws SaveError when the bytes cannot be walked; importSave relies on that to find a layout its
// input has broken.
SaveLayout walkBytes(const QByteArray& bytes, const QString& name = QStringLiteral("JSON")) {
    SaveLayout layout;
    walkSaveBytes(bytes, layout, name);
    return layout;
}

// The width's number is its count of bytes, so one byte gives (1 << 8) - 1 = 255 and two give
// 65535. The 64-bit 1 keeps the shift from overflowing for wider fields.
std::int64_t patternMax(Width w) { return (std::int64_t(1) << (8 * int(w))) - 1; }
// Single bytes count as unsigned here, 0 to 255, while wider fields are signed: a two-byte field
// runs from -32768 to 32767.
std::int64_t signedMin(Width w) { return w == Width::Byte ? 0 : -(std::int64_t(1) << (8 * int(w) - 1)); }
std::int64_t signedMax(Width w) { return w == Width::Byte ? 255 : (std::int64_t(1) << (8 * int(w) - 1)) - 1; }

// Sets up a field of kind Number unless the caller changes the kind afterwards. The shift is what
// is added to a stored value to show it, and min and max are kept in shown terms.
SaveField number(QString key, QString pattern, QString label, std::int64_t at, Width width, bool hex,
                 int shift = 0) {
    SaveField f;
    f.key = std::move(key);
    f.pattern = std::move(pattern);
    f.label = std::move(label);
    f.at = at;
    f.width = width;
    f.size = int(width);
    f.hex = hex;
    f.shift = shift;
    // With shift 1 a byte that stores 0 to 255 is shown as 1 to 256. Hex fields show their bit
    // pattern, so neither sign nor shift enters their limits.
    f.min = hex ? 0 : signedMin(width) + shift;
    f.max = hex ? patternMax(width) : signedMax(width) + shift;
    return f;
}

// The box's place may depend on the layout, so the offset is settled here for this one save; the
// field is stale once the layout changes.
SaveField boxField(QString key, QString pattern, QString label, const BoxField& box,
                   const SaveLayout& layout) {
    SaveField f = number(std::move(key), std::move(pattern), std::move(label), box.at.offset({&layout}),
                         box.at.width, box.shown == Shown::Hex, box.shift);
    // The cap is counted as stored, hence the shift on top. It narrows what set takes, whereas
    // fitsField, used by an import, does not look at max.
    if (box.cap)
        f.max = *box.cap + box.shift; // the moon's phases 1 to 28
    return f;
}

// indexed("param", 3) gives "param[3]".
QString indexed(const char* stem, int k) { return QStringLiteral("%1[%2]").arg(QLatin1String(stem)).arg(k); }
// The count becomes the last index: range("param", 11) gives "param[0-10]". Elements that share
// this pattern are folded into one line by keyList.
QString range(const char* stem, int count) {
    return QStringLiteral("%1[0-%2]").arg(QLatin1String(stem)).arg(count - 1);
}

// The key of a status editor control within its record, its pattern, and its label;
// nothing for the controls whose field another row names (the id's high byte, the gem
// list of a slot) or that the editor does not write (the modifiers).
struct RecordKey {
    // The key names one element; the pattern is the same for all elements of a group.
    QString key, pattern, label;
};
// Matches a control by its name and, for groups that share one name, by its index. Renaming a
// control in the status editor's table without changing this function makes its key disappear
// without an error.
std::optional<RecordKey> recordKey(const StatusControl& c) {
    const auto is = [&](const char* name) { return std::strcmp(c.name, name) == 0; };
    const auto plain = [&](const char* key) {
        return RecordKey{QLatin1String(key), QLatin1String(key), c.accessibleName};
    };
    const auto element = [&](const char* stem, int k, int count) {
        return RecordKey{indexed(stem, k), range(stem, count), c.accessibleName};
    };
    static const std::pair<const char*, const char*> Plain[] = {
        {"TextSi", "name"},          {"TextMei", "givenName"}, {"TextLD", "lightDark"},
        {"TextLC", "lawChaos"},      {"TextLevel", "level"},   {"Combokakuseido", "awakening"},
        {"TextHPNow", "hp"},         {"TextHPMAX", "hpMax"},   {"TextMPNow", "mp"},
        {"TextMPMAX", "mpMax"},      {"TextCP", "cp"},         {"TextEXP", "exp"},
        {"TextDansuuJuu", "bullets"}};
    // Controls that stand alone come first; their key and pattern are the same text.
    for (const auto& [control, key] : Plain)
        if (is(control))
            return plain(key);
    if (is("TextNoCha1"))
        return RecordKey{QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("固有番号")};
    if (is("TextAisyou"))
        return element("affinity", c.index, AffinityCount);
    // These controls are numbered from 1 in their names and from 0 in the keys, so ComboGinou1
    // becomes skill[0].
    for (int k = 0; k < SkillSlotCount; ++k)
        if (is(QStringLiteral("ComboGinou%1").arg(k + 1).toLatin1().constData()))
            return element("skill", k, SkillSlotCount);
    if (is("ComboKeitou"))
        return element("family", c.index, SkillSlotCount);
    // Controls of this name from ParameterCount on match nothing further down and end without a
    // key.
    if (is("Pala") && c.index < ParameterCount)
        return element("param", c.index, ParameterCount);
    if (is("TextPala2"))
        return element("combat", c.index, CombatCount);
    // Two controls share an equipment slot, the even index being the low part and the odd one the
    // high part: index 5 is slot 5 / 2 = 2, high, and so equip[2].high.
    if (is("TextItemKoyuu")) {
        const int slot = c.index / 2;
        const bool high = c.index % 2 == 1;
        const QString part = high ? QStringLiteral("high") : QStringLiteral("low");
        return RecordKey{QStringLiteral("equip[%1].%2").arg(slot).arg(part),
                         QStringLiteral("equip[0-%1].%2").arg(EquipmentSlots - 1).arg(part),
                         high ? StatusName::itemHigh(slot) + QStringLiteral("と添付宝石") : c.accessibleName};
    }
    return std::nullopt;
}

// Built once, on first use. It keeps pointers to the elements of statusControls(), and addRecord
// copies them into the fields, so those elements must stay where they are for as long as any field
// is in use.
const std::vector<std::pair<const StatusControl*, RecordKey>>& recordKeys() {
    static const auto keys = [] {
        std::vector<std::pair<const StatusControl*, RecordKey>> out;
        for (const StatusControl& c : statusControls())
            if (auto k = recordKey(c))
                out.emplace_back(&c, *k);
        return out;
    }();
    return keys;
}

// What the last entry of the human skill list is stored as, in place of its position in the list.
constexpr std::int64_t StoredNoSkill = 255;

// The fields of one character record at base, its keys behind prefix.
void addRecord(std::vector<SaveField>& out, const QByteArray& bytes, std::int64_t base, bool demon,
               std::int64_t slotBase, const QString& prefix, const QString& patternPrefix,
               const QString& labelPrefix) {
    // Places in the record count from base. The slot's base is passed on for demons alone, so the
    // -1 given for a human is not used in any offset.
    const FieldReader record(bytes, {nullptr, base, demon ? std::optional(slotBase) : std::nullopt});
    for (const auto& [c, k] : recordKeys()) {
        // Humans and demons show different controls, so the two kinds of record have different
        // sets of keys.
        if (!shownFor(*c, demon))
            continue;
        const std::int64_t at = record.at(c->at);
        SaveField f;
        switch (c->shown) {
        case ShownAs::Name:
            f.kind = FieldKind::Name;
            f.at = at;
            f.size = c->at.field.size;
            break;
        // The control's own place is passed over for the whole id word, so one key covers both
        // bytes. The limits keep a human's id at or below LastHumanId and a demon's above it,
        // because the id decides which kind a slot holds.
        case ShownAs::IdByte:
            f = number({}, {}, {}, record.at(at::RecordId), at::RecordId.width, true);
            f.min = demon ? CompSlot::LastHumanId + 1 : 0;
            f.max = demon ? std::numeric_limits<std::int16_t>::max() : CompSlot::LastHumanId;
            if (demon)
                f.copiesAt.push_back(record.at(at::SlotId)); // the slot's id word and the body's stay equal
            break;
        case ShownAs::Hex:
        case ShownAs::ItemHigh: f = number({}, {}, {}, at, c->at.width, true); break;
        case ShownAs::WholeNumber:
        case ShownAs::Decimal: f = number({}, {}, {}, at, c->at.width, false); break;
        case ShownAs::Awakening:
        case ShownAs::HumanSkill:
        // allowed runs parallel to listEntries: allowed[i] is the stored byte for entry i.
        // parseText and rangeText index one by the other, so a value added to one needs its
        // partner in the other.
        case ShownAs::Family: {
            f.kind = FieldKind::List;
            f.at = at;
            const int plain = int(listEntries(c->shown).size());
            for (int i = 0; i < plain; ++i)
                f.allowed.push_back(c->shown == ShownAs::HumanSkill && i == plain - 1 ? StoredNoSkill : i);
            f.max = 255;
            break;
        }
        // A control shown in some other way gets no field, even if recordKey has a key for it.
        default: continue;
        }
        // The place is settled here and written by putValue along with the field, in set but not
        // in an import.
        if (c->copy == Copy::AfterGroup)
            f.copiesAt.push_back(record.at(c->copyAt));
        // Just the place is noted now. Whether the copy is written depends on the record's id at
        // the time of writing, which an earlier change in the same set may have altered.
        if (c->copy == Copy::SignedIfIdZero)
            f.signedCopyAt = record.at(c->copyAt);
        // The fields made by number above were given empty texts; their key, pattern and label are
        // filled in here for all kinds alike.
        f.key = prefix + k.key;
        f.pattern = patternPrefix + k.pattern;
        f.label = labelPrefix + k.label;
        // fieldText needs the control and the record's base to show a list's value as the status
        // editor does.
        f.control = c;
        f.recordBase = base;
        f.demon = demon;
        out.push_back(std::move(f));
    }
    // The stored count decides how many entry keys exist, so two saves can have different key
    // lists, and a count of 0 leaves magic.count alone.
    const int n = int(record.value(at::MagicCount));
    SaveField count = number(
        prefix + QStringLiteral("magic.count"), patternPrefix + QStringLiteral("magic.count"),
        labelPrefix + QStringLiteral("所持魔法数"), record.at(at::MagicCount), at::MagicCount.width, false);
    // The kind of its own lets setFields resize the record, and lets importSave refuse a change
    // that would need resizing.
    count.kind = FieldKind::MagicCount;
    count.max = MaxMagicCount;
    count.recordBase = base;
    count.demon = demon;
    out.push_back(count);
    // Entries lie one behind the other, so entry 2 starts 2 * MagicEntrySize after the first. Both
    // bytes of an entry are held as one hex word, the first byte being the low one.
    for (int e = 0; e < n; ++e) {
        SaveField m =
            number(prefix + indexed("magic", e), patternPrefix + QStringLiteral("magic[0-(count-1)]"),
                   labelPrefix + QStringLiteral("所持魔法 %1").arg(e + 1),
                   record.at(at::MagicEntries) + MagicEntrySize * e, Width::Word, true);
        m.kind = FieldKind::MagicEntry;
        m.recordBase = base;
        m.demon = demon;
        out.push_back(m);
    }
}

// The thirteen blank names stand in the places of the five saber and eight de checks, which the
// two range tests answer before the table is read. The table's order has to follow SysCheck.
QString checkKey(SysCheck c) {
    static const char* const Names[SysCheckCount] = {"dds", "dcs", "ams", "ans", "das", "", "", "", "",   "",
                                                     "",    "",    "",    "",    "",    "", "", "", "ars"};
    const int i = int(c);
    if (c >= sebaCheck(0) && c <= sebaCheck(4))
        return indexed("saber", i - int(sebaCheck(0)));
    if (c >= deCheck(0) && c <= deCheck(7))
        return indexed("de", i - int(deCheck(0)));
    return QLatin1String(Names[i]);
}
// Must use the same groups as checkKey, or a key would be listed under a pattern that does not
// cover it.
QString checkPattern(SysCheck c) {
    if (c >= sebaCheck(0) && c <= sebaCheck(4))
        return range("saber", 5);
    if (c >= deCheck(0) && c <= deCheck(7))
        return range("de", 8);
    return checkKey(c);
}
// Options may share a name, as ver10 does three times. The full key relies on the software's name,
// which saveFields puts in front.
QString optionKey(SysOption o) {
    static const char* const Names[SysOptionCount] = {"ver10", "mabu",  "ver10", "emi",
                                                      "ver21", "ver10", "ver20"};
    return QLatin1String(Names[int(o)]);
}

// Positions count from the highest bit, starting at 1: position 1 gives the mask 0x80 and position
// 8 gives 0x01. A position outside 1 to 8 would leave no usable mask.
SaveField bitField(QString key, QString pattern, QString label, std::int64_t at, int position) {
    SaveField f;
    f.kind = FieldKind::Bit;
    f.key = std::move(key);
    f.pattern = std::move(pattern);
    f.label = std::move(label);
    f.at = at;
    f.mask = std::uint8_t(1 << (8 - position));
    f.max = 1;
    return f;
}

// The value as the editors show it, the opposite way to putValue. Flags are stored inverted: a
// cleared bit shows as 1. A name has no number, and the 0 returned for it means nothing.
std::int64_t shownValue(const SaveField& f, const QByteArray& bytes) {
    switch (f.kind) {
    case FieldKind::Bit: return (std::uint8_t(bytes[qsizetype(f.at)]) & f.mask) == 0 ? 1 : 0;
    case FieldKind::Name: return 0;
    default: break;
    }
    const std::int64_t stored = fromLittleEndian(bytes, f.at, f.width);
    // The mask turns a negative stored value into its bit pattern, so a word holding -1 shows as
    // 0xFFFF, the form in which hex input and the allowed ids are compared.
    if (f.hex || f.kind == FieldKind::SlotId)
        return stored & patternMax(f.width);
    return stored + f.shift;
}

// The stricter check, used by set. Where a list of allowed values exists it decides alone and min
// and max are not looked at.
bool inRange(const SaveField& f, std::int64_t v) {
    if (!f.allowed.empty())
        return std::find(f.allowed.begin(), f.allowed.end(), v) != f.allowed.end();
    return v >= f.min && v <= f.max;
}

// Whether a value fits the field itself, as an import takes it: any value of its width,
// and a COMP slot's id word of the kind it is (the records stay where they are).
bool fitsField(const SaveField& f, std::int64_t v) {
    // An import must be able to take back whatever an export wrote, including values that inRange
    // would turn down.
    switch (f.kind) {
    case FieldKind::Bit: return v == 0 || v == 1;
    case FieldKind::List:
    // Any byte will do, even one that has no entry in the list.
    case FieldKind::MagicCount: return v >= 0 && v <= 255;
    case FieldKind::MagicEntry: return v >= 0 && v <= patternMax(Width::Word);
    case FieldKind::SlotId:
        // A slot that holds a demon must keep a demon's id, since the demon's record lies within
        // the slot and would otherwise no longer be found there.
        if (f.demon)
            return v > CompSlot::LastHumanId && v <= std::numeric_limits<std::int16_t>::max();
        // Accepts human ids and the upper half of the word, 0x8000 to 0xFFFF, which is negative
        // when read as signed and includes the empty slot's FFFF. What lies between are demon ids,
        // which would call for a record the slot does not have.
        return (v >= 0 && v <= CompSlot::LastHumanId) ||
               (v > std::numeric_limits<std::int16_t>::max() && v <= patternMax(Width::Word));
    case FieldKind::Name: return true;
    case FieldKind::Number: break;
    }
    if (f.hex)
        return v >= 0 && v <= patternMax(f.width);
    // The limits come from the width again rather than from min and max, so a cap set by boxField
    // does not apply here.
    return v >= signedMin(f.width) + f.shift && v <= signedMax(f.width) + f.shift;
}

QString hexDigits(std::int64_t v) { return QString::number(v, 16).toUpper(); }

// Twelve hex or fifteen decimal digits stay well within 64 bits, so accepted text cannot overflow.
// Hex input takes neither a sign nor a 0x in front; decimal input may have a sign.
std::optional<std::int64_t> digitsValue(const QString& text, bool hex) {
    static const QRegularExpression Hex(QStringLiteral("^[0-9A-Fa-f]{1,12}$"));
    static const QRegularExpression Dec(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    const QString t = asciiNumberText(text).trimmed();
    if (!(hex ? Hex : Dec).match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const std::int64_t v = t.toLongLong(&ok, hex ? 16 : 10);
    return ok ? std::optional(v) : std::nullopt;
}

// A value as text, as set takes it: the shown value, or nothing when it is no value of
// the field's form (its range is checked apart).
std::optional<std::int64_t> parseText(const SaveField& f, const QString& text) {
    switch (f.kind) {
    case FieldKind::Number: return digitsValue(text, f.hex);
    case FieldKind::SlotId: return digitsValue(text, true);
    case FieldKind::Bit:
    case FieldKind::MagicCount: return digitsValue(text, false);
    case FieldKind::List: {
        const QStringList& entries = listEntries(f.control->shown);
        // The entry's text is tried first and turned into the stored byte at the same position, so
        // the last human skill entry yields 255 and not its index.
        const qsizetype i = entries.indexOf(text.trimmed());
        if (i >= 0)
            return f.allowed.at(std::size_t(i));
        // A bare number is taken as the stored byte, not as a position in the list; inRange then
        // decides whether it is allowed.
        return digitsValue(text, false);
    }
    case FieldKind::MagicEntry: {
        // The first number becomes the low byte and the second the high one: "1F 3" gives 0x1F |
        // 0x03 << 8 = 0x031F, which putValue stores as 1F 03. A single digit is enough for either.
        static const QRegularExpression Line(QStringLiteral("^([0-9A-Fa-f]{1,2})\\s+([0-9A-Fa-f]{1,2})$"));
        const auto m = Line.match(asciiNumberText(text).trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        return m.captured(1).toLongLong(nullptr, 16) | m.captured(2).toLongLong(nullptr, 16) << 8;
    }
    // Names are bytes rather than numbers; the callers branch off to nameBytesFor before they get
    // here.
    case FieldKind::Name: return std::nullopt;
    }
    return std::nullopt;
}

// The index r picks one of the layout's human records; the id it holds need not equal r.
std::int64_t humanRecordId(const QByteArray& bytes, const SaveLayout& layout, int r) {
    return FieldReader(bytes, {nullptr, layout.HumanBase[std::size_t(r)]}).value(at::RecordId);
}

// All four texts go into one arg call, which fills the places in a single pass, so a "%4" typed as
// part of the value is not itself replaced.
Refusal badValue(const SaveField& f, const QString& value) {
    return {QStringLiteral("「%1」（%2）に「%3」は入りません。入る値は %4 です。")
                .arg(f.key, f.label, value, rangeText(f))};
}

// Puts a shown value into the field and, for set, where the status editor writes it too.
void putValue(QByteArray& bytes, const SaveField& f, std::int64_t v, bool withCopies) {
    // Overwrites as many bytes as the width has, so the size of the save and all later offsets
    // stay as they are.
    const auto put = [&](std::int64_t at, Width w, std::int64_t value) {
        bytes.replace(qsizetype(at), int(w), toLittleEndian(value, w));
    };
    // Setting 1 clears the bit and setting 0 raises it, matching shownValue. With mask 0x20 a byte
    // 0xFF becomes 0xDF for 1, and the seven other bits are kept.
    if (f.kind == FieldKind::Bit) {
        const auto old = std::uint8_t(bytes[qsizetype(f.at)]);
        bytes[qsizetype(f.at)] = char(v ? old & ~f.mask : old | f.mask);
        return;
    }
    // Undoes the shift of shownValue: a shown 28 with shift 1 is stored as 27. Hex values and slot
    // ids are already in stored form.
    const std::int64_t stored = f.hex || f.kind == FieldKind::SlotId ? v : v - f.shift;
    put(f.at, f.width, stored);
    // An import brings the bytes of the copies itself, through their own keys or through the other
    // runs, so they must not be overwritten from here.
    if (!withCopies)
        return;
    // A demon's id reaches its slot's id word this way; if the two differed, slot and record would
    // disagree about who is there.
    for (const std::int64_t at : f.copiesAt)
        put(at, f.width, stored);
    // The id is read from the bytes as they are now, so an id set just before counts. The byte is
    // widened with its sign: 0xF0 is 240, and 240 - 0x100 = -16 goes into the word.
    if (f.signedCopyAt >= 0 && FieldReader(bytes, {nullptr, f.recordBase}).value(at::RecordId) == 0)
        put(f.signedCopyAt, Width::Word, stored >= 0x80 ? stored - 0x100 : stored);
}

// The name's new bytes for a text: the text and its 0 byte over the field as it is.
std::optional<QByteArray> nameBytesFor(const SaveField& f, const QByteArray& field, const QString& text) {
    // This check has to come first, because the encoded text is dereferenced below without a test
    // of its own.
    if (!fitsNameField(text))
        return std::nullopt;
    QByteArray out = field;
    const QByteArray t = *encodeCp932(text) + '\0';
    // Bytes behind the 0 byte are left alone: a text of 4 bytes replaces the first 5 of the field.
    // An empty text writes just the 0 byte.
    out.replace(0, t.size(), t);
    Q_ASSERT(out.size() == f.size);
    return out;
}

// QByteArray::fromHex skips characters that are not hex digits, so the pattern is tested first to
// report them. An empty string is valid and gives no bytes, which is why success is told through
// ok.
QByteArray fromHex(const QString& hex, bool& ok) {
    static const QRegularExpression Digits(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    ok = Digits.match(hex).hasMatch();
    return ok ? QByteArray::fromHex(hex.toLatin1()) : QByteArray();
}

// The runs of bytes no field names (a flag byte's bits stand in both: its other bits
// are in no key).
std::vector<std::pair<std::int64_t, std::int64_t>> otherRuns(const std::vector<SaveField>& fields,
                                                             std::int64_t size) {
    // Needs every field to lie within size, since the marks are set without a bounds check.
    std::vector<bool> named(std::size_t(size), false);
    for (const SaveField& f : fields)
        if (f.kind != FieldKind::Bit)
            for (int i = 0; i < f.size; ++i)
                named[std::size_t(f.at + i)] = true;
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    // Collects the longest unnamed stretches in rising order: with size 10 and bytes 2 to 4 named,
    // the runs are (0, 2) and (5, 5). importSave compares them one by one, so the order is part of
    // the format.
    for (std::int64_t i = 0; i < size;) {
        if (named[std::size_t(i)]) {
            ++i;
            continue;
        }
        std::int64_t j = i;
        while (j < size && !named[std::size_t(j)])
            ++j;
        runs.emplace_back(i, j - i);
        i = j;
    }
    return runs;
}

// For JSON that is well formed but does not match this save; it is returned to the caller, whereas
// a malformed file is thrown as damaged.
Refusal layoutRefusal(const QString& why) {
    return {QStringLiteral("記録の並びが違うため取り込めません（%1）。魔法の数やＣＯＭＰの中身の変更は set "
                           "で行ってください。")
                .arg(why)};
}

// Builds the error without throwing it, so the call sites say throw themselves.
SaveError damaged(const QString& why) {
    return SaveError(SaveError::Kind::Format,
                     QStringLiteral("JSON が壊れているか、セーブの書き出しではありません（%1）。").arg(why));
}

} // namespace

// The order of this list carries meaning: setFields writes its changes in it, so that the id of a
// record goes in before the fields that depend on it. exportText prints in the same order.
std::vector<SaveField> saveFields(const QByteArray& bytes, const SaveLayout& layout) {
    std::vector<SaveField> out;
    static const char* const OneKeys[] = {"mag", "makka", "moon"};
    // The key is picked by the enum's number, so OneKeys has to follow the order of OneValue.
    for (const OneValue v : {OneValue::Mag, OneValue::Makka, OneValue::Moon}) {
        const OneValueForm& form = oneValueForm(v);
        const QString key = QLatin1String(OneKeys[int(v)]);
        out.push_back(boxField(key, key, form.boxName, form.field, layout));
    }
    static const char* const MapKeys[] = {"position.map", "position.floor", "position.x", "position.y"};
    // Here b.box picks the key, so MapBoxes itself may stand in any order.
    for (const MapBox& b : MapBoxes)
        out.push_back(
            boxField(QLatin1String(MapKeys[b.box]), QLatin1String(MapKeys[b.box]), b.label, b.field, layout));
    // The pattern's 0-63 is written out and does not follow ItemEntry::Count; the two have to be
    // changed together.
    for (int i = 0; i < ItemEntry::Count; ++i) {
        const QString label = QStringLiteral("所持アイテム %1 ").arg(i + 1);
        out.push_back(boxField(QStringLiteral("items[%1].id").arg(i), QStringLiteral("items[0-63].id"),
                               label + QStringLiteral("固有番号"), {ItemIds[std::size_t(i)], Shown::Hex},
                               layout));
        out.push_back(boxField(QStringLiteral("items[%1].count").arg(i), QStringLiteral("items[0-63].count"),
                               label + QStringLiteral("個数"), {ItemCounts[std::size_t(i)]}, layout));
    }
    for (int g = 0; g < GemEntry::Count; ++g)
        out.push_back(boxField(indexed("gems", g), range("gems", GemEntry::Count),
                               QStringLiteral("所持宝石 ") + Gems[std::size_t(g)].name,
                               {GemCounts[std::size_t(g)]}, layout));
    for (int k = 0; k < ReSummonCount; ++k)
        out.push_back(boxField(indexed("resummon", k), range("resummon", ReSummonCount),
                               QStringLiteral("メンバーの再召喚 %1").arg(k + 1),
                               ReSummonBoxes[std::size_t(k)], layout));
    // What a slot that is no demon's may refer to: the ids the thirteen records hold, as
    // the summon-spell manager offers them, or nothing.
    std::set<std::int64_t> humanIds{std::int64_t(std::uint16_t(CompSlot::EmptyId))};
    for (int r = 0; r < EditableHumans; ++r) {
        // A record with an id outside the human range adds nothing. The set drops duplicates and
        // sorts, so the empty id, taken as unsigned, is listed last.
        const std::int64_t id = humanRecordId(bytes, layout, r);
        if (id >= 0 && id <= CompSlot::LastHumanId)
            humanIds.insert(id);
    }
    for (int s = 0; s < CompSlot::Count; ++s) {
        SaveField f = number(QStringLiteral("comp[%1].slot").arg(s), QStringLiteral("comp[0-31].slot"),
                             QStringLiteral("COMP %1 の中身（固有番号）").arg(s + 1),
                             at::SlotId.offset(slotBases(layout, s)), at::SlotId.width, true);
        f.kind = FieldKind::SlotId;
        // For a slot id the demon mark tells what the slot holds now. It selects between a range
        // and a list of allowed ids here, and between two rules in fitsField.
        f.demon = layout.CompSlotKind[std::size_t(s)] == SlotDemon;
        if (f.demon) {
            f.min = CompSlot::LastHumanId + 1;
            f.max = std::numeric_limits<std::int16_t>::max();
        } else {
            // A slot without a demon can be pointed at another human or emptied, neither of which
            // needs room for a record.
            f.allowed.assign(humanIds.begin(), humanIds.end());
        }
        out.push_back(f);
    }
    for (const SysFlagBit& bit : sysFlagBits()) {
        QString key = QStringLiteral("flags.") + checkKey(bit.check);
        QString pattern = QStringLiteral("flags.") + checkPattern(bit.check);
        QString label = QStringLiteral("インストールソフト ") + SysCheckTexts[std::size_t(bit.check)].caption;
        // A bit with an option gets one more part, which sets it apart from the bit of the
        // software itself.
        if (bit.option) {
            key += u'.' + optionKey(*bit.option);
            pattern += u'.' + optionKey(*bit.option);
            label += u' ' + SysOptionTexts[std::size_t(*bit.option)].caption;
        }
        out.push_back(
            bitField(key, pattern, label, SoftwareBytes[std::size_t(bit.byte)].offset(), bit.position));
    }
    out.push_back(bitField(QStringLiteral("flags.yuukaFainted"), QStringLiteral("flags.yuukaFainted"),
                           QStringLiteral("由宇香昏倒"), StoryByte.offset(), FaintingPosition));
    // Humans have no slot, hence the -1, which addRecord does not use for them.
    for (int k = 0; k < EditableHumans; ++k)
        addRecord(out, bytes, layout.HumanBase[std::size_t(k)], false, -1,
                  QStringLiteral("humans[%1].").arg(k), QStringLiteral("humans[0-12]."),
                  QStringLiteral("人間 %1 ").arg(k + 1));
    // Slots of the other kinds have no record of their own and so get just their .slot key;
    // findField leads a human reference on to the human's fields.
    for (int s = 0; s < CompSlot::Count; ++s)
        if (layout.CompSlotKind[std::size_t(s)] == SlotDemon)
            addRecord(out, bytes, compRecordBase(layout, s), true, layout.CompSlotBase[std::size_t(s)],
                      QStringLiteral("comp[%1].").arg(s), QStringLiteral("comp[0-31]."),
                      QStringLiteral("COMP %1 ").arg(s + 1));
    return out;
}

// Returns a copy. Its key may differ from the one asked for: if comp[3] refers to the human in
// record 2, comp[3].level gives the field humans[2].level.
std::optional<SaveField> findField(const std::vector<SaveField>& fields, const QByteArray& bytes,
                                   const SaveLayout& layout, const QString& key) {
    for (const SaveField& f : fields)
        if (f.key == key)
            return f;
    // "comp[s].level" of a slot that refers to a human: that human's field.
    static const QRegularExpression Comp(QStringLiteral("^comp\\[([0-9]{1,2})\\]\\.(.+)$"));
    const auto m = Comp.match(key);
    // The slot key belongs to the COMP slot and must not be led on to a human's record.
    if (!m.hasMatch() || m.captured(2) == QStringLiteral("slot"))
        return std::nullopt;
    const int s = m.captured(1).toInt();
    // The index is checked before it is used, as the pattern lets two digits through, up to 99.
    // Slots that are empty or hold a demon have nothing to lead on to.
    if (s >= CompSlot::Count || layout.CompSlotKind[std::size_t(s)] != SlotHumanRef)
        return std::nullopt;
    // The word names the human by id, not by record index, and there may be no index for it.
    const auto r = humanIndexOfId(int(FieldReader(bytes, slotBases(layout, s)).value(at::SlotId)));
    if (!r)
        return std::nullopt;
    const QString human = QStringLiteral("humans[%1].").arg(*r) + m.captured(2);
    for (const SaveField& f : fields)
        if (f.key == human)
            return f;
    return std::nullopt;
}

QString widthText(const SaveField& f) {
    switch (f.kind) {
    case FieldKind::Name: return QStringLiteral("text%1").arg(NameTextBytes);
    case FieldKind::Bit: return QStringLiteral("bit");
    case FieldKind::MagicEntry: return QStringLiteral("2bytes");
    default: break;
    }
    switch (f.width) {
    case Width::Byte: return QStringLiteral("byte");
    case Width::Word: return QStringLiteral("word");
    case Width::Long: return QStringLiteral("long");
    }
    return {};
}

QString rangeText(const SaveField& f) {
    switch (f.kind) {
    case FieldKind::Name: return QStringLiteral("code page 932 text of 0..16 bytes");
    case FieldKind::Bit: return QStringLiteral("0..1 (1: installed / happened)");
    case FieldKind::MagicEntry: return QStringLiteral("\"0..FF 0..FF\" (two hex bytes)");
    // Written as stored value and entry text, in pairs; the byte shown is one that parseText also
    // accepts.
    case FieldKind::List: {
        QStringList parts;
        const QStringList& entries = listEntries(f.control->shown);
        for (std::size_t i = 0; i < f.allowed.size(); ++i)
            parts << QStringLiteral("%1 %2").arg(f.allowed[i]).arg(entries.at(qsizetype(i)));
        return parts.join(QStringLiteral(", "));
    }
    // A demon's slot leaves the switch and is described by its min and max in hex below; other
    // slots list the ids they may take.
    case FieldKind::SlotId:
        if (!f.demon) {
            QStringList parts;
            for (const std::int64_t v : f.allowed)
                parts << hexDigits(v);
            return parts.join(QStringLiteral(", ")) + QStringLiteral(" (hex; FFFF: empty)");
        }
        break;
    default: break;
    }
    if (f.hex)
        return QStringLiteral("%1..%2 (hex)").arg(hexDigits(f.min), hexDigits(f.max));
    return QStringLiteral("%1..%2").arg(f.min).arg(f.max);
}

// Needs no save at hand: it puts zeroed bytes into a shape that can be walked and runs the
// ordinary saveFields over it, so the listed keys cannot drift from the real ones.
std::vector<KeyInfo> keyList() {
    // The keys of a save that holds every kind of field once: a human reference and a
    // demon with one magic entry in the COMP, one magic entry in each human record.
    QByteArray bytes(LargestSaveSize, '\0');
    std::int64_t p = SaveHeader::Size;
    // p follows the file's layout step by step. length(1) is the length of a record with one magic
    // entry, so the count must be 1 to agree with the step taken.
    for (int k = 0; k < HumanRecordCount; ++k) {
        putIn(bytes, at::MagicCount, {nullptr, p}, 1);
        p += length(1);
    }
    p += MapBlock::Size;
    const std::int64_t demon = p + CompSlot::RecordOffset;
    // 0x100 serves as a demon's id and stands in the slot and in the record alike, as it does in a
    // save.
    putIn(bytes, at::SlotId, {nullptr, std::nullopt, p}, 0x100);
    putIn(bytes, at::RecordId, {nullptr, demon}, 0x100);
    putIn(bytes, at::MagicCount, {nullptr, demon}, 1);
    p = demon + length(1);
    // An empty slot takes up its id word and nothing more, so p moves by that size.
    for (int s = 1; s < CompSlot::Count; ++s, p += CompSlot::Id.size)
        putIn(bytes, at::SlotId, {nullptr, std::nullopt, p}, CompSlot::EmptyId);
    const SaveLayout layout = walkBytes(bytes);
    std::vector<KeyInfo> out;
    // A pattern of elements (param[0-10]) is named by its first and last element: "直感～命運？".
    std::map<QString, std::pair<std::size_t, QString>> seen; // pattern: its line, its first name
    // Labels of different records or items become equal: "人間 3 " turns into "人間 n ".
    const auto withoutIndex = [](QString label) {
        static const QRegularExpression Index(
            QStringLiteral("^(人間|COMP|所持アイテム|メンバーの再召喚) [0-9]+"));
        return label.replace(Index, QStringLiteral("\\1 n"));
    };
    for (const SaveField& f : saveFields(bytes, layout)) {
        const QString label = withoutIndex(f.label);
        const auto known = seen.find(f.pattern);
        if (known != seen.end()) {
            // Elements named one by one: the first and the last, their shared words once.
            const QString& first = known->second.second;
            // The label is rewritten for each further element, so the last one remains. The shared
            // beginning is cut back to a whole word: "所持宝石 A" and "所持宝石 B" give "所持宝石 A～B". With
            // no space in common the whole label is appended.
            if (label != first && f.kind != FieldKind::MagicEntry) {
                qsizetype common = 0;
                while (common < first.size() && common < label.size() && first[common] == label[common])
                    ++common;
                const qsizetype word = first.left(common).lastIndexOf(u' ') + 1;
                out[known->second.first].label = first + u'～' + label.mid(word);
            }
            continue;
        }
        QString shown = label;
        // Replaces the entry's own number, so "所持魔法 1" is shown as "所持魔法 n".
        if (f.kind == FieldKind::MagicEntry)
            shown = label.left(label.lastIndexOf(u' ')) + QStringLiteral(" n");
        QString rangeShown = rangeText(f);
        // The ids allowed in the made-up save say nothing about a real one, so the rule is
        // described in words.
        if (f.kind == FieldKind::SlotId)
            rangeShown = QStringLiteral("FFFF (empty) or a human record's id; a demon's slot: comp[s].id");
        // out.size() is taken before the line is added and is therefore its index, which the
        // widening of the label above uses.
        seen.emplace(f.pattern, std::pair(out.size(), shown));
        out.push_back({f.pattern, widthText(f), rangeShown, shown});
    }
    // These keys are resolved by findField and are not in the list of saveFields, so their line is
    // added by hand.
    out.push_back({QStringLiteral("comp[0-31].<field>"), QStringLiteral("-"),
                   QStringLiteral("a slot that refers to a human: that human's humans[k].<field>"),
                   QStringLiteral("人間メンバーの召喚呪文")});
    return out;
}

QString fieldText(const SaveField& f, const QByteArray& bytes) {
    switch (f.kind) {
    // Decodes the text part alone; the field itself is longer, with f.size bytes.
    case FieldKind::Name: return decodeCp932(bytes.mid(qsizetype(f.at), NameTextBytes));
    case FieldKind::Bit: return QString::number(shownValue(f, bytes));
    case FieldKind::MagicEntry:
        return magicLine(std::uint8_t(bytes[qsizetype(f.at)]), std::uint8_t(bytes[qsizetype(f.at + 1)]));
    case FieldKind::List: {
        // As the status editor's list shows it.
        const QByteArray record = bytes.mid(qsizetype(f.recordBase), FixedSize);
        return shownText(*f.control, controlValue(*f.control, record, f.demon));
    }
    default: break;
    }
    const std::int64_t v = shownValue(f, bytes);
    return f.hex || f.kind == FieldKind::SlotId ? hexDigits(v) : DecimalText(v);
}

// Uses forms that importSave reads back: strings for hex, slot ids and magic entries, integers for
// the rest, and an object for a name.
QJsonValue fieldJson(const SaveField& f, const QByteArray& bytes) {
    switch (f.kind) {
    case FieldKind::Name:
        // The text is there to be edited, the bytes to bring the name back exactly, including what
        // lies behind its end.
        return QJsonObject{{QStringLiteral("text"), fieldText(f, bytes)},
                           {QStringLiteral("bytes"),
                            QString::fromLatin1(bytes.mid(qsizetype(f.at), f.size).toHex().toUpper())}};
    case FieldKind::MagicEntry: return fieldText(f, bytes);
    // The stored byte rather than the entry's text, so a byte of no entry survives an export and
    // import.
    case FieldKind::List: return double(std::uint8_t(bytes[qsizetype(f.at)]));
    default: break;
    }
    const std::int64_t v = shownValue(f, bytes);
    if (f.hex || f.kind == FieldKind::SlotId)
        return hexDigits(v);
    return double(v);
}

// Returns nothing on success. On a refusal, or if a walk throws, the caller's bytes are untouched,
// since all work is done on a copy.
std::optional<Refusal> setFields(QByteArray& bytes,
                                 const std::vector<std::pair<QString, QString>>& assignments) {
    QByteArray work = bytes;
    SaveLayout layout = walkBytes(work);
    std::vector<SaveField> fields = saveFields(work, layout);
    static const QRegularExpression CountKey(QStringLiteral("\\.magic\\.count$"));
    // The magic counts first: they decide which entries there are, and where every later
    // field lies.
    for (const auto& [key, value] : assignments) {
        if (!CountKey.match(key).hasMatch())
            continue;
        // Looked up in the newest fields, because an earlier count in the same call may have moved
        // this one.
        const auto f = findField(fields, work, layout, key);
        if (!f)
            return Refusal{
                QStringLiteral("「%1」というキーはありません（keys で一覧を見られます）。").arg(key)};
        const auto v = parseText(*f, value);
        if (!v || !inRange(*f, *v))
            return badValue(*f, value);
        const int before = std::uint8_t(work[qsizetype(f->at)]);
        const int after = int(*v);
        if (after == before)
            continue;
        // As the magic dialog's 増 and 減 leave it: new entries "10 0", the last ones gone.
        const std::int64_t entries = at::MagicEntries.offset({nullptr, f->recordBase});
        MahouEditor magic;
        magic.load(before, work.mid(qsizetype(entries), MagicEntrySize * before));
        while (magic.count() < after)
            magic.more();
        while (magic.count() > after)
            magic.fewer();
        const QByteArray kept = magic.entryBytes();
        // The replaced part may grow or shrink: going from 3 to 5 entries pushes everything behind
        // it back by 2 * MagicEntrySize. Count and entries must be changed together before the
        // next walk.
        work.replace(qsizetype(entries), MagicEntrySize * before, kept);
        work[qsizetype(f->at)] = char(after);
        // The old offsets are wrong from here on, so layout and fields are rebuilt before anything
        // else is looked up.
        layout = walkBytes(work);
        fields = saveFields(work, layout);
    }
    // Then every other value, checked in full before any is put, in the order the editors
    // write them (an id before the coordinates that follow it).
    std::vector<std::pair<std::size_t, std::pair<std::int64_t, std::optional<QByteArray>>>> changes;
    // As the counts are settled, an entry gained by a larger count can be set in the same call,
    // whatever the order of the arguments.
    for (const auto& [key, value] : assignments) {
        if (CountKey.match(key).hasMatch())
            continue;
        const auto f = findField(fields, work, layout, key);
        if (!f)
            return Refusal{
                QStringLiteral("「%1」というキーはありません（keys で一覧を見られます）。").arg(key)};
        // Searches by the key of the field found, not by the one given, so that comp[3].level and
        // the human's own key end at the same index.
        const auto index = std::size_t(
            std::find_if(fields.begin(), fields.end(), [&](const SaveField& g) { return g.key == f->key; }) -
            fields.begin());
        if (f->kind == FieldKind::Name) {
            // The name it has keeps its bytes, whichever of a character's two forms they hold.
            if (value == fieldText(*f, work))
                continue;
            const auto name = nameBytesFor(*f, work.mid(qsizetype(f->at), f->size), value);
            if (!name)
                return badValue(*f, value);
            changes.push_back({index, {0, name}});
            continue;
        }
        // A list's value as show prints it, "(値 0x09)" for a byte of no entry, is what it is.
        if (f->kind == FieldKind::List && value.trimmed() == fieldText(*f, work))
            continue;
        // A demon's slot changes with its id; set to what it holds, it changes nothing.
        if (f->kind == FieldKind::SlotId && f->demon && parseText(*f, value) == shownValue(*f, work))
            continue;
        // The number for the message is cut out of the key: from "comp[12].slot" it takes "12".
        if (f->kind == FieldKind::SlotId && f->demon)
            return Refusal{QStringLiteral("「%1」には仲魔がいます。仲魔の固有番号は comp[%2].id で変えます。")
                               .arg(key, key.mid(5, key.indexOf(u']') - 5))};
        const auto v = parseText(*f, value);
        if (!v || !inRange(*f, *v))
            return badValue(*f, value);
        changes.push_back({index, {*v, std::nullopt}});
    }
    // Sorting by index gives the order of saveFields. It must be stable, so that of two values for
    // the same field, even under two different keys, the one given later wins.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Nothing written here changes a length, so the offsets found above hold for the whole loop.
    for (const auto& [index, change] : changes) {
        const SaveField& f = fields[index];
        if (change.second)
            work.replace(qsizetype(f.at), f.size, *change.second);
        else
            putValue(work, f, change.first, true);
    }
    // The one place where the caller's bytes are changed.
    bytes = work;
    return std::nullopt;
}

// Fields and other runs together cover the save completely. The byte of a flag is in a run as well
// as behind its keys, so that its remaining bits are kept too.
QJsonObject exportSave(const QByteArray& bytes, const SaveLayout& layout) {
    const std::vector<SaveField> fields = saveFields(bytes, layout);
    QJsonObject values;
    for (const SaveField& f : fields)
        values.insert(f.key, fieldJson(f, bytes));
    QJsonArray other;
    for (const auto& [at, n] : otherRuns(fields, bytes.size()))
        other.append(
            QJsonObject{{QStringLiteral("at"), double(at)},
                        {QStringLiteral("hex"),
                         QString::fromLatin1(bytes.mid(qsizetype(at), qsizetype(n)).toHex().toUpper())}});
    return QJsonObject{{QStringLiteral("format"), ExportFormat},
                       {QStringLiteral("version"), ExportVersion},
                       {QStringLiteral("size"), double(bytes.size())},
                       {QStringLiteral("fields"), values},
                       {QStringLiteral("other"), other}};
}

// The same content as exportSave, but put together by hand, because a QJsonObject sorts its keys
// and would lose the order of the fields.
QByteArray exportText(const QByteArray& bytes, const SaveLayout& layout, bool onlyFields) {
    // One value as compact JSON: the one element of an array, its brackets cut off.
    const auto compact = [](const QJsonValue& v) {
        // A QJsonDocument takes an array or an object at its top, not a single value, hence the
        // array around it.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    };
    const auto quoted = [&](const QString& s) { return compact(QJsonValue(s)); };
    const QString indent = onlyFields ? QStringLiteral("    ") : QStringLiteral("        ");
    QByteArray fieldsText = "{\n";
    const std::vector<SaveField> fields = saveFields(bytes, layout);
    for (std::size_t i = 0; i < fields.size(); ++i)
        fieldsText += indent.toLatin1() + quoted(fields[i].key) + ": " +
                      compact(fieldJson(fields[i], bytes)) + (i + 1 < fields.size() ? ",\n" : "\n");
    // With onlyFields the object of fields is the whole output; importSave asks for the full form
    // with format, version, size and other.
    fieldsText += onlyFields ? "}\n" : "    }";
    if (onlyFields)
        return fieldsText;
    QByteArray out = "{\n    \"format\": " + quoted(ExportFormat) +
                     ",\n    \"version\": " + QByteArray::number(ExportVersion) +
                     ",\n    \"size\": " + QByteArray::number(bytes.size()) +
                     ",\n    \"fields\": " + fieldsText + ",\n    \"other\": [\n";
    const auto runs = otherRuns(fields, bytes.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        out += "        {\"at\": " + QByteArray::number(runs[i].first) + ", \"hex\": \"" +
               bytes.mid(qsizetype(runs[i].first), qsizetype(runs[i].second)).toHex().toUpper() + "\"}" +
               (i + 1 < runs.size() ? ",\n" : "\n");
    return out + "    ]\n}\n";
}

// Input that is not an export of the right form throws; an export that does not fit this save, or
// a value it cannot take, comes back as a refusal. The result's bytes are filled in on success
// alone.
ImportResult importSave(const QByteArray& bytes, const SaveLayout& layout, const QJsonValue& json) {
    ImportResult result;
    const auto integer = [](const QJsonValue& v) -> std::optional<std::int64_t> {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        // 9.0e15 lies below 2 to the 53rd, about 9.007e15, so each integer let through is one a
        // double holds exactly.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return v.toInteger();
    };
    if (!json.isObject())
        throw damaged(QStringLiteral("全体がオブジェクトではありません"));
    const QJsonObject root = json.toObject();
    // An unknown name is turned down, so a misspelled one is not silently ignored; $schema is let
    // through and not read.
    for (const QString& k : root.keys())
        if (k != QStringLiteral("format") && k != QStringLiteral("version") && k != QStringLiteral("size") &&
            k != QStringLiteral("fields") && k != QStringLiteral("other") && k != QStringLiteral("$schema"))
            throw damaged(QStringLiteral("知らない項目「%1」").arg(k));
    if (root.value(QStringLiteral("format")).toString() != ExportFormat)
        throw damaged(QStringLiteral("format が「%1」ではありません").arg(ExportFormat));
    if (integer(root.value(QStringLiteral("version"))) != ExportVersion)
        throw damaged(QStringLiteral("version %1 のものではありません").arg(ExportVersion));
    const auto size = integer(root.value(QStringLiteral("size")));
    const QJsonValue valuesJson = root.value(QStringLiteral("fields"));
    const QJsonValue otherJson = root.value(QStringLiteral("other"));
    if (!size || !valuesJson.isObject() || !otherJson.isArray())
        throw damaged(QStringLiteral("size、fields、other のどれかがないか、形が違います"));
    // The runs, read in full before anything else is looked at.
    std::vector<std::pair<std::int64_t, QByteArray>> runs;
    for (const QJsonValue& r : otherJson.toArray()) {
        const QJsonObject o = r.toObject();
        const auto at = integer(o.value(QStringLiteral("at")));
        bool ok = false;
        const QByteArray hex = fromHex(o.value(QStringLiteral("hex")).toString(), ok);
        // Each run must be an object with exactly these two members. Its position is not checked
        // yet; the comparison with the expected runs does that.
        if (!r.isObject() || !at || !o.value(QStringLiteral("hex")).isString() || !ok || o.size() != 2)
            throw damaged(QStringLiteral("other の項目の形が違います"));
        runs.emplace_back(*at, hex);
    }
    if (*size != bytes.size()) {
        result.refusal = layoutRefusal(
            QStringLiteral("大きさ %1 バイト、セーブは %2 バイト").arg(*size).arg(bytes.size()));
        return result;
    }
    const std::vector<SaveField> fields = saveFields(bytes, layout);
    const auto expected = otherRuns(fields, bytes.size());
    bool sameRuns = expected.size() == runs.size();
    // Position and length have to agree run by run. After this the runs can be written without
    // leaving the buffer or touching a named byte other than those of flags.
    for (std::size_t i = 0; sameRuns && i < runs.size(); ++i)
        sameRuns = expected[i].first == runs[i].first && expected[i].second == runs[i].second.size();
    if (!sameRuns) {
        result.refusal = layoutRefusal(QStringLiteral("other のバイトの位置"));
        return result;
    }
    const QJsonObject values = valuesJson.toObject();
    std::set<QString> known;
    for (const SaveField& f : fields)
        known.insert(f.key);
    // Keys are compared in both directions: one this save lacks is refused here, one missing from
    // the JSON in the loop below.
    for (const QString& k : values.keys())
        if (!known.count(k)) {
            result.refusal = layoutRefusal(QStringLiteral("このセーブにないキー「%1」").arg(k));
            return result;
        }
    QByteArray out = bytes;
    // The runs go in before the fields, because a run also holds the flag bytes and would
    // otherwise undo a changed flag.
    for (const auto& [at, hex] : runs)
        out.replace(qsizetype(at), hex.size(), hex);
    for (const SaveField& f : fields) {
        if (!values.contains(f.key)) {
            result.refusal = layoutRefusal(QStringLiteral("キー「%1」がありません").arg(f.key));
            return result;
        }
        const QJsonValue v = values.value(f.key);
        if (f.kind == FieldKind::Name) {
            const QJsonObject o = v.toObject();
            bool ok = false;
            const QByteArray raw = fromHex(o.value(QStringLiteral("bytes")).toString(), ok);
            if (!v.isObject() || !o.value(QStringLiteral("text")).isString() || !ok || raw.size() != f.size)
                throw damaged(QStringLiteral("「%1」は text と %2 バイトの bytes のオブジェクトです")
                                  .arg(f.key)
                                  .arg(f.size));
            const QString text = o.value(QStringLiteral("text")).toString();
            // The raw bytes, unless the text changed: then the text with its 0 byte over them.
            QByteArray name = raw;
            // Compared with the JSON's own bytes, not with the save, so editing bytes alone is
            // honoured too. A changed text is laid over those same bytes.
            if (text != decodeCp932(raw.left(NameTextBytes))) {
                const auto encoded = nameBytesFor(f, raw, text);
                if (!encoded) {
                    result.refusal = badValue(f, text);
                    return result;
                }
                name = *encoded;
            }
            out.replace(qsizetype(f.at), f.size, name);
            continue;
        }
        std::optional<std::int64_t> value;
        // These kinds were exported as strings; the remaining ones are JSON integers and go
        // through the exact check above.
        const bool asText = f.hex || f.kind == FieldKind::SlotId || f.kind == FieldKind::MagicEntry;
        if (asText) {
            if (!v.isString())
                throw damaged(QStringLiteral("「%1」は文字列です").arg(f.key));
            value = parseText(f, v.toString());
        } else {
            value = integer(v);
            if (!value)
                throw damaged(QStringLiteral("「%1」は整数です").arg(f.key));
        }
        const QString shown = asText ? v.toString() : QString::number(v.toDouble(), 'g', 17);
        if (!value) {
            result.refusal = badValue(f, shown);
            return result;
        }
        // Compared with the save as it was read. A value outside the editor's range therefore
        // passes as long as nobody changed it.
        if (*value == shownValue(f, bytes))
            continue; // unchanged: what the runs and the save hold stays
        // A changed count would need entries added or removed, and the runs and keys of the JSON
        // are tied to the present layout, so it is refused whatever the number.
        if (!fitsField(f, *value) || (f.kind == FieldKind::MagicCount)) {
            result.refusal = f.kind == FieldKind::MagicCount
                                 ? layoutRefusal(QStringLiteral("「%1」が %2 から %3 に")
                                                     .arg(f.key)
                                                     .arg(shownValue(f, bytes))
                                                     .arg(*value))
                                 : badValue(f, shown);
            return result;
        }
        // Without copies: each of them has its own key or lies in a run, and is taken as the JSON
        // has it.
        putValue(out, f, *value, false);
    }
    // What the runs changed must leave every record where it was.
    SaveLayout after;
    // A walk that throws leaves after as it was constructed, and the comparison below turns that
    // into a refusal instead of an error.
    try {
        after = walkBytes(out);
    } catch (const SaveError&) {
    }
    // The run bytes are taken unseen, so the result is walked again and must give the very layout
    // it started from.
    if (!(after == layout) || notASave(out, QStringLiteral("JSON"))) {
        result.refusal = layoutRefusal(QStringLiteral("other のバイトが記録の並びを変えます"));
        return result;
    }
    result.bytes = out;
    return result;
}

// Bytes, layout and stamp come from one image, so they describe the same state of the file. Throws
// when the walk fails or the bytes are not a save.
ToolSave readToolSave(const SaveRef& save) {
    // One read, walked with the edit menu's checks in its words; the save is held to it.
    SaveImage image(SaveRef{save.path, std::nullopt, save.backup}, SaveImage::Reading::ForALook);
    walkImage(image);
    if (auto e = notASave(image.bytes(), displayName(save.path)))
        throw *e;
    return {image.bytes(), walkBytes(image.bytes(), displayName(save.path)), image.stamp()};
}

// read must be the bytes that readToolSave returned and bytes the new content. Returns false,
// without opening the save, when there is nothing to change.
bool commitToolSave(const SaveRef& save, const QByteArray& read, const QByteArray& bytes, SaveTrace& trace) {
    if (bytes == read)
        return false;
    SaveImage image(save);
    // The save is opened anew, so its content is compared with what the changes were based on;
    // otherwise another program's writing in between would be lost.
    if (image.original() != read)
        throw staleSaveError(save.path);
    // Replaces the whole content, as the new bytes may differ in length after a changed magic
    // count.
    image.splice(0, image.size(), bytes);
    try {
        image.commit(TempSaveName);
    } catch (const SaveError&) {
        // What the commit did up to the failure is passed to the caller before the same error goes
        // on.
        trace.add(image.trace());
        throw;
    }
    trace.add(image.trace());
    return true;
}

} // namespace yk
