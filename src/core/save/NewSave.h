#pragma once
// A save made where there is none (a slot whose save was deleted, restored from a
// backup): written whole and synced under a name of its own beside it, then given the
// save's name only while nothing has that name, so that nothing that appeared meanwhile
// (the game's new save) is ever replaced. The new file gets the permissions any new file
// of the user gets in that folder, as a save the game made there would.
#include <QByteArray>
#include <QString>

namespace yk {

// Creates the save at path holding bytes. Throws SaveError, after which no file of the
// save's name was made and no temporary file is left; a save found meanwhile, under that
// name or under one that differs from it only in letter case, stays as it is.
void createSave(const QString& path, const QByteArray& bytes);

} // namespace yk
