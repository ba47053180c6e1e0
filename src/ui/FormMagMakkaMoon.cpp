#include "ui/FormMagMakkaMoon.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yk::ui {

FormOneValue::FormOneValue(OneValue which) : which_(which) {
    const OneValueForm& form = oneValueForm(which);
    setupForm(this, form.form, form.caption);
    text1_ = named(new QLineEdit, QStringLiteral("Text1"), form.boxName);
    text1_->setMinimumWidth(120);
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });

    auto* grid = new QGridLayout(this);
    if (which == OneValue::Moon) {
        text1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* label = new QLabel(MoonLabel);
        label->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(text1_, 0, 0);
        grid->addWidget(label, 0, 1);
    } else {
        grid->addWidget(text1_, 0, 0, 1, 2);
    }
    // The two buttons share the width equally, whatever stands above them.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply, 1);
    buttons->addWidget(discard, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    finishForm(this);
}

std::optional<SaveError> FormOneValue::load() {
    return loadFromSession([&](const SaveImage& save) {
        return loading([&] { text1_->setText(oneValueText(which_, save, session().layout)); });
    });
}

void FormOneValue::apply() {
    text1_->setText(oneValueEntry(which_, text1_->text()));
    finishApply(this, applyOnSessionImage([&](SaveImage& save) {
                    return applyOneValue(which_, save, session().layout, text1_->text());
                }));
}

} // namespace yk::ui
