/*
 * Builds a form of MapBoxCount labelled boxes, each bound by its index to one text of editor_.
 * load() reads the session's save into the editor and then shows it. Typed text stays in the boxes
 * until apply() takes it into the editor, which must happen before the editor writes to the
 * session image.
 */
#include "ui/FormMap.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yk::ui {

FormMap::FormMap() : binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    setupForm(this, "FormMap", QStringLiteral("出現位置の編集"));
    auto* grid = new QGridLayout(this);
    // Map number and floor in the upper row, X and Y in the lower one; Label1 to Label4
    // head TextMap(0) to TextMap(3).
    for (int k = 0; k < MapBoxCount; ++k) {
        auto* label = new QLabel(mapLabel(k));
        label->setObjectName(QStringLiteral("Label") + QString::number(k + 1));
        auto* box = named(new QLineEdit, arrayName(QStringLiteral("TextMap"), k), mapLabel(k));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setMinimumWidth(100);
        binding_->box(
            box, [this, k] { return editor_.text(k); },
            [this, k](const QString& t) { editor_.setText(k, t); });
        // Each pair of boxes uses two grid rows, labels above boxes. For k = 3, 2 * (3 / 2) is 2,
        // so the label goes to row 2 and the box to row 3, both in column 1. Four boxes thus end
        // at row 3, and the buttons follow in row 4.
        const int row = 2 * (k / 2);
        grid->addWidget(label, row, k % 2);
        grid->addWidget(box, row + 1, k % 2);
    }
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });
    grid->addWidget(apply, 4, 0);
    grid->addWidget(discard, 4, 1);

    finishForm(this);
}

std::optional<SaveError> FormMap::load() {
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    binding_->show();
    return std::nullopt;
}

void FormMap::apply() {
    binding_->take();
    finishApply(this,
                applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save, session().layout); }));
}

} // namespace yk::ui
