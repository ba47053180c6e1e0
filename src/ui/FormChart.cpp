/*
 * Lays out the alignment dialog from the status control table: captions in grid column 0, then the
 * hint and close button, with grid() giving out that grid.
 */
#include "ui/FormChart.h"

#include "ui/kit/FormKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormChart::FormChart(QWidget* owner)
    : StatusDialog(owner, "FormChart", QStringLiteral("キャラクターの属性の改変")) {
    boxes_ = new QGridLayout;
    for (const StatusControl& c : statusControls())
        if (c.part == StatusPart::Alignment)
            boxes_->addWidget(captionLabel({}, c.accessibleName), c.row, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes_);
    layout->addLayout(hexHintAndClose("Command1"));
}

// Null for any other part, which has no place here.
QGridLayout* FormChart::grid(StatusPart part) { return part == StatusPart::Alignment ? boxes_ : nullptr; }

} // namespace yk::ui
