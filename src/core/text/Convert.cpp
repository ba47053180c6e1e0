#include "core/text/Convert.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <limits>

namespace yk {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

int digitValue(QChar c, int base) {
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d < base ? d : -1;
}

// "&H" and "&O" numbers. Up to 32 bits the top halves of the word and long ranges fold
// to negative values, so that every bit pattern of a word or long can be entered; a
// longer number keeps its value and is therefore a bad value for every width.
double radixValue(const QString& s, qsizetype from, int base) {
    double v = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        if (d < 0)
            break;
        v = v * base + d;
    }
    if (v >= 0x8000 && v <= 0xFFFF)
        return v - 65536.0;
    if (v >= 2147483648.0 && v <= 4294967295.0)
        return v - 4294967296.0;
    return v;
}

double decimalValue(const QString& s) {
    qsizetype i = 0;
    auto digits = [&] {
        QByteArray out;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            out += char(s[i++].unicode());
        return out;
    };
    auto sign = [&] {
        return i < s.size() && (s[i] == u'+' || s[i] == u'-') ? QByteArray(1, char(s[i++].unicode()))
                                                              : QByteArray();
    };
    const QByteArray numberSign = sign();
    const QByteArray whole = digits();
    QByteArray fraction;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        fraction = digits();
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    // An exponent counts only with digits; "3e" is the number 3.
    QByteArray exponentSign, exponent;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        ++i;
        exponentSign = sign();
        exponent = digits();
    }
    QByteArray number = numberSign + whole + '.' + fraction;
    if (!exponent.isEmpty())
        number += 'e' + exponentSign + exponent;
    bool ok = false;
    const double v = number.toDouble(&ok); // C locale, whatever the user's locale
    if (ok)
        return v;
    // Out of double's range (the text itself is a well-formed number): a number of at
    // least 1 overflowed to infinity, a smaller one underflowed to 0.
    const QByteArray mantissa = whole + fraction;
    qsizetype lead = 0;
    while (lead < mantissa.size() && mantissa[lead] == '0')
        ++lead;
    if (lead == mantissa.size())
        return 0;
    // The exponent's value, held at a bound far beyond any mantissa's length, so that
    // neither leading zeros nor a great many digits decide the side: 1e-0000000000000400
    // is tiny, and a thousand-digit mantissa with such an exponent is still weighed.
    constexpr std::int64_t ExponentBound = 1'000'000'000'000'000;
    std::int64_t power = 0;
    for (char c : exponent) {
        const std::int64_t next = power * 10 + (c - '0');
        power = next < ExponentBound ? next : ExponentBound;
    }
    if (exponentSign == "-")
        power = -power;
    const bool atLeastOne = whole.size() - lead + power > 0;
    const bool negative = numberSign == "-";
    return !atLeastOne ? (negative ? -0.0 : 0.0)
           : negative  ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
}

} // namespace

QString asciiNumberText(const QString& text) {
    QString s = text;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if ((u >= u'０' && u <= u'９') || (u >= u'Ａ' && u <= u'Ｆ') || (u >= u'ａ' && u <= u'ｆ') ||
            u == u'＋' || u == u'－' || u == u'．')
            c = QChar(u - (u'０' - u'0'));
        else if (u == u'\u2212') // the minus sign some input methods type for "－"
            c = u'-';
        else if (u == u'\u3000') // the ideographic space
            c = u' ';
    }
    return s;
}

double ValueFromText(const QString& entry) {
    const QString text = asciiNumberText(entry);
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s += c;
    if (s.size() >= 2 && s[0] == u'&') {
        if (s[1] == u'h' || s[1] == u'H')
            return radixValue(s, 2, 16);
        if (s[1] == u'o' || s[1] == u'O')
            return radixValue(s, 2, 8);
    }
    return decimalValue(s);
}

std::optional<double> ValueOfWholeText(const QString& text) {
    const QString s = asciiNumberText(text).trimmed();
    if (s.size() >= 2 && s[0] == u'&') {
        const int base = s[1] == u'h' || s[1] == u'H' ? 16 : s[1] == u'o' || s[1] == u'O' ? 8 : 0;
        if (base == 0 || s.size() == 2)
            return std::nullopt;
        for (qsizetype i = 2; i < s.size(); ++i)
            if (digitValue(s[i], base) < 0)
                return std::nullopt;
        return ValueFromText(s);
    }
    // Sign, digits, an optional fraction and exponent, and nothing else.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    if (!number.match(s).hasMatch())
        return std::nullopt;
    return ValueFromText(s);
}

std::optional<std::int64_t> FitWidth(double value, Width width) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Halves go to the even neighbour: the default floating-point rounding mode.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    double lo = 0, hi = 0;
    switch (width) {
    case Width::Byte: lo = 0, hi = 255; break;
    case Width::Word: lo = -32768, hi = 32767; break;
    case Width::Long: lo = -2147483648.0, hi = 2147483647.0; break;
    }
    if (r < lo || r > hi)
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

QString HexText(std::uint8_t value) { return QString::number(value, 16).toUpper(); }
QString HexText(std::int16_t value) { return QString::number(std::uint16_t(value), 16).toUpper(); }
QString HexText(std::int32_t value) { return QString::number(std::uint32_t(value), 16).toUpper(); }
QString HexTextOfNumber(double value) {
    const auto v = FitWidth(value, Width::Long);
    return v ? HexText(std::int32_t(*v)) : QString();
}
QString DecimalText(std::int64_t value) { return QString::number(value); }

QByteArray toLittleEndian(std::int64_t value, Width width) {
    QByteArray b(int(width), '\0');
    for (int i = 0; i < int(width); ++i)
        b[i] = char((value >> (8 * i)) & 0xFF);
    return b;
}

std::int64_t fromLittleEndian(const QByteArray& bytes, std::int64_t at, Width width) {
    const auto u = [&](int i) { return std::uint32_t(std::uint8_t(bytes[qsizetype(at + i)])); };
    switch (width) {
    case Width::Byte: return u(0);
    case Width::Word: return std::int16_t(u(0) | u(1) << 8);
    case Width::Long: return std::int32_t(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24);
    }
    return 0;
}

} // namespace yk
