#pragma once
// The miscellaneous flags editor: the installed COMP software and three one-shot actions.
#include "editors/SysEditor.h"
#include "ui/kit/Navigation.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace yk::ui {

class FormSYS : public EditorForm {
public:
    FormSYS();
    std::optional<SaveError> load() override;

private:
    void showControls(); // the editor's state into the controls
    void takeControls(); // the controls' state into the editor
    SysEditor editor_;
    std::array<QCheckBox*, SysCheckCount> checks_{};
    std::array<QRadioButton*, SysOptionCount> options_{};
    std::array<QCheckBox*, 3> actions_{};
};

} // namespace yk::ui
