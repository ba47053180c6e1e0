#include "ui/kit/Navigation.h"

#include "core/files/SlotFiles.h"
#include "core/save/ApplyPattern.h"
#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "editors/EditListEditor.h"
#include "ui/FormEditList.h"
#include "ui/FormFileSitei.h"
#include "ui/FormFolSele.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SaveChangedLine.h"
#include "ui/kit/SessionImage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace yk::ui {

void showSaveError(QWidget* parent, const SaveError& error) {
    showMessage(parent, error.message(), Text::ErrorTitle);
}

std::optional<QString> failureOf(const std::function<void()>& action) {
    try {
        action();
        return std::nullopt;
    } catch (...) {
        return failureText(std::current_exception());
    }
}

namespace {
// What the user is told after the reason of a failure that an exception brought.
QString goingOn(AfterFailure after) {
    return after == AfterFailure::EditList
               ? QStringLiteral("\nこれ以上は何も書き込まずに編集メニューに戻ります。")
               : QStringLiteral("\nこれ以上は何も書き込みません。");
}

// The editor window a form belongs to: the form itself, or the editor a dialog serves.
QWidget* editorOf(QWidget* form) {
    QWidget* owner = form ? form->parentWidget() : nullptr;
    return owner ? owner->window() : form;
}

void goOn(QWidget* form, AfterFailure after) {
    if (after == AfterFailure::Stay)
        return;
    // A dialog goes with the editor it serves.
    QWidget* editor = editorOf(form);
    if (editor != form)
        form->hide();
    showEditList(editor);
}
} // namespace

void useBackups(const QString& root) {
    session().backup.root = root;
    session().backup.writeWithout = [](const QString& reason) {
        return askYesNo(
            QApplication::activeWindow(),
            QStringLiteral("バックアップを作れませんでした（%1）。バックアップなしで書き込みますか？")
                .arg(reason),
            Text::AppTitle);
    };
}

void tellNotices(QWidget* parent) {
    QStringList& notices = session().notices;
    if (notices.isEmpty())
        return;
    const QString text = notices.join(u'\n');
    notices.clear();
    showMessage(parent, text, Text::AppTitle);
}

bool guarded(QWidget* form, AfterFailure after, const std::function<void()>& action) {
    // A backup made before the action's write is listed under the editor's title (a
    // dialog's action under the editor it serves).
    if (form)
        session().backup.action = editorOf(form)->window()->windowTitle();
    const auto why = failureOf(action);
    if (!why)
        return true;
    showMessage(form, *why + goingOn(after), Text::ErrorTitle);
    goOn(form, after);
    return false;
}

void onClick(QAbstractButton* button, QWidget* form, AfterFailure after, std::function<void()> action) {
    QObject::connect(button, &QAbstractButton::clicked, form,
                     [form, after, action = std::move(action)] { guarded(form, after, action); });
}

bool showEditList(QWidget* from) {
    // What the action that ends here left for the user (a file it kept) comes first.
    tellNotices(from);
    // What the action that led here wrote (none on a slot's opening) is told in the menu.
    Session& s = session();
    const auto told = s.toldPath == s.SavePath ? std::optional(s.toldSeq) : std::nullopt;
    EditListMenu menu;
    // A save that cannot be read or walked is told in its own words; anything else
    // thrown, in the words of a failure.
    LoadResult error;
    if (const auto why = failureOf(
            [&] { error = loading([&] { menu = editListMenu(sessionImage(ReadFor::Walk), told); }); }))
        error = SaveError(SaveError::Kind::File, *why);
    if (error) {
        session().walked.reset();
        session().image.reset();
        showMessage(from, error->message() + QStringLiteral("\nセーブファイルの選択に戻ります。"),
                    Text::ErrorTitle);
        if (!qobject_cast<FormFileSitei*>(from))
            showFileSitei(from);
        return false;
    }
    s.layout = menu.layout;
    s.walked = menu.stamp;
    s.toldPath = s.SavePath;
    s.toldSeq = menu.undo.newest;
    handOver(new FormEditList(menu.texts, menu.undo), from);
    return true;
}

void openEditor(EditorForm* form, QWidget* from, AfterFailure after) {
    std::optional<SaveError> error;
    if (!guarded(from, after, [&] { error = form->load(); })) {
        delete form;
        return;
    }
    if (!error) {
        askBeforeLeavingChanges(form);
        watchLoadedSave(form);
        handOver(form, from);
        return;
    }
    delete form;
    showSaveError(from, *error);
    goOn(from, error->kind() == SaveError::Kind::Stale ? AfterFailure::EditList : after);
}

namespace {
// The editor stays open with the keyboard on the field whose value stopped the apply (in
// its dialog, shown for it, when the field stands in one).
void stayOnBadField(QWidget* editor, const ApplyResult& result) {
    QWidget* field = result.badField && !result.badField->control.isEmpty()
                         ? editor->findChild<QWidget*>(result.badField->control)
                         : nullptr;
    if (!field)
        return;
    if (QWidget* window = field->window(); window != editor && !window->isVisible())
        showSubDialog(window);
    field->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(field))
        box->selectAll();
}
} // namespace

Next usualNext(const ApplyResult& result) {
    const bool again =
        result.status == ApplyResult::Status::Refused || result.status == ApplyResult::Status::Ask;
    return again ? Next::Stay : Next::EditList;
}

void finishApply(QWidget* form, const ApplyResult& result) { finishApply(form, result, usualNext(result)); }

void finishApply(QWidget* form, const ApplyResult& result, Next next) {
    // What the commit left behind (its own stamp, a file it kept) is the session's.
    session().keep(result.trace);
    QWidget* editor = editorOf(form);
    const ApplyThen then = applyThen(editor);
    if (!result.message.isEmpty())
        showMessage(form, result.message, result.messageIsError ? Text::ErrorTitle : Text::AppTitle);
    for (const QString& note : result.notes)
        showMessage(form, note, Text::AppTitle);
    if (result.status == ApplyResult::Status::BadValue) {
        showBadValueMessage(form, badValueDetails(result));
        // Applied on the way out, a bad value keeps the editor open on that field.
        if (then != ApplyThen::AsUsual) {
            stayOnBadField(editor, result);
            return;
        }
    } else if (result.error)
        showSaveError(form, *result.error);
    if (next == Next::Stay)
        return;
    // A dialog is done either way: it closes, and leaves its own state behind.
    if (editor != form)
        form->close();
    if (next != Next::EditList)
        return;
    // Applied on the way out by the close box: the program ends with its one window.
    if (then == ApplyThen::EndProgram && result.status == ApplyResult::Status::Done)
        editor->close();
    else
        showEditList(editor);
}

ApplyDiscard applyDiscardButtons(QWidget* editor, const QString& applyName, const QString& discardName,
                                 std::function<void()> onApply) {
    ApplyDiscard b{commandButton(applyName, Text::Apply), commandButton(discardName, Text::Discard)};
    onClick(b.apply, editor, AfterFailure::EditList, std::move(onApply));
    QObject::connect(b.discard, &QPushButton::clicked, editor, [editor] { returnToEditList(editor); });
    setDefaultButton(editor, b.apply);
    setEscapeButton(editor, b.discard);
    setApplyButton(editor, b.apply);
    return b;
}

void showFolSele(QWidget* from) { handOver(new FormFolSele, from); }

void showFileSitei(QWidget* from) {
    // The slot list reads the sixteen saves as it is built.
    guarded(from, AfterFailure::Stay, [from] {
        handOver(new FormFileSitei(nullptr, FolderNames::current(session().SaveFolder)), from);
    });
}

} // namespace yk::ui
