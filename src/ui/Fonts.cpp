/*
 * Picks the program's fonts by asking Qt's font database what is installed, so a missing family
 * leads to a fallback or leaves things unchanged.
 */
#include "Fonts.h"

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
        for (const QString& f : {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                                 QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")})
            if (families.contains(f)) {
                chosen = f;
                break;
            }
        // Reached with none of the named families installed: the first Japanese family that is
        // fixed-pitch wins. If there is none either, chosen stays empty and the system's own fixed
        // font is taken.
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
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::hasFamily(family))
        return;
    // A copy of the current font, so that its size and weight stay and only the family changes.
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}

} // namespace yk::ui
