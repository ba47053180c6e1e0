#pragma once
// Conversions between field values and the text editors show and read.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

enum class Width { Byte = 1, Word = 2, Long = 4 };

// The text with the full-width forms an input method types for numbers (digits, signs,
// the decimal point, Ａ to Ｆ and ａ to ｆ, the ideographic space) turned into their ASCII
// forms; every other character stays as it is.
QString asciiNumberText(const QString& text);

// A text as a number, read after asciiNumberText: blanks, tabs and line feeds are dropped; "&H" (or "&O")
// starts a hexadecimal (octal) number; otherwise the longest leading decimal number, 0 if none.
double ValueFromText(const QString& text);
// The same with "&H" put in front: how editors read a box shown in hexadecimal.
inline double ValueFromHexText(const QString& text) { return ValueFromText(QStringLiteral("&H") + text); }

// A text that is a number as a whole, read after asciiNumberText (blanks around it
// allowed, "&H" and "&O" numbers too); nothing for any other text, an empty one included.
std::optional<double> ValueOfWholeText(const QString& text);

// Rounds halves to even and checks the width's range (byte 0..255, word and long signed).
// The result is the field's value, or nothing for a bad value.
std::optional<std::int64_t> FitWidth(double value, Width width);

// Upper-case hexadecimal without leading zeros; negative words and longs show their
// 16- and 32-bit patterns.
QString HexText(std::uint8_t value);
QString HexText(std::int16_t value);
QString HexText(std::int32_t value);
// A number read by ValueFromText, rounded to a long and shown as one; empty when it does
// not fit a long.
QString HexTextOfNumber(double value);
// Decimal digits, "-" before a negative value.
QString DecimalText(std::int64_t value);

// The field's bytes as the save stores them: little-endian, the low bytes of value.
QByteArray toLittleEndian(std::int64_t value, Width width);
// The field at `at` of bytes (which must hold it): byte unsigned, word and long signed.
std::int64_t fromLittleEndian(const QByteArray& bytes, std::int64_t at, Width width);

} // namespace yk
