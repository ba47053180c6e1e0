#pragma once
// The program's own texts that more than one form shows.
#include <QString>

namespace yk::Text {

inline const QString AppTitle = QStringLiteral("ヨミカド セーブエディタ");
inline const QString ErrorTitle = QStringLiteral("えら～");
// What a value that does not fit its field shows.
inline const QString BadValue = QStringLiteral("一部正しくない値が代入されています（処理をスキップします）");
inline const QString Apply = QStringLiteral("改変の反映");
inline const QString Discard = QStringLiteral("破棄");
// What a failed write adds when nothing reached the save.
inline const QString NothingWritten = QStringLiteral("何も書き込んでいません。");
inline const QString SaveUnchanged = QStringLiteral("セーブファイルは元のままです。");

} // namespace yk::Text
