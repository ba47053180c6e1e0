#pragma once
// The watch on the loaded save. While the edit menu, an editor or one of its dialogs is
// open, a change of the save by another program (the game) shows a line at the foot of
// that window, without a dialog: "このセーブファイルはほかのプログラム（ゲームなど）に
// 書き換えられました" and a button "読み直す". What the user typed stays; an apply stays
// refused by the stale-file guard until "読み直す" reads the save anew and shows its
// values. The program's own writes never show it: the save is compared with the session's
// stamp, which the program's own commits refresh. The save is watched through the
// system's notifications (its folder as well, since a save replaced by a rename drops
// out of a file's watch), and looked at again whenever such a window is activated.
#include <QString>
#include <functional>

class QWidget;

namespace yk {
class FileWatch;
}

namespace yk::ui {

class EditorForm;

extern const QString SaveChangedText;
extern const QString RereadText;

// The edit menu: reread makes it anew (its load walks the save).
void watchLoadedSave(QWidget* window, std::function<void()> reread);
// An editor: "読み直す" walks the save and loads the editor again; when either fails the
// user is told and goes to the edit menu (or, when the walk fails, the slot list).
void watchLoadedSave(EditorForm* editor);
// A dialog of an editor, each time it is shown: "読み直す" closes it and rereads the
// editor it serves.
void watchLoadedSaveInDialog(QWidget* dialog);

// Compares the save with the session's stamp now and shows or hides the line in every
// watching window.
void lookAtLoadedSave();
// The watch itself (for tests: how often it reported).
FileWatch& loadedSaveWatch();

} // namespace yk::ui
