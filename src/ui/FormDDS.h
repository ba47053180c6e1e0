#pragma once
// The summon-spell manager: the slot list, the export and import buttons that open the
// file dialog, the human summon spell and the re-summon list.
#include "editors/DdsEditor.h"
#include "ui/kit/Navigation.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace yk::ui {

class Binding;

class FormDDS : public EditorForm {
public:
    FormDDS();
    std::optional<SaveError> load() override;

private:
    void select();
    void apply();
    void exportSlot();
    void importSlot();

    DdsEditor editor_;
    Binding* binding_;
    QListWidget* list_;
    QPushButton* export_;
    QPushButton* import_;
    QComboBox* combo_;
};

} // namespace yk::ui
