// The backups: one of the save as the action read it before every change, complete before
// the save is touched, kept once per content, the newest 100 of a slot, an index that is
// made anew from the files when it is damaged, and a damaged backup that is never used.
#include "BackupStore.h"

#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SaveError.h"
#include "SaveImage.h"
#include "SlotSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;

namespace {

// A slot whose actions back up into a store of the test's own.
struct BackedUpSlot {
    explicit BackedUpSlot(const SaveBuilder& b = SaveBuilder()) : slot(b, Walk::Yes) {
        session().backup.root = store.path();
        session().backup.action = QStringLiteral("所持Ｍａｇの改変");
    }
    ~BackedUpSlot() { session().backup = BackupPlan{}; }
    BackupStore backups() const { return BackupStore(store.path(), slot.path); }
    QStringList files() const {
        return QDir(backups().folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir store;
    SlotSave slot;
};

// One change of the level, committed as the editors commit.
void changeLevel(const SlotSave& slot, std::uint8_t level) {
    SaveImage image(slot.ref());
    image.writeByte(SaveHeader::Level.offset, level);
    image.commit();
}

TEST(Backups, EveryCommitKeepsWhatItReplacesOnceAndFirst) {
    BackedUpSlot b(SaveBuilder().player(QStringLiteral("ナオヤ"), 14, QStringLiteral("ギンザ")).mag(2000));
    changeLevel(b.slot, 20);
    changeLevel(b.slot, 20); // no change: no commit, no backup
    std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(b.backups().read(list[0]), b.slot.original);
    EXPECT_EQ(list[0].action, QStringLiteral("所持Ｍａｇの改変"));
    EXPECT_EQ(list[0].size, b.slot.original.size());
    EXPECT_FALSE(list[0].damaged);
    EXPECT_TRUE(list[0].summary.contains(QStringLiteral("MAG 2000"))) << list[0].summary.toStdString();
    EXPECT_TRUE(list[0].summary.contains(QStringLiteral("ギンザ"))) << list[0].summary.toStdString();
    EXPECT_LE(list[0].time.secsTo(QDateTime::currentDateTimeUtc()), 60);
    EXPECT_EQ(list[0].time.timeSpec(), Qt::UTC);

    // A second change keeps the save as the first one left it; the newest comes first.
    const QByteArray between = b.slot.bytes();
    changeLevel(b.slot, 30);
    list = b.backups().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(b.backups().read(list[0]), between);
    EXPECT_EQ(b.backups().read(list[1]), b.slot.original);

    // Content equal to the newest backup is not stored twice.
    EXPECT_FALSE(b.backups().keep(between, QStringLiteral("x")));
    EXPECT_EQ(b.backups().list().size(), 2u);
    // No temporary file of the store is left behind.
    for (const QString& f : b.files())
        EXPECT_TRUE(f.endsWith(QStringLiteral(".dds")) || f == QStringLiteral("index.json"))
            << f.toStdString();
}

// The store keeps one folder per install folder and per slot file, named so that a user
// recognises it, and never anything in the game's folder.
TEST(Backups, OneFolderPerInstallFolderAndSlotOutsideTheGamesFolder) {
    BackedUpSlot b;
    changeLevel(b.slot, 5);
    EXPECT_EQ(b.slot.entries(), QStringList{slotFileName(1)});
    const QString folder = b.backups().folder();
    EXPECT_TRUE(folder.startsWith(b.store.path()));
    EXPECT_TRUE(folder.endsWith(u'/' + slotFileName(1))) << folder.toStdString();
    const QString installPart = QFileInfo(QFileInfo(folder).path()).fileName();
    EXPECT_TRUE(installPart.startsWith(QDir(b.slot.folder).dirName() + u'-')) << installPart.toStdString();

    SlotSave other; // another install folder: another store folder
    EXPECT_NE(BackupStore(b.store.path(), other.path).folder(), folder);
}

TEST(Backups, TheNewest100AreKeptAndTheOldestGoOnlyOnceANewOneIsComplete) {
    BackedUpSlot b;
    BackupStore store = b.backups();
    for (int i = 0; i < BackupsKept; ++i)
        ASSERT_TRUE(store.keep(SaveBuilder().makka(i).build(), QStringLiteral("a")));
    ASSERT_EQ(store.list().size(), std::size_t(BackupsKept));
    const QByteArray oldest = SaveBuilder().makka(0).build();
    EXPECT_EQ(store.read(store.list().back()), oldest);

    // A new backup that cannot be completed: the oldest stays.
    EXPECT_THROW(failingDuring({.call = FileCall::Rename, .err = ENOSPC, .path = store.folder()},
                               [&] { store.keep(SaveBuilder().makka(1000).build(), QStringLiteral("b")); }),
                 SaveError);
    ASSERT_EQ(store.list().size(), std::size_t(BackupsKept));
    EXPECT_EQ(store.read(store.list().back()), oldest);

    ASSERT_TRUE(store.keep(SaveBuilder().makka(1000).build(), QStringLiteral("b")));
    const std::vector<BackupEntry> list = store.list();
    ASSERT_EQ(list.size(), std::size_t(BackupsKept));
    EXPECT_EQ(store.read(list.front()), SaveBuilder().makka(1000).build());
    EXPECT_EQ(store.read(list.back()), SaveBuilder().makka(1).build());
    EXPECT_EQ(b.files().size(), BackupsKept + 1); // and the index
}

class IncompleteBackup : public ::testing::TestWithParam<FileCall> {};

TEST_P(IncompleteBackup, LeavesTheStoreAsItWas) {
    const FileCall call = GetParam();
    BackedUpSlot b;
    BackupStore store = b.backups();
    ASSERT_TRUE(store.keep(SaveBuilder().makka(1).build(), QStringLiteral("a")));
    const QStringList before = b.files();
    FailingFileOps ops({.call = call, .err = ENOSPC, .path = store.folder()});
    {
        ScopedFileOps scoped(ops);
        try {
            store.keep(SaveBuilder().makka(2).build(), QStringLiteral("b"));
            ADD_FAILURE() << "a backup that could not be written was kept";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("ディスクの空きが足りません"));
        }
    }
    EXPECT_GE(ops.failures(), 1);
    EXPECT_EQ(b.files(), before);
    ASSERT_EQ(store.list().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, IncompleteBackup,
                         ::testing::Values(FileCall::Create, FileCall::Write, FileCall::Sync, FileCall::Close,
                                           FileCall::Rename),
                         [](const auto& row) { return callTestName(row.param); });

class BackupThatCannotBeWritten : public ::testing::TestWithParam<bool> {};

// When the backup cannot be written the plan's question decides: no writes nothing at
// all, yes writes the change without it.
TEST_P(BackupThatCannotBeWritten, AsksAndNoWritesNothing) {
    const bool yes = GetParam();
    BackedUpSlot b;
    QStringList asked;
    session().backup.writeWithout = [&](const QString& reason) {
        asked << reason;
        return yes;
    };
    // The data folder is a file: no folder can be made in it.
    QFile::remove(b.store.path());
    QDir().rmdir(b.store.path());
    writeFile(b.store.path(), "not a folder");
    try {
        changeLevel(b.slot, 77);
        EXPECT_TRUE(yes) << "no wrote";
    } catch (const SaveError& e) {
        EXPECT_FALSE(yes);
        EXPECT_TRUE(e.message().contains(QStringLiteral("何も書き込んでいません")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("元のまま"))) << e.message().toStdString();
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("作れません"))) << asked[0].toStdString();
    EXPECT_EQ(b.slot.bytes(), yes ? b.slot.with({{SaveHeader::Level.offset, byteOf(77)}}) : b.slot.original);
    EXPECT_EQ(readFile(b.store.path()), "not a folder");
    QFile::remove(b.store.path());
}

INSTANTIATE_TEST_SUITE_P(Answers, BackupThatCannotBeWritten, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "Yes" : "No"); });

struct DamagedIndex {
    const char* name;
    QByteArray index;
};

class IndexDamaged : public ::testing::TestWithParam<DamagedIndex> {};

TEST_P(IndexDamaged, IsMadeAnewFromTheBackups) {
    BackedUpSlot b;
    changeLevel(b.slot, 2);
    const QByteArray first = b.slot.bytes();
    changeLevel(b.slot, 3);
    const QString folder = b.backups().folder();
    writeFile(folder + QStringLiteral("/index.json"), GetParam().index);
    const std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(b.backups().read(list[0]), first);
    EXPECT_EQ(b.backups().read(list[1]), b.slot.original);
    EXPECT_EQ(list[0].action, QStringLiteral("（記録なし）"));
    EXPECT_FALSE(list[0].summary.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Indexes, IndexDamaged,
                         ::testing::Values(DamagedIndex{"NotJson", QByteArray("{ not json")},
                                           DamagedIndex{"AFileOutsideTheFolder",
                                                        QByteArray("[{\"file\": \"../../x.dds\"}]")},
                                           DamagedIndex{"Empty", QByteArray("[]")}),
                         RowName{});

TEST(Backups, AMissingIndexIsMadeAnewAndADamagedBackupIsRefused) {
    BackedUpSlot b;
    changeLevel(b.slot, 2);
    changeLevel(b.slot, 3);
    const QString folder = b.backups().folder();
    QFile::remove(folder + QStringLiteral("/index.json"));
    EXPECT_EQ(b.backups().list().size(), 2u);
    // A new backup writes the index anew, with what is known of the old ones.
    changeLevel(b.slot, 4);
    EXPECT_EQ(b.backups().list().size(), 3u);

    // A backup whose bytes changed: its hash no longer matches, and it is not used.
    std::vector<BackupEntry> list = b.backups().list();
    QByteArray changed = b.backups().read(list[1]);
    changed[0] = char(changed[0] ^ 0x55);
    writeFile(folder + u'/' + list[1].file, changed);
    EXPECT_THROW(b.backups().read(list[1]), SaveError);
    // One cut short shows as damaged in the list already.
    writeFile(folder + u'/' + list[2].file, changed.left(100));
    list = b.backups().list();
    EXPECT_TRUE(list[2].damaged);
    EXPECT_FALSE(list[0].damaged);
    EXPECT_THROW(b.backups().read(list[2]), SaveError);
}

TEST(Backups, ASummaryShowsWhatADamagedSaveStillHas) {
    const QByteArray whole =
        SaveBuilder().player(QStringLiteral("ナオヤ"), 14, QStringLiteral("ギンザ")).mag(5).build();
    EXPECT_TRUE(backupSummary(whole).startsWith(QStringLiteral("MAG 5")))
        << backupSummary(whole).toStdString();
    EXPECT_EQ(backupSummary(QByteArray()), QString());
    EXPECT_EQ(backupSummary(whole.left(40)), QString()); // not even the place
}

} // namespace
