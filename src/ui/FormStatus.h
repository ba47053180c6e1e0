#pragma once
// The status editor: every field of one character in the status window and its four
// dialogs, built, named, filled and read back through the status editor's control table.
#include "editors/StatusEditor.h"
#include "ui/kit/Navigation.h"

#include <optional>
#include <vector>

class QGridLayout;
class QLineEdit;

namespace yk::ui {

class Binding;
class FormMahou;
class FormKakusei;
class FormBougyo;
class FormChart;

class FormStatus : public EditorForm {
public:
    FormStatus();
    // Reads the character session().editTarget names into all five windows.
    std::optional<SaveError> load() override;

protected:
    // Over the window's background (no control under the pointer) the message line
    // shows the hint again.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QGridLayout* gridOf(StatusPart part);
    void showValues();
    void apply();

    StatusEditor editor_;
    Binding* binding_;
    std::vector<QWidget*> controls_; // by row of the control table
    QGridLayout* left_;
    QGridLayout* parameters_;
    QGridLayout* armament_;
    QGridLayout* combat_;
    FormMahou* mahou_;
    FormKakusei* kakusei_;
    FormBougyo* bougyo_;
    FormChart* chart_;
    QLineEdit* message_; // TextChuuSyaku
};

} // namespace yk::ui
