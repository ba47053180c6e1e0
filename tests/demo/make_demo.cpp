// Writes a demo install folder: thirteen synthetic saves among the sixteen slots (three
// left missing, so the slot list shows "不明"), one of them spelled with an upper-case
// extension, and the auto-map file Mapdata.ams. Every run rewrites all of them.
//
// Usage: yomikado-make-demo <folder>
#include "SaveBuilder.h"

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
    {"グリフォン", "聖獣", 37, 5},
    {"ケンタウロス", "妖獣", 41, 7},
    {"サラマンダー", "精霊", 46, 8},
    {"ユニコーン", "聖獣", 52, 9},
    {"キュウビ", "妖獣", 58, 12},
    {"フェンリル", "魔獣", 66, 16},
    {"ゴーレム", "地霊", 71, 40},
}};

// The party's companions, records 1 to 12 of the human table.
const std::array<const char*, 12> Companions{"ユウカ", "アキラ", "ミドリ", "タケシ", "サクラ", "ケンジ",
                                             "ハルカ", "リョウ", "マコト", "ヒロミ", "ソウタ", "ツバサ"};

struct Slot {
    int slot;
    const char* player;
    std::uint8_t level;
    const char* place;
    std::int32_t makka;
    std::int32_t mag;
    std::uint8_t map;
    std::uint8_t floor;
    std::int16_t x, y;
    std::uint8_t moon;  // 0 to 27
    int humanRefs;      // COMP slots that refer to humans, at most the fifteen after the player
    int demons;         // COMP slots holding demons
    int extraMagic;     // added to every demon's magic count
    bool upperCaseName; // the file's extension spelled .DDS
};

// Slots 3, 9 and 14 have no file.
const std::array<Slot, 13> Slots{{
    {0, "ナオヤ", 1, "ミレニアム北区", 500, 0, 1, 1, 12, 8, 0, 0, 0, 0, false},
    {1, "ナオヤ", 14, "チュウオウ", 12850, 340, 2, 1, 40, 22, 5, 1, 3, 0, false},
    {2, "ユウカ", 23, "シンジュク", 48200, 1290, 3, 2, 7, 31, 13, 2, 6, 1, false},
    {4, "アキラ", 31, "シブヤ", 96000, 2750, 4, 3, 18, 4, 20, 2, 8, 0, false},
    {5, "ミドリ", 38, "ギンザ", 150333, 4096, 5, 1, 25, 25, 27, 1, 9, 2, true},
    {6, "タケシ", 45, "イケブクロ", 230000, 7800, 6, 4, 3, 16, 7, 3, 10, 0, false},
    {7, "サクラ", 52, "ロッポンギ", 415500, 12000, 7, 2, 30, 9, 14, 2, 12, 4, false},
    {8, "ケンジ", 60, "ウエノ", 777777, 25000, 8, 5, 11, 11, 21, 3, 12, 8, false},
    {10, "ハルカ", 67, "アキハバラ", 1234567, 40960, 9, 3, 22, 2, 3, 2, 14, 12, false},
    {11, "リョウ", 74, "カテドラル", 2500000, 65535, 10, 7, 14, 29, 10, 3, 16, 20, false},
    {12, "マコト", 82, "ミレニアム北区", 4800000, 99999, 11, 9, 5, 5, 17, 2, 16, 30, false},
    {13, "ヒロミ", 90, "チュウオウ", 7654321, 250000, 12, 12, 27, 19, 24, 3, 16, 50, false},
    {15, "ツバサ", 99, "シンジュク", 9999999, 999999, 13, 15, 31, 31, 26, 15, 16, 215, false},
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

SaveBuilder buildSave(const Slot& s) {
    SaveBuilder b(Fill::Zero);
    b.player(QString::fromUtf8(s.player), s.level, QString::fromUtf8(s.place));
    b.makka(s.makka).mag(s.mag).position(s.x, s.y, s.map, s.floor).moon(s.moon);

    b.human(0)
        .names(QStringLiteral("アマノ"), QString::fromUtf8(s.player))
        .level(s.level)
        .experience(s.level * s.level * 40)
        .hp(std::int16_t(20 + 9 * s.level), std::int16_t(20 + 9 * s.level))
        .mp(std::int16_t(5 + 4 * s.level), std::int16_t(5 + 4 * s.level))
        .magic(s.level / 12);
    for (int k = 1; k <= 12; ++k) {
        const std::uint8_t level = std::uint8_t(s.level > 5 ? s.level - k % 5 : s.level);
        b.human(k)
            .names(QStringLiteral("ナカマ"), QString::fromUtf8(Companions[k - 1]))
            .level(level)
            .hp(std::int16_t(18 + 8 * level), std::int16_t(18 + 8 * level))
            .mp(std::int16_t(4 + 3 * level), std::int16_t(4 + 3 * level))
            .magic((k + s.slot) % 4);
    }

    int i = 0;
    for (int h = 0; h < s.humanRefs && i < 32; ++h)
        b.compHuman(i++, std::int16_t(yk::fixture::DefaultHumanIds.at(1 + h)));
    for (int d = 0; d < s.demons && i < 32; ++d) {
        const Demon& demon = Demons[(d + s.slot) % Demons.size()];
        const int magic = std::min(255, demon.magicCount + s.extraMagic);
        const std::uint8_t level = std::uint8_t(std::min(99, demon.level + s.level / 3));
        b.compDemon(i++, std::uint16_t(0x20 + (d + s.slot) % Demons.size()), magic)
            .names(QString::fromUtf8(demon.name), QString::fromUtf8(demon.kind))
            .level(level)
            .hp(std::int16_t(15 + 10 * level), std::int16_t(15 + 10 * level))
            .mp(std::int16_t(6 + 5 * level), std::int16_t(6 + 5 * level));
    }
    // The remaining COMP slots stay empty.

    b.resummon({std::int16_t(s.humanRefs + s.demons > 0 ? 0 : -1), -1, -1, -1, -1, -1});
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
