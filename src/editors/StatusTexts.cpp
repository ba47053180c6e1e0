/*
 * Holds the status window's wording as constants and builds the repeated field names on demand.
 * The builders join a short table entry with a fixed suffix, so a parameter and its modifier, or
 * the names of one equipment slot, share a single spelling. Table order is therefore the index
 * order callers rely on, and moving an entry renames the fields built from it. The table lookups
 * go through at(), so an index outside a table throws std::out_of_range instead of reading past
 * the end.
 */
#include "editors/StatusTexts.h"

#include "editors/MahouEditor.h"

namespace yk {

namespace StatusText {
const QString Caption = QStringLiteral("キャラクターの改変");
// The text promises that ID numbers alone are typed in hexadecimal, so changing the number base of
// a field would make it untrue.
const QString Hint = QStringLiteral("数値は、固有番号(協会の表を参照）のみ16進数で代入してください。");
const QString Human = QStringLiteral("人");
const QString Demon = QStringLiteral("悪魔");
const QString Unsupported = QStringLiteral("表示は未サポート");
} // namespace StatusText

namespace StatusName {

namespace {
// Reached through parameter(), and through it by modifiers(), so the position here is the index j
// of both.
const std::array<QString, CharacterRecord::ParameterCount> Parameters{
    QStringLiteral("直感"),   QStringLiteral("精神力"), QStringLiteral("魔力"),  QStringLiteral("知力"),
    QStringLiteral("加護"),   QStringLiteral("強さ"),   QStringLiteral("体力"),  QStringLiteral("敏捷性"),
    QStringLiteral("器用さ"), QStringLiteral("魅力"),   QStringLiteral("命運？")};
// Takes a zero-based k and steps on from the full-width digit one: k = 2 gives "３". It yields a
// single digit only for k from 0 to 8.
QString numbered(const QString& name, int k) { return name + QChar(u'１' + k); }
} // namespace

const std::array<QString, CombatGroupCount> CombatGroups{QStringLiteral("剣"), QStringLiteral("銃"),
                                                         QStringLiteral("魔法"), QStringLiteral("COM")};
const std::array<QString, CombatRowCount> CombatRows{QStringLiteral("技能"), QStringLiteral("経験？"),
                                                     QStringLiteral("命中"), QStringLiteral("攻撃"),
                                                     QStringLiteral("回避"), QStringLiteral("防御")};
const QString IdLow = QStringLiteral("固有番号（下位バイト）");
const QString IdHigh = QStringLiteral("固有番号（上位バイト）");
const QString FamilyName = QStringLiteral("氏");
const QString GivenName = QStringLiteral("名");
const QString LightDark = QStringLiteral("ライトダーク座標");
const QString LawChaos = QStringLiteral("ロウーカオス座標");
const QString Level = QStringLiteral("ＬＥＶＥＬ");
const QString Awakening = QStringLiteral("覚醒度");
const QString HpNow = QStringLiteral("ＨＰ（現在）");
const QString HpMax = QStringLiteral("ＨＰ（最大）");
const QString MpNow = QStringLiteral("ＭＰ（現在）");
const QString MpMax = QStringLiteral("ＭＰ（最大）");
const QString CP = QStringLiteral("ＣＰ");
const QString Experience = QStringLiteral("ＥＸＰ");
const QString Bullets = QStringLiteral("弾数");
const std::array<QString, CharacterRecord::AffinityCount> Affinities{
    QStringLiteral("剣"),   QStringLiteral("物理"), QStringLiteral("火炎"), QStringLiteral("氷結"),
    QStringLiteral("風"),   QStringLiteral("電気"), QStringLiteral("聖"),   QStringLiteral("心"),
    QStringLiteral("暗黒"), QStringLiteral("魔力")};
const std::array<QString, CharacterRecord::EquipmentSlots> Slots{
    QStringLiteral("頭"), QStringLiteral("胴"), QStringLiteral("手"), QStringLiteral("足"),
    QStringLiteral("補"), QStringLiteral("剣"), QStringLiteral("銃"), QStringLiteral("弾")};

QString skill(int k) { return numbered(QStringLiteral("技能"), k); }
QString family(int k) { return numbered(QStringLiteral("習得可能な魔法系統"), k); }
QString parameter(int j) { return Parameters.at(std::size_t(j)); }
// Goes through parameter(), so it takes the same range of j, 0 to 10, and throws the same way
// outside it.
QString modifiers(int j) { return parameter(j) + QStringLiteral("の補正"); }
// Fields run through all six rows of one group before the next group starts. For k = 8, 8 / 6 = 1
// picks "銃" and 8 % 6 = 2 picks "命中", giving "銃の命中". From k = 24 on the quotient reaches 4 and
// at() throws.
QString combat(int k) {
    return CombatGroups.at(std::size_t(k) / CombatRows.size()) + QStringLiteral("の") +
           CombatRows.at(std::size_t(k) % CombatRows.size());
}
// A negative slot becomes a huge std::size_t in the cast, so at() rejects it as well.
QString itemLow(int slot) { return Slots.at(std::size_t(slot)) + QStringLiteral("の固有番号（下位）"); }
QString itemHigh(int slot) { return Slots.at(std::size_t(slot)) + QStringLiteral("の固有番号（上位）"); }
QString gem(int slot) { return Slots.at(std::size_t(slot)) + QStringLiteral("の添付宝石"); }

} // namespace StatusName

const QStringList AwakeningEntries{QStringLiteral("愚者"), QStringLiteral("異能者"), QStringLiteral("覚醒者"),
                                   QStringLiteral("超人"), QStringLiteral("導師"),   QStringLiteral("神人"),
                                   QStringLiteral("神")};
// "無し" comes last here, at index 4, while GemEntries has it first, at index 0, so one test for an
// empty choice cannot serve both lists.
const QStringList SkillEntries{QStringLiteral("格闘技能"), QStringLiteral("射撃技能"), QStringLiteral("魔道"),
                               QStringLiteral("COMP技能"), QStringLiteral("無し")};
const QStringList GemEntries{
    QStringLiteral("無し"),         QStringLiteral("オニキス"),       QStringLiteral("クリスタル"),
    QStringLiteral("アクアマリン"), QStringLiteral("ムーンストーン"), QStringLiteral("アメジスト"),
    QStringLiteral("ターコイズ"),   QStringLiteral("ローズクォーツ"), QStringLiteral("ラピスラズリ"),
    QStringLiteral("ガーネット"),   QStringLiteral("オパール"),       QStringLiteral("トパーズ"),
    QStringLiteral("パール"),       QStringLiteral("ルビー"),         QStringLiteral("サファイア"),
    QStringLiteral("エメラルド"),   QStringLiteral("ダイアモンド")};
// The list is copied from MagicFamilies on the first call and kept for later ones, which makes it
// independent of the order in which globals are initialised and keeps the returned reference
// valid.
const QStringList& familyEntries() {
    static const QStringList entries(MagicFamilies.begin(), MagicFamilies.end());
    return entries;
}

// Only the digits are upper-cased, before they are inserted, so the "0x" stays in lower case. They
// are padded to two places: 10 becomes "a", then "A", and shows as "(値 0x0A)".
QString rawValueEntry(std::uint8_t value) {
    return QStringLiteral("(値 0x%1)").arg(QString::number(value, 16).toUpper(), 2, u'0');
}

const QString NoCharacterChosenMessage = QStringLiteral("編集するキャラクターが選ばれていません。");
const QString RecordLengthChangedMessage =
    QStringLiteral("セーブファイル「%1」の記録の長さが読み込んだときと違います。");
const QString UnreadableGemMessage =
    QStringLiteral("装備「%1」の宝石は読み取れない値だったため、宝石「無し」として書き込みました。");

} // namespace yk
