/*
 * Backs the summon-spell manager: it reads the slot list, the re-summon words and the human ids
 * from a save, writes the user's choices back, and prepares the file dialog's transfers. A load
 * has to come before an apply, because the id written into a slot is taken from those the load
 * kept. Both applies end in the one on the image, which gathers the words to write and hands them
 * over in one list. The export and import preparations keep no state and work from the layout and
 * a slot number alone.
 */
#include "editors/DdsEditor.h"

#include "core/save/FieldsAt.h"
#include "core/save/SaveImage.h"

#include "editors/common/SlotEntry.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <limits>
#include <vector>

namespace yk {

const QString DdsCaption = QStringLiteral("ＤＤ(Devil?)Ｓ");

const std::array<QString, DdsComboCount> DdsComboEntries{
    QStringLiteral("葛城史人"),   QStringLiteral("橘由宇香"),   QStringLiteral("飛鳥ルイ"),
    QStringLiteral("西野義雄"),   QStringLiteral("早坂達也"),   QStringLiteral("桐島英美"),
    QStringLiteral("山瀬勇"),     QStringLiteral("ニュートン"), QStringLiteral("山田カズミ"),
    QStringLiteral("立川惣厳"),   QStringLiteral("園田哲也"),   QStringLiteral("上河公輝"),
    QStringLiteral("相馬三四郎"), QStringLiteral("生成しない"), QStringLiteral("削る"),
};

const QString DemonNoHumanMessage =
    QStringLiteral("選択した欄には仲魔がいます。仲魔と人間は入れ換えられません");
const QString DemonNoDeleteMessage = QStringLiteral("選択した欄には仲魔がいます。仲魔の削除はできません");
const QString EmptyNoExportMessage = QStringLiteral("空欄はファイル化できません");
const QString NoRecordMessage =
    QStringLiteral("この欄が指している人物（%1）には、ファイル化できる記録がありません");

namespace {
constexpr auto ReSummonFields = fieldsAt<ReSummonCount>(Base::MapBlock, MapBlock::reSummon);
// Stored as the 0-based slot number, shown and entered as that number plus 1.
std::array<BoxField, ReSummonCount> reSummonBoxes() {
    // Box k shows the stored word plus 1, so a stored 0 reads as 1. The label counts from 1 in
    // full-width digits, which works by adding k to one character and so holds for single digits
    // only; the control name counts from 0.
    std::array<BoxField, ReSummonCount> boxes;
    for (int k = 0; k < ReSummonCount; ++k) {
        boxes[k] = BoxField{ReSummonFields[k], Shown::Decimal, 1};
        boxes[k].name = QStringLiteral("再召喚") + QChar(u'１' + k);
        boxes[k].control = QStringLiteral("Text1_%1").arg(k);
    }
    return boxes;
}
// The bases for fields that count from the start of a slot. The slot number is used as an index
// unchecked, so callers test it first.
Bases ofSlot(const SaveLayout& layout, int slot) {
    return {&layout, std::nullopt, layout.CompSlotBase[slot]};
}
} // namespace

const std::array<BoxField, ReSummonCount> ReSummonBoxes = reSummonBoxes();
static_assert(ReSummonCount == MapBlock::ReSummonEntries);

LoadResult DdsEditor::load(const SaveImage& file, const SaveLayout& layout) {
    QStringList entries;
    ReSummonTexts reSummon;
    HumanSpellIds humanIds{};
    // Everything is read into locals first; a read that fails halfway leaves the editor with its
    // former contents.
    if (LoadResult failed = loading([&] {
            entries = slotEntries(file, layout);
            for (int k = 0; k < ReSummonCount; ++k)
                reSummon[k] = boxText(file, ReSummonBoxes[k], layout);
            // Kept as a signed word: FFFF h becomes -1, which the apply then treats as no human's
            // id.
            for (int k = 0; k < EditableHumans; ++k)
                humanIds[k] = std::int16_t(readField(file, at::RecordId, {&layout, layout.HumanBase[k]}));
        }))
        return failed;
    entries_ = entries;
    slot_ = -1;
    combo_ = ComboNoChange;
    reSummon_ = loadedReSummon_ = reSummon;
    humanIds_ = humanIds;
    return std::nullopt;
}

ApplyResult DdsEditor::apply(const SaveRef& save, const SaveLayout& layout) const {
    return changeImage(save, [&](SaveImage& image) { return apply(image, layout); });
}

ApplyResult DdsEditor::apply(SaveImage& save, const SaveLayout& layout) const {
    QString refusal;
    std::vector<FieldEntry> fields;
    // Entries 0 to 12 index the human ids and 14 empties the slot; 13 writes nothing. The bounds
    // keep both array accesses valid.
    if (slot_ >= 0 && slot_ < CompSlot::Count && combo_ >= 0 && combo_ != ComboNoChange &&
        combo_ < DdsComboCount) {
        // No return here: the refusal is only remembered, so that the re-summon words are still
        // written.
        if (layout.CompSlotKind[slot_] == SlotDemon) {
            refusal = combo_ == ComboDelete ? DemonNoDeleteMessage : DemonNoHumanMessage;
        } else {
            const std::int16_t id = combo_ == ComboDelete ? CompSlot::EmptyId : humanIds_[combo_];
            // A record that holds no human's id gives no reference: a demon's id would make
            // the next walk read a record behind the slot. It is a bad value.
            const bool fits = combo_ == ComboDelete || (id >= 0 && id <= CompSlot::LastHumanId);
            // The bad id travels as NaN, so it is reported like a mistyped box, with the range
            // text below. An id of 5 goes in as 5; an id of 20 goes in as NaN.
            FieldEntry e{at::SlotId.offset(ofSlot(layout, slot_)), at::SlotId.width,
                         fits ? double(id) : std::numeric_limits<double>::quiet_NaN()};
            e.range = QStringLiteral("人間の固有番号 0～F");
            fields.push_back(
                shownAs(std::move(e), QStringLiteral("人間用召還呪文"), QStringLiteral("Combo1")));
        }
    }
    for (int k = 0; k < ReSummonCount; ++k)
        fields.push_back(boxEntry(ReSummonBoxes[k], layout, reSummon_[k]));
    ApplyResult applied = applyFields(save, fields);
    applied.message = refusal;
    applied.messageIsError = !refusal.isEmpty();
    return applied;
}

DdsPrepared prepareExport(const SaveImage& file, const SaveLayout& layout, int slot) {
    if (slot < 0 || slot >= CompSlot::Count || layout.CompSlotKind[slot] == SlotEmpty)
        return {std::nullopt, ApplyResult::refused(EmptyNoExportMessage)};
    try {
        SpellTransfer t;
        t.mode = SpellTransfer::Mode::Export;
        // A demon's record lies in the slot itself, while a human's slot holds only an id word
        // that leads to the record in the human table.
        if (layout.CompSlotKind[slot] == SlotDemon) {
            t.SpellTransferPos = compRecordBase(layout, slot);
            // The magic count fixes the length of the record to export: with 3 spells it is 543 +
            // 2 * 3 = 549 bytes.
            t.SpellTransferByte = layout.CompMagicCount[slot];
        } else {
            const auto k = humanIndexOfId(std::int16_t(readField(file, at::SlotId, ofSlot(layout, slot))));
            if (!k) {
                const QString name = slotName(file, layout, slot);
                return {std::nullopt, ApplyResult::refused(NoRecordMessage.arg(name))};
            }
            t.SpellTransferPos = layout.HumanBase[*k];
            t.SpellTransferByte = layout.HumanMagicCount[*k];
        }
        t.fileName = proposedSpellName(familyNameAt(file, t.SpellTransferPos));
        return {t, {}};
    } catch (const SaveError& e) {
        return {std::nullopt, ApplyResult::failed(e)};
    }
}

SpellTransfer prepareImport(const SaveLayout& layout, int slot) {
    SpellTransfer t;
    t.mode = SpellTransfer::Mode::Import;
    // An empty slot is accepted, unlike in the export. The import finds its slot by the number in
    // SpellTransferByte and looks the offset up in the layout again.
    t.SpellTransferPos = layout.CompSlotBase.at(slot);
    t.SpellTransferByte = std::uint8_t(slot);
    return t;
}

} // namespace yk
