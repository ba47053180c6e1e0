#pragma once
// The keyboard of a form: the buttons Enter and Escape press, the order Tab follows, and
// the question before changes are left unwritten.
#include <functional>

class QAbstractItemView;
class QPushButton;
class QWidget;

namespace yk::ui {

// Enter (or Return) presses the focused button, or the default button when the focus is
// on anything else; Escape presses the way out that writes nothing. Either may be null. A
// button that is hidden or disabled is not pressed. The button Enter would press is the
// one drawn as the default. Captions are left as they are (no mnemonics are added).
void setDefaultButton(QWidget* form, QPushButton* button);
void setEscapeButton(QWidget* form, QPushButton* button);
// Enter in control presses button instead of the form's default button (the item boxes'
// replace, for example).
void setEnterButton(QWidget* control, QPushButton* button);
// A double-click on a row presses button, when the button can be pressed at that moment.
void pressOnDoubleClick(QAbstractItemView* view, QPushButton* button);
// From now on, leaving editor while its model differs from its loaded state (its Binding
// hands the model the controls' values, then asks the model's changed()) asks first,
// with three answers, the last of them ("キャンセル": stay, the typed values kept) the
// default for Enter and Escape:
// - by Escape (or through leaveAskingFirst): "変更を反映していません。" with "反映して閉じる"
//   (apply, then go back as after an apply) and "反映せずに閉じる" (leave as Escape's
//   button does, nothing written);
// - by its close box, which ends the program (the editor is the program's one window):
//   the same, saying so, with "反映して終了" (apply, then end) and "反映せずに終了".
// An apply on the way out that stops at a bad value keeps the editor open, the keyboard on
// that field. The editor's buttons, "破棄" among them, leave without asking.
void askBeforeLeavingChanges(QWidget* editor);
// The button that applies editor's changes: what "反映して閉じる" and "反映して終了" press.
void setApplyButton(QWidget* editor, QPushButton* button);
// Runs leave at once when nothing changed, else after the question Escape asks (leave is
// its "反映せずに閉じる"). A button that leaves with loss of changes runs through here.
void leaveAskingFirst(QWidget* editor, const std::function<void()>& leave);
// How an apply of editor that runs now ends: as always, or, pressed on the way out, going
// back or ending the program once it is done (a bad value keeps the editor open).
enum class ApplyThen { AsUsual, GoBack, EndProgram };
ApplyThen applyThen(QWidget* editor);

// Makes Tab visit the controls of window in the order of its layout, as the eye reads
// them: the items of each layout in turn, a grid row by row, a frame's controls where the
// frame stands. Controls that Tab passes by (labels, locked boxes) stay out.
void tabOrderAsLaidOut(QWidget* window);

} // namespace yk::ui
