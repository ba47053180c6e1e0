#include "core/text/Cp932.h"

#include "core/text/Cp932Codec.h"

#include <utility>

namespace yk {

QString decodeCp932(const QByteArray& field) {
    const qsizetype zero = field.indexOf('\0');
    return cp932::decode(zero < 0 ? field : field.left(zero));
}

namespace {

// Characters of the JIS X 0208 table whose twin in code page 932 has another code point;
// input methods that follow JIS type them (a wave dash for "～", a minus for "－").
constexpr std::pair<char16_t, char16_t> JisTwins[] = {
    {u'\u301C', u'\uFF5E'}, // wave dash: fullwidth tilde
    {u'\u2016', u'\u2225'}, // double vertical line: parallel to
    {u'\u2212', u'\uFF0D'}, // minus sign: fullwidth hyphen-minus
    {u'\u2014', u'\u2015'}, // em dash: horizontal bar
    {u'\u00A2', u'\uFFE0'}, // cent sign
    {u'\u00A3', u'\uFFE1'}, // pound sign
    {u'\u00AC', u'\uFFE2'}, // not sign
};

// Whether the text holds a surrogate without its partner. Converters differ on one at the
// end (Qt's waits for its partner and drops it, Windows writes a default character).
bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> encodeCp932(const QString& text) {
    if (hasLoneSurrogate(text))
        return std::nullopt;
    QString s = text;
    for (const auto& [jis, cp932] : JisTwins)
        s.replace(QChar(jis), QChar(cp932));
    return cp932::encode(s);
}

} // namespace yk
