#pragma once
// The edit menu: it walks the save each time it opens and shows a summary of it.
#include "LayoutWalk.h"
#include "SaveError.h"

#include <QString>
#include <array>
#include <optional>

namespace yk {

struct EditListTexts {
    QString mag;         // TextMag
    QString makka;       // TextMakka
    QString basyo;       // TextBasyo: map number
    QString basyoKaisuu; // TextBasyoKaisuu: floor
    QString moon;        // TextMoon
};

EditListTexts editListTexts(const MenuSummary& summary);

struct EditListLoad {
    EditListTexts texts;
    std::optional<SaveError> error; // the save could not be walked
};
// Walks the save at savePath (refreshing the session's layout) and builds the texts.
EditListLoad loadEditList(const QString& savePath);

// The menu's controls that have a caption and hover help, in the order of the form.
struct MenuHelp {
    const char* control;
    QString caption; // button caption; empty for the summary boxes
    QString help;    // what the message line shows while the pointer is over it
};
extern const std::array<MenuHelp, 10> MenuButtons;
extern const std::array<MenuHelp, 5> MenuFields; // TextMag, TextMakka, TextBasyo, TextBasyoKaisuu, TextMoon
extern const QString MenuMessageInitial;

} // namespace yk
