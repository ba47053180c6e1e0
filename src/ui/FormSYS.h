#pragma once
// The miscellaneous flags editor: the installed COMP software and three one-shot actions.
#include "editors/SysEditor.h"
#include "ui/kit/Navigation.h"

namespace yk::ui {

class Binding;

class FormSYS : public EditorForm {
public:
    FormSYS();
    std::optional<SaveError> load() override;

private:
    SysEditor editor_;
    Binding* binding_;
};

} // namespace yk::ui
