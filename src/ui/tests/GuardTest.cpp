// Whatever an action of a form throws, deep inside the file layer, the user is told, the
// files stay as they were and the program goes on where the form's failure path leads.
#include "FailingFileOps.h"
#include "UiTestKit.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <tuple>

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

namespace {

// What the probe throws: a standard exception, a failed allocation, and something that is
// no exception class at all.
enum class Thrown { RuntimeError, BadAlloc, NoException };
// Without std::exception as a base it passes every handler for that class, and only a catch-all
// stops it.
struct NotAnException {};

// The array is indexed by the enumerator's value, so its order must follow the enum.
const char* nameOf(Thrown t) {
    static const char* const names[] = {"RuntimeError", "BadAlloc", "NoException"};
    return names[int(t)];
}
// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// reports.
void PrintTo(Thrown t, std::ostream* os) { *os << nameOf(t); }

// The reason the user reads for each.
QString reasonFor(Thrown t) {
    // Only the runtime error carries its own text, "probe", into the message. A failed allocation
    // has a fixed sentence, and NoException falls out of the switch to the general one, as it has
    // no text to quote.
    switch (t) {
    case Thrown::RuntimeError: return QStringLiteral("予期しないエラーが起きました（probe）。");
    case Thrown::BadAlloc: return QStringLiteral("メモリが足りません。");
    case Thrown::NoException: break;
    }
    return QStringLiteral("予期しないエラーが起きました。");
}

// The real file system, but its first call (or the first that would change a file or a
// name) throws: a fault from inside any action, without a hook in the program. It throws
// once; every later call goes through, so the failure path itself works.
class ThrowingFileOps : public FileOps {
public:
    // AnyCall breaks an action at its very first touch of the file layer, which suits loading.
    // FirstChange lets opening and reading succeed, so that an apply gets as far as its first
    // modification before it fails.
    enum class At { AnyCall, FirstChange };
    ThrowingFileOps(Thrown what, At at) : what_(what), at_(at) {}
    // Lets the test prove that the action reached the file layer at all.
    bool threw() const { return threw_; }

    // Opening does not count as a change, whatever the mode, so a FirstChange probe lets it
    // through.
    int openSave(const QString& path, OpenMode mode) override {
        watch(false);
        return real().openSave(path, mode);
    }
    int createExclusive(const QString& path) override {
        watch(true);
        return real().createExclusive(path);
    }
    int createExclusiveForUser(const QString& path) override {
        watch(true);
        return real().createExclusiveForUser(path);
    }
    std::int64_t read(int fd, void* buf, std::int64_t n, std::int64_t at) override {
        watch(false);
        return real().read(fd, buf, n, at);
    }
    std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t at) override {
        watch(true);
        return real().write(fd, buf, n, at);
    }
    // Flushing alters neither contents nor names and therefore counts as no change.
    int sync(int fd) override {
        watch(false);
        return real().sync(fd);
    }
    // Never throws: files are closed while the stack unwinds.
    int close(int fd) override { return real().close(fd); }
    int info(int fd, FileInfo& out) override {
        watch(false);
        return real().info(fd, out);
    }
    int infoOfPath(const QString& path, FileInfo& out) override {
        watch(false);
        return real().infoOfPath(path, out);
    }
    // Attributes count as a change to the file, like its contents.
    int keepAttributes(int fd, const FileInfo& of) override {
        watch(true);
        return real().keepAttributes(fd, of);
    }
    int exchange(const QString& a, const QString& b) override {
        watch(true);
        return real().exchange(a, b);
    }
    int replaceAside(const QString& from, const QString& to, const QString& aside) override {
        watch(true);
        return real().replaceAside(from, to, aside);
    }
    int rename(const QString& from, const QString& to) override {
        watch(true);
        return real().rename(from, to);
    }
    int renameNoReplace(const QString& from, const QString& to) override {
        watch(true);
        return real().renameNoReplace(from, to);
    }
    // These two forward without calling watch(), which sets threw_ and so cannot run in a const
    // method.
    bool setsSaveAside() const override { return real().setsSaveAside(); }
    bool renamesOverOpenFiles() const override { return real().renamesOverOpenFiles(); }
    int remove(const QString& path) override {
        watch(true);
        return real().remove(path);
    }
    int syncFolder(const QString& folder) override {
        watch(false);
        return real().syncFolder(folder);
    }
    QString finalPath(const QString& path) override {
        watch(false);
        return real().finalPath(path);
    }

private:
    static FileOps& real() { return systemFileOps(); }
    // Called first in each watched method, so the real operation has not started when the throw
    // happens and the disk stays untouched by that call. With FirstChange, calls passing false
    // return here.
    void watch(bool changes) {
        if (threw_ || (at_ == At::FirstChange && !changes))
            return;
        // Must be set before the throw. Otherwise the clean-up that follows would hit the probe
        // again, for example when it removes a temporary file.
        threw_ = true;
        switch (what_) {
        case Thrown::RuntimeError: throw std::runtime_error("probe");
        case Thrown::BadAlloc: throw std::bad_alloc();
        case Thrown::NoException: throw NotAnException();
        }
    }

    Thrown what_;
    At at_;
    bool threw_ = false;
};

// A human, and a demon with two magics in COMP slot 0 whose spell file lies beside the save.
const QString SpellName = QStringLiteral("テング.bin");
// COMP slot 0 is the only one filled, which leaves slot 6 free for the import case.
SaveBuilder guardSave() {
    SaveBuilder b;
    b.player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ")).makka(1234).mag(5678);
    b.human(1).names(QStringLiteral("ユウカ"), QStringLiteral("ナカマ"));
    b.compDemon(0, 0x0123, 2).names(QStringLiteral("テング"), QStringLiteral("妖鬼"));
    return b;
}

// The ways to the window that holds an action's button, each from a fresh save.
QWidget* menu(GuiSave& save) { return save.openMenu(); }
// Passes on null when the form did not open. The helpers built on it check for that, so the
// failure surfaces at the test's ASSERT_NE.
QWidget* editor(GuiSave& save, const char* button, const char* name) {
    return save.openFromMenu(QString::fromLatin1(button), QString::fromLatin1(name));
}
QWidget* selectionWithTheDemon(GuiSave& save) {
    QWidget* selection = editor(save, "CommandEditCha", "FormChaSentaku");
    if (selection)
        clickRow(control<QListWidget>(selection, "ListNakamaName1"), 0);
    return selection;
}
// Goes through the selection form, whose OK button opens the status form, and enters a new level
// ready for the apply.
QWidget* statusOfTheDemon(GuiSave& save) {
    click(selectionWithTheDemon(save), "CommandOK");
    QWidget* status = form("FormStatus");
    if (status)
        control<QLineEdit>(status, "TextLevel")->setText(QStringLiteral("21"));
    return status;
}
// Every slot moved, the last one first: the COMP in reverse order.
QWidget* wholeReorder(GuiSave& save) {
    QWidget* chn = editor(save, "CommandChnge", "FormCHN");
    if (!chn)
        return nullptr;
    // Ends because Command3 takes the chosen row out of List1, so the count falls by one each
    // round. With n rows the picks are n-1, n-2 and so on down to 0.
    for (auto* before = control<QListWidget>(chn, "List1"); before->count() > 0;) {
        clickRow(before, before->count() - 1);
        click(chn, "Command3");
    }
    return chn;
}
// The manager with slot row chosen.
QWidget* managerAt(GuiSave& save, int row) {
    QWidget* dds = editor(save, "CommandDDS", "FormDDS");
    if (dds)
        clickRow(control<QListWidget>(dds, "List1"), row);
    return dds;
}
// The manager's button decides the dialog's purpose: Command3 opens it for an export and Command4
// for an import. The file name is filled in, but the dialog's own button is left for the test to
// press.
QWidget* spellDialog(GuiSave& save, int row, const char* button) {
    QWidget* dds = managerAt(save, row);
    if (!dds)
        return nullptr;
    click(dds, button);
    QWidget* dialog = form("FormDDSFile");
    if (dialog)
        control<QLineEdit>(dialog, "Text1")->setText(SpellName);
    return dialog;
}
QWidget* importDialog(GuiSave& save) {
    // 543 bytes plus two magics of two bytes each make a record of 547 bytes.
    const int demonRecord = 543 + 2 * 2; // its two magics included
    // The spell file is cut from the save itself, starting two bytes into COMP slot 0. It has to
    // be on disk before the test lists the folder, or it would look like a file the failure left
    // behind.
    writeFile(save.file(SpellName), save.original.mid(save.at.compSlotBase[0] + 2, demonRecord));
    return spellDialog(save, 5, "Command4"); // into the empty slot 6
}
QWidget* folderChoice(GuiSave& save) {
    ui::showFolSele(nullptr);
    QWidget* fol = form("FormFolSele");
    if (fol) {
        auto* tree = control<QTreeView>(fol, "Dir1");
        // The folder tree fills in the background, so the row may not exist yet. Selecting it too
        // early would set an invalid index.
        EXPECT_TRUE(eventually([&] { return rowOf(tree, save.dir.path()).isValid(); }));
        tree->setCurrentIndex(rowOf(tree, save.dir.path()));
    }
    return fol;
}
// Reaches the list from the edit menu, and chooses row 1, where the fixture's save is.
QWidget* slotListWithTheSave(GuiSave& save) {
    click(menu(save), "CommandRefile");
    QWidget* list = form("FormFileSitei");
    if (list)
        clickRow(control<QListWidget>(list, "ListLoadList"), 1);
    return list;
}
// Hands a null window straight through, so it can wrap an opening call directly.
QWidget* withText(QWidget* w, const char* box, const char* text) {
    if (w)
        control<QLineEdit>(w, box)->setText(QString::fromLatin1(text));
    return w;
}

// What the user reads (%1: the reason) for each way the failure goes on.
const QString ToTheMenu = QStringLiteral("%1\nこれ以上は何も書き込まずに編集メニューに戻ります。");
// For actions whose failure leaves the user on the same window.
const QString StaysThere = QStringLiteral("%1\nこれ以上は何も書き込みません。");
// Used for a failed load from the slot list, where there is no menu to return to yet.
const QString ToTheSlotList = QStringLiteral("%1\nセーブファイルの選択に戻ります。");
// The flags editor names the step it stopped at.
const QString FlagsStep =
    QStringLiteral("「改変の反映」ができません。\n%1\n何も書き込まずに編集メニューに戻ります。");

using At = ThrowingFileOps::At;

// One row of the table: how to reach a window, which button to press under the fault, and what
// must be seen afterwards. The last two fields repeat a press without the fault, to show that the
// program is still usable.
struct GuardCase {
    const char* name;
    std::function<QWidget*(GuiSave&)> open; // the window whose button runs the action
    const char* button;
    At at;
    QString message;
    const char* after; // the one window shown afterwards
    // Pressed there with no fault, the button opens the form: the program goes on.
    const char* nextButton;
    const char* nextForm;
};
// Without this GoogleTest would print the struct as raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

// The load rows mostly start from the menu and press the button that opens a form, so the first
// file call of any kind fails. The apply rows start from an open form and fail at the first
// change. After StatusApply the program is back at the menu rather than the selection, so its next
// button is CommandEditCha.
const GuardCase GuardCases[] = {
    {"OneValueLoad", menu, "CommandMag", At::AnyCall, ToTheMenu, "FormEditList", "CommandMag", "FormMag"},
    {"OneValueApply", [](GuiSave& s) { return withText(editor(s, "CommandMag", "FormMag"), "Text1", "77"); },
     "Command1", At::FirstChange, ToTheMenu, "FormEditList", "CommandMag", "FormMag"},
    {"PositionLoad", menu, "CommandMAP", At::AnyCall, ToTheMenu, "FormEditList", "CommandMAP", "FormMap"},
    {"PositionApply",
     [](GuiSave& s) { return withText(editor(s, "CommandMAP", "FormMap"), "TextMap_0", "7"); }, "Command1",
     At::FirstChange, ToTheMenu, "FormEditList", "CommandMAP", "FormMap"},
    {"ItemsLoad", menu, "CommandItem", At::AnyCall, ToTheMenu, "FormEditList", "CommandItem", "FormItem"},
    {"ItemsApply", [](GuiSave& s) { return withText(editor(s, "CommandItem", "FormItem"), "Text2_0", "9"); },
     "Command2", At::FirstChange, ToTheMenu, "FormEditList", "CommandItem", "FormItem"},
    {"FlagsLoad", menu, "CommandSYStem", At::AnyCall, ToTheMenu, "FormEditList", "CommandSYStem", "FormSYS"},
    {"FlagsApply", [](GuiSave& s) { return editor(s, "CommandSYStem", "FormSYS"); }, "Command1",
     At::FirstChange, FlagsStep, "FormEditList", "CommandSYStem", "FormSYS"},
    {"SelectionLoad", menu, "CommandEditCha", At::AnyCall, ToTheMenu, "FormEditList", "CommandEditCha",
     "FormChaSentaku"},
    {"StatusLoad", selectionWithTheDemon, "CommandOK", At::AnyCall, StaysThere, "FormChaSentaku", "CommandOK",
     "FormStatus"},
    {"StatusApply", statusOfTheDemon, "CommandHANEI", At::FirstChange, ToTheMenu, "FormEditList",
     "CommandEditCha", "FormChaSentaku"},
    {"ReorderLoad", menu, "CommandChnge", At::AnyCall, ToTheMenu, "FormEditList", "CommandChnge", "FormCHN"},
    {"ReorderApply", wholeReorder, "Command1", At::FirstChange, ToTheMenu, "FormEditList", "CommandChnge",
     "FormCHN"},
    {"ManagerLoad", menu, "CommandDDS", At::AnyCall, ToTheMenu, "FormEditList", "CommandDDS", "FormDDS"},
    {"ManagerApply", [](GuiSave& s) { return withText(editor(s, "CommandDDS", "FormDDS"), "Text1_0", "3"); },
     "Command1", At::FirstChange, ToTheMenu, "FormEditList", "CommandDDS", "FormDDS"},
    {"ManagerExport", [](GuiSave& s) { return managerAt(s, 0); }, "Command3", At::AnyCall, ToTheMenu,
     "FormEditList", "CommandDDS", "FormDDS"},
    {"SpellFileExport", [](GuiSave& s) { return spellDialog(s, 0, "Command3"); }, "Command1", At::FirstChange,
     ToTheMenu, "FormEditList", "CommandDDS", "FormDDS"},
    {"SpellFileImport", importDialog, "Command3", At::FirstChange, ToTheMenu, "FormEditList", "CommandDDS",
     "FormDDS"},
    {"MenuToTheSlotList", menu, "CommandRefile", At::AnyCall, StaysThere, "FormEditList", "CommandRefile",
     "FormFileSitei"},
    {"SlotListLoad", slotListWithTheSave, "CommandLoad", At::AnyCall, ToTheSlotList, "FormFileSitei",
     "CommandLoad", "FormEditList"},
    {"FolderChoice", folderChoice, "CommandOK", At::AnyCall, StaysThere, "FormFolSele", "CommandOK",
     "FormFileSitei"},
};

// Each test takes one row of the table and one kind of throw: 21 rows by 3 kinds make 63 tests.
class Guard : public ::testing::TestWithParam<std::tuple<GuardCase, Thrown>> {};

TEST_P(Guard, WhateverAnActionThrowsIsToldAndTheProgramGoesOn) {
    const auto& [c, thrown] = GetParam();
    GuiSave save(guardSave());
    // The window is opened with the real file operations. The probe comes in later, so just the
    // pressed button meets the fault.
    QWidget* window = c.open(save);
    ASSERT_NE(window, nullptr);
    // Taken after opening, because the import case adds its spell file on the way.
    const QStringList files = save.entries();
    // Messages shown while opening are left out of the count by comparing with this number.
    const std::size_t told = save.messages.shown.size();
    {
        // The inner block limits the fault to one click. At its end scoped goes first and puts the
        // previous file operations back, then the probe it referred to is destroyed.
        ThrowingFileOps probe(thrown, c.at);
        ScopedFileOps scoped(probe);
        click(window, c.button);
        // If the action never touched the file layer, the checks below would prove nothing.
        EXPECT_TRUE(probe.threw());
    }
    ASSERT_EQ(save.messages.shown.size(), told + 1);
    // The reason fills %1. For FlagsLoad with BadAlloc the text is "メモリが足りません。", a line break, and
    // the sentence about returning to the edit menu.
    EXPECT_EQ(save.messages.shown.back().first, c.message.arg(reasonFor(thrown)));
    EXPECT_EQ(save.messages.shown.back().second, ErrorTitleText);
    EXPECT_EQ(save.bytes(), save.original);
    // The same list of names means that no temporary or half-written file was left in the folder.
    EXPECT_EQ(save.entries(), files);
    // Exactly one form may be visible, so a form left open behind the menu fails as well.
    ASSERT_EQ(visibleForms(), QStringList{c.after});

    // The form is looked up again, since the window pressed before may have been closed by the
    // failure path.
    click(form(c.after), c.nextButton);
    EXPECT_NE(form(c.nextForm), nullptr);
    EXPECT_EQ(save.messages.shown.size(), told + 1);
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique.
// The result reads like FlagsLoad_BadAlloc.
std::string caseName(const ::testing::TestParamInfo<Guard::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryFormAction, Guard,
                         ::testing::Combine(::testing::ValuesIn(GuardCases),
                                            ::testing::Values(Thrown::RuntimeError, Thrown::BadAlloc,
                                                              Thrown::NoException)),
                         caseName);

} // namespace
