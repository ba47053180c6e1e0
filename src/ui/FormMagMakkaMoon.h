#pragma once
// The MAG, Makka and moon-phase editors: one box each, bound to the one-value table.
#include "editors/MagMakkaMoonEditor.h"
#include "ui/kit/Navigation.h"

class QLineEdit;

namespace yk::ui {

class Binding;

class FormOneValue : public EditorForm {
public:
    explicit FormOneValue(OneValue which);
    std::optional<SaveError> load() override;

private:
    void apply();

    MagMakkaMoonEditor editor_;
    Binding* binding_;
};

class FormMag : public FormOneValue {
public:
    FormMag() : FormOneValue(OneValue::Mag) {}
};
class FormMakka : public FormOneValue {
public:
    FormMakka() : FormOneValue(OneValue::Makka) {}
};
class FormMoon : public FormOneValue {
public:
    FormMoon() : FormOneValue(OneValue::Moon) {}
};

} // namespace yk::ui
