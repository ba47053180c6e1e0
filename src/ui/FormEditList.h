#pragma once
// The edit menu: a summary of the save and the buttons that open the editors.
#include "EditList.h"

#include <QWidget>

namespace yk::ui {

class FormEditList : public QWidget {
public:
    explicit FormEditList(const EditListTexts& texts);
};

} // namespace yk::ui
