#pragma once
// Helpers for driving the real forms in tests: messages are recorded instead of shown,
// windows and controls are found by their names, and a built save is opened in the edit
// menu as the slot list's load button opens it.
#include "NamedRows.h"
#include "SlotSave.h"
#include "ui/kit/FolderLists.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace yk::uitest {

// The texts the user reads, spelt out here so that a wrong text in the program shows.
inline const QString BadValueText =
    QStringLiteral("一部正しくない値が代入されています（処理をスキップします）");
inline const QString ErrorTitleText = QStringLiteral("えら～");
// The bad-value message with what it says of the field that stopped the apply: the field's
// name and values, and how many fields before it were written.
inline QString badValueText(const QString& field, const QString& range, int written) {
    QString text =
        BadValueText + QStringLiteral("\n「%1」の値が正しくありません（%2）。\n").arg(field, range);
    if (written == 0)
        return text + QStringLiteral("何も書き込んでいません。");
    return text + QStringLiteral("それより前の %1 項目は書き込みました。「%2」から後は書き込んでいません。")
                      .arg(written)
                      .arg(field);
}
inline const QString ApplyText = QStringLiteral("改変の反映");
inline const QString DiscardText = QStringLiteral("破棄");

// Records every message the forms show while it lives, instead of modal boxes, and
// answers every yes/no question with `answer`, every question of more answers with
// `choice` (by default the question's default answer).
struct MessageLog {
    std::vector<std::pair<QString, QString>> shown; // text, title
    std::vector<QString> asked;
    std::vector<QStringList> offered; // the answers of each question of more than two
    bool answer = true;
    std::optional<int> choice;
    MessageLog() {
        ui::setMessageHook(
            [this](const QString& text, const QString& title) { shown.emplace_back(text, title); });
        ui::setQuestionHook([this](const QString& text, const QString&) {
            asked.push_back(text);
            return answer;
        });
        ui::setChoiceHook([this](const QString& text, const QStringList& answers, int defaultAnswer) {
            asked.push_back(text);
            offered.push_back(answers);
            return choice.value_or(defaultAnswer);
        });
    }
    ~MessageLog() {
        ui::setMessageHook({});
        ui::setQuestionHook({});
        ui::setChoiceHook({});
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
};

// Runs what closing and handing over left pending, deferred deletes included.
inline void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Waits, handling events, until done() holds (five seconds at most); whether it held. On a
// real X server events come back from the server some time after the call that caused them.
template <typename F> bool eventually(F done) { return QTest::qWaitFor(done, 5000); }

// The window shown on the screen and active, as a user finds it; from here real pointer
// moves and keys reach it.
inline QWidget* ready(QWidget* w) {
    if (!w)
        return w;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << w->objectName().toStdString();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
    return w;
}

// A key as the window system delivers it: to the focused control of the window (or the
// window itself), and not at all while a modal window blocks it.
inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "not shown: " << window->objectName().toStdString();
    QTest::keyClick(window->windowHandle(), key, modifiers);
    settle();
}

// A click on the window's close box: the close comes from the window system, not from the
// program's own hand-over.
inline void closeBox(QWidget* window) {
    ASSERT_NE(window->windowHandle(), nullptr);
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
    settle();
}

// The names of the visible top-level windows, sorted.
inline QStringList visibleForms() {
    settle();
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty())
            names << w->objectName();
    names.sort();
    return names;
}

// How many top-level windows are visible, named or not.
inline int visibleWindows() {
    settle();
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

// The one visible top-level window of that name, or nullptr.
inline QWidget* form(const QString& name) {
    settle();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name) {
            EXPECT_EQ(found, nullptr) << "two windows named " << name.toStdString();
            found = w;
        }
    return found;
}

// The control of that object name on parent; a missing one fails the test.
template <typename T = QWidget> T* control(QWidget* parent, const QString& name) {
    T* w = parent ? parent->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}

// The text of the box of that name on form; a missing box fails the test and reads as "".
inline QString textOf(QWidget* form, const QString& name) {
    auto* box = control<QLineEdit>(form, name);
    return box ? box->text() : QString();
}

inline void click(QWidget* parent, const QString& button) {
    auto* b = control<QAbstractButton>(parent, button);
    if (!b)
        throw std::runtime_error(("no button " + button).toStdString());
    b->click();
    settle();
}

// A real mouse click on entry row of a list.
inline void clickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
}

// A real double click on entry row of a list: a click, then the second press (the double
// click) and its release. (QTest's double click alone leaves the button held for every
// later pointer move of the process.)
inline void doubleClickRow(QListWidget* list, int row) {
    clickRow(list, row);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QWidget* viewport = list->viewport(); // closing its form deletes it only once events run
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    settle();
}

// The row of a folder or file list that shows path (invalid until the list has read it).
inline QModelIndex rowOf(QAbstractItemView* view, const QString& path) {
    // A list of one folder's files by name (the spell-file dialog's): the row of that name.
    if (auto* files = dynamic_cast<ui::FolderFiles*>(view->model())) {
        const QModelIndexList found = files->match(files->index(0, 0), Qt::DisplayRole,
                                                   QFileInfo(path).fileName(), 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    auto* shown = qobject_cast<QAbstractProxyModel*>(view->model());
    auto* files = shown ? qobject_cast<QFileSystemModel*>(shown->sourceModel()) : nullptr;
    EXPECT_NE(files, nullptr) << "not a list of files: " << view->objectName().toStdString();
    return files ? shown->mapFromSource(files->index(path)) : QModelIndex();
}

// A list that draws a row as chosen only when it is selected: taking the focus with Tab
// makes no row current, and an unselected current row looks like any other. Leaves the
// list focused with no current row.
inline void expectOnlySelectedRowsLookChosen(QListWidget* list) {
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(eventually([&] { return list->hasFocus(); }));
    EXPECT_FALSE(list->currentIndex().isValid());

    const QRect row = list->visualItemRect(list->item(1));
    const QImage plain = list->viewport()->grab(row).toImage();
    list->selectionModel()->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(list->viewport()->grab(row).toImage(), plain);
    list->selectionModel()->clearCurrentIndex();
}

// A list with the keyboard and no selected row shows a mark around its rows, and no row
// looks chosen; once a row is chosen, the row shows it and the mark goes. Leaves the list
// focused, nothing selected.
inline void expectFocusMarkWithoutSelection(QAbstractItemView* list) {
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->selectionModel()->hasSelection());
    list->clearFocus();
    settle();
    const QImage unfocused = list->grab().toImage();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(eventually([&] { return list->hasFocus(); }));
    const QImage marked = list->grab().toImage();
    EXPECT_NE(marked, unfocused) << "no mark of the keyboard";
    if (list->model()->rowCount() > 0) {
        const QRect row = list->visualRect(list->model()->index(0, 0));
        const QPoint inside = list->viewport()->mapTo(list, row.center());
        EXPECT_EQ(marked.pixel(inside), unfocused.pixel(inside)) << "a row looks chosen";
        list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        settle();
        const QImage chosen = list->grab().toImage();
        EXPECT_NE(chosen.pixel(inside), unfocused.pixel(inside)) << "the chosen row does not show";
        EXPECT_EQ(chosen.pixel(QPoint(list->width() / 2, list->height() - 2 - list->frameWidth())),
                  unfocused.pixel(QPoint(list->width() / 2, list->height() - 2 - list->frameWidth())))
            << "the mark stays";
        list->selectionModel()->clear();
    }
}

// Closes every window; a window that refuses while another is open (the folder choice
// while its slot list is shown) closes in a later round.
inline void closeAllForms() {
    for (int round = 0; round < 4 && visibleWindows() > 0; ++round)
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    settle();
}

// Changes what a control shows as a user would: "77" typed into a box, a click on a check
// box or a button.
inline void makeChange(QWidget* form, const char* name) {
    QWidget* w = control(form, QString::fromLatin1(name));
    if (auto* box = qobject_cast<QLineEdit*>(w))
        box->setText(QStringLiteral("77"));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->click();
    settle();
}

// Every text box, list, drop-down, check box and option button of a form carries its
// control name as objectName and accessible description, and a Japanese accessible name.
inline void expectNamedControls(QWidget* form) {
    ASSERT_NE(form, nullptr);
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool isControl =
            qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
            (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable());
        // Parts of composite widgets (a drop-down's own list, a spin box's editor) are not
        // controls.
        if (isControl && !qobject_cast<QHeaderView*>(w) && !w->objectName().startsWith(u"qt_") &&
            w->parentWidget() && !qobject_cast<QComboBox*>(w->parentWidget()) &&
            !qobject_cast<QComboBox*>(w->parentWidget()->parentWidget()))
            controls << w;
    }
    EXPECT_FALSE(controls.isEmpty());
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->objectName().isEmpty());
        EXPECT_EQ(w->accessibleDescription(), w->objectName());
        EXPECT_FALSE(w->accessibleName().isEmpty());
        bool japanese = false;
        for (QChar c : w->accessibleName())
            japanese |= c.unicode() >= 0x3000;
        EXPECT_TRUE(japanese) << w->accessibleName().toStdString();
    }
}

// A built save chosen as the session's slot, with the messages the forms show meanwhile;
// every window is closed at the end.
class GuiSave : public fixture::SlotSave {
public:
    explicit GuiSave(const fixture::SaveBuilder& builder) : SlotSave(builder) {}
    ~GuiSave() { closeAllForms(); }

    // Opens the edit menu on the save, as the slot list's load button does.
    QWidget* openMenu() {
        EXPECT_TRUE(ui::showEditList(nullptr));
        return form(QStringLiteral("FormEditList"));
    }
    // Opens the edit menu, presses its button and returns the editor form of that name.
    QWidget* openFromMenu(const QString& button, const QString& editor) {
        click(openMenu(), button);
        return form(editor);
    }
    // Opens the summon-spell manager and, by "書き出す" on COMP slot 1 (which must hold a
    // character), its file dialog, shown and active.
    QWidget* openSpellExport() {
        QWidget* dds = openFromMenu(QStringLiteral("CommandDDS"), QStringLiteral("FormDDS"));
        if (!dds)
            return nullptr;
        clickRow(control<QListWidget>(dds, QStringLiteral("List1")), 0);
        click(dds, QStringLiteral("Command3"));
        return ready(form(QStringLiteral("FormDDSFile")));
    }

    MessageLog messages;
};

} // namespace yk::uitest
