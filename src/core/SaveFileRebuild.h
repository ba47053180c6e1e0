#pragma once
// Replaces the save by a new file built under a temporary name in the same folder. The
// new file is written and synced completely first, takes the save's permissions, and then
// takes the save's place in one rename: at no moment is there no save file, and on any
// failure before the rename the save is untouched and the temporary file is gone.
#include <QByteArray>
#include <QString>

namespace yk {

class SaveFileRebuild {
public:
    // tempName ("TMP.DDS", "FileTMP.DDS") is matched without regard to case in the save's
    // folder; a leftover file of that name is replaced.
    SaveFileRebuild(const QString& savePath, const QString& tempName);
    ~SaveFileRebuild(); // removes the temporary file unless commit() succeeded
    SaveFileRebuild(const SaveFileRebuild&) = delete;
    SaveFileRebuild& operator=(const SaveFileRebuild&) = delete;

    void append(const QByteArray& bytes);
    // Syncs, closes and renames the temporary file over the save. Throws SaveError.
    void commit();
    const QString& tempPath() const { return tempPath_; }

private:
    [[noreturn]] void fail(const QString& what, int err);
    void discard() noexcept;
    QString savePath_;
    QString tempPath_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    bool committed_ = false;
};

// The whole rebuild in one call: bytes become the new save.
void rebuildSave(const QString& savePath, const QString& tempName, const QByteArray& bytes);

} // namespace yk
