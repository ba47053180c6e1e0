#pragma once
// Windows' redirect of an old program's writes. A game without a manifest that writes into
// its install folder under Program Files (or Program Files (x86)), where only
// administrators may write, has its writes moved by Windows to
// %LOCALAPPDATA%\VirtualStore\ and the same path without its drive: the game's newest
// saves are there, the install folder holds stale ones, and it reads what is there first.
// The editor itself writes no redirected file (its manifest turns the redirect off): a
// write into the protected folder is refused, and the message says why and what to do.
#include <QString>
#include <QStringList>
#include <optional>

namespace yk {

struct ProtectedFolders {
    QStringList roots;    // "/" form, without a separator at the end
    QString virtualStore; // the user's VirtualStore folder
};

// Windows' Program Files folders and the user's VirtualStore, from the environment; none
// elsewhere. Tests set their own (nothing: the system's again).
const ProtectedFolders& protectedFolders();
void setProtectedFolders(std::optional<ProtectedFolders> folders);

// Whether path lies inside one of the protected folders.
bool inProtectedFolder(const QString& path);
// Whether folder lies inside the VirtualStore.
bool inVirtualStore(const QString& folder);
// The VirtualStore folder Windows redirects folder's writes to ("/" form, without a
// separator at the end), or empty when folder lies in no protected folder.
QString virtualStoreTwin(const QString& folder);

// What a write refused for access (err) at path is to add to its message: why, when path
// lies in a protected folder, and what to do, on a line of its own without a full stop
// (the message goes on after it); empty otherwise.
QString protectedFolderAdvice(const QString& path, int err);

// The slot list's line when it shows the VirtualStore's saves.
extern const QString VirtualStoreLine;

} // namespace yk
