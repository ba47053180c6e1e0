// The restore dialog's logic: the slot's backups newest first, what the chosen one differs
// in from the save now, and the restore, which puts the backup back through the rebuild,
// keeps the save it replaced, and refuses a save the game changed meanwhile or a backup
// that is damaged.
#include "editors/BackupEditor.h"

#include "NamedRows.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/save/LayoutWalk.h"
#include "editors/MagMakkaMoonEditor.h"
#include "records/SaveFileMap.h"

#include "core/files/FileLayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace yk;
using namespace yk::fixture;

namespace {

// A walked slot whose changes back up into a store of the test's own, and the dialog's
// editor on it.
struct RestoreSlot {
    explicit RestoreSlot(const SaveBuilder& b = SaveBuilder().mag(2000)) : slot(b, Walk::Yes) {
        session().backup.root = store.path();
        session().backup.action = QStringLiteral("所持Ｍａｇの改変");
    }
    ~RestoreSlot() { session().backup = BackupPlan{}; }
    BackupStore backups() const { return BackupStore(store.path(), slot.path); }
    BackupEditor editor() const {
        BackupEditor e(slot.path, &session().backup);
        e.load();
        return e;
    }
    // The MAG editor's apply, as the user makes it.
    void applyMag(const char* mag) const {
        ASSERT_FALSE(kept(MagMakkaMoonEditor(OneValue::Mag, QString::fromLatin1(mag))
                              .apply(slot.ref(), session().layout))
                         .error);
    }
    QTemporaryDir store;
    SlotSave slot;
};

TEST(Restore, PutsTheBackupBackAndKeepsTheSaveItReplaced) {
    RestoreSlot r;
    r.applyMag("99999");
    const QByteArray applied = r.slot.bytes();
    ASSERT_NE(applied, r.slot.original);

    BackupEditor e = r.editor();
    ASSERT_EQ(e.backupLines().size(), 1);
    EXPECT_EQ(e.selected(), 0); // the newest is chosen
    ASSERT_EQ(e.differences().size(), 1u);
    EXPECT_EQ(e.differences()[0].before, QStringLiteral("99999")); // now
    EXPECT_EQ(e.differences()[0].after, QStringLiteral("2000"));   // in the backup
    const BackupEditor::Step step = e.restoreStep();
    EXPECT_TRUE(step.ask);
    EXPECT_TRUE(step.text.contains(QStringLiteral("違う項目は 1 個"))) << step.text.toStdString();

    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
    EXPECT_FALSE(r.slot.tempLeft());
    // The replaced state is the newest backup, listed as the restore's.
    const std::vector<BackupEntry> list = r.backups().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(r.backups().read(list[0]), applied);
    EXPECT_EQ(list[0].action, BackupCaption);

    // Read again: the restored backup is now equal to the save, and nothing is to be done
    // with it; the newest one undoes the restore.
    e.load();
    EXPECT_EQ(e.backupLines().size(), 2);
    e.select(1);
    EXPECT_FALSE(e.restoreStep().ask);
    EXPECT_TRUE(e.restoreStep().text.contains(QStringLiteral("復元するものはありません")));
    EXPECT_TRUE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
    e.select(0);
    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), applied);
}

// The question counts every line the list shows: two flag bits of one byte are two.
TEST(Restore, TheQuestionCountsEveryBitThatDiffers) {
    RestoreSlot r(SaveBuilder().mag(2000).headerByte(FlagByte::Soft132.offset, 0xFF));
    ASSERT_TRUE(r.backups().keep(SaveBuilder().mag(2000).headerByte(FlagByte::Soft132.offset, 0xFC).build(),
                                 QStringLiteral("いろいろと改変")));
    const BackupEditor e = r.editor();
    EXPECT_EQ(e.differenceLines(),
              (QStringList{QStringLiteral("インストールソフト DDS: なし → あり"),
                           QStringLiteral("インストールソフト DCS Ver1.0: なし → あり")}));
    EXPECT_TRUE(e.restoreStep().text.contains(QStringLiteral("違う項目は 2 個")))
        << e.restoreStep().text.toStdString();
}

// A comparison left for later: the list says it is coming, 復元 waits for it (it restores
// nothing meanwhile), and the outcome of a choice made before the latest one is dropped.
TEST(Restore, AComparisonLeftForLaterIsTakenOnlyForTheLatestChoice) {
    RestoreSlot r;
    r.applyMag("99999");
    r.applyMag("12345");
    BackupEditor e(r.slot.path, &session().backup);
    e.load(BackupEditor::Compare::Later);
    ASSERT_EQ(e.backupCount(), 2);
    ASSERT_TRUE(e.comparing());
    EXPECT_EQ(e.differenceLines(), QStringList{ComparingLine});
    EXPECT_TRUE(e.canRestore());
    EXPECT_FALSE(e.restoreStep().ask);
    EXPECT_TRUE(e.restore().error);
    const QByteArray before = r.slot.bytes();
    const std::optional<PendingComparison> newest = e.pending();
    ASSERT_TRUE(newest);

    e.select(1, BackupEditor::Compare::Later); // the older backup: MAG 2000
    const std::optional<PendingComparison> older = e.pending();
    ASSERT_TRUE(older);
    EXPECT_NE(older->ticket, newest->ticket);
    e.compared(newest->ticket, newest->run()); // stale: dropped
    EXPECT_TRUE(e.comparing());
    e.compared(older->ticket, older->run());
    ASSERT_FALSE(e.comparing());
    EXPECT_FALSE(e.pending());
    ASSERT_EQ(e.differences().size(), 1u);
    EXPECT_EQ(e.differences()[0].after, QStringLiteral("2000"));
    EXPECT_TRUE(e.restoreStep().text.contains(QStringLiteral("違う項目は 1 個")));
    EXPECT_EQ(r.slot.bytes(), before); // nothing was written while comparing
    // A second outcome for the same choice changes nothing either.
    e.compared(older->ticket, newest->run());
    EXPECT_EQ(e.differences()[0].after, QStringLiteral("2000"));
    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
}

// A backup of another layout (another magic count) replaces the save whole; the edit
// menu's next walk finds the restored layout.
TEST(Restore, ABackupOfAnotherLayoutReplacesTheSaveWhole) {
    RestoreSlot r;
    SaveBuilder other;
    other.human(2).magic(7);
    other.compDemon(5, 0x150, 3);
    ASSERT_TRUE(r.backups().keep(other.build(), QStringLiteral("ＣＯＭＰ内のメンバーの並び替え")));

    BackupEditor e = r.editor();
    EXPECT_FALSE(e.differences().empty());
    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), other.build());
    EXPECT_EQ(r.backups().read(r.backups().list()[0]), r.slot.original);

    walkIntoSession(session().save());
    EXPECT_EQ(session().layout.CompListEnd, other.positions().compListEnd);
    EXPECT_EQ(session().layout.CompSlotBase, other.positions().compSlotBase);
}

// The game saved after the dialog read the save: the restore writes nothing, and the
// game's save stays (and nothing of it is lost to the store either); read again, the
// dialog compares with the game's save and can restore over it.
TEST(Restore, ASaveTheGameChangedMeanwhileIsRefusedAndKept) {
    RestoreSlot r;
    r.applyMag("99999");
    BackupEditor e = r.editor();
    ASSERT_TRUE(e.restoreStep().ask);

    SaveBuilder game;
    game.human(0).magic(3);
    game.mag(31);
    writeFile(r.slot.path, game.build());
    const std::optional<SaveError> refused = e.restore().error;
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), SaveError::Kind::Stale);
    EXPECT_TRUE(refused->message().contains(QStringLiteral("何も書き込んでいません")))
        << refused->message().toStdString();
    EXPECT_EQ(r.slot.bytes(), game.build());
    EXPECT_FALSE(r.slot.tempLeft());
    EXPECT_EQ(r.backups().list().size(), 1u);

    e.load();
    ASSERT_TRUE(e.restoreStep().ask);
    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
    EXPECT_EQ(r.backups().read(r.backups().list()[0]), game.build()); // the game's save, kept first
}

// Whatever reads the dialog anew (a refused restore, a restore, a backup made meanwhile),
// the backup the user chose stays chosen, wherever its row went.
TEST(Restore, TheChosenBackupStaysChosenByWhatItIsNotByItsRow) {
    RestoreSlot r;
    r.applyMag("111");
    r.applyMag("222");
    BackupEditor e = r.editor();
    ASSERT_EQ(e.backupLines().size(), 2);
    e.select(1); // the older: the save as it was first
    const std::int64_t chosen = r.backups().list()[1].seq;
    const auto chosenSeq = [&] { return r.backups().list()[std::size_t(e.selected())].seq; };

    writeFile(r.slot.path, SaveBuilder().mag(31).build()); // the game saves meanwhile
    ASSERT_TRUE(e.restore().error);
    ASSERT_TRUE(r.backups().keep(SaveBuilder().mag(47).build(), QStringLiteral("x"))); // a new row on top
    e.load();
    ASSERT_EQ(e.backupLines().size(), 3);
    ASSERT_EQ(e.selected(), 2);
    EXPECT_EQ(chosenSeq(), chosen);
    ASSERT_TRUE(e.restoreStep().ask);

    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
    e.load();
    ASSERT_EQ(e.selected(), 3);
    EXPECT_EQ(chosenSeq(), chosen);
    EXPECT_FALSE(e.restoreStep().ask); // it equals the save now

    // Its file damaged, it stays chosen, and is no longer offered for a restore.
    QFile::remove(r.backups().folder() + u'/' + r.backups().list()[3].file);
    e.load();
    ASSERT_EQ(e.selected(), 3);
    EXPECT_EQ(chosenSeq(), chosen);
    EXPECT_FALSE(e.restoreStep().ask);
}

// A save the program cannot read as a save is what a backup is for: a good backup
// replaces it. A backup that is no save is refused.
TEST(Restore, AGoodBackupReplacesABrokenSaveAndABrokenBackupIsRefused) {
    RestoreSlot r;
    const QByteArray good = r.slot.original;
    writeFile(r.slot.path, good.left(3000));
    BackupEditor e(r.slot.path, &session().backup);
    ASSERT_TRUE(r.backups().keep(good, QStringLiteral("所持Ｍａｇの改変")));
    e.load();
    EXPECT_TRUE(e.differenceLines().join(u'\n').contains(
        QStringLiteral("今のセーブファイルはセーブファイルとして読めません")))
        << e.differenceLines().join(u'\n').toStdString();
    ASSERT_TRUE(e.restoreStep().ask);
    ASSERT_FALSE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), good);

    ASSERT_TRUE(r.backups().keep(good.left(2000), QStringLiteral("x"), true));
    e.load();
    e.select(0);
    EXPECT_FALSE(e.restoreStep().ask);
    EXPECT_TRUE(e.restoreStep().text.contains(QStringLiteral("セーブファイルとして読めない")));
    EXPECT_TRUE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), good);
}

// A damaged backup is marked so, told in the differences' place, and never restored.
struct Damage {
    const char* name;
    std::function<QByteArray(const QByteArray&)> make;
};
class RestoreDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(RestoreDamaged, IsRefusedAndTheSaveStays) {
    RestoreSlot r;
    r.applyMag("99999");
    const QByteArray applied = r.slot.bytes();
    const BackupEntry entry = r.backups().list()[0];
    const QString file = r.backups().folder() + u'/' + entry.file;
    writeFile(file, GetParam().make(readFile(file)));

    BackupEditor e = r.editor();
    ASSERT_EQ(e.selected(), 0);
    EXPECT_TRUE(e.backupLines()[0].contains(QStringLiteral("【壊れています】")))
        << e.backupLines()[0].toStdString();
    EXPECT_TRUE(e.differenceLines().join(u'\n').contains(QStringLiteral("壊れている")));
    EXPECT_FALSE(e.restoreStep().ask);
    EXPECT_TRUE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), applied);
    EXPECT_EQ(r.backups().list().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backups, RestoreDamaged,
                         ::testing::Values(Damage{"OtherBytes",
                                                  [](QByteArray b) {
                                                      b[100] = char(b[100] ^ 0x55);
                                                      return b;
                                                  }},
                                           Damage{"CutShort",
                                                  [](const QByteArray& b) { return b.left(500); }}),
                         RowName{});

TEST(Restore, ABackupRowShowsTimeMarksActionAndTheSummaryInColumns) {
    BackupEntry e;
    e.time = QDateTime(QDate(2026, 5, 3), QTime(5, 6, 7), Qt::UTC);
    e.action = QStringLiteral("所持Ｍａｇの改変");
    e.summary = QStringLiteral("MAG 2000　Makka -1　ギンザ　天野 ナオヤ Lv14");
    const QString time = e.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    EXPECT_EQ(BackupColumnNames, (QStringList{QStringLiteral("作った日時"), QStringLiteral("そのあとの操作"),
                                              QStringLiteral("MAG"), QStringLiteral("マッカ"),
                                              QStringLiteral("セーブ地点"), QStringLiteral("先頭の人間")}));
    EXPECT_EQ(backupColumns(e), (QStringList{time, QStringLiteral("所持Ｍａｇの改変"), QStringLiteral("2000"),
                                             QStringLiteral("-1"), QStringLiteral("ギンザ"),
                                             QStringLiteral("天野 ナオヤ Lv14")}));
    // A damaged save gave only part of its summary: shown as it is.
    e.summary = QStringLiteral("MAG 2000");
    e.damaged = e.leftover = true;
    EXPECT_EQ(backupColumns(e),
              (QStringList{
                  time, QStringLiteral("【壊れています】【一時ファイル名で見つかったもの】所持Ｍａｇの改変"),
                  QString(), QString(), QStringLiteral("MAG 2000"), QString()}));
    EXPECT_EQ(backupLine(e),
              time + QStringLiteral(
                         "　【壊れています】【一時ファイル名で見つかったもの】所持Ｍａｇの改変　MAG 2000"));
    // An action refused after its backup was made wrote nothing.
    e.damaged = e.leftover = false;
    e.state = WriteState::NotWritten;
    EXPECT_EQ(backupColumns(e)[1], QStringLiteral("所持Ｍａｇの改変（書き込まれなかった）"));
}

// A slot without backups says so and restores nothing.
TEST(Restore, NoBackupsRestoresNothing) {
    RestoreSlot r;
    BackupEditor e = r.editor();
    EXPECT_TRUE(e.backupLines().isEmpty());
    EXPECT_EQ(e.differenceLines(), QStringList{NoBackupsLine});
    EXPECT_FALSE(e.restoreStep().ask);
    EXPECT_TRUE(e.restore().error);
    EXPECT_EQ(r.slot.bytes(), r.slot.original);
}

// A slot whose save was deleted lists its backups; the restore makes the save anew from
// the chosen one, with the permissions a new file of the user gets there, and never over
// a save that appeared meanwhile (under any spelling of its name).
TEST(Restore, AMissingSaveIsMadeAnewFromTheChosenBackup) {
    RestoreSlot r;
    const QByteArray kept = SaveBuilder().mag(5).build();
    ASSERT_TRUE(r.backups().keep(kept, QStringLiteral("所持Ｍａｇの改変")));
    ASSERT_TRUE(QFile::remove(r.slot.path));
    BackupEditor e = r.editor();
    ASSERT_EQ(e.backupLines().size(), 1);
    EXPECT_TRUE(e.differenceLines().join(u'\n').contains(QStringLiteral("ありません")))
        << e.differenceLines().join(u'\n').toStdString();
    ASSERT_TRUE(e.restoreStep().ask);
    EXPECT_TRUE(e.restoreStep().text.contains(QStringLiteral("「save0001.dds」はありません")))
        << e.restoreStep().text.toStdString();

    const ApplyResult made = e.restore();
    ASSERT_FALSE(made.error) << made.error->message().toStdString();
    EXPECT_EQ(made.message, CreatedMessage);
    EXPECT_EQ(r.slot.bytes(), kept);
    EXPECT_EQ(r.slot.entries(), QStringList{slotFileName(1)}); // nothing else left in the folder
#ifndef Q_OS_WIN
    const mode_t mask = ::umask(0);
    ::umask(mask);
    FileInfo info;
    ASSERT_EQ(fileOps().infoOfPath(r.slot.path, info), 0);
    EXPECT_EQ(info.permissions, 0666u & ~mask);
#endif
    e.load();
    EXPECT_FALSE(e.restoreStep().ask); // it equals the save now

    // The game saves while the question is shown: its save stays.
    for (const QString& spelling : {slotFileName(1), slotFileName(1).toUpper()}) {
        SCOPED_TRACE(spelling.toStdString());
        QFile::remove(r.slot.path);
        QFile::remove(r.slot.file(slotFileName(1).toUpper()));
        e.load();
        ASSERT_TRUE(e.restoreStep().ask);
        const QByteArray game = SaveBuilder().mag(77).build();
        writeFile(r.slot.file(spelling), game);
        const std::optional<SaveError> refused = e.restore().error;
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->message().contains(QStringLiteral("何も書き込んでいません")))
            << refused->message().toStdString();
        EXPECT_EQ(readFile(r.slot.file(spelling)), game);
        EXPECT_EQ(r.slot.entries(), QStringList{spelling});
    }
}

} // namespace
