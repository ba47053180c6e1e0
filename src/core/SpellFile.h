#pragma once
// Summon-spell files: one character record, byte for byte as the save stores it, with
// no header. Reading one, and writing one so that a file it replaces is never left
// half written.
#include <QByteArray>
#include <QString>
#include <optional>

namespace yk {

// The bytes of the file at path, or nothing when there is no such file or it is too long
// to be one record (it then cannot be a summon spell). Throws SaveError with the user's
// text when the file exists but cannot be opened or read (permissions, a folder).
std::optional<QByteArray> readSpellFile(const QString& path);
// Whether a file (or anything else) of that name exists.
bool spellFileExists(const QString& path);
// Writes bytes to a new file beside path, syncs it and renames it over path: an existing
// file of that name is replaced whole, or, on any failure, left as it was; no temporary
// file stays behind. Throws SaveError with the user's text.
void writeSpellFile(const QString& path, const QByteArray& bytes);

} // namespace yk
