#include "editors/ItemEditor.h"

#include "core/save/SaveImage.h"

#include "core/text/Convert.h"

#include <QLocale>
#include <cctype>
#include <cmath>
#include <vector>

namespace yk {

const QString ItemLineSeparator = QStringLiteral(":  ");
const QString ItemIdInitial = QStringLiteral("7FF");
const QString ItemCountInitial = QStringLiteral("0");

const std::array<Gem, GemEntry::Count> Gems{{
    {QStringLiteral("オニキス"), "Label6"},
    {QStringLiteral("クリスタル"), "Label7"},
    {QStringLiteral("アクアマリン"), "Label8"},
    {QStringLiteral("ムーンストーン"), "Label9"},
    {QStringLiteral("アメジスト"), "Label10"},
    {QStringLiteral("ターコイズ"), "Label11"},
    {QStringLiteral("ローズクォーツ"), "Label12"},
    {QStringLiteral("ラピスラズリ"), "Label13"},
    {QStringLiteral("ガーネット"), "Label14"},
    {QStringLiteral("オパール"), "Label15"},
    {QStringLiteral("トパーズ"), "Label22"},
    {QStringLiteral("パール"), "Label16"},
    {QStringLiteral("ルビー"), "Label17"},
    {QStringLiteral("サファイア"), "Label18"},
    {QStringLiteral("エメラルド"), "Label19"},
    {QStringLiteral("ダイヤモンド"), "Label20"},
}};

namespace {

QString idPart(const QString& hex) { return (hex + QStringLiteral("   ")).left(ItemIdChars); }

// A count as the user entered it, in decimal (12, or 1.5), with as many digits as it
// takes to read back as the same number (3.4999999999999996 is no 3.5). An entry too
// large for a number keeps a text that reads back as such, so that the apply refuses it.
QString countText(double v) {
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The hexadecimal digits an entry holds before its first other character, leading zeros
// and blanks not counted: how wide the id the user typed is.
int hexDigits(const QString& text) {
    int digits = 0;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if (c.unicode() > 0x7F || !std::isxdigit(c.unicode()))
            break;
        if (digits > 0 || c != u'0')
            ++digits;
    }
    return digits;
}

} // namespace

QString itemLine(std::int16_t id, const QString& count) {
    return idPart(HexText(id)) + ItemLineSeparator + count;
}

QString itemIdPart(const QString& line) { return line.left(ItemIdChars); }

QString itemCountPart(const QString& line) {
    const qsizetype at = line.indexOf(ItemLineSeparator);
    return at < 0 ? QString() : line.mid(at + ItemLineSeparator.size());
}

LoadResult ItemEditor::load(const SaveImage& file) {
    try {
        Lines lines;
        GemTexts gems;
        for (int i = 0; i < ItemEntry::Count; ++i)
            lines[i] = itemLine(std::int16_t(readField(file, ItemIds[i])),
                                DecimalText(readField(file, ItemCounts[i])));
        for (int g = 0; g < GemEntry::Count; ++g)
            gems[g] = DecimalText(readField(file, GemCounts[g]));
        lines_ = loadedLines_ = lines;
        gems_ = loadedGems_ = gems;
    } catch (const SaveError& e) {
        return e;
    }
    return std::nullopt;
}

ItemBoxes ItemEditor::select(int k) const {
    const QString& line = lines_.at(k);
    // Four hexadecimal digits always fit a word.
    const auto id = FitWidth(ValueFromHexText(itemIdPart(line)), Width::Word);
    return {HexText(std::int16_t(id.value_or(0))), HexTextOfNumber(ValueFromHexText(itemCountPart(line)))};
}

ItemEditor::Replace ItemEditor::replace(int k, const QString& idText, const QString& countEntry) {
    // The id is a word: at most four digits, 8000 to FFFF being its negative patterns. A
    // longer id would be cut in the line, so it is refused.
    if (hexDigits(idText) > ItemIdChars)
        return Replace::BadId;
    const auto id = FitWidth(ValueFromHexText(idText), Width::Word);
    if (!id)
        return Replace::BadId;
    lines_.at(k) = itemLine(std::int16_t(*id), countText(ValueFromText(countEntry)));
    return Replace::Done;
}

void ItemEditor::fillBoxes() {
    if (selected_ >= 0)
        boxes_ = select(selected_);
}

ItemEditor::Replace ItemEditor::replaceSelected() {
    return selected_ < 0 ? Replace::Done : replace(selected_, boxes_.id, boxes_.count);
}

ApplyResult ItemEditor::apply(const SaveRef& save) const {
    return changeImage(save, [&](SaveImage& image) { return apply(image); });
}

ApplyResult ItemEditor::apply(SaveImage& save) const {
    std::vector<FieldEntry> fields;
    fields.reserve(2 * ItemEntry::Count + GemEntry::Count);
    // A line's two values are named by its place in the list, the gems by their names.
    const QString list = QStringLiteral("List1");
    for (int i = 0; i < ItemEntry::Count; ++i) {
        const QString line = QStringLiteral("所持アイテム %1 行目").arg(i + 1);
        fields.push_back(shownAs(numberEntry(ItemIds[i], Shown::Hex, {}, itemIdPart(lines_[i])),
                                 line + QStringLiteral("の番号"), list));
        fields.push_back(shownAs(numberEntry(ItemCounts[i], Shown::Decimal, {}, itemCountPart(lines_[i])),
                                 line + QStringLiteral("の個数"), list));
    }
    for (int g = 0; g < GemEntry::Count; ++g)
        fields.push_back(shownAs(numberEntry(GemCounts[g], Shown::Decimal, {}, gems_[g]), Gems[g].name,
                                 QStringLiteral("Text2_%1").arg(g)));
    return applyFields(save, fields);
}

} // namespace yk
