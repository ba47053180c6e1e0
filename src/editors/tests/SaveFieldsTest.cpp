// The key table of the command-line tool: every key read as its form shows it, set at its
// limits and just past them, the all-or-nothing check, the magic count's move of the
// record's tail, and the JSON form's round trip, its edits and its refusals.
#include "editors/tool/SaveFields.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/save/LayoutWalk.h"
#include "core/text/Cp932.h"
#include "editors/DdsEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MapEditor.h"
#include "editors/StatusEditor.h"
#include "editors/SysEditor.h"
#include "editors/history/SaveDiff.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace yk {
namespace {

using fixture::RowName;
using fixture::SaveBuilder;

// Every call walks anew, because a layout holds offsets that fit only the bytes it was made from.
// After a changed magic count the old layout points into the wrong records, so tests call this
// again for the new bytes.
SaveLayout walk(const QByteArray& bytes) {
    SaveLayout layout;
    walkSaveBytes(bytes, layout, QStringLiteral("test"));
    return layout;
}

// A key's text in the save; the fields of the last save asked about are kept.
QString get(const QByteArray& bytes, const QString& key) {
    // The tests ask for key after key of the same save, so the walk and the field table are kept
    // between calls. QByteArray compares by content, so a save edited in place counts as another
    // save and refreshes both. The fields.empty() test covers the first call, where an empty
    // argument would equal the still empty last.
    static QByteArray last;
    static SaveLayout layout;
    static std::vector<SaveField> fields;
    if (bytes != last || fields.empty()) {
        last = bytes;
        layout = walk(bytes);
        fields = saveFields(bytes, layout);
    }
    const auto f = findField(fields, bytes, layout, key);
    // An unknown key gives a marker text and not a failure, so the caller's comparison fails and
    // prints which key had no field.
    return f ? fieldText(*f, bytes) : QStringLiteral("(no such key)");
}

// A save with a bit of everything: magic in the records, a human reference, demons (one
// with the most magic there can be, in the last slot), names, items.
SaveBuilder rich() {
    // SetLimits, EveryKey and most SetFields tests rely on these exact values. Human 0 has two
    // magic entries, so magic[1] is its last; slot 0 holds demon 0x120, slot 1 refers to a human,
    // and slots 2 to 30 are empty. Changing one of them means changing the rows that name it.
    SaveBuilder b;
    b.human(0).names(QStringLiteral("アマノ"), QStringLiteral("ナオヤ")).level(14).magic(2);
    b.human(3).magic(5);
    b.human(14).magic(3); // a trailing record
    b.compHuman(1, 4);
    b.compDemon(0, 0x120, 1).names(QStringLiteral("コダマ"));
    b.compDemon(31, 0x7FFF, 255);
    b.item(3, 0x1A2, 12).gem(2, 7).mag(2000).makka(1000).moon(5);
    return b;
}

// The layouts the fixtures make: all empty; magic in records; demons, references, an id
// below -1 taken as an empty slot; the largest save there can be.
const std::vector<std::pair<const char*, std::function<SaveBuilder()>>>& layouts() {
    // The rows hold functions and not built saves, so each test builds a save of its own and can
    // also write it to disk through the builder.
    static const std::vector<std::pair<const char*, std::function<SaveBuilder()>>> all{
        {"Plain", [] { return SaveBuilder(); }},
        {"Zero", [] { return SaveBuilder(fixture::Fill::Zero); }},
        {"Rich", rich},
        {"RawId",
         [] {
             // Slot 4 has a negative id that is not -1, slot 5 a human reference and slot 6 a
             // demon with three magic entries, so all three kinds of slot stand next to each other
             // before the demon's record.
             SaveBuilder b;
             b.compRawId(4, -5).compHuman(5, 13).compDemon(6, 0x200, 3);
             return b;
         }},
        {"Largest",
         [] {
             // Sixteen humans and 32 demons with 255 entries each make 48 * 255 = 12240 entries;
             // at two bytes an entry that is 24480 bytes beyond the same records without magic.
             // The demon ids run from 0x100 to 0x11F, so no two slots look alike.
             SaveBuilder b;
             for (int k = 0; k < 16; ++k)
                 b.human(k).magic(255);
             for (int s = 0; s < 32; ++s)
                 b.compDemon(s, std::uint16_t(0x100 + s), 255);
             return b;
         }},
    };
    return all;
}

// The pairs of layouts() become a struct with a member called name, as the other row types here
// have, since RowName{} is the name generator of every suite. googletest needs these names to be
// unique within a suite.
struct LayoutRow {
    const char* name;
    std::function<SaveBuilder()> build;
};
std::vector<LayoutRow> layoutRows() {
    std::vector<LayoutRow> rows;
    for (const auto& [name, build] : layouts())
        rows.push_back({name, build});
    return rows;
}

class EveryLayout : public testing::TestWithParam<LayoutRow> {};

// Importing an export onto its own save must change nothing. This catches a value that the export
// prints in a form the import reads differently, for every field of the layout.
TEST_P(EveryLayout, ExportThenImportIsByteIdentical) {
    const QByteArray bytes = GetParam().build().build();
    const SaveLayout layout = walk(bytes);
    // Through the JSON text, as the tool writes and reads it: the same as the object.
    const QByteArray text = exportText(bytes, layout);
    // A text that does not parse gives a null document, whose object() is empty, so the comparison
    // below fails for broken JSON too. Objects compare by content, so the order of the keys in the
    // text does not matter.
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    EXPECT_EQ(doc.object(), exportSave(bytes, layout));
    const ImportResult r = importSave(bytes, layout, doc.object());
    ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
    EXPECT_EQ(r.bytes, bytes);
}

// The round trip onto the same save cannot notice a byte the export leaves out, because that byte
// is already right in the target. Here the target starts with all bytes inverted, so a byte
// missing from both the fields and the other runs stays wrong and shows up in the last comparison.
TEST_P(EveryLayout, TheExportDeterminesTheSave) {
    // Put onto another save of the same layout whose every byte differs, the export gives
    // back the exported save byte for byte.
    const QByteArray bytes = GetParam().build().build();
    const SaveLayout layout = walk(bytes);
    QByteArray other = bytes;
    for (qsizetype i = 0; i < other.size(); ++i)
        other[i] = char(~other[i]);
    // The bytes that place the records stay: only a save of the same layout takes it.
    const auto keep = [&](std::int64_t at, int n) {
        // Copies n bytes of the original back into the inverted save at the same offset; the size
        // stays the same, since as many bytes go out as come in.
        other.replace(qsizetype(at), n, bytes.mid(qsizetype(at), n));
    };
    std::int64_t p = SaveHeader::Size;
    // The human records lie back to back behind the header, and each one's length depends on its
    // own magic count, so the next start is known only after reading this count. All records are
    // stepped through, the trailing ones too, since their counts also move what follows. The cast
    // to an unsigned byte matters: where char is signed, a count of 255 would otherwise read as
    // -1.
    for (int k = 0; k < HumanRecordCount; ++k) {
        keep(p + CharacterRecord::MagicCount.offset, 1);
        p += CharacterRecord::length(std::uint8_t(bytes[qsizetype(p + CharacterRecord::MagicCount.offset)]));
    }
    // A slot's two id bytes decide whether it is empty, a reference or a demon, so they are kept
    // for every slot. Only a demon's slot has a record of its own here, and of that record only
    // the magic count affects where later bytes lie.
    for (int s = 0; s < CompSlot::Count; ++s) {
        keep(layout.CompSlotBase[std::size_t(s)], 2);
        if (layout.CompSlotKind[std::size_t(s)] == SlotDemon)
            keep(compRecordBase(layout, s) + CharacterRecord::MagicCount.offset, 1);
    }
    // The import below is handed the layout of the original save, which is right only if the
    // inverted save walks to the same one. If this fails, the bytes kept above are no longer all
    // that place the records.
    ASSERT_EQ(walk(other), layout);
    const ImportResult r = importSave(other, layout, exportSave(bytes, layout));
    ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
    EXPECT_EQ(r.bytes, bytes);
}

// Loads the same save into the forms' editors and compares their texts with those of the key
// table. The editors get it from a file through imageOf, the table from the bytes in memory, and
// both come from one builder.
TEST_P(EveryLayout, ShowAgreesWithTheFormsLoads) {
    const SaveBuilder b = GetParam().build();
    const QByteArray bytes = b.build();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("save0000.dds"));
    b.writeTo(path);
    const SaveRef save{path};
    const SaveLayout layout = walk(bytes);

    for (const auto& [key, which] : {std::pair{"mag", OneValue::Mag}, std::pair{"makka", OneValue::Makka},
                                     std::pair{"moon", OneValue::Moon}}) {
        MagMakkaMoonEditor editor(which);
        ASSERT_FALSE(editor.load(imageOf(save), layout));
        EXPECT_EQ(get(bytes, QString::fromLatin1(key)), editor.text());
    }
    MapEditor map;
    ASSERT_FALSE(map.load(imageOf(save), layout));
    // The order must follow the box numbers of MapEditor, as the loop uses one index for both. A
    // further box would need a further key here, since MapBoxCount bounds the loop.
    const char* const mapKeys[] = {"position.map", "position.floor", "position.x", "position.y"};
    for (int box = 0; box < MapBoxCount; ++box)
        EXPECT_EQ(get(bytes, QLatin1String(mapKeys[box])), map.text(box));
    ItemEditor items;
    ASSERT_FALSE(items.load(imageOf(save)));
    for (int i = 0; i < ItemEntry::Count; ++i) {
        const QString line = items.lines()[std::size_t(i)];
        // The key shows the id as hex digits without a sign, while itemLine takes a signed word:
        // FFFF parses to 65535 and the cast makes it -1. The count is passed on as text.
        EXPECT_EQ(itemLine(std::int16_t(get(bytes, QStringLiteral("items[%1].id").arg(i)).toInt(nullptr, 16)),
                           get(bytes, QStringLiteral("items[%1].count").arg(i))),
                  line);
    }
    for (int g = 0; g < GemEntry::Count; ++g)
        EXPECT_EQ(get(bytes, QStringLiteral("gems[%1]").arg(g)), items.gems()[std::size_t(g)]);

    DdsEditor dds;
    ASSERT_FALSE(dds.load(imageOf(save), layout));
    for (int k = 0; k < ReSummonCount; ++k)
        EXPECT_EQ(get(bytes, QStringLiteral("resummon[%1]").arg(k)), dds.reSummon(k));
    // A software box is checked when one of its bits is on; a group shows the last one on.
    SysEditor sys;
    ASSERT_FALSE(sys.load(imageOf(save)));
    std::array<bool, SysCheckCount> on{};
    std::array<std::optional<SysOption>, 3> last{};
    for (const SaveField& f : saveFields(bytes, layout)) {
        // Fields and form bits are matched by byte offset and mask, not by key. Positions count
        // from the highest bit: position 1 is 1 << 7 = 0x80 and position 8 is 1 << 0 = 0x01.
        // Several bits may belong to one check box, so on is only ever set. For the groups a later
        // field overwrites an earlier one, so the order of saveFields decides which option
        // remains.
        for (const SysFlagBit& bit : sysFlagBits()) {
            if (f.kind != FieldKind::Bit || f.at != SoftwareBytes[std::size_t(bit.byte)].offset() ||
                f.mask != 1 << (8 - bit.position) || fieldText(f, bytes) != QStringLiteral("1"))
                continue;
            on[std::size_t(bit.check)] = true;
            if (bit.option)
                last[std::size_t(groupOf(*bit.option))] = bit.option;
        }
    }
    EXPECT_EQ(on, sys.controls.checked);
    EXPECT_EQ(last, sys.controls.selected);

    // Every record field as the status editor's control shows it, humans and demons.
    const auto fields = saveFields(bytes, layout);
    // Compares all fields under one key prefix with a status editor loaded for that record. The
    // target's first number is the human or slot index; the second is 1 for a human and 2 for a
    // demon's slot.
    const auto check = [&](const QString& prefix, EditTarget target) {
        StatusEditor status;
        ASSERT_FALSE(status.load(imageOf(save), layout, target));
        int seen = 0;
        for (const SaveField& f : fields) {
            if (!f.control || !f.key.startsWith(prefix))
                continue;
            const int row = statusRow(f.control->name, f.control->index);
            // A list shows the text of its selected entry, any other control its own text. value()
            // gives an empty string for an index outside the list, so a control with nothing
            // selected yields a failed comparison and not an assertion inside Qt.
            QString shown = isList(f.control->shown) ? status.entries(row).value(status.selection(row))
                                                     : status.text(row);
            // The form splits an id over two controls, low byte first, while the key shows one
            // word. For 0x120 the controls read 20 and 1, and 0x20 | 0x1 << 8 gives 0x120 again;
            // the shift binds tighter than the or.
            if (f.key.endsWith(QStringLiteral(".id")))
                shown = HexText(std::int16_t(status.text(row).toInt(nullptr, 16) |
                                             status.text(row + 1).toInt(nullptr, 16) << 8));
            if (f.key.endsWith(QStringLiteral(".high")))
                continue; // the raw byte; the form splits it into high part and gem
            EXPECT_EQ(fieldText(f, bytes), shown) << f.key.toStdString();
            ++seen;
        }
        // Guards against an empty comparison: if the prefix matched no key, or the fields lost
        // their controls, the loop would pass without checking anything.
        EXPECT_GT(seen, 40) << prefix.toStdString();
        EXPECT_EQ(get(bytes, prefix + QStringLiteral("magic.count")), status.mahou().countText());
        for (int e = 0; e < status.mahou().count(); ++e)
            EXPECT_EQ(get(bytes, prefix + QStringLiteral("magic[%1]").arg(e)), status.mahou().lines()[e]);
    };
    for (int k = 0; k < EditableHumans; ++k)
        check(QStringLiteral("humans[%1].").arg(k), {k, 1});
    // Slots that are empty or refer to a human are passed over, as they have no demon record for
    // the editor to load.
    for (int s = 0; s < CompSlot::Count; ++s)
        if (layout.CompSlotKind[std::size_t(s)] == SlotDemon)
            check(QStringLiteral("comp[%1].").arg(s), {s, 2});
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, testing::ValuesIn(layoutRows()), RowName{});

// Every kind of key at its limits and just past them.
struct LimitRow {
    // One call of setFields with a single key on the rich save. The value is UTF-8 text as a user
    // would type it, and the shown text may differ from it, because a list takes a number but
    // shows its entry.
    const char* name;
    const char* key;
    const char* value;
    const char* shown; // what get says afterwards; nullptr: refused
};
// Some rows depend on the rich save: human 0 has two magic entries, so magic[1] is taken and
// magic[2] refused, and slot 0 holds a demon, whose id cannot be replaced through the slot key.
// Position, id, slot, equip and magic values are hex, so humans[2].id 10 means 16 and is past F.
// The resummon range, -32767 to 32768, is that of a signed word moved up by one. Names are limited
// in code page 932 bytes, not in characters: eight kana fill the 16 bytes.
const LimitRow Limits[] = {
    {"MagLowest", "mag", "-2147483648", "-2147483648"},
    {"MagHighest", "mag", "2147483647", "2147483647"},
    {"MagPastHighest", "mag", "2147483648", nullptr},
    {"MakkaPastLowest", "makka", "-2147483649", nullptr},
    {"MakkaNotANumber", "makka", "12abc", nullptr},
    {"MoonFirst", "moon", "1", "1"},
    {"MoonLast", "moon", "28", "28"},
    {"MoonPastLast", "moon", "29", nullptr},
    {"MoonBeforeFirst", "moon", "0", nullptr},
    {"PositionXHighest", "position.x", "FFFF", "FFFF"},
    {"PositionXPast", "position.x", "10000", nullptr},
    {"PositionMapHighest", "position.map", "ff", "FF"},
    {"PositionFloorPast", "position.floor", "100", nullptr},
    {"ItemIdHighest", "items[63].id", "FFFF", "FFFF"},
    {"ItemIdNotHex", "items[63].id", "7FG", nullptr},
    {"ItemCountHighest", "items[0].count", "255", "255"},
    {"ItemCountPast", "items[0].count", "256", nullptr},
    {"ItemCountNegative", "items[0].count", "-1", nullptr},
    {"GemHighest", "gems[15]", "255", "255"},
    {"GemPast", "gems[15]", "256", nullptr},
    {"ReSummonLowest", "resummon[0]", "-32767", "-32767"},
    {"ReSummonHighest", "resummon[5]", "32768", "32768"},
    {"ReSummonPast", "resummon[5]", "32769", nullptr},
    {"SlotEmptied", "comp[1].slot", "FFFF", "FFFF"},
    {"SlotToAHuman", "comp[2].slot", "D", "D"},
    {"SlotToAnIdWithoutRecord", "comp[2].slot", "1", nullptr},
    {"SlotOfADemon", "comp[0].slot", "130", nullptr},
    {"FlagOn", "flags.dds", "1", "1"},
    {"FlagOff", "flags.ans.ver21", "0", "0"},
    {"FlagPast", "flags.dds", "2", nullptr},
    {"FaintingOn", "flags.yuukaFainted", "1", "1"},
    {"LevelHighest", "humans[0].level", "255", "255"},
    {"LevelPast", "humans[0].level", "256", nullptr},
    {"HumanIdHighest", "humans[2].id", "F", "F"},
    {"HumanIdPast", "humans[2].id", "10", nullptr},
    {"DemonIdLowest", "comp[0].id", "10", "10"},
    {"DemonIdHighest", "comp[0].id", "7FFF", "7FFF"},
    {"DemonIdPastHighest", "comp[0].id", "8000", nullptr},
    {"DemonIdAHumans", "comp[0].id", "F", nullptr},
    {"NameOfSixteenCharacters", "humans[0].name", "アイウエオカキクケコサシスセソタ", nullptr},
    {"NameOfSixteenBytes", "humans[0].name", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
    {"NameOfSeventeenBytes", "humans[0].name", "ABCDEFGHIJKLMNOPQ", nullptr},
    {"NameOfEightCharacters", "humans[0].name", "アイウエオカキク", "アイウエオカキク"},
    {"NameEmpty", "humans[0].givenName", "", ""},
    {"NameWithoutCp932", "humans[0].name", "한국", nullptr},
    {"AwakeningLast", "humans[1].awakening", "6", "神"},
    {"AwakeningByEntry", "humans[1].awakening", "導師", "導師"},
    {"AwakeningPast", "humans[1].awakening", "7", nullptr},
    {"SkillNone", "humans[1].skill[2]", "255", "無し"},
    {"SkillPast", "humans[1].skill[2]", "4", nullptr},
    {"FamilyPast", "comp[0].family[0]", "34", nullptr},
    {"HumanHasNoFamilies", "humans[0].family[0]", "1", nullptr},
    {"HpLowest", "humans[0].hp", "-32768", "-32768"},
    {"HpPast", "humans[0].hp", "32768", nullptr},
    {"ExpHighest", "comp[0].exp", "2147483647", "2147483647"},
    {"CpPast", "humans[0].cp", "256", nullptr},
    {"EquipHighHighest", "humans[0].equip[7].high", "FF", "FF"},
    {"EquipHighPast", "humans[0].equip[7].high", "100", nullptr},
    {"MagicEntryHighest", "humans[0].magic[1]", "FF FF", "FF FF"},
    {"MagicEntryPast", "humans[0].magic[1]", "100 0", nullptr},
    {"MagicEntryBeyondCount", "humans[0].magic[2]", "1 1", nullptr},
    {"MagicCountPast", "humans[0].magic.count", "256", nullptr},
    {"ViaAReferenceSlot", "comp[1].level", "77", "77"},
    {"NoSuchKey", "humans[13].level", "1", nullptr},
};

class SetLimits : public testing::TestWithParam<LimitRow> {};

// A taken value must read back as the row says and leave bytes that still pass as a save. A
// refused one must name its key and leave the bytes exactly as they were.
TEST_P(SetLimits, TakesTheLimitsAndRefusesPastThem) {
    const LimitRow& row = GetParam();
    const QByteArray before = rich().build();
    QByteArray bytes = before;
    // Keys are plain ASCII, but values hold Japanese and Korean text, so they must be decoded as
    // UTF-8; read as Latin-1 the name rows would test other characters and other lengths.
    const auto refusal = setFields(bytes, {{QLatin1String(row.key), QString::fromUtf8(row.value)}});
    if (row.shown) {
        ASSERT_FALSE(refusal) << refusal->message.toStdString();
        EXPECT_EQ(get(bytes, QLatin1String(row.key)), QString::fromUtf8(row.shown));
        EXPECT_FALSE(notASave(bytes, QStringLiteral("x")));
    } else {
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->message.contains(QLatin1String(row.key))) << refusal->message.toStdString();
        EXPECT_EQ(bytes, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SetLimits, testing::ValuesIn(Limits), RowName{});

// Every key of the key list at its limits and just past them, from the table itself: a
// number's lowest and highest value, a list's every entry and the byte behind the last, a
// name of 16 bytes and of 17.
struct EveryKeyRow {
    // Like LimitRow, but made at run time, so the texts are owned. There is no separate shown
    // text: a taken value must read back as itself.
    std::string name;
    QString key;
    QString value;
    bool taken;
};

// googletest calls this while it registers the tests, before any test body runs, so the rows come
// from the live field table and a new key gets its limit tests without a new row here.
std::vector<EveryKeyRow> everyKeyRows() {
    const QByteArray bytes = rich().build();
    const SaveLayout layout = walk(bytes);
    std::vector<EveryKeyRow> rows;
    std::set<QString> seen;
    for (const SaveField& f : saveFields(bytes, layout)) {
        // Fields that differ only in their index share a pattern. The first of them stands for the
        // rest, which keeps the suite from growing with every human, slot and item.
        if (!seen.insert(f.pattern).second)
            continue;
        std::string stem;
        // googletest allows only ASCII letters, digits and underscores in a test name, so brackets
        // and dots are replaced: humans[0].level becomes humans_0__level, and with the suffix
        // humans_0__level_Lowest.
        for (const QChar c : f.key)
            stem += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
        const auto add = [&](const char* what, const QString& value, bool taken) {
            rows.push_back({stem + '_' + what, f.key, value, taken});
        };
        // Writes a number in the base its key is read in. Without this a limit such as 255 of a
        // hex key would be typed as 255 and be read as 0x255, far past the limit.
        const auto text = [&](std::int64_t v) {
            return f.hex || f.kind == FieldKind::SlotId ? QString::number(v, 16).toUpper()
                                                        : QString::number(v);
        };
        switch (f.kind) {
        case FieldKind::Name:
            add("SixteenBytes", QStringLiteral("ＡＢＣＤＥＦＧＨ"), true);
            add("SeventeenBytes", QStringLiteral("ＡＢＣＤＥＦＧＨI"), false);
            break;
        case FieldKind::MagicEntry:
            add("Lowest", QStringLiteral("0 0"), true);
            add("Highest", QStringLiteral("FF FF"), true);
            add("PastHighest", QStringLiteral("FF 100"), false);
            break;
        case FieldKind::SlotId:
            // FFFF empties a slot elsewhere, but a slot that holds a demon refuses even that, so
            // the one row is enough for it.
            if (f.demon) {
                add("OfADemon", QStringLiteral("FFFF"), false);
                break;
            }
            for (const std::int64_t v : f.allowed)
                add(("Allowed" + std::to_string(v)).c_str(), text(v), true);
            add("AnIdWithoutRecord", QStringLiteral("C"), false);
            break;
        default:
            // A field with allowed values is a list. Its entries and its allowed bytes run in
            // parallel, so entry i is the text of allowed[i], even where the bytes have a gap
            // before 255.
            if (!f.allowed.empty()) {
                // By the entry's text, which get shows again.
                for (std::size_t i = 0; i < f.allowed.size(); ++i)
                    add(("Entry" + std::to_string(f.allowed[i])).c_str(),
                        listEntries(f.control->shown).at(qsizetype(i)), true);
                // A list that ends in 255 for none has a gap before it, and 4 is the first byte
                // without an entry, as in the SkillPast row. Other lists end at their highest
                // number, so the next one is refused: for the awakening, 6 + 1 = 7.
                add("PastLastEntry", text(f.allowed.back() == 255 ? 4 : f.allowed.back() + 1), false);
                break;
            }
            // A plain number gives four rows. For a level from 0 to 255 they are 0 and 255, which
            // are taken, and -1 and 256, which are refused.
            add("Lowest", text(f.min), true);
            add("Highest", text(f.max), true);
            add("BelowLowest", text(f.min - 1), false);
            add("AboveHighest", text(f.max + 1), false);
        }
    }
    return rows;
}

class EveryKey : public testing::TestWithParam<EveryKeyRow> {};

TEST_P(EveryKey, TakesItsLimitsAndRefusesPastThem) {
    const EveryKeyRow& row = GetParam();
    const QByteArray before = rich().build();
    QByteArray bytes = before;
    const auto refusal = setFields(bytes, {{row.key, row.value}});
    if (row.taken) {
        ASSERT_FALSE(refusal) << refusal->message.toStdString();
        // Both sides are put in upper case, so the case of hex digits does not decide the result.
        EXPECT_EQ(get(bytes, row.key).toUpper(), row.value.toUpper());
        EXPECT_FALSE(notASave(bytes, QStringLiteral("x")));
    } else {
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->message.contains(row.key)) << refusal->message.toStdString();
        EXPECT_EQ(bytes, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, EveryKey, testing::ValuesIn(everyKeyRows()), RowName{});

// SetLimits checks only that the key appears in the message. Here the quoted key, the quoted value
// and the allowed range must all be in it, so the user can correct the input from the message
// alone.
TEST(SetFields, ABadValueNamesTheKeyTheValueAndTheRange) {
    QByteArray bytes = rich().build();
    const auto refusal = setFields(bytes, {{QStringLiteral("humans[0].level"), QStringLiteral("300")}});
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->message.contains(QStringLiteral("「humans[0].level」")));
    EXPECT_TRUE(refusal->message.contains(QStringLiteral("「300」")));
    EXPECT_TRUE(refusal->message.contains(QStringLiteral("0..255")));
}

// Families are numbered from 0, so 33 picks the last entry. Together with the FamilyPast row,
// which refuses 34, this pins both sides of the list's end.
TEST(SetFields, ADemonsFamilyTakesTheLastEntry) {
    QByteArray bytes = rich().build();
    ASSERT_FALSE(setFields(bytes, {{QStringLiteral("comp[0].family[0]"), QStringLiteral("33")}}));
    EXPECT_EQ(get(bytes, QStringLiteral("comp[0].family[0]")), familyEntries().last());
}

// The bad value stands last on purpose. Anything written while the list is still being checked
// would show, above all the magic count: going from 2 to 9 entries would insert 14 bytes and move
// the whole tail.
TEST(SetFields, OneBadValueWritesNothingOfTheOthers) {
    const QByteArray before = rich().build();
    QByteArray bytes = before;
    const auto refusal = setFields(bytes, {{QStringLiteral("mag"), QStringLiteral("5")},
                                           {QStringLiteral("humans[0].magic.count"), QStringLiteral("9")},
                                           {QStringLiteral("humans[0].name"), QStringLiteral("ミナミ")},
                                           {QStringLiteral("gems[0]"), QStringLiteral("256")}});
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->message.contains(QStringLiteral("gems[0]")));
    EXPECT_EQ(bytes, before);
}

// Some values are stored twice in a save. Setting the key must write the second place as well, and
// only where that record has one.
TEST(SetFields, WritesWhereTheStatusEditorWritesTheValueToo) {
    QByteArray bytes = rich().build();
    const SaveLayout layout = walk(bytes);
    // The light and dark value and the demon's id are hex, the combat value is decimal. Both
    // humans get the same 85, so the only difference between them is whether the copy is written.
    ASSERT_FALSE(setFields(bytes, {{QStringLiteral("humans[0].combat[3]"), QStringLiteral("-2")},
                                   {QStringLiteral("humans[0].lightDark"), QStringLiteral("85")},
                                   {QStringLiteral("humans[1].lightDark"), QStringLiteral("85")},
                                   {QStringLiteral("comp[0].id"), QStringLiteral("124")}}));
    const std::int64_t h0 = layout.HumanBase[0], h1 = layout.HumanBase[1];
    using namespace CharacterRecord;
    // The copy is read as a signed word. The byte 0x85 goes into its own copy with its sign
    // extended, so that one reads 0x85 - 0x100 = -123.
    EXPECT_EQ(fromLittleEndian(bytes, h0 + combatCopy(3).offset, Width::Word), -2);
    // The record with id 0 keeps its signed copy; others do not have one.
    EXPECT_EQ(fromLittleEndian(bytes, h0 + LightDarkCopy.offset, Width::Word), 0x85 - 0x100);
    EXPECT_EQ(bytes.mid(qsizetype(h1 + LightDarkCopy.offset), 2),
              rich().build().mid(qsizetype(h1 + LightDarkCopy.offset), 2));
    // A demon's slot id and body id stay equal.
    EXPECT_EQ(fromLittleEndian(bytes, layout.CompSlotBase[0], Width::Word), 0x124);
    EXPECT_EQ(fromLittleEndian(bytes, compRecordBase(layout, 0), Width::Word), 0x124);
}

// Raising the count inserts entries at the end of human 0's magic and pushes everything behind it
// back. The test follows the count from 2 to 4 and then down to 0.
TEST(SetFields, AMagicCountMovesEveryLaterByteAsTheStatusEditorDoes) {
    const QByteArray before = rich().build();
    QByteArray bytes = before;
    const auto fieldsBefore = saveFields(before, walk(before));
    // magic[3] does not exist while the record has two entries, and it is listed before the count
    // that makes room for it. It must still be taken, so keys are judged by the layout the whole
    // call leads to, not by their order.
    ASSERT_FALSE(setFields(bytes, {{QStringLiteral("humans[0].magic[3]"), QStringLiteral("2A 1")},
                                   {QStringLiteral("humans[0].magic.count"), QStringLiteral("4")}}));
    EXPECT_EQ(bytes.size(), before.size() + 4);
    // Entry 2 was added by the new count but given no value, so it shows what a fresh entry starts
    // with.
    EXPECT_EQ(get(bytes, QStringLiteral("humans[0].magic[2]")), QStringLiteral("10 0"));
    EXPECT_EQ(get(bytes, QStringLiteral("humans[0].magic[3]")), QStringLiteral("2A 1"));
    // Every other field reads as before, wherever it lies now.
    const SaveLayout after = walk(bytes);
    // Each old field is read from the old bytes, while get looks the key up again in the new ones.
    // Reading the new bytes at an old offset would miss by four for everything behind the inserted
    // entries.
    for (const SaveField& f : fieldsBefore) {
        if (!f.key.startsWith(QStringLiteral("humans[0].magic"))) {
            EXPECT_EQ(get(bytes, f.key), fieldText(f, before)) << f.key.toStdString();
        }
    }
    EXPECT_EQ(after.MapBlockBase, walk(before).MapBlockBase + 4);
    // Fewer: the last entries go, and the file ends where the moved tail ends.
    ASSERT_FALSE(setFields(bytes, {{QStringLiteral("humans[0].magic.count"), QStringLiteral("0")}}));
    // From four entries to none takes 8 bytes away from a save that was 4 bytes longer than at
    // first, which leaves it 4 shorter.
    EXPECT_EQ(bytes.size(), before.size() - 4);
    EXPECT_FALSE(notASave(bytes, QStringLiteral("x")));
}

// Setting a key to the text it already shows must be harmless, even where that text would be
// refused as a new value.
TEST(SetFields, AnUnchangedValueChangesNoByte) {
    const QByteArray before = rich().build();
    QByteArray bytes = before;
    // These are the rich save's own values. The builder was given moon 5, but the key counts from
    // 1 and shows 6.
    ASSERT_FALSE(setFields(bytes, {{QStringLiteral("humans[0].level"), QStringLiteral("14")},
                                   {QStringLiteral("moon"), QStringLiteral("6")},
                                   // A demon's slot as show prints it: what it is, no change of it.
                                   {QStringLiteral("comp[0].slot"), QStringLiteral("120")}}));
    EXPECT_EQ(bytes, before);
    // A list's byte of no entry, set back as show prints it.
    QByteArray odd = rich().build();
    const std::int64_t awakening = walk(odd).HumanBase[0] + CharacterRecord::Awakening.offset;
    // The entries end at 6, so 9 has no text of its own, and 7 is refused in the SetLimits rows.
    // Since the byte does not affect where records lie, the save still walks as before.
    odd[qsizetype(awakening)] = 9;
    const QByteArray oddBefore = odd;
    const auto fields = saveFields(odd, walk(odd));
    const auto f = findField(fields, odd, walk(odd), QStringLiteral("humans[0].awakening"));
    ASSERT_TRUE(f);
    ASSERT_FALSE(setFields(odd, {{f->key, fieldText(*f, odd)}}));
    EXPECT_EQ(odd, oddBefore);
}

// Exports a save, lets the caller change the fields and gives back the whole root. Qt's toObject
// returns a copy, so the changed fields must be inserted again or the edit would be lost.
QJsonObject edited(const QByteArray& bytes, const std::function<void(QJsonObject& fields)>& edit) {
    QJsonObject root = exportSave(bytes, walk(bytes));
    QJsonObject fields = root.value(QStringLiteral("fields")).toObject();
    edit(fields);
    root.insert(QStringLiteral("fields"), fields);
    return root;
}

TEST(ImportSave, AnEditedExportChangesExactlyTheEditedFields) {
    const QByteArray bytes = rich().build();
    const SaveLayout layout = walk(bytes);
    const ImportResult r = importSave(bytes, layout, edited(bytes, [](QJsonObject& f) {
                                          f.insert(QStringLiteral("humans[2].level"), 99);
                                          f.insert(QStringLiteral("items[3].id"), QStringLiteral("7FF"));
                                          f.insert(QStringLiteral("humans[0].combat[0]"), -7);
                                      }));
    ASSERT_FALSE(r.refusal) << r.refusal->message.toStdString();
    std::vector<qsizetype> changed;
    // Collects the offsets of all differing bytes in rising order. An import keeps the size of the
    // save, so the index is good for both arrays.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] != r.bytes[i])
            changed.push_back(i);
    using namespace CharacterRecord;
    const qsizetype level = layout.HumanBase[2] + Level.offset;
    const qsizetype combat0 = layout.HumanBase[0] + combat(0).offset;
    // The combat value alone: its copy, which set would write too, stays.
    std::vector<qsizetype> expected{qsizetype(ItemEntry::id(3).offset),
                                    qsizetype(ItemEntry::id(3).offset + 1), combat0, combat0 + 1, level};
    // changed is in rising order, so the expected offsets must be too, whatever the order of the
    // areas in the file.
    std::sort(expected.begin(), expected.end());
    std::vector<qsizetype> differing;
    // A new value may share a byte with the old one, and such a byte does not count as changed.
    // Only expected offsets that really differ are compared, and the reads below make sure that
    // the new values did arrive.
    for (const qsizetype i : expected)
        if (bytes[i] != r.bytes[i])
            differing.push_back(i);
    EXPECT_EQ(changed, differing);
    EXPECT_EQ(get(r.bytes, QStringLiteral("humans[2].level")), QStringLiteral("99"));
    EXPECT_EQ(get(r.bytes, QStringLiteral("items[3].id")), QStringLiteral("7FF"));
    EXPECT_EQ(get(r.bytes, QStringLiteral("humans[0].combat[0]")), QStringLiteral("-7"));
}

TEST(ImportSave, ANameKeepsItsBytesUnlessItsTextChanged) {
    // 0x8754 and 0xFA4A are one character (Ⅰ) in code page 932; the export keeps which.
    SaveBuilder b = rich();
    // Both names show as ⅠAB but are stored as different bytes. Encoding the shown text again can
    // give only one of the two forms, so one of these humans would change if the import or set
    // went by the text alone.
    b.human(1).bytes(CharacterRecord::FamilyName.offset, QByteArray::fromHex("8754414200"));
    b.human(2).bytes(CharacterRecord::FamilyName.offset, QByteArray::fromHex("FA4A414200"));
    const QByteArray bytes = b.build();
    const SaveLayout layout = walk(bytes);
    EXPECT_EQ(get(bytes, QStringLiteral("humans[1].name")), get(bytes, QStringLiteral("humans[2].name")));
    const ImportResult same = importSave(bytes, layout, exportSave(bytes, layout));
    EXPECT_EQ(same.bytes, bytes);
    // set with the name it has changes none of its bytes either.
    QByteArray set = bytes;
    ASSERT_FALSE(
        setFields(set, {{QStringLiteral("humans[1].name"), get(bytes, QStringLiteral("humans[1].name"))},
                        {QStringLiteral("humans[2].name"), get(bytes, QStringLiteral("humans[2].name"))}}));
    EXPECT_EQ(set, bytes);
    const ImportResult renamed = importSave(bytes, layout, edited(bytes, [](QJsonObject& f) {
                                                QJsonObject name =
                                                    f.value(QStringLiteral("humans[1].name")).toObject();
                                                // Only the text is replaced; the rest of the name's
                                                // object still describes the old name. The changed
                                                // text must win over the bytes exported with it.
                                                name.insert(QStringLiteral("text"), QStringLiteral("ミナミ"));
                                                f.insert(QStringLiteral("humans[1].name"), name);
                                            }));
    ASSERT_FALSE(renamed.refusal);
    EXPECT_EQ(get(renamed.bytes, QStringLiteral("humans[1].name")), QStringLiteral("ミナミ"));
    const qsizetype at = walk(bytes).HumanBase[1] + CharacterRecord::FamilyName.offset;
    // Three kana take six bytes, and the seventh must be the terminating zero, or remains of the
    // old name could follow the new one.
    EXPECT_EQ(renamed.bytes.mid(at, 7), *encodeCp932(QStringLiteral("ミナミ")) + '\0');
}

// A refusal is for an export that is well formed but does not suit this save or holds a value out
// of range. It comes back in the result, while the damaged exports further down throw.
struct RefusalRow {
    const char* name;
    std::function<QJsonObject(const QByteArray&)> json;
    const char* says;
};
const RefusalRow Refusals[] = {
    {"AMagicCount",
     [](const QByteArray& b) {
         // Setting this key is allowed in setFields, but an import never moves records: 3 entries
         // in place of 2 would shift the tail, and the offsets of the other runs would no longer
         // fit.
         return edited(b, [](QJsonObject& f) { f.insert(QStringLiteral("humans[0].magic.count"), 3); });
     },
     "記録の並び"},
    {"AValueThatDoesNotFit",
     [](const QByteArray& b) {
         return edited(b, [](QJsonObject& f) { f.insert(QStringLiteral("humans[0].level"), 256); });
     },
     "humans[0].level"},
    {"ADemonIntoAnEmptySlot",
     [](const QByteArray& b) {
         // Slot 5 is empty in this save, and a demon needs a record there, which an import cannot
         // add.
         return edited(
             b, [](QJsonObject& f) { f.insert(QStringLiteral("comp[5].slot"), QStringLiteral("100")); });
     },
     "comp[5].slot"},
    {"AMissingKey",
     [](const QByteArray& b) {
         return edited(b, [](QJsonObject& f) { f.remove(QStringLiteral("gems[3]")); });
     },
     "gems[3]"},
    {"AKeyOfAnotherLayout",
     [](const QByteArray& b) {
         // Slot 9 is empty here, so the save has no such key, though a save with a demon in that
         // slot would have it.
         return edited(b, [](QJsonObject& f) { f.insert(QStringLiteral("comp[9].level"), 1); });
     },
     "comp[9].level"},
    {"AnotherSize",
     [](const QByteArray& b) {
         QJsonObject o = exportSave(b, walk(b));
         o.insert(QStringLiteral("size"), b.size() + 2);
         return o;
     },
     "大きさ"},
    {"ARunThatMovesRecords",
     [](const QByteArray& b) {
         // The magic count of trailing record 14 lies in the runs.
         QJsonObject o = exportSave(b, walk(b));
         // The runs hold the bytes that no field covers, each with its offset in the file and its
         // content as hex.
         QJsonArray runs = o.value(QStringLiteral("other")).toArray();
         // Record 14 is the second one behind the human table, so one record has to be skipped.
         // Its length is that of a record without magic, which holds because this suite gives
         // magic to human 0 alone.
         const std::int64_t count =
             walk(b).HumanTableEnd + CharacterRecord::length(0) + CharacterRecord::MagicCount.offset;
         for (qsizetype i = 0; i < runs.size(); ++i) {
             QJsonObject r = runs[i].toObject();
             const std::int64_t at = r.value(QStringLiteral("at")).toInteger();
             QByteArray hex = QByteArray::fromHex(r.value(QStringLiteral("hex")).toString().toLatin1());
             // Only the run that covers the count is changed. The offset inside it is count - at,
             // and as objects taken from a QJsonArray are copies, the changed run is written back
             // into the array.
             if (count >= at && count < at + hex.size()) {
                 hex[qsizetype(count - at)] = 9;
                 r.insert(QStringLiteral("hex"), QString::fromLatin1(hex.toHex()));
                 runs[i] = r;
             }
         }
         o.insert(QStringLiteral("other"), runs);
         return o;
     },
     "記録の並び"},
};

class ImportRefusals : public testing::TestWithParam<RefusalRow> {};

// The save differs from the rich one: only human 0 has magic and no slot holds a demon, which the
// rows about slots 5 and 9 and about record 14 rely on.
TEST_P(ImportRefusals, RefuseBeforeAnyWrite) {
    SaveBuilder b;
    b.human(0).magic(2);
    const QByteArray bytes = b.build();
    const ImportResult r = importSave(bytes, walk(bytes), GetParam().json(bytes));
    ASSERT_TRUE(r.refusal);
    EXPECT_TRUE(r.refusal->message.contains(QString::fromUtf8(GetParam().says)))
        << r.refusal->message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Exports, ImportRefusals, testing::ValuesIn(Refusals), RowName{});

// The function returns a QJsonValue and not an object, so that a row can also replace the root by
// something that is no object at all.
struct DamagedRow {
    const char* name;
    std::function<QJsonValue(QJsonObject)> json;
};
// Each row spoils one thing in an otherwise good export, so the error can come only from that one.
const DamagedRow Damaged[] = {
    {"NotAnObject",
     [](QJsonObject) {
         return QJsonValue(QJsonArray{1, 2});
     }},
    {"AnotherFormat",
     [](QJsonObject o) {
         o.insert(QStringLiteral("format"), QStringLiteral("other-game-save"));
         return QJsonValue(o);
     }},
    {"AnotherVersion",
     [](QJsonObject o) {
         o.insert(QStringLiteral("version"), 2);
         return QJsonValue(o);
     }},
    {"NoFields",
     [](QJsonObject o) {
         o.remove(QStringLiteral("fields"));
         return QJsonValue(o);
     }},
    {"ANumberAsText",
     [](QJsonObject o) {
         QJsonObject f = o.value(QStringLiteral("fields")).toObject();
         f.insert(QStringLiteral("mag"), QStringLiteral("12"));
         o.insert(QStringLiteral("fields"), f);
         return QJsonValue(o);
     }},
    {"AFraction",
     [](QJsonObject o) {
         QJsonObject f = o.value(QStringLiteral("fields")).toObject();
         f.insert(QStringLiteral("mag"), 1.5);
         o.insert(QStringLiteral("fields"), f);
         return QJsonValue(o);
     }},
    {"ARunOfOddHex",
     [](QJsonObject o) {
         QJsonArray runs = o.value(QStringLiteral("other")).toArray();
         // Three hex digits do not make whole bytes. The first run is replaced entirely, so its
         // offset is valid and only the hex is at fault.
         runs[0] = QJsonObject{{QStringLiteral("at"), 0}, {QStringLiteral("hex"), QStringLiteral("ABC")}};
         o.insert(QStringLiteral("other"), runs);
         return QJsonValue(o);
     }},
    {"ANameWithoutBytes",
     [](QJsonObject o) {
         QJsonObject f = o.value(QStringLiteral("fields")).toObject();
         // A name must be an object with its text and its bytes; the bare text could not say which
         // of several encodings the save had.
         f.insert(QStringLiteral("humans[0].name"), QStringLiteral("アマノ"));
         o.insert(QStringLiteral("fields"), f);
         return QJsonValue(o);
     }},
    {"AnUnknownMember",
     [](QJsonObject o) {
         o.insert(QStringLiteral("extra"), 1);
         return QJsonValue(o);
     }},
};

class ImportDamaged : public testing::TestWithParam<DamagedRow> {};

// An export that cannot be read as such is an exception of kind Format, not a refusal in the
// result. Returning normally therefore fails the test, even if the result held a refusal.
TEST_P(ImportDamaged, IsAnErrorThatWritesNothing) {
    const QByteArray bytes = rich().build();
    const SaveLayout layout = walk(bytes);
    try {
        importSave(bytes, layout, GetParam().json(exportSave(bytes, layout)));
        ADD_FAILURE() << "taken";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Format);
        EXPECT_TRUE(e.message().contains(QStringLiteral("JSON"))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, ImportDamaged, testing::ValuesIn(Damaged), RowName{});

// Plays out two writers: the tool reads, the game saves, then the tool commits what it made from
// the older bytes.
TEST(ToolSave, AChangeOnDiskSinceTheReadIsNeverOverwritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("save0000.dds"));
    rich().writeTo(path);
    const ToolSave read = readToolSave(SaveRef{path});
    // The reference carries the stamp taken at the read, so the commit is tied to the state of the
    // file that the change was made from.
    const SaveRef save{path, read.stamp};
    QByteArray changed = read.bytes;
    ASSERT_FALSE(setFields(changed, {{QStringLiteral("mag"), QStringLiteral("1")}}));
    // The game saves meanwhile.
    SaveBuilder game = rich();
    // Only the mag value differs, so the game's file has the same length as the one read, and its
    // size alone gives no sign of the change.
    game.mag(77);
    game.writeTo(path);
    try {
        SaveTrace trace;
        commitToolSave(save, read.bytes, changed, trace);
        ADD_FAILURE() << "written";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Stale);
    }
    // The error alone is not enough: the game's save must still be on disk, byte for byte.
    EXPECT_EQ(fixture::readFile(path), game.build());
}

} // namespace
} // namespace yk
