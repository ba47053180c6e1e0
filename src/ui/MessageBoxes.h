#pragma once
// The program's message boxes, which tests answer in advance instead of a modal box.
#include <QString>
#include <functional>

class QWidget;

namespace yk::ui {

// Modal message with one OK button. Every message of the program goes through here.
void showMessage(QWidget* parent, const QString& text, const QString& title);
void showBadValueMessage(QWidget* parent);
// Tests install a hook that receives every message instead of a modal box; an empty
// function restores the boxes.
using MessageHook = std::function<void(const QString& text, const QString& title)>;
void setMessageHook(MessageHook hook);
// Modal question with Yes and No buttons (No is the default); true for Yes. Tests answer
// it through their own hook.
bool askYesNo(QWidget* parent, const QString& text, const QString& title);
using QuestionHook = std::function<bool(const QString& text, const QString& title)>;
void setQuestionHook(QuestionHook hook);

} // namespace yk::ui
