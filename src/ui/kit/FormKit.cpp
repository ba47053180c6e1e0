#include "ui/kit/FormKit.h"

#include "ui/kit/HelperObject.h"
#include "ui/kit/SaveChangedLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace yk::ui {

namespace {
// Selects the text of the box that has the keyboard when its window opens, so that what
// the user types replaces the value, as in a box reached by Tab. The window system gives
// the keyboard to the window's first input only once the window is active, for no reason
// that a box would select its text for.
class SelectOnOpening : public QObject {
public:
    explicit SelectOnOpening(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &SelectOnOpening::focusMoved);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            opening_ = true;
        else if (event->type() == QEvent::Hide)
            opening_ = false;
        return false;
    }

private:
    void focusMoved(QWidget*, QWidget* now) {
        if (!opening_ || !now || now->window() != window_)
            return;
        opening_ = false;
        if (auto* box = qobject_cast<QLineEdit*>(now); box && !box->isReadOnly())
            box->selectAll();
    }
    QWidget* window_;
    bool opening_ = false;
};

void selectOnOpening(QWidget* window) {
    if (!helperOf<SelectOnOpening>(window))
        new SelectOnOpening(window);
}

// A read-only text box is read, not filled in: a click still gives it the keyboard (to
// copy its text), Tab passes it by.
void noTabStopOnLockedText(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const auto* line = qobject_cast<QLineEdit*>(w);
        const auto* text = qobject_cast<QPlainTextEdit*>(w);
        if ((line && line->isReadOnly()) || (text && text->isReadOnly()))
            w->setFocusPolicy(Qt::ClickFocus);
    }
}
} // namespace

void setupForm(QWidget* form, const char* formName, const QString& caption) {
    selectOnOpening(form);
    form->setObjectName(QString::fromLatin1(formName));
    form->setWindowTitle(caption);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint makes the window system honour the hints: title and close box only.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
}

// Title bars set captions in bold, a little wider; the estimate adds a tenth rather than
// loading the bold face of a Japanese font, a second large font in memory, for a
// measurement.
int captionWidth(const QWidget* window) {
    return QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()) * 11 / 10;
}

namespace {
QSize& windowRoom() {
    static QSize room;
    return room;
}

QSize roomFor(const QWidget* window) {
    if (windowRoom().isValid())
        return windowRoom();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // A title bar of about two lines of the window's font, and thin borders.
    const int line = QFontMetrics(window->font()).height();
    return screen->availableGeometry().size() - QSize(line / 2, 2 * line + line / 2);
}

// Contents larger than the room go into a scroll area that takes the window's place.
QSize fitToRoom(QWidget* window, const QSize& size) {
    const QSize room = roomFor(window);
    if (!room.isValid() || (size.width() <= room.width() && size.height() <= room.height()))
        return size;
    const QString scrollName = QStringLiteral("FitToScreen");
    if (!window->findChild<QScrollArea*>(scrollName, Qt::FindDirectChildrenOnly) && window->layout()) {
        auto* contents = new QWidget;
        contents->setLayout(window->layout()); // takes the controls along
        auto* scroll = new QScrollArea(window);
        scroll->setObjectName(scrollName);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(contents);
        auto* outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    // Room for the scroll bar across the direction that scrolls.
    QSize fitted = size;
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (size.height() > room.height())
        fitted.rwidth() += bar;
    if (size.width() > room.width())
        fitted.rheight() += bar;
    return fitted.boundedTo(room);
}

// The laid-out size, wide enough that the title bar shows the whole caption beside its
// icon and buttons, within the room the screen leaves.
QSize fixedSizeOf(QWidget* window) {
    const auto* scroll =
        window->findChild<QScrollArea*>(QStringLiteral("FitToScreen"), Qt::FindDirectChildrenOnly);
    QWidget* contents = scroll ? scroll->widget() : window;
    contents->adjustSize();
    QSize size = contents->sizeHint().expandedTo(contents->minimumSizeHint());
    const int titleBarRoom = 10 * QFontMetrics(window->font()).height();
    size.setWidth(std::max(size.width(), captionWidth(window) + titleBarRoom));
    return fitToRoom(window, size);
}
} // namespace

void setWindowRoom(QSize room) { windowRoom() = room; }

QSize windowRoomFor(const QWidget* window) { return roomFor(window); }

void finishForm(QWidget* form) {
    noTabStopOnLockedText(form);
    form->setFixedSize(fixedSizeOf(form));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
}

QWidget* nameControl(QWidget* w, const QString& controlName, const QString& accessibleName) {
    w->setObjectName(controlName);
    w->setAccessibleName(accessibleName);
    w->setAccessibleDescription(controlName);
    return w;
}

QString arrayName(const QString& base, int index) { return base + u'_' + QString::number(index); }

namespace {
// A button that shows that it has the keyboard by a ring inside its frame. The style marks
// the default button (the one Enter presses from a box) by its frame and colour, and a
// focused one by the same frame: without the ring the two look alike.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        const qreal inset = 3.5;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset - 1), 2, 2);
    }
};
} // namespace

QPushButton* commandButton(const QString& controlName, const QString& caption) {
    auto* button = new CommandButton(caption);
    button->setObjectName(controlName);
    button->setAccessibleDescription(controlName);
    return button;
}

QLabel* captionLabel(const QString& controlName, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setObjectName(controlName);
    return label;
}

QLineEdit* lockedBox(Qt::Alignment alignment) {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setAlignment(alignment | Qt::AlignVCenter);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

namespace {
// Gives the keyboard back to the owner when its sub-dialog is hidden; not every window
// manager does.
class BackToOwner : public QObject {
public:
    explicit BackToOwner(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible())
            if (QWidget* owner = static_cast<QWidget*>(watched)->parentWidget(); owner && owner->isVisible())
                owner->activateWindow();
        return false;
    }
};
} // namespace

void setupSubDialog(QWidget* dialog, QWidget* owner, const char* formName, const QString& caption) {
    dialog->setParent(owner);
    dialog->setObjectName(QString::fromLatin1(formName));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setWindowModality(Qt::WindowModal);
    selectOnOpening(dialog);
    if (!helperOf<BackToOwner>(dialog))
        new BackToOwner(dialog);
}

void showSubDialog(QWidget* dialog) {
    noTabStopOnLockedText(dialog);
    // A change of the save by another program shows in the dialog as in its editor.
    watchLoadedSaveInDialog(dialog);
    dialog->setFixedSize(fixedSizeOf(dialog));
    if (QWidget* owner = dialog->parentWidget()) {
        // Centred by the window areas inside the frames: the same place on the first
        // showing, before the window manager has framed the dialog, as on every later one.
        QRect area(QPoint(), dialog->size());
        area.moveCenter(owner->geometry().center());
        dialog->setGeometry(area);
    }
    // The first input of the dialog's Tab chain; a dialog without one keeps its own choice.
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
        if (w->window() == dialog && w->isVisibleTo(dialog) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractButton*>(w)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void handOver(QWidget* next, QWidget* current) {
    if (next) {
        next->show();
        next->raise();
        next->activateWindow();
    }
    if (current)
        current->close();
}

} // namespace yk::ui
