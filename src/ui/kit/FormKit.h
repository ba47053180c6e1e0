#pragma once
// What every form shares: the window's shape, control names for screen readers and UI
// automation, and the sub-dialogs of an editor window. Including this header gives a form
// the whole kit: its message boxes, keys, hover help, fonts and the look of its controls.
#include "ui/kit/ControlLook.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/FormKeys.h"
#include "ui/kit/HoverHelp.h"
#include "ui/kit/MessageBoxes.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace yk::ui {

// A fixed-size window without minimise and maximise buttons that frees itself when it
// closes. Call finishForm once its controls are laid out. Each time it opens, the text box
// that has the keyboard has its text selected: typing replaces the value (a sub-dialog
// likewise).
void setupForm(QWidget* form, const char* formName, const QString& caption);
// Fixes the size to the laid-out one and centres the window on the screen; read-only text
// boxes are no Tab stops (a click still gives them the keyboard). A window that
// needs more room than the screen leaves it gets the room there is, and its contents
// scroll.
void finishForm(QWidget* form);
// The room a window's contents may take: by default the screen's free area less a title
// bar and borders. Tests, which cannot shrink the screen, set a room of their own; an
// empty size goes back to the screen's.
void setWindowRoom(QSize room);
// That room for window (invalid when there is no screen to ask).
QSize windowRoomFor(const QWidget* window);
// The width the title bar's caption of window takes, in the window's font.
int captionWidth(const QWidget* window);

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

// A label whose objectName is its control name; a caption that no one looks up by name
// (the status editor's field captions) has an empty one.
QLabel* captionLabel(const QString& controlName, const QString& caption);

// A locked (read-only) one-line text box with the given alignment. A click still gives it
// the keyboard (to copy its text); Tab passes it by.
QLineEdit* lockedBox(Qt::Alignment alignment = Qt::AlignLeft);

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
