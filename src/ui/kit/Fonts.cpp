#include "ui/kit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace yk::ui {

QFont fixedPitchJapaneseFont(int pointSize) {
    const QString preferred = QStringLiteral("ＦＡ ゴシック");
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    QString chosen;
    if (families.contains(preferred))
        chosen = preferred;
    else {
        // Debian's, then Windows' own (MS Gothic, in its English and Japanese names), then
        // other free ones.
        for (const QString& f : {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("MS Gothic"),
                                 QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                                 QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")})
            if (families.contains(f)) {
                chosen = f;
                break;
            }
        if (chosen.isEmpty())
            for (const QString& f : families)
                if (QFontDatabase::isFixedPitch(f)) {
                    chosen = f;
                    break;
                }
    }
    QFont font = chosen.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(chosen);
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void useJapaneseUiFont() {
    // Debian's Noto, or the Japanese faces Windows has for its own windows (Yu Gothic UI
    // from Windows 8.1 on, Meiryo UI before): Windows' default face has no kana and would
    // leave Japanese text to a fallback of other metrics.
    for (const QString& family :
         {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")}) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
        return;
    }
}

} // namespace yk::ui
