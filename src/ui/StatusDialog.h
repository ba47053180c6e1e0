#pragma once
// What the status editor's four dialogs share: a sub-dialog of the status window, grids
// into which the status window puts the field controls of its table, and a "閉じる"
// button that hides the dialog (its values stay for the apply and the next showing).
#include "editors/StatusEditor.h"

#include <QWidget>

class QGridLayout;
class QLayout;
class QPushButton;

namespace yk::ui {

class StatusDialog : public QWidget {
public:
    StatusDialog(QWidget* owner, const char* formName, const QString& caption);
    // The grid where the controls of part stand; nullptr for the parts of other windows.
    virtual QGridLayout* grid(StatusPart part) = 0;

protected:
    // The dialog's close button; Enter and Escape press it too.
    QPushButton* closeButton(const char* controlName);
    // The bottom row of the dialogs of hexadecimal boxes: "１６進数で入力" and the close button.
    QLayout* hexHintAndClose(const char* closeName);
};

} // namespace yk::ui
