// Enter and Escape in every form, delivered as the window system delivers keys: Enter
// takes the form's default action, Escape its way out that writes nothing.
#include "NamedRows.h"
#include "UiTestKit.h"
#include "core/session/Session.h"
#include "ui/FormTop.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <functional>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// Points the folder choice at folder, as a click in its list would.
void chooseFolder(QWidget* folSele, const QString& folder) {
    auto* tree = control<QTreeView>(folSele, "Dir1");
    // Enter acts on the tree's current index, so setting it is enough and no mouse position is
    // needed.
    tree->setCurrentIndex(rowOf(tree, folder));
}

// The save is not used, but the parameter gives every opener the same signature, which lets the
// tables below hold them in one std::function type.
QWidget* openTop(GuiSave&) {
    (new ui::FormTop)->show();
    return form("FormTop");
}
QWidget* openFolSele(GuiSave& save) {
    ui::showFolSele(nullptr);
    QWidget* fol = form("FormFolSele");
    // The folder is the one that holds the test's save, so accepting it leads to a slot list for
    // that save.
    chooseFolder(fol, save.dir.path());
    return fol;
}
// The slot list as the edit menu's "Other_File" opens it, the saved slot 1 selected.
QWidget* openFileSitei(GuiSave&) {
    ui::showFileSitei(nullptr);
    QWidget* list = form("FormFileSitei");
    control<QListWidget>(list, "ListLoadList")->setCurrentRow(1);
    return list;
}
QWidget* openMenu(GuiSave& save) { return save.openMenu(); }
QWidget* openBackup(GuiSave& save) { return save.openFromMenu("CommandBackup", "FormBackup"); }
// Makes an opener for one editor. The lambda copies the two pointers and runs later, when the test
// does, so the arguments must outlive the table; string literals do.
std::function<QWidget*(GuiSave&)> openEditor(const char* button, const char* name) {
    return [=](GuiSave& save) {
        return save.openFromMenu(QString::fromLatin1(button), QString::fromLatin1(name));
    };
}

// One row is a short script, to open a form, make a change, set the focus and press a key,
// followed by the expected outcome.
struct KeyCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
    const char* focus;  // the control that has the focus when the key comes; nullptr: as the form opens
    const char* change; // a box to type "77" into, or a check box to click, before the key
    Qt::Key key;
    // Compared as a list, so the names must stand in the order in which visibleForms() returns
    // them.
    QStringList after; // the visible forms afterwards
    bool writes;       // whether the save file changed
};

// GoogleTest finds this by argument type and prints the row's name on a failure; without it the
// struct would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Must stay above the tables: objects in one file are initialised from top to bottom, and the rows
// copy this list.
const QStringList Menu{"FormEditList"};

// For example, "MagEnterApplies" opens FormMag, types 77 into Text1, presses Return there and
// expects only the menu to be visible and the file to differ. The Escape rows of the value editors
// make the same change first, as otherwise an unchanged file would prove nothing. Those rows never
// set an answer to the question about unsaved changes, so they rely on the fixture's initial
// answer letting the form close.
const KeyCase KeyCases[] = {
    {"TopEnterAccepts", openTop, nullptr, nullptr, Qt::Key_Return, {"FormFolSele"}, false},
    {"TopEscapeDoesNothing", openTop, nullptr, nullptr, Qt::Key_Escape, {"FormTop"}, false},
    {"FolderTreeEnterIsOK",
     openFolSele,
     "Dir1",
     nullptr,
     Qt::Key_Return,
     {"FormFileSitei", "FormFolSele"},
     false},
    {"FolderDriveEnterIsOK",
     openFolSele,
     "Drive1",
     nullptr,
     Qt::Key_Enter,
     {"FormFileSitei", "FormFolSele"},
     false},
    {"FolderEscapeDoesNothing", openFolSele, "Dir1", nullptr, Qt::Key_Escape, {"FormFolSele"}, false},
    {"SlotRowEnterLoads", openFileSitei, "ListLoadList", nullptr, Qt::Key_Return, Menu, false},
    {"SlotListEscapeGoesBackToTheFolders",
     openFileSitei,
     "ListLoadList",
     nullptr,
     Qt::Key_Escape,
     {"FormFolSele"},
     false},
    {"MenuEnterPressesTheFocusedButton", openMenu, nullptr, nullptr, Qt::Key_Return, {"FormMag"}, false},
    {"MenuEscapeGoesBackToTheSlots", openMenu, nullptr, nullptr, Qt::Key_Escape, {"FormFileSitei"}, false},
    {"MagEnterApplies", openEditor("CommandMag", "FormMag"), "Text1", "Text1", Qt::Key_Return, Menu, true},
    {"MagEscapeDiscards", openEditor("CommandMag", "FormMag"), "Text1", "Text1", Qt::Key_Escape, Menu, false},
    {"MakkaEnterApplies", openEditor("CommandMakka", "FormMakka"), "Text1", "Text1", Qt::Key_Enter, Menu,
     true},
    {"MakkaEscapeDiscards", openEditor("CommandMakka", "FormMakka"), "Text1", "Text1", Qt::Key_Escape, Menu,
     false},
    {"MoonEnterApplies", openEditor("CommandMoon", "FormMoon"), "Text1", "Text1", Qt::Key_Return, Menu, true},
    {"MoonEscapeDiscards", openEditor("CommandMoon", "FormMoon"), "Text1", "Text1", Qt::Key_Escape, Menu,
     false},
    {"MapEnterApplies", openEditor("CommandMAP", "FormMap"), "TextMap_3", "TextMap_0", Qt::Key_Return, Menu,
     true},
    {"MapEscapeDiscards", openEditor("CommandMAP", "FormMap"), "TextMap_3", "TextMap_0", Qt::Key_Escape, Menu,
     false},
    {"ItemGemBoxEnterApplies", openEditor("CommandItem", "FormItem"), "Text2_0", "Text2_0", Qt::Key_Return,
     Menu, true},
    {"ItemEscapeDiscards", openEditor("CommandItem", "FormItem"), "List1", "Text2_0", Qt::Key_Escape, Menu,
     false},
    {"SysCheckBoxEnterApplies", openEditor("CommandSYStem", "FormSYS"), "CheckDDS", "CheckDDS",
     Qt::Key_Return, Menu, true},
    {"SysEscapeDiscards", openEditor("CommandSYStem", "FormSYS"), "CheckDDS", "CheckDDS", Qt::Key_Escape,
     Menu, false},
    {"ChnListEnterMovesTheEntryAcross",
     openEditor("CommandChnge", "FormCHN"),
     "List1",
     nullptr,
     Qt::Key_Return,
     {"FormCHN"},
     false},
    {"ChnEscapeDiscards", openEditor("CommandChnge", "FormCHN"), "List1", nullptr, Qt::Key_Escape, Menu,
     false},
    {"DdsReSummonBoxEnterApplies", openEditor("CommandDDS", "FormDDS"), "Text1_0", "Text1_0", Qt::Key_Return,
     Menu, true},
    {"DdsEscapeDiscards", openEditor("CommandDDS", "FormDDS"), "List1", "Text1_0", Qt::Key_Escape, Menu,
     false},
    {"BackupEscapeCloses", openBackup, "ListBackup", nullptr, Qt::Key_Escape, Menu, false},
    // A button with the focus takes Enter, whatever the default button.
    {"FocusedDiscardTakesEnter", openEditor("CommandMag", "FormMag"), "Command2", "Text1", Qt::Key_Return,
     Menu, false},
};

class FormKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FormKeys, EnterTakesTheDefaultActionEscapeTheWayOut) {
    const KeyCase& c = GetParam();
    GuiSave save{SaveBuilder()};
    save.messages.choice = 1; // asked, the user leaves the change unwritten
    QWidget* f = ready(c.open(save));
    ASSERT_NE(f, nullptr);
    if (c.change)
        makeChange(f, c.change);
    if (c.focus)
        control(f, c.focus)->setFocus();
    press(f, c.key);
    EXPECT_EQ(visibleForms(), c.after);
    EXPECT_EQ(save.bytes() != save.original, c.writes);
    EXPECT_TRUE(save.messages.shown.empty());
}

// RowName supplies the test names, which GoogleTest requires to be unique and made of letters,
// digits and underscores. A new row needs a name that fits.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormKeys, ::testing::ValuesIn(KeyCases), RowName{});

} // namespace

namespace {

// Opens the status editor on human record 1 from the edit menu.
QWidget* openStatus(GuiSave& save) {
    QWidget* menu = save.openMenu();
    // showStatus gets only the menu as its argument, so the record to edit is set in the session
    // first. The menu is opened before that, as the editor returns to it.
    session().editTarget = {1, 1};
    ui::showStatus(menu);
    return form("FormStatus");
}

enum class Leave { Escape, CloseBox, Button };
// The answers of the question before leaving, in the order the question offers them.
enum Answer { ApplyFirst, WithoutApplying, Cancel };

struct LeaveCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
    // A box to type "77" into, a check box to click, or "ButtonName" pressed; nullptr: no change.
    const char* change;
    Leave leave;
    const char* button; // for Leave::Button
    Answer answer;      // the user's answer, if asked
    bool asked;
    QStringList after;
    bool writes = false;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

const QStringList Ended{};
const LeaveCase LeaveCases[] = {
    {"EscapeWithAChangeCancelStays",
     openEditor("CommandMag", "FormMag"),
     "Text1",
     Leave::Escape,
     nullptr,
     Cancel,
     true,
     {"FormMag"}},
    {"EscapeWithAChangeWithoutApplyingGoesBack", openEditor("CommandMag", "FormMag"), "Text1", Leave::Escape,
     nullptr, WithoutApplying, true, Menu},
    {"EscapeWithAChangeApplyFirstWritesAndGoesBack", openEditor("CommandMag", "FormMag"), "Text1",
     Leave::Escape, nullptr, ApplyFirst, true, Menu, true},
    {"EscapeWithoutAChangeLeaves", openEditor("CommandMag", "FormMag"), nullptr, Leave::Escape, nullptr,
     Cancel, false, Menu},
    {"CloseBoxWithAChangeCancelStays",
     openEditor("CommandMakka", "FormMakka"),
     "Text1",
     Leave::CloseBox,
     nullptr,
     Cancel,
     true,
     {"FormMakka"}},
    {"CloseBoxWithAChangeWithoutApplyingEnds", openEditor("CommandMakka", "FormMakka"), "Text1",
     Leave::CloseBox, nullptr, WithoutApplying, true, Ended},
    {"CloseBoxWithAChangeApplyFirstWritesAndEnds", openEditor("CommandMakka", "FormMakka"), "Text1",
     Leave::CloseBox, nullptr, ApplyFirst, true, Ended, true},
    {"CloseBoxWithoutAChangeEnds", openEditor("CommandMakka", "FormMakka"), nullptr, Leave::CloseBox, nullptr,
     Cancel, false, Ended},
    {"DiscardLeavesWithoutAsking", openEditor("CommandMoon", "FormMoon"), "Text1", Leave::Button, "Command2",
     Cancel, false, Menu},
    {"MapEscapeAsks",
     openEditor("CommandMAP", "FormMap"),
     "TextMap_0",
     Leave::Escape,
     nullptr,
     Cancel,
     true,
     {"FormMap"}},
    {"ItemEscapeAsks",
     openEditor("CommandItem", "FormItem"),
     "Text2_0",
     Leave::Escape,
     nullptr,
     Cancel,
     true,
     {"FormItem"}},
    // The boxes that prepare a line's replace are not what the apply writes: no change.
    {"ItemIdBoxTypedEscapeLeaves", openEditor("CommandItem", "FormItem"), "Text1_0", Leave::Escape, nullptr,
     Cancel, false, Menu},
    // The selection writes nothing, so a change of its mode is nothing to apply.
    {"SelectionModeChangedEscapeLeaves", openEditor("CommandEditCha", "FormChaSentaku"), "OptionNingen",
     Leave::Escape, nullptr, Cancel, false, Menu},
    {"ItemEscapeApplyFirstWrites", openEditor("CommandItem", "FormItem"), "Text2_0", Leave::Escape, nullptr,
     ApplyFirst, true, Menu, true},
    {"SysCloseBoxAsks",
     openEditor("CommandSYStem", "FormSYS"),
     "CheckDDS",
     Leave::CloseBox,
     nullptr,
     Cancel,
     true,
     {"FormSYS"}},
    {"SysCloseBoxApplyFirstWritesAndEnds", openEditor("CommandSYStem", "FormSYS"), "CheckDDS",
     Leave::CloseBox, nullptr, ApplyFirst, true, Ended, true},
    {"ChnAMoveThenEscapeAsks",
     openEditor("CommandChnge", "FormCHN"),
     "Command3",
     Leave::Escape,
     nullptr,
     Cancel,
     true,
     {"FormCHN"}},
    {"DdsEscapeAsks",
     openEditor("CommandDDS", "FormDDS"),
     "Text1_0",
     Leave::Escape,
     nullptr,
     Cancel,
     true,
     {"FormDDS"}},
    {"DdsEscapeApplyFirstWrites", openEditor("CommandDDS", "FormDDS"), "Text1_0", Leave::Escape, nullptr,
     ApplyFirst, true, Menu, true},
    {"StatusEscapeAsks", openStatus, "TextLevel", Leave::Escape, nullptr, Cancel, true, {"FormStatus"}},
    {"StatusEscapeWithoutApplyingAsksOnce", openStatus, "TextLevel", Leave::Escape, nullptr, WithoutApplying,
     true, Menu},
    {"StatusEscapeApplyFirstWrites", openStatus, "TextLevel", Leave::Escape, nullptr, ApplyFirst, true, Menu,
     true},
    {"StatusCloseBoxAsks", openStatus, "TextLevel", Leave::CloseBox, nullptr, Cancel, true, {"FormStatus"}},
    {"StatusExitAsks", openStatus, "TextLevel", Leave::Button, "CommandEXIT", Cancel, true, {"FormStatus"}},
    {"StatusExitWithoutApplyingGoesBack", openStatus, "TextLevel", Leave::Button, "CommandEXIT",
     WithoutApplying, true, Menu},
    {"StatusExitWithoutAChangeLeaves", openStatus, nullptr, Leave::Button, "CommandEXIT", Cancel, false,
     Menu},
    {"StatusQuitLeavesWithoutAsking",
     openStatus,
     "TextLevel",
     Leave::Button,
     "CommandQUIT",
     Cancel,
     false,
     {"FormChaSentaku"}},
};

// The instantiated suite is called EveryEditor/LeavingAnEditor, so the plain TEST further down can
// use the bare name without clashing with this fixture.
class LeavingAnEditor : public ::testing::TestWithParam<LeaveCase> {};

// Leaving with changes not applied asks first, with three answers: apply first, leave them
// unwritten, stay (the default). The close box says that it ends the program. 破棄 and
// QUIT leave as they always do.
TEST_P(LeavingAnEditor, WithChangesAsksFirst) {
    const LeaveCase& c = GetParam();
    GuiSave save{SaveBuilder()};
    QWidget* f = ready(c.open(save));
    ASSERT_NE(f, nullptr);
    if (c.change)
        makeChange(f, c.change);
    save.messages.choice = c.answer;
    switch (c.leave) {
    case Leave::Escape: press(f, Qt::Key_Escape); break;
    case Leave::CloseBox: closeBox(f); break;
    case Leave::Button: click(f, c.button); break;
    }
    ASSERT_EQ(save.messages.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        const bool ends = c.leave == Leave::CloseBox;
        EXPECT_EQ(save.messages.asked.front(),
                  ends ? QStringLiteral(
                             "変更を反映していません。\nこのウィンドウを閉じると、プログラムを終了します。")
                       : QStringLiteral("変更を反映していません。"));
        EXPECT_EQ(save.messages.offered.front(),
                  ends ? QStringList({"反映して終了", "反映せずに終了", "キャンセル"})
                       : QStringList({"反映して閉じる", "反映せずに閉じる", "キャンセル"}));
    }
    EXPECT_EQ(visibleForms(), c.after);
    EXPECT_EQ(save.bytes() != save.original, c.writes);
    EXPECT_TRUE(save.messages.shown.empty());
    if (c.asked && c.answer == Cancel && std::string(c.change).starts_with("Text")) {
        auto* box = control<QLineEdit>(form(c.after.front()), c.change);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "77"); // the typed value kept
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, LeavingAnEditor, ::testing::ValuesIn(LeaveCases), RowName{});

// The question asks the model what differs from the loaded save: a box typed over and
// typed back to what it showed, read at the apply (the position) or live (the status
// editor), is no change.
TEST(LeavingAnEditor, AValueTypedBackIsNoChange) {
    for (const char* box : {"TextMap_0", "TextLevel"}) {
        GuiSave save{SaveBuilder()};
        QWidget* f = ready(std::string(box) == "TextLevel" ? openStatus(save)
                                                           : save.openFromMenu("CommandMAP", "FormMap"));
        ASSERT_NE(f, nullptr);
        auto* edit = control<QLineEdit>(f, box);
        const QString shown = edit->text();
        edit->setText(QStringLiteral("77"));
        edit->setText(shown);
        press(f, Qt::Key_Escape);
        EXPECT_TRUE(save.messages.asked.empty()) << box;
        EXPECT_EQ(visibleForms(), Menu) << box;
        EXPECT_EQ(save.bytes(), save.original);
    }
}

// In the status editor a change made in a dialog counts too: Escape closes the dialog,
// the next Escape asks.
TEST(LeavingAnEditor, AChangeInAStatusDialogCounts) {
    GuiSave save{SaveBuilder()};
    QWidget* status = ready(openStatus(save));
    ASSERT_NE(status, nullptr);
    click(status, "CommandAisyou");
    QWidget* bougyo = ready(status->findChild<QWidget*>("FormBougyo"));
    control<QLineEdit>(bougyo, "TextAisyou_0")->setText("FF");
    press(bougyo, Qt::Key_Escape);
    EXPECT_FALSE(bougyo->isVisible());
    EXPECT_TRUE(save.messages.asked.empty());
    press(ready(status), Qt::Key_Escape);
    EXPECT_EQ(save.messages.asked.size(), 1u);
    EXPECT_EQ(visibleForms(), QStringList{"FormStatus"});
}

} // namespace

namespace {

// The status editor on human record 1 with one of its dialogs shown.
std::function<QWidget*(GuiSave&)> statusDialog(const char* button, const char* name) {
    return [=](GuiSave& save) -> QWidget* {
        QWidget* status = ready(openStatus(save));
        if (!status)
            return nullptr;
        click(status, QString::fromLatin1(button));
        return status->findChild<QWidget*>(QString::fromLatin1(name));
    };
}

struct TypedCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
    const char* box; // the input that has the keyboard as the window opens
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

const TypedCase TypedCases[] = {
    {"Mag", openEditor("CommandMag", "FormMag"), "Text1"},
    {"Makka", openEditor("CommandMakka", "FormMakka"), "Text1"},
    {"Moon", openEditor("CommandMoon", "FormMoon"), "Text1"},
    {"Position", openEditor("CommandMAP", "FormMap"), "TextMap_0"},
    {"Status", openStatus, "TextSi"},
    {"DefenceDialog", statusDialog("CommandAisyou", "FormBougyo"), "TextAisyou_0"},
    {"AlignmentDialog", statusDialog("CommandCHART", "FormChart"), "TextLD"},
};

class TypedInput : public ::testing::TestWithParam<TypedCase> {};

// What the user types as a form or dialog opens replaces the value shown, as in a box
// reached by Tab.
TEST_P(TypedInput, ReplacesTheValueShownAsTheWindowOpens) {
    const TypedCase& c = GetParam();
    GuiSave save{SaveBuilder()};
    QWidget* w = ready(c.open(save));
    ASSERT_NE(w, nullptr);
    auto* box = control<QLineEdit>(w, QString::fromLatin1(c.box));
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == box; }));
    ASSERT_FALSE(box->text().isEmpty());
    press(w, Qt::Key_2);
    EXPECT_EQ(box->text(), "2");
}

INSTANTIATE_TEST_SUITE_P(EveryInputForm, TypedInput, ::testing::ValuesIn(TypedCases), RowName{});

// Typed over the MAG shown and entered, the value written is the one typed.
TEST(TypedInput, TheMagTypedAndEnteredIsTheMagWritten) {
    GuiSave save{SaveBuilder().mag(3401)};
    QWidget* mag = ready(save.openFromMenu("CommandMag", "FormMag"));
    ASSERT_NE(mag, nullptr);
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == control(mag, "Text1"); }));
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_9, Qt::Key_0})
        press(mag, key);
    press(mag, Qt::Key_Return);
    QWidget* menu = form("FormEditList");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(control<QLineEdit>(menu, "TextMag")->text(), "1290");
    EXPECT_TRUE(save.messages.shown.empty());
}

// A dialog shown again has the text of its first box selected again.
TEST(TypedInput, ADialogShownAgainSelectsAgain) {
    GuiSave save{SaveBuilder()};
    QWidget* bougyo = ready(statusDialog("CommandAisyou", "FormBougyo")(save));
    ASSERT_NE(bougyo, nullptr);
    press(bougyo, Qt::Key_7);
    press(bougyo, Qt::Key_F);
    press(bougyo, Qt::Key_Escape);
    QWidget* status = ready(form("FormStatus"));
    click(status, "CommandAisyou");
    ready(bougyo);
    auto* box = control<QLineEdit>(bougyo, "TextAisyou_0");
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == box; }));
    EXPECT_EQ(box->text(), "7f");
    press(bougyo, Qt::Key_2);
    EXPECT_EQ(box->text(), "2");
}

} // namespace

namespace {

struct BadOnTheWayOut {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
    std::vector<std::pair<const char*, const char*>> typed; // box, text
    Leave leave;
    const char* window; // where the keyboard is afterwards: the editor, or its dialog
    const char* field;  // the field that stopped the apply
    QString message;
};
void PrintTo(const BadOnTheWayOut& c, std::ostream* os) { *os << c.name; }

const BadOnTheWayOut BadOnTheWayOutCases[] = {
    {"MagByEscape",
     openEditor("CommandMag", "FormMag"),
     {{"Text1", "99999999999"}},
     Leave::Escape,
     "FormMag",
     "Text1",
     badValueText("所持MAG", "-2147483648～2147483647", 0)},
    {"PositionByTheCloseBox",
     openEditor("CommandMAP", "FormMap"),
     {{"TextMap_1", "100"}},
     Leave::CloseBox,
     "FormMap",
     "TextMap_1",
     badValueText("フロア", "0～FF（16進数）", 3)},
    {"StatusByTheCloseBox",
     openStatus,
     {{"TextLevel", "14"}, {"TextHPNow", "40000"}},
     Leave::CloseBox,
     "FormStatus",
     "TextHPNow",
     badValueText("ＨＰ（現在）", "-32768～32767", 20)},
    {"StatusDialogFieldByEscape",
     openStatus,
     {{"TextLevel", "14"}, {"TextAisyou_3", "100"}},
     Leave::Escape,
     "FormBougyo",
     "TextAisyou_3",
     badValueText("氷結", "0～FF（16進数）", 10)},
};

class ApplyOnTheWayOut : public ::testing::TestWithParam<BadOnTheWayOut> {};

// "反映して閉じる" or "反映して終了" with a bad value: the fields before it are written as by
// every apply, the message names the field, and the editor stays open with the keyboard
// on that field (in its dialog, shown for it).
TEST_P(ApplyOnTheWayOut, ABadValueKeepsTheEditorOpenOnItsField) {
    const BadOnTheWayOut& c = GetParam();
    SaveBuilder builder;
    builder.human(1).names(QStringLiteral("ユウカ"),
                           QStringLiteral("ナカマ")); // ended: rewritten as they are
    GuiSave save{builder};
    QWidget* editor = ready(c.open(save));
    ASSERT_NE(editor, nullptr);
    for (const auto& [box, text] : c.typed)
        control<QLineEdit>(editor, box)->setText(QString::fromUtf8(text));
    save.messages.choice = ApplyFirst;
    if (c.leave == Leave::Escape)
        press(editor, Qt::Key_Escape);
    else
        closeBox(editor);
    ASSERT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(save.messages.shown[0], std::make_pair(c.message, ErrorTitleText));
    QStringList shown{editor->objectName()};
    if (editor->objectName() != QString::fromLatin1(c.window))
        shown << QString::fromLatin1(c.window);
    shown.sort();
    EXPECT_EQ(visibleForms(), shown);
    QWidget* field = control(editor, c.field);
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == field; }));
    EXPECT_EQ(field->window()->objectName(), QString::fromLatin1(c.window));
    const bool levelTyped = c.typed.front().first == std::string("TextLevel");
    EXPECT_EQ(save.bytes(),
              levelTyped ? save.with({{save.at.humanBase[1] + 107, byteOf(14)}}) : save.original);

    // Mended there, the value goes in with the next apply, as any apply does.
    qobject_cast<QLineEdit*>(field)->setText(QStringLiteral("1"));
    if (field->window() != editor)
        field->window()->hide();
    click(editor, editor->objectName() == "FormStatus" ? "CommandHANEI" : "Command1");
    EXPECT_EQ(save.messages.shown.size(), 1u);
    EXPECT_EQ(visibleForms(), Menu);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ApplyOnTheWayOut, ::testing::ValuesIn(BadOnTheWayOutCases), RowName{});

} // namespace

namespace {

struct TabCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

const TabCase TabCases[] = {
    {"Introduction", openTop},
    {"FolderChoice", openFolSele},
    {"SlotList", openFileSitei},
    {"EditMenu", openMenu},
    {"Mag", openEditor("CommandMag", "FormMag")},
    {"Position", openEditor("CommandMAP", "FormMap")},
    {"Items", openEditor("CommandItem", "FormItem")},
    {"Flags", openEditor("CommandSYStem", "FormSYS")},
    {"Reorder", openEditor("CommandChnge", "FormCHN")},
    {"SpellManager", openEditor("CommandDDS", "FormDDS")},
    {"Status", openStatus},
    {"MagicDialog", statusDialog("CommandMAGIC", "FormMahou")},
};

class TabStops : public ::testing::TestWithParam<TabCase> {};

// Tab reaches only what takes input: a read-only text box (the introduction, the slot
// list's message, the edit menu's summary) is passed by.
TEST_P(TabStops, PassTheReadOnlyTextBoxes) {
    GuiSave save{SaveBuilder()};
    QWidget* w = ready(GetParam().open(save));
    ASSERT_NE(w, nullptr);
    int stops = 0;
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
        if (c->window() != w || !(c->focusPolicy() & Qt::TabFocus) || !c->isVisibleTo(w))
            continue;
        ++stops;
        const auto* line = qobject_cast<QLineEdit*>(c);
        const auto* text = qobject_cast<QPlainTextEdit*>(c);
        EXPECT_FALSE((line && line->isReadOnly()) || (text && text->isReadOnly()))
            << c->objectName().toStdString();
    }
    EXPECT_GT(stops, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, TabStops, ::testing::ValuesIn(TabCases), RowName{});

} // namespace
