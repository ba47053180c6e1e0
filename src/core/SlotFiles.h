#pragma once
// Names of the save slots and of the program's temporary files. Names are matched
// without regard to letter case, as on the game's platform: a slot spelled
// save0001.DDS on disk is that slot, and every write goes to that same file.
#include <QHash>
#include <QString>
#include <QStringList>

namespace yk {

inline constexpr int SlotCount = 16;

// "save000" + the slot's upper-case hexadecimal digit + ".dds".
QString slotFileName(int slot);
// The folder in "/" form with a "/" at its end, added only when it is missing.
QString withSeparator(const QString& folder);
// The names of a folder's files, listed once when it is made: one action's lookups share
// one listing instead of reading the whole folder again for each name.
class FolderNames {
public:
    explicit FolderNames(const QString& folder);
    // The folder in "/" form with a "/" at its end.
    const QString& folder() const { return folder_; }
    // The file that equals name but for case, as spelled on disk; the exact spelling wins
    // when several exist. Empty when there is none.
    QString find(const QString& name) const;
    // The path of name as it is spelled on disk, or folder + name when it does not exist.
    QString path(const QString& name) const;
    // Whether a file's name matches "save000*.dds".
    bool hasSaves() const;

private:
    QString folder_;
    QStringList names_;
    QHash<QString, QStringList> spellings_; // by case-folded name
};

// One lookup in a listing of its own.
QString findNoCase(const QString& folder, const QString& name);
QString pathNoCase(const QString& folder, const QString& name);
// Where a replace that keeps the old save aside (on Windows) holds it until the new save is
// known to have replaced the file the edit was made from.
inline const QString ReplacedSaveName = QStringLiteral("OLD.DDS");
// The name a file found under one of the program's temporary names is kept under: the
// name with "-kept-", the time (yyyyMMdd-HHmmss) and, from the second on, "-n" before its
// extension ("TMP.DDS" becomes "TMP-kept-20261225-134501.DDS"). No action of the program
// writes or removes a file of such a name.
QString keptLeftoverName(const QString& name, const QString& time, int n);

} // namespace yk
