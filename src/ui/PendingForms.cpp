// Forms of the edit menu that are not built yet: their buttons do nothing. Each function
// moves to its form's unit when the form is built.
#include "Navigation.h"

namespace yk::ui {

void showStatus(QWidget*) {}

} // namespace yk::ui
