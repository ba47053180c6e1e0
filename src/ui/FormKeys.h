#pragma once
// The keyboard of a form: the buttons Enter and Escape press, the order Tab follows, and
// the question before changes are left unwritten.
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
// From now on, leaving editor by Escape or by its close box while its controls show other
// values than now asks first whether to leave the changes unwritten (askYesNo: はい leaves,
// いいえ, the default, stays). Its buttons, "破棄" among them, leave without asking.
void askBeforeLeavingChanges(QWidget* editor);

// Makes Tab visit the controls of window in the order of its layout, as the eye reads
// them: the items of each layout in turn, a grid row by row, a frame's controls where the
// frame stands. Controls that Tab passes by (labels, locked boxes) stay out.
void tabOrderAsLaidOut(QWidget* window);

} // namespace yk::ui
