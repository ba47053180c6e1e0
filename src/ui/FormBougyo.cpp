/*
 * Lays out the defence-affinity dialog from the status control table: captions in grid row 0, then
 * the hint and close button, with grid() giving out that grid.
 */
#include "ui/FormBougyo.h"

#include "ui/kit/FormKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormBougyo::FormBougyo(QWidget* owner) : StatusDialog(owner, "FormBougyo", QStringLiteral("防御相性の改変")) {
    boxes_ = new QGridLayout;
    // Each affinity's name above its box.
    for (const StatusControl& c : statusControls())
        if (c.part == StatusPart::Affinities)
            boxes_->addWidget(captionLabel({}, c.accessibleName), 0, c.column, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes_);
    layout->addLayout(hexHintAndClose("CommandModoru"));
}

// Null tells the caller that this dialog has no place for the part.
QGridLayout* FormBougyo::grid(StatusPart part) { return part == StatusPart::Affinities ? boxes_ : nullptr; }

} // namespace yk::ui
