/*
 * Builds the edit menu's contents from a save image already in memory: one walk yields the texts,
 * the layout and the stamp, and the undo state is added after it. The table at the end links each
 * summary box to its text.
 */
#include "editors/EditListEditor.h"

#include "core/save/SaveImage.h"
#include "core/text/Convert.h"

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

EditListMenu editListMenu(const SaveImage& save, std::optional<std::int64_t> told) {
    // Outside the try on purpose: without a walk there is no layout to edit by, so its SaveError
    // goes on to the caller.
    const WalkedSave walked = walkImage(save);
    EditListMenu menu;
    menu.texts = editListTexts(walked.summary);
    menu.layout = walked.layout;
    menu.stamp = walked.stamp;
    try {
        // When this throws, undo keeps its default value and the rest of the menu is already
        // filled in.
        menu.undo = undoState(save, told);
    } catch (const SaveError&) {
        // A store that cannot be read offers nothing to undo; the menu opens all the same.
    }
    return menu;
}

const QString MenuMessageInitial = QStringLiteral("メッセージの表示欄です。");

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
