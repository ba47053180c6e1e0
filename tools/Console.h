#pragma once
// What the command-line tools write to the console: UTF-8 text, and whether standard output
// took all of it (a listing cut short by a full disk is no success a script may go on from).
#include <QByteArray>
#include <QString>
#include <cstdio>

namespace yk::console {

inline void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

// Whether everything printed to standard output reached it.
inline bool outputComplete() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

inline const QString OutputCutShort = QStringLiteral("標準出力に書き出せませんでした。出力は途中までです。");

} // namespace yk::console
