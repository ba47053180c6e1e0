#pragma once
// The code page 932 converter of the platform: Qt's "windows-31j" where Qt has it
// (posix/Cp932Qt.cpp), the system's code page 932 tables on Windows (windows/Cp932Win.cpp).
#include <QByteArray>
#include <QString>
#include <optional>

namespace yk::cp932 {

// Decodes bytes that hold no 0 byte; a lone lead byte at the end is dropped.
QString decode(const QByteArray& bytes);
// The bytes of a text, or nothing when a character has no form (the caller refuses lone
// surrogates first).
std::optional<QByteArray> encode(const QString& text);

} // namespace yk::cp932
