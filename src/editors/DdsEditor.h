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

// What the manager shows of a save and keeps for its apply.
struct DdsShown {
    QStringList entries; // List1: the 32 slot entries
    ReSummonTexts reSummon;
    HumanSpellIds humanIds{};
};
// Reads it from the save's image. Throws SaveError.
DdsShown ddsShown(const SaveImage& save, const SaveLayout& layout);

// The apply, in one open of the save: the chosen slot's id word for combo (when a slot is
// chosen and combo is a human or "削る"), then the six re-summon words, stopping at the
// first bad value. The ids are those the load read; a save changed since is refused. A
// human whose record holds no human's id (0 to 15) is a bad value. A slot that holds a
// demon is left as it is: the result's message says why (an error), and the re-summon
// words are written all the same.
ApplyResult applyDds(const SaveRef& save, const SaveLayout& layout, const HumanSpellIds& humanIds, int slot,
                     int combo, const ReSummonTexts& reSummon);
// The same on the save's image, which it commits.
ApplyResult applyDds(SaveImage& save, const SaveLayout& layout, const HumanSpellIds& humanIds, int slot,
                     int combo, const ReSummonTexts& reSummon);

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
