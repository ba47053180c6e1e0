/*
 * Walks a save and turns the resulting summary into the five texts of the edit menu, and holds the
 * tables that describe the menu's buttons and boxes. A failed walk is handed back as a value
 * beside the texts instead of being thrown.
 */
#include "EditList.h"

#include "Backups.h"
#include "Convert.h"

namespace yk {

EditListTexts editListTexts(const MenuSummary& s) {
    EditListTexts t;
    t.mag = DecimalText(s.mag);
    t.makka = DecimalText(s.makka);
    // Map and floor numbers are shown in hexadecimal, marked by the trailing h; the other values
    // are decimal.
    t.basyo = QStringLiteral("マップNo. ") + HexText(s.mapNumber) + QStringLiteral(" h");
    t.basyoKaisuu = QStringLiteral("No. ") + HexText(s.floor) + QStringLiteral(" h");
    // The phase is stored from 0 and shown from 1: 0 gives "1/28 Moon" and 27 gives "28/28 Moon".
    // The sum is an int and is cast back to a word for the conversion.
    t.moon = DecimalText(std::int16_t(s.moonPhase + 1)) + QStringLiteral("/28 Moon");
    return t;
}

EditListLoad loadEditList(const SaveRef& save) {
    EditListLoad load;
    try {
        load.texts = editListTexts(LayoutWalk(save));
    } catch (const SaveError& e) {
        // The texts are assigned only after the walk and the conversion succeed, so with an error
        // set they are all still empty.
        load.error = e;
    }
    return load;
}

const QString MenuMessageInitial = QStringLiteral("メッセージの表示欄です。");

// Each row ties a control to its caption, its help text and the target it opens. The array size is
// fixed, so a new button needs the count raised too.
const std::array<MenuButton, 11> MenuButtons{{
    {"CommandMag", QStringLiteral("MAG"), QStringLiteral("現在の所持MAGを改変します"), MenuTarget::Mag},
    {"CommandMakka", QStringLiteral("マッカ"), QStringLiteral("現在の所持金を改変します"), MenuTarget::Makka},
    {"CommandMoon", QStringLiteral("MOON"), QStringLiteral("現在の月齢を改変します"), MenuTarget::Moon},
    {"CommandMAP", QStringLiteral("MAPPING"), QStringLiteral("ロード時のパーティーの出現場所を改変します"),
     MenuTarget::Map},
    {"CommandItem", QStringLiteral("ITEM"), QStringLiteral("所持アイテムを改変します"), MenuTarget::Item},
    {"CommandEditCha", QStringLiteral("STATUS"), QStringLiteral("仲間及び人物の情報を改変します"),
     MenuTarget::EditCha},
    {"CommandChnge", QStringLiteral("CHNGE"), QStringLiteral("COMP内のメンバーの並び替えを行います"),
     MenuTarget::Chnge},
    {"CommandDDS", QStringLiteral("DDS"), QStringLiteral("COMP内の召還呪文のファイル化と人物の召還"),
     MenuTarget::DDS},
    {"CommandSYStem", QStringLiteral("SYSTEM"),
     QStringLiteral("フラグ操作等を含む雑多な改変をまとめてあります"), MenuTarget::SYStem},
    {"CommandRefile", QStringLiteral("Other_File"), QStringLiteral("セーブファイルの選択に戻ります"),
     MenuTarget::Refile},
    {"CommandBackup", BackupButtonText, QStringLiteral("バックアップから、セーブファイルを元に戻します"),
     MenuTarget::Backup},
}};

// The last member of a row points to the text its box shows, so one loop can fill the boxes from
// an EditListTexts.
const std::array<MenuField, 5> MenuFields{{
    {"TextMag", QStringLiteral("所持MAG"), QStringLiteral("現在の所持MAGの確認欄です"), Qt::AlignRight,
     &EditListTexts::mag},
    {"TextMakka", QStringLiteral("所持マッカ"), QStringLiteral("現在の所持マッカの確認欄です。"),
     Qt::AlignRight, &EditListTexts::makka},
    {"TextBasyo", QStringLiteral("マップ番号"), QStringLiteral("現在位置の確認欄です"), Qt::AlignHCenter,
     &EditListTexts::basyo},
    {"TextBasyoKaisuu", QStringLiteral("フロア"), QStringLiteral("今何階にいるのかを表示しています。"),
     Qt::AlignHCenter, &EditListTexts::basyoKaisuu},
    {"TextMoon", QStringLiteral("月齢"), QStringLiteral("現在の月齢の確認欄です"), Qt::AlignHCenter,
     &EditListTexts::moon},
}};

} // namespace yk
