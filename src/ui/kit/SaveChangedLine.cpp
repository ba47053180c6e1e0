#include "ui/kit/SaveChangedLine.h"
#include "ui/kit/SessionImage.h"

#include "core/files/FileWatch.h"
#include "core/save/SaveAccess.h"
#include "core/session/Session.h"
#include "editors/EditListEditor.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/HelperObject.h"
#include "ui/kit/Navigation.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace yk::ui {

const QString SaveChangedText =
    QStringLiteral("このセーブファイルはほかのプログラム（ゲームなど）に書き換えられました");
const QString RereadText = QStringLiteral("読み直す");

namespace {

class ChangedLine;

// The one watch of the run and the windows that show its line.
struct LoadedSaveWatch {
    FileWatch watch;
    QString path; // what the watch is on
    std::vector<ChangedLine*> lines;
};
LoadedSaveWatch& loaded() {
    static LoadedSaveWatch* const w = [] {
        auto* made = new LoadedSaveWatch;
        made->watch.changed = &lookAtLoadedSave;
        return made;
    }();
    return *w;
}

// The line of one window, owned by it. It is laid out at the window's foot the first time
// it shows; the window grows by its height while it shows (within the room the screen
// leaves: beyond it, the window's controls scroll above the line).
class ChangedLine : public QObject {
public:
    ChangedLine(QWidget* window, std::function<void()> reread)
        : QObject(window), window_(window), reread_(std::move(reread)) {
        window->installEventFilter(this);
        loaded().lines.push_back(this);
    }
    ~ChangedLine() override {
        auto& lines = loaded().lines;
        lines.erase(std::remove(lines.begin(), lines.end(), this), lines.end());
        if (lines.empty()) {
            loaded().watch.stop();
            loaded().path.clear();
        }
    }
    ChangedLine(const ChangedLine&) = delete;
    ChangedLine& operator=(const ChangedLine&) = delete;

    void setReread(std::function<void()> reread) { reread_ = std::move(reread); }
    void reread() const {
        if (reread_)
            reread_();
    }

    void setShown(bool shown) {
        if (shown == (line_ && !line_->isHidden()))
            return;
        if (!line_)
            build();
        if (shown) {
            rest_ = window_->size();
            line_->show();
            // A screen reader says it at once, as it would a message.
            QAccessibleEvent alert(line_, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
            const int h = line_->hasHeightForWidth() ? line_->heightForWidth(rest_.width())
                                                     : line_->sizeHint().height();
            const QSize room = windowRoomFor(window_);
            if (room.isValid() && rest_.height() + h > room.height()) {
                // No room to grow by the line: the controls scroll above it, as in a window
                // larger than the screen.
                scrollBody();
                const int bar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                window_->setFixedSize(std::min(rest_.width() + bar, room.width()), room.height());
            } else {
                window_->setFixedHeight(rest_.height() + h);
            }
        } else {
            line_->hide();
            window_->setFixedSize(rest_);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A save replaced while no notification could tell (or on a file system that
        // sends none) shows when the user comes back to the window.
        if (event->type() == QEvent::WindowActivate)
            lookAtLoadedSave();
        return false;
    }

private:
    void build() {
        line_ = new QFrame;
        line_->setObjectName(QStringLiteral("SaveChangedLine"));
        line_->setFrameShape(QFrame::StyledPanel);
        // The colours of a warning, the same on every platform and style.
        QPalette look = line_->palette();
        look.setColor(QPalette::Window, QColor(0xff, 0xf3, 0xc4));
        look.setColor(QPalette::WindowText, Qt::black);
        line_->setPalette(look);
        line_->setAutoFillBackground(true);
        auto* text = named(new QLabel(SaveChangedText), QStringLiteral("LabelSaveChanged"),
                           QStringLiteral("セーブファイルの書き換え"));
        text->setWordWrap(true);
        auto* button = commandButton(QStringLiteral("CommandReread"), RereadText);
        button->setAccessibleName(QStringLiteral("セーブファイルを読み直す"));
        connect(button, &QPushButton::clicked, this, [this] { reread(); });
        auto* row = new QHBoxLayout(line_);
        row->addWidget(text, 1);
        row->addWidget(button);

        // The window's controls move into a body of their own, above the line.
        const KeepKeyboard keep(window_);
        auto* body = new QWidget;
        if (QLayout* controls = window_->layout())
            body->setLayout(controls);
        outer_ = new QVBoxLayout(window_);
        outer_->setContentsMargins(0, 0, 0, 0);
        outer_->setSpacing(0);
        outer_->addWidget(body);
        outer_->addWidget(line_);
        body_ = body;
        line_->hide();
        body->show();
    }

    // Controls that move into another widget are hidden for a moment, which takes the
    // keyboard from the one that had it: the player typing in a box goes on typing there.
    struct KeepKeyboard {
        explicit KeepKeyboard(QWidget* window) : had(window->focusWidget()) {}
        ~KeepKeyboard() {
            if (had)
                had->setFocus();
        }
        KeepKeyboard(const KeepKeyboard&) = delete;
        KeepKeyboard& operator=(const KeepKeyboard&) = delete;
        QPointer<QWidget> had;
    };

    void scrollBody() {
        if (scroll_)
            return;
        const KeepKeyboard keep(window_);
        scroll_ = new QScrollArea;
        scroll_->setObjectName(QStringLiteral("SaveChangedScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        delete outer_->replaceWidget(body_, scroll_); // the body's old place in the layout
        scroll_->setWidget(body_);
        scroll_->show();
        // The controls keep the room the window gave them without the line.
        body_->resize(rest_);
    }

    QWidget* window_;
    std::function<void()> reread_;
    QFrame* line_ = nullptr;
    QVBoxLayout* outer_ = nullptr;
    QWidget* body_ = nullptr;       // the window's own controls
    QScrollArea* scroll_ = nullptr; // around them, once the line needed their room
    QSize rest_;                    // the window's size without the line
};

void watch(QWidget* window, std::function<void()> reread) {
    if (auto* line = helperOf<ChangedLine>(window))
        line->setReread(std::move(reread));
    else
        new ChangedLine(window, std::move(reread));
    LoadedSaveWatch& w = loaded();
    const QString path = session().SavePath;
    if (w.path != path) {
        w.path = path;
        w.watch.watch({path}, {QFileInfo(path).absolutePath()});
    }
    lookAtLoadedSave();
}

void rereadEditor(EditorForm* editor) {
    // The walk first: the layout the editor's load reads, and the stamp every later write
    // is held to.
    EditListMenu walk;
    if (failureOf([&] { walk = editListMenu(sessionImage(ReadFor::Walk)); })) {
        showEditList(editor); // tells why and goes to the slot list
        return;
    }
    session().layout = walk.layout;
    session().walked = walk.stamp;
    std::optional<SaveError> error;
    if (!guarded(editor, AfterFailure::EditList, [&] { error = editor->load(); }))
        return;
    if (error) {
        showSaveError(editor, *error);
        showEditList(editor);
        return;
    }
    // What the editor shows now is the save's: leaving asks only about what is typed next.
    askBeforeLeavingChanges(editor);
    lookAtLoadedSave();
}

} // namespace

void watchLoadedSave(QWidget* window, std::function<void()> reread) { watch(window, std::move(reread)); }

void watchLoadedSave(EditorForm* editor) {
    watch(editor, [editor] { rereadEditor(editor); });
}

void watchLoadedSaveInDialog(QWidget* dialog) {
    watch(dialog, [dialog] {
        QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        dialog->close();
        if (auto* line = helperOf<ChangedLine>(owner))
            line->reread();
    });
}

void lookAtLoadedSave() {
    LoadedSaveWatch& w = loaded();
    if (w.lines.empty())
        return;
    const SaveRef save = session().save();
    const bool changed = !save.path.isEmpty() && changedSinceWalk(save, stampOfPath(save.path));
    for (ChangedLine* line : std::vector<ChangedLine*>(w.lines))
        line->setShown(changed);
}

FileWatch& loadedSaveWatch() { return loaded().watch; }

} // namespace yk::ui
