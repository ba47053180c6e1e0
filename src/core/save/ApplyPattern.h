#pragma once
// The apply of an editor: an ordered list of fields, each converted from its text and
// written in turn, stopping at the first value that does not fit its field.
#include "core/save/ApplyResult.h"
#include "core/save/SaveError.h"
#include "core/text/Convert.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace yk {

class SaveImage;
struct SaveRef;

struct FieldEntry {
    std::int64_t offset = 0;
    Width width = Width::Byte;
    double value = 0; // the entry as ValueFromText read it; NaN for an entry that is no number
    // Applied to the fitted value before it is written (the moon phase caps at 27).
    std::function<std::int64_t(std::int64_t)> adjust = {};
    // A field written as these bytes rather than as a number of `width` (a name's text and
    // its 0 byte, the magic entries); with a NaN value it is a bad value.
    bool isBytes = false;
    QByteArray bytes = {};
    // What the user is told of the field when its value is bad: its name as the form shows
    // it, the control that shows it (its control name), and the values it takes.
    QString name = {};
    QString control = {};
    QString range = {};
};

// The entry with the name and the control the form shows it by.
FieldEntry shownAs(FieldEntry entry, const QString& name, const QString& control);
// The values a number of width takes, as its box shows them: "0～255", "0～FF（16進数）".
QString rangeText(Width width, bool hex, int shift = 0);

// A box shown in decimal, and one shown in hexadecimal ("&H" goes in front).
FieldEntry decimalField(std::int64_t offset, Width width, const QString& text);
FieldEntry hexField(std::int64_t offset, Width width, const QString& text);
// A box whose whole text must be a number (blanks around it allowed): any other text,
// an empty one too, is a bad value.
FieldEntry wholeTextField(std::int64_t offset, Width width, const QString& text);
// A list's selection: index -1 (nothing selected) is a bad value; stored maps the index
// to the byte written.
FieldEntry listField(std::int64_t offset, int index, std::function<std::int64_t(std::int64_t)> stored = {});
// Bytes written as they are; nothing is a bad value (a name with no code page 932 form).
FieldEntry bytesField(std::int64_t offset, const std::optional<QByteArray>& bytes);

// The bytes an entry writes, or nothing for a bad value.
std::optional<QByteArray> entryBytes(const FieldEntry& f);

// What the bad-value message adds to its fixed text: the field that stopped the apply,
// the values it takes, and how many fields before it were written.
QString badValueDetails(const ApplyResult& result);

// Puts the fields in order into the image of the save in memory, for the caller to
// commit; a field outside the image throws SaveError.
ApplyResult applyFieldsTo(SaveImage& image, std::span<const FieldEntry> fields);
// Reads the save into one image and lets change put its fields into it and commit it:
// change's result, with what the image's commits left behind; a SaveError on the way is a
// failed result.
ApplyResult changeImage(const SaveRef& save, const std::function<ApplyResult(SaveImage&)>& change);
// Puts the fields into the image in order and commits it once: the fields before a bad
// value are written, all in one write. A failure is the result's error; the result holds
// what the commit left behind.
ApplyResult applyFields(SaveImage& image, std::span<const FieldEntry> fields);
// The same on the save read into an image.
ApplyResult applyFields(const SaveRef& save, std::span<const FieldEntry> fields);

} // namespace yk
