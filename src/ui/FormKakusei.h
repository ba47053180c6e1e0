#pragma once
// The awakening dialog: the awakening level and the three skills of a human.
#include "ui/StatusDialog.h"

namespace yk::ui {

class FormKakusei : public StatusDialog {
public:
    explicit FormKakusei(QWidget* owner);
    QGridLayout* grid(StatusPart part) override;

private:
    QGridLayout* awakening_;
    QGridLayout* skills_;
};

} // namespace yk::ui
