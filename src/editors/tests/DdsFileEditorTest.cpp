// Summon-spell files: the export of a record, the validity test, the import of a demon
// or a human into a slot with the rebuild of the save, and every failure leaving the
// save and an existing file as they were.
#include "editors/DdsFileEditor.h"
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "editors/DdsEditor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace yk {
namespace {

using namespace fixture;
using Status = ApplyResult::Status;

// The fault tables and other constants at namespace scope use this name while they are being
// initialized. Objects in one source file are initialized in the order they are defined, so it has
// to stay above them.
const QString Spell = QStringLiteral("spell.bin");

// The tests count on this arrangement. Slot 0 is a demon with 3 magic entries, slot 1 refers to
// human id 2 (record 1, 4 entries), slot 4 is a demon with 10 and slot 31 one with 1. Slot 5 is
// left empty for imports. Makka 4321 and moon 6 are the values a later walk must still find, so
// changing a number here changes the expected sizes below.
SaveBuilder spellSave() {
    SaveBuilder b;
    b.makka(4321);
    b.human(1).names(QStringLiteral("ユウカ")).magic(4);
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    b.compHuman(1, 2);
    b.compDemon(4, 0x131, 10);
    b.compDemon(31, 0x132, 1);
    return b.moon(6);
}

// A record as a spell file holds it.
QByteArray spellOf(std::uint16_t id, int magic, std::uint8_t seed = 0x99) {
    // The result is 543 bytes plus 2 for each magic entry, without the id word that stands before
    // a demon's record in its slot.
    return Record(id, magic).names(QStringLiteral("ピクシー")).build(seed);
}

// The slot must hold a demon or refer to a human who has a record. For an empty slot prepareExport
// gives no transfer, and there would be nothing to dereference here.
SpellTransfer exportOf(const SlotSave& save, int slot) {
    return *prepareExport(imageOf(save.ref()), save.layout, slot).transfer;
}

// An export as the dialog runs it when the user answers yes to the question it asks.
ApplyResult exportAgreeing(const SlotSave& save, const SpellTransfer& t, const QString& name = Spell) {
    // With no file of that name the first call already does the export. Otherwise it returns Ask,
    // and handing its own message back as the last argument is what counts as the yes.
    const ApplyResult out = exportSpell(save.ref(), t, save.folder, name);
    return out.status == Status::Ask ? exportSpell(save.ref(), t, save.folder, name, out.message) : out;
}

// The position comes from save.layout, which was walked when the save was built. The helper
// therefore fits a save whose bytes have not moved since; after an import that changed sizes the
// layout no longer matches the file.
ApplyResult importInto(const SlotSave& save, int slot, const QString& name = Spell) {
    return importSpell(save.ref(), save.layout, prepareImport(save.layout, slot), save.folder, name);
}

struct ExportCase {
    const char* name;
    int slot;
    // A function rather than a number, because the offsets are known only once the save has been
    // built and walked.
    int (*from)(const SlotSave& save); // where the record starts
    int length;
};

// Slot 0 gives 543 + 2 * 3 = 549 bytes, starting 2 bytes into the slot to skip its id word. Slot 1
// holds just a reference, so the 543 + 2 * 4 = 551 bytes are taken from human record 1 instead.
const ExportCase ExportCases[] = {
    {"a demon without its slots id word", 0, [](const SlotSave& s) { return s.at.compSlotBase[0] + 2; },
     543 + 2 * 3},
    {"a reference as the humans record", 1, [](const SlotSave& s) { return s.at.humanBase[1]; }, 543 + 2 * 4},
};

class SpellExportOf : public ::testing::TestWithParam<ExportCase> {};

// Besides the bytes of the new file, the folder listing is compared, so a temporary file left
// behind would fail the test as much as a touched save would.
TEST_P(SpellExportOf, WritesTheRecordAndNothingElse) {
    SlotSave save(spellSave(), Walk::Yes);
    const ExportCase& c = GetParam();
    const ApplyResult out = exportAgreeing(save, exportOf(save, c.slot));
    EXPECT_EQ(out.status, Status::Done) << out.message.toStdString();
    EXPECT_EQ(readFile(save.file(Spell)), save.original.mid(c.from(save), c.length));
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(save.entries(), (QStringList{slotFileName(1), Spell}));
}

// gtest accepts only letters, digits and underscores in the name of a parameterized test. The rows
// of this table are named by phrases with spaces, so it goes with PhraseName, while tables named
// by single words use RowName.
INSTANTIATE_TEST_SUITE_P(Slots, SpellExportOf, ::testing::ValuesIn(ExportCases), PhraseName{});

TEST(SpellExport, AnExistingFileIsAskedAboutAndALongerOneReplacedWhole) {
    SlotSave save(spellSave(), Walk::Yes);
    // 2000 bytes is longer than the 549 of the export. If the new record were written over the
    // start of the old file, 1451 old bytes would remain behind it, which the size check further
    // down would show.
    writeFile(save.file(Spell), QByteArray(2000, 'x'));
    const SpellTransfer t = exportOf(save, 0);
    const ApplyResult asked = exportSpell(save.ref(), t, save.folder, Spell);
    EXPECT_EQ(asked.status, Status::Ask);
    // The exact text matters beyond its wording, since the caller passes it back as the agreement.
    // It names the file, so a yes given for one name does not serve for another.
    EXPECT_EQ(asked.message, QStringLiteral("「spell.bin」は既にあります。置き換えますか？"));
    EXPECT_EQ(readFile(save.file(Spell)), QByteArray(2000, 'x'));
    // Only the very question asked lets it go ahead.
    EXPECT_EQ(exportSpell(save.ref(), t, save.folder, Spell, QStringLiteral("はい")).status, Status::Ask);
    ASSERT_EQ(exportSpell(save.ref(), t, save.folder, Spell, asked.message).status, Status::Done);
    EXPECT_EQ(readFile(save.file(Spell)).size(), 549);
    EXPECT_EQ(save.entries(), (QStringList{slotFileName(1), Spell}));
}

#ifndef _WIN32
// A new file gets the permissions any new file of the user gets, so that it can be handed
// on like any other; a file it replaces keeps its own.
TEST(SpellExport, ANewFileGetsTheUsersUsualPermissions) {
    SlotSave save(spellSave(), Walk::Yes);
    const QString kept = QStringLiteral("kept.bin");
    writeFile(save.file(kept), QByteArray(10, 'x'));
    ASSERT_EQ(::chmod(QFile::encodeName(save.file(kept)).constData(), 0640), 0);
    // The umask belongs to the whole process. It is fixed here so that the expected mode does not
    // depend on who runs the tests: 0666 without the bits of 022 is 0644. It is put back before
    // the first assertion on the results, because a failing ASSERT leaves the function at once.
    const mode_t old = ::umask(022);
    const ApplyResult fresh = exportSpell(save.ref(), exportOf(save, 0), save.folder, Spell);
    const ApplyResult over = exportAgreeing(save, exportOf(save, 0), kept);
    ::umask(old);
    ASSERT_EQ(fresh.status, Status::Done) << fresh.message.toStdString();
    ASSERT_EQ(over.status, Status::Done) << over.message.toStdString();
    // The mask 07777 drops the file type bits that st_mode also carries, leaving the permissions
    // to compare.
    const auto mode = [&](const QString& name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(save.file(name)).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(Spell), 0644u);
    EXPECT_EQ(mode(kept), 0640u);
}
#endif

TEST(SpellExport, AnEmptyNameOrAFolderIsRefusedAndTheDialogStays) {
    SlotSave save(spellSave(), Walk::Yes);
    const ApplyResult empty = exportSpell(save.ref(), exportOf(save, 0), save.folder, QString());
    EXPECT_EQ(empty.status, Status::Refused);
    EXPECT_EQ(empty.message, QStringLiteral("ファイル名がダメっぽいです"));
    ASSERT_TRUE(QDir(save.folder).mkdir(QStringLiteral("sub")));
    // The folder exists under that name, yet the answer is a refusal and not the question about
    // replacing, so there is nothing the user could agree to.
    const ApplyResult folder = exportSpell(save.ref(), exportOf(save, 0), save.folder, QStringLiteral("sub"));
    EXPECT_EQ(folder.status, Status::Refused);
    EXPECT_TRUE(folder.message.contains(QStringLiteral("フォルダです"))) << folder.message.toStdString();
}

// One row for each stage of writing the file: opening, writing, syncing, closing and renaming.
// Each makes that call fail with the errno given.
const FileFault ExportOverAFileFaults[] = {
    {FileCall::Open, 1, Fault::Error, EACCES, 1, Spell},
    {FileCall::Pwrite, 1, Fault::Error, ENOSPC, 1, Spell},
    {FileCall::Fsync, 1, Fault::Error, EIO, 1, Spell},
    {FileCall::Close, 1, Fault::Error, EIO, 1, Spell},
    {FileCall::Rename, 1, Fault::Error, EACCES, 1, Spell},
};

class FailedExportOverAFile : public ::testing::TestWithParam<FileFault> {};

TEST_P(FailedExportOverAFile, LeavesTheExistingFileAsItWas) {
    const FileFault& c = GetParam();
    SlotSave save(spellSave(), Walk::Yes);
    // Id 0x150 with 2 entries makes 547 bytes, different in content and length from the 549 bytes
    // exported from slot 0, so a partial replacement cannot pass for the old file.
    const QByteArray old = spellOf(0x150, 2);
    writeFile(save.file(Spell), old);
    const SpellTransfer t = exportOf(save, 0);
    ApplyResult out;
    // The count shows that the fault was really met. Without this check a row whose call is never
    // made would test nothing. The export may run twice here, once to ask and once to write, hence
    // at least 1.
    EXPECT_GE(failingDuring(c, [&] { out = exportAgreeing(save, t); }), 1);
    EXPECT_EQ(out.status, Status::Refused);
    EXPECT_TRUE(out.message.contains(QStringLiteral("元のファイルはそのまま"))) << out.message.toStdString();
    EXPECT_EQ(readFile(save.file(Spell)), old);
    EXPECT_EQ(save.entries(), (QStringList{slotFileName(1), Spell}));
    EXPECT_EQ(save.bytes(), save.original);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedExportOverAFile, ::testing::ValuesIn(ExportOverAFileFaults),
                         FaultName{});

// An exported demon of 28 entries, the file the validity test is tried on.
const QByteArray Cut = spellOf(0x150, 28);

// 543 + 2 * 28 = 599. The rows below that add or cut a byte rest on this size, so it is checked by
// itself.
TEST(SpellImport, AnExportedDemonOf28EntriesIs599Bytes) { ASSERT_EQ(Cut.size(), 599); }

struct ValidityCase {
    const char* name;
    std::optional<QByteArray> file; // none: no file at all
    bool taken;
};

// The first rows vary the length: it must be exactly 543 plus twice the entry count the record
// states, so one byte more or less is refused. The rows built with 0 entries all have the right
// 543 bytes, which leaves the id to decide. Ids 1, 3 and 12 are refused, 13 is taken as a human,
// and demons begin at 16. 0xFFFF and 0xFFFE are -1 and -2 as signed words.
const ValidityCase ValidityCases[] = {
    {"599 bytes with 28 entries", Cut, true},
    {"600 bytes with 28 entries", Cut + QByteArray(1, '\0'), false},
    {"598 bytes", Cut.left(598), false},
    {"a few bytes", QByteArray(10, '\0'), false},
    {"an empty file", QByteArray(), false},
    {"no file", std::nullopt, false},
    {"a human with a record", spellOf(13, 0), true},
    {"human id 1", spellOf(1, 0), false},
    {"human id 3", spellOf(3, 0), false},
    {"human id 12", spellOf(12, 0), false},
    {"a negative id", spellOf(0xFFFF, 0), false},
    {"id FFFE", spellOf(0xFFFE, 0), false},
    {"the least demon id", spellOf(16, 0), true},
};

class SpellImportOf : public ::testing::TestWithParam<ValidityCase> {};

// A missing file, a wrong length and a wrong id all end in the same message. For the files taken,
// this test checks only that the save changed; ADemonImported compares the resulting bytes.
TEST_P(SpellImportOf, TheValidityTestAndTheRefusals) {
    const ValidityCase& c = GetParam();
    SlotSave save(spellSave(), Walk::Yes);
    if (c.file)
        writeFile(save.file(Spell), *c.file);
    const ApplyResult out = importInto(save, 5);
    if (c.taken) {
        EXPECT_EQ(out.status, Status::Done) << out.message.toStdString();
        EXPECT_NE(save.bytes(), save.original);
    } else {
        EXPECT_EQ(out.status, Status::Refused);
        EXPECT_EQ(out.message, QStringLiteral("このファイルは書き出された召還呪文ではありません"));
        EXPECT_EQ(save.bytes(), save.original);
    }
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Files, SpellImportOf, ::testing::ValuesIn(ValidityCases), PhraseName{});

// The save as the import should leave it: the slot's bytes replaced by replacement.
QByteArray withSlot(const SlotSave& save, int slot, const QByteArray& replacement) {
    // A slot ends where the next one starts. Slot 31 has no next one, so the end of the list
    // stands in for it.
    const int end = slot + 1 < 32 ? save.at.compSlotBase[slot + 1] : save.at.compListEnd;
    return save.original.left(save.at.compSlotBase[slot]) + replacement + save.original.mid(end);
}

struct DemonImport {
    const char* name;
    int slot;
    int magic;
    // The new size of the slot less its old one, so it is negative when a smaller demon replaces a
    // larger one.
    int growth; // of the file
};

// An empty slot and a reference are both a single word, and that word stays as the id word of the
// demon, so the growth is the whole record: 543 + 14 = 557 for 7 entries, 543 for none. Over
// another demon only the entries count: 2 * (7 - 10) = -6 in slot 4 and 2 * 254 = 508 in slot 31.
const DemonImport DemonImports[] = {
    {"into an empty slot", 5, 7, 543 + 2 * 7},
    {"over a demon of 10 entries", 4, 7, 2 * (7 - 10)},
    {"over a reference", 1, 0, 543},
    {"into the last slot", 31, 255, 2 * (255 - 1)},
};

class ADemonImported : public ::testing::TestWithParam<DemonImport> {};

TEST_P(ADemonImported, ReplacesTheSlotWhole) {
    const DemonImport& c = GetParam();
    SlotSave save(spellSave(), Walk::Yes);
    const QByteArray spell = spellOf(0x160, c.magic);
    writeFile(save.file(Spell), spell);
    const ApplyResult out = importInto(save, c.slot);
    ASSERT_EQ(out.status, Status::Done) << out.message.toStdString();
    const QByteArray now = save.bytes();
    EXPECT_EQ(now.size(), save.original.size() + c.growth);
    // The file holds no slot id word, so the import has to put one in front, equal to the id
    // inside the record. firstDifference gives -1 when both byte arrays are equal.
    EXPECT_EQ(firstDifference(now, withSlot(save, c.slot, le16(0x160) + spell)), -1);
    EXPECT_FALSE(save.tempLeft());
    // The edit menu's walk finds the new slot and the moon where they belong.
    const MenuSummary summary = walkIntoSession(save.ref());
    EXPECT_EQ(session().layout.CompSlotKind[c.slot], SlotDemon);
    EXPECT_EQ(session().layout.CompMagicCount[c.slot], c.magic);
    EXPECT_EQ(summary.moonPhase, 6);
    EXPECT_EQ(summary.makka, 4321);
}

INSTANTIATE_TEST_SUITE_P(Slots, ADemonImported, ::testing::ValuesIn(DemonImports), PhraseName{});

TEST(SpellImport, AHumanReplacesItsRecordAndTheSlotRefersToIt) {
    SlotSave save(spellSave(), Walk::Yes);
    // Human id 4 is record 2, which has no magic entries; the file brings 9.
    const QByteArray spell = spellOf(4, 9);
    writeFile(save.file(Spell), spell);
    ASSERT_EQ(importInto(save, 4).status, Status::Done); // over the demon of slot 4
    const auto& at = save.at;
    const int slotEnd = at.compSlotBase[5];
    // Pieced together from the offsets of the untouched save: all up to record 2, the file in
    // place of record 2, record 3 up to slot 4, the word 4 as the reference, then slot 5 onward.
    // The demon's record of 543 + 2 * 10 = 563 bytes drops out.
    const QByteArray expected = save.original.left(at.humanBase[2]) + spell +
                                save.original.mid(at.humanBase[3], at.compSlotBase[4] - at.humanBase[3]) +
                                le16(4) + save.original.mid(slotEnd);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
    const MenuSummary summary = walkIntoSession(save.ref());
    const SaveLayout& walked = session().layout;
    EXPECT_EQ(walked.HumanMagicCount[2], 9);
    EXPECT_EQ(walked.HumanBase[3], at.humanBase[3] + 18); // every later byte moved
    // The shift is the 2 * 9 bytes of the new entries alone. The 563 bytes lost in slot 4 do not
    // count here, as the map block lies before that slot.
    EXPECT_EQ(walked.MapBlockBase, at.mapBlockBase + 18);
    EXPECT_EQ(walked.CompSlotKind[4], SlotHumanRef);
    // Slot 31 moved by 18 - 563 = -545 bytes, and the walk still finds a demon there.
    EXPECT_EQ(walked.CompSlotKind[31], SlotDemon);
    EXPECT_EQ(summary.makka, 4321); // record 0 is untouched
    EXPECT_EQ(summary.moonPhase, 6);
}

TEST(SpellImport, HumanRecordZeroBringsItsMakka) {
    SlotSave save(spellSave(), Walk::Yes);
    // Offset 114 of the record is where the makka is kept. The fixture's 4321 sits in record 0, so
    // replacing that record replaces the amount as well.
    writeFile(save.file(Spell), Record(0, 2).longValue(114, 777).build(0x44));
    ASSERT_EQ(importInto(save, 5).status, Status::Done);
    EXPECT_EQ(walkIntoSession(save.ref()).makka, 777);
    EXPECT_EQ(session().layout.CompSlotKind[5], SlotHumanRef);
}

TEST(SpellImport, AnExportReadsBackAsTheSameSlot) {
    SlotSave save(spellSave(), Walk::Yes);
    // An export leaves the save alone, so the layout walked at the start still fits for the import
    // that follows.
    ASSERT_EQ(exportSpell(save.ref(), exportOf(save, 4), save.folder, Spell).status, Status::Done);
    ASSERT_EQ(importInto(save, 4).status, Status::Done);
    EXPECT_EQ(save.bytes(), save.original);
}

TEST(SpellImport, AnUnreadableFileIsToldAndNothingWritten) {
    SlotSave save(spellSave(), Walk::Yes);
    writeFile(save.file(Spell), spellOf(0x160, 1));
    ASSERT_TRUE(QDir(save.folder).mkdir(QStringLiteral("sub")));
    const ApplyResult folder = importInto(save, 5, QStringLiteral("sub"));
    EXPECT_EQ(folder.status, Status::Refused);
    EXPECT_TRUE(folder.message.contains(QStringLiteral("フォルダです"))) << folder.message.toStdString();
#ifndef _WIN32 // Windows has no pipes inside a folder
    // A pipe is refused at once rather than waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(save.file(QStringLiteral("pipe"))).constData(), 0600), 0);
    // Nothing opens the other end of the pipe, so a plain blocking open for reading would hang the
    // test here instead of failing it.
    const ApplyResult pipe = importInto(save, 5, QStringLiteral("pipe"));
    EXPECT_EQ(pipe.status, Status::Refused);
    EXPECT_TRUE(pipe.message.contains(QStringLiteral("pipe"))) << pipe.message.toStdString();
#endif
    for (const FileFault& c : {FileFault{FileCall::Open, 1, Fault::Error, EACCES, 1, Spell},
                               FileFault{FileCall::Pread, 1, Fault::Error, EIO, 1, Spell}}) {
        // The two faults share one test body, so the trace is what tells which of them a failure
        // belongs to.
        SCOPED_TRACE(describe(c));
        ApplyResult out;
        EXPECT_EQ(failingDuring(c, [&] { out = importInto(save, 5); }), 1);
        EXPECT_EQ(out.status, Status::Refused);
        EXPECT_TRUE(out.message.contains(Spell)) << out.message.toStdString();
    }
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_FALSE(save.tempLeft());
}

// The spell file reads well in these rows. What fails is reading the save, or opening, writing,
// syncing or renaming TMP.DDS, the file through which the save is rebuilt.
const FileFault ImportFaults[] = {
    {FileCall::Open, 1, Fault::Error, EACCES, 1, QStringLiteral("save0001")}, // reading the save
    {FileCall::Open, 1, Fault::Error, EACCES, 1, QStringLiteral("TMP.DDS")},
    {FileCall::Pwrite, 1, Fault::Error, ENOSPC, 1, QStringLiteral("TMP.DDS")},
    {FileCall::Fsync, 1, Fault::Error, EIO, 1, QStringLiteral("TMP.DDS")},
    {FileCall::Rename, 1, Fault::Error, EACCES, 1, QStringLiteral("TMP.DDS")},
};

class FailedImport : public ::testing::TestWithParam<FileFault> {};

TEST_P(FailedImport, LeavesTheSaveAsItWasAndSaysWhichStep) {
    const FileFault& c = GetParam();
    SlotSave save(spellSave(), Walk::Yes);
    writeFile(save.file(Spell), spellOf(0x160, 2));
    ApplyResult out;
    EXPECT_GE(failingDuring(c, [&] { out = importInto(save, 5); }), 1);
    // Trouble with the spell file gives Refused, but trouble with the save gives Failed along with
    // an error. The message has to name the save even where the call that failed was on TMP.DDS.
    EXPECT_EQ(out.status, Status::Failed);
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->message().contains(slotFileName(1))) << out.error->message().toStdString();
    EXPECT_EQ(save.bytes(), save.original);
    EXPECT_EQ(save.entries(), (QStringList{slotFileName(1), Spell}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedImport, ::testing::ValuesIn(ImportFaults), FaultName{});

TEST(SpellImport, ASaveChangedOnDiskIsNotReplaced) {
    SlotSave save(spellSave(), Walk::Yes);
    writeFile(save.file(Spell), spellOf(0x160, 2));
    // The save is replaced after it was walked, so the positions held in save.layout describe the
    // old bytes. Writing by them would damage the new ones.
    const QByteArray changed = SaveBuilder().moon(1).build();
    writeFile(save.path, changed);
    const ApplyResult out = importInto(save, 5);
    EXPECT_EQ(out.status, Status::Failed);
    EXPECT_EQ(save.bytes(), changed);
    EXPECT_FALSE(save.tempLeft());
}

TEST(SpellFolder, TheSavesFolderFirstThenTheLastOne) {
    Session s;
    s.SaveFolder = QStringLiteral("/games/yomi/");
    // With no spell folder set yet, the folder of the save is proposed; once spellFolder is set it
    // takes precedence.
    EXPECT_EQ(spellDialogFolder(s), QStringLiteral("/games/yomi/"));
    s.spellFolder = QStringLiteral("/home/u/spells");
    EXPECT_EQ(spellDialogFolder(s), QStringLiteral("/home/u/spells"));
    // A separator is added only where the folder does not already end in one.
    EXPECT_EQ(spellFilePath(QStringLiteral("/a"), QStringLiteral("x.bin")), QStringLiteral("/a/x.bin"));
    EXPECT_EQ(spellFilePath(QStringLiteral("/a/"), QStringLiteral("x.bin")), QStringLiteral("/a/x.bin"));
}

} // namespace
} // namespace yk
