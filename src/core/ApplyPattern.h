#pragma once
// The apply of a simple editor: an ordered list of fields, each converted from its text
// and written in turn, stopping at the first value that does not fit its field.
#include "Convert.h"
#include "SaveError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace yk {

struct FieldEntry {
    std::int64_t offset = 0;
    Width width = Width::Byte;
    double value = 0; // the entry as ValueFromText read it
    // Applied to the fitted value before it is written (the moon phase caps at 27).
    std::function<std::int64_t(std::int64_t)> adjust = {};
};

// A box shown in decimal, and one shown in hexadecimal ("&H" goes in front).
FieldEntry decimalField(std::int64_t offset, Width width, const QString& text);
FieldEntry hexField(std::int64_t offset, Width width, const QString& text);

struct ApplyResult {
    enum class Status {
        Done,     // every field written
        BadValue, // stopped at a field whose value does not fit; the ones before it are written
        Failed    // the file could not be opened or written; error holds the message
    };
    Status status = Status::Done;
    int written = 0;                // how many fields reached the file whole
    bool partlyWritten = false;     // a failed write left part of the next field in the file
    std::optional<SaveError> error; // its message ends saying how many fields were written
};

// Opens the save, writes the fields in order and closes it again.
ApplyResult applyFields(const QString& savePath, std::span<const FieldEntry> fields);

} // namespace yk
