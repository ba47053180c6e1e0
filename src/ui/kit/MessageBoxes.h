#pragma once
// The program's message boxes, which tests answer in advance instead of a modal box.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The texts more than one form shows: the program's title, the titles of its messages,
// the bad-value message and the captions of the apply and discard buttons.
namespace yk::Text {
inline const QString AppTitle = QStringLiteral("ヨミカド セーブエディタ");
inline const QString ErrorTitle = QStringLiteral("えら～");
// What a value that does not fit its field shows.
inline const QString BadValue = QStringLiteral("一部正しくない値が代入されています（処理をスキップします）");
inline const QString Apply = QStringLiteral("改変の反映");
inline const QString Discard = QStringLiteral("破棄");
} // namespace yk::Text

namespace yk::ui {

// Modal message with one OK button. Every message of the program goes through here.
void showMessage(QWidget* parent, const QString& text, const QString& title);
// The bad-value message, and below its fixed text what details says (the field that
// stopped the apply, its values, what was written).
void showBadValueMessage(QWidget* parent, const QString& details = {});
// Tests install a hook that receives every message instead of a modal box; an empty
// function restores the boxes.
using MessageHook = std::function<void(const QString& text, const QString& title)>;
void setMessageHook(MessageHook hook);
// Modal question with Yes and No buttons (No is the default, for Enter and Escape); true
// for Yes. Tests answer
// it through their own hook.
bool askYesNo(QWidget* parent, const QString& text, const QString& title);
using QuestionHook = std::function<bool(const QString& text, const QString& title)>;
void setQuestionHook(QuestionHook hook);
// Modal question with one button per answer, their captions plain (no mnemonic a bare key
// would press); Enter and Escape give the default answer. The index of the answer. Tests
// answer it through their own hook.
int askChoice(QWidget* parent, const QString& text, const QString& title, const QStringList& answers,
              int defaultAnswer);
using ChoiceHook = std::function<int(const QString& text, const QStringList& answers, int defaultAnswer)>;
void setChoiceHook(ChoiceHook hook);

} // namespace yk::ui
