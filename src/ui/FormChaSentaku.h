#pragma once
// The character selection: a COMP slot on one of two pages, or one of the 13 humans; its
// "選択OK" hands the choice to the status editor.
#include "editors/ChaSentakuEditor.h"
#include "ui/kit/Navigation.h"

#include <Qt>
#include <array>

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace yk::ui {

class Binding;

class FormChaSentaku : public EditorForm {
public:
    FormChaSentaku();
    std::optional<SaveError> load() override;

private:
    static constexpr int ColumnCount = 6; // number, name, alignment, level, HP, MP
    using List = ChaSentakuEditor::List;

    QGridLayout* buildTable(); // the lists of the three pages and their headings
    void addRow(QListWidget* list, const QString& text, Qt::Alignment alignment) const;
    void refresh();
    void choose();

    ChaSentakuEditor editor_;
    Binding* binding_;
    int rowHeight_ = 0;
    QRadioButton* nakama_;
    QRadioButton* ningen_;
    QLabel* slotHeading_; // Label5
    QLabel* idHeading_;   // Label2
    // columns_[list][column]: the lists of page 1, page 2 and the humans.
    std::array<std::array<QListWidget*, ColumnCount>, 3> columns_{};
    QPushButton* ue_;
    QPushButton* sita_;
    QPushButton* ok_;
    QPushButton* dame_;
};

} // namespace yk::ui
