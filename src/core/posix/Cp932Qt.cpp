/*
 * Converts between windows-31j bytes and QString; encode gives nothing when the text cannot be
 * fully converted, while decode reports no error.
 */
#include "Cp932Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace yk::cp932 {

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(bytes);
}

std::optional<QByteArray> encode(const QString& text) {
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace yk::cp932
