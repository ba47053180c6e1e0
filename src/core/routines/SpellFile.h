#pragma once
// Summon-spell files: one character record, byte for byte as the save stores it, with
// no header. Reading one, and writing one as carefully as a save is replaced: through a
// link to the file it names, never over anything but a plain file of the user's that has
// no other name, and so that a file it replaces is never left half written.
#include "core/files/FileLayer.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace yk {

// The bytes of the file at path, or nothing when there is no such file or it is too long
// to be one record (it then cannot be a summon spell). Throws SaveError with the user's
// text when the file exists but cannot be opened or read (permissions, a folder).
std::optional<QByteArray> readSpellFile(const QString& path);

// Whether bytes are one character record whole: as long as the magic count it holds says.
bool isOneRecord(const QByteArray& bytes);

// An export's file is first written under this name beside it, then moved into place.
// An export that was killed leaves at most this one file, which the next export to the
// same file recognises and removes (see isOwnLeftover).
inline const QString ExportTempSuffix = QStringLiteral(".書き出し中");
QString exportTempPath(const QString& target);
// Whether the file at path is what a killed export leaves under its temporary name: a
// plain file of the user's with no other name, empty or holding exactly one record (the
// record is written in one piece). Anything else is someone else's and is kept.
bool isOwnLeftover(const QString& path);

// What an export finds under the name it is to write, looked at without opening it.
struct SpellTarget {
    enum class Kind {
        New,      // nothing has the name: the file is made, never over one that appears meanwhile
        Existing, // a plain file of the user's, with no other name, that may be replaced
        Refused   // anything else: refusal says why, in the user's words
    };
    Kind kind = Kind::New;
    QString path;          // the file written: the name itself, or where its links end
    bool viaLink = false;  // the name is a link (or a chain of links) to path
    bool leftover = false; // a killed export's temporary file lies beside path, to be removed
    FileInfo existing;     // Existing: the file, whose attributes the new one takes
    QString refusal;
};
SpellTarget spellTarget(const QString& path);
// How a target is named to the user: by its name, or by its whole path when a link leads
// to it.
QString shownName(const SpellTarget& target);

// Writes bytes to the target spellTarget found: a new file beside it, synced and moved
// into its place (an existing file is replaced whole, a new one never replaces anything).
// On any failure the target is left as it was and no temporary file stays behind.
// Throws SaveError with the user's text; a refused target is not written.
void writeSpellFile(const SpellTarget& target, const QByteArray& bytes);

} // namespace yk
