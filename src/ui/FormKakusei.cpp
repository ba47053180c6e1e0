/*
 * Builds the dialog's frame with two empty grids, which grid() hands out by status part so that
 * the value controls can be placed beside the captions.
 */
#include "FormKakusei.h"

#include "FormKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormKakusei::FormKakusei(QWidget* owner)
    : StatusDialog(owner, "FormKakusei", QStringLiteral("覚醒情報の改変")) {
    awakening_ = new QGridLayout;
    awakening_->addWidget(captionLabel({}, QStringLiteral("覚醒度")), 0, 0);
    auto* frame = new QGroupBox(QStringLiteral("取得技能"));
    frame->setObjectName(QStringLiteral("Frame1"));
    skills_ = new QGridLayout(frame);
    // Full-width digits are consecutive in Unicode, so k = 2 gives ３; the captions fill column 0
    // of rows 0 to 2.
    for (int k = 0; k < 3; ++k)
        skills_->addWidget(captionLabel({}, QStringLiteral("技能") + QChar(u'１' + k)), k, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(awakening_);
    layout->addWidget(frame);
    layout->addWidget(closeButton("CommandKettei"), 0, Qt::AlignRight);
}

// A part other than these two gives nullptr, as this dialog has no grid for it.
QGridLayout* FormKakusei::grid(StatusPart part) {
    return part == StatusPart::Awakening ? awakening_ : part == StatusPart::Skills ? skills_ : nullptr;
}

} // namespace yk::ui
