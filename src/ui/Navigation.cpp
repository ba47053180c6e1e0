/*
 * Moves the user from window to window: the next form is built, loaded where it has data, and
 * handed over from the current one. Failures, whether thrown or returned, become a message shown
 * over the current window, after which the edit list is opened again. When the edit list itself
 * cannot be read, the file selection takes its place, so a failure still ends at a usable window.
 */
#include "Navigation.h"

#include "EditList.h"
#include "FormEditList.h"
#include "FormFileSitei.h"
#include "FormFolSele.h"
#include "FormItem.h"
#include "FormKit.h"
#include "FormMagMakkaMoon.h"
#include "FormMap.h"
#include "FormSYS.h"
#include "Messages.h"
#include "Session.h"
#include "SlotFiles.h"

#include <QPushButton>
#include <exception>
#include <new>

namespace yk::ui {

void showSaveError(QWidget* parent, const SaveError& error) {
    showMessage(parent, error.message(), Text::ErrorTitle);
}

// Runs action and turns whatever it throws into text; nullopt means that it returned normally. The
// order of the handlers matters: std::bad_alloc is a std::exception and would get the general
// wording if that handler stood before it.
std::optional<QString> failureOf(const std::function<void()>& action) {
    try {
        action();
        return std::nullopt;
    } catch (const SaveError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリが足りません。");
    } catch (const std::exception& e) {
        return QStringLiteral("予期しないエラーが起きました（%1）。").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("予期しないエラーが起きました。");
    }
}

namespace {
const QString BackToMenu = QStringLiteral("\nこれ以上は何も書き込まずに編集メニューに戻ります。");
} // namespace

bool showEditList(QWidget* from) {
    EditListLoad load;
    // A thrown failure is folded into load.error, so the branch below handles both kinds.
    if (const auto why = failureOf([&] { load = loadEditList(session().SavePath); }))
        load.error = SaveError(SaveError::Kind::File, *why);
    if (load.error) {
        session().walked.reset();
        showMessage(from, load.error->message() + QStringLiteral("\nセーブファイルの選択に戻ります。"),
                    Text::ErrorTitle);
        // When from is already the file selection it simply stays open after the message, instead
        // of being replaced by a second one.
        if (!qobject_cast<FormFileSitei*>(from))
            showFileSitei(from);
        return false;
    }
    handOver(new FormEditList(load.texts), from);
    return true;
}

// The form belongs to this function until handOver, so both failure paths delete it before they
// show anything. The menu is still the window on screen then and carries the messages.
void openEditor(EditorForm* form, QWidget* menu) {
    std::optional<SaveError> error;
    if (const auto why = failureOf([&] { error = form->load(); })) {
        delete form;
        showMessage(menu, *why + BackToMenu, Text::ErrorTitle);
        showEditList(menu);
        return;
    }
    if (error) {
        delete form;
        showSaveError(menu, *error);
        showEditList(menu);
        return;
    }
    // Reached only by a form whose load succeeded, so there is a loaded state to compare with.
    askBeforeLeavingChanges(form);
    handOver(form, menu);
}

void openFromMenu(MenuTarget target, QWidget* menu) {
    // Each editor joins this table as it is built.
    switch (target) {
    case MenuTarget::Mag: openEditor(new FormMag, menu); break;
    case MenuTarget::Makka: openEditor(new FormMakka, menu); break;
    case MenuTarget::Moon: openEditor(new FormMoon, menu); break;
    case MenuTarget::Map: openEditor(new FormMap, menu); break;
    case MenuTarget::Item: openEditor(new FormItem, menu); break;
    case MenuTarget::SYStem: openEditor(new FormSYS, menu); break;
    case MenuTarget::EditCha: showChaSentaku(menu); break;
    case MenuTarget::Chnge: showCHN(menu); break;
    case MenuTarget::DDS: showDDS(menu); break;
    case MenuTarget::Refile: showFileSitei(menu); break;
    default: break;
    }
}

// A bad value is reported ahead of any error in the result. Whatever the outcome, the editor is
// left and the edit list is read again from the save.
void finishApply(QWidget* editor, const ApplyResult& result) {
    if (result.status == ApplyResult::Status::BadValue)
        showBadValueMessage(editor);
    else if (result.error)
        showSaveError(editor, *result.error);
    showEditList(editor);
}

void finishAction(QWidget* editor, const std::optional<SaveError>& error) {
    if (error)
        showSaveError(editor, *error);
    showEditList(editor);
}

ApplyDiscard applyDiscardButtons(QWidget* editor, const QString& applyName, const QString& discardName,
                                 std::function<void()> onApply) {
    ApplyDiscard b{commandButton(applyName, Text::Apply), commandButton(discardName, Text::Discard)};
    // onApply runs inside failureOf because an exception must not escape into Qt's event handling.
    // When it returns normally nothing more happens here: leaving the editor is up to onApply.
    QObject::connect(b.apply, &QPushButton::clicked, editor, [editor, onApply = std::move(onApply)] {
        if (const auto why = failureOf(onApply)) {
            showMessage(editor, *why + BackToMenu, Text::ErrorTitle);
            showEditList(editor);
        }
    });
    QObject::connect(b.discard, &QPushButton::clicked, editor, [editor] { returnToEditList(editor); });
    setDefaultButton(editor, b.apply);
    setEscapeButton(editor, b.discard);
    return b;
}

void showFolSele(QWidget* from) { handOver(new FormFolSele, from); }

void showFileSitei(QWidget* from) {
    handOver(new FormFileSitei(nullptr, FolderNames(session().SaveFolder)), from);
}

} // namespace yk::ui
