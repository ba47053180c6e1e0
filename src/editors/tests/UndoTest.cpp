// Undo and redo: the chain the slot's records give (which write undo takes back, which
// redo does again, and from which backups), and the writes themselves through the store,
// byte for byte, across runs of the program.
#include "editors/history/Undo.h"

#include "NamedRows.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/backup/BackupStore.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "editors/MagMakkaMoonEditor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace yk;
using namespace yk::fixture;

namespace {

// A record of a write from the save `before` to `after` (the hashes, here short names).
BackupEntry write(std::int64_t seq, const char* before, const char* after,
                  WriteState state = WriteState::Written) {
    BackupEntry e;
    e.seq = seq;
    e.action = QStringLiteral("edit %1").arg(seq);
    e.sha256 = before;
    e.result = after;
    e.state = state;
    return e;
}
BackupEntry undoOf(std::int64_t seq, std::int64_t edit, const char* before, const char* after) {
    BackupEntry e = write(seq, before, after);
    e.undoes = edit;
    return e;
}
BackupEntry redoOf(std::int64_t seq, std::int64_t edit, const char* before, const char* after) {
    BackupEntry e = write(seq, before, after);
    e.redoes = edit;
    return e;
}
BackupEntry leftover(std::int64_t seq, const char* bytes) {
    BackupEntry e = write(seq, bytes, "");
    e.leftover = true;
    return e;
}

struct ChainCase {
    const char* name;
    std::vector<BackupEntry> records;
    const char* disk;
    std::int64_t undo;                  // the edit undo takes back (0: none)
    std::vector<std::int64_t> undoFrom; // the records its bytes come from
    std::int64_t redo;
    std::vector<std::int64_t> redoFrom;
    bool ours = true;
    UndoChain::Below below = UndoChain::Below::Nothing;
};
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

using Below = UndoChain::Below;
const ChainCase ChainCases[] = {
    {"NothingWritten", {}, "a", 0, {}, 0, {}},
    {"TheNewestWriteIsUndone", {write(1, "a", "b"), write(2, "b", "c")}, "c", 2, {2}, 0, {}},
    {"AnUndoOffersTheWriteBeforeAndTheRedo",
     {write(1, "a", "b"), write(2, "b", "c"), undoOf(3, 2, "c", "b")},
     "b",
     1,
     {1},
     2,
     {3}},
    {"ARedoPutsTheWriteBackOnTheChain",
     {write(1, "a", "b"), write(2, "b", "c"), undoOf(3, 2, "c", "b"), redoOf(4, 2, "b", "c")},
     "c",
     2,
     {4, 2},
     0,
     {}},
    {"ThreeUndosWalkBackToTheStart",
     {write(1, "a", "b"), write(2, "b", "c"), write(3, "c", "d"), undoOf(4, 3, "d", "c"),
      undoOf(5, 2, "c", "b"), undoOf(6, 1, "b", "a")},
     "a",
     0,
     {},
     1,
     {6}},
    {"RedosComeBackInTheirOrder",
     {write(1, "a", "b"), write(2, "b", "c"), undoOf(3, 2, "c", "b"), undoOf(4, 1, "b", "a"),
      redoOf(5, 1, "a", "b")},
     "b",
     1,
     {5, 1},
     2,
     {3}},
    {"UndoRedoUndoKeepsEveryBackupOfTheSave",
     {write(1, "a", "b"), undoOf(2, 1, "b", "a"), redoOf(3, 1, "a", "b"), undoOf(4, 1, "b", "a")},
     "a",
     0,
     {},
     1,
     {4, 2}},
    {"ANewWriteAfterAnUndoEndsTheRedo",
     {write(1, "a", "b"), write(2, "b", "c"), undoOf(3, 2, "c", "b"), write(4, "b", "d")},
     "d",
     4,
     {4},
     0,
     {}},
    {"TheGameSavedSinceTheLastWrite", {write(1, "a", "b")}, "x", 1, {1}, 0, {}, false},
    {"TheGameSavedAfterAnUndo", {write(1, "a", "b"), undoOf(2, 1, "b", "a")}, "x", 0, {}, 1, {2}, false},
    {"AnOutsideWriteBetweenTwoWritesCutsTheChain",
     {write(1, "a", "b"), write(2, "x", "c"), undoOf(3, 2, "c", "x")},
     "x",
     0,
     {},
     2,
     {3},
     true,
     Below::Cut},
    {"AWriteThatFailedIsNoWrite",
     {write(1, "a", "b"), write(2, "b", "z", WriteState::NotWritten), write(3, "b", "c")},
     "c",
     3,
     {3},
     0,
     {}},
    {"APendingWriteTheSaveOnDiskShowsHappened",
     {write(1, "a", "b"), write(2, "b", "c", WriteState::Pending)},
     "c",
     2,
     {2},
     0,
     {}},
    {"APendingWriteTheNextBackupShowsHappened",
     {write(1, "a", "b", WriteState::Pending), write(2, "b", "c")},
     "c",
     2,
     {2},
     0,
     {}},
    {"APendingWriteThatDidNotHappenIsNoWrite",
     {write(1, "a", "b"), write(2, "b", "c", WriteState::Pending)},
     "b",
     1,
     {1},
     0,
     {}},
    {"AFileKeptUnderATemporaryNameIsNoWrite", {write(1, "a", "b"), leftover(2, "t")}, "b", 1, {1}, 0, {}},
    {"ARecordWithoutItsResultStartsTheChainAnew",
     {write(1, "a", ""), write(2, "b", "c"), undoOf(3, 2, "c", "b")},
     "b",
     0,
     {},
     2,
     {3},
     true,
     Below::Cut},
    {"AnUndoOfAWriteThatIsGoneIsAWriteOfItsOwn", {undoOf(7, 6, "c", "b")}, "b", 7, {7}, 0, {}},
    {"TheOrderOfTheListDoesNotMatter",
     {write(2, "b", "c"), write(1, "a", "b"), undoOf(3, 2, "c", "b")},
     "b",
     1,
     {1},
     2,
     {3}},
};

std::vector<std::int64_t> seqsOf(const std::vector<BackupEntry>& records) {
    std::vector<std::int64_t> seqs;
    for (const BackupEntry& r : records)
        seqs.push_back(r.seq);
    return seqs;
}

class Chain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chain, OffersTheStepsTheRecordsGive) {
    const ChainCase& c = GetParam();
    const UndoChain chain = undoChain(c.records, c.disk);
    EXPECT_EQ(chain.undo ? chain.undo->edit.seq : 0, c.undo);
    EXPECT_EQ(chain.undo ? seqsOf(chain.undo->sources) : std::vector<std::int64_t>{}, c.undoFrom);
    EXPECT_EQ(chain.redo ? chain.redo->edit.seq : 0, c.redo);
    EXPECT_EQ(chain.redo ? seqsOf(chain.redo->sources) : std::vector<std::int64_t>{}, c.redoFrom);
    EXPECT_EQ(chain.saveIsOurs, c.ours);
    if (!chain.undo) {
        EXPECT_EQ(chain.below, c.below);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, Chain, ::testing::ValuesIn(ChainCases), RowName{});

// A slot whose store is full has lost its oldest backups: once every write it still holds
// is undone, the chain says that older ones were removed.
TEST(Chain, AFullStoreEndsInPrunedBackups) {
    const int half = BackupsKept / 2;
    const auto save = [](int i) { return QByteArray("s") + QByteArray::number(i); };
    std::vector<BackupEntry> records;
    for (int i = 0; i < half; ++i) // writes 51…100
        records.push_back(write(51 + i, save(i).constData(), save(i + 1).constData()));
    for (int j = 0; j < half; ++j) // then each undone, the newest first
        records.push_back(
            undoOf(51 + half + j, 50 + half - j, save(half - j).constData(), save(half - j - 1).constData()));
    const UndoChain chain = undoChain(records, save(0));
    EXPECT_FALSE(chain.undo);
    EXPECT_EQ(chain.below, Below::Pruned);
    ASSERT_TRUE(chain.redo);
    EXPECT_EQ(chain.redo->edit.seq, 51);
    EXPECT_TRUE(chain.saveIsOurs);
}

// A walked slot whose writes back up into a store of the test's own, and the states its
// writes left, the first one the save as built.
struct UndoSlot {
    UndoSlot() : slot(SaveBuilder().mag(2000).makka(1000), Walk::Yes) {
        session().backup.root = store.path();
        states.push_back(slot.bytes());
    }
    ~UndoSlot() { session().backup = BackupPlan{}; }
    // An apply of the one-value editor, listed under its title.
    void apply(OneValue which, const QString& text, const char* title) {
        session().backup.action = QString::fromUtf8(title);
        ASSERT_FALSE(kept(MagMakkaMoonEditor(which, text).apply(slot.ref(), session().layout)).error);
        states.push_back(slot.bytes());
    }
    UndoOutcome step(UndoKind kind) const {
        UndoOutcome o = undoWrite(slot.ref(), kind);
        kept(o.result.trace);
        return o;
    }
    UndoState state() const { return undoState(slot.ref(), std::nullopt); }
    // A new run of the program on the same slot and store: a new session, walked as the
    // edit menu walks the save it opens.
    void restart() const {
        resetSession();
        session().SaveFolder = slot.folder;
        session().SaveName = slotFileName(1);
        session().SavePath = slot.path;
        walkIntoSession(session().save());
    }
    QTemporaryDir store;
    SlotSave slot;
    std::vector<QByteArray> states;
};

std::string told(const UndoOutcome& o) {
    return (o.result.message + (o.result.error ? o.result.error->message() : QString())).toStdString();
}

TEST(UndoWrites, ThreeUndosWalkBackAcrossARestartAndThreeRedosForward) {
    UndoSlot u;
    u.apply(OneValue::Mag, QStringLiteral("11111"), "所持Ｍａｇの改変");
    u.apply(OneValue::Makka, QStringLiteral("22222"), "所持マッカの改変");
    u.apply(OneValue::Moon, QStringLiteral("5"), "月齢の改変");
    u.restart();
    EXPECT_EQ(u.state().undo.help, QStringLiteral("月齢の改変を元に戻す"));
    for (int i = 3; i >= 1; --i) {
        SCOPED_TRACE(i);
        const UndoOutcome o = u.step(UndoKind::Undo);
        ASSERT_EQ(o.result.status, ApplyResult::Status::Done) << told(o);
        EXPECT_EQ(u.slot.bytes(), u.states[std::size_t(i - 1)]);
        if (i == 2) {
            u.restart();
        }
    }
    EXPECT_FALSE(u.state().undo.enabled);
    EXPECT_EQ(u.state().undo.help, QStringLiteral("元に戻す書き込みはありません"));
    const UndoOutcome none = u.step(UndoKind::Undo);
    EXPECT_EQ(none.result.status, ApplyResult::Status::Refused);
    EXPECT_FALSE(none.offerRestore);
    EXPECT_EQ(u.slot.bytes(), u.states[0]);

    u.restart();
    EXPECT_EQ(u.state().redo.help, QStringLiteral("所持Ｍａｇの改変をやり直す"));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const UndoOutcome o = u.step(UndoKind::Redo);
        ASSERT_EQ(o.result.status, ApplyResult::Status::Done) << told(o);
        EXPECT_EQ(u.slot.bytes(), u.states[std::size_t(i)]);
    }
    EXPECT_FALSE(u.state().redo.enabled);
    EXPECT_EQ(u.state().undo.help, QStringLiteral("月齢の改変を元に戻す"));
}

TEST(UndoWrites, ANewWriteAfterAnUndoCannotBeRedoneOver) {
    UndoSlot u;
    u.apply(OneValue::Mag, QStringLiteral("11111"), "所持Ｍａｇの改変");
    ASSERT_EQ(u.step(UndoKind::Undo).result.status, ApplyResult::Status::Done);
    u.apply(OneValue::Makka, QStringLiteral("22222"), "所持マッカの改変");
    EXPECT_FALSE(u.state().redo.enabled);
    EXPECT_EQ(u.step(UndoKind::Redo).result.status, ApplyResult::Status::Refused);
    EXPECT_EQ(u.slot.bytes(), u.states.back());
    ASSERT_EQ(u.step(UndoKind::Undo).result.status, ApplyResult::Status::Done);
    EXPECT_EQ(u.slot.bytes(), u.states[0]);
}

// The game saved after the program's write (or after its undo): taking anything back would
// lose that save. Refused, nothing written, the restore dialog offered.
TEST(UndoWrites, AGameSaveSinceTheLastWriteRefusesUndoAndRedo) {
    for (const UndoKind kind : {UndoKind::Undo, UndoKind::Redo}) {
        SCOPED_TRACE(kind == UndoKind::Undo ? "undo" : "redo");
        UndoSlot u;
        u.apply(OneValue::Mag, QStringLiteral("11111"), "所持Ｍａｇの改変");
        if (kind == UndoKind::Redo) {
            ASSERT_EQ(u.step(UndoKind::Undo).result.status, ApplyResult::Status::Done);
        }
        const QByteArray game = SaveBuilder().mag(31337).makka(1000).build();
        writeFile(u.slot.path, game);
        u.restart(); // walked anew, as the menu does: only the chain stands in the way
        const UndoOutcome o = u.step(kind);
        EXPECT_EQ(o.result.status, ApplyResult::Status::Refused);
        EXPECT_TRUE(o.offerRestore);
        EXPECT_TRUE(o.result.message.contains(QStringLiteral("書き換えられています"))) << told(o);
        EXPECT_TRUE(o.result.message.contains(QStringLiteral("何も書き込んでいません"))) << told(o);
        EXPECT_EQ(u.slot.bytes(), game);
    }
}

// A backup on the chain that is damaged stops the walk back there; the writes after it can
// still be undone.
TEST(UndoWrites, ADamagedBackupStopsTheChainThere) {
    UndoSlot u;
    u.apply(OneValue::Mag, QStringLiteral("11111"), "所持Ｍａｇの改変");
    u.apply(OneValue::Makka, QStringLiteral("22222"), "所持マッカの改変");
    u.apply(OneValue::Moon, QStringLiteral("5"), "月齢の改変");
    const BackupStore store(u.store.path(), u.slot.path);
    std::vector<BackupEntry> records = store.list();
    ASSERT_EQ(records.size(), 3u);
    const BackupEntry& makka = records[1]; // newest first: the Makka apply's backup
    ASSERT_EQ(makka.action, QStringLiteral("所持マッカの改変"));
    QFile file(store.folder() + u'/' + makka.file);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(40);
    file.write("\x7F\x7F");
    file.close();

    ASSERT_EQ(u.step(UndoKind::Undo).result.status, ApplyResult::Status::Done);
    EXPECT_EQ(u.slot.bytes(), u.states[2]);
    const UndoOutcome o = u.step(UndoKind::Undo);
    EXPECT_EQ(o.result.status, ApplyResult::Status::Refused);
    EXPECT_TRUE(o.offerRestore);
    EXPECT_TRUE(o.result.message.contains(QStringLiteral("所持マッカの改変"))) << told(o);
    EXPECT_TRUE(o.result.message.contains(QStringLiteral("壊れているか"))) << told(o);
    EXPECT_EQ(u.slot.bytes(), u.states[2]);
    // Redo still does the undone write again.
    ASSERT_EQ(u.step(UndoKind::Redo).result.status, ApplyResult::Status::Done);
    EXPECT_EQ(u.slot.bytes(), u.states[3]);
}

// The store keeps BackupsKept records, undo's own among them: walking back far enough
// reaches the writes whose backups are gone, and the chain says so.
TEST(UndoWrites, PrunedBackupsEndTheChainWithAClearMessage) {
    UndoSlot u;
    const int writes = BackupsKept * 6 / 10;
    for (int i = 1; i <= writes; ++i)
        u.apply(OneValue::Mag, QString::number(3000 + i), "所持Ｍａｇの改変");
    int undone = 0;
    UndoOutcome o;
    while (undone < writes && (o = u.step(UndoKind::Undo)).result.status == ApplyResult::Status::Done) {
        ++undone;
        ASSERT_EQ(u.slot.bytes(), u.states[std::size_t(writes - undone)]);
    }
    EXPECT_GT(undone, 0);
    ASSERT_LT(undone, writes);
    EXPECT_EQ(o.result.status, ApplyResult::Status::Refused);
    EXPECT_TRUE(o.result.message.contains(QStringLiteral("古くなって消えた"))) << told(o);
    EXPECT_EQ(u.slot.bytes(), u.states[std::size_t(writes - undone)]);
    EXPECT_FALSE(u.state().undo.enabled);
}

// The line after an action tells of the newest write only when it is newer than the one
// told of before: never on a slot's opening.
TEST(UndoWrites, TheNoticeTellsOfTheNewestWriteOnce) {
    UndoSlot u;
    const std::int64_t before = u.state().newest;
    u.apply(OneValue::Mag, QStringLiteral("11111"), "所持Ｍａｇの改変");
    const UndoState after = undoState(u.slot.ref(), before);
    EXPECT_EQ(after.notice,
              QStringLiteral("所持Ｍａｇの改変を書き込みました。「元に戻す」（Ctrl+Z）で元に戻せます。"));
    EXPECT_TRUE(undoState(u.slot.ref(), after.newest).notice.isEmpty());
    EXPECT_TRUE(undoState(u.slot.ref(), std::nullopt).notice.isEmpty());
    ASSERT_EQ(u.step(UndoKind::Undo).result.status, ApplyResult::Status::Done);
    EXPECT_EQ(undoState(u.slot.ref(), after.newest).notice,
              QStringLiteral("所持Ｍａｇの改変を元に戻しました。「やり直す」（Ctrl+Y）でやり直せます。"));
}

} // namespace
