#include "editors/MahouEditor.h"

#include "core/text/Convert.h"

#include <algorithm>

namespace yk {

const std::array<QString, 34> MagicFamilies{
    QStringLiteral("無し"),   QStringLiteral("アギ"),       QStringLiteral("ザン"),
    QStringLiteral("ダーム"), QStringLiteral("ジオ"),       QStringLiteral("ブフ"),
    QStringLiteral("ハマ"),   QStringLiteral("メギド"),     QStringLiteral("治癒"),
    QStringLiteral("精神"),   QStringLiteral("操魔"),       QStringLiteral("禁為"),
    QStringLiteral("幻術"),   QStringLiteral("黒魔術"),     QStringLiteral("操力"),
    QStringLiteral("結界"),   QStringLiteral("回復"),       QStringLiteral("呪い"),
    QStringLiteral("戦士"),   QStringLiteral("獣"),         QStringLiteral("鳥"),
    QStringLiteral("大獣"),   QStringLiteral("火炎"),       QStringLiteral("氷結"),
    QStringLiteral("水"),     QStringLiteral("毒"),         QStringLiteral("舞踏"),
    QStringLiteral("歌"),     QStringLiteral("針"),         QStringLiteral("格闘"),
    QStringLiteral("闘士"),   QStringLiteral("ファイター"), QStringLiteral("ＣＯＭＰ"),
    QStringLiteral("矢"),
};

namespace {
const QString NoMagic = QStringLiteral("無し");
const QString NewLine = QStringLiteral("10 00");

std::uint8_t hexPart(const QString& part) {
    // Two characters hold at most FF.
    return std::uint8_t(std::clamp(ValueFromHexText(part), 0.0, 255.0));
}
QString hexOfBox(const QString& text) { return HexTextOfNumber(ValueFromHexText(text)); }
} // namespace

QString magicLine(std::uint8_t first, std::uint8_t second) { return HexText(first) + u' ' + HexText(second); }

std::array<std::uint8_t, 2> magicLineBytes(const QString& line) {
    return {hexPart(line.left(2)), hexPart(line.right(2))};
}

MahouEditor::MahouEditor() : lines_{NoMagic}, loadedLines_{NoMagic} {
    // The dialog's own load runs before the status editor fills the list: line 0 ("無し")
    // is selected and its bytes, which read as 0 and 0, stand in the boxes.
    select(0);
}

void MahouEditor::load(int count, const QByteArray& entries) {
    initial_ = DecimalText(count);
    setCount(count);
    for (int e = 0; e < count; ++e)
        lines_[e] = magicLine(std::uint8_t(entries[2 * e]), std::uint8_t(entries[2 * e + 1]));
    // The boxes show the bytes of the line that stays selected, as a click of it would:
    // "<=置き換え" with untouched boxes then writes back what the line holds, never the 0 0
    // that "無し" read as before the list was filled.
    select(selected_);
    loadedLines_ = lines_;
}

void MahouEditor::setCount(int c) {
    count_ = DecimalText(c);
    while (lines_.size() > c)
        lines_.removeLast();
    while (lines_.size() < c)
        lines_.append(NewLine);
    if (selected_ >= lines_.size())
        selected_ = -1;
}

int MahouEditor::count() const { return int(ValueFromText(count_)); }
int MahouEditor::initialCount() const { return int(ValueFromText(initial_)); }

void MahouEditor::more() {
    if (count() < MaxMagicCount)
        setCount(count() + 1);
}

void MahouEditor::fewer() {
    if (count() > 0)
        setCount(count() - 1);
}

void MahouEditor::select(int k) {
    if (k < 0 || k >= lines_.size())
        return;
    selected_ = k;
    const QString& line = lines_[k];
    boxes_ = {hexOfBox(line.left(2)), hexOfBox(line.right(2))};
}

void MahouEditor::replace() {
    if (selected_ < 0)
        return;
    lines_[selected_] = hexOfBox(boxes_[0]) + u' ' + hexOfBox(boxes_[1]);
}

QByteArray MahouEditor::entryBytes() const {
    QByteArray out;
    out.reserve(2 * lines_.size());
    for (const QString& line : lines_) {
        const auto b = magicLineBytes(line);
        out += char(b[0]);
        out += char(b[1]);
    }
    return out;
}

} // namespace yk
