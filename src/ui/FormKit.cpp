#include "FormKit.h"

#include "Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace yk::ui {

void setupForm(QWidget* form, const char* formName, const QString& caption) {
    form->setObjectName(QString::fromLatin1(formName));
    form->setWindowTitle(caption);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint makes the window system honour the hints: title and close box only.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
}

namespace {
// The width a title bar's caption takes, in the window's font. Title bars set captions in
// bold, a little wider; the estimate adds a tenth rather than loading the bold face of a
// Japanese font, a second large font in memory, for a measurement.
int captionWidth(const QWidget* window) {
    return QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()) * 11 / 10;
}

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

void finishForm(QWidget* form) {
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

QPushButton* commandButton(const QString& controlName, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(controlName);
    button->setAccessibleDescription(controlName);
    return button;
}

QLabel* captionLabel(const char* controlName, const QString& caption) {
    auto* l = new QLabel(caption);
    l->setObjectName(QString::fromLatin1(controlName));
    return l;
}

QLineEdit* lockedBox(Qt::Alignment alignment) {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setAlignment(alignment | Qt::AlignVCenter);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

namespace {
// The controls of layout that Tab stops at, in the layout's order.
void tabStopsOf(const QLayout* layout, QWidgetList& stops) {
    std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, column = i, rowSpan = 1, columnSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        items.push_back({{row, column}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, item] : items) {
        if (QLayout* inner = item->layout())
            tabStopsOf(inner, stops);
        else if (QWidget* w = item->widget()) {
            if (w->focusPolicy() & Qt::TabFocus)
                stops << w;
            else if (w->layout())
                tabStopsOf(w->layout(), stops); // a frame and its controls
        }
    }
}
} // namespace

void tabOrderAsLaidOut(QWidget* window) {
    QWidgetList stops;
    if (window->layout())
        tabStopsOf(window->layout(), stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

namespace {
MessageHook& hook() {
    static MessageHook h;
    return h;
}
} // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

namespace {
// A window manager cuts a caption that does not fit the title bar: a box with a short text
// is made wide enough for its whole title beside the close box.
void roomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = captionWidth(&box) + 4 * QFontMetrics(box.font()).height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

void showMessage(QWidget* parent, const QString& text, const QString& title) {
    if (hook()) {
        hook()(text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    roomForTitle(box);
    box.exec();
}

namespace {
QuestionHook& questionHook() {
    static QuestionHook h;
    return h;
}
} // namespace

void setQuestionHook(QuestionHook h) { questionHook() = std::move(h); }

bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
    if (questionHook())
        return questionHook()(text, title);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.setDefaultButton(QMessageBox::No);
    roomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

void showBadValueMessage(QWidget* parent) { showMessage(parent, Text::BadValue, Text::ErrorTitle); }

namespace {
class HoverHelp : public QObject {
public:
    HoverHelp(QLineEdit* line, QObject* parent) : QObject(parent), line_(line) {}
    void add(QWidget* w, const QString& text) {
        texts_.emplace_back(w, text);
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            for (const auto& [w, text] : texts_)
                if (w == watched && line_ && line_->text() != text)
                    line_->setText(text);
        }
        return false;
    }

private:
    QPointer<QLineEdit> line_;
    std::vector<std::pair<QWidget*, QString>> texts_;
};
} // namespace

void installHoverHelp(QLineEdit* line, const HoverTexts& help) {
    auto* filter = new HoverHelp(line, line);
    for (const auto& [w, text] : help)
        filter->add(w, text);
}

QFont fixedPitchJapaneseFont(int pointSize) {
    const QString preferred = QStringLiteral("ＦＡ ゴシック");
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    QString chosen;
    if (families.contains(preferred))
        chosen = preferred;
    else {
        for (const QString& f : {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                                 QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")})
            if (families.contains(f)) {
                chosen = f;
                break;
            }
        if (chosen.isEmpty())
            for (const QString& f : families)
                if (QFontDatabase::isFixedPitch(f)) {
                    chosen = f;
                    break;
                }
    }
    QFont font = chosen.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(chosen);
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

namespace {
// The helper object of type T that o owns, or nullptr. (findChild would match any child:
// these helpers carry no meta-object of their own.)
template <typename T> T* helperOf(QObject* o) {
    if (o)
        for (QObject* child : o->children())
            if (auto* t = dynamic_cast<T*>(child))
                return t;
    return nullptr;
}

// The button Enter in a control presses instead of its form's default button.
class EnterButton : public QObject {
public:
    EnterButton(QWidget* control, QPushButton* b) : QObject(control), button(b) {}
    static QPushButton* of(QWidget* control) {
        auto* e = helperOf<EnterButton>(control);
        return e ? e->button.data() : nullptr;
    }
    QPointer<QPushButton> button;
};

bool pressable(const QPushButton* b) { return b && b->isEnabled() && b->isVisible(); }

const QString LeaveChangesQuestion = QStringLiteral("改変はまだ反映されていません。\n反映せずに閉じますか？");

// What an editor's controls (its dialogs' included) show: the texts of its boxes and
// lists, the choices of its drop-down lists and check boxes.
QStringList shownValues(const QWidget* editor) {
    QStringList values;
    for (const QWidget* w : editor->findChildren<QWidget*>()) {
        if (const auto* box = qobject_cast<const QLineEdit*>(w); box && !box->isReadOnly())
            values << box->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            values << QString::number(combo->currentIndex());
        else if (const auto* check = qobject_cast<const QAbstractButton*>(w); check && check->isCheckable())
            values << QString::number(check->isChecked());
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int row = 0; row <= list->count(); ++row)
                values << (row < list->count() ? list->item(row)->text() : QString()); // the end of the list
    }
    return values;
}

// Asks before the editor is left by Escape or its close box with changes not applied.
class UnappliedChanges : public QObject {
public:
    explicit UnappliedChanges(QWidget* editor)
        : QObject(editor), editor_(editor), shown_(shownValues(editor)) {
        editor->installEventFilter(this);
    }
    // Nothing changed, or the user agrees to leave the changes unwritten.
    bool mayLeave() const {
        return shownValues(editor_) == shown_ || askYesNo(editor_, LeaveChangesQuestion, Text::AppTitle);
    }

protected:
    // The window system's close (the close box), not the forms' own hand-over.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && event->spontaneous() && !mayLeave()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* editor_;
    QStringList shown_;
};

// Catches Enter and Escape that no control of the form took for itself, and keeps the
// default look on the button Enter would press.
class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget* form) : QObject(form), form_(form) {
        form->installEventFilter(this);
        // Queued: the focus also moves while a form's controls are being destroyed.
        connect(qApp, &QApplication::focusChanged, this, &FormKeys::markEnterTarget, Qt::QueuedConnection);
    }
    static FormKeys* of(QWidget* form) {
        if (auto* keys = helperOf<FormKeys>(form))
            return keys;
        return new FormKeys(form);
    }
    // The focused button of the form; else the focused control's own Enter button; else
    // the default button.
    QPushButton* enterTarget() const {
        QWidget* focus = form_->focusWidget();
        if (auto* focused = qobject_cast<QPushButton*>(focus); focused && focused->window() == form_)
            return focused;
        if (QPushButton* own = EnterButton::of(focus))
            return own;
        return defaultButton.data();
    }
    void markEnterTarget() {
        QPushButton* target = enterTarget();
        if (target == marked_)
            return;
        if (marked_)
            marked_->setDefault(false);
        if (target) {
            target->setDefault(true);
            // A focused default button takes Enter itself; a held key must not repeat there.
            target->installEventFilter(this);
        }
        marked_ = target;
    }
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> escape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A held key does not run on into the forms that its first press opened.
        if (watched != form_)
            return enter && key->isAutoRepeat();
        if ((key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        QPushButton* target = nullptr;
        if (enter)
            target = enterTarget();
        else if (key->key() == Qt::Key_Escape)
            target = escape.data();
        if (!pressable(target))
            return false;
        if (target == escape.data())
            if (const auto* guard = helperOf<UnappliedChanges>(form_); guard && !guard->mayLeave())
                return true;
        target->click();
        return true;
    }

private:
    QWidget* form_;
    QPointer<QPushButton> marked_;
};
} // namespace

void askBeforeLeavingChanges(QWidget* editor) {
    delete helperOf<UnappliedChanges>(editor);
    new UnappliedChanges(editor);
}

void setDefaultButton(QWidget* form, QPushButton* button) {
    FormKeys* keys = FormKeys::of(form);
    keys->defaultButton = button;
    keys->markEnterTarget();
}

void setEscapeButton(QWidget* form, QPushButton* button) { FormKeys::of(form)->escape = button; }

void setEnterButton(QWidget* control, QPushButton* button) {
    delete helperOf<EnterButton>(control);
    new EnterButton(control, button);
}

void useJapaneseUiFont() {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::hasFamily(family))
        return;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}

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
} // namespace

namespace {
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

void pressOnDoubleClick(QAbstractItemView* view, QPushButton* button) {
    QObject::connect(view, &QAbstractItemView::doubleClicked, button, [button] {
        if (pressable(button))
            button->click();
    });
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
    if (!helperOf<BackToOwner>(dialog))
        new BackToOwner(dialog);
}

void showSubDialog(QWidget* dialog) {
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
