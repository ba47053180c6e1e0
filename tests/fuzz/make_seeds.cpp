// Writes the seed corpus of every fuzz target, built with the shared fixture builder, so
// that no input file is kept in the repository: <folder>/<target>/<case>.
//
// Usage: yk-fuzz-seeds <folder>
#include "FaultByte.h"
#include "ImportBase.h"
#include "SaveBuilder.h"
#include "core/save/LayoutWalk.h"
#include "editors/tool/SaveFields.h"

#include <QDir>
#include <QString>
#include <QStringEncoder>
#include <cstdio>
#include <utility>
#include <vector>

using yk::fixture::Fill;
using yk::fixture::SaveBuilder;

namespace {

using Seeds = std::vector<std::pair<QByteArray, QByteArray>>; // name, bytes

// Saves of every shape the walk knows: the builder's plain one, demons with magic, human
// references and odd ids, a moon phase past the last one, and cut ones.
Seeds saves() {
    SaveBuilder plain;
    SaveBuilder full(Fill::Zero);
    full.player(QStringLiteral("ナオヤ"), 99, QStringLiteral("ミレニアム北区"))
        .makka(9999999)
        .mag(-1)
        .moon(27);
    for (int k = 0; k < 13; ++k)
        full.human(k).magic(k * 3);
    for (int i = 0; i < 32; ++i) {
        if (i % 4 == 0)
            full.compHuman(i, std::int16_t(i / 4 + 1));
        else if (i % 4 == 3)
            full.compRawId(i, std::int16_t(-2 - i));
        else
            full.compDemon(i, std::uint16_t(0x20 + i), i * 7 % 256).names(QStringLiteral("コダマ"));
    }
    for (int it = 0; it < 64; ++it)
        full.item(it, std::uint16_t(it * 0x111), std::uint8_t(it * 4));
    full.position(-1, 0x7FFF, 0xFF, 0x80);
    SaveBuilder lateMoon;
    lateMoon.moon(200).compDemon(31, 0x7FFF, 255);
    SaveBuilder cut;
    cut.compDemon(0, 0x100, 3);
    cut.truncateTo(cut.positions().compListEnd + 3);
    return {
        {"plain", plain.build()},
        {"full", full.build()},
        {"late-moon", lateMoon.build()},
        {"cut-at-tail", cut.build()},
        {"cut-in-header", SaveBuilder().truncateTo(40).build()},
        {"empty", QByteArray()},
    };
}

// The step byte and the failing-call byte in front of a save (see fuzz_rebuild.cpp).
Seeds rebuilds() {
    Seeds seeds;
    SaveBuilder builder;
    builder.compDemon(2, 0x120, 5);
    const QByteArray save = builder.build();
    using yk::fixture::FileCall;
    using yk::fuzz::faultByte;
    const std::pair<const char*, std::uint8_t> faults[] = {
        {"no-fault", 0},
        {"open-fails", faultByte(FileCall::Open, 1)},
        {"write-short", faultByte(FileCall::Pwrite, 1, true)},
        {"read-short", faultByte(FileCall::Pread, 1, true)},
        {"sync-fails", faultByte(FileCall::Fsync, 1)},
        {"rename-fails", faultByte(FileCall::Rename, 1)},
        {"exchange-fails", faultByte(FileCall::Exchange, 1)},
        {"fifth-call-fails", faultByte(FileCall::Any, 5)},
        {"second-stat-fails", faultByte(FileCall::Stat, 2)},
        {"third-close-fails", faultByte(FileCall::Close, 3)},
    };
    // The step byte: the reset, the fill, and the flags editor with the second cycle,
    // with the fainting flag and the fill, and with its software flags alone.
    const std::pair<const char*, std::uint8_t> steps[] = {{"reset-", 0},
                                                          {"fill-", 1},
                                                          {"flags-cycle-fill-", 2 + 3 * 5},
                                                          {"flags-fainting-", 2 + 3 * 2},
                                                          {"flags-", 2}};
    for (const auto& [step, stepByte] : steps)
        for (const auto& [name, fault] : faults) {
            seeds.push_back({QByteArray(step) + name, QByteArray(1, char(stepByte)) + char(fault) + save});
        }
    seeds.push_back({"fill-short-save", QByteArray("\x01\x00", 2) + SaveBuilder().truncateTo(9000).build()});
    return seeds;
}

// The action byte and the choice byte in front of a save (see fuzz_characters.cpp), over
// saves of every shape the character editors meet: plain, humans and demons with magic,
// references to every human id and empty slots, the largest save, records the editors
// cannot write back unchanged (a demon holding a human's id, a human record holding a
// demon's id, a name without its 0 byte, unreadable gems), and cut ones.
Seeds characters() {
    SaveBuilder mixed;
    // References to humans with a record and to ids 1, 3 and 12, which have none.
    const std::int16_t referred[] = {0, 1, 3, 5, 12, 13, 15, 7};
    for (int k = 0; k < 13; ++k)
        mixed.human(k).magic(k % 4 * 5).names(QStringLiteral("アマノ"), QStringLiteral("ナオヤ"));
    for (int i = 0; i < 32; ++i) {
        switch (i % 4) {
        case 0: mixed.compHuman(i, referred[i / 4]); break;
        case 1: mixed.compDemon(i, std::uint16_t(0x100 + i), i % 7).names(QStringLiteral("コダマ")); break;
        case 2: mixed.compEmpty(i); break;
        default: mixed.compRawId(i, std::int16_t(-2 - i)); break;
        }
    }
    mixed.resummon({-1, 0, 5, 31, 32767, -32768});
    SaveBuilder largest;
    for (int k = 0; k < 16; ++k)
        largest.human(k).magic(255);
    for (int i = 0; i < 32; ++i)
        largest.compDemon(i, std::uint16_t(0x7F00 + i), 255);
    SaveBuilder odd;
    odd.human(2).word(0, 0x120);                              // a human record holding a demon's id
    odd.human(4).word(0, -1);                                 // and one holding the empty id
    odd.human(5).bytes(2, QByteArray(17, '\x82'));            // a name without its 0 byte
    odd.human(6).bytes(418, QByteArray::fromHex("10031003")); // gem bytes no entry shows
    odd.compDemon(0, 0x150, 2).word(0, 7);                    // a demon whose record holds a human's id
    odd.compDemon(1, 0x151, 1);
    odd.compEmpty(2).compHuman(3, 5).compHuman(4, 12);
    SaveBuilder cut = mixed;
    cut.truncateTo(mixed.positions().compListEnd + 3);
    const std::pair<const char*, QByteArray> saves[] = {
        {"plain", SaveBuilder().build()},
        {"mixed", mixed.build()},
        {"largest", largest.build()},
        {"odd", odd.build()},
        {"cut-at-tail", cut.build()},
        {"cut-in-comp", SaveBuilder(mixed).truncateTo(mixed.positions().compSlotBase[9]).build()},
    };
    // What each action is given: the status editor a human record (0 to 12) or a slot
    // (13 and on); the reordering a variant (the action byte's quotient by 3, its remainder
    // by 4: a permutation, no permutation, the form finished, the form unfinished) and a
    // shuffle; the manager a combo (the quotient, modulo 15) and a slot less one.
    const std::pair<const char*, std::pair<int, int>> runs[] = {
        {"status-human0-", {0, 0}},
        {"status-human12-", {0, 12}},
        {"status-slot0-", {0, 13}},
        {"status-slot1-", {0, 14}},
        {"status-slot2-", {0, 15}},
        {"status-slot3-", {0, 16}},
        {"status-slot4-", {0, 17}},
        {"status-slot31-", {0, 44}},
        {"reorder-identity-", {1, 0}},
        {"reorder-reversal-", {1, 1}},
        {"reorder-shuffle-", {1, 77}},
        {"reorder-twice-", {1 + 3 * 1, 5}},
        {"reorder-too-high-", {1 + 3 * 5, 9}},
        {"reorder-negative-", {1 + 3 * 9, 200}},
        {"reorder-form-", {1 + 3 * 2, 3}},
        {"reorder-form-left-", {1 + 3 * 3, 4}},
        {"manager-no-change-", {2 + 3 * 13, 1}},
        {"manager-human0-slot2-", {2, 3}},
        {"manager-human2-slot2-", {2 + 3 * 2, 3}},
        {"manager-human4-slot3-", {2 + 3 * 4, 4}},
        {"manager-delete-slot0-", {2 + 3 * 14, 1}},
        {"manager-human1-demon-", {2 + 3 * 1, 2}},
        {"manager-no-slot-", {2 + 3 * 5, 0}},
    };
    Seeds seeds;
    for (const auto& [run, bytes] : runs)
        for (const auto& [save, data] : saves)
            seeds.push_back(
                {QByteArray(run) + save, QByteArray(1, char(bytes.first)) + char(bytes.second) + data});
    return seeds;
}

Seeds texts() {
    return {
        {"half", "2.5"},
        {"blanks", " 1 2\t"},
        {"hex", "&HFFFF"},
        {"octal", "&o177777"},
        {"exponent", "1D2"},
        {"padded-exponent", "1e-0000000000000400"},
        {"long-count", "3.4999999999999996"},
        {"huge", "1e999"},
        {"junk", "12abc"},
        {"empty", ""},
        {"full-width", "１２"},
    };
}

// The step byte in front of each (see fuzz_spell.cpp): the validity test's files, imports
// of demons and humans into every kind of slot, and exports of every kind of slot, over an
// older file or a leftover, with a file call failing.
Seeds spells() {
    using yk::fixture::FileCall;
    using yk::fixture::Record;
    using yk::fuzz::faultByte;
    const QByteArray demon = Record(0x150, 3).names(QStringLiteral("ピクシー")).build(0x21);
    const QByteArray full = Record(0x7FFF, 255).build(0x22);
    const QByteArray human = Record(4, 9).build(0x23); // record 2
    const QByteArray first = Record(0, 2).build(0x24); // record 0
    const QByteArray noRecord = Record(3, 0).build(0x25);
    const QByteArray negative = Record(0xFFFE, 1).build(0x26);
    const QByteArray cut = Record(0x160, 28).build(0x27); // 599 bytes
    Seeds seeds;
    const auto step = [](int s) { return QByteArray(1, char(s)); };
    const std::pair<const char*, QByteArray> files[] = {
        {"demon", demon},
        {"full", full},
        {"human", human},
        {"record-zero", first},
        {"no-record", noRecord},
        {"negative-id", negative},
        {"599-bytes", cut},
        {"600-bytes", cut + '\0'},
        {"598-bytes", cut.left(598)},
        {"empty", QByteArray()},
        {"longer-than-any", QByteArray(1054, '\x10')},
    };
    for (const auto& [name, file] : files)
        seeds.push_back({QByteArray("valid-") + name, step(0) + file});
    const std::pair<const char*, int> slots[] = {{"demon-slot", 0}, {"reference", 1},     {"long-demon", 4},
                                                 {"empty-slot", 5}, {"no-record-ref", 9}, {"last", 31}};
    for (const auto& [slotName, slot] : slots) {
        seeds.push_back({QByteArray("import-demon-into-") + slotName, step(1) + char(slot) + demon});
        seeds.push_back({QByteArray("import-human-into-") + slotName, step(1) + char(slot) + human});
    }
    seeds.push_back({"import-record-zero", step(1) + char(5) + first});
    seeds.push_back({"import-full", step(1) + char(31) + full});
    seeds.push_back({"import-refused", step(1) + char(5) + noRecord});

    SaveBuilder b;
    b.human(2).names(QStringLiteral("ユウカ")).magic(4);
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    b.compHuman(1, 4);
    b.compDemon(2, 0x131, 255).names(QStringLiteral("../..\\x:y"));
    b.compHuman(3, 3);
    b.compDemon(4, 0x132, 0).names(QStringLiteral(".."));
    const QByteArray save = b.build();
    const std::pair<const char*, std::uint8_t> faults[] = {
        {"", 0},
        {"-create-fails", faultByte(FileCall::Create, 1)},
        {"-write-fails", faultByte(FileCall::Pwrite, 1)},
        {"-sync-fails", faultByte(FileCall::Fsync, 1)},
        {"-close-fails", faultByte(FileCall::Close, 2)},
        {"-move-fails", faultByte(FileCall::Rename, 1)},
        {"-remove-fails", faultByte(FileCall::Remove, 1)},
        {"-save-unreadable", faultByte(FileCall::Open, 1)},
        {"-stat-fails", faultByte(FileCall::Stat, 1)},
    };
    const std::pair<const char*, int> exports[] = {{"export-demon", 0},    {"export-reference", 1},
                                                   {"export-odd-name", 2}, {"export-no-record", 3},
                                                   {"export-dots", 4},     {"export-empty", 5}};
    for (const auto& [name, slot] : exports)
        seeds.push_back({QByteArray(name), step(2) + char(slot) + char(0) + char(0) + save});
    const std::pair<const char*, int> befores[] = {
        {"-new", 0}, {"-over-older", 1}, {"-leftover", 2}, {"-both", 3}};
    for (const auto& [beforeName, before] : befores)
        for (const auto& [faultName, fault] : faults)
            seeds.push_back({QByteArray("export-demon") + beforeName + faultName,
                             step(2) + char(0) + char(fault) + char(before) + save});
    return seeds;
}

QByteArray utf16(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

Seeds cp932Inputs() {
    QStringEncoder sjis("windows-31j");
    return {
        {"kana", sjis.encode(QStringLiteral("ヨミカド ｶﾀｶﾅ～"))},
        {"nec-ibm-rows", sjis.encode(QStringLiteral("①髙﨑ⅰ"))},
        {"lone-lead", QByteArray("\x83\x88\x81", 3)},
        {"zero-inside", QByteArray("\x83\x88\0\x83\x7e", 5)},
        {"utf16-twins", utf16(QStringLiteral("〜−‖"))},
        {"utf16-lone-high-at-end", utf16(QStringLiteral("ヨミ") + QChar(0xD800))},
    };
}

// JSON texts for the import: the base save's own export, edited in a field, in a name's
// text and in a run, with a layout it cannot make, and damaged ones.
Seeds imports() {
    const QByteArray save = yk::fuzz::importBase();
    yk::SaveLayout layout;
    yk::walkSaveBytes(save, layout, QStringLiteral("seed"));
    const QByteArray text = yk::exportText(save, layout);
    const auto replaced = [&](const char* from, const char* to) {
        return QByteArray(text).replace(from, to);
    };
    return {
        {"unchanged", text},
        {"level", replaced("\"humans[0].level\": 14", "\"humans[0].level\": 99")},
        {"level-too-high", replaced("\"humans[0].level\": 14", "\"humans[0].level\": 256")},
        {"level-fraction", replaced("\"humans[0].level\": 14", "\"humans[0].level\": 14.5")},
        {"name", replaced("\"text\":\"アマノ\"", "\"text\":\"ミナミ\"")},
        {"magic-count", replaced("\"humans[0].magic.count\": 2", "\"humans[0].magic.count\": 3")},
        {"slot", replaced("\"comp[5].slot\": \"FFFF\"", "\"comp[5].slot\": \"D\"")},
        {"slot-demon", replaced("\"comp[5].slot\": \"FFFF\"", "\"comp[5].slot\": \"100\"")},
        {"version", replaced("\"version\": 1", "\"version\": 2")},
        {"cut", text.left(text.size() / 2)},
        {"array", "[1, 2, 3]"},
        {"empty-object", "{}"},
    };
}

// Writes the target's folder anew, so that no seed of an earlier build stays behind.
bool writeSeeds(const QDir& root, const char* target, const Seeds& seeds) {
    QDir folder(root.filePath(QString::fromLatin1(target)));
    if (!folder.removeRecursively() || !root.mkpath(QString::fromLatin1(target)))
        return false;
    for (const auto& [name, bytes] : seeds)
        yk::fixture::writeFile(root.filePath(QString::fromLatin1(target) + u'/' + QString::fromLatin1(name)),
                               bytes);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: yk-fuzz-seeds <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const bool ok = QDir().mkpath(root.path()) && writeSeeds(root, "walk", saves()) &&
                    writeSeeds(root, "editors", saves()) && writeSeeds(root, "rebuild", rebuilds()) &&
                    writeSeeds(root, "characters", characters()) && writeSeeds(root, "convert", texts()) &&
                    writeSeeds(root, "cp932", cp932Inputs()) && writeSeeds(root, "spell", spells()) &&
                    writeSeeds(root, "import", imports());
    if (!ok) {
        std::fprintf(stderr, "yk-fuzz-seeds: cannot write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
