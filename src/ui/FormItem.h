#pragma once
// The items and gems editor: the 64 slot lines in a list, the id and count boxes that
// replace the selected line, and the sixteen gem boxes.
#include "editors/ItemEditor.h"
#include "ui/kit/Navigation.h"

class QLineEdit;
class QListWidget;

namespace yk::ui {

class Binding;

class FormItem : public EditorForm {
public:
    FormItem();
    std::optional<SaveError> load() override;

private:
    void select();
    void replace();
    void apply();

    ItemEditor editor_;
    Binding* binding_;
    QListWidget* list_;
    QLineEdit* id_;    // Text1(0)
    QLineEdit* count_; // Text1(1)
};

} // namespace yk::ui
