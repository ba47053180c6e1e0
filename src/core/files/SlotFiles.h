#pragma once
// Names of the save slots and of the program's temporary files. Names are matched
// without regard to letter case, as on the game's platform: a slot spelled
// save0001.DDS on disk is that slot, and every write goes to that same file.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace yk {

inline constexpr int SlotCount = 16;

// "save000" + the slot's upper-case hexadecimal digit + ".dds".
QString slotFileName(int slot);
// The folder in "/" form with a "/" at its end, added only when it is missing.
QString withSeparator(const QString& folder);

// The names of a folder's files. Finding a name in any letter case needs a pass over the
// whole folder (tens of milliseconds at 100,000 files), so a listing is kept between
// actions. On a local disk (Linux) the system reports every change of the folder's names
// from before the pass on, and the listing follows them, each reported name looked up
// again. Elsewhere it is kept while the folder stays the same folder with the same
// modification time, and follows the program's own renames there; while the folder's last
// change is too close to the listing for its modification time to tell a later change
// apart (a change in the same tick), a name in another letter case is looked up spelling
// by spelling, or the folder listed again. Either way every answer is checked on the disk
// by the exact names it concerns, so that a file that went, or came under the asked
// spelling, is never missed.
class FolderNames {
public:
    // A listing made now: one pass over the folder, kept for later actions.
    explicit FolderNames(const QString& folder);
    // The folder's names as they are now: the kept listing while the folder is unchanged,
    // a new one after any change.
    static FolderNames current(const QString& folder);
    // The program's own change of names in folder, just made (a rebuild's leftover kept
    // under a name of its own): the kept listing follows it instead of being made anew.
    static void ownChange(const QString& folder, const QStringList& gone, const QStringList& added);
    // Lists every folder anew at its next use (benchmarks of a first listing).
    static void forgetAll();
    // Whether a kept listing of a folder on a local disk follows the system's reports of
    // the folder's changes (the default), or its modification time alone, as a network
    // folder's does (tests of that way). Forgets every listing.
    static void followReports(bool on);

    // The folder in "/" form with a "/" at its end.
    const QString& folder() const { return folder_; }
    // The file that equals name but for case, as spelled on disk; the exact spelling wins
    // when several exist. Empty when there is none.
    QString find(const QString& name) const;
    // The path of name as it is spelled on disk, or folder + name when it does not exist.
    QString path(const QString& name) const;
    // Whether a file's name matches "save000*.dds".
    bool hasSaves() const;
    // How many passes over the folder this object's answers have cost so far (0 when a
    // kept listing served them).
    int listings() const { return listings_; }
    // Whether its listing follows the system's reports of the folder's changes.
    bool followsReports() const;

    struct Listing; // the names of one pass, and the folder as it was then

private:
    FolderNames() = default;
    void relist() const;
    QString spelledOnDisk(const QString& name) const;
    QString folder_;
    mutable std::shared_ptr<const Listing> listing_;
    mutable bool inDoubt_ = false;      // a name may have come unseen since the listing
    mutable std::int64_t lookedUp_ = 0; // spellings looked up one by one meanwhile
    mutable int listings_ = 0;
};

// One lookup in the folder's current names.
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
