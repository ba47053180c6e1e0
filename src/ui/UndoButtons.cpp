#include "UndoButtons.h"

#include "FormKit.h"
#include "Messages.h"
#include "Navigation.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace yk::ui {

namespace {
// The key of a button: pressed when the button can be, told why not otherwise. A text box
// that takes input claims the same keys for its own undo first (Qt asks the focused
// control before a window's shortcut), so they never reach the window from there.
void bindKey(QWidget* form, QKeySequence::StandardKey key, QPushButton* button,
             const std::function<void(const QString&)>& refused) {
    auto* shortcut = new QShortcut(key, form);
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
    bindKey(form, QKeySequence::Undo, b.undo, refused);
    bindKey(form, QKeySequence::Redo, b.redo, refused);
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
    // One line's height whether it tells something or not, so that the window keeps its size.
    line->setMinimumHeight(line->fontMetrics().lineSpacing());
    // Nor does a long notice widen it.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return line;
}

bool runUndo(QWidget* form, const SaveRef& save, UndoKind kind, const std::function<void()>& openBackups) {
    UndoOutcome outcome;
    if (!guarded(form, AfterFailure::Stay, [&] { outcome = undoWrite(save, kind); }))
        return true;
    tellNotices(form);
    const ApplyResult& r = outcome.result;
    if (r.status == ApplyResult::Status::Refused) {
        if (outcome.offerRestore && openBackups) {
            if (askYesNo(form, r.message + u'\n' + OpenBackupsQuestion, Text::AppTitle))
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
