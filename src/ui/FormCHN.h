#pragma once
// The COMP reordering: the before- and after-lists with the two move buttons between
// them, bound to the editor's lists.
#include "editors/ChnEditor.h"
#include "ui/kit/Navigation.h"

class QListWidget;
class QPushButton;

namespace yk::ui {

class Binding;

// A list of the COMP's slot entries in the fixed-pitch font, wide enough for a name of
// sixteen bytes; the reordering and the summon-spell manager show them so.
QListWidget* compSlotList(const QString& controlName, const QString& accessibleName);

class FormCHN : public EditorForm {
public:
    FormCHN();
    std::optional<SaveError> load() override;

private:
    void showLists();
    void apply();

    ChnEditor editor_;
    Binding* binding_;
    QListWidget* before_; // List1
    QListWidget* after_;  // List2
    QPushButton* toAfter_;
    QPushButton* toBefore_;
};

} // namespace yk::ui
