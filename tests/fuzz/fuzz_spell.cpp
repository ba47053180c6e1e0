// Summon-spell files both ways, and the validity test between them.
// Input: one byte for the step (its remainder by 3), then:
// - the validity test: the file's bytes. Properties: a file is taken exactly when its
//   length is 543 + 2 × its byte 497 and its id is a demon's (above 15) or an editable
//   human's; the reader gives back any file up to the longest record byte for byte.
// - the import: one byte for the slot (remainder by 32), then the file, imported into a
//   save built with the fixture builder. Properties: a file the validity test refuses is
//   refused with the save and the folder as they were; one it takes makes a save that
//   walks, in which the slot (and for a human its record) is the file, every other byte
//   the old save's, and no temporary file is left.
// - the export: one byte for the slot, one for a failing file call (see FaultByte.h), one
//   whose bits 0 and 1 put an older file and a killed export's empty leftover beside it
//   first, then the save. Properties, on a save the walk takes: the proposed name is
//   a plain file name; an older file is asked about, nothing else; the exported bytes are
//   the record the walk located (a demon's body, or the human a reference names), the save
//   is untouched and the folder holds the save and the file alone. With a call failing,
//   the export either does exactly that or leaves the old file as it was, with at most
//   the leftover it found. An exported record that the import takes and that holds its
//   slot's own id, imported back into that slot, leaves the save as it was.
#include "FaultByte.h"
#include "FuzzKit.h"
#include "SaveBuilder.h"
#include "core/files/SlotFiles.h"
#include "core/routines/SpellFile.h"
#include "core/text/Convert.h"
#include "editors/DdsEditor.h"
#include "editors/DdsFileEditor.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <algorithm>

using namespace yk;
using namespace yk::fuzz;

namespace {

enum class Step { Validity, Import, Export };

const QString SpellName = QStringLiteral("spell.bin");

std::int16_t idOf(const QByteArray& spell) {
    return spell.size() < 2 ? 0
                            : std::int16_t(fromLittleEndian(spell, CharacterRecord::Id.offset, Width::Word));
}

// The validity test in its own words.
bool takenByTheRule(const QByteArray& spell) {
    const int n = CharacterRecord::MagicCount.offset;
    if (spell.size() <= n || spell.size() != 543 + 2 * std::uint8_t(spell[n]))
        return false;
    const std::int16_t id = idOf(spell);
    return id > 15 ||
           (id >= 0 && std::find(HumanIdTable.begin(), HumanIdTable.end(), id) != HumanIdTable.end());
}

void checkValidity(const QByteArray& spell) {
    YK_FUZZ_CHECK(isImportableSpell(spell) == takenByTheRule(spell));
    Scratch& scratch = Scratch::get();
    scratch.put(QByteArray());
    scratch.writeFile(SpellName, spell);
    const auto read = readSpellFile(scratch.folder() + SpellName);
    YK_FUZZ_CHECK(read.has_value() == (spell.size() <= CharacterRecord::length(255)));
    YK_FUZZ_CHECK(!read || *read == spell);
}

// Every kind of slot and human record: demons of 0 to 255 entries, references, empty
// slots and odd ids, humans with magic.
QByteArray builtSave() {
    fixture::SaveBuilder b;
    for (int k = 0; k < 13; ++k)
        b.human(k).magic(k % 4 * 3);
    b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
    b.compHuman(1, 2);
    b.compDemon(4, 0x131, 255);
    b.compRawId(7, -5);
    b.compHuman(9, 12);
    b.compDemon(31, 0x132, 1);
    return b.moon(6).build();
}

// The save as an import of spell into slot should leave it.
QByteArray imported(const QByteArray& save, const SaveLayout& at, int slot, const QByteArray& spell) {
    const std::int16_t id = idOf(spell);
    const QByteArray idWord = toLittleEndian(id, Width::Word);
    const qsizetype start = at.CompSlotBase[slot];
    const qsizetype end = slot + 1 < 32 ? at.CompSlotBase[slot + 1] : at.CompListEnd;
    if (id > 15)
        return save.left(start) + idWord + spell + save.mid(end);
    const auto k = std::find(HumanIdTable.begin(), HumanIdTable.end(), id) - HumanIdTable.begin();
    const qsizetype record = at.HumanBase[k];
    const qsizetype recordEnd = record + CharacterRecord::length(at.HumanMagicCount[k]);
    return save.left(record) + spell + save.mid(recordEnd, start - recordEnd) + idWord + save.mid(end);
}

void checkImport(int slot, const QByteArray& spell) {
    static const QByteArray save = builtSave();
    Scratch& scratch = Scratch::get();
    scratch.put(save);
    const auto walked = walkScratch();
    YK_FUZZ_CHECK(walked.has_value());
    scratch.writeFile(SpellName, spell);
    const QStringList entries = scratch.entries();
    const ApplyResult out = importSpell(scratch.ref(), walked->layout, prepareImport(walked->layout, slot),
                                        scratch.folder(), SpellName);
    YK_FUZZ_CHECK(scratch.entries() == entries);
    if (!isImportableSpell(spell)) {
        YK_FUZZ_CHECK(out.status == ApplyResult::Status::Refused && out.message == NotASpellMessage);
        YK_FUZZ_CHECK(scratch.bytes() == save);
        return;
    }
    YK_FUZZ_CHECK(out.status == ApplyResult::Status::Done);
    YK_FUZZ_CHECK(scratch.bytes() == imported(save, walked->layout, slot, spell));
    const auto again = walkScratch();
    YK_FUZZ_CHECK(again.has_value());
    const std::uint8_t n = std::uint8_t(spell[CharacterRecord::MagicCount.offset]);
    if (idOf(spell) > 15) {
        YK_FUZZ_CHECK(again->layout.CompSlotKind[slot] == SlotDemon &&
                      again->layout.CompMagicCount[slot] == n);
    } else {
        const auto k =
            std::find(HumanIdTable.begin(), HumanIdTable.end(), idOf(spell)) - HumanIdTable.begin();
        YK_FUZZ_CHECK(again->layout.CompSlotKind[slot] == SlotHumanRef &&
                      again->layout.HumanMagicCount[k] == n);
    }
    YK_FUZZ_CHECK(again->moonPhase == walked->moonPhase);
}

// The record a slot stands for, as the walk located it; empty when it stands for none.
QByteArray recordOfSlot(const QByteArray& save, const SaveLayout& at, int slot) {
    if (at.CompSlotKind[slot] == SlotDemon)
        return save.mid(at.CompSlotBase[slot] + 2, CharacterRecord::length(at.CompMagicCount[slot]));
    if (at.CompSlotKind[slot] != SlotHumanRef)
        return {};
    const std::int16_t id = std::int16_t(fromLittleEndian(save, at.CompSlotBase[slot], Width::Word));
    const auto* found = std::find(HumanIdTable.begin(), HumanIdTable.end(), id);
    if (id < 0 || found == HumanIdTable.end())
        return {};
    const auto k = found - HumanIdTable.begin();
    return save.mid(at.HumanBase[k], CharacterRecord::length(at.HumanMagicCount[k]));
}

void checkExport(int slot, std::uint8_t faultByte, std::uint8_t before, const QByteArray& save) {
    Scratch& scratch = Scratch::get();
    scratch.put(save);
    const auto walked = walkScratch();
    if (!walked)
        return;
    const QByteArray record = recordOfSlot(save, walked->layout, slot);
    const DdsPrepared prepared = prepareExport(imageOf(scratch.ref()), walked->layout, slot);
    YK_FUZZ_CHECK(!prepared.result.error);
    YK_FUZZ_CHECK(prepared.transfer.has_value() == !record.isEmpty());
    if (!prepared.transfer)
        return;
    const SpellTransfer& t = *prepared.transfer;
    const QString name = t.fileName;
    YK_FUZZ_CHECK(isPlainFileName(name) && name.endsWith(QStringLiteral(".bin")));
    const QByteArray old("an older file");
    if (before & 1)
        scratch.writeFile(name, old);
    if (before & 2)
        scratch.writeFile(name + ExportTempSuffix, QByteArray());
    const QStringList entries = scratch.entries();

    // Only an older file is asked about, and nothing is written before the answer.
    QString agreed;
    if (before & 1) {
        const ApplyResult asked = exportSpell(scratch.ref(), t, scratch.folder(), name);
        YK_FUZZ_CHECK(asked.status == ApplyResult::Status::Ask);
        YK_FUZZ_CHECK(scratch.entries() == entries);
        agreed = asked.message;
    }
    const auto fault = faultOf(faultByte);
    ApplyResult out;
    const auto run = [&] { out = exportSpell(scratch.ref(), t, scratch.folder(), name, agreed); };
    if (fault)
        fixture::failingDuring(*fault, run);
    else
        run();
    YK_FUZZ_CHECK(out.status != ApplyResult::Status::Ask);
    YK_FUZZ_CHECK(scratch.bytes() == save);
    const QStringList done{name, slotFileName(1)};
    QStringList after = scratch.entries();
    if (out.status != ApplyResult::Status::Done) {
        YK_FUZZ_CHECK(fault.has_value());
        YK_FUZZ_CHECK(out.status == ApplyResult::Status::Refused ||
                      out.status == ApplyResult::Status::Failed);
        after.removeAll(name + ExportTempSuffix);
        QStringList expected = entries;
        expected.removeAll(name + ExportTempSuffix);
        YK_FUZZ_CHECK(after == expected);
        YK_FUZZ_CHECK(fixture::readFile(scratch.folder() + name) == (before & 1 ? old : QByteArray()));
        return;
    }
    std::sort(after.begin(), after.end());
    QStringList sortedDone = done;
    std::sort(sortedDone.begin(), sortedDone.end());
    YK_FUZZ_CHECK(after == sortedDone);
    const QByteArray written = fixture::readFile(scratch.folder() + name);
    YK_FUZZ_CHECK(written == record);
    // Back into its own slot, a record that the import takes and that names the slot's own
    // id changes nothing.
    const std::int16_t slotWord =
        std::int16_t(fromLittleEndian(save, walked->layout.CompSlotBase[slot], Width::Word));
    if (!isImportableSpell(written) || idOf(written) != slotWord)
        return;
    scratch.put(save);
    const auto fresh = walkScratch();
    scratch.writeFile(name, written);
    YK_FUZZ_CHECK(fresh && importSpell(scratch.ref(), fresh->layout, prepareImport(fresh->layout, slot),
                                       scratch.folder(), name)
                                   .status == ApplyResult::Status::Done);
    YK_FUZZ_CHECK(scratch.bytes() == save);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    switch (Step(data[0] % 3)) {
    case Step::Validity: checkValidity(bytesOf(data + 1, size - 1)); break;
    case Step::Import:
        if (size >= 2)
            checkImport(data[1] % 32, bytesOf(data + 2, size - 2));
        break;
    case Step::Export:
        if (size >= 4)
            checkExport(data[1] % 32, data[2], data[3], bytesOf(data + 4, size - 4));
        break;
    }
    return 0;
}
