// The record each backup carries: every field survives its line, the names of the files
// say what they hold, and nothing but the store's own names is ever taken from a record.
#include "core/backup/BackupRecord.h"

#include "NamedRows.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::record;
using yk::fixture::RowName;

namespace {

// Gives 64 lowercase hex digits. The made-up records need hashes of that shape, because a short or
// non-hex one makes the whole line refused, as the AShortHash and AResultThatIsNoHash rows show.
QByteArray hashOf(const char* text) {
    return QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Sha256).toHex();
}

// Related fields get different values, so a mix-up shows: undoes is 7 and redoes 9, and the two
// hashes come from different texts. The file name is built from the same seq, time and leftover
// mark as the record, giving 000012-20260503-051207-123-leftover.dds.
BackupEntry fullEntry() {
    BackupEntry e;
    e.seq = 12;
    e.time = QDateTime(QDate(2026, 5, 3), QTime(5, 12, 7, 123), Qt::UTC);
    e.file = backupFileName(e.seq, e.time, true);
    e.action = QStringLiteral("所持Ｍａｇの改変");
    e.summary = QStringLiteral("MAG 2000　Makka 1000　ギンザ　ナオヤ Lv14");
    e.size = 63865;
    e.sha256 = hashOf("before");
    e.result = hashOf("after");
    e.state = WriteState::NotWritten;
    e.undoes = 7;
    e.redoes = 9;
    e.leftover = true;
    return e;
}

TEST(BackupRecord, EveryFieldSurvivesItsLine) {
    const BackupEntry e = fullEntry();
    const QByteArray line = toLine(e);
    EXPECT_TRUE(line.endsWith('\n'));
    // A record must stay on one line, since the newline is what ends it.
    EXPECT_EQ(line.count('\n'), 1);
    const auto back = fromLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, e.seq);
    EXPECT_EQ(back->file, e.file);
    EXPECT_EQ(back->time, e.time);
    // QDateTime's == compares instants, so a local time for the same moment would pass the check
    // above. The spec needs its own check.
    EXPECT_EQ(back->time.timeSpec(), Qt::UTC);
    EXPECT_EQ(back->action, e.action);
    EXPECT_EQ(back->summary, e.summary);
    EXPECT_EQ(back->size, e.size);
    EXPECT_EQ(back->sha256, e.sha256);
    EXPECT_EQ(back->result, e.result);
    EXPECT_EQ(back->state, e.state);
    EXPECT_EQ(back->undoes, e.undoes);
    EXPECT_EQ(back->redoes, e.redoes);
    EXPECT_EQ(back->leftover, e.leftover);

    // A seq beyond what a double holds exactly stays exact.
    BackupEntry big = e;
    // This is 2^53 + 1. Read through a double it would come back as 9007199254740992.
    big.seq = 9007199254740993;
    big.file = backupFileName(big.seq, big.time, false);
    ASSERT_TRUE(fromLine(toLine(big)));
    EXPECT_EQ(fromLine(toLine(big))->seq, big.seq);
}

// Marking a record overwrites its state field alone: every state is of one width, where
// the line says it.
TEST(BackupRecord, TheStateIsOverwrittenInPlace) {
    BackupEntry e = fullEntry();
    e.state = WriteState::Pending;
    const QByteArray pending = toLine(e);
    for (const WriteState s : {WriteState::Written, WriteState::NotWritten}) {
        QByteArray marked = pending;
        const QByteArray field = stateField(s);
        // A field of another width would shift the bytes after it, and an overwrite in place would
        // then spoil the rest of the line.
        ASSERT_EQ(field.size(), stateField(WriteState::Pending).size());
        // Checked before the replacement: StateFieldAt has to point at the bytes toLine wrote for
        // the state.
        EXPECT_EQ(marked.mid(StateFieldAt, field.size()), stateField(WriteState::Pending));
        marked.replace(StateFieldAt, field.size(), field);
        const auto back = fromLine(marked);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->state, s);
        e.state = s;
        // The marked line equals, byte for byte, one written with that state from the start, so
        // nothing outside the field moved.
        EXPECT_EQ(marked, toLine(e));
    }
}

TEST(BackupRecord, TheIndexLinesSayARecordOrThatItWent) {
    const auto record = parseIndexLine(toLine(fullEntry()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, IndexLine::Kind::Record);
    const auto gone = parseIndexLine(goneLine(12));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->kind, IndexLine::Kind::Gone);
    EXPECT_EQ(gone->entry.seq, 12);
}

// Each change spoils one field of an otherwise good record, so a refusal can be traced to that
// field.
struct BadRecord {
    const char* name;
    std::function<void(QJsonObject&)> change;
};

class RecordRefused : public ::testing::TestWithParam<BadRecord> {};

// Both readers must refuse the line. For parseIndexLine this also means a bad record is not taken
// for a gone line.
TEST_P(RecordRefused, IsNoRecord) {
    QJsonObject o = QJsonDocument::fromJson(toLine(fullEntry())).object();
    GetParam().change(o);
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(fromLine(line));
    EXPECT_FALSE(parseIndexLine(line));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordRefused,
    ::testing::Values(
        BadRecord{"AFileOutsideTheFolder",
                  [](QJsonObject& o) { o["file"] = QStringLiteral("../000012-x.dds"); }},
        BadRecord{"AFileOfAnotherKind", [](QJsonObject& o) { o["file"] = QStringLiteral("index.jsonl"); }},
        BadRecord{"NoSeq", [](QJsonObject& o) { o.remove(QStringLiteral("seq")); }},
        BadRecord{"ASeqThatIsNoWholeNumber", [](QJsonObject& o) { o["seq"] = 1.5; }},
        BadRecord{"ANegativeSize", [](QJsonObject& o) { o["size"] = -1; }},
        BadRecord{"AShortHash", [](QJsonObject& o) { o["sha256"] = QStringLiteral("abc"); }},
        BadRecord{"AResultThatIsNoHash", [](QJsonObject& o) { o["result"] = QStringLiteral("zz"); }},
        BadRecord{"AnUnknownState", [](QJsonObject& o) { o["state"] = QStringLiteral("maybe"); }},
        BadRecord{"NoTime", [](QJsonObject& o) { o["time"] = QStringLiteral("yesterday"); }}),
    RowName{});

// The seq is padded to six digits but never cut: 12 becomes 000012, while 1234567 keeps its seven.
TEST(BackupRecord, TheNamesCarryTheSeqTimeAndMark) {
    const QDateTime t(QDate(2026, 5, 3), QTime(5, 12, 7, 123), Qt::UTC);
    EXPECT_EQ(backupFileName(12, t, false), QStringLiteral("000012-20260503-051207-123.dds"));
    EXPECT_EQ(backupFileName(1234567, t, true), QStringLiteral("1234567-20260503-051207-123-leftover.dds"));
    EXPECT_EQ(recordFileName(12), QStringLiteral("000012.rec"));
    EXPECT_EQ(parseRecordFileName(QStringLiteral("000012.rec")), 12);

    const auto parts = parseBackupFileName(QStringLiteral("000012-20260503-051207-123-leftover.dds"));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->seq, 12);
    EXPECT_EQ(parts->time, t);
    EXPECT_TRUE(parts->leftover);
    // The store's first names carry no seq.
    const auto first = parseBackupFileName(QStringLiteral("20260503-051207-123-2.dds"));
    ASSERT_TRUE(first);
    // 0 stands for "no seq" here, and the trailing -2 leaves the time unchanged. A name that
    // spells out seq 000000 is refused below.
    EXPECT_EQ(first->seq, 0);
    EXPECT_EQ(first->time, t);
    for (const char* other : {"000012-20260503-051207-123.dds.0123456789abcdef.part", "save0001.dds",
                              "000000-20260503-051207-123.dds", "index.jsonl", "000012.rec"})
        EXPECT_FALSE(parseBackupFileName(QString::fromLatin1(other))) << other;

    // 0 is the answer for "no record file", so 000000.rec gives it too. 12.rec lacks the padding
    // that recordFileName writes.
    for (const char* other : {"000000.rec", "12.rec", "000012.rec.0123456789abcdef.part", "000012.json"})
        EXPECT_EQ(parseRecordFileName(QString::fromLatin1(other)), 0) << other;
}

} // namespace
