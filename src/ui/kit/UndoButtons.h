#pragma once
// The two buttons that undo and redo the program's writes of a slot, and their keys: the
// edit menu's and the slot list's. The keys are the window's standard ones (Ctrl+Z; Ctrl+Y
// and Ctrl+Shift+Z), which a text box that has the keyboard keeps for its own undo.
#include "editors/history/Undo.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace yk::ui {

struct UndoButtons {
    QPushButton* undo;
    QPushButton* redo;
};
// "元に戻す" and "やり直す" as state offers them (disabled when there is nothing to undo or
// redo), each pressed by its key anywhere in form but in a text box that takes input.
// press runs the one pressed; a key whose button is disabled calls refused with the reason.
UndoButtons undoButtons(QWidget* form, const UndoState& state, const std::function<void(UndoKind)>& press,
                        const std::function<void(const QString&)>& refused);
// Sets both buttons (and their tool tips, where the form has no message line) to state.
void showUndoState(const UndoButtons& buttons, const UndoState& state, bool toolTips);

// The line under the buttons that tells what the last action wrote (two lines high, for a
// long editor title).
QLabel* noticeLine();

// Undoes or redoes the newest write of save; a refusal is told (and when the restore
// dialog is the way on, openBackups runs if the user wants it), a failure too. Whether
// the save may have changed (the form reads it anew).
bool runUndo(QWidget* form, const SaveRef& save, UndoKind kind, const std::function<void()>& openBackups);

} // namespace yk::ui
