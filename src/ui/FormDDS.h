#pragma once
// The summon-spell manager: the slot list, the export and import buttons that open the
// file dialog, the human summon spell and the re-summon list.
#include "editors/DdsEditor.h"
#include "ui/kit/Navigation.h"

#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace yk::ui {

class FormDDS : public EditorForm {
public:
    FormDDS();
    std::optional<SaveError> load() override;

private:
    int selectedSlot() const;
    void select();
    void apply();
    void exportSlot();
    void importSlot();

    QListWidget* list_;
    QPushButton* export_;
    QPushButton* import_;
    QComboBox* combo_;
    std::array<QLineEdit*, ReSummonCount> reSummon_;
    HumanSpellIds humanIds_{};
};

} // namespace yk::ui
