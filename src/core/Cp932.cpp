#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace yk {

QString decodeCp932(const QByteArray& field) {
    const qsizetype zero = field.indexOf('\0');
    QStringDecoder decoder("windows-31j");
    return decoder.decode(zero < 0 ? field : field.left(zero));
}

std::optional<QByteArray> encodeCp932(const QString& text) {
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace yk
