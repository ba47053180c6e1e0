#pragma once
// A save slot in a fresh temporary folder, chosen in the session for the length of a test:
// SaveFolder, SaveName and SavePath point at it (the slot made last is the session's), and
// the session and the save handle are reset again afterwards.
#include "SaveAccess.h"
#include "SaveBuilder.h"
#include "Session.h"
#include "SlotFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace yk::testing {

class TempSlot {
  public:
    explicit TempSlot(const fixture::SaveBuilder& save = fixture::SaveBuilder(),
                      const QString& name = slotFileName(1)) {
        EXPECT_TRUE(dir_.isValid());
        save.writeTo(dir_.filePath(name));
        Session& s = session();
        s = Session{};
        s.SaveFolder = withSeparator(dir_.path());
        s.SaveName = name;
        s.SavePath = s.SaveFolder + name;
        path_ = s.SavePath;
    }
    ~TempSlot() {
        saveAccess().closeQuietly();
        session() = Session{};
    }
    TempSlot(const TempSlot&) = delete;
    TempSlot& operator=(const TempSlot&) = delete;

    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QByteArray bytes() const { return fixture::readFile(path()); }
    // The names in the folder, symbolic links and hidden files included.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

  private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace yk::testing
