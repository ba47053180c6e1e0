#pragma once
// The defence-affinity dialog: ten affinities in one row, in hexadecimal.
#include "ui/StatusDialog.h"

namespace yk::ui {

class FormBougyo : public StatusDialog {
public:
    explicit FormBougyo(QWidget* owner);
    QGridLayout* grid(StatusPart part) override;

private:
    QGridLayout* boxes_;
};

} // namespace yk::ui
