// Writes a demo install folder: thirteen synthetic saves among the sixteen slots (three
// left missing, so the slot list shows "不明"), one of them spelled with an upper-case
// extension, and the auto-map file Mapdata.ams. Every run rewrites all of them. Their
// characters are worth editing: humans named as the summon-spell manager's fixed list
// names the thirteen human records, with skills, alignments and equipment (gems, empty
// slots, bullets), and COMPs that mix demons of no, a few and 255 magics with references
// to humans (one to human id 3, which has no editable record) and empty slots.
//
// Usage: yomikado-make-demo <folder>
#include "SaveBuilder.h"
#include "records/CharacterRecordMap.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>

using yk::fixture::Fill;
using yk::fixture::Record;
using yk::fixture::SaveBuilder;

namespace {

struct Demon {
    const char* name; // family name field: what the character selection lists
    const char* kind; // given name field
    std::uint8_t level;
    int magicCount;
};

const std::array<Demon, 16> Demons{{
    {"コダマ", "樹霊", 3, 1},
    {"カッパ", "妖精", 6, 2},
    {"テング", "妖鬼", 11, 3},
    {"ヤタガラス", "霊鳥", 15, 4},
    {"シルフ", "精霊", 18, 3},
    {"ヌエ", "妖獣", 22, 5},
    {"ノーム", "精霊", 25, 4},
    {"オニ", "妖鬼", 28, 2},
    {"ウンディーネ", "精霊", 33, 6},
    {"ジャックフロスト", "妖精", 37, 5}, // a family name of all 16 bytes of its field
    {"ケンタウロス", "妖獣", 41, 7},
    {"サラマンダー", "精霊", 46, 8},
    {"ユニコーン", "聖獣", 52, 9},
    {"キュウビ", "妖獣", 58, 12},
    {"フェンリル", "魔獣", 66, 16},
    {"ゴーレム", "地霊", 71, 40},
}};

// The hero (record 0) and the party's companions (records 1 to 12): family and given
// names as the summon-spell manager lists them, record by record.
const char* const HeroFamily = "葛城";
const char* const HeroGiven = "史人";
const std::array<std::pair<const char*, const char*>, 12> Companions{{
    {"橘", "由宇香"},
    {"飛鳥", "ルイ"},
    {"西野", "義雄"},
    {"早坂", "達也"},
    {"桐島", "英美"},
    {"山瀬", "勇"},
    {"ニュートン", ""},
    {"山田", "カズミ"},
    {"立川", "惣厳"},
    {"園田", "哲也"},
    {"上河", "公輝"},
    {"相馬", "三四郎"},
}};

// A human's skills (255 for none), awakening and the two coordinates.
struct Profile {
    std::array<std::uint8_t, 3> skills;
    std::uint8_t lightDark; // light–dark coordinate
    std::uint8_t lawChaos;  // law–chaos coordinate
};
const std::array<Profile, 5> Profiles{{
    {{0, 1, 255}, 0x10, 0x10},     // N/N
    {{2, 3, 255}, 0x50, 0x30},     // L/L
    {{0, 255, 255}, 0x90, 0xC0},   // D/C
    {{1, 2, 3}, 0xE0, 0x60},       // N/L
    {{255, 255, 255}, 0x30, 0xA0}, // N/C
}};

// One equipment slot: item number (its bits 8 and up go into byte 1), the gem code
// (0 to 15, or 31 for none) or a raw byte 1, and for the bullet slot its count.
struct Gear {
    int item = -1; // -1: empty slot (0xFF 0xFF)
    int gem = 31;
    int rawHigh = -1; // byte 1 as it stands, when it is no gem code and item number
    std::uint8_t bullets = 0;
};
constexpr int NoGem = 31;
// Sets of eight slots in the record's order: 頭, 胴, 手, 足, 補, 剣, 銃, 弾.
using Outfit = std::array<Gear, 8>;
const std::array<Outfit, 4> Outfits{{
    {{{0x012}, {0x040, 12}, {}, {0x033, 0}, {}, {0x205, 15}, {0x2A0}, {0x2F0, NoGem, -1, 30}}},
    {{{}, {}, {}, {}, {}, {}, {}, {}}},
    {{{0x020, 13}, {0x141}, {0x177, 11}, {}, {0x190, 10}, {}, {0x210, 14}, {0x2E0, NoGem, -1, 99}}},
    {{{0x0A1, 0, 0x0B}, {0x042, 5}, {0x0B3, 1}, {0x0C4, 2}, {0x1D5, 3}, {0x206}, {}, {}}},
}};

struct Slot {
    int slot;
    std::uint8_t level;
    const char* place;
    std::int32_t makka;
    std::int32_t mag;
    std::uint8_t map;
    std::uint8_t floor;
    std::int16_t x, y;
    std::uint8_t moon; // 0 to 27
    // The COMP from slot 0 on: h a companion (the next one in turn), 3 a reference to
    // human id 3 (which has no editable record), d a demon, 0 a demon without magic, M a
    // demon with 255 magics, e an empty slot; the slots behind stay empty.
    const char* comp;
    int extraMagic;     // added to the magic count of every d demon
    bool upperCaseName; // the file's extension spelled .DDS
};

// Slots 3, 9 and 14 have no file.
const std::array<Slot, 13> Slots{{
    {0, 1, "ミレニアム北区", 500, 0, 1, 1, 12, 8, 0, "", 0, false},
    {1, 14, "チュウオウ", 12850, 340, 2, 1, 40, 22, 5, "hdd3e0d", 0, false},
    {2, 23, "シンジュク", 48200, 1290, 3, 2, 7, 31, 13, "hhdedd", 1, false},
    {4, 31, "シブヤ", 96000, 2750, 4, 3, 18, 4, 20, "hhdd0deeddM", 0, false},
    {5, 38, "ギンザ", 150333, 4096, 5, 1, 25, 25, 27, "hdMdddded", 2, true},
    {6, 45, "イケブクロ", 230000, 7800, 6, 4, 3, 16, 7, "hhhdddMeed", 0, false},
    {7, 52, "ロッポンギ", 415500, 12000, 7, 2, 30, 9, 14, "hhddddde0d", 4, false},
    {8, 60, "ウエノ", 777777, 25000, 8, 5, 11, 11, 21, "hhhddeddMd", 8, false},
    {10, 67, "アキハバラ", 1234567, 40960, 9, 3, 22, 2, 3, "hhdddd0ddd", 12, false},
    {11, 74, "カテドラル", 2500000, 65535, 10, 7, 14, 29, 10, "hhhddddMMdedd", 20, false},
    {12, 82, "ミレニアム北区", 4800000, 99999, 11, 9, 5, 5, 17, "hhdddddddd0ddddh", 30, false},
    {13, 90, "チュウオウ", 7654321, 250000, 12, 12, 27, 19, 24, "hhhdddeddddMdddd", 50, false},
    {15, 99, "シンジュク", 9999999, 999999, 13, 15, 31, 31, 26, "hhhhhhhhhhhhMMMMMMMMdddd0ddddedd", 215,
     false},
}};

QString slotName(int slot, bool upperCaseExtension) {
    return QStringLiteral("save000") + QString::number(slot, 16).toUpper() +
           (upperCaseExtension ? QStringLiteral(".DDS") : QStringLiteral(".dds"));
}

// Removes every file of folder whose name equals one of names but for case.
void removeNoCase(QDir folder, const QStringList& names) {
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        for (const QString& name : names)
            if (entry.compare(name, Qt::CaseInsensitive) == 0 && !folder.remove(entry))
                throw std::runtime_error("cannot remove " + folder.filePath(entry).toStdString());
}

std::int16_t word(int v) { return std::int16_t(std::min(v, 32767)); }

// Equipment, parameters, combat values (and their copy), affinities and CP of a fighter
// of the given level; n varies them between characters.
void equip(Record& r, const Outfit& outfit, int level, int n) {
    using namespace yk::CharacterRecord;
    for (int i = 0; i < EquipmentSlots; ++i) {
        const Gear& g = outfit[i];
        const int at = Equipment.offset + i * EquipmentSlotSize;
        // Byte 0: the item number's low 8 bits; byte 1: gem code × 8 + its high bits; byte 2:
        // in the bullet slot the bullet count (0 in every other slot).
        const QByteArray slot =
            g.item < 0
                ? yk::fixture::bytes2(0xFF, 0xFF)
                : yk::fixture::bytes2(std::uint8_t(g.item & 0xFF),
                                      std::uint8_t(g.rawHigh >= 0 ? g.rawHigh : g.gem * 8 + (g.item >> 8)));
        r.bytes(at, slot + char(g.bullets));
    }
    QByteArray parameters;
    for (int j = 0; j < BaseParameters.size / 2; ++j)
        parameters += yk::fixture::le16(word(3 + level / 4 + (j * 3 + n) % 9));
    r.bytes(BaseParameters.offset, parameters);
    QByteArray combat;
    for (int k = 0; k < Combat.size / 2; ++k)
        combat += yk::fixture::le16(word(level * (2 + k % 6) + (k / 6) * 5 + n));
    r.bytes(Combat.offset, combat).bytes(CombatCopy.offset, combat);
    QByteArray affinities;
    for (int a = 0; a < Affinities.size; ++a)
        affinities += char((a * 5 + n) % 7 == 0 ? 0x80 + a : (a + n) % 4);
    r.bytes(Affinities.offset, affinities);
    r.byte(CP.offset, std::uint8_t(std::min(255, level * 2)));
}

void profile(Record& r, const Profile& p, std::uint8_t awakening) {
    using namespace yk::CharacterRecord;
    r.bytes(SkillSlots.offset, QByteArray(reinterpret_cast<const char*>(p.skills.data()), 3));
    r.byte(Awakening.offset, awakening);
    r.byte(LightDark.offset, p.lightDark).byte(LawChaos.offset, p.lawChaos);
}

SaveBuilder buildSave(const Slot& s) {
    using namespace yk::CharacterRecord;
    SaveBuilder b(Fill::Zero);
    // The player's name is the hero's given name.
    b.player(QString::fromUtf8(HeroGiven), s.level, QString::fromUtf8(s.place));
    b.makka(s.makka).mag(s.mag).position(s.x, s.y, s.map, s.floor).moon(s.moon);

    Record& hero = b.human(0)
                       .names(QString::fromUtf8(HeroFamily), QString::fromUtf8(HeroGiven))
                       .level(s.level)
                       .experience(s.level * s.level * 40)
                       .hp(word(20 + 9 * s.level), word(20 + 9 * s.level))
                       .mp(word(5 + 4 * s.level), word(5 + 4 * s.level))
                       .magic(s.level / 12);
    const Profile& heroProfile = Profiles[(s.slot + 1) % Profiles.size()];
    profile(hero, heroProfile, std::uint8_t(std::min(6, s.level / 15)));
    // The record of id 0 keeps both coordinates again, as signed words.
    hero.word(LightDarkCopy.offset, std::int8_t(heroProfile.lightDark))
        .word(LawChaosCopy.offset, std::int8_t(heroProfile.lawChaos));
    equip(hero, Outfits[s.slot % 2 == 0 ? 0 : 2], s.level, 0);
    for (int k = 1; k <= 12; ++k) {
        const int level = std::max(1, s.level - (k * 3) % 11);
        const int hpMax = 18 + 8 * level;
        Record& human = b.human(k)
                            .names(QString::fromUtf8(Companions[k - 1].first),
                                   QString::fromUtf8(Companions[k - 1].second))
                            .level(std::uint8_t(level))
                            .experience(level * level * 35 + k)
                            .hp(word(hpMax - (k % 3) * level), word(hpMax))
                            .mp(word(4 + 3 * level), word(4 + 3 * level))
                            .magic((k + s.slot) % 4);
        profile(human, Profiles[k % Profiles.size()], std::uint8_t(k % 7));
        equip(human, Outfits[(k + s.slot) % Outfits.size()], level, k);
    }

    const QByteArray comp(s.comp);
    if (comp.size() > 32)
        throw std::logic_error("more than 32 COMP slots");
    int companion = 0, demons = 0;
    for (int i = 0; i < comp.size(); ++i) {
        switch (comp[i]) {
        case 'h': // the editable companions in turn: ids 2, 4, 5, …, 9
            b.compHuman(i, std::int16_t(yk::fixture::DefaultHumanIds[1 + companion++ % 12]));
            break;
        case '3': b.compHuman(i, 3); break;
        case 'e': b.compEmpty(i); break;
        case 'd':
        case '0':
        case 'M': {
            const int n = demons++ + s.slot;
            const Demon& demon = Demons[n % Demons.size()];
            const int magic = comp[i] == '0'   ? 0
                              : comp[i] == 'M' ? 255
                                               : std::min(255, demon.magicCount + s.extraMagic);
            const int level = std::min(99, demon.level + s.level / 3);
            Record& r = b.compDemon(i, std::uint16_t(0x20 + n % Demons.size()), magic)
                            .names(QString::fromUtf8(demon.name), QString::fromUtf8(demon.kind))
                            .level(std::uint8_t(level))
                            .experience(level * 120 + n)
                            .hp(word(15 + 10 * level - n % 4), word(15 + 10 * level))
                            .mp(word(6 + 5 * level), word(6 + 5 * level));
            // Demons learn magic families (0 to 33) and carry no equipment.
            const char families[] = {char((n * 5 + 1) % 34), char((n * 11 + 7) % 34), char(n % 3 ? 0 : 12)};
            r.bytes(SkillSlots.offset, QByteArray(families, 3));
            r.byte(Awakening.offset, std::uint8_t(n % 4));
            r.byte(LightDark.offset, std::uint8_t(n * 37)).byte(LawChaos.offset, std::uint8_t(n * 53));
            equip(r, Outfits[1], level, n);
            break;
        }
        default: throw std::logic_error("unknown COMP slot kind");
        }
    }
    // The remaining COMP slots stay empty.

    b.resummon({std::int16_t(!comp.isEmpty() && comp[0] != 'e' ? 0 : -1), -1, -1, -1, -1, -1});
    for (int it = 0; it < 64; ++it)
        b.item(it, 0x7FF, 0); // empty
    for (int it = 0; it < 3 + s.level / 10; ++it)
        b.item(it, std::uint16_t(0x10 + 3 * it), std::uint8_t(1 + (it + s.slot) % 9));
    for (int g = 0; g < 16; ++g)
        b.gem(g, std::uint8_t((g * s.level) % 7));
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: yomikado-make-demo <folder>\n");
        return 2;
    }
    try {
        const QString path = QString::fromLocal8Bit(argv[1]);
        if (!QDir().mkpath(path))
            throw std::runtime_error("cannot create " + path.toStdString());
        const QDir folder(path);

        // Every spelling of every slot goes first, so that missing slots stay missing and
        // the upper-case one is the only file of its slot; leftover temporary files too.
        QStringList stale{QStringLiteral("Mapdata.ams"), QStringLiteral("TMP.DDS"),
                          QStringLiteral("FileTMP.DDS")};
        for (int i = 0; i < 16; ++i)
            stale << slotName(i, false);
        removeNoCase(folder, stale);

        for (const Slot& s : Slots)
            buildSave(s).writeTo(folder.filePath(slotName(s.slot, s.upperCaseName)));
        yk::fixture::writeFile(folder.filePath(QStringLiteral("Mapdata.ams")), yk::fixture::mapData());

        std::printf("Demo install folder: %s (%d saves of 16 slots, Mapdata.ams)\n",
                    qPrintable(QDir::toNativeSeparators(folder.absolutePath())), int(Slots.size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yomikado-make-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
