#include "editors/history/SaveDiff.h"

#include "core/routines/ModuleSengenETC.h"
#include "core/save/FieldsAt.h"
#include "core/save/LayoutWalk.h"
#include "core/text/Convert.h"
#include "core/text/Cp932.h"
#include "editors/DdsEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MahouEditor.h"
#include "editors/MapEditor.h"
#include "editors/StatusEditor.h"
#include "editors/SysEditor.h"
#include "editors/common/CharacterChoice.h"
#include "editors/common/SlotEntry.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace yk {

QString differenceLine(const SaveDifference& d) {
    if (!d.note.isEmpty())
        return d.field + QStringLiteral(": ") + d.note;
    return d.field + QStringLiteral(": ") + d.before + QStringLiteral(" → ") + d.after;
}

QStringList differenceLines(const std::vector<SaveDifference>& differences) {
    QStringList lines;
    for (const SaveDifference& d : differences)
        lines << differenceLine(d);
    return lines;
}

namespace {

using namespace CharacterRecord;

const QString Missing = QStringLiteral("（なし）");     // a value one save does not have
const QString Blank = QStringLiteral("（空）");         // an empty text
const QString NoEntry = QStringLiteral("（選択なし）"); // a list with no entry selected
const QString Yes = QStringLiteral("あり");
const QString No = QStringLiteral("なし");

// The fields the comparison finds besides the editors' tables.
// The slot list's summary at the head of the file.
// The regions of the head a second cycle starts with cleared or filled, and the flags.
constexpr std::array SecondCycleRegions{FieldAt::text(Base::Save, SaveHeader::ClearedA),
                                        FieldAt::text(Base::Save, SaveHeader::FilledFF),
                                        FieldAt::text(Base::Save, SaveHeader::ClearedB)};
constexpr FieldAt FlagBlockAt = FieldAt::text(Base::Save, SaveHeader::FlagBlock);
// The three modifier rows of every parameter, which the status window shows as one, and
// the low bytes of the equipment slots, which decide what the high byte's box shows.
constexpr std::array<std::array<FieldAt, ParameterCount>, 3> ModifierRows{
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(0, j); }),
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(1, j); }),
    fieldsAt<ParameterCount>(Base::Record, [](int j) { return modifier(2, j); })};
constexpr auto ItemLowFields = fieldsAt<EquipmentSlots>(Base::Record, equipmentLow);
constexpr auto ItemHighFields = fieldsAt<EquipmentSlots>(Base::Record, equipmentHigh);

QString hexOffset(std::int64_t at) { return QStringLiteral("0x") + QString::number(at, 16).toUpper(); }
QString offsetRange(std::int64_t at, std::int64_t n) {
    return n == 1 ? hexOffset(at) : hexOffset(at) + u'–' + hexOffset(at + n - 1);
}
QString differingBytes(int n) { return QStringLiteral("%1 バイトが違う").arg(n); }

// Raw bytes as two hexadecimal digits each, the first few of a long run.
QString hexBytes(const QByteArray& bytes, std::int64_t at, std::int64_t n) {
    constexpr std::int64_t Shown = 8;
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString text;
    text.reserve(3 * Shown + 2);
    for (std::int64_t i = 0; i < std::min(n, Shown); ++i) {
        const auto b = std::uint8_t(bytes[qsizetype(at + i)]);
        if (i > 0)
            text += u' ';
        text += QChar(Digits[b >> 4]);
        text += QChar(Digits[b & 0xF]);
    }
    if (n > Shown)
        text += QStringLiteral(" …");
    return text;
}

// A save in memory and where its parts lie.
struct Save {
    const QByteArray& bytes;
    SaveLayout layout;
    std::array<std::int32_t, HumanRecordCount> recordBase{}; // all sixteen human records
    std::array<int, HumanRecordCount> recordMagic{};
    std::int32_t autoMap = 0; // first byte of the auto-map
    std::int32_t rest = 0;    // first byte behind it
    std::int32_t trailer = 0; // first byte of the trailer, the last bytes of the file

    std::int64_t value(std::int64_t at, Width width) const { return fromLittleEndian(bytes, at, width); }
    std::uint8_t byte(std::int64_t at) const { return std::uint8_t(bytes[qsizetype(at)]); }
    // The fields of the head, of the record at base, of COMP slot i.
    FieldReader head() const { return FieldReader(bytes); }
    FieldReader record(std::int64_t base) const { return FieldReader(bytes, {nullptr, base}); }
    Bases slot(int i) const { return {nullptr, std::nullopt, layout.CompSlotBase[i]}; }
    std::int16_t slotId(int i) const { return std::int16_t(FieldReader(bytes, slot(i)).value(at::SlotId)); }
    int slotMagic(int i) const { return layout.CompMagicCount[i]; }
    QString familyName(std::int64_t base) const { return record(base).text(at::FamilyName, NameTextBytes); }
    // What slot i holds, by the name the COMP lists show.
    QString slotName(int i) const {
        switch (layout.CompSlotKind[i]) {
        case SlotDemon: return familyName(compRecordBase(layout, i));
        case SlotHumanRef: {
            const auto k = humanIndexOfId(slotId(i));
            return k ? familyName(layout.HumanBase[*k]) : unknownHumanText(slotId(i));
        }
        default: return EmptySlotName;
        }
    }
};

Save walkSave(const QByteArray& bytes, const QString& name) {
    const auto refused = [&](const QString& why) {
        return SaveError(SaveError::Kind::Format, QStringLiteral("「%1」は%2").arg(name, why));
    };
    if (bytes.size() > LargestSaveSize)
        throw refused(QStringLiteral("大きすぎるため、このゲームのセーブファイルではありません"
                                     "（%1 バイトあります。セーブファイルは最大 %2 バイトです）。")
                          .arg(bytes.size())
                          .arg(LargestSaveSize));
    Save s{bytes, {}};
    try {
        walkSaveBytes(bytes, s.layout, name);
    } catch (const SaveError&) { // cut short
        throw refused(QStringLiteral("途中で切れているか、このゲームのセーブファイルではありません"
                                     "（%1 バイトしかなく、記録の並びの途中で終わっています）。")
                          .arg(bytes.size()));
    }
    std::int32_t p = SaveHeader::Size;
    for (int k = 0; k < HumanRecordCount; ++k) {
        s.recordBase[k] = p;
        s.recordMagic[k] = int(s.record(p).value(at::MagicCount));
        p += length(s.recordMagic[k]);
    }
    const std::int64_t whole = std::int64_t(s.layout.CompListEnd) + BehindCompList;
    if (bytes.size() < whole)
        throw refused(QStringLiteral("途中で切れています（%1 バイトしかありません。記録の並びからは %2 "
                                     "バイトあるはずです）。")
                          .arg(bytes.size())
                          .arg(whole));
    s.autoMap = s.layout.CompListEnd + TailBlock::Size;
    s.rest = s.autoMap + AutoMapSize;
    s.trailer = std::int32_t(bytes.size()) - TrailerSize;
    return s;
}

// The fields a status control reads, and those its line stands for when it differs.
std::vector<FieldAt> fieldsRead(const StatusControl& c) {
    switch (c.shown) {
    case ShownAs::Modifiers: {
        const auto j = std::size_t(c.index - ParameterCount);
        return {ModifierRows[0][j], ModifierRows[1][j], ModifierRows[2][j]};
    }
    case ShownAs::ItemHigh:
    case ShownAs::Gem: // the slot's low byte decides an empty one
        for (std::size_t i = 0; i < ItemHighFields.size(); ++i)
            if (ItemHighFields[i].field == c.at.field)
                return {ItemLowFields[i], c.at};
        break;
    default: break;
    }
    return {c.at};
}
std::vector<FieldAt> fieldsTold(const StatusControl& c) {
    return c.shown == ShownAs::Modifiers ? fieldsRead(c) : std::vector<FieldAt>{c.at};
}

// A flag bit that the flag editor shows (or its actions write), and its name.
struct FlagBitName {
    std::int64_t at;
    std::uint8_t mask;
    QString name;
};

// The software bits in file order, each named by its row of the flag editor's table: the
// check box it sets and, for a versioned program, the version.
const std::vector<FlagBitName>& flagBitNames() {
    static const std::vector<FlagBitName> names = [] {
        std::vector<SysFlagBit> bits(sysFlagBits().begin(), sysFlagBits().end());
        std::stable_sort(bits.begin(), bits.end(), [](const SysFlagBit& x, const SysFlagBit& y) {
            return std::pair(x.byte, x.position) < std::pair(y.byte, y.position);
        });
        std::vector<FlagBitName> out;
        for (const SysFlagBit& bit : bits) {
            QString name = SysSoftwareFrame + u' ' + SysCheckTexts[std::size_t(bit.check)].caption;
            if (bit.option)
                name += u' ' + SysOptionTexts[std::size_t(*bit.option)].caption;
            out.push_back({SoftwareBytes[std::size_t(bit.byte)].offset(),
                           std::uint8_t(0x80 >> (bit.position - 1)), name});
        }
        // Then the fainting: the one bit of the story byte that the flag editor writes.
        out.push_back({StoryByte.offset(), sysShownBits(std::int32_t(StoryByte.offset())),
                       QStringLiteral("由宇香昏倒")});
        return out;
    }();
    return names;
}

// A magic entry as the magic list shows it (magicLine), from the hexadecimal texts of the
// 256 bytes made once: a save of 48 records of 255 entries each has thousands of them.
QString shownMagic(std::uint8_t first, std::uint8_t second) {
    static const std::array<QString, 256> hex = [] {
        std::array<QString, 256> h;
        for (int b = 0; b < 256; ++b)
            h[std::size_t(b)] = HexText(std::uint8_t(b));
        return h;
    }();
    return hex[first] % u' ' % hex[second];
}

// A status control's field by a name of its own: the affinities' names are those of
// attack kinds, some of which name parameters or weapons too (魔力, 剣).
QString fieldName(const StatusControl& c) {
    return c.part == StatusPart::Affinities ? QStringLiteral("防相性 ") + c.accessibleName : c.accessibleName;
}

class Comparer {
public:
    Comparer(const Save& a, const Save& b)
        : a_(a), b_(b), toldA_(std::size_t(a.bytes.size()), false),
          toldB_(std::size_t(b.bytes.size()), false) {
        pairMembers();
        pairSpans();
    }

    std::vector<SaveDifference> run() {
        oneValues();
        headerFields();
        items();
        for (int k = 0; k < HumanRecordCount; ++k)
            record(QStringLiteral("人間 %1").arg(k + 1), a_.recordBase[k], b_.recordBase[k],
                   a_.recordMagic[k], b_.recordMagic[k], false);
        compOrder();
        for (const Member& m : members_)
            if (m.a >= 0 && m.b >= 0 && a_.layout.CompSlotKind[m.a] == SlotDemon)
                record(m.a == m.b ? QStringLiteral("COMP %1").arg(m.a + 1)
                                  : QStringLiteral("COMP %1→%2").arg(m.a + 1).arg(m.b + 1),
                       compRecordBase(a_.layout, m.a), compRecordBase(b_.layout, m.b), a_.slotMagic(m.a),
                       b_.slotMagic(m.b), true);
        reSummon();
        flags();
        std::vector<Span> cleared;
        for (const FieldAt& f : SecondCycleRegions)
            cleared.push_back({f.offset(), f.offset(), f.field.size});
        const std::int64_t first = SecondCycleRegions.front().offset(), end = SecondCycleRegions.back().end();
        region(QStringLiteral("2週目の開始で初期化される領域（%1）").arg(offsetRange(first, end - first)),
               cleared);
        region(QStringLiteral("オートマップ"), {{a_.autoMap, b_.autoMap, AutoMapSize}});
        otherBytes();
        return std::move(out_);
    }

private:
    // n bytes at a in the first save and at b in the second, compared one to one; a or b
    // is -1 for bytes that only the other save has.
    struct Span {
        std::int64_t a, b, n;
    };

    // A COMP member of the first save and its counterpart in the second, by slot; -1 for
    // a member that only the other save holds.
    struct Member {
        int a, b;
    };
    // Who a slot holds: a demon or a referenced human, by its kind and id; nobody for an
    // empty slot.
    static std::optional<std::pair<int, int>> who(const Save& s, int i) {
        const int kind = s.layout.CompSlotKind[i];
        if (kind == SlotEmpty)
            return std::nullopt;
        return std::pair{kind, int(s.slotId(i))};
    }

    // The members of both COMPs paired by who they are, not by their slots: first those of
    // one name, then the others; within each, one that stayed in its slot first, then the
    // others in slot order. So a reorder compares each demon with itself, and a renamed one
    // with itself where it stands.
    void pairMembers() {
        std::array<bool, CompSlot::Count> usedB{};
        std::array<int, CompSlot::Count>& partner = partnerOfA_;
        partner.fill(-1);
        for (const bool byName : {true, false})
            for (const bool inPlace : {true, false})
                for (int i = 0; i < CompSlot::Count; ++i) {
                    if (partner[i] >= 0 || !who(a_, i))
                        continue;
                    for (int j = inPlace ? i : 0; j < (inPlace ? i + 1 : CompSlot::Count); ++j)
                        if (!usedB[j] && who(b_, j) == who(a_, i) &&
                            (!byName || a_.slotName(i) == b_.slotName(j))) {
                            partner[i] = j;
                            usedB[j] = true;
                            break;
                        }
                }
        for (int i = 0; i < CompSlot::Count; ++i)
            if (who(a_, i))
                members_.push_back({i, partner[i]});
        for (int j = 0; j < CompSlot::Count; ++j)
            if (who(b_, j) && !usedB[j])
                members_.push_back({-1, j});
    }

    // Every byte of both saves, in file order, paired with its counterpart.
    void pairSpans() {
        spans_.push_back({0, 0, SaveHeader::Size});
        for (int k = 0; k < HumanRecordCount; ++k)
            pairRecord(a_.recordBase[k], b_.recordBase[k], a_.recordMagic[k], b_.recordMagic[k]);
        spans_.push_back({a_.layout.MapBlockBase, b_.layout.MapBlockBase, MapBlock::Size});
        for (int i = 0; i < CompSlot::Count; ++i)
            spans_.push_back(
                {at::SlotId.offset(a_.slot(i)), at::SlotId.offset(b_.slot(i)), at::SlotId.field.size});
        // A demon's record with its counterpart's, wherever that stands.
        for (const Member& m : members_) {
            const bool demonA = m.a >= 0 && a_.layout.CompSlotKind[m.a] == SlotDemon;
            const bool demonB = m.b >= 0 && b_.layout.CompSlotKind[m.b] == SlotDemon;
            if (demonA && demonB)
                pairRecord(compRecordBase(a_.layout, m.a), compRecordBase(b_.layout, m.b), a_.slotMagic(m.a),
                           b_.slotMagic(m.b));
            else if (demonA)
                spans_.push_back({compRecordBase(a_.layout, m.a), -1, length(a_.slotMagic(m.a))});
            else if (demonB)
                spans_.push_back({-1, compRecordBase(b_.layout, m.b), length(b_.slotMagic(m.b))});
        }
        spans_.push_back({a_.layout.CompListEnd, b_.layout.CompListEnd, TailBlock::Size});
        spans_.push_back({a_.autoMap, b_.autoMap, AutoMapSize});
        pairRuns(a_.rest, a_.trailer - a_.rest, b_.rest, b_.trailer - b_.rest);
        spans_.push_back({a_.trailer, b_.trailer, TrailerSize});
    }
    void pairRecord(std::int64_t a, std::int64_t b, int magicA, int magicB) {
        spans_.push_back({a, b, FixedSize});
        pairRuns(a + FixedSize, MagicEntrySize * magicA, b + FixedSize, MagicEntrySize * magicB);
    }
    // Two runs of bytes paired from their starts; the longer one's rest stands alone.
    void pairRuns(std::int64_t a, std::int64_t na, std::int64_t b, std::int64_t nb) {
        const std::int64_t both = std::min(na, nb);
        if (both > 0)
            spans_.push_back({a, b, both});
        if (na > both)
            spans_.push_back({a + both, -1, na - both});
        if (nb > both)
            spans_.push_back({-1, b + both, nb - both});
    }

    void add(QString field, QString before, QString after) {
        out_.push_back({std::move(field),
                        before.isEmpty() ? Blank : std::move(before),
                        after.isEmpty() ? Blank : std::move(after),
                        {}});
    }
    // The bytes a line told of: they are no other bytes.
    void tell(std::int64_t a, std::int64_t b, std::int64_t n) {
        if (a >= 0)
            std::fill_n(toldA_.begin() + a, n, true);
        if (b >= 0)
            std::fill_n(toldB_.begin() + b, n, true);
    }
    bool same(std::int64_t a, std::int64_t b, std::int64_t n) const {
        return std::memcmp(a_.bytes.constData() + a, b_.bytes.constData() + b, std::size_t(n)) == 0;
    }
    // A field where bases a put it in the first save and bases b in the second.
    void tell(const FieldAt& f, const Bases& a = {}, const Bases& b = {}) {
        tell(f.offset(a), f.offset(b), f.field.size);
    }
    bool same(const FieldAt& f, const Bases& a, const Bases& b) const {
        return same(f.offset(a), f.offset(b), f.field.size);
    }
    // A field of a box editor, where the box's table says it lies in each save.
    void box(const QString& name, const BoxField& f) {
        const Bases a{&a_.layout}, b{&b_.layout};
        const QString before = boxTextOf(f, FieldReader(a_.bytes, a).value(f.at)),
                      after = boxTextOf(f, FieldReader(b_.bytes, b).value(f.at));
        if (before != after) {
            add(name, before, after);
            tell(f.at, a, b);
        }
    }

    void oneValues() {
        for (OneValue v : {OneValue::Mag, OneValue::Makka, OneValue::Moon})
            box(oneValueForm(v).boxName, oneValueForm(v).field);
        for (int k = 0; k < MapBoxCount; ++k)
            for (const MapBox& m : MapBoxes)
                if (m.box == k)
                    box(m.label, m.field);
    }

    // The slot list's summary at the head of the file.
    void headerFields() {
        const auto text = [](const FieldReader& s, const FieldAt& f) { return s.text(f); };
        const auto number = [](const FieldReader& s, const FieldAt& f) { return DecimalText(s.value(f)); };
        struct Shown {
            QString name;
            FieldAt field;
            QString (*shown)(const FieldReader&, const FieldAt&);
        };
        for (const Shown& h : {Shown{QStringLiteral("セーブ一覧のプレイヤー名"), at::PlayerName, +text},
                               Shown{QStringLiteral("セーブ一覧のレベル"), at::SaveLevel, +number},
                               Shown{QStringLiteral("セーブ一覧のセーブ地点"), at::SavePlace, +text}}) {
            const QString before = h.shown(a_.head(), h.field), after = h.shown(b_.head(), h.field);
            if (before != after) {
                add(h.name, before, after);
                tell(h.field);
            }
        }
    }

    void items() {
        for (int i = 0; i < ItemEntry::Count; ++i) {
            const FieldAt &id = ItemIds[i], &count = ItemCounts[i];
            const auto line = [&](const Save& s) {
                const FieldReader head = s.head();
                return itemLine(std::int16_t(head.value(id)), DecimalText(head.value(count)));
            };
            if (line(a_) != line(b_)) {
                add(QStringLiteral("所持アイテム %1").arg(i + 1), line(a_), line(b_));
                tell(id);
                tell(count);
            }
        }
        for (int g = 0; g < GemEntry::Count; ++g) {
            const FieldAt& count = GemCounts[g];
            const std::int64_t before = a_.head().value(count), after = b_.head().value(count);
            if (before != after) {
                add(QStringLiteral("所持宝石 ") + Gems[g].name, DecimalText(before), DecimalText(after));
                tell(count);
            }
        }
    }

    // One record in each save: where it lies, what its lines are called, what it is.
    struct Records {
        QString prefix;    // "人間 1（アマノ）"
        Bases a, b;        // the record in each save
        QByteArray ra, rb; // the fixed parts
        bool demon;
        bool idZero; // one of them has the id 0, whose coordinates have signed copies
    };

    // One record of each save, every field the status editor shows, then the magic.
    void record(const QString& what, std::int64_t a, std::int64_t b, int magicA, int magicB, bool demon) {
        const QString name = a_.familyName(a);
        const Records r{name.isEmpty() ? what + u' ' : what + u'（' + name + u'）',
                        {nullptr, a},
                        {nullptr, b},
                        a_.bytes.mid(a, FixedSize),
                        b_.bytes.mid(b, FixedSize),
                        demon,
                        a_.record(a).value(at::RecordId) == 0 || b_.record(b).value(at::RecordId) == 0};
        for (const StatusControl& c : statusControls())
            if (shownFor(c, demon))
                copyLine(r, c, controlLine(r, c));
        magicLines(r, magicA, magicB);
    }

    // A control's line, when what it shows differs: whether there is one.
    bool controlLine(const Records& r, const StatusControl& c) {
        const auto read = fieldsRead(c);
        if (std::all_of(read.begin(), read.end(), [&](const FieldAt& f) { return same(f, r.a, r.b); }))
            return false;
        const auto shown = [&](const QByteArray& bytes) {
            const QString text = shownText(c, controlValue(c, bytes, r.demon));
            return text.isEmpty() && isList(c.shown) ? NoEntry : text;
        };
        const QString before = shown(r.ra), after = shown(r.rb);
        if (before == after)
            return false;
        add(r.prefix + fieldName(c), before, after);
        for (const FieldAt& f : fieldsTold(c))
            tell(f, r.a, r.b);
        return true;
    }

    // The copies the apply writes beside a field: the combat values' second set, and in the
    // record of id 0 the coordinates as signed words. A copy that holds what the apply
    // writes for its field in both saves is told by the field's line.
    void copyLine(const Records& r, const StatusControl& c, bool fieldTold) {
        if (c.copy == Copy::None || (c.copy == Copy::SignedIfIdZero && !r.idZero) || same(c.copyAt, r.a, r.b))
            return;
        const auto copied = [&](const QByteArray& bytes) { return valueIn(bytes, c.copyAt); };
        const auto written = [&](const QByteArray& bytes) {
            const std::int64_t v = valueIn(bytes, c.at);
            return c.copy == Copy::AfterGroup ? v : std::int64_t(std::int8_t(v));
        };
        if (!fieldTold || copied(r.ra) != written(r.ra) || copied(r.rb) != written(r.rb)) {
            const auto shown = [&](const QByteArray& bytes) {
                return c.copy == Copy::AfterGroup ? DecimalText(copied(bytes))
                                                  : HexText(std::int16_t(copied(bytes)));
            };
            add(r.prefix + fieldName(c) + QStringLiteral("（写し）"), shown(r.ra), shown(r.rb));
        }
        tell(c.copyAt, r.a, r.b);
    }

    // The magic count, then every entry that differs or that one record alone has.
    void magicLines(const Records& r, int magicA, int magicB) {
        if (magicA != magicB) {
            add(r.prefix + QStringLiteral("所持魔法数"), DecimalText(magicA), DecimalText(magicB));
            tell(at::MagicCount, r.a, r.b);
        }
        for (int e = 0; e < std::max(magicA, magicB); ++e) {
            const std::int64_t ea = at::MagicEntries.offset(r.a) + MagicEntrySize * e,
                               eb = at::MagicEntries.offset(r.b) + MagicEntrySize * e;
            const bool inA = e < magicA, inB = e < magicB;
            if (inA && inB && same(ea, eb, MagicEntrySize))
                continue;
            const auto line = [](const Save& s, std::int64_t at, bool held) {
                return held ? shownMagic(s.byte(at), s.byte(at + 1)) : Missing;
            };
            add(r.prefix % QStringLiteral("所持魔法 ") % QString::number(e + 1), line(a_, ea, inA),
                line(b_, eb, inB));
            tell(inA ? ea : -1, inB ? eb : -1, MagicEntrySize);
        }
    }

    // What each COMP slot holds, as the COMP lists name it: one line for every slot whose
    // holder changed (another demon or human, or none), before the members' own changes.
    // A member is who it is (its kind and id): a renamed one changes no slot.
    void compOrder() {
        QStringList before, after;
        const auto shown = [](const Save& s, int i, bool withId) {
            QString text = QStringLiteral("%1 %2").arg(i + 1).arg(s.slotName(i));
            if (withId)
                text += QStringLiteral("（%1）").arg(HexText(s.slotId(i)));
            return text;
        };
        for (int i = 0; i < CompSlot::Count; ++i) {
            // The slot holds the same member in both (or none): nothing moved.
            if (who(a_, i) == who(b_, i) && (!who(a_, i) || partnerOfA_[i] == i))
                continue;
            // Two holders of one name are told apart by their ids.
            const bool withId = who(a_, i) && who(b_, i) && a_.slotName(i) == b_.slotName(i);
            before << shown(a_, i, withId);
            after << shown(b_, i, withId);
            tell(at::SlotId, a_.slot(i), b_.slot(i));
        }
        // A demon's record that the other COMP does not hold is told here, whole.
        for (const Member& m : members_) {
            if (m.b < 0 && a_.layout.CompSlotKind[m.a] == SlotDemon)
                tell(compRecordBase(a_.layout, m.a), -1, length(a_.slotMagic(m.a)));
            if (m.a < 0 && b_.layout.CompSlotKind[m.b] == SlotDemon)
                tell(-1, compRecordBase(b_.layout, m.b), length(b_.slotMagic(m.b)));
        }
        if (!before.isEmpty())
            add(QStringLiteral("ＣＯＭＰの並び"), before.join(QStringLiteral("、")),
                after.join(QStringLiteral("、")));
    }

    void reSummon() {
        for (int k = 0; k < ReSummonCount; ++k)
            box(QStringLiteral("メンバーの再召喚 %1").arg(k + 1), ReSummonBoxes[k]);
    }

    // Every flag bit that differs is told: each bit the flag editor shows or its actions
    // write by its own name, then every other flag byte whose bits differ, as its bit
    // string. The whole flag block is told by these lines.
    void flags() {
        const auto state = [](bool on) { return on ? Yes : No; }; // a 0 bit is on
        for (const FlagBitName& f : flagBitNames()) {
            const bool onA = (a_.byte(f.at) & f.mask) == 0, onB = (b_.byte(f.at) & f.mask) == 0;
            if (onA != onB)
                add(f.name, state(onA), state(onB));
        }
        for (std::int64_t at = FlagBlockAt.offset(); at < FlagBlockAt.end(); ++at)
            if (((a_.byte(at) ^ b_.byte(at)) & ~sysShownBits(std::int32_t(at))) != 0)
                add(QStringLiteral("その他のフラグ ") + hexOffset(at), bitsOf(a_.byte(at)),
                    bitsOf(b_.byte(at)));
        tell(FlagBlockAt);
    }

    // Regions compared as a whole: one line with the number of bytes that differ.
    void region(const QString& name, const std::vector<Span>& parts) {
        int differing = 0;
        for (const Span& p : parts) {
            for (std::int64_t i = 0; i < p.n; ++i)
                differing += a_.byte(p.a + i) != b_.byte(p.b + i);
            tell(p.a, p.b, p.n);
        }
        if (differing > 0)
            out_.push_back({name, {}, {}, differingBytes(differing)});
    }

    // Every byte no line told of that differs, or that only one save has, as runs.
    void otherBytes() {
        const QString name = QStringLiteral("その他のバイト ");
        for (const Span& s : spans_) {
            if (s.a < 0 || s.b < 0) {
                // Bytes that only one save has: its runs that no line told of.
                const bool first = s.a >= 0;
                const std::vector<bool>& told = first ? toldA_ : toldB_;
                const std::int64_t at = first ? s.a : s.b;
                forRuns(
                    s.n, [&](std::int64_t i) { return !told[std::size_t(at + i)]; },
                    [&](std::int64_t i, std::int64_t n) {
                        const QString bytes = hexBytes(first ? a_.bytes : b_.bytes, at + i, n);
                        if (first)
                            add(name + offsetRange(at + i, n), bytes, Missing);
                        else
                            add(name +
                                    QStringLiteral("（もう一方だけにある %1）").arg(offsetRange(at + i, n)),
                                Missing, bytes);
                    });
                continue;
            }
            forRuns(
                s.n,
                [&](std::int64_t i) {
                    return !toldA_[std::size_t(s.a + i)] && a_.byte(s.a + i) != b_.byte(s.b + i);
                },
                [&](std::int64_t i, std::int64_t n) {
                    QString field = name + offsetRange(s.a + i, n);
                    if (s.a != s.b)
                        field += QStringLiteral("（もう一方では %1）").arg(offsetRange(s.b + i, n));
                    add(field, hexBytes(a_.bytes, s.a + i, n), hexBytes(b_.bytes, s.b + i, n));
                });
        }
    }
    template <class In, class Run> static void forRuns(std::int64_t n, In in, Run run) {
        for (std::int64_t i = 0; i < n;) {
            if (!in(i)) {
                ++i;
                continue;
            }
            std::int64_t j = i + 1;
            while (j < n && in(j))
                ++j;
            run(i, j - i);
            i = j;
        }
    }

    const Save& a_;
    const Save& b_;
    std::vector<bool> toldA_, toldB_;
    std::vector<Member> members_;
    std::array<int, CompSlot::Count> partnerOfA_{}; // the slot in the second save, -1 for none
    std::vector<Span> spans_;
    std::vector<SaveDifference> out_;
};

} // namespace

std::optional<SaveError> notASave(const QByteArray& bytes, const QString& name) {
    try {
        walkSave(bytes, name);
    } catch (const SaveError& e) {
        return e;
    }
    return std::nullopt;
}

SaveComparison compareSaves(const QByteArray& first, const QByteArray& second, const QString& firstName,
                            const QString& secondName) {
    SaveComparison result;
    try {
        const Save a = walkSave(first, firstName);
        const Save b = walkSave(second, secondName);
        if (first != second)
            result.differences = Comparer(a, b).run();
    } catch (const SaveError& e) {
        result.error = e;
    }
    return result;
}

} // namespace yk
