#pragma once
// Replaces the save by a new file built under a temporary name beside it. The new file is
// written and synced completely first, takes the save's permissions, owner and group, and
// then takes the save's place in one step: at no moment is there no save file, and on any
// failure before that step the save is untouched and the temporary file is gone.
//
// A save that is a link is rebuilt where the link points, beside its target, and the link
// stays a link. A read-only save is refused as every in-place write refuses it, and so is
// a save with further (hard-linked) names, which a replace would part from it. A save that
// changed at the last moment (the game saved) is never replaced: the step swaps the two
// files, checks the one swapped out and swaps back when it is not the file the edit was
// made from. Where the file system cannot swap, the save is held open across the rename and
// checked again after it: what the game wrote in that moment is kept in a file of its own
// ("-kept-" in its name) and in the backups, and the rebuild's notices say where.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/save/SaveRef.h"

namespace yk {

class SaveFileRebuild {
public:
    // tempName ("TMP.DDS", "FileTMP.DDS") is matched without regard to case in the folder
    // of the save's final target. A file found under that name (or under the name a
    // replace sets the old save aside under) is never removed: it is moved to a name of
    // its own, and the notices in trace say where. What the rebuild leaves behind (those
    // notices, the program's own stamp after the replace) goes into trace, which the caller
    // owns and keeps whether the rebuild ends well or throws.
    SaveFileRebuild(const SaveRef& save, const QString& tempName, SaveTrace& trace);
    ~SaveFileRebuild(); // removes the temporary file unless commit() succeeded
    SaveFileRebuild(const SaveFileRebuild&) = delete;
    SaveFileRebuild& operator=(const SaveFileRebuild&) = delete;

    // The whole content of the save the new file is made from: the replace then also
    // refuses a save whose bytes differ from it.
    void basedOn(const QByteArray& original) { basis_ = original; }
    void append(const QByteArray& bytes);
    // Syncs, closes and puts the temporary file in the save's place. Throws SaveError.
    void commit();
    const QString& tempPath() const { return tempPath_; }

private:
    [[noreturn]] void fail(const QString& what, int err);
    [[noreturn]] void failSave(SaveStep step, int err);
    int isBasis(const QString& path) const;
    int isBasisOpen(int fd) const;
    void keepReplaced(int fd, int why);
    // Whether the replace may put the old save under the aside name.
    static bool setsSaveAside() { return fileOps().setsSaveAside() || !fileOps().renamesOverOpenFiles(); }
    void discard() noexcept;
    void keepLeftover(const QString& path);
    void tellOldSaveLeft(const QString& path, int err);
    SaveRef ref_;        // the save as the session knows it (a link, perhaps)
    SaveTrace& trace_;   // the caller's: what the rebuild leaves behind
    QString targetPath_; // the file it finally names
    QString tempPath_;
    QString asidePath_; // where a replace that keeps the old save aside puts it
    FileInfo save_;     // the save as the rebuild found it
    std::optional<QByteArray> basis_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    bool ownsTemp_ = false;         // the temporary name holds this rebuild's own file
    QStringList keptFrom_, keptTo_; // leftovers moved to names of their own
};

// The whole rebuild in one call: bytes become the new save. Returns what it left behind.
SaveTrace rebuildSave(const SaveRef& save, const QString& tempName, const QByteArray& bytes);

} // namespace yk
