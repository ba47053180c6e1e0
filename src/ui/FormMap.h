#pragma once
// The party position editor: map number, floor, X and Y in hexadecimal.
#include "editors/MapEditor.h"
#include "ui/kit/Navigation.h"

#include <array>

class QLineEdit;

namespace yk::ui {

class FormMap : public EditorForm {
public:
    FormMap();
    std::optional<SaveError> load() override;

private:
    void apply();

    std::array<QLineEdit*, MapBoxCount> boxes_; // TextMap(0) to TextMap(3)
};

} // namespace yk::ui
