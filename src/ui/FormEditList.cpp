#include "FormEditList.h"

#include "FormKit.h"
#include "Navigation.h"
#include "SaveAccess.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yk::ui {

namespace {
constexpr MenuTarget ButtonTargets[] = {MenuTarget::Mag,     MenuTarget::Makka, MenuTarget::Moon,
                                        MenuTarget::Map,     MenuTarget::Item,  MenuTarget::EditCha,
                                        MenuTarget::Chnge,   MenuTarget::DDS,   MenuTarget::SYStem};
const QString FieldNames[] = {QStringLiteral("所持MAG"), QStringLiteral("所持マッカ"), QStringLiteral("マップ番号"),
                              QStringLiteral("フロア"), QStringLiteral("月齢")};
} // namespace

FormEditList::FormEditList(const EditListTexts& texts) {
    setupForm(this, "FormEditList", QStringLiteral("改変する項目の指定"));

    auto* label2 = new QLabel(QStringLiteral("MAG"));
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label1 = new QLabel(QStringLiteral("マッカ"));
    label1->setObjectName(QStringLiteral("Label1"));

    const QString values[] = {texts.mag, texts.makka, texts.basyo, texts.basyoKaisuu, texts.moon};
    const Qt::Alignment align[] = {Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter,
                                   Qt::AlignHCenter};
    QLineEdit* fields[5];
    for (int i = 0; i < 5; ++i) {
        fields[i] = named(lockedBox(align[i]), QString::fromLatin1(MenuFields[i].control), FieldNames[i]);
        fields[i]->setText(values[i]);
    }
    QFont moonFont = fields[4]->font();
    moonFont.setPointSizeF(14.25);
    fields[4]->setFont(moonFont);

    auto* message = named(lockedBox(Qt::AlignHCenter), QStringLiteral("TextMSG"), QStringLiteral("メッセージ"));
    message->setText(MenuMessageInitial);

    QPushButton* buttons[10];
    for (int i = 0; i < 10; ++i) {
        buttons[i] = commandButton(QString::fromLatin1(MenuButtons[i].control), MenuButtons[i].caption);
        if (i < 9) {
            const MenuTarget target = ButtonTargets[i];
            connect(buttons[i], &QPushButton::clicked, this, [this, target] { openFromMenu(target, this); });
        }
    }
    connect(buttons[9], &QPushButton::clicked, this, [this] {
        saveAccess().closeQuietly(); // nothing is open here; the handle is released all the same
        showFileSitei(this);
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(fields[0], 0, 1);
    grid->addWidget(label1, 0, 2);
    grid->addWidget(fields[1], 0, 3);
    grid->addWidget(fields[2], 1, 0, 1, 2);
    grid->addWidget(fields[3], 1, 2);
    grid->addWidget(fields[4], 1, 3);
    // The buttons in a grid of their own: four equal columns, one height for every button
    // whichever script its caption is in.
    auto* buttonGrid = new QGridLayout;
    QSize buttonSize;
    for (QPushButton* b : buttons)
        buttonSize = buttonSize.expandedTo(b->sizeHint());
    for (int i = 0; i < 10; ++i) {
        buttons[i]->setMinimumWidth(buttonSize.width());
        buttons[i]->setFixedHeight(buttonSize.height());
        buttons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttonGrid->addWidget(buttons[i], i / 4, i % 4);
    }
    for (int c = 0; c < 4; ++c)
        buttonGrid->setColumnStretch(c, 1);
    grid->addLayout(buttonGrid, 2, 0, 1, 4);
    grid->addWidget(message, 3, 0, 1, 4);
    buttons[0]->setFocus();

    HoverTexts help;
    for (int i = 0; i < 10; ++i)
        help.emplace_back(buttons[i], MenuButtons[i].help);
    for (int i = 0; i < 5; ++i)
        help.emplace_back(fields[i], MenuFields[i].help);
    installHoverHelp(message, help);
    finishForm(this);
}

} // namespace yk::ui
