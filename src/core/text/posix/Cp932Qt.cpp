// Code page 932 on systems without it: Qt's "windows-31j" (ICU's table), read once into
// tables and mended where it differs from the Windows converter, so that a save's texts read
// and write the same on every system. ICU turns the control codes 1A, 1C and 7F round, has
// no character for 80, A0 and FD-FF (Windows: U+0080 and the private-use U+F8F0-U+F8F3),
// reads a two-byte code without a character as one or two substitutes (Windows: "・" for
// the two bytes), and writes U+F86F as 87 82, which reads back as another character.
#include "core/text/Cp932Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstdint>
#include <utility>

namespace yk::cp932 {

namespace {

bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// The lead bytes 81-9F and E0-FC as 0-59.
int leadIndex(unsigned b) { return b <= 0x9F ? int(b - 0x81) : int(b - 0xE0 + 31); }

// What Windows reads a two-byte code without a character as.
constexpr char16_t Undefined = 0x30FB; // "・"

constexpr std::pair<unsigned char, char16_t> OneByteMends[] = {
    {0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}, {0x80, 0x0080},
    {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

struct Tables {
    std::array<char16_t, 256> one{};                 // a one-byte code's unit (0: a lead byte)
    std::array<std::array<char16_t, 256>, 60> two{}; // by lead byte and trail byte
    std::array<std::uint16_t, 0x10000> bytes{};      // a unit's code (0: none; FF one byte, 8140 two)

    Tables() {
        QStringDecoder decoder("windows-31j");
        const auto decoded = [&](const char* p, qsizetype n) {
            const QString s = decoder.decode(QByteArrayView(p, n));
            decoder.resetState();
            return s;
        };
        for (unsigned b = 1; b < 256; ++b) {
            if (isLead(b))
                continue;
            const char c = char(b);
            const QString s = decoded(&c, 1);
            one[b] = s.size() == 1 ? s[0].unicode() : Undefined;
        }
        for (const auto& [b, unit] : OneByteMends)
            one[b] = unit;
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(lead))
                continue;
            for (unsigned trail = 1; trail < 256; ++trail) {
                const char c[2] = {char(lead), char(trail)};
                const QString s = decoded(c, 2);
                const bool read = s.size() == 1 && s[0] != QChar::ReplacementCharacter && s[0] != u'\x1A';
                two[leadIndex(lead)][trail] = read ? s[0].unicode() : Undefined;
            }
        }
        // A unit is written as the code Qt writes it as, when that code reads back as the
        // unit: a unit without a form comes out as a substitute, which reads back as another.
        // (The encoder's error flag stays set once a unit had no form.)
        QStringEncoder encoder("windows-31j");
        for (unsigned u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const QChar c{char16_t(u)};
            const QByteArray b = encoder.encode(QStringView(&c, 1));
            if (b.isEmpty() || b.size() > 2)
                continue;
            const auto first = static_cast<unsigned char>(b[0]);
            const std::uint16_t code =
                b.size() == 1 ? first : std::uint16_t(first << 8 | static_cast<unsigned char>(b[1]));
            if (unitOf(code) == u)
                bytes[u] = code;
        }
        for (const auto& [b, unit] : OneByteMends)
            bytes[unit] = b;
    }
    char16_t unitOf(std::uint16_t code) const {
        return code < 0x100 ? one[code] : isLead(code >> 8) ? two[leadIndex(code >> 8)][code & 0xFF] : 0;
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

QString decode(const QByteArray& bytes) {
    const Tables& t = tables();
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!isLead(b)) {
            out += QChar(t.one[b]);
            continue;
        }
        if (i + 1 >= n)
            break; // a lead byte without its trail byte
        out += QChar(t.two[leadIndex(b)][static_cast<unsigned char>(bytes[++i])]);
    }
    return out;
}

std::optional<QByteArray> encode(const QString& text) {
    const Tables& t = tables();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const std::uint16_t code = c.isSurrogate() ? 0 : t.bytes[c.unicode()];
        if (code == 0)
            return std::nullopt;
        if (code > 0xFF)
            out += char(code >> 8);
        out += char(code & 0xFF);
    }
    return out;
}

} // namespace yk::cp932
