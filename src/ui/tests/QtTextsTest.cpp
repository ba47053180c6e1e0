// Qt's own texts read in Japanese, as the rest of the program: the test's main loads Qt's
// translation as the editor's main does.
#include "ui/kit/QtTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace yk;

namespace {

bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3040; });
}

TEST(QtTexts, ATextBoxsContextMenuIsInJapanese) {
    QLineEdit box;
    box.setText(QStringLiteral("ナオヤ"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    ASSERT_GE(texts.size(), 7);
    SCOPED_TRACE(texts.join(u'|').toStdString());
    for (const QString& text : texts)
        EXPECT_TRUE(hasJapanese(text))
            << "not translated: " << text.toStdString() << "; Qt's translation is "
            << "looked for in " << ui::qtTranslationFolders().join(", ").toStdString();
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.join(u'|').contains(QLatin1String(english))) << english;
}

} // namespace
