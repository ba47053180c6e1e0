#pragma once
// How the editors name and refuse what a COMP slot holds when it is no editable character:
// an empty slot, or a reference to a human with no record of its own (ids 1, 3 and 12).
// The character selection, the status editor and the COMP lists say it the same way.
#include <QString>

namespace yk {

// "ID 03": the human's id as two upper-case hexadecimal digits, in place of its name.
QString unknownHumanText(int id);

// The messages of a refused choice.
extern const QString EmptySlotChosenMessage;
QString unknownHumanChosenMessage(int id);

} // namespace yk
