#include "ui/kit/UndoButtons.h"

#include "core/text/Messages.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace yk::ui {

namespace {
// The key of a button: pressed when the button can be, told why not otherwise. The keys are
// the platform's standard ones and the ones the issue trackers ask for everywhere (Ctrl+Y
// and Ctrl+Shift+Z both redo, whichever the desktop names). A text box that takes input
// claims its own undo keys first (Qt asks the focused control before a window's shortcut),
// so they never reach the window from there.
void bindKey(QWidget* form, QKeySequence::StandardKey key, const QList<QKeySequence>& more,
             QPushButton* button, const std::function<void(const QString&)>& refused) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence& k : more)
        if (!keys.contains(k))
            keys << k;
    auto* shortcut = new QShortcut(form);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button, refused] {
        if (button->isEnabled() && button->isVisible())
            button->click();
        else if (refused)
            refused(button->property("undoHelp").toString());
    });
}
} // namespace

UndoButtons undoButtons(QWidget* form, const UndoState& state, const std::function<void(UndoKind)>& press,
                        const std::function<void(const QString&)>& refused) {
    UndoButtons b{commandButton(QStringLiteral("CommandUndo"), UndoCaption),
                  commandButton(QStringLiteral("CommandRedo"), RedoCaption)};
    showUndoState(b, state, false);
    QObject::connect(b.undo, &QPushButton::clicked, form, [press] { press(UndoKind::Undo); });
    QObject::connect(b.redo, &QPushButton::clicked, form, [press] { press(UndoKind::Redo); });
    bindKey(form, QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, b.undo, refused);
    bindKey(form, QKeySequence::Redo,
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, b.redo,
            refused);
    return b;
}

void showUndoState(const UndoButtons& buttons, const UndoState& state, bool toolTips) {
    for (const auto& [button, offer] :
         {std::pair{buttons.undo, state.undo}, std::pair{buttons.redo, state.redo}}) {
        button->setEnabled(offer.enabled);
        button->setProperty("undoHelp", offer.help);
        if (toolTips)
            button->setToolTip(offer.help);
    }
}

QLabel* noticeLine() {
    auto* line = named(new QLabel, QStringLiteral("LabelNotice"), QStringLiteral("書き込みの知らせ"));
    line->setTextFormat(Qt::PlainText);
    // A long notice (a long editor title) goes on to a second line rather than widen the
    // window; the two lines' height stays whether it tells something or not, so that the
    // window keeps its size.
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->setFixedHeight(2 * line->fontMetrics().lineSpacing());
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return line;
}

bool runUndo(QWidget* form, const SaveRef& save, UndoKind kind, const std::function<void()>& openBackups) {
    UndoOutcome outcome;
    if (!guarded(form, AfterFailure::Stay, [&] { outcome = undoWrite(save, kind); }))
        return true;
    session().keep(outcome.result.trace);
    tellNotices(form);
    const ApplyResult& r = outcome.result;
    if (r.status == ApplyResult::Status::Refused) {
        if (outcome.offerRestore && openBackups) {
            if (askYesNo(form, r.message + u'\n' + openBackupsQuestion(), Text::AppTitle))
                openBackups();
        } else {
            showMessage(form, r.message, Text::AppTitle);
        }
        return false;
    }
    if (r.error) {
        showSaveError(form, *r.error);
    }
    return true;
}

} // namespace yk::ui
