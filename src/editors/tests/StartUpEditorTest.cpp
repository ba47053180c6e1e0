// The start-up logic: slot list, slot choice, folder choice and the edit menu's texts.
#include "editors/StartUpEditor.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "SlotSave.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveFileRebuild.h"
#include "core/session/Session.h"
#include "editors/EditListEditor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace yk;
using yk::fixture::SaveBuilder;

namespace {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::resetSession(); }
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
    fixture::writeFile(path("other.dds"), SaveBuilder().build());

    const auto slots = readSlots(FolderNames(folder()));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_EQ(slots[i].name, QStringLiteral("ナオヤ"));
            EXPECT_EQ(slots[i].level, QStringLiteral("255"));
            EXPECT_EQ(slots[i].place, QStringLiteral("ミレニアム北区"));
        } else if (i == 10) {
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
    SaveBuilder().player(QStringLiteral("ナオヤ"), 9, QStringLiteral("北区")).writeTo(path("save0002.dds"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("save0003.dds")));
#ifdef _WIN32
    const std::initializer_list<int> odd = {3}; // Windows has no pipes or device links in a folder
#else
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("save0001.dds")).constData(), 0644), 0);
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

// A save that another program (the game) holds open unshared is listed as in use, not as
// unknown, and can still be chosen (loading it says why it cannot be read). The layer's
// refusal stands for the game's hold everywhere; on Windows the game's own open too.
TEST_F(StartUpTest, SlotListShowsASaveTheGameHoldsOpenAsInUse) {
    SaveBuilder().player(QStringLiteral("ナオヤ"), 9, QStringLiteral("北区")).writeTo(path("save0002.dds"));
    SaveBuilder().player(QStringLiteral("ユウカ"), 8, QStringLiteral("南区")).writeTo(path("save0005.dds"));
    const auto expectInUse = [](const std::array<SlotEntry, 16>& slots) {
        EXPECT_EQ(slots[2].name, InUseSlot);
        EXPECT_EQ(slots[2].level, InUseSlot);
        EXPECT_EQ(slots[2].place, InUseSlot);
        EXPECT_TRUE(slotLoadable(slots[2].name));
        EXPECT_EQ(slots[5].name, QStringLiteral("ユウカ"));
        EXPECT_EQ(slots[0].name, UnknownSlot);
    };
    {
        SCOPED_TRACE("refused by the file layer");
        fixture::FailingFileOps held(
            {.call = fixture::FileCall::Open, .err = FileError::InUse, .times = 0, .path = "save0002"});
        fixture::ScopedFileOps scoped(held);
        expectInUse(readSlots(FolderNames(folder())));
    }
#ifdef _WIN32
    {
        SCOPED_TRACE("held open by another program");
        const HANDLE game =
            CreateFileW(path("save0002.dds").toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(game, INVALID_HANDLE_VALUE);
        const auto slots = readSlots(FolderNames(folder()));
        CloseHandle(game);
        expectInUse(slots);
    }
#endif
    EXPECT_EQ(readSlots(FolderNames(folder()))[2].name, QStringLiteral("ナオヤ")); // let go: read as ever
}

TEST_F(StartUpTest, ChosenSlotIsTheFileAsSpelledOnDisk) {
    SaveBuilder().writeTo(path("save000A.DDS"));
    Session s;
    s.walked = FileStamp{};
    s.toldPath = path("save0001.dds");
    s.chooseSave(folder(), slotNameOnDisk(folder(), 10));
    EXPECT_EQ(s.SaveName, QStringLiteral("save000A.DDS"));
    EXPECT_EQ(s.SavePath, path("save000A.DDS"));
    EXPECT_EQ(s.SaveFolder, folder());
    EXPECT_FALSE(s.walked); // not walked yet
    EXPECT_TRUE(s.toldPath.isEmpty());

    EXPECT_EQ(slotNameOnDisk(folder(), 2),
              QStringLiteral("save0002.dds")); // not on disk: the canonical spelling
}

// A save deep in folders, its path longer than the 260 characters Windows allows a plain
// path, is listed, walked and rebuilt as any other.
TEST_F(StartUpTest, ASaveInAFolderPathOver260CharactersIsReadAndRebuilt) {
    QString deep = folder();
    for (int i = 0; deep.size() <= 270; ++i)
        deep += QStringLiteral("ヨミカドのセーブ%1-").arg(i) + QString(40, u'x') + u'/';
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString save = deep + QStringLiteral("save0003.dds");
    SaveBuilder().player(QStringLiteral("ナオヤ"), 42, QStringLiteral("北区")).writeTo(save);

    EXPECT_EQ(acceptFolder(deep)->folder(), deep);
    EXPECT_EQ(readSlots(FolderNames(deep))[3].name, QStringLiteral("ナオヤ"));
    session().chooseSave(deep, slotNameOnDisk(deep, 3));
    const EditListMenu load = editListMenu(imageOf(session().save()));
    const QByteArray rebuilt =
        SaveBuilder().player(QStringLiteral("ナオヤ"), 99, QStringLiteral("北区")).build();
    rebuildSave(session().save(), TempSaveName, rebuilt);
    EXPECT_EQ(fixture::readFile(save), rebuilt);
    EXPECT_EQ(readSlots(FolderNames(deep))[3].level, QStringLiteral("99"));
    EXPECT_EQ(QDir(deep).entryList(QDir::Files), QStringList{QStringLiteral("save0003.dds")});
}

TEST_F(StartUpTest, FolderIsAcceptedOnlyWithSaveFiles) {
    EXPECT_FALSE(acceptFolder(dir.path()));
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
    EXPECT_EQ(roots.count(roots.first()), 1);
    EXPECT_TRUE(driveUsable(roots.first()));
    EXPECT_FALSE(driveUsable(dir.path() + QStringLiteral("/no-such-drive")));
}

struct SummaryCase {
    const char* name;
    MenuSummary in;
    const char16_t *mag, *makka, *basyo, *floor, *moon;
};

const SummaryCase SummaryCases[] = {
    {"ATypicalSave",
     {1234, 99999, 0x1A, 2, 0},
     u"99999",
     u"1234",
     u"マップNo. 1A h",
     u"No. 2 h",
     u"1/28 Moon"},
    {"NegativeMagAndTheLastPhase",
     {0, -1, 0, 0x0B, 27},
     u"-1",
     u"0",
     u"マップNo. 0 h",
     u"No. B h",
     u"28/28 Moon"},
    {"TheExtremes",
     {-2147483647 - 1, 2147483647, 0xFF, 0xFF, 255},
     u"2147483647",
     u"-2147483648",
     u"マップNo. FF h",
     u"No. FF h",
     u"256/28 Moon"},
};

class EditListSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(EditListSummary, Texts) {
    const SummaryCase& c = GetParam();
    const EditListTexts t = editListTexts(c.in);
    EXPECT_EQ(t.mag, QString::fromUtf16(c.mag));
    EXPECT_EQ(t.makka, QString::fromUtf16(c.makka));
    EXPECT_EQ(t.basyo, QString::fromUtf16(c.basyo));
    EXPECT_EQ(t.basyoKaisuu, QString::fromUtf16(c.floor));
    EXPECT_EQ(t.moon, QString::fromUtf16(c.moon));
}

INSTANTIATE_TEST_SUITE_P(Summaries, EditListSummary, ::testing::ValuesIn(SummaryCases), fixture::RowName{});

TEST_F(StartUpTest, EditListMenuWalksTheSaveOrReportsWhyNot) {
    SaveBuilder save;
    save.makka(500).mag(-1).position(0, 0, 0x1A, 0x0B).moon(27).human(0).magic(3);
    save.writeTo(path("save0000.dds"));
    const EditListMenu load = editListMenu(imageOf(SaveRef{path("save0000.dds")}));
    EXPECT_EQ(load.texts.mag, QStringLiteral("-1"));
    EXPECT_EQ(load.texts.makka, QStringLiteral("500"));
    EXPECT_EQ(load.texts.basyo, QStringLiteral("マップNo. 1A h"));
    EXPECT_EQ(load.texts.moon, QStringLiteral("28/28 Moon"));
    EXPECT_EQ(load.layout.HumanBase[1], 1424 + 549);

    save.truncateTo(save.positions().compListEnd); // the moon byte is missing
    save.writeTo(path("save0001.dds"));
    const LoadResult cut = loading([&] { editListMenu(imageOf(SaveRef{path("save0001.dds")})); });
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->message().contains(QStringLiteral("save0001.dds")));

    const LoadResult missing = loadedFrom(SaveRef{path("save0009.dds")}, [](const SaveImage& image) {
        return loading([&] { editListMenu(image); });
    });
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->message().contains(QStringLiteral("save0009.dds")));
}

} // namespace
