/*
 * Answers, from a path's text alone, whether it lies in a protected folder or in the VirtualStore,
 * and where its redirected twin would be. Each question goes through protectedFolders(), which
 * gives the set last passed to setProtectedFolders or else the environment's, read once. The disk
 * is not asked, so links in a path are not resolved.
 */
#include "core/files/VirtualStore.h"

#include <QDir>
#include <cerrno>

namespace yk {

namespace {
// Windows' paths in "/" form, on any system (so that the rules can be tried anywhere).
QString clean(const QString& path) { return QDir::cleanPath(QString(path).replace(u'\\', u'/')); }

ProtectedFolders systemFolders() {
    ProtectedFolders f;
#ifdef _WIN32
    // Two of these variables can name the same folder, so a root already listed in any letter case
    // is not added again. An unset variable reads as empty and is skipped.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
        if (const QString root = clean(qEnvironmentVariable(name));
            !root.isEmpty() && !f.roots.contains(root, Qt::CaseInsensitive))
            f.roots << root;
    if (const QString local = qEnvironmentVariable("LOCALAPPDATA"); !local.isEmpty())
        f.virtualStore = clean(local) + QStringLiteral("/VirtualStore");
#endif
    return f;
}

// An empty optional means that the system's folders apply.
std::optional<ProtectedFolders>& chosen() {
    static std::optional<ProtectedFolders> folders;
    return folders;
}

// Whether path is folder or lies inside it; Windows' names do not regard case.
bool inside(const QString& path, const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QString p = clean(path);
    // The character after the folder's name must be a separator: with "C:/Games", the path
    // "C:/Games/a" is inside, but "C:/Games2" is not, as its ninth character is "2". A folder that
    // ends in "/", such as "D:/", has its separator matched already.
    return p.compare(folder, Qt::CaseInsensitive) == 0 ||
           (p.size() > folder.size() && p.startsWith(folder, Qt::CaseInsensitive) &&
            (folder.endsWith(u'/') || p[folder.size()] == u'/'));
}
} // namespace

const ProtectedFolders& protectedFolders() {
    static const ProtectedFolders system = systemFolders();
    return chosen() ? *chosen() : system;
}

void setProtectedFolders(std::optional<ProtectedFolders> folders) { chosen() = std::move(folders); }

bool inProtectedFolder(const QString& path) {
    for (const QString& root : protectedFolders().roots)
        if (inside(path, root))
            return true;
    return false;
}

bool inVirtualStore(const QString& folder) { return inside(folder, protectedFolders().virtualStore); }

QString virtualStoreTwin(const QString& folder) {
    const ProtectedFolders& f = protectedFolders();
    if (f.virtualStore.isEmpty() || !inProtectedFolder(folder))
        return {};
    // The path without its drive ("C:/Program Files (x86)/Game" gives
    // "/Program Files (x86)/Game") under the VirtualStore.
    QString rest = clean(folder);
    if (rest.size() >= 2 && rest[1] == u':')
        rest.remove(0, 2);
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return f.virtualStore + rest;
}

QString protectedFolderAdvice(const QString& path, int err) {
    if ((err != EACCES && err != EPERM) || !inProtectedFolder(path))
        return {};
    return QStringLiteral(
        "\nこのフォルダは Windows が守る「Program Files」の中にあり、管理者のプログラムにしか"
        "書き込みを許しません。ゲームを Program Files の外のフォルダ（たとえば C:\\Games）に"
        "インストールし直して、そこのセーブを編集してください");
}

const QString VirtualStoreLine = QStringLiteral("※ Windows の VirtualStore にある、ゲームが読むセーブです");

} // namespace yk
