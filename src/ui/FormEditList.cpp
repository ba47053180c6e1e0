#include "ui/FormEditList.h"

#include "core/session/Session.h"
#include "editors/BackupEditor.h"
#include "ui/FormItem.h"
#include "ui/FormMagMakkaMoon.h"
#include "ui/FormMap.h"
#include "ui/FormSYS.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"
#include "ui/kit/SaveChangedLine.h"
#include "ui/kit/UndoButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace yk::ui {

namespace {
// An editor of the menu: loaded, and shown in the menu's place; a load that fails goes
// back to the menu, which walks the save anew.
template <typename Form> void openEditorOf(QWidget* menu) {
    // Form needs a default constructor. Each Form used in the table yields its own plain function,
    // whose address fits MenuButton::open.
    openEditor(new Form, menu, AfterFailure::EditList);
}
} // namespace

const std::array<MenuButton, 11>& menuButtons() {
    // Rows that give no fifth value keep leaves false; the one that sets it becomes the Escape
    // button. The last row passes showBackup() the current save path and a callback that calls
    // showEditList() with the same menu.
    static const std::array<MenuButton, 11> buttons{{
        {"CommandMag", QStringLiteral("MAG"), QStringLiteral("現在の所持MAGを改変します"),
         &openEditorOf<FormMag>},
        {"CommandMakka", QStringLiteral("マッカ"), QStringLiteral("現在の所持金を改変します"),
         &openEditorOf<FormMakka>},
        {"CommandMoon", QStringLiteral("MOON"), QStringLiteral("現在の月齢を改変します"),
         &openEditorOf<FormMoon>},
        {"CommandMAP", QStringLiteral("MAPPING"),
         QStringLiteral("ロード時のパーティーの出現場所を改変します"), &openEditorOf<FormMap>},
        {"CommandItem", QStringLiteral("ITEM"), QStringLiteral("所持アイテムを改変します"),
         &openEditorOf<FormItem>},
        {"CommandEditCha", QStringLiteral("STATUS"), QStringLiteral("仲間及び人物の情報を改変します"),
         &showChaSentaku},
        {"CommandChnge", QStringLiteral("CHNGE"), QStringLiteral("COMP内のメンバーの並び替えを行います"),
         &showCHN},
        {"CommandDDS", QStringLiteral("DDS"), QStringLiteral("COMP内の召還呪文のファイル化と人物の召還"),
         &showDDS},
        {"CommandSYStem", QStringLiteral("SYSTEM"),
         QStringLiteral("フラグ操作等を含む雑多な改変をまとめてあります"), &openEditorOf<FormSYS>},
        {"CommandRefile", QStringLiteral("Other_File"), QStringLiteral("セーブファイルの選択に戻ります"),
         &showFileSitei, true},
        {"CommandBackup", BackupButtonText, QStringLiteral("バックアップから、セーブファイルを元に戻します"),
         [](QWidget* menu) { showBackup(menu, session().SavePath, [menu] { showEditList(menu); }); }},
    }};
    return buttons;
}

FormEditList::FormEditList(const EditListTexts& texts, const UndoState& undo) {
    setupForm(this, "FormEditList", QStringLiteral("改変する項目の指定"));

    auto* label2 = new QLabel(QStringLiteral("MAG"));
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label1 = new QLabel(QStringLiteral("マッカ"));
    label1->setObjectName(QStringLiteral("Label1"));

    QLineEdit* fields[5];
    for (int i = 0; i < 5; ++i) {
        const MenuField& f = MenuFields[i];
        fields[i] = named(lockedBox(f.alignment), QString::fromLatin1(f.control), f.accessibleName);
        fields[i]->setText(texts.*f.text);
    }
    QFont moonFont = fields[4]->font();
    moonFont.setPointSizeF(14.25);
    fields[4]->setFont(moonFont);

    auto* message =
        named(lockedBox(Qt::AlignHCenter), QStringLiteral("TextMSG"), QStringLiteral("メッセージ"));
    message->setText(MenuMessageInitial);

    const auto& rows = menuButtons();
    std::array<QPushButton*, std::tuple_size_v<std::decay_t<decltype(rows)>>> buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const MenuButton& b = rows[i];
        buttons[i] = commandButton(QString::fromLatin1(b.control), b.caption);
        onClick(buttons[i], this, AfterFailure::Stay, [this, open = b.open] { open(this); });
        // No default button: Enter presses the focused one. Escape goes back to the slot list.
        if (b.leaves)
            setEscapeButton(this, buttons[i]);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(fields[0], 0, 1);
    grid->addWidget(label1, 0, 2);
    grid->addWidget(fields[1], 0, 3);
    grid->addWidget(fields[2], 1, 0, 1, 2);
    grid->addWidget(fields[3], 1, 2);
    grid->addWidget(fields[4], 1, 3);
    // MAG and Makka boxes of one width: their columns share the width evenly.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const int boxWidth = std::max(fields[4]->sizeHint().width(), fields[1]->sizeHint().width());
    grid->setColumnMinimumWidth(1, boxWidth);
    grid->setColumnMinimumWidth(3, boxWidth);
    // The buttons in a grid of their own: four equal columns, one height for every button
    // whichever script its caption is in.
    auto* buttonGrid = new QGridLayout;
    QSize buttonSize;
    for (QPushButton* b : buttons)
        buttonSize = buttonSize.expandedTo(b->sizeHint());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setMinimumWidth(buttonSize.width());
        buttons[i]->setFixedHeight(buttonSize.height());
        buttons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttonGrid->addWidget(buttons[i], int(i / 4), int(i % 4));
    }
    for (int c = 0; c < 4; ++c)
        buttonGrid->setColumnStretch(c, 1);

    // Undo and redo in a row of their own under the others, which keep their places; the
    // line under them tells what the last action wrote, until the next one.
    const UndoButtons undoRedo = undoButtons(
        this, undo,
        [this](UndoKind kind) {
            QWidget* menu = this;
            const QString path = session().SavePath;
            const auto backups = [menu, path] { showBackup(menu, path, [menu] { showEditList(menu); }); };
            if (runUndo(this, session().save(), kind, backups))
                showEditList(this); // walks the save anew
        },
        [message](const QString& why) { message->setText(why); });
    const int undoRow = int((buttons.size() + 3) / 4);
    for (QPushButton* b : {undoRedo.undo, undoRedo.redo}) {
        b->setMinimumWidth(buttonSize.width());
        b->setFixedHeight(buttonSize.height());
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    buttonGrid->addWidget(undoRedo.undo, undoRow, 0);
    buttonGrid->addWidget(undoRedo.redo, undoRow, 1);
    QLabel* notice = noticeLine();
    notice->setText(undo.notice);
    buttonGrid->addWidget(notice, undoRow + 1, 0, 1, 4);
    grid->addLayout(buttonGrid, 2, 0, 1, 4);
    grid->addWidget(message, 3, 0, 1, 4);
    buttons[0]->setFocus();

    HoverTexts help;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        help.emplace_back(buttons[i], rows[i].help);
    help.emplace_back(undoRedo.undo, undo.undo.help);
    help.emplace_back(undoRedo.redo, undo.redo.help);
    for (int i = 0; i < 5; ++i)
        help.emplace_back(fields[i], MenuFields[i].help);
    installHoverHelp(message, help);
    finishForm(this);
    // "読み直す" makes the menu anew: its load walks the save the game wrote.
    watchLoadedSave(this, [this] { showEditList(this); });
}

} // namespace yk::ui
