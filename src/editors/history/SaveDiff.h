#pragma once
// The differences between two saves, field by field, each field named and its values
// shown as the forms name and show them: what a backup differs in from the save as it is
// now, and what the command-line comparison prints.
#include "core/save/SaveError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace yk {

// One field that differs: its name, and its value in the first save and in the second. A
// region compared as a whole (the auto-map) says in `note` how much of it differs instead.
struct SaveDifference {
    QString field;
    QString before;
    QString after;
    QString note;
    bool operator==(const SaveDifference&) const = default;
};

// The line of a difference: "人間 1（アマノ）ＬＥＶＥＬ: 14 → 99", "オートマップ: 120 バイトが違う".
QString differenceLine(const SaveDifference& d);

struct SaveComparison {
    // In this order: MAG, Makka, moon, position and the slot list's summary; the carried
    // items and gems; every human record, field by field with its magic entries; what the
    // COMP slots hold (the slots whose holder changed); every demon that both COMPs hold,
    // paired by who it is wherever it stands, field by field; the re-summon list; every
    // flag bit that differs; the blocks a second cycle resets; the auto-map; the other
    // bytes.
    std::vector<SaveDifference> differences;
    std::optional<SaveError> error; // a save that cannot be walked; no differences then
};

// Compares the save `first` with `second`, each walked on its own, so that saves of other
// layouts (another magic count, other COMP slots) are still compared record by record.
// Every byte that differs is told: by a field, or as a run of other bytes (at the offsets
// of the first save). The names say in an error which save could not be read.
SaveComparison compareSaves(const QByteArray& first, const QByteArray& second, const QString& firstName,
                            const QString& secondName);

// Why bytes cannot be read as a save (the message names it `name`), or nothing when they can.
std::optional<SaveError> notASave(const QByteArray& bytes, const QString& name);

// The differences as lines, for a list or a terminal.
QStringList differenceLines(const std::vector<SaveDifference>& differences);

} // namespace yk
