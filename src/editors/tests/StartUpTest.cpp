// The start-up logic: slot list, slot choice, folder choice and the edit menu's texts.
#include "StartUp.h"
#include "EditList.h"
#include "SaveBuilder.h"
#include "Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>

using namespace yk;
using yk::fixture::SaveBuilder;

namespace {

// Each test gets its own fixture object and so its own temporary folder, which goes away with it;
// no save written by one test can turn up in another's slot list.
class StartUpTest : public ::testing::Test {
protected:
    // chooseSlot and loadEditList leave their results in the shared session, so each test starts
    // from a default one.
    void SetUp() override { session() = Session{}; }
    // The trailing separator belongs to the folder form used here: path() joins names without
    // adding one, and acceptFolder must return this same form.
    QString folder() const { return dir.path() + u'/'; }
    QString path(const QString& name) const { return folder() + name; }
    QTemporaryDir dir;
};

TEST_F(StartUpTest, SlotListShowsPresentSlotsAndUnknownForTheRest) {
    SaveBuilder()
        .player(QStringLiteral("ナオヤ"), 255, QStringLiteral("ミレニアム北区"))
        .writeTo(path("save0003.dds"));
    // A name of exactly 16 bytes has no 0 byte behind it; it must still end at the field.
    SaveBuilder()
        .player(QStringLiteral("ＡＢＣＤＥＦＧＨ"), 7, QStringLiteral("チュウオウ"))
        .writeTo(path("save000A.DDS"));
    fixture::writeFile(path("save0004.dds"), QByteArray(40, 'x')); // too short for the list's fields
    // A complete save, but its name carries no slot number, so the loop below must find it in no
    // slot.
    fixture::writeFile(path("other.dds"), SaveBuilder().build());

    const auto slots = readSlots(FolderNames(folder()));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_EQ(slots[i].name, QStringLiteral("ナオヤ"));
            EXPECT_EQ(slots[i].level, QStringLiteral("255"));
            EXPECT_EQ(slots[i].place, QStringLiteral("ミレニアム北区"));
        } else if (i == 10) {
            // The slot number in a file name is hexadecimal, so save000A is slot 10. The
            // upper-case extension must not hide the file.
            EXPECT_EQ(slots[i].name, QStringLiteral("ＡＢＣＤＥＦＧＨ"));
            EXPECT_EQ(slots[i].level, QStringLiteral("7"));
        } else {
            EXPECT_EQ(slots[i].name, UnknownSlot);
            EXPECT_EQ(slots[i].level, UnknownSlot);
            EXPECT_EQ(slots[i].place, UnknownSlot);
        }
    }
    EXPECT_TRUE(slotLoadable(slots[3].name));
    EXPECT_FALSE(slotLoadable(slots[0].name));
}

// A pipe, a folder or a link to a device under a slot's name is listed as unknown, and the
// list never waits on it (a pipe with no writer would block an ordinary open for good).
TEST_F(StartUpTest, SlotListShowsUnknownForFilesThatAreNoRegularFiles) {
    // An ordinary save among the odd entries shows that the list goes on past them and still reads
    // slot 2.
    SaveBuilder().player(QStringLiteral("ナオヤ"), 9, QStringLiteral("北区")).writeTo(path("save0002.dds"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("save0003.dds")));
#ifdef _WIN32
    const std::initializer_list<int> odd = {3}; // Windows has no pipes or device links in a folder
#else
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("save0001.dds")).constData(), 0644), 0);
    // Reading /dev/zero never reaches an end, so a reader that followed the link and read to the
    // end would not return.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("save0004.dds")));
    const std::initializer_list<int> odd = {1, 3, 4};
#endif
    const auto slots = readSlots(FolderNames(folder()));
    for (int i : odd) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].name, UnknownSlot);
        EXPECT_FALSE(slotLoadable(slots[i].name));
    }
    EXPECT_EQ(slots[2].name, QStringLiteral("ナオヤ"));
}

TEST_F(StartUpTest, ChosenSlotIsTheFileAsSpelledOnDisk) {
    SaveBuilder().writeTo(path("save000A.DDS"));
    // Slot 10 would canonically be save000A.dds. The spelling on disk has to win, because on a
    // file system that tells case apart the canonical name would open nothing.
    chooseSlot(folder(), 10);
    EXPECT_EQ(session().SaveName, QStringLiteral("save000A.DDS"));
    EXPECT_EQ(session().SavePath, path("save000A.DDS"));
    EXPECT_EQ(session().SaveFolder, folder());

    chooseSlot(folder(), 2); // not on disk: the canonical spelling
    EXPECT_EQ(session().SaveName, QStringLiteral("save0002.dds"));
}

TEST_F(StartUpTest, FolderIsAcceptedOnlyWithSaveFiles) {
    EXPECT_FALSE(acceptFolder(dir.path()));
    // Ten zero bytes are no usable save, yet they are enough here: a folder is accepted by its
    // file names, not by their contents.
    fixture::writeFile(path("save0001.DDS"), QByteArray(10, 0));
    const auto accepted = acceptFolder(dir.path());
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->folder(), folder());
    EXPECT_EQ(acceptFolder(folder())->folder(), folder()); // a path that ends in the separator keeps one
}

TEST_F(StartUpTest, DriveListStartsWithTheWorkingDirectoriesDrive) {
    const QStringList roots = driveRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_TRUE(QDir::currentPath().startsWith(roots.first()));
    // The working directory's drive is put first and must not be listed a second time further on.
    EXPECT_EQ(roots.count(roots.first()), 1);
    EXPECT_TRUE(driveUsable(roots.first()));
    EXPECT_FALSE(driveUsable(dir.path() + QStringLiteral("/no-such-drive")));
}

TEST(EditListTextsTest, SummaryTexts) {
    struct Case {
        // The input order is makka, mag, map, floor, moon, while the expected texts begin with
        // mag: 1234 is the makka and 99999 the mag of the first case.
        MenuSummary in;
        const char16_t *mag, *makka, *basyo, *floor, *moon;
    };
    // Map and floor are shown in upper-case hexadecimal without leading zeros, so 0x0B gives B.
    // The moon is stored from 0 and shown from 1: 27 gives 28/28, and 255 gives 256/28, neither
    // wrapped nor clamped. The lowest int is spelt as a subtraction because 2147483648 does not
    // fit an int.
    const Case cases[] = {
        {{1234, 99999, 0x1A, 2, 0}, u"99999", u"1234", u"マップNo. 1A h", u"No. 2 h", u"1/28 Moon"},
        {{0, -1, 0, 0x0B, 27}, u"-1", u"0", u"マップNo. 0 h", u"No. B h", u"28/28 Moon"},
        {{-2147483647 - 1, 2147483647, 0xFF, 0xFF, 255},
         u"2147483647",
         u"-2147483648",
         u"マップNo. FF h",
         u"No. FF h",
         u"256/28 Moon"},
    };
    for (const Case& c : cases) {
        const EditListTexts t = editListTexts(c.in);
        EXPECT_EQ(t.mag, QString::fromUtf16(c.mag));
        EXPECT_EQ(t.makka, QString::fromUtf16(c.makka));
        EXPECT_EQ(t.basyo, QString::fromUtf16(c.basyo));
        EXPECT_EQ(t.basyoKaisuu, QString::fromUtf16(c.floor));
        EXPECT_EQ(t.moon, QString::fromUtf16(c.moon));
    }
}

TEST_F(StartUpTest, EditListLoadWalksTheSaveOrReportsWhyNot) {
    SaveBuilder save;
    save.makka(500).mag(-1).position(0, 0, 0x1A, 0x0B).moon(27).human(0).magic(3);
    save.writeTo(path("save0000.dds"));
    EditListLoad load = loadEditList(path("save0000.dds"));
    ASSERT_FALSE(load.error);
    EXPECT_EQ(load.texts.mag, QStringLiteral("-1"));
    EXPECT_EQ(load.texts.makka, QStringLiteral("500"));
    EXPECT_EQ(load.texts.basyo, QStringLiteral("マップNo. 1A h"));
    EXPECT_EQ(load.texts.moon, QStringLiteral("28/28 Moon"));
    // Loading also leaves the record offsets in the session. Record 0 starts at 1424 and takes 543
    // bytes plus three magic entries of 2 bytes, 549 in all, so record 1 starts right behind it.
    EXPECT_EQ(session().layout.HumanBase[1], 1424 + 549);

    save.truncateTo(save.positions().compListEnd); // the moon byte is missing
    save.writeTo(path("save0001.dds"));
    load = loadEditList(path("save0001.dds"));
    ASSERT_TRUE(load.error);
    EXPECT_TRUE(load.error->message().contains(QStringLiteral("save0001.dds")));

    // No such file was written, so this is the failure to open, as against the cut-off save above;
    // both messages must name the file.
    load = loadEditList(path("save0009.dds"));
    ASSERT_TRUE(load.error);
    EXPECT_TRUE(load.error->message().contains(QStringLiteral("save0009.dds")));
}

} // namespace
