#pragma once
// The introduction and caution shown at start.
#include <QWidget>

namespace yk::ui {

class FormTop : public QWidget {
public:
    FormTop();
};

} // namespace yk::ui
