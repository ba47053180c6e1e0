#pragma once
// The edit menu: a summary of the save and the buttons that open the editors.
#include "editors/EditListEditor.h"
#include "editors/history/Undo.h"

#include <QString>
#include <QWidget>
#include <array>

namespace yk::ui {

// One button of the menu: its control name and caption, the hover help the message line
// shows over it, and what it opens (the menu hands over to it). A new editor is one row.
struct MenuButton {
    const char* control;
    QString caption;
    QString help;
    void (*open)(QWidget* menu);
    bool leaves = false; // the way back that Escape presses
};
// In the order of the form: the ten editors' and the slot list's buttons, then the
// restore dialog's in the row's free place. Made on first use: its captions come from the
// editors' units, whose texts are ready only once the program runs.
const std::array<MenuButton, 11>& menuButtons();

// undo: what "元に戻す" and "やり直す" offer, and the line that tells what the last action
// wrote.
class FormEditList : public QWidget {
public:
    FormEditList(const EditListTexts& texts, const UndoState& undo);
};

} // namespace yk::ui
