// Every window of the program fits a common laptop screen, 1366 x 768 at 125 % less a task
// bar and a title bar: 1093 x 558 logical pixels. On a smaller screen still, a window's
// contents scroll instead of being cut.
#include "NamedRows.h"
#include "UiTestKit.h"
#include "core/session/Session.h"
#include "ui/FormTop.h"

#include <QScrollArea>
#include <functional>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

const QSize LaptopRoom(1093, 558);

SaveBuilder fullSave() {
    SaveBuilder b;
    b.human(1).names(QStringLiteral("ユウカ")).magic(255);
    b.compDemon(0, 0x130, 255).names(QStringLiteral("ケルベロス"));
    return b;
}

QWidget* shown(const char* name) { return form(QString::fromLatin1(name)); }

std::function<QWidget*(GuiSave&)> fromMenu(const char* button, const char* name) {
    return [=](GuiSave& save) {
        return save.openFromMenu(QString::fromLatin1(button), QString::fromLatin1(name));
    };
}
QWidget* openStatus(GuiSave& save) {
    QWidget* menu = save.openMenu();
    session().editTarget = {1, 1}; // human record 1, 255 magics
    ui::showStatus(menu);
    return shown("FormStatus");
}
std::function<QWidget*(GuiSave&)> statusDialog(const char* button, const char* name) {
    return [=](GuiSave& save) -> QWidget* {
        QWidget* status = openStatus(save);
        if (!status)
            return nullptr;
        click(status, QString::fromLatin1(button));
        return status->findChild<QWidget*>(QString::fromLatin1(name));
    };
}

struct WindowCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const WindowCase Windows[] = {
    {"FormTop",
     [](GuiSave&) {
         (new ui::FormTop)->show();
         return shown("FormTop");
     }},
    {"FormFolSele",
     [](GuiSave&) {
         ui::showFolSele(nullptr);
         return shown("FormFolSele");
     }},
    {"FormFileSitei",
     [](GuiSave&) {
         ui::showFileSitei(nullptr);
         return shown("FormFileSitei");
     }},
    {"FormEditList", [](GuiSave& save) { return save.openMenu(); }},
    {"FormMag", fromMenu("CommandMag", "FormMag")},
    {"FormMakka", fromMenu("CommandMakka", "FormMakka")},
    {"FormMoon", fromMenu("CommandMoon", "FormMoon")},
    {"FormMap", fromMenu("CommandMAP", "FormMap")},
    {"FormItem", fromMenu("CommandItem", "FormItem")},
    {"FormSYS", fromMenu("CommandSYStem", "FormSYS")},
    {"FormChaSentaku", fromMenu("CommandEditCha", "FormChaSentaku")},
    {"FormStatus", openStatus},
    {"FormMahou", statusDialog("CommandMAGIC", "FormMahou")},
    {"FormKakusei", statusDialog("CommandKAKUSEI", "FormKakusei")},
    {"FormBougyo", statusDialog("CommandAisyou", "FormBougyo")},
    {"FormChart", statusDialog("CommandCHART", "FormChart")},
    {"FormCHN", fromMenu("CommandChnge", "FormCHN")},
    {"FormDDS", fromMenu("CommandDDS", "FormDDS")},
    {"FormDDSFile", [](GuiSave& save) { return save.openSpellExport(); }},
};

class EveryWindow : public ::testing::TestWithParam<WindowCase> {};

// Laid out whole within the room: no scroll area stands in for any of its controls.
TEST_P(EveryWindow, FitsALaptopScreen) {
    GuiSave save(fullSave());
    QWidget* w = GetParam().open(save);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_LE(w->width(), LaptopRoom.width());
    EXPECT_LE(w->height(), LaptopRoom.height());
    EXPECT_EQ(w->findChild<QScrollArea*>(QStringLiteral("FitToScreen")), nullptr) << "cut to fit";
}

INSTANTIATE_TEST_SUITE_P(Program, EveryWindow, ::testing::ValuesIn(Windows), RowName{});

// On a screen smaller than the status editor, the editor takes the room there is and its
// controls scroll into view as the keyboard reaches them.
TEST(SmallScreen, AWindowTooLargeScrollsItsContents) {
    const QSize room(640, 400);
    struct SmallRoom {
        explicit SmallRoom(QSize r) { ui::setWindowRoom(r); }
        ~SmallRoom() { ui::setWindowRoom(LaptopRoom); }
    } small(room);
    GuiSave save(fullSave());
    QWidget* status = ready(openStatus(save));
    ASSERT_NE(status, nullptr);
    EXPECT_LE(status->width(), room.width());
    EXPECT_LE(status->height(), room.height());
    auto* scroll = status->findChild<QScrollArea*>(QStringLiteral("FitToScreen"));
    ASSERT_NE(scroll, nullptr);
    auto* exit = control<QWidget>(status, "CommandEXIT");
    EXPECT_TRUE(scroll->widget()->isAncestorOf(exit));
    const auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint()), w->size());
        return scroll->viewport()->rect().contains(r);
    };
    EXPECT_FALSE(inView(exit));
    control<QWidget>(status, "CommandCHART")->setFocus();
    press(status, Qt::Key_Tab); // on to "改変の反映", at the bottom right
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(status, "CommandHANEI"));
    EXPECT_TRUE(inView(control<QWidget>(status, "CommandHANEI")));
}

} // namespace
