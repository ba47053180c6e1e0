/*
 * Lays out a dialog with two grids, filling column 0 with the names of the status controls whose
 * part grid() maps to one of them.
 */
#include "ui/FormKakusei.h"

#include "ui/kit/FormKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormKakusei::FormKakusei(QWidget* owner)
    : StatusDialog(owner, "FormKakusei", QStringLiteral("覚醒情報の改変")) {
    // Both grids must exist before the loop below, which reaches them through grid().
    awakening_ = new QGridLayout;
    auto* frame = new QGroupBox(QStringLiteral("取得技能"));
    frame->setObjectName(QStringLiteral("Frame1"));
    skills_ = new QGridLayout(frame);
    // Each field's name beside its list.
    for (const StatusControl& c : statusControls())
        if (QGridLayout* g = grid(c.part))
            g->addWidget(captionLabel({}, c.accessibleName), c.row, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(awakening_);
    layout->addWidget(frame);
    layout->addWidget(closeButton("CommandKettei"), 0, Qt::AlignRight);
}

// Null means the part has no place in this dialog; the constructor skips such controls.
QGridLayout* FormKakusei::grid(StatusPart part) {
    return part == StatusPart::Awakening ? awakening_ : part == StatusPart::Skills ? skills_ : nullptr;
}

} // namespace yk::ui
