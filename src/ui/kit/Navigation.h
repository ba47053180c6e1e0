#pragma once
// How the forms hand over to each other. Every opener shows its target and then closes
// itself; the program ends when its last window closes.
#include "core/save/ApplyResult.h"
#include "core/save/SaveError.h"
#include "editors/EditListEditor.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QPushButton;
#include <optional>

namespace yk::ui {

// An editor opened from the edit menu (the status editor from the character selection).
// Its constructor builds the controls; load() reads the save and fills them, and reports
// why it could not.
class EditorForm : public QWidget {
public:
    using QWidget::QWidget;
    virtual std::optional<SaveError> load() = 0;
};

// Opens the edit menu, whose load walks the save. When the walk fails the user is told,
// and the slot list comes back in place of `from`; false then. When `from` is the slot
// list itself it stays as it is.
bool showEditList(QWidget* from);

// Where the user is taken when an action of a form fails: to the edit menu in place of the
// form (its load walks the save anew; a dialog goes with the editor it serves), or nowhere:
// the form stays as it is.
enum class AfterFailure { EditList, Stay };

// Loads form and shows it in place of from. On a failed load the user is told, and goes
// to the edit menu or stays on from as after says; a save the game has changed meanwhile
// always leads to the edit menu, which reads it anew.
void openEditor(EditorForm* form, QWidget* from, AfterFailure after);

// Where the user goes once told how an action ended.
enum class Next {
    EditList, // the edit menu in place of the editor, walking the save anew (a dialog goes
              // with the editor it serves)
    Stay,     // the form stays as it is
    Back      // a dialog closes: back to the editor it serves
};
// The usual way on: the form stays after a refusal or a question, for another try; the
// edit menu, which walks the save anew, follows everything else.
Next usualNext(const ApplyResult& result);

// The end of every action whose result an editor returns (an apply, an export, an
// import...): its message (under the error title when it tells of an error) and its
// notes, the bad-value or failure message, then where next says (the usual way on unless
// the form says otherwise).
void finishApply(QWidget* form, const ApplyResult& result);
void finishApply(QWidget* form, const ApplyResult& result, Next next);
// Discard: back to the edit menu, nothing written.
inline void returnToEditList(QWidget* editor) { showEditList(editor); }

// The two buttons every editor ends with: "改変の反映" runs onApply, "破棄" goes back to the
// edit menu without writing; Enter presses the first, Escape the second. The names are
// the form's control names for them.
struct ApplyDiscard {
    QPushButton* apply;
    QPushButton* discard;
};
ApplyDiscard applyDiscardButtons(QWidget* editor, const QString& applyName, const QString& discardName,
                                 std::function<void()> onApply);
// Every change the program makes to a save is backed up under root first; when a backup
// cannot be written the user is asked whether to write without one (no: nothing written).
void useBackups(const QString& root);
// Shows what the last action left for the user to be told (a leftover file it kept under
// a name of its own), once.
void tellNotices(QWidget* parent);
// Shows a failure of the save file in the program's style.
void showSaveError(QWidget* parent, const SaveError& error);
// Runs action and catches whatever it throws: the text to show for the failure, or
// nothing when it succeeded.
std::optional<QString> failureOf(const std::function<void()>& action);
// The boundary of every user action of a form (loads included) that reads or writes a
// file: no exception of any kind leaves it. When action throws, the user is told why and
// that nothing more is written, and goes on as after says. Whether action succeeded.
bool guarded(QWidget* form, AfterFailure after, const std::function<void()>& action);
// A button of form whose click runs action through that guard.
void onClick(QAbstractButton* button, QWidget* form, AfterFailure after, std::function<void()> action);

// The character forms, each defined in its form's unit. The selection comes from the edit
// menu and from the status editor's QUIT; the status editor edits session().editTarget.
void showChaSentaku(QWidget* from);
void showStatus(QWidget* from);
// The COMP reordering and the summon-spell manager, from the edit menu.
void showCHN(QWidget* from);
void showDDS(QWidget* from);
// The restore dialog for the save at savePath, over from (the slot list or the edit menu);
// after a restore, restored runs once the dialog has closed.
void showBackup(QWidget* from, const QString& savePath, std::function<void()> restored);

// The folder choice and the slot list.
void showFolSele(QWidget* from);
void showFileSitei(QWidget* from);

} // namespace yk::ui
