// The backups: one of the save as the action read it before every change, complete before
// the save is touched, kept once per content, the newest 100 of a slot, an index that is
// made anew from the files when it is damaged, and a damaged backup that is never used.
#include "core/backup/BackupStore.h"

#include "FailingFileOps.h"
#include "FaultNames.h"
#include "NamedRows.h"
#include "OddFiles.h"
#include "SlotSave.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <set>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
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
        return QDir(backups().folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QStringList dds() const {
        return QDir(backups().folder()).entryList({QStringLiteral("*.dds")}, QDir::Files);
    }
    QString index() const { return backups().folder() + QStringLiteral("/index.jsonl"); }
    QTemporaryDir store;
    SlotSave slot;
};

// One change of the level, committed as the editors commit.
void changeLevel(const SlotSave& slot, std::uint8_t level) {
    SaveImage image(slot.ref());
    image.writeByte(SaveHeader::Level.offset, level);
    image.commit();
    kept(image.trace());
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

    // Content equal to the newest backup is not stored twice: its record shares the file.
    const BackupTicket shared = b.backups().keep(between, QStringLiteral("x"));
    EXPECT_TRUE(shared);
    EXPECT_FALSE(shared.newFile);
    list = b.backups().list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].file, list[1].file);
    EXPECT_EQ(list[0].action, QStringLiteral("x"));
    EXPECT_EQ(b.backups().read(list[0]), between);
    EXPECT_EQ(b.dds().size(), 2);
    // No temporary file of the store is left behind: the backups, their records, the index
    // and the lock.
    for (const QString& f : b.files())
        EXPECT_TRUE(f.endsWith(QStringLiteral(".dds")) || f.endsWith(QStringLiteral(".rec")) ||
                    f == QStringLiteral("index.jsonl") || f == QStringLiteral("lock"))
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
    EXPECT_EQ(b.dds().size(), BackupsKept);
    EXPECT_EQ(b.files().size(), 2 * BackupsKept + 2); // and their records, the index and the lock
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

// An index that is damaged, or is no regular file, or is too large to be an index, is set
// aside under a new name (never removed) and made anew from the records, which keep the
// actions; reading it never waits on it.
struct OddIndex {
    const char* name;
    std::function<bool(const QString& path)> make; // false: this system cannot make it
};

class IndexDamaged : public ::testing::TestWithParam<OddIndex> {};

TEST_P(IndexDamaged, IsSetAsideAndMadeAnewFromTheRecords) {
    BackedUpSlot b;
    changeLevel(b.slot, 2);
    const QByteArray first = b.slot.bytes();
    session().backup.action = QStringLiteral("ＬＥＶＥＬの改変");
    changeLevel(b.slot, 3);
    const QString index = b.index();
    QFile::remove(index);
    if (!GetParam().make(index))
        GTEST_SKIP() << "this system cannot make it";
    const std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(b.backups().read(list[0]), first);
    EXPECT_EQ(b.backups().read(list[1]), b.slot.original);
    EXPECT_EQ(list[0].action, QStringLiteral("ＬＥＶＥＬの改変"));
    EXPECT_EQ(list[1].action, QStringLiteral("所持Ｍａｇの改変"));
    EXPECT_EQ(list[0].state, WriteState::Written);
    EXPECT_FALSE(list[0].summary.isEmpty());
    EXPECT_EQ(QDir(b.backups().folder())
                  .entryList({QStringLiteral("index-set-aside-*")}, QDir::AllEntries | QDir::System)
                  .size(),
              1);
    EXPECT_TRUE(QFileInfo(index).isFile());
    // The next backup goes on from the records.
    changeLevel(b.slot, 4);
    EXPECT_EQ(b.backups().list().front().seq, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, IndexDamaged,
    ::testing::Values(
        OddIndex{"NotJson", [](const QString& p) { return writeFile(p, "{ not json\n"), true; }},
        OddIndex{
            "AFileOutsideTheFolder",
            [](const QString& p) { return writeFile(p, "{\"seq\": 1, \"file\": \"../../x.dds\"}\n"), true; }},
        OddIndex{"Zeros", [](const QString& p) { return writeFile(p, QByteArray(300, '\0') + '\n'), true; }},
#ifndef _WIN32
        OddIndex{"APipe", [](const QString& p) { return makePipe(p); }},
        OddIndex{"ALinkToAnEndlessDevice",
                 [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
#endif
        OddIndex{"FortyGigabytesOfNothing",
                 [](const QString& p) {
                     QFile f(p);
                     return f.open(QIODevice::WriteOnly) && f.resize(qint64(40) << 30);
                 }}),
    RowName{});

TEST(Backups, AMissingIndexIsMadeAnewAndADamagedBackupIsRefused) {
    BackedUpSlot b;
    changeLevel(b.slot, 2);
    changeLevel(b.slot, 3);
    const QString folder = b.backups().folder();
    QFile::remove(b.index());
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

QByteArray sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One change of the level through the rebuild.
void rebuildLevel(const SlotSave& slot, std::uint8_t level) {
    SaveImage image(slot.ref());
    image.writeByte(SaveHeader::Level.offset, level);
    image.commitWhole(TempSaveName);
    kept(image.trace());
}

// Every write leaves a record of its own, newest first by seq: the hash of the save it was
// to produce, and whether it produced it. A write refused after its backup names no edit
// that happened; one whose backup equals the newest shares that file but keeps its record.
TEST(BackupRecords, EachWriteLeavesItsOwnRecordWithItsResultAndState) {
    BackedUpSlot b;
    changeLevel(b.slot, 20); // 1: written in place
    const QByteArray after1 = b.slot.bytes();
    // 2: the write into the save fails after the backup was made.
    EXPECT_THROW(failingDuring({.call = FileCall::Write, .err = ENOSPC, .path = b.slot.path},
                               [&] { changeLevel(b.slot, 30); }),
                 SaveError);
    ASSERT_EQ(b.slot.bytes(), after1);
    // 3: the same again, written; its backup equals the newest one's file.
    changeLevel(b.slot, 30);
    const QByteArray after3 = b.slot.bytes();
    // 4: a rebuild whose replace fails; 5: one that is written, done as an undo of 3.
    EXPECT_THROW(failingDuring({.call = FileCall::Rename, .err = ENOSPC, .times = 0, .path = b.slot.folder},
                               [&] { rebuildLevel(b.slot, 40); }),
                 SaveError);
    ASSERT_EQ(b.slot.bytes(), after3);
    session().backup.undoes = 3;
    rebuildLevel(b.slot, 20);
    session().backup.undoes = 0;

    const auto check = [&](const std::vector<BackupEntry>& list) {
        ASSERT_EQ(list.size(), 5u);
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].seq, std::int64_t(5 - i));
        const BackupEntry &e5 = list[0], &e4 = list[1], &e3 = list[2], &e2 = list[3], &e1 = list[4];
        EXPECT_EQ(e1.state, WriteState::Written);
        EXPECT_EQ(e1.sha256, sha(b.slot.original));
        EXPECT_EQ(e1.result, sha(after1));
        EXPECT_EQ(e2.state, WriteState::NotWritten);
        EXPECT_EQ(e2.sha256, sha(after1));
        EXPECT_EQ(e3.state, WriteState::Written);
        EXPECT_EQ(e3.file, e2.file);
        EXPECT_EQ(e3.result, sha(after3));
        EXPECT_EQ(e4.state, WriteState::NotWritten);
        EXPECT_NE(e4.file, e3.file); // its own: after3 is new content
        EXPECT_EQ(e4.sha256, sha(after3));
        EXPECT_EQ(e5.state, WriteState::Written);
        EXPECT_EQ(e5.file, e4.file);
        EXPECT_EQ(e5.undoes, 3);
        EXPECT_EQ(e5.redoes, 0);
        EXPECT_EQ(e5.result, sha(b.slot.bytes()));
        for (const BackupEntry& e : list) {
            EXPECT_EQ(e.action, QStringLiteral("所持Ｍａｇの改変"));
            EXPECT_FALSE(e.damaged);
        }
        EXPECT_EQ(b.backups().read(e5), after3);
        EXPECT_EQ(b.backups().read(e1), b.slot.original);
    };
    check(b.backups().list());
    EXPECT_EQ(b.dds().size(), 3);
    // Another run reads the index, which the marks did not touch: the records say them.
    forgetBackupIndexes();
    check(b.backups().list());
    // The index is a cache: made anew from the records, it says the same.
    QFile::remove(b.index());
    check(b.backups().list());
    writeFile(b.index(), "damaged\n");
    check(b.backups().list());
}

// The backup, its folder once and the save: three syncs for a write in place, four for a
// rebuild (its folder too). Neither the index nor the marks after the write add one.
TEST(BackupRecords, ABackedUpWriteSyncsNoMoreThanItsFloor) {
    BackedUpSlot b;
    changeLevel(b.slot, 1); // the store's folders made
    struct Row {
        const char* name;
        std::function<void()> write;
        int syncs;
    };
    for (const Row& row : {Row{"in place", [&] { changeLevel(b.slot, 2); }, 3},
                           Row{"rebuild", [&] { rebuildLevel(b.slot, 3); }, 4}}) {
        SCOPED_TRACE(row.name);
        FailingFileOps recorder({.nth = 1 << 30});
        {
            ScopedFileOps scoped(recorder);
            row.write();
        }
        EXPECT_EQ(recorder.calls(FileCall::Sync) + recorder.calls(FileCall::SyncFolder), row.syncs);
    }
    EXPECT_EQ(b.backups().list().front().state, WriteState::Written);
}

// Keeping the newest 100 goes by the order the backups were made in, never by the clock:
// after the clock was set back, the backup just made is kept and listed first, with the
// time the clock gave it.
TEST(BackupRecords, TheBackupJustMadeIsKeptAfterTheClockWasSetBack) {
    BackedUpSlot b;
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(3600);
    setBackupClock([&] { return ahead; });
    BackupStore store = b.backups();
    for (int i = 0; i < BackupsKept; ++i)
        ASSERT_TRUE(store.keep(SaveBuilder().makka(i).build(), QStringLiteral("a")));
    const QDateTime back = ahead.addSecs(-2 * 3600);
    setBackupClock([&] { return back; });
    changeLevel(b.slot, 9);
    setBackupClock({});
    const std::vector<BackupEntry> list = store.list();
    ASSERT_EQ(list.size(), std::size_t(BackupsKept));
    EXPECT_EQ(store.read(list.front()), b.slot.original);
    EXPECT_EQ(list.front().time, back);
    EXPECT_EQ(list.front().seq, BackupsKept + 1);
    EXPECT_EQ(list[1].time, ahead); // shown as it is, though it lies in the future
    EXPECT_EQ(store.read(list.back()), SaveBuilder().makka(1).build());
}

// "Equal to the newest backup" asks the file: a newest backup cut short is no reason to
// skip the next one.
TEST(BackupRecords, ANewestBackupCutShortIsNoReasonToSkipTheNext) {
    BackedUpSlot b;
    BackupStore store = b.backups();
    const QByteArray bytes = SaveBuilder().makka(5).build();
    ASSERT_TRUE(store.keep(bytes, QStringLiteral("a")).newFile);
    const BackupEntry newest = store.list().front();
    writeFile(store.folder() + u'/' + newest.file, bytes.left(100));
    const BackupTicket next = store.keep(bytes, QStringLiteral("b"));
    EXPECT_TRUE(next.newFile);
    const std::vector<BackupEntry> list = store.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].file, newest.file);
    EXPECT_EQ(store.read(list[0]), bytes);
    EXPECT_TRUE(list[1].damaged);
}

#ifndef _WIN32
// Two editors backing up one slot in one millisecond (two processes, one clock) each get
// a seq and a file of their own, complete, and never refuse each other.
TEST(BackupRecords, TwoEditorsBackingUpOneSlotInOneMillisecondKeepEverything) {
    BackedUpSlot b;
    const QDateTime instant = QDateTime::currentDateTimeUtc();
    setBackupClock([instant] { return instant; });
    constexpr int Rounds = 50;
    const auto backUp = [&](int from) {
        BackupStore store = b.backups();
        for (int i = 0; i < Rounds; ++i)
            store.keep(SaveBuilder().makka(from + i).build(), QStringLiteral("a"));
    };
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        int failed = ::read(go[0], &c, 1) == 1 ? 0 : 1; // both start at once
        try {
            backUp(1000);
        } catch (...) {
            failed = 1;
        }
        ::_exit(failed);
    }
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    EXPECT_NO_THROW(backUp(0));
    ::close(go[0]);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    setBackupClock({});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other editor's backup was refused";
    const std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), std::size_t(2 * Rounds));
    std::set<std::int64_t> seqs;
    std::set<QByteArray> contents;
    for (const BackupEntry& e : list) {
        seqs.insert(e.seq);
        EXPECT_FALSE(e.damaged) << e.file.toStdString();
        contents.insert(b.backups().read(e));
    }
    EXPECT_EQ(seqs.size(), std::size_t(2 * Rounds));
    EXPECT_EQ(*seqs.rbegin(), 2 * Rounds);
    EXPECT_EQ(contents.size(), std::size_t(2 * Rounds));
    EXPECT_TRUE(QDir(b.backups().folder()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}
#endif

// A temporary file of the store's own that a backup cut short left (older than the running
// action) goes with the next backup of the slot; a young one (perhaps another editor's
// backup being written) and every other file stay.
TEST(BackupRecords, TheStoresOwnLeftoversGoWithTheNextBackupAndNothingElse) {
    BackedUpSlot b;
    changeLevel(b.slot, 1);
    const QString folder = b.backups().folder() + u'/';
    const QStringList old{QStringLiteral("backup.0123456789abcdef.part"),
                          QStringLiteral("index.jsonl.fedcba9876543210.part"),
                          QStringLiteral("20260503-051207-123.dds.part")};
    const QStringList stay{QStringLiteral("backup.00112233445566ff.part"), QStringLiteral("notes.part"),
                           QStringLiteral("backup.part"), QStringLiteral("mine.txt")};
    for (const QString& name : old + stay)
        writeFile(folder + name, "x");
    for (const QString& name : old + QStringList{stay[1], stay[2], stay[3]}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2 * 3600),
                                  QFileDevice::FileModificationTime));
    }
    forgetBackupIndexes();
    changeLevel(b.slot, 2);
    for (const QString& name : old)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    for (const QString& name : stay)
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
}

// The store's place: an XDG_DATA_HOME that is unset, empty or not absolute is ignored.
TEST(BackupRecords, TheStoreIsInTheDataHomeOnlyWhenItIsAnAbsolutePath) {
#ifdef _WIN32
    GTEST_SKIP() << "the data home is an XDG setting";
#else
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share/yomikado-save-editor/backups");
    struct Row {
        const char* value; // nullptr: unset
        QString root;
    };
    for (const Row& row :
         {Row{nullptr, fallback}, Row{"", fallback}, Row{"data", fallback}, Row{"./share", fallback},
          Row{"/srv/data/", QStringLiteral("/srv/data/yomikado-save-editor/backups")}}) {
        SCOPED_TRACE(row.value ? row.value : "(unset)");
        if (row.value)
            qputenv("XDG_DATA_HOME", row.value);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(defaultBackupRoot(), row.root);
    }
    if (wasSet)
        qputenv("XDG_DATA_HOME", saved);
    else
        qunsetenv("XDG_DATA_HOME");
#endif
}

// The reason a folder of the store cannot be made is named, in the question too.
TEST(BackupRecords, TheQuestionNamesWhyTheStoresFolderCannotBeMade) {
    BackedUpSlot b;
    QStringList asked;
    session().backup.writeWithout = [&](const QString& reason) {
        asked << reason;
        return false;
    };
    // A file where the install folder's part of the store goes.
    const QString blocker = QFileInfo(b.backups().folder()).path();
    writeFile(blocker, "in the way");
    EXPECT_THROW(changeLevel(b.slot, 5), SaveError);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("フォルダではなくファイルです"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(blocker))) << asked[0].toStdString();
    QFile::remove(blocker);
#ifndef _WIN32
    if (::geteuid() != 0) { // the superuser may write anywhere
        QFile::setPermissions(b.store.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_THROW(changeLevel(b.slot, 6), SaveError);
        QFile::setPermissions(b.store.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[1].contains(QStringLiteral("アクセスが拒否されました"))) << asked[1].toStdString();
    }
#endif
    EXPECT_EQ(b.slot.bytes(), b.slot.original);
}

// A slot whose save was deleted still lists its backups, and they can be read.
TEST(BackupRecords, ASlotWhoseSaveIsGoneListsItsBackups) {
    BackedUpSlot b;
    changeLevel(b.slot, 7);
    QFile::remove(b.slot.path);
    forgetBackupIndexes();
    const std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(b.backups().read(list[0]), b.slot.original);
}

// A store of the editor's first version (backups named by their time, an index.json that
// lists them) is taken over: its backups get seqs in the order of their times and records
// of their own with the actions that index gave them, and the next backup comes after them.
TEST(BackupRecords, AStoreOfTheFirstVersionIsTakenOverWithItsActions) {
    BackedUpSlot b;
    const QString folder = b.backups().folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray older = SaveBuilder().makka(1).build(), newer = SaveBuilder().makka(2).build();
    writeFile(folder + QStringLiteral("/20260503-051207-123.dds"), newer);
    writeFile(folder + QStringLiteral("/20260502-101010-000.dds"), older);
    writeFile(folder + QStringLiteral("/index.json"),
              R"([{"file": "20260503-051207-123.dds", "action": "所持Ｍａｇの改変"},
                  {"file": "20260502-101010-000.dds", "action": "ＣＯＭＰ内のメンバーの並び替え"}])");
    forgetBackupIndexes();
    std::vector<BackupEntry> list = b.backups().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].seq, 2);
    EXPECT_EQ(b.backups().read(list[0]), newer);
    EXPECT_EQ(list[0].action, QStringLiteral("所持Ｍａｇの改変"));
    EXPECT_EQ(list[1].seq, 1);
    EXPECT_EQ(list[1].action, QStringLiteral("ＣＯＭＰ内のメンバーの並び替え"));
    EXPECT_EQ(list[1].time, QDateTime(QDate(2026, 5, 2), QTime(10, 10, 10), Qt::UTC));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/000001.rec")));

    changeLevel(b.slot, 3);
    // Their records keep them where they are, without the first index.
    QFile::remove(folder + QStringLiteral("/index.json"));
    QFile::remove(b.index());
    forgetBackupIndexes();
    list = b.backups().list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].seq, 3);
    EXPECT_EQ(b.backups().read(list[0]), b.slot.original);
    EXPECT_EQ(list[1].action, QStringLiteral("所持Ｍａｇの改変"));
    EXPECT_EQ(list[2].action, QStringLiteral("ＣＯＭＰ内のメンバーの並び替え"));
}

TEST(Backups, ASummaryShowsWhatADamagedSaveStillHas) {
    const QByteArray whole =
        SaveBuilder().player(QStringLiteral("ナオヤ"), 14, QStringLiteral("ギンザ")).mag(5).build();
    EXPECT_TRUE(backupSummary(whole).startsWith(QStringLiteral("MAG 5")))
        << backupSummary(whole).toStdString();
    EXPECT_EQ(backupSummary(QByteArray()), QString());
    EXPECT_EQ(backupSummary(whole.left(40)), QString()); // not even the place

    // Cut inside the first human record: each part shows while its field is whole.
    SaveBuilder named;
    named.player(QStringLiteral("ナオヤ"), 14, QStringLiteral("ギンザ")).mag(5).makka(700);
    named.human(0).names(QStringLiteral("ナオヤ")).level(14);
    const QByteArray save = named.build();
    const QString place = QStringLiteral("ギンザ"), hero = QStringLiteral("ナオヤ Lv14");
    const QChar space(0x3000);
    EXPECT_EQ(backupSummary(save),
              QStringLiteral("MAG 5") + space + QStringLiteral("Makka 700") + space + place + space + hero);
    const auto cut = [&](std::int32_t inRecord) {
        return backupSummary(save.left(SaveHeader::Size + inRecord));
    };
    using namespace CharacterRecord;
    EXPECT_EQ(cut(Mag.end() - 1), QStringLiteral("Makka 700") + space + place + space + hero);
    EXPECT_EQ(cut(Makka.end() - 1), place + space + hero);
    EXPECT_EQ(cut(Level.end()), place + space + hero);
    EXPECT_EQ(cut(Level.offset), place);
}

} // namespace
