#pragma once
// The program's fonts: one Japanese face for the windows, a fixed-pitch one for lists.
#include <QFont>

namespace yk::ui {

// "ＦＡ ゴシック" when installed, otherwise a fixed-pitch font with Japanese glyphs (Noto
// Sans Mono CJK JP, on Windows MS Gothic, before any other).
QFont fixedPitchJapaneseFont(int pointSize = 9);
// Makes one Japanese font (Noto Sans CJK JP, where installed; on Windows Yu Gothic UI or
// Meiryo UI) the program's font, so that Latin letters, numerals such as Ⅰ and kana of
// one caption share one design and one set of metrics. Call before the first window is
// built; the fixed-pitch lists keep theirs.
void useJapaneseUiFont();

} // namespace yk::ui
