#include "editors/MagMakkaMoonEditor.h"

#include "core/save/SaveImage.h"

#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <array>

namespace yk {

namespace {

// MAG and Makka belong to the first human record; the moon phase to the block behind the
// COMP list, wherever the last slot's record ends.
const std::array<OneValueForm, 3> Forms{{
    {"FormMag",
     QStringLiteral("所持Ｍａｇの改変"),
     QStringLiteral("所持MAG"),
     {FieldAt(Base::FirstHuman, CharacterRecord::Mag)}},
    {"FormMakka",
     QStringLiteral("所持マッカの改変"),
     QStringLiteral("所持マッカ"),
     {FieldAt(Base::FirstHuman, CharacterRecord::Makka)}},
    {"FormMoon",
     QStringLiteral("月齢の改変"),
     QStringLiteral("月齢"),
     {FieldAt(Base::CompListEnd, TailBlock::MoonPhase), Shown::Decimal, 1, QStringLiteral("1"),
      TailBlock::LastPhase}},
}};

std::span<const BoxField> fieldOf(OneValue which) { return {&oneValueForm(which).field, 1}; }

// The field as the form names its one box.
BoxField namedField(OneValue which) {
    BoxField f = oneValueForm(which).field;
    f.name = oneValueForm(which).boxName;
    f.control = QStringLiteral("Text1");
    return f;
}

} // namespace

const OneValueForm& oneValueForm(OneValue which) { return Forms[static_cast<std::size_t>(which)]; }

const QString MoonLabel = QStringLiteral("/28　Ｍｏｏｎ");

LoadResult MagMakkaMoonEditor::load(const SaveImage& save, const SaveLayout& layout) {
    return loading([&] { text_ = loaded_ = boxTexts(save, layout, fieldOf(which_)).front(); });
}

ApplyResult MagMakkaMoonEditor::apply(SaveImage& save, const SaveLayout& layout) {
    // The moon's box shows "1" for an entry of 0 when the apply takes it.
    text_ = entryText(oneValueForm(which_).field, text_);
    const BoxField field = namedField(which_);
    return applyBoxes(save, layout, {&field, 1}, {&text_, 1});
}

ApplyResult MagMakkaMoonEditor::apply(const SaveRef& save, const SaveLayout& layout) {
    return changeImage(save, [&](SaveImage& image) { return apply(image, layout); });
}

} // namespace yk
