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

// The model of one of the three forms: the text of its box, as loaded and as it is now.
class MagMakkaMoonEditor {
public:
    explicit MagMakkaMoonEditor(OneValue which) : which_(which) {}
    // A model whose box holds text, as typed (an apply of that text).
    MagMakkaMoonEditor(OneValue which, const QString& text) : which_(which), text_(text) {}
    OneValue which() const { return which_; }

    // Reads Text1's text from the save's image.
    LoadResult load(const SaveImage& save, const SaveLayout& layout);
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    // Whether the text differs from the one loaded.
    bool changed() const { return text_ != loaded_; }
    // The text becomes what the box shows when the apply takes it (the moon's "1" for an
    // entry of 0), and its value is written into the field of the save's image, which is
    // committed; a bad value writes nothing.
    ApplyResult apply(SaveImage& save, const SaveLayout& layout);
    // The same on the save read into an image.
    ApplyResult apply(const SaveRef& save, const SaveLayout& layout);

private:
    OneValue which_;
    QString text_;
    QString loaded_;
};

} // namespace yk
