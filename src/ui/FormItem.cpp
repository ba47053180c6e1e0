#include "ui/FormItem.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"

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

FormItem::FormItem() : binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    setupForm(this, "FormItem", QStringLiteral("所持アイテムの改変"));

    // The item part: the list, and beside it the boxes that replace the selected line.
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("所持アイテム"));
    frame->setFrameShape(QFrame::StyledPanel);
    list_ = named(new QListWidget, QStringLiteral("List1"), QStringLiteral("所持アイテム"));
    list_->setFont(fixedPitchJapaneseFont(9));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < ItemEntry::Count; ++i)
        list_->addItem(QString());
    noUnselectedCurrentRow(list_); // "<=置き換え" works on the selected line only
    const QFontMetrics metrics(list_->font());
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
        binding_->box(
            gem, [this, g] { return editor_.gems()[g]; },
            [this, g](const QString& t) { editor_.setGem(g, t); });
        const int row = 1 + g % 8, column = 2 * (g / 8);
        gemPart->addWidget(captionLabel(Gems[g].label, Gems[g].name), row, column);
        gemPart->addWidget(gem, row, column + 1);
    }
    gemPart->setRowStretch(9, 1);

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
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { select(); });
    connect(replace, &QPushButton::clicked, this, [this] { this->replace(); });
    // Enter in the id or count box replaces the line; anywhere else it applies.
    setEnterButton(id_, replace);
    setEnterButton(count_, replace);
    finishForm(this);
}

std::optional<SaveError> FormItem::load() {
    if (auto error = editor_.load(session().save()))
        return error;
    for (int i = 0; i < ItemEntry::Count; ++i)
        list_->item(i)->setText(editor_.lines()[i]);
    binding_->show();
    return std::nullopt;
}

int FormItem::selectedLine() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.front());
}

void FormItem::select() {
    const int k = selectedLine();
    if (k < 0)
        return;
    const ItemBoxes boxes = editor_.select(k);
    id_->setText(boxes.id);
    count_->setText(boxes.count);
}

void FormItem::replace() {
    const int k = selectedLine();
    if (k < 0)
        return;
    if (editor_.replace(k, id_->text(), count_->text()) == ItemEditor::Replace::BadId) {
        showBadValueMessage(this);
        return;
    }
    list_->item(k)->setText(editor_.lines()[k]);
}

void FormItem::apply() {
    binding_->take();
    finishApply(this, editor_.apply(session().save()));
}

} // namespace yk::ui
