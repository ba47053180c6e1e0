// The differences between two saves: one named case per kind of field, saves of other
// layouts, equal saves, and saves that cannot be walked.
#include "editors/history/SaveDiff.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "records/SaveFileMap.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace yk {
namespace {

using fixture::bytes2;
using fixture::Fill;
using fixture::le16;
using fixture::RowName;
using fixture::SaveBuilder;

// Named humans, and every software flag off, so that a case sets only what it compares.
SaveBuilder base(Fill fill = Fill::Pattern) {
    // Sixteen different names, one for each human record, so that an expected line shows which
    // record it came from.
    static const std::array<const char16_t*, 16> names{
        u"アマノ", u"ナルミ",   u"カミシロ", u"ミドリカワ", u"ゴウダ", u"サクライ", u"キリシマ", u"ヤマセ",
        u"ソノダ", u"カミカワ", u"ソウマ",   u"タチカワ",   u"ヤマダ", u"アスカ",   u"ニシノ",   u"ハヤサカ"};
    SaveBuilder b(fill);
    for (int k = 0; k < 16; ++k)
        b.human(k).names(QString::fromUtf16(names[k]));
    // In the software flags a set bit means not installed, so a case installs something by
    // clearing a bit.
    for (const Field& f : FlagByte::Software)
        b.headerByte(f.offset, 0xFF);
    // This flag works the same way round: 0xFF shows no fainting, and 0xF7 shows it.
    b.headerByte(FlagByte::Story.offset, 0xFF);
    return b;
}

// The two built files, in the order in which they are compared; the first gives the left side of
// an arrow.
struct Saves {
    QByteArray first, second;
};
using Change = std::function<void(SaveBuilder&)>;
// Both sides start from the same base, so the only differences are those the two changes make.
// What both changes set alike must give no line.
Saves saves(const Change& first, const Change& second) {
    SaveBuilder a = base(), b = base();
    first(a);
    second(b);
    return {a.build(), b.build()};
}

// The saves are held as a function, so they are built when the test runs and not while the table
// is initialised.
struct DiffCase {
    const char* name;
    std::function<Saves()> saves;
    QStringList lines;
};

std::vector<SaveDifference> compared(const Saves& s) {
    const SaveComparison c = compareSaves(s.first, s.second, QStringLiteral("A"), QStringLiteral("B"));
    // The message is read only when the check fails, which is when an error is present, so the
    // dereference is sound.
    EXPECT_FALSE(c.error) << c.error->message().toStdString();
    return c.differences;
}

// Slots, lines and humans count from zero in the builder calls and from one in the expected text:
// human(2) is 人間 3. The lines stand in the order of the comparison's output, not in the order of
// the calls.
const DiffCase Cases[] = {
    {"EqualSaves", [] { return saves([](SaveBuilder&) {}, [](SaveBuilder&) {}); }, {}},
    {"EqualSavesOfALargeLayout",
     [] {
         // Long magic lists and a filled COMP move the later parts of the file, so this checks
         // that equal saves stay equal away from the default layout too.
         const auto large = [](SaveBuilder& b) {
             b.human(3).magic(200);
             b.compDemon(5, 0x120, 40);
             b.compHuman(6, 2);
         };
         return saves(large, large);
     },
     {}},
    {"MagMakkaAndMoon",
     [] {
         // The moon is given as stored and expected as shown, one higher: 0 and 27 become 1 and
         // 28. MAG is signed, hence -1.
         return saves([](SaveBuilder& b) { b.mag(100).makka(5000).moon(0); },
                      [](SaveBuilder& b) { b.mag(-1).makka(12850).moon(27); });
     },
     {QStringLiteral("所持MAG: 100 → -1"), QStringLiteral("所持マッカ: 5000 → 12850"),
      QStringLiteral("月齢: 1 → 28")}},
    {"PositionInHexadecimal",
     [] {
         // The arguments are X, Y, map and floor, while the lines follow the map form with map and
         // floor first. An X of -1 shows as FFFF.
         return saves([](SaveBuilder& b) { b.position(2, 0, 0x82, 8); },
                      [](SaveBuilder& b) { b.position(-1, 0x1F, 0x0A, 9); });
     },
     {QStringLiteral("マップナンバー: 82 → A"), QStringLiteral("フロア: 8 → 9"),
      QStringLiteral("Ｘ座標: 2 → FFFF"), QStringLiteral("Ｙ座標: 0 → 1F")}},
    {"SlotListSummary",
     [] {
         // The third argument is the same on both sides and therefore gives no line.
         return saves(
             [](SaveBuilder& b) { b.player(QStringLiteral("ナオヤ"), 14, QStringLiteral("チュウオウ")); },
             [](SaveBuilder& b) { b.player(QStringLiteral("ユウカ"), 99, QStringLiteral("チュウオウ")); });
     },
     {QStringLiteral("セーブ一覧のプレイヤー名: ナオヤ → ユウカ"),
      QStringLiteral("セーブ一覧のレベル: 14 → 99")}},
    {"ItemsByLine",
     [] {
         return saves([](SaveBuilder& b) { b.item(0, 0x7FF, 0).item(3, 0x1A2, 12); },
                      [](SaveBuilder& b) { b.item(0, 0x10, 2).item(3, 0x1A2, 13); });
     },
     {QStringLiteral("所持アイテム 1: 7FF :  0 → 10  :  2"),
      QStringLiteral("所持アイテム 4: 1A2 :  12 → 1A2 :  13")}},
    {"GemCounts",
     [] { return saves([](SaveBuilder& b) { b.gem(15, 3); }, [](SaveBuilder& b) { b.gem(15, 9); }); },
     {QStringLiteral("所持宝石 ダイヤモンド: 3 → 9")}},
    {"HumanFieldsAsTheStatusEditorShowsThem",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // Byte 56 + 3 is the fourth affinity and shows in hexadecimal, A to 1F, while
                 // level and experience show in decimal.
                 b.human(0).names(QStringLiteral("天野 ナオヤ")).level(14).experience(40).byte(56 + 3, 0x0A);
                 // At byte 66 of a human 255 means no skill and 0 is a real one. Byte 108 holds 7,
                 // which has no name, so the raw value is shown. The line for byte 108 comes
                 // before that for byte 66, so the order is not that of the offsets.
                 b.human(2).byte(66, 255).byte(108, 7);
             },
             [](SaveBuilder& b) {
                 b.human(0)
                     .names(QStringLiteral("天野 ナオヤ"))
                     .level(99)
                     .experience(7840)
                     .byte(56 + 3, 0x1F);
                 b.human(2).byte(66, 0).byte(108, 2);
             });
     },
     {QStringLiteral("人間 1（天野 ナオヤ）ＬＥＶＥＬ: 14 → 99"),
      QStringLiteral("人間 1（天野 ナオヤ）防相性 氷結: A → 1F"),
      QStringLiteral("人間 1（天野 ナオヤ）ＥＸＰ: 40 → 7840"),
      QStringLiteral("人間 3（カミシロ）覚醒度: (値 0x07) → 覚醒者"),
      QStringLiteral("人間 3（カミシロ）技能１: 無し → 格闘技能")}},
    {"ANameIsTheFirstSavesName",
     [] {
         // The label takes the name from the first save, so a renamed human is still found under
         // the old one. The given name is equal and gives no line.
         return saves(
             [](SaveBuilder& b) { b.human(1).names(QStringLiteral("ナルミ"), QStringLiteral("ユウ")); },
             [](SaveBuilder& b) { b.human(1).names(QStringLiteral("ナルセ"), QStringLiteral("ユウ")); });
     },
     {QStringLiteral("人間 2（ナルミ）氏: ナルミ → ナルセ")}},
    {"ModifiersAsOneBox",
     [] {
         // The three words lie 22 bytes apart but share one box, so a change in the third prints
         // all three. A plus sign is put before each number, even a negative one, which gives
         // "+-1".
         const auto modifiers = [](std::int16_t third) {
             return [third](SaveBuilder& b) { b.human(4).word(158, 2).word(180, 0).word(202, third); };
         };
         return saves(modifiers(-1), modifiers(3));
     },
     {QStringLiteral("人間 5（ゴウダ）直感の補正: +2 +0 +-1 → +2 +0 +3")}},
    {"EquipmentAndItsGem",
     [] {
         // Slot 0 (頭): item 0x112 with gem code 3 against the same item without a gem.
         return saves([](SaveBuilder& b) { b.human(5).bytes(418, bytes2(0x12, 3 * 8 + 1)); },
                      [](SaveBuilder& b) { b.human(5).bytes(418, bytes2(0x12, 0xF8 + 1)); });
     },
     {QStringLiteral("人間 6（サクライ）頭の添付宝石: ムーンストーン → 無し")}},
    {"AnUnknownGemShowsNoSelection",
     [] {
         // Equipment slots are 4 bytes apart, so 422 is the second one, 胴. The byte 0x0B matches
         // no gem and shows whole as B, while 0x01 shows as 1 with the gem オニキス. One changed byte
         // therefore gives two lines.
         return saves([](SaveBuilder& b) { b.human(5).bytes(422, bytes2(0x40, 0x0B)); },
                      [](SaveBuilder& b) { b.human(5).bytes(422, bytes2(0x40, 0x01)); });
     },
     {QStringLiteral("人間 6（サクライ）胴の固有番号（上位）: B → 1"),
      QStringLiteral("人間 6（サクライ）胴の添付宝石: （選択なし） → オニキス")}},
    {"ACoordinateWithItsCopyIsOneLine",
     [] {
         // The word at 505 repeats the byte at 123 with its sign: 0x90 read as a signed byte is
         // -0x70. Since both change together, the copy must not add a line.
         return saves([](SaveBuilder& b) { b.human(0).byte(123, 0x10).word(505, 0x10); },
                      [](SaveBuilder& b) { b.human(0).byte(123, 0x90).word(505, -0x70); });
     },
     {QStringLiteral("人間 1（アマノ）ライトダーク座標: 10 → 90")}},
    {"ACopyThatDiffersAloneHasItsOwnLine",
     [] {
         // The word at 246 is equal in both saves, so a change in its copy at 294 would go
         // unnoticed if copies were simply skipped.
         return saves([](SaveBuilder& b) { b.human(1).word(246, 5).word(294, 5); },
                      [](SaveBuilder& b) { b.human(1).word(246, 5).word(294, 6); });
     },
     {QStringLiteral("人間 2（ナルミ）剣の技能（写し）: 5 → 6")}},
    {"TheCoordinateCopiesOfAnotherIdAreOtherBytes",
     [] {
         // In record 1 the word at 521 belongs to no named field. Its low byte lies at 1967 + 521
         // = 2488, which is 0x9B8.
         return saves([](SaveBuilder& b) { b.human(1).word(521, 1); },
                      [](SaveBuilder& b) { b.human(1).word(521, 2); });
     },
     // Record 1 starts at 1424 + 543.
     {QStringLiteral("その他のバイト 0x9B8: 01 → 02")}},
    {"MagicEntriesOneLineEach",
     [] {
         // The first entry is the same on both sides, so only the second is listed, as two
         // hexadecimal numbers.
         return saves([](SaveBuilder& b) { b.human(6).magicEntries(bytes2(1, 0x10) + bytes2(2, 0x10)); },
                      [](SaveBuilder& b) { b.human(6).magicEntries(bytes2(1, 0x10) + bytes2(5, 0x1C)); });
     },
     {QStringLiteral("人間 7（キリシマ）所持魔法 2: 2 10 → 5 1C")}},
    {"AnotherMagicCountIsComparedRecordByRecord",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // Two more entries in the second save move record 1 by 4 bytes. Its level must
                 // still be compared with the level of record 1 and not with whatever lies at the
                 // same offset.
                 b.human(0).magic(1);
                 b.human(1).level(1);
             },
             [](SaveBuilder& b) {
                 b.human(0).magic(3);
                 b.human(1).level(2);
                 // This demon has no partner in the first save, so it appears in the line of the
                 // order only and its fields are not listed.
                 b.compDemon(0, 0x120).names(QStringLiteral("コダマ"));
             });
     },
     {QStringLiteral("人間 1（アマノ）所持魔法数: 1 → 3"),
      QStringLiteral("人間 1（アマノ）所持魔法 2: （なし） → 2 10"),
      QStringLiteral("人間 1（アマノ）所持魔法 3: （なし） → 3 10"),
      QStringLiteral("人間 2（ナルミ）ＬＥＶＥＬ: 1 → 2"),
      QStringLiteral("ＣＯＭＰの並び: 1 空欄 → 1 コダマ")}},
    {"AnotherCompIsComparedSlotBySlot",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // This demon stays in its slot, so the order line leaves slot 2 out, but its
                 // level is still compared.
                 b.compDemon(1, 0x120, 2).names(QStringLiteral("コダマ")).level(5);
                 b.compHuman(2, 0);
             },
             [](SaveBuilder& b) {
                 // The added record in the first slot moves the later ones, so the demon behind it
                 // sits at another offset in this save.
                 b.compDemon(0, 0x130, 4).names(QStringLiteral("ピクシー"));
                 b.compDemon(1, 0x120, 2).names(QStringLiteral("コダマ")).level(6);
                 b.compHuman(2, 2);
             });
     },
     {QStringLiteral("ＣＯＭＰの並び: 1 空欄、3 アマノ → 1 ピクシー、3 ナルミ"),
      QStringLiteral("COMP 2（コダマ）ＬＥＶＥＬ: 5 → 6")}},
    {"TwoDemonsSwappedAreOneLineOfOrderAndTheirOwnChanges",
     [] {
         const auto comp = [](bool swapped, std::uint8_t kodamaLevel) {
             // Each demon keeps its id and name and changes its slot, so it has to be recognised
             // by what it is and not by where it stands.
             return [=](SaveBuilder& b) {
                 b.compDemon(swapped ? 4 : 1, 0x120, 2).names(QStringLiteral("コダマ")).level(kodamaLevel);
                 // The level is 7 on both sides, so this demon appears in the order only and has
                 // no line of its own.
                 b.compDemon(swapped ? 1 : 4, 0x130, 1).names(QStringLiteral("ピクシー")).level(7);
             };
         };
         // With the zero fill a record has the same background bytes in either slot, so a moved
         // demon differs only in what the case sets.
         SaveBuilder a = base(Fill::Zero), b = base(Fill::Zero);
         comp(false, 5)(a);
         comp(true, 6)(b);
         return Saves{a.build(), b.build()};
     },
     {QStringLiteral("ＣＯＭＰの並び: 2 コダマ、5 ピクシー → 2 ピクシー、5 コダマ"),
      QStringLiteral("COMP 2→5（コダマ）ＬＥＶＥＬ: 5 → 6")}},
    {"TwoDemonsOfOneIdArePairedByName",
     [] {
         const auto comp = [](bool swapped) {
             return [=](SaveBuilder& b) {
                 // Both demons have the id 0x120, so pairing by id alone could match コダマ with スダマ
                 // and report two renamings that did not happen.
                 b.compDemon(swapped ? 3 : 0, 0x120).names(QStringLiteral("コダマ"));
                 b.compDemon(swapped ? 0 : 3, 0x120).names(QStringLiteral("スダマ"));
             };
         };
         SaveBuilder a = base(Fill::Zero), b = base(Fill::Zero);
         comp(false)(a);
         comp(true)(b);
         return Saves{a.build(), b.build()};
     },
     {QStringLiteral("ＣＯＭＰの並び: 1 コダマ、4 スダマ → 1 スダマ、4 コダマ")}},
    {"ARenamedDemonIsOneLine",
     [] {
         // Id and slot agree, so the two records are still paired although their names differ, and
         // the order line is left out.
         return saves([](SaveBuilder& b) { b.compDemon(2, 0x120).names(QStringLiteral("コダマ")); },
                      [](SaveBuilder& b) { b.compDemon(2, 0x120).names(QStringLiteral("スダマ")); });
     },
     {QStringLiteral("COMP 3（コダマ）氏: コダマ → スダマ")}},
    {"ARenamedHumanInTheCompIsOneLine",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // The COMP slot refers to human 0 instead of holding a name of its own, so the
                 // new name is reported at the human and not again as a change of order.
                 b.compHuman(0, 0);
                 b.human(0).names(QStringLiteral("アマノ"));
             },
             [](SaveBuilder& b) {
                 b.compHuman(0, 0);
                 b.human(0).names(QStringLiteral("アマネ"));
             });
     },
     {QStringLiteral("人間 1（アマノ）氏: アマノ → アマネ")}},
    {"ADemonWhoseIdChangedIsTheOrderWithBothIds",
     [] {
         // The names are the same, so the ids are added in brackets; without them both sides of
         // the arrow would read alike.
         return saves([](SaveBuilder& b) { b.compDemon(2, 0x120).names(QStringLiteral("コダマ")); },
                      [](SaveBuilder& b) { b.compDemon(2, 0x121).names(QStringLiteral("コダマ")); });
     },
     {QStringLiteral("ＣＯＭＰの並び: 3 コダマ（120） → 3 コダマ（121）")}},
    {"ADemonsOwnFields",
     [] {
         // The byte at 66 means something else in a demon than in a human: here 0 is 無し, while 0
         // in a human is a skill.
         return saves(
             [](SaveBuilder& b) { b.compDemon(7, 0x120).names(QStringLiteral("コダマ")).byte(66, 3); },
             [](SaveBuilder& b) { b.compDemon(7, 0x120).names(QStringLiteral("コダマ")).byte(66, 0); });
     },
     {QStringLiteral("COMP 8（コダマ）習得可能な魔法系統１: %1 → 無し").arg(QStringLiteral("ダーム"))}},
    {"ReSummonList",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // The list holds COMP slots from zero with -1 for none. Shown one higher, 0
                 // becomes 1, -1 becomes 0 and 31 becomes 32.
                 b.resummon({0, -1, -1, -1, -1, -1});
             },
             [](SaveBuilder& b) {
                 b.resummon({2, -1, -1, -1, -1, 31});
             });
     },
     {QStringLiteral("メンバーの再召喚 1: 1 → 3"), QStringLiteral("メンバーの再召喚 6: 0 → 32")}},
    {"SoftwareVersionsAndTheFainting",
     [] {
         return saves(
             [](SaveBuilder& b) {
                 // A cleared bit means installed: 0xFD clears bit 1 for DDS, and 0xEF clears bit 4
                 // for DAS Ver1.0. The second save does not touch these bytes, so there they keep
                 // the 0xFF of the base.
                 b.headerByte(FlagByte::Soft132.offset, 0xFD).headerByte(FlagByte::Soft133.offset, 0xEF);
                 b.headerByte(FlagByte::Story.offset, 0xF7);
             },
             [](SaveBuilder& b) { b.headerByte(FlagByte::Soft134.offset, 0x7F); });
     },
     {QStringLiteral("インストールソフト DDS: あり → なし"),
      QStringLiteral("インストールソフト DAS Ver1.0: あり → なし"),
      QStringLiteral("インストールソフト DAS Ver2.0: なし → あり"),
      QStringLiteral("由宇香昏倒: あり → なし")}},
    {"TwoBitsOfOneFlagByteAreTwoLines",
     [] {
         // Both saves show "マブダチくん" for DCS, which hides the bit of "Ver1.0" on the form.
         return saves(
             [](SaveBuilder& b) { b.headerByte(FlagByte::Soft133.offset, 0x7F); },
             [](SaveBuilder& b) {
                 // 0xFC clears bits 0 and 1 of one byte, and each has to give its own line. The
                 // other byte is 0x7F on both sides and gives none.
                 b.headerByte(FlagByte::Soft132.offset, 0xFC).headerByte(FlagByte::Soft133.offset, 0x7F);
             });
     },
     {QStringLiteral("インストールソフト DDS: なし → あり"),
      QStringLiteral("インストールソフト DCS Ver1.0: なし → あり")}},
    {"FlagBitsNoControlShows",
     [] {
         // Bits without a control are reported as a whole byte in binary. Offset 100 is 0x64, and
         // the second line is bit 3 of the byte at 0x85, whose other bits do have controls.
         return saves(
             [](SaveBuilder& b) { b.headerByte(100, 0x00).headerByte(FlagByte::Soft133.offset, 0xF7); },
             [](SaveBuilder& b) { b.headerByte(100, 0x01); });
     },
     {QStringLiteral("その他のフラグ 0x64: 00000000 → 00000001"),
      QStringLiteral("その他のフラグ 0x85: 11110111 → 11111111")}},
    {"TwoVersionBitsThatLookTheSame",
     [] {
         // Both DCS bits on shows "マブダチくん", as does the one bit alone.
         return saves(
             [](SaveBuilder& b) {
                 // 0xFE clears bit 0 in the first save only. The comparison has to go by the bits,
                 // because the text on the form is equal on both sides.
                 b.headerByte(FlagByte::Soft132.offset, 0xFE).headerByte(FlagByte::Soft133.offset, 0x7F);
             },
             [](SaveBuilder& b) { b.headerByte(FlagByte::Soft133.offset, 0x7F); });
     },
     {QStringLiteral("インストールソフト DCS Ver1.0: あり → なし")}},
    {"SecondCycleRegions",
     [] {
         // Offsets 200 and 1000 both lie in the region, which runs from 196 to 1091. Offset 300 is
         // set alike in both saves, so the count is 2.
         return saves([](SaveBuilder& b) { b.headerByte(200, 1).headerByte(1000, 1).headerByte(300, 1); },
                      [](SaveBuilder& b) { b.headerByte(200, 2).headerByte(1000, 2).headerByte(300, 1); });
     },
     {QStringLiteral("2週目の開始で初期化される領域（0xC4–0x443）: 2 バイトが違う")}},
    {"AutoMapAsOneLine",
     [] {
         QByteArray changed = fixture::mapData(AutoMapSize, 0x33);
         // The first and the last byte are included to catch a count that misses an end of the
         // map. Inverting a byte guarantees that it differs from the original.
         for (int at : {0, 5000, AutoMapSize - 1})
             changed[at] = char(~changed[at]);
         return saves([](SaveBuilder& b) { b.autoMap(fixture::mapData(AutoMapSize, 0x33)); },
                      [changed](SaveBuilder& b) { b.autoMap(changed); });
     },
     {QStringLiteral("オートマップ: 3 バイトが違う")}},
    {"OtherBytesOneRunEach",
     [] {
         // Of the four bytes at 16 only the middle two differ, so the run covers 0x11 and 0x12
         // without its equal neighbours. Offset 1413 is 0x585 and forms a run of its own.
         return saves(
             [](SaveBuilder& b) { b.header(16, QByteArray(4, '\x01')).header(1412, bytes2(0, 0)); },
             [](SaveBuilder& b) { b.header(16, bytes2(1, 2) + bytes2(3, 1)).header(1412, bytes2(0, 9)); });
     },
     {QStringLiteral("その他のバイト 0x11–0x12: 01 01 → 02 03"),
      QStringLiteral("その他のバイト 0x585: 00 → 09")}},
    {"ALongRunShowsItsFirstBytes",
     [] {
         // The file ends at 10207 + 11802 = 22009, so the last twelve bytes are 0x55ED to 0x55F8.
         // Eight of them are printed and the rest becomes an ellipsis.
         return saves(
             [](SaveBuilder& b) { b.trailer(QByteArray(TrailerSize, '\0')); },
             [](SaveBuilder& b) { b.trailer(QByteArray(TrailerSize - 12, '\0') + QByteArray(12, '\x7F')); });
     },
     // The trailer's last 12 bytes: an empty COMP list ends at 10207, the file 11802 later.
     {QStringLiteral("その他のバイト 0x55ED–0x55F8: 00 00 00 00 00 00 00 00 … → 7F 7F 7F 7F 7F 7F 7F 7F …")}},
    {"OtherBytesBehindAShiftedRecordAtBothOffsets",
     [] {
         // Byte 36 of a record belongs to no named field. It lies at 1969 + 36 = 0x7D5 in the
         // first save and at 1971 + 36 = 0x7D7 in the second, and both offsets are given so that
         // it can be found in either file.
         return saves(
             [](SaveBuilder& b) {
                 b.human(0).magic(1);
                 b.human(1).byte(36, 1);
             },
             [](SaveBuilder& b) {
                 b.human(0).magic(2);
                 b.human(1).byte(36, 2);
             });
     },
     // Record 1 starts at 1424 + 545 in the first save, 1424 + 547 in the second.
     {QStringLiteral("人間 1（アマノ）所持魔法数: 1 → 2"),
      QStringLiteral("人間 1（アマノ）所持魔法 2: （なし） → 2 10"),
      QStringLiteral("その他のバイト 0x7D5（もう一方では 0x7D7）: 01 → 02")}},
    {"BytesBehindANamesEndAreOtherBytes",
     [] {
         // The name ends at the zero byte, so it reads AB in both saves. The byte that differs is
         // at record offset 5, and 1424 + 5 is 0x595. The length 5 has to be given, or the literal
         // would be cut at its inner zero.
         return saves([](SaveBuilder& b) { b.human(0).bytes(2, QByteArray("AB\0xy", 5)); },
                      [](SaveBuilder& b) { b.human(0).bytes(2, QByteArray("AB\0zy", 5)); });
     },
     {QStringLiteral("その他のバイト 0x595: 78 → 7A")}},
    {"BytesOnlyALongerSaveHas",
     [] {
         // The sum is 20697, or 0x50D9, the first of the two bytes the second save lacks. They are
         // listed with （なし） on the other side instead of being dropped.
         return saves([](SaveBuilder& b) { b.autoMap(fixture::mapData(AutoMapSize + 2, 0x33)); },
                      [](SaveBuilder& b) { b.autoMap(fixture::mapData(AutoMapSize, 0x33)); });
     },
     // Behind the auto-map, which ends at 10207 + 82 + 10408.
     {QStringLiteral("その他のバイト 0x50D9–0x50DA: %1 → （なし）")
          .arg(QStringLiteral("%1 %2")
                   .arg(((AutoMapSize * 7 + 0x33) & 0xFF), 2, 16, QChar(u'0'))
                   .arg((((AutoMapSize + 1) * 7 + 0x33) & 0xFF), 2, 16, QChar(u'0'))
                   .toUpper())}},
};

class SaveDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(SaveDiff, ListsTheDifferencesInOrder) {
    const DiffCase& c = GetParam();
    // Compares the complete list, so an unexpected extra line or a changed order fails just like a
    // missing line.
    EXPECT_EQ(differenceLines(compared(c.saves())), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Fields, SaveDiff, testing::ValuesIn(Cases), RowName{});

TEST(SaveDiffOrder, FollowsTheFormsFromTheMenuToTheOtherBytes) {
    const Saves s = saves(
        [](SaveBuilder& b) {
            // The changes are made in a mixed order on purpose of the check: the sequence expected
            // below can then come only from the comparison.
            b.header(16, bytes2(1, 1))
                .headerByte(200, 1)
                .headerByte(FlagByte::Story.offset, 0xF7)
                .item(9, 0x20, 1);
            b.compDemon(3, 0x140).names(QStringLiteral("ヌエ")).level(3);
            b.human(12).level(4);
            b.resummon({1, -1, -1, -1, -1, -1}).moon(3).mag(1);
        },
        [](SaveBuilder& b) {
            b.header(16, bytes2(1, 2)).headerByte(200, 2).item(9, 0x20, 2);
            b.compDemon(3, 0x140).names(QStringLiteral("ヌエ")).level(4);
            // A demon in the second save only, which brings in the line of the order. It has to
            // stand before the fields of the demon in slot 4.
            b.compDemon(4, 0x150).names(QStringLiteral("モー"));
            b.human(12).level(5);
            b.resummon({2, -1, -1, -1, -1, -1}).moon(4).mag(2);
            b.autoMap(fixture::mapData(AutoMapSize, 1));
        });
    // Only the field names are kept, since the values do not matter for the order.
    const QStringList fields = [&] {
        QStringList l;
        for (const SaveDifference& d : compared(s))
            l << d.field;
        return l;
    }();
    EXPECT_EQ(fields,
              (QStringList{QStringLiteral("所持MAG"), QStringLiteral("月齢"),
                           QStringLiteral("所持アイテム 10"), QStringLiteral("人間 13（ヤマダ）ＬＥＶＥＬ"),
                           QStringLiteral("ＣＯＭＰの並び"), QStringLiteral("COMP 4（ヌエ）ＬＥＶＥＬ"),
                           QStringLiteral("メンバーの再召喚 1"), QStringLiteral("由宇香昏倒"),
                           QStringLiteral("2週目の開始で初期化される領域（0xC4–0x443）"),
                           QStringLiteral("オートマップ"), QStringLiteral("その他のバイト 0x11")}));
}

// Every field of a record has a name of its own: a record that differs in every byte of its
// fixed part (its magic count aside) gives no two lines of one name, and the parameter 魔力
// and the affinity 魔力 are told apart.
TEST(SaveDiffNames, EveryFieldOfARecordHasANameOfItsOwn) {
    for (const bool demon : {false, true}) {
        SCOPED_TRACE(demon ? "a demon" : "a human");
        // The zero fill keeps the rest of the two saves equal, so the lines come from the one
        // record under test.
        SaveBuilder a = base(Fill::Zero), b = base(Fill::Zero);
        // One poke of the whole fixed part, its id (a human's, or a demon's in both) kept.
        const auto fixedPart = [demon](char fill) {
            QByteArray r(CharacterRecord::FixedSize, fill);
            r.replace(0, 2, le16(demon ? 0x2020 : 2));
            // A count of zero keeps magic entries from following the record, so both saves have
            // the same layout.
            r[CharacterRecord::MagicCount.offset] = 0;
            return r;
        };
        // The base has no demon in the COMP, so both saves need one. The human table is already
        // filled, so there it is enough to change the second save.
        if (demon) {
            a.compDemon(0, 0x2020).bytes(0, fixedPart('\0'));
            b.compDemon(0, 0x2020).bytes(0, fixedPart('\x5A'));
        } else {
            b.human(1).bytes(0, fixedPart('\x5A'));
        }
        QStringList fields;
        for (const SaveDifference& d : compared({a.build(), b.build()}))
            fields << d.field;
        // An empty list would pass the check for duplicates without having tested anything.
        ASSERT_FALSE(fields.isEmpty());
        // removeDuplicates() returns how many entries it took out, so 0 means that the names are
        // unique.
        EXPECT_EQ(fields.removeDuplicates(), 0) << fields.join(u'\n').toStdString();
        // The label uses the first save's name. The demon there is all zeros and has none, so its
        // label has no brackets.
        const QString who = demon ? QStringLiteral("COMP 1 ") : QStringLiteral("人間 2（ナルミ）");
        EXPECT_TRUE(fields.contains(who + QStringLiteral("魔力"))) << fields.join(u"\n").toStdString();
        EXPECT_TRUE(fields.contains(who + QStringLiteral("防相性 魔力"))) << fields.join(u"\n").toStdString();
        EXPECT_TRUE(fields.contains(who + QStringLiteral("防相性 剣")));
    }
}

TEST(SaveDiffLine, SaysTheFieldAndBothValuesOrHowARegionDiffers) {
    // With the last member empty the line is made of the two values.
    EXPECT_EQ(differenceLine({QStringLiteral("人間 1（天野 ナオヤ）ＬＥＶＥＬ"),
                              QStringLiteral("14"),
                              QStringLiteral("99"),
                              {}}),
              QStringLiteral("人間 1（天野 ナオヤ）ＬＥＶＥＬ: 14 → 99"));
    // With the last member set, that text stands for the whole difference and no arrow is printed.
    EXPECT_EQ(differenceLine({QStringLiteral("オートマップ"), {}, {}, QStringLiteral("3 バイトが違う")}),
              QStringLiteral("オートマップ: 3 バイトが違う"));
}

// A broken save with a part of the message it has to give; the function builds the bytes when the
// test runs.
struct Unreadable {
    const char* name;
    std::function<QByteArray()> save;
    const char* says;
};

// The cuts fall in three stages of the walk: 3000 lies among the human records, which start at
// 1424, the second falls inside a long record in the last COMP slot, and the third leaves all
// records whole but shortens what follows. That last one has a wording of its own. The size limit
// is tested one byte above it.
const Unreadable UnreadableSaves[] = {
    {"CutInTheHumanTable", [] { return base().truncateTo(3000).build(); }, "途中で切れている"},
    {"CutInTheCompList",
     [] {
         SaveBuilder b = base();
         // 255 entries take 510 bytes, so a cut 100 bytes into the slot is certain to fall inside
         // this record.
         b.compDemon(31, 0x120, 255);
         return b.truncateTo(b.positions().compSlotBase[31] + 100).build();
     },
     "途中で切れている"},
    {"CutBehindTheCompList",
     [] {
         SaveBuilder b = base();
         return b.truncateTo(b.positions().compListEnd + 100).build();
     },
     "途中で切れています"},
    {"Empty", [] { return QByteArray(); }, "途中で切れている"},
    {"NoSave", [] { return QByteArray("not a save at all\n"); }, "セーブファイルではありません"},
    {"LargerThanAnySave", [] { return QByteArray(LargestSaveSize + 1, '\0'); }, "大きすぎる"},
};

class SaveDiffRefuses : public testing::TestWithParam<Unreadable> {};

TEST_P(SaveDiffRefuses, ASaveThatCannotBeWalkedWhicheverItIs) {
    const QByteArray good = base().build(), bad = GetParam().save();
    // The broken save is tried on both sides, and the message has to name that file and not the
    // one which happens to come first.
    for (const bool badFirst : {true, false}) {
        const SaveComparison c =
            badFirst ? compareSaves(bad, good, QStringLiteral("壊れた.dds"), QStringLiteral("良い.dds"))
                     : compareSaves(good, bad, QStringLiteral("良い.dds"), QStringLiteral("壊れた.dds"));
        // The checks below dereference the error, so the test has to stop here without one.
        ASSERT_TRUE(c.error);
        EXPECT_EQ(c.error->kind(), SaveError::Kind::Format);
        EXPECT_TRUE(c.error->message().startsWith(QStringLiteral("「壊れた.dds」")))
            << c.error->message().toStdString();
        EXPECT_TRUE(c.error->message().contains(QString::fromUtf8(GetParam().says)))
            << c.error->message().toStdString();
        // A refused comparison gives no partial list, even though one of the saves is readable.
        EXPECT_TRUE(c.differences.empty());
    }
    // Two equal copies of a broken save are no equal saves either.
    EXPECT_TRUE(compareSaves(bad, bad, QStringLiteral("A"), QStringLiteral("B")).error);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveDiffRefuses, testing::ValuesIn(UnreadableSaves), RowName{});

} // namespace
} // namespace yk
