#pragma once
// The three editors of one value each: the party's MAG, its money (Makka) and the moon
// phase. They share one table; each entry names its form, caption and field.
#include "core/save/LoadResult.h"
#include "core/session/Session.h"
#include "editors/common/FieldTable.h"

#include <QString>

namespace yk {

class SaveImage;

enum class OneValue { Mag, Makka, Moon };

struct OneValueForm {
    const char* form; // FormMag, FormMakka, FormMoon
    QString caption;  // the window caption
    QString boxName;  // what Text1 is called for screen readers
    BoxField field;
};
const OneValueForm& oneValueForm(OneValue which);

// The moon editor's label to the right of its box.
extern const QString MoonLabel;

// Text1's text as the save's image holds the field. Throws SaveError.
QString oneValueText(OneValue which, const SaveImage& save, const SaveLayout& layout);

// What Text1 shows when the apply takes it: the moon's box shows "1" for an entry of 0.
QString oneValueEntry(OneValue which, const QString& text);
// Writes the value of text into the field of the save's image and commits it; a bad value
// writes nothing.
ApplyResult applyOneValue(OneValue which, SaveImage& save, const SaveLayout& layout, const QString& text);
// The same on the save read into an image.
ApplyResult applyOneValue(OneValue which, const SaveRef& save, const SaveLayout& layout, const QString& text);

} // namespace yk
