/*
 * Modal boxes that tell or ask, each kind with a hook that can stand in for it. A call looks at
 * its hook first: one that is set takes the call and gives any answer, and no box is built.
 * Otherwise the box lives on the stack, exec blocks until it closes, and the button pressed
 * decides the result.
 */
#include "ui/kit/MessageBoxes.h"

#include "core/text/Messages.h"
#include "ui/kit/FormKit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace yk::ui {

namespace {
MessageHook& hook() {
    static MessageHook h;
    return h;
}
} // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

namespace {
// A window manager cuts a caption that does not fit the title bar: a box with a short text
// is made wide enough for its whole title beside the close box.
void roomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // Four font heights are added for what shares the title bar: a caption of 200 pixels in a font
    // 16 high asks for 264.
    const int width = captionWidth(&box) + 4 * QFontMetrics(box.font()).height();
    // A spacer of no height in a new last row, across all columns, widens the box without moving
    // its contents.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

void showMessage(QWidget* parent, const QString& text, const QString& title) {
    if (hook()) {
        hook()(text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    roomForTitle(box);
    box.exec();
}

namespace {
QuestionHook& questionHook() {
    static QuestionHook h;
    return h;
}
} // namespace

void setQuestionHook(QuestionHook h) { questionHook() = std::move(h); }

bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
    if (questionHook())
        return questionHook()(text, title);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    // Enter takes No this way; Escape does too, as Qt falls back on the only button with the No
    // role.
    box.setDefaultButton(QMessageBox::No);
    roomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

namespace {
ChoiceHook& choiceHook() {
    static ChoiceHook h;
    return h;
}
} // namespace

void setChoiceHook(ChoiceHook h) { choiceHook() = std::move(h); }

int askChoice(QWidget* parent, const QString& text, const QString& title, const QStringList& answers,
              int defaultAnswer) {
    if (choiceHook())
        return choiceHook()(text, answers, defaultAnswer);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::ActionRole);
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size()) {
        box.setDefaultButton(buttons[defaultAnswer]);
        // Action-role buttons give Qt no role to pick for Escape, so it is set by hand.
        box.setEscapeButton(buttons[defaultAnswer]);
    }
    roomForTitle(box);
    box.exec();
    const auto pressed = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // No known button gives -1 and so the default, returned as passed even when out of range; the
    // third of three answers gives 2.
    return pressed < 0 ? defaultAnswer : int(pressed);
}

void showBadValueMessage(QWidget* parent, const QString& details) {
    showMessage(parent, details.isEmpty() ? Text::BadValue : Text::BadValue + u'\n' + details,
                Text::ErrorTitle);
}

} // namespace yk::ui
