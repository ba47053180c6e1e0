#include "FormKit.h"

#include "Messages.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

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

void finishForm(QWidget* form) {
    form->adjustSize();
    QSize size = form->sizeHint().expandedTo(form->minimumSizeHint());
    // Wide enough that the title bar shows the whole caption beside its icon and buttons.
    QFont titleFont = form->font();
    titleFont.setBold(true);
    const int titleBarRoom = 10 * QFontMetrics(titleFont).height();
    size.setWidth(std::max(size.width(),
                           QFontMetrics(titleFont).horizontalAdvance(form->windowTitle()) + titleBarRoom));
    form->setFixedSize(size);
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
    return box;
}

namespace {
MessageHook& hook() {
    static MessageHook h;
    return h;
}
} // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

void showMessage(QWidget* parent, const QString& text, const QString& title) {
    if (hook()) {
        hook()(text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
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
// Catches Enter and Escape that no control of the form took for itself.
class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget* form) : QObject(form), form_(form) { form->installEventFilter(this); }
    static FormKeys* of(QWidget* form) {
        // FormKeys has no meta-object of its own, so findChild would take any QObject
        // child (the form's layout) for it.
        for (QObject* child : form->children())
            if (auto* keys = dynamic_cast<FormKeys*>(child))
                return keys;
        return new FormKeys(form);
    }
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> escape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != form_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~(Qt::KeypadModifier))
            return false;
        QPushButton* target = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* focused = qobject_cast<QPushButton*>(form_->focusWidget());
            target = focused && focused->window() == form_ ? focused : defaultButton.data();
        } else if (key->key() == Qt::Key_Escape) {
            target = escape.data();
        }
        if (!target || !target->isEnabled() || !target->isVisible())
            return false;
        target->click();
        return true;
    }

private:
    QWidget* form_;
};
} // namespace

void setDefaultButton(QWidget* form, QPushButton* button) {
    FormKeys::of(form)->defaultButton = button;
    if (button)
        button->setDefault(true);
}

void setEscapeButton(QWidget* form, QPushButton* button) { FormKeys::of(form)->escape = button; }

void setupSubDialog(QWidget* dialog, QWidget* owner, const char* formName, const QString& caption) {
    dialog->setParent(owner);
    dialog->setObjectName(QString::fromLatin1(formName));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setWindowModality(Qt::WindowModal);
}

void showSubDialog(QWidget* dialog) {
    dialog->adjustSize();
    dialog->setFixedSize(dialog->sizeHint().expandedTo(dialog->minimumSizeHint()));
    if (QWidget* owner = dialog->parentWidget()) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void handOver(QWidget* next, QWidget* current) {
    if (next)
        next->show();
    if (current)
        current->close();
}

} // namespace yk::ui
