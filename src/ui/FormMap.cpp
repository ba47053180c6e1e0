#include "ui/FormMap.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yk::ui {

FormMap::FormMap() {
    setupForm(this, "FormMap", QStringLiteral("出現位置の編集"));
    auto* grid = new QGridLayout(this);
    // Map number and floor in the upper row, X and Y in the lower one; Label1 to Label4
    // head TextMap(0) to TextMap(3).
    for (int k = 0; k < MapBoxCount; ++k) {
        auto* label = new QLabel(mapLabel(k));
        label->setObjectName(QStringLiteral("Label") + QString::number(k + 1));
        boxes_[k] = named(new QLineEdit, arrayName(QStringLiteral("TextMap"), k), mapLabel(k));
        boxes_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        boxes_[k]->setMinimumWidth(100);
        const int row = 2 * (k / 2);
        grid->addWidget(label, row, k % 2);
        grid->addWidget(boxes_[k], row + 1, k % 2);
    }
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command1"),
                                                      QStringLiteral("Command2"), [this] { this->apply(); });
    grid->addWidget(apply, 4, 0);
    grid->addWidget(discard, 4, 1);

    finishForm(this);
}

std::optional<SaveError> FormMap::load() {
    return loadFromSession([&](const SaveImage& save) {
        return loading([&] {
            const MapTexts texts = mapTexts(save, session().layout);
            for (int k = 0; k < MapBoxCount; ++k)
                boxes_[k]->setText(texts[k]);
        });
    });
}

void FormMap::apply() {
    MapTexts texts;
    for (int k = 0; k < MapBoxCount; ++k)
        texts[k] = boxes_[k]->text();
    finishApply(
        this, applyOnSessionImage([&](SaveImage& save) { return applyMap(save, session().layout, texts); }));
}

} // namespace yk::ui
