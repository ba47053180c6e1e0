// The replace of a save, on each way a file layer may offer to put a new file in place: a
// swap of two names, a replace that keeps the old file aside, or neither. Where each file
// ends, and what the caller is told, when the save is still the basis, when it changed at
// the last moment, and when the changed save cannot be put back. The layer that keeps the
// old file aside is played here with two renames, so that its way runs on every system.
#include "SaveReplace.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "SlotFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

enum class Way { Swap, Aside, Neither };

// The real file system, replacing in one chosen way; the first putBackFailures of the
// calls that would put a changed save back fail.
class ReplacingOps : public FailingFileOps {
public:
    ReplacingOps(Way way, int putBackFailures)
        : FailingFileOps({.nth = 1 << 30}), way_(way), failures_(putBackFailures) {}
    int exchange(const QString& a, const QString& b) override {
        if (way_ != Way::Swap) {
            errno = ENOSYS;
            return -1;
        }
        if (swapped_ && failures_-- > 0) {
            errno = EIO;
            return -1;
        }
        swapped_ = true;
        return FailingFileOps::exchange(a, b);
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        if (way_ != Way::Aside) {
            errno = ENOSYS;
            return -1;
        }
        if (systemFileOps().rename(to, aside) != 0)
            return -1;
        if (systemFileOps().rename(from, to) != 0) {
            systemFileOps().rename(aside, to);
            return -1;
        }
        setAside_ = true;
        return 0;
    }
    int rename(const QString& from, const QString& to) override {
        if (setAside_ && failures_-- > 0) {
            errno = EIO;
            return -1;
        }
        return FailingFileOps::rename(from, to);
    }
    bool setsSaveAside() const override { return way_ == Way::Aside; }

private:
    Way way_;
    int failures_;
    bool swapped_ = false;
    bool setAside_ = false;
};

struct Case {
    const char* name;
    Way way;
    bool changed;        // the save is no longer the basis when it is checked
    int putBackFailures; // how many of the calls that put it back fail
    int err;             // what the caller is told (0: the replace succeeded)
    // What each name holds afterwards; empty for nothing under the name.
    QByteArray save, temp, aside;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QByteArray Old = "old save";
const QByteArray New = "new file";

class SaveReplace : public ::testing::TestWithParam<Case> {};

TEST_P(SaveReplace, LeavesEveryFileWhereTheCallerIsToldItIs) {
    const Case& c = GetParam();
#ifdef _WIN32
    if (c.way == Way::Swap)
        GTEST_SKIP() << "Windows cannot swap two names";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString save = dir.filePath(QStringLiteral("SAVE01.DDS"));
    const QString temp = dir.filePath(QStringLiteral("TMP.DDS"));
    const QString aside = dir.filePath(ReplacedSaveName);
    writeFile(save, Old);
    writeFile(temp, New);
    ReplacingOps ops(c.way, c.putBackFailures);
    int checks = 0;
    const int r = replaceSave(ops, temp, aside, save, [&](const QString& path) {
        ++checks;
        EXPECT_EQ(readFile(path), Old) << "the check looks at the old save, under " << path.toStdString();
        return c.changed ? FileError::ChangedMeanwhile : 0;
    });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(r == 0 ? 0 : errno, c.err);
    const auto holds = [](const QString& path) {
        return QFileInfo::exists(path) ? readFile(path) : QByteArray();
    };
    EXPECT_EQ(holds(save), c.save);
    EXPECT_EQ(holds(temp), c.temp);
    EXPECT_EQ(holds(aside), c.aside);
}

using namespace FileError;

INSTANTIATE_TEST_SUITE_P(
    EveryWay, SaveReplace,
    ::testing::Values(
        Case{"SwapOverTheBasis", Way::Swap, false, 0, 0, New, Old, {}},
        Case{"SwapOverAChangedSaveSwapsBack", Way::Swap, true, 0, ChangedMeanwhile, Old, New, {}},
        Case{"SwapThatCannotSwapBack", Way::Swap, true, 1, SwapBackFailed, New, Old, {}},
        Case{"AsideOverTheBasis", Way::Aside, false, 0, 0, New, {}, {}},
        Case{"AsideOverAChangedSavePutsItBack", Way::Aside, true, 0, ChangedMeanwhile, Old, {}, {}},
        Case{"AsideThatCanPutBackOnlyUnderTheTemporaryName",
             Way::Aside,
             true,
             1,
             SwapBackFailed,
             New,
             Old,
             {}},
        Case{"AsideThatCanPutBackNowhere", Way::Aside, true, 2, LeftAside, New, {}, Old},
        Case{"NeitherOverTheBasis", Way::Neither, false, 0, 0, New, {}, {}},
        Case{"NeitherOverAChangedSaveRenamesNothing", Way::Neither, true, 0, ChangedMeanwhile, Old, New, {}}),
    RowName{});

} // namespace
} // namespace yk
