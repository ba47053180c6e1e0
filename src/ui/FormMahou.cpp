/*
 * Lays out the magic dialog and ties its controls to a MahouEditor that it holds by reference, so
 * that editor must stay alive while the dialog is in use. Buttons and list actions change the
 * editor first and then call showValues(), which refills the bound controls from it. The editor is
 * the one place where the selected line, the counts and the two byte texts are kept. The status
 * window adds its own controls through grid().
 */
#include "ui/FormMahou.h"

#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace yk::ui {

FormMahou::FormMahou(QWidget* owner, MahouEditor& magic)
    : StatusDialog(owner, "FormMahou", QStringLiteral("魔法の改変")), magic_(magic),
      binding_(new Binding(this, Takes::Live, [this] { return magic_.changed(); })) {
    const QFont fixed = fixedPitchJapaneseFont(10);
    list_ = named(new QListWidget, QStringLiteral("ListItiran"), QStringLiteral("所持魔法"));
    list_->setFont(fixed);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    markFocusWithoutSelection(list_); // a count of 0 leaves the list empty
    list_->setMinimumHeight(QFontMetrics(fixed).height() * 12);
    list_->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("FFF FFF")) + 40);
    auto numberBox = [&](const QString& name, const QString& accessible) {
        auto* box = named(new QLineEdit, name, accessible);
        box->setFont(fixed);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("00000")) + 12);
        return box;
    };
    count_ = numberBox(QStringLiteral("TextMahouSuu"), QStringLiteral("所持魔法数"));
    count_->setEnabled(false); // changed by "増" and "減" only
    initial_ = numberBox(QStringLiteral("TextSyokiKazu"), QStringLiteral("初期の所持魔法数"));
    initial_->setEnabled(false);
    readableWhenDisabled(count_);
    readableWhenDisabled(initial_);
    bytes_ = {numberBox(arrayName(QStringLiteral("TextMagKoyuu"), 0),
                        QStringLiteral("編集対象の魔法（１バイト目）")),
              numberBox(arrayName(QStringLiteral("TextMagKoyuu"), 1),
                        QStringLiteral("編集対象の魔法（２バイト目）"))};
    auto* more = commandButton(QStringLiteral("CommandZou"), QStringLiteral("増"));
    auto* fewer = commandButton(QStringLiteral("CommandGen"), QStringLiteral("減"));
    auto* replace = commandButton(QStringLiteral("Command2"), QStringLiteral("<=置き換え"));

    auto* listPart = new QVBoxLayout;
    listPart->addWidget(captionLabel({}, QStringLiteral("所持魔法")));
    listPart->addWidget(list_);
    auto* side = new QGridLayout;
    side->addWidget(captionLabel({}, QStringLiteral("所持魔法数")), 0, 0);
    side->addWidget(count_, 0, 1);
    side->addWidget(captionLabel({}, QStringLiteral("魔法数")), 1, 0, 1, 2);
    side->addWidget(more, 2, 0);
    side->addWidget(fewer, 2, 1);
    side->addWidget(captionLabel({}, QStringLiteral("編集対象の魔法")), 3, 0, 1, 2);
    side->addWidget(bytes_[0], 4, 0);
    side->addWidget(bytes_[1], 4, 1);
    side->addWidget(replace, 5, 0, 1, 2);
    side->addWidget(captionLabel({}, QStringLiteral("初期の所持魔法数")), 6, 0);
    side->addWidget(initial_, 6, 1);
    side->setRowStretch(7, 1);

    auto* frame = new QGroupBox(QStringLiteral("習得可能な魔法系統"));
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* framed = new QVBoxLayout(frame);
    framed->addWidget(captionLabel({}, QStringLiteral("（仲魔のみ）")));
    // The status window adds the family controls to this grid while it builds itself, so the grid
    // must exist by the end of this constructor.
    families_ = new QGridLayout;
    framed->addLayout(families_);
    // The full-width digits follow each other in Unicode, so k = 0, 1, 2 gives the row captions １,
    // ２, ３ in column 0.
    for (int k = 0; k < 3; ++k)
        families_->addWidget(captionLabel({}, QString(QChar(u'１' + k))), k, 0);
    families_->setColumnStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(listPart);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addWidget(closeButton("Command1"), 0, Qt::AlignRight);

    // The handler changes only the editor; showValues() then refreshes the list, the count and the
    // byte boxes together, so they stay in step.
    connect(more, &QPushButton::clicked, this, [this] {
        magic_.more();
        showValues();
    });
    connect(fewer, &QPushButton::clicked, this, [this] {
        magic_.fewer();
        showValues();
    });
    // A line the user moves to shows its bytes in the two boxes; a click on the line
    // already selected shows them again.
    binding_->list(
        list_, [this] { return magic_.lines(); }, [this] { return magic_.selected(); },
        [this](int row) {
            // Qt reports row -1 when the list has no current line. Skipping the row the editor
            // already has also keeps a refill that sets the current row to selected() from calling
            // showValues() again.
            if (row < 0 || row == magic_.selected())
                return;
            magic_.select(row);
            showValues();
        });
    // The two counts are bound without a setter: the editor's values reach the boxes, but nothing
    // goes back.
    binding_->box(count_, [this] { return magic_.countText(); });
    binding_->box(initial_, [this] { return magic_.initialCountText(); });
    // This handler has no test for the selected row, so it also runs where the list handler above
    // returns early. A click on a new line can run both, and the second then selects the same row
    // again.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        magic_.select(list_->row(item));
        showValues();
    });
    for (int b = 0; b < 2; ++b) {
        // The lambdas capture b by value because they run long after the loop has ended. Typed
        // text goes to the editor as byte 0 or 1, and replace() uses it from there.
        binding_->box(
            bytes_[b], [this, b] { return b == 0 ? magic_.firstByteText() : magic_.secondByteText(); },
            [this, b](const QString& t) { magic_.setByteText(b, t); });
        // Enter in a byte box puts the typed magic into the line, as "<=置き換え" does.
        setEnterButton(bytes_[b], replace);
    }
    // replace() needs no arguments: the editor already knows the selected line and, as the binding
    // is live, the typed bytes.
    connect(replace, &QPushButton::clicked, this, [this] {
        magic_.replace();
        showValues();
    });
}

// Parts other than Families give a null pointer, so a caller must ask for Families before it
// places a control here.
QGridLayout* FormMahou::grid(StatusPart part) { return part == StatusPart::Families ? families_ : nullptr; }

void FormMahou::showValues() { binding_->show(); }

} // namespace yk::ui
