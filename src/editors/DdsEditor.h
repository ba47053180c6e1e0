#pragma once
// The summon-spell manager: human summon spells written into COMP slots, the re-summon
// list of the map block, and the preparation of a slot's export or import.
#include "core/save/ApplyPattern.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "editors/DdsFileEditor.h"
#include "editors/common/FieldTable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace yk {

class SaveImage;

extern const QString DdsCaption; // "ＤＤ(Devil?)Ｓ"

// Combo1: the thirteen humans in record order, then "生成しない" and "削る".
inline constexpr int DdsComboCount = 15;
inline constexpr int ComboNoChange = 13; // "生成しない": the slot stays as it is
inline constexpr int ComboDelete = 14;   // "削る": the slot becomes empty
extern const std::array<QString, DdsComboCount> DdsComboEntries;

extern const QString DemonNoHumanMessage;  // a human spell refused by a demon's slot
extern const QString DemonNoDeleteMessage; // "削る" refused by a demon's slot
extern const QString EmptyNoExportMessage; // "空欄はファイル化できません"
extern const QString NoRecordMessage;      // a reference to a human without a record; %1 "ID 03"

// The re-summon list: six words of the map block, each a slot number shown plus 1.
inline constexpr int ReSummonCount = 6;
using ReSummonTexts = std::array<QString, ReSummonCount>;
extern const std::array<BoxField, ReSummonCount> ReSummonBoxes;

// The character ids of the thirteen human records, as the load read them from the records.
using HumanSpellIds = std::array<std::int16_t, 13>;

// The model of the summon-spell manager: the slot list, the chosen slot and human, the
// re-summon boxes' texts, as loaded and as they are.
class DdsEditor {
public:
    // Reads the 32 slot entries, the re-summon list and the ids of the thirteen human
    // records; no slot chosen, Combo1 at "生成しない".
    LoadResult load(const SaveImage& save, const SaveLayout& layout);
    const QStringList& entries() const { return entries_; } // List1; row k names slot k
    const HumanSpellIds& humanIds() const { return humanIds_; }
    // The chosen slot (-1 for none), and Combo1's entry.
    int slot() const { return slot_; }
    void chooseSlot(int slot) { slot_ = slot; }
    int combo() const { return combo_; }
    void setCombo(int entry) { combo_ = entry; }
    const ReSummonTexts& reSummonTexts() const { return reSummon_; }
    const QString& reSummon(int k) const { return reSummon_.at(k); }
    void setReSummon(int k, const QString& text) { reSummon_.at(k) = text; }
    // A human or "削る" chosen, or a re-summon box changed.
    bool changed() const { return combo_ != ComboNoChange || reSummon_ != loadedReSummon_; }

    // The apply, on the save's image, which it commits: the chosen slot's id word for the combo's entry
    // (when a slot is chosen and the entry is a human or "削る"), then the six re-summon
    // words, stopping at the first bad value. The ids are those the load read; a save
    // changed since is refused. A human whose record holds no human's id (0 to 15) is a
    // bad value. A slot that holds a demon is left as it is: the result's message says why
    // (an error), and the re-summon words are written all the same.
    ApplyResult apply(SaveImage& save, const SaveLayout& layout) const;
    // The same on the save read into an image.
    ApplyResult apply(const SaveRef& save, const SaveLayout& layout) const;

private:
    QStringList entries_;
    int slot_ = -1;
    int combo_ = ComboNoChange;
    ReSummonTexts reSummon_;
    ReSummonTexts loadedReSummon_;
    HumanSpellIds humanIds_{};
};

struct DdsPrepared {
    std::optional<SpellTransfer> transfer; // the dialog to open
    ApplyResult result;                    // or why not: a refusal, or the failure to read the save
};
// "書き出す": the record of a demon, or of the human a reference points to, with its family
// name as the proposed file name.
DdsPrepared prepareExport(const SaveImage& save, const SaveLayout& layout, int slot);
// "置き換え": slot is replaced whole by what the dialog reads; the name box starts empty.
SpellTransfer prepareImport(const SaveLayout& layout, int slot);

} // namespace yk
