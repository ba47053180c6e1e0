#pragma once
// A line of help that follows the pointer over a form's controls.
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;
class QWidget;

namespace yk::ui {

// Moving the pointer over one of the controls puts its text into line; leaving a
// control keeps the text until another control with a text is reached.
using HoverTexts = std::vector<std::pair<QWidget*, QString>>;
void installHoverHelp(QLineEdit* line, const HoverTexts& help);

} // namespace yk::ui
