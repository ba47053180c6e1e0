// Writes the seed corpus of every fuzz target, built with the shared fixture builder, so
// that no input file is kept in the repository: <folder>/<target>/<case>.
//
// Usage: yk-fuzz-seeds <folder>
#include "FaultByte.h"
#include "SaveBuilder.h"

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
                    writeSeeds(root, "cp932", cp932Inputs());
    if (!ok) {
        std::fprintf(stderr, "yk-fuzz-seeds: cannot write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
