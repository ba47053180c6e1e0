#pragma once
// The alignment dialog: the light-dark and law-chaos coordinates, in hexadecimal.
#include "ui/StatusDialog.h"

namespace yk::ui {

class FormChart : public StatusDialog {
public:
    explicit FormChart(QWidget* owner);
    QGridLayout* grid(StatusPart part) override;

private:
    QGridLayout* boxes_;
};

} // namespace yk::ui
