/*
 * Builds a form with one text box whose caption, box name and layout depend on the OneValue passed
 * in. Loading fills editor_ from the session's save and then the box from editor_. Typed text
 * stays in the box until apply() takes it into editor_, which then writes to the session image, so
 * the box has to be read before the write.
 */
#include "ui/FormMagMakkaMoon.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yk::ui {

FormOneValue::FormOneValue(OneValue which)
    : editor_(which), binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    const OneValueForm& form = oneValueForm(which);
    setupForm(this, form.form, form.caption);
    auto* text1 = named(new QLineEdit, QStringLiteral("Text1"), form.boxName);
    text1->setMinimumWidth(120);
    binding_->box(
        text1, [this] { return editor_.text(); }, [this](const QString& t) { editor_.setText(t); });
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });

    auto* grid = new QGridLayout(this);
    // The moon box shares its row with a label and takes column 0 alone. For the other values the
    // box spans both columns, as the button row below does.
    if (which == OneValue::Moon) {
        text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* label = new QLabel(MoonLabel);
        label->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(text1, 0, 0);
        grid->addWidget(label, 0, 1);
    } else {
        grid->addWidget(text1, 0, 0, 1, 2);
    }
    // The two buttons share the width equally, whatever stands above them.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply, 1);
    buttons->addWidget(discard, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    finishForm(this);
}

std::optional<SaveError> FormOneValue::load() {
    // An error returns before show(), so the box keeps the text it had.
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    binding_->show();
    return std::nullopt;
}

void FormOneValue::apply() {
    binding_->take();
    const ApplyResult result =
        applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save, session().layout); });
    binding_->show(); // the entry as the apply took it
    finishApply(this, result);
}

} // namespace yk::ui
