#pragma once
// The party position editor: map number, floor, X and Y in hexadecimal.
#include "editors/MapEditor.h"
#include "ui/kit/Navigation.h"

namespace yk::ui {

class Binding;

class FormMap : public EditorForm {
public:
    FormMap();
    std::optional<SaveError> load() override;

private:
    void apply();

    MapEditor editor_;
    Binding* binding_; // TextMap(0) to TextMap(3)
};

} // namespace yk::ui
