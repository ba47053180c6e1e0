#pragma once
// The summon-spell file dialog: the export of one character record from the save into a
// file, and the import of such a file into a COMP slot, which rebuilds the save.
#include "core/save/ApplyResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace yk {

class SaveImage;
struct Session;

extern const QString DdsFileCaption;     // "保存先の指定"
extern const QString BadFileNameMessage; // "ファイル名がダメっぽいです"
extern const QString NotASpellMessage; // "このファイルは書き出された召還呪文ではありません"
extern const QString DefaultSpellName;      // what a name with nothing usable becomes
extern const QString NameWithFolderMessage; // a typed name that holds a folder
extern const QString OverwriteQuestion;     // asked before a file is replaced; %1 the name
// Asked before a file is written through a link: %1 the link's name, %2 the file it names.
extern const QString LinkOverwriteQuestion; // that file exists and is replaced
extern const QString LinkCreateQuestion;    // it does not exist yet and is made

// What the summon-spell manager hands to the dialog.
struct SpellTransfer {
    enum class Mode { Export, Import } mode = Mode::Export;
    // Export: the offset of the record to write out. Import: the target slot's offset.
    std::int32_t SpellTransferPos = 0;
    // Export: that record's magic count. Import: the target slot's number, 0 to 31.
    std::uint8_t SpellTransferByte = 0;
    QString fileName; // what the file name box holds: as the dialog opens, then as typed
};

// The proposed file name for a family name taken from the save: path separators, ".."
// and characters no file name can hold become "_", and ".bin" goes behind it. Nothing
// usable gives DefaultSpellName.
QString proposedSpellName(const QString& familyName);
// The file the dialog means: the folder, a separator unless it ends in one, the name as
// the user typed it.
QString spellFilePath(const QString& folder, const QString& name);
// Whether a typed name is one of a file in the chosen folder: not empty, no path
// separator, drive mark or control character, and not only dots. The folder comes from
// the folder lists alone.
bool isPlainFileName(const QString& name);

// The folder the dialog opens in: the save's own folder the first time in a run, the
// folder it was last left in (the session's spellFolder) after that.
QString spellDialogFolder(const Session& session);

// A file that import takes: exactly one record (543 + 2n bytes, n at offset 497) of a
// demon (id above 15) or of a human with an editable record.
bool isImportableSpell(const QByteArray& spell);
// Replaces slot t of the image by the spell: a demon becomes the slot's id word and body;
// a human replaces its record in the human table and the slot becomes a reference to it.
// Throws SaveError when the spell is not importable or the image too short.
void importInto(SaveImage& save, const SaveLayout& layout, int slot, const QByteArray& spell);

// The dialog's two actions. A refused name, or a spell file that cannot be read or
// written, is told and keeps the dialog open; a failure of the save itself is told, and
// the edit menu walks it anew. A done export goes back to the manager, a done import to
// the edit menu.

// Writes the record the transfer names into the file. What the name may not be written
// through (a folder, pipe, socket or device, a read-only or hard-linked file) is refused
// at once. A file that would be replaced, or made where a link points, is asked about
// first: the result is Ask, and the export goes ahead once it is called again with that
// very question as agreed (a different question, as things changed meanwhile, is asked).
ApplyResult exportSpell(const SaveRef& save, const SpellTransfer& transfer, const QString& folder,
                        const QString& name, const QString& agreed = QString());
// Reads the file and puts it into the transfer's slot, rebuilding the save through
// "TMP.DDS".
ApplyResult importSpell(const SaveRef& save, const SaveLayout& layout, const SpellTransfer& transfer,
                        const QString& folder, const QString& name);

} // namespace yk
