#pragma once
// The texts of the status editor: the window's own, the names its controls carry for
// screen readers, the entries of its lists and what its load and apply tell the user.
#include "records/CharacterRecordMap.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace yk {

// Texts of the status window that are not fields.
namespace StatusText {
extern const QString Caption;     // "キャラクターの改変"
extern const QString Hint;        // the message line's text on load and over the background
extern const QString Human;       // "人"
extern const QString Demon;       // "悪魔"
extern const QString Unsupported; // "表示は未サポート"
} // namespace StatusText

// What the controls are called for screen readers.
namespace StatusName {
extern const QString IdLow;      // "固有番号（下位バイト）"
extern const QString IdHigh;     // "固有番号（上位バイト）"
extern const QString FamilyName; // "氏"
extern const QString GivenName;  // "名"
extern const QString LightDark;
extern const QString LawChaos;
extern const QString Level;
extern const QString Awakening;
extern const QString HpNow;
extern const QString HpMax;
extern const QString MpNow;
extern const QString MpMax;
extern const QString CP;
extern const QString Experience;
extern const QString Bullets; // "弾数"
extern const std::array<QString, CharacterRecord::AffinityCount> Affinities;
// Equipment slots in file order: 頭, 胴, 手, 足, 補, 剣, 銃, 弾.
extern const std::array<QString, CharacterRecord::EquipmentSlots> Slots;
// The combat grid: its four columns and six rows, "剣の技能" the first field.
inline constexpr int CombatGroupCount = 4, CombatRowCount = 6;
static_assert(CombatGroupCount * CombatRowCount == CharacterRecord::CombatCount);
extern const std::array<QString, CombatGroupCount> CombatGroups; // "剣", "銃", "魔法", "COM"
extern const std::array<QString, CombatRowCount> CombatRows;     // "技能" to "防御"
QString skill(int k);                                            // "技能１" to "技能３"
QString family(int k);      // "習得可能な魔法系統１" to "習得可能な魔法系統３"
QString parameter(int j);   // the eleven parameters: "直感" to "命運？"
QString modifiers(int j);   // "直感の補正"
QString combat(int k);      // the four groups of six: "剣の技能" to "COMの防御"
QString itemLow(int slot);  // "頭の固有番号（下位）"
QString itemHigh(int slot); // "頭の固有番号（上位）"
QString gem(int slot);      // "頭の添付宝石"
} // namespace StatusName

// The entries of the lists.
extern const QStringList AwakeningEntries; // "愚者" to "神"
extern const QStringList SkillEntries;     // the four human skills, then "無し"
extern const QStringList GemEntries;       // "無し", then the sixteen gems
const QStringList& familyEntries();        // the 34 magic families
// The entry for a stored value that the entries cannot show: "(値 0x22)".
QString rawValueEntry(std::uint8_t value);

// What the load and the apply tell the user.
extern const QString NoCharacterChosenMessage; // "編集するキャラクターが選ばれていません。"
// A record whose length differs from the one loaded; %1 the save's name.
extern const QString RecordLengthChangedMessage;
// A gem whose stored value no entry shows, written as "無し"; %1 the slot's name.
extern const QString UnreadableGemMessage;

} // namespace yk
