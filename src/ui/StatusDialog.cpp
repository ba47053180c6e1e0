/*
 * Gives the status dialogs their common setup and a close button that only hides them, so their
 * controls live on.
 */
#include "ui/StatusDialog.h"

#include "ui/kit/FormKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yk::ui {

StatusDialog::StatusDialog(QWidget* owner, const char* formName, const QString& caption) {
    setupSubDialog(this, owner, formName, caption);
}

QPushButton* StatusDialog::closeButton(const char* controlName) {
    auto* button = commandButton(QString::fromLatin1(controlName), QStringLiteral("閉じる"));
    connect(button, &QPushButton::clicked, this, &QWidget::hide);
    setDefaultButton(this, button);
    // One button serves as both default and escape button, since closing discards nothing.
    setEscapeButton(this, button);
    return button;
}

QLayout* StatusDialog::hexHintAndClose(const char* closeName) {
    // The row has no parent yet; the caller must add it to the dialog's layout.
    auto* row = new QHBoxLayout;
    row->addWidget(captionLabel({}, QStringLiteral("１６進数で入力")));
    row->addStretch();
    row->addWidget(closeButton(closeName));
    return row;
}

} // namespace yk::ui
