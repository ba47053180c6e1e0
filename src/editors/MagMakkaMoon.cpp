/*
 * Loads and writes the forms that hold a single value: MAG, Makka or the moon phase. A OneValue
 * picks a row of Forms, and that row's field goes to loadBoxes or applyBoxes as a table of one.
 */
#include "MagMakkaMoon.h"

#include "CharacterRecordMap.h"
#include "SaveFileMap.h"

#include <array>

namespace yk {

namespace {

// MAG and Makka belong to the first human record; the moon phase to the block behind the
// COMP list, wherever the last slot's record ends.
const std::array<OneValueForm, 3> Forms{{
    {"FormMag", QStringLiteral("所持Ｍａｇの改変"), QStringLiteral("所持MAG"),
     BoxField{
         [](const SaveLayout& l) -> std::int64_t { return l.HumanBase[0] + CharacterRecord::Mag.offset; },
         Width::Long, Shown::Decimal}},
    {"FormMakka", QStringLiteral("所持マッカの改変"), QStringLiteral("所持マッカ"),
     BoxField{
         [](const SaveLayout& l) -> std::int64_t { return l.HumanBase[0] + CharacterRecord::Makka.offset; },
         Width::Long, Shown::Decimal}},
    {"FormMoon", QStringLiteral("月齢の改変"), QStringLiteral("月齢"),
     BoxField{[](const SaveLayout& l) -> std::int64_t { return l.CompListEnd + TailBlock::MoonPhase.offset; },
              Width::Byte, Shown::Decimal, 1, QStringLiteral("1"), TailBlock::LastPhase}},
}};

// The span points into the static Forms, so it stays valid after the return.
std::span<const BoxField> fieldOf(OneValue which) { return {&oneValueForm(which).field, 1}; }

} // namespace

// The enumerator's value is the index, so the rows of Forms must keep the enum's order.
const OneValueForm& oneValueForm(OneValue which) { return Forms[static_cast<std::size_t>(which)]; }

const QString MoonLabel = QStringLiteral("/28　Ｍｏｏｎ");

OneValueLoad loadOneValue(OneValue which, const SaveRef& save, const SaveLayout& layout) {
    BoxLoad load = loadBoxes(save, layout, fieldOf(which));
    if (load.error)
        return {QString(), load.error};
    return {load.texts.front(), std::nullopt};
}

// The moon's row turns an entry of 0 into "1", which with shift 1 stands for phase 0 in the file;
// the other rows set no zeroEntry.
QString oneValueEntry(OneValue which, const QString& text) {
    return entryText(oneValueForm(which).field, text);
}

ApplyResult applyOneValue(OneValue which, const SaveRef& save, const SaveLayout& layout,
                          const QString& text) {
    return applyBoxes(save, layout, fieldOf(which), {&text, 1});
}

} // namespace yk
