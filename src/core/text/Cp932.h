#pragma once
// Text fields of the save are code page 932 (Shift-JIS with the NEC and IBM rows).
#include <QByteArray>
#include <QString>
#include <optional>

namespace yk {

// The text of a fixed-width field: its bytes up to the first 0 byte, decoded. A lone
// lead byte at the end is dropped.
QString decodeCp932(const QByteArray& field);
// The bytes of a text, or nothing when a character has no code page 932 form. The JIS
// forms of the few characters whose code page 932 twin has another code point (the wave
// dash "〜" for "～", the minus sign for "－", …) are written as that twin.
std::optional<QByteArray> encodeCp932(const QString& text);

} // namespace yk
