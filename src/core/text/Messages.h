#pragma once
// The texts the save core adds to what it tells (the forms' own shared texts, titles and
// captions, are in src/ui/MessageBoxes.h).
#include <QString>

namespace yk::Text {

// What a failed write adds when nothing reached the save.
inline const QString NothingWritten = QStringLiteral("何も書き込んでいません。");
inline const QString SaveUnchanged = QStringLiteral("セーブファイルは元のままです。");

} // namespace yk::Text
