// A save that changed on disk since the edit menu walked it (the game saved meanwhile) is
// not written; the program's own writes never count as such a change.
#include "NamedRows.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/save/ApplyPattern.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "records/SaveFileMap.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace yk;
using namespace yk::fixture;

namespace {

// Nanoseconds in one second: file times here are counted in nanoseconds, as in the session's
// mtimeNs.
constexpr std::int64_t Second = 1000000000;

// Sets the file's modification time, so that no test depends on the clock's granularity.
void setMtime(const QString& path, std::int64_t ns) {
#ifdef _WIN32
    // 100 ns ticks since 1601.
    const std::int64_t ticks = ns / 100 + 116444736000000000;
    // FILETIME takes the tick count as two 32-bit halves. The division by 100 drops anything finer
    // than a tick, yet one nanosecond less can still move the time: 1000 gives 10 ticks, 999 gives
    // 9.
    const FILETIME t{DWORD(ticks & 0xFFFFFFFF), DWORD(std::uint64_t(ticks) >> 32)};
    const HANDLE h = CreateFileW(path.toStdWString().c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    // A fatal assertion leaves only this helper, so the calling test runs on with the failure
    // recorded.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
    CloseHandle(h);
#else
    // The first entry is the access time, left as it is; the second is the modification time,
    // split into seconds and the rest: 1500000000 becomes 1 and 500000000.
    const timespec t[2] = {{0, UTIME_OMIT}, {time_t(ns / Second), long(ns % Second)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0), 0);
#endif
}

std::vector<FieldEntry> levelField(const char* level) {
    return {decimalField(SaveHeader::Level.offset, Width::Byte, QString::fromLatin1(level))};
}

// Tries both ways of writing: opening for writing must throw, while applyFields must catch the
// same refusal and hand it back in its result. The count of open files shows that the refused open
// leaves no descriptor behind.
void expectStale(const SlotSave& slot) {
    const qsizetype files = openFileCount();
    try {
        SaveAccess file(slot.ref(), SaveAccess::Mode::ReadWrite);
        ADD_FAILURE() << "a save changed from outside was opened for writing";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Stale);
        EXPECT_TRUE(e.message().contains(slotFileName(1))) << e.message().toStdString();
    }
    EXPECT_EQ(openFileCount(), files);
    const ApplyResult r = applyFields(slot.ref(), levelField("9"));
    EXPECT_EQ(r.status, ApplyResult::Status::Failed);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind(), SaveError::Kind::Stale);
}

// The change receives the walked time, so that a row can set a time just before, after or equal to
// it.
struct OutsideChange {
    const char* name;
    std::function<void(const SlotSave&, std::int64_t walkedMtime)> change;
};

const OutsideChange OutsideChanges[] = {
    {"Longer", [](const SlotSave& s, std::int64_t) { writeFile(s.path, s.bytes() + "x"); }},
    {"SameSizeOtherBytesLaterTime",
     [](const SlotSave& s, std::int64_t walked) {
         writeFile(s.path, SaveBuilder().makka(1).build());
         setMtime(s.path, walked + Second);
     }},
    {"SameBytesEarlierTime", [](const SlotSave& s, std::int64_t walked) { setMtime(s.path, walked - 1); }},
    {"ReplacedByAnotherFileOfTheSameSizeAndTime",
     [](const SlotSave& s, std::int64_t walked) {
         // The time is set before the rename, which carries it along, so the modification time
         // cannot give this change away.
         const QString other = s.file(QStringLiteral("game.tmp"));
         writeFile(other, SaveBuilder().makka(1).build());
         setMtime(other, walked);
         // One step that replaces the save, as the game's own save does.
         std::filesystem::rename(other.toStdU16String(), s.path.toStdU16String());
     }},
};

class ChangeFromOutside : public ::testing::TestWithParam<OutsideChange> {};

TEST_P(ChangeFromOutside, StopsEveryWrite) {
    const OutsideChange& c = GetParam();
    SlotSave slot;
    walkIntoSession(slot.ref());
    ASSERT_TRUE(session().walked);
    c.change(slot, session().walked->mtimeNs);
    const QByteArray outside = slot.bytes();
    expectStale(slot);
    EXPECT_EQ(slot.bytes(), outside);

    // The next walk takes the file as it now is.
    walkIntoSession(slot.ref());
    EXPECT_EQ(applyFields(slot.ref(), levelField("9")).status, ApplyResult::Status::Done);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeFromOutside, ::testing::ValuesIn(OutsideChanges), RowName{});

TEST(StaleGuard, ARebuildDoesNotReplaceASaveTheGameWroteMeanwhile) {
    SlotSave slot;
    walkIntoSession(slot.ref());
    SaveTrace trace;
    SaveFileRebuild rebuild(slot.ref(), QStringLiteral("TMP.DDS"), trace);
    rebuild.append(SaveBuilder().moon(5).build());
    const QByteArray game = slot.bytes() + "x";
    writeFile(slot.path, game);
    try {
        rebuild.commit();
        ADD_FAILURE() << "the rebuild replaced a save changed from outside";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Stale);
    }
    EXPECT_EQ(slot.bytes(), game);
    EXPECT_FALSE(slot.tempLeft());
}

TEST(StaleGuard, TheProgramsOwnWritesDoNotTripIt) {
    SlotSave slot;
    // A walked time far in the past: every write of the program gives the file a new one.
    setMtime(slot.path, 946684800 * Second);
    walkIntoSession(slot.ref());

    EXPECT_EQ(kept(applyFields(slot.ref(), levelField("1"))).status, ApplyResult::Status::Done);
    EXPECT_EQ(kept(applyFields(slot.ref(), levelField("2"))).status, ApplyResult::Status::Done);
    kept(rebuildSave(slot.ref(), QStringLiteral("TMP.DDS"), SaveBuilder().moon(5).build()));
    const ApplyResult r = kept(applyFields(slot.ref(), levelField("3")));
    EXPECT_EQ(r.status, ApplyResult::Status::Done);
    {
        SaveAccess file(slot.ref(), SaveAccess::Mode::ReadWrite);
        file.writeBytes(SaveHeader::Level.offset, byteOf(4));
        file.close();
        session().walked = file.heldTo(); // the program's own stamp, kept as the forms keep it
    }
    {
        SaveAccess file(slot.ref());
        EXPECT_EQ(file.readByte(SaveHeader::Level.offset), 4);
    }

    // The guard still works after all that.
    setMtime(slot.path, session().walked->mtimeNs + Second);
    expectStale(slot);
}

} // namespace
