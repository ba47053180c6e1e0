// A save that another program (the game) holds open without sharing it: on Windows no
// write can reach it, and the user is told why; the save stays as it was.
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SlotSave.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/ApplyPattern.h"
#include "core/save/SaveError.h"
#include "core/save/SaveFileRebuild.h"
#include "records/SaveFileMap.h"

#include <functional>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace yk {
namespace {

using namespace fixture;

// The ways a write reaches the save.
struct WritePath {
    const char* name;
    std::function<void(const SlotSave&)> run; // throws SaveError
};

const WritePath WritePaths[] = {
    {"AnApplyInPlace",
     [](const SlotSave& s) {
         const FieldEntry level = decimalField(SaveHeader::Level.offset, Width::Byte, QStringLiteral("42"));
         const ApplyResult r = applyFields(s.ref(), std::span(&level, 1));
         // applyFields hands its error back in the result instead of throwing it, so the trace is
         // kept first; thrown earlier, the error would leave the session without a record of what
         // the write did.
         session().keep(r.trace);
         if (r.error)
             throw *r.error;
     }},
    {"ARebuild",
     [](const SlotSave& s) { session().keep(rebuildSave(s.ref(), TempSaveName, s.original + "x")); }},
};

class HeldSaveWrite : public ::testing::TestWithParam<WritePath> {};

TEST_P(HeldSaveWrite, ASaveTheGameHoldsOpenIsNamedAsInUseAndKept) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: POSIX systems do not lock a file another program has open";
#else
    const WritePath& p = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    // The game's open: reading and writing, shared with nobody.
    const HANDLE game = CreateFileW(slot.path.toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT_NE leaves the test here on failure, when there is no handle to close yet.
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    // Stays empty when the write does not throw, so a write that gets through fails the message
    // checks below.
    QString message;
    try {
        p.run(slot);
    } catch (const SaveError& e) {
        message = e.message();
    }
    // The handle must go before the checks: with share mode 0, slot.bytes() could not open the
    // file to read it either.
    CloseHandle(game);
    EXPECT_TRUE(message.contains(QStringLiteral("ほかのプログラム（ゲームなど）がファイルを使用中です")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(slotFileName(1))) << message.toStdString();
    EXPECT_EQ(slot.bytes(), slot.original);
    EXPECT_FALSE(slot.tempLeft());
#endif
}

INSTANTIATE_TEST_SUITE_P(Paths, HeldSaveWrite, ::testing::ValuesIn(WritePaths), RowName{});

#ifdef _WIN32
// The game opens the save, unshared, just before the rebuild puts the new file in its place.
class GameOpensBeforeTheReplace : public FailingFileOps {
public:
    // The failure is set for call 1073741824, far more calls than a rebuild makes, so the base
    // class only passes calls on.
    explicit GameOpensBeforeTheReplace(const QString& save) : FailingFileOps({.nth = 1 << 30}), save_(save) {}
    ~GameOpensBeforeTheReplace() override {
        if (game_ != INVALID_HANDLE_VALUE)
            CloseHandle(game_);
    }
    // Both ways of putting the new file in place are overridden, so the game gets in first
    // whichever one the rebuild takes. The open comes before the forwarded call, which then meets
    // a held save.
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        gameOpens();
        return FailingFileOps::replaceAside(from, to, aside);
    }
    int rename(const QString& from, const QString& to) override {
        gameOpens();
        return FailingFileOps::rename(from, to);
    }

private:
    // Opens once and keeps the handle for later calls. Without the check, a second open would be
    // refused because of the first handle, and its result would overwrite that handle, which could
    // then not be closed.
    void gameOpens() {
        if (game_ == INVALID_HANDLE_VALUE)
            game_ = CreateFileW(save_.toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(game_, INVALID_HANDLE_VALUE);
    }
    QString save_;
    HANDLE game_ = INVALID_HANDLE_VALUE;
};
#endif

TEST(HeldSave, AReplaceWhileTheGameHoldsTheSaveOpenIsNamedAsInUseAndKeepsTheSave) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: POSIX systems do not lock a file another program has open";
#else
    SlotSave slot(SaveBuilder(), Walk::Yes);
    QString message;
    {
        // Declared before scoped, so it is destroyed after it. The end of this block also closes
        // the game's handle, which the reading of slot.bytes() below depends on.
        GameOpensBeforeTheReplace ops(slot.path);
        ScopedFileOps scoped(ops);
        try {
            rebuildSave(slot.ref(), TempSaveName, slot.original + "x");
        } catch (const SaveError& e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains(QStringLiteral("ほかのプログラム（ゲームなど）がファイルを使用中です")))
        << message.toStdString();
    EXPECT_EQ(slot.bytes(), slot.original);
    EXPECT_FALSE(slot.tempLeft());
#endif
}

} // namespace
} // namespace yk
