#include "EditList.h"

#include "Convert.h"

namespace yk {

EditListTexts editListTexts(const MenuSummary& s) {
    EditListTexts t;
    t.mag = DecimalText(s.mag);
    t.makka = DecimalText(s.makka);
    t.basyo = QStringLiteral("マップNo. ") + HexText(s.mapNumber) + QStringLiteral(" h");
    t.basyoKaisuu = QStringLiteral("No. ") + HexText(s.floor) + QStringLiteral(" h");
    t.moon = DecimalText(std::int16_t(s.moonPhase + 1)) + QStringLiteral("/28 Moon");
    return t;
}

EditListLoad loadEditList(const QString& savePath) {
    EditListLoad load;
    try {
        load.texts = editListTexts(LayoutWalk(savePath));
    } catch (const SaveError& e) {
        load.error = e;
    }
    return load;
}

const QString MenuMessageInitial = QStringLiteral("メッセージの表示欄です。");

const std::array<MenuHelp, 10> MenuButtons{{
    {"CommandMag", QStringLiteral("MAG"), QStringLiteral("現在の所持MAGを改変します")},
    {"CommandMakka", QStringLiteral("マッカ"), QStringLiteral("現在の所持金を改変します")},
    {"CommandMoon", QStringLiteral("MOON"), QStringLiteral("現在の月齢を改変します")},
    {"CommandMAP", QStringLiteral("MAPPING"), QStringLiteral("ロード時のパーティーの出現場所を改変します")},
    {"CommandItem", QStringLiteral("ITEM"), QStringLiteral("所持アイテムを改変します")},
    {"CommandEditCha", QStringLiteral("STATUS"), QStringLiteral("仲間及び人物の情報を改変します")},
    {"CommandChnge", QStringLiteral("CHNGE"), QStringLiteral("COMP内のメンバーの並び替えを行います")},
    {"CommandDDS", QStringLiteral("DDS"), QStringLiteral("COMP内の召還呪文のファイル化と人物の召還")},
    {"CommandSYStem", QStringLiteral("SYSTEM"), QStringLiteral("フラグ操作等を含む雑多な改変をまとめてあります")},
    {"CommandRefile", QStringLiteral("Other_File"), QStringLiteral("セーブファイルの選択に戻ります")},
}};

const std::array<MenuHelp, 5> MenuFields{{
    {"TextMag", QString(), QStringLiteral("現在の所持MAGの確認欄です")},
    {"TextMakka", QString(), QStringLiteral("現在の所持マッカの確認欄です。")},
    {"TextBasyo", QString(), QStringLiteral("現在位置の確認欄です")},
    {"TextBasyoKaisuu", QString(), QStringLiteral("今何階にいるのかを表示しています。")},
    {"TextMoon", QString(), QStringLiteral("現在の月齢の確認欄です")},
}};

} // namespace yk
