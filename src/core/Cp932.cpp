#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

namespace yk {

QString decodeCp932(const QByteArray& field) {
    const qsizetype zero = field.indexOf('\0');
    QStringDecoder decoder("windows-31j");
    return decoder.decode(zero < 0 ? field : field.left(zero));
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

} // namespace

std::optional<QByteArray> encodeCp932(const QString& text) {
    // A high surrogate at the end has no partner; an encoder keeps it back as the start
    // of a pair still to come and drops it, so it is refused here like one inside.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        return std::nullopt;
    QString s = text;
    for (const auto& [jis, cp932] : JisTwins)
        s.replace(QChar(jis), QChar(cp932));
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(s);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace yk
