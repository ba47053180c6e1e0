#pragma once
// What every form shares: the window's shape, control names for screen readers and UI
// automation, message boxes that tests can intercept, hover help and the list font.
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QAbstractItemView;
class QLineEdit;
class QPushButton;

namespace yk::ui {

// A fixed-size window without minimise and maximise buttons that frees itself when it
// closes. Call finishForm once its controls are laid out.
void setupForm(QWidget* form, const char* formName, const QString& caption);
// Fixes the size to the laid-out one and centres the window on the screen. A window that
// needs more room than the screen leaves it gets the room there is, and its contents
// scroll.
void finishForm(QWidget* form);
// The room a window's contents may take: by default the screen's free area less a title
// bar and borders. Tests, which cannot shrink the screen, set a room of their own; an
// empty size goes back to the screen's.
void setWindowRoom(QSize room);

// Names a control: objectName is its control name (TextMap(2) as TextMap_2), the
// accessible name is Japanese for screen readers, the accessible description repeats the
// control name for UI automation.
QWidget* nameControl(QWidget* w, const QString& controlName, const QString& accessibleName);
template <typename W> W* named(W* w, const QString& controlName, const QString& accessibleName) {
    nameControl(w, controlName, accessibleName);
    return w;
}
// "TextMap" and 2 give "TextMap_2".
QString arrayName(const QString& base, int index);

// A button whose objectName (and accessible description) is its control name.
QPushButton* commandButton(const QString& controlName, const QString& caption);

// A label whose objectName is its control name.
QLabel* captionLabel(const char* controlName, const QString& caption);

// A locked (read-only) one-line text box with the given alignment. A click still gives it
// the keyboard (to copy its text); Tab passes it by.
QLineEdit* lockedBox(Qt::Alignment alignment = Qt::AlignLeft);

// Makes Tab visit the controls of window in the order of its layout, as the eye reads
// them: the items of each layout in turn, a grid row by row, a frame's controls where the
// frame stands. Controls that Tab passes by (labels, locked boxes) stay out.
void tabOrderAsLaidOut(QWidget* window);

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

// Moving the pointer over one of the controls puts its text into line; leaving a
// control keeps the text until another control with a text is reached.
using HoverTexts = std::vector<std::pair<QWidget*, QString>>;
void installHoverHelp(QLineEdit* line, const HoverTexts& help);

// "ＦＡ ゴシック" when installed, otherwise a fixed-pitch font with Japanese glyphs.
QFont fixedPitchJapaneseFont(int pointSize = 9);
// Makes one Japanese font (Noto Sans CJK JP, where installed) the program's font, so that
// Latin letters, numerals such as Ⅰ and kana of one caption share one design and one set
// of metrics. Call before the first window is built; the fixed-pitch lists keep theirs.
void useJapaneseUiFont();

// A disabled control drawn in the normal text colours, a chosen row in the normal
// highlight: it takes no input but stays as readable as the enabled controls beside it. A
// box keeps its disabled background; a list takes the normal one.
void readableWhenDisabled(QWidget* w);
// A list in which a row looks chosen only when it is selected: no current-row frame on
// an unselected row, and taking the focus chooses nothing (the first arrow key then
// selects the first row). While it has the keyboard and nothing selected, it shows so
// by a frame around its rows (markFocusWithoutSelection).
void noUnselectedCurrentRow(QAbstractItemView* view);
// A list that has the keyboard but no selected row shows a frame in the highlight colour
// around its rows, a mark that chooses no row.
void markFocusWithoutSelection(QAbstractItemView* view);
// A double-click on a row presses button, when the button can be pressed at that moment.
void pressOnDoubleClick(QAbstractItemView* view, QPushButton* button);

// The keyboard of a form: Enter (or Return) presses the focused button, or the default
// button when the focus is on anything else; Escape presses the way out that writes
// nothing. Either may be null. A button that is hidden or disabled is not pressed. The
// button Enter would press is the one drawn as the default. Captions are left as they
// are (no mnemonics are added).
void setDefaultButton(QWidget* form, QPushButton* button);
void setEscapeButton(QWidget* form, QPushButton* button);
// Enter in control presses button instead of the form's default button (the item boxes'
// replace, for example).
void setEnterButton(QWidget* control, QPushButton* button);
// From now on, leaving editor by Escape or by its close box while its controls show other
// values than now asks first whether to leave the changes unwritten (askYesNo: はい leaves,
// いいえ, the default, stays). Its buttons, "破棄" among them, leave without asking.
void askBeforeLeavingChanges(QWidget* editor);

// A dialog of an editor window (the status editor's four, the summon-spell file
// dialog): a fixed-size window with a title and no close box, owned by owner, hidden
// (not deleted) when it is done so that its values survive for the owner's apply.
// showSubDialog shows it centred on its owner without blocking, the keyboard in its first
// input (a control that is no button); while it is shown the owner takes no input
// (window-modal: the owner is not disabled, since a dialog whose owner is disabled would
// be disabled too); once it is hidden the owner has the keyboard.
void setupSubDialog(QWidget* dialog, QWidget* owner, const char* formName, const QString& caption);
void showSubDialog(QWidget* dialog);

// Shows next and gives it the keyboard, then closes current: how every form hands over
// to the next one.
void handOver(QWidget* next, QWidget* current);

} // namespace yk::ui
