#pragma once
// The magic dialog: the magic list with its count buttons, the two byte boxes that
// replace the selected line, and a demon's learnable families (placed by the status
// window). It shows and changes the status editor's magic editor.
#include "editors/MahouEditor.h"
#include "ui/StatusDialog.h"

#include <array>

class QLineEdit;
class QListWidget;

namespace yk::ui {

class Binding;

class FormMahou : public StatusDialog {
public:
    FormMahou(QWidget* owner, MahouEditor& magic);
    QGridLayout* grid(StatusPart part) override;
    // Shows the magic editor's list, count and boxes.
    void showValues();

private:
    MahouEditor& magic_;
    Binding* binding_;
    QListWidget* list_;
    QLineEdit* count_;
    QLineEdit* initial_;
    std::array<QLineEdit*, 2> bytes_;
    QGridLayout* families_;
};

} // namespace yk::ui
