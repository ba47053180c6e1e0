#include "ui/kit/ControlLook.h"

#include "ui/kit/HelperObject.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

namespace yk::ui {

void readableWhenDisabled(QWidget* w) {
    QPalette palette = w->palette();
    QList<QPalette::ColorRole> roles{QPalette::Text, QPalette::WindowText, QPalette::Highlight,
                                     QPalette::HighlightedText};
    // A box keeps the background that says it takes no input; a list's rows keep theirs, so
    // that a disabled column reads as part of the table beside it.
    if (qobject_cast<QAbstractItemView*>(w))
        roles << QPalette::Base;
    for (QPalette::ColorRole role : roles)
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    w->setPalette(palette);
}

namespace {
// Draws the current-row frame only on a selected row.
class SelectedRowFrame : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            option->state &= ~QStyle::State_HasFocus;
    }
};

// The focus mark of a list with no selected row: drawn over the list's rows (a child of
// the list beside its viewport, so that it does not scroll with them).
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QAbstractItemView* view) : QWidget(view), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this); // a scroll bar that comes narrows it
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FocusFrame::follow);
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::FocusIn || t == QEvent::FocusOut || t == QEvent::Resize || t == QEvent::Show)
            follow();
        return false;
    }
    // A frame in the highlight colour, as a text box with the keyboard has: the rows keep
    // their look, none is filled as chosen.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(view_->palette().color(QPalette::Highlight));
        pen.setWidth(FrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(FrameWidth / 2.0, FrameWidth / 2.0, -FrameWidth / 2.0,
                                                 -FrameWidth / 2.0));
    }
    static constexpr int FrameWidth = 2;

private:
    void follow() {
        setGeometry(view_->viewport()->geometry());
        raise();
        setVisible(view_->hasFocus() && !view_->selectionModel()->hasSelection());
    }
    QAbstractItemView* view_;
};
} // namespace

void markFocusWithoutSelection(QAbstractItemView* view) {
    if (!helperOf<FocusFrame>(view))
        new FocusFrame(view);
}

void noUnselectedCurrentRow(QAbstractItemView* view) {
    markFocusWithoutSelection(view);
    view->setItemDelegate(new SelectedRowFrame(view));
    // Once the view has a current index set (none here), taking the focus no longer makes
    // the first row current.
    if (!view->selectionModel()->hasSelection())
        view->setCurrentIndex(QModelIndex());
}

} // namespace yk::ui
