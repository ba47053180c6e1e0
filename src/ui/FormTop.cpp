/*
 * Shows a read-only introduction over two buttons, one going on to the folder selection and one
 * closing the window.
 */
#include "ui/FormTop.h"

#include "editors/StartUpEditor.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormTop::FormTop() {
    setupForm(this, "FormTop", QStringLiteral("紹介と注意"));
    auto* text = named(new QPlainTextEdit, QStringLiteral("Text1"), QStringLiteral("紹介と注意"));
    text->setReadOnly(true);
    // The introduction becomes one string with a newline after each line, so the box breaks it
    // where IntroLines does.
    QString intro;
    for (const QString& line : IntroLines)
        intro += line + u'\n';
    text->setPlainText(intro);
    text->setMinimumSize(440, 150);

    auto* accept = commandButton(QStringLiteral("Command1"), QStringLiteral("上記の内容を承認の上使用する"));
    auto* stop = commandButton(QStringLiteral("Command2"), QStringLiteral("使用を中断する"));
    // The accept button passes this window on as the one the folder selection takes over from.
    connect(accept, &QPushButton::clicked, this, [this] { showFolSele(this); });
    connect(stop, &QPushButton::clicked, this, &QWidget::close);
    // Escape does nothing here: the only way out ends the program.
    setDefaultButton(this, accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(accept);
    layout->addWidget(stop);
    finishForm(this);
}

} // namespace yk::ui
