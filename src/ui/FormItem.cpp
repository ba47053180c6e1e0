/*
 * Builds the window in which the carried items and the gems are edited, and ties its controls to
 * editor_, which holds the values being changed. The constructor registers a getter and a setter
 * for each edited control with binding_, so the handlers never copy text between control and
 * editor themselves. They call take() before they read or change editor_, and show() once it has
 * new values to display. load() fills editor_ from the session's save; apply() runs the editor's
 * changes on the session image.
 */
#include "ui/FormItem.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace yk::ui {

// The callbacks given to binding_ read editor_ only when they are called, so they see its state at
// that time.
FormItem::FormItem() : binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    setupForm(this, "FormItem", QStringLiteral("所持アイテムの改変"));

    // The item part: the list, and beside it the boxes that replace the selected line.
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("所持アイテム"));
    frame->setFrameShape(QFrame::StyledPanel);
    list_ = named(new QListWidget, QStringLiteral("List1"), QStringLiteral("所持アイテム"));
    list_->setFont(fixedPitchJapaneseFont(9));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    noUnselectedCurrentRow(list_); // "<=置き換え" works on the selected line only
    binding_->list(
        list_, [this] { return QStringList(editor_.lines().begin(), editor_.lines().end()); },
        [this] { return editor_.selectedLine(); }, [this](int k) { editor_.selectLine(k); });
    const QFontMetrics metrics(list_->font());
    // Wide enough for a line like the sample, the vertical scroll bar and the frame on both sides;
    // measured in the list's own font, so the font has to be set first.
    list_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("FFFF:  1000  ")) +
                         list_->verticalScrollBar()->sizeHint().width() + 2 * list_->frameWidth());
    list_->setMinimumHeight(metrics.height() * 16);

    id_ = named(new QLineEdit(ItemIdInitial), arrayName(QStringLiteral("Text1"), 0),
                QStringLiteral("固有番号"));
    count_ =
        named(new QLineEdit(ItemCountInitial), arrayName(QStringLiteral("Text1"), 1), QStringLiteral("個数"));
    for (QLineEdit* box : {id_, count_}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFixedWidth(80);
    }
    binding_->box(
        id_, [this] { return editor_.boxes().id; }, [this](const QString& t) { editor_.setIdText(t); });
    binding_->box(
        count_, [this] { return editor_.boxes().count; },
        [this](const QString& t) { editor_.setCountText(t); });
    auto* replace = commandButton(QStringLiteral("Command1"), QStringLiteral("<=置き換え"));

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(captionLabel("Label2", QStringLiteral("改変対象の")));
    boxes->addWidget(captionLabel("Label4", QStringLiteral("固有番号")));
    boxes->addWidget(id_);
    boxes->addWidget(captionLabel("Label3", QStringLiteral("個数")));
    boxes->addWidget(count_);
    boxes->addWidget(replace);
    boxes->addWidget(captionLabel("Label21", QStringLiteral("(7FF は空白です)")));
    boxes->addStretch();
    auto* itemPart = new QGridLayout(frame);
    itemPart->addWidget(captionLabel("Label1", QStringLiteral("所持アイテム")), 0, 0, 1, 2);
    itemPart->addWidget(list_, 1, 0);
    itemPart->addLayout(boxes, 1, 1);

    // The gem part: two columns of eight, each name to the left of its box.
    auto* gemPart = new QGridLayout;
    gemPart->addWidget(captionLabel("Label5", QStringLiteral("所持宝石")), 0, 0, 1, 4);
    for (int g = 0; g < GemEntry::Count; ++g) {
        auto* gem = named(new QLineEdit(QStringLiteral("Text2")), arrayName(QStringLiteral("Text2"), g),
                          Gems[g].name);
        gem->setFixedWidth(60);
        // g is captured by value because the callbacks outlive the loop.
        binding_->box(
            gem, [this, g] { return editor_.gems()[g]; },
            [this, g](const QString& t) { editor_.setGem(g, t); });
        // Row 0 holds the caption. Gem 11 gets row 1 + 3 = 4 and column 2 * 1 = 2, so its name
        // stands in column 2 and its box in column 3.
        const int row = 1 + g % 8, column = 2 * (g / 8);
        gemPart->addWidget(captionLabel(Gems[g].label, Gems[g].name), row, column);
        gemPart->addWidget(gem, row, column + 1);
    }
    // The empty row under the eighth gem takes the spare height, which keeps the gem rows
    // together.
    gemPart->setRowStretch(9, 1);

    // Inside the lambda the bare name apply would mean the button being declared here, hence
    // this->apply().
    const auto [apply, discard] = applyDiscardButtons(this, QStringLiteral("Command2"),
                                                      QStringLiteral("Command3"), [this] { this->apply(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(discard);

    auto* top = new QHBoxLayout;
    top->addWidget(frame);
    top->addLayout(gemPart);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // A click on a line, or a move of the selection by the keys, fills the two boxes.
    connect(list_, &QListWidget::itemClicked, this, [this] { select(); });
    // itemClicked also fires for a line that is already selected, so clicking it again refills the
    // boxes. A click that moves the selection runs select() twice, with the same result.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { select(); });
    connect(replace, &QPushButton::clicked, this, [this] { this->replace(); });
    // Enter in the id or count box replaces the line; anywhere else it applies.
    setEnterButton(id_, replace);
    setEnterButton(count_, replace);
    finishForm(this);
}

std::optional<SaveError> FormItem::load() {
    // On an error the controls are not refreshed, and the caller gets the error.
    if (auto error = loadFromSession([&](const SaveImage& save) { return editor_.load(save); }))
        return error;
    binding_->show();
    return std::nullopt;
}

// A line selected fills the two boxes with its id and count.
void FormItem::select() {
    // Taken first so that editor_ knows the line now selected. With none selected the boxes keep
    // their text; otherwise fillBoxes() replaces whatever was typed there.
    binding_->take();
    if (editor_.selectedLine() < 0)
        return;
    editor_.fillBoxes();
    binding_->show();
}

void FormItem::replace() {
    binding_->take();
    if (editor_.selectedLine() < 0)
        return;
    // A bad id returns before show(), so the typed text stays in the boxes to be corrected.
    if (editor_.replaceSelected() == ItemEditor::Replace::BadId) {
        showBadValueMessage(this);
        return;
    }
    binding_->show();
}

void FormItem::apply() {
    // Brings in text still standing in the boxes before the editor writes to the image.
    binding_->take();
    finishApply(this, applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save); }));
}

} // namespace yk::ui
