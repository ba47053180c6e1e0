#include "ui/FormStatus.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/FormBougyo.h"
#include "ui/FormChart.h"
#include "ui/FormKakusei.h"
#include "ui/FormMahou.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"
#include "ui/kit/SessionImage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace yk::ui {

namespace {

// Typing stops where a name would no longer fit its field.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the keystroke or paste and keep its last text. Qt does
    // not ask the validator about setText(), so a name filled in by showValues() is shown as it
    // is.
    State validate(QString& input, int&) const override {
        return fitsNameField(input) ? Acceptable : Invalid;
    }
};

struct Button {
    const char* control;
    QString caption;
    QString help; // empty: sets no text in the message line
};
const Button Buttons[] = {
    {"CommandMAGIC", QStringLiteral("MAGIC"),
     QStringLiteral("現在の所持魔法及び、仲間の習得可能魔法を改変します。")},
    {"CommandAbility", QStringLiteral("ABILITY"),
     QStringLiteral("各アビリティをグラフ表示できるようにする予定です。")},
    {"CommandAisyou", QStringLiteral("防相性"), {}},
    {"CommandKAKUSEI", QStringLiteral("覚醒度"),
     QStringLiteral("人間キャラクターの覚醒に関する情報を改変します")},
    {"CommandCHART", QStringLiteral("CHART"), QStringLiteral("キャラクターの属性を改変します")},
    {"CommandHANEI", QStringLiteral("改変の反映"),
     QStringLiteral("ヨミカドのセーブファイルに改変した内容を反映します。")},
    {"CommandQUIT", QStringLiteral("QUIT"),
     QStringLiteral("改変をファイルに反映せず、キャラクターの選択まで戻ります")},
    {"CommandEXIT", QStringLiteral("EXIT"),
     QStringLiteral("改変をファイルに反映せず、改変する項目の選択まで戻ります")},
};
// These number the entries of Buttons, so both must keep the same order; ButtonCount has to stay
// last.
enum ButtonIndex { Magic, Ability, Aisyou, Kakusei, Chart, Hanei, Quit, Exit, ButtonCount };

// The left block's row labels; the names of the fields where a row shows one.
QStringList leftLabels() {
    return {StatusName::FamilyName, StatusName::GivenName,           QStringLiteral("固有番号/種別"),
            StatusName::Level,      QStringLiteral("ＨＰ(Now/MAX)"), QStringLiteral("ＭＰ(Now/MAX)"),
            StatusName::CP,         StatusName::Experience};
}

constexpr int RowSpacing = 3;
constexpr int ColumnGap = 12;

} // namespace

FormStatus::FormStatus() : binding_(new Binding(this, Takes::Live, [this] { return editor_.changed(); })) {
    setupForm(this, "FormStatus", StatusText::Caption);
    setMouseTracking(true);
    const QFont fixed = fixedPitchJapaneseFont(10);
    const int digitWidth = QFontMetrics(fixed).horizontalAdvance(u'0');

    mahou_ = new FormMahou(this, editor_.mahou());
    kakusei_ = new FormKakusei(this);
    bougyo_ = new FormBougyo(this);
    chart_ = new FormChart(this);

    // The left block: its row labels and the kind box; the parameter block beside it.
    left_ = new QGridLayout;
    const QStringList labels = leftLabels();
    for (int r = 0; r < labels.size(); ++r)
        left_->addWidget(captionLabel({}, labels[r]), r, 0);
    auto* kind = named(lockedBox(Qt::AlignHCenter), QStringLiteral("TextSyuzoku"), QStringLiteral("種別"));
    kind->setFixedWidth(8 * digitWidth);
    binding_->box(kind, [this] { return editor_.kindText(); });
    left_->addWidget(kind, 2, 3);
    parameters_ = new QGridLayout;

    // The frame "武装": name, item number and gem columns, the slots in screen order.
    auto* armamentFrame = new QGroupBox(QStringLiteral("武装"));
    armamentFrame->setObjectName(QStringLiteral("Frame1"));
    armament_ = new QGridLayout(armamentFrame);
    armament_->addWidget(captionLabel({}, QStringLiteral("名称")), 0, 1);
    armament_->addWidget(captionLabel({}, QStringLiteral("固有番号")), 0, 2, 1, 2);
    armament_->addWidget(captionLabel({}, QStringLiteral("添付宝石")), 0, 4);
    for (int r = 0; r < CharacterRecord::EquipmentSlots; ++r) {
        const QString& slot = StatusName::Slots[std::size_t(slotOnScreenRow(r))];
        armament_->addWidget(captionLabel({}, slot), 1 + r, 0);
        auto* name = named(new QLineEdit(StatusText::Unsupported),
                           QStringLiteral("Text") + QString::number(r + 1), slot + QStringLiteral("の名称"));
        name->setEnabled(false);
        readableWhenDisabled(name);
        armament_->addWidget(name, 1 + r, 1);
    }

    // The combat grid, and the bullet count below the gun column.
    combat_ = new QGridLayout;
    for (int c = 0; c < StatusName::CombatGroupCount; ++c)
        combat_->addWidget(captionLabel({}, StatusName::CombatGroups[std::size_t(c)]), 0, 1 + c,
                           Qt::AlignHCenter);
    for (int r = 0; r < StatusName::CombatRowCount; ++r)
        combat_->addWidget(captionLabel({}, StatusName::CombatRows[std::size_t(r)]), 1 + r, 0);
    combat_->addWidget(captionLabel({}, StatusName::Bullets), 7, 1, Qt::AlignRight);
    combat_->setColumnStretch(5, 1); // the boxes stand beside their row names
    // Rows closer than the style's spacing: the window fits a laptop's screen.
    for (QGridLayout* grid : {left_, parameters_, armament_, combat_})
        grid->setVerticalSpacing(RowSpacing);

    // Every field control from the table, in its window's grid, bound live to its row of
    // the editor: a change of the control goes to the editor, the editor's values fill the
    // controls.
    const auto& table = statusControls();
    for (std::size_t r = 0; r < table.size(); ++r) {
        const StatusControl& c = table[r];
        const int row = int(r);
        QWidget* w = nullptr;
        if (isList(c.shown)) {
            auto* combo = new QComboBox;
            binding_->combo(
                combo, [this, row] { return editor_.selection(row); },
                [this, row](int i) { editor_.select(row, i); }, [this, row] { return editor_.entries(row); });
            w = combo;
        } else {
            auto* box = c.shown == ShownAs::Modifiers ? lockedBox(Qt::AlignRight) : new QLineEdit;
            box->setFont(fixed);
            if (c.shown == ShownAs::Name) {
                box->setAlignment(Qt::AlignHCenter);
                box->setValidator(new NameValidator(box));
            } else {
                box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                box->setFixedWidth(digitWidth * (c.shown == ShownAs::Modifiers ? 18
                                                 : c.at.width == Width::Long   ? 12
                                                                               : 7));
            }
            binding_->box(
                box, [this, row] { return editor_.text(row); },
                [this, row](const QString& t) { editor_.setText(row, t); }, true);
            w = box;
        }
        binding_->enableWhen(w, [this, row] { return editor_.enabled(row); });
        named(w, controlName(c), c.accessibleName);
        gridOf(c.part)->addWidget(w, c.row, c.column, 1, c.columnSpan);
        controls_.push_back(w);
        if (c.part == StatusPart::Parameters && c.shown == ShownAs::Decimal)
            parameters_->addWidget(captionLabel({}, c.accessibleName), c.row, 0);
    }

    std::array<QPushButton*, ButtonCount> buttons{};
    HoverTexts help;
    for (int b = 0; b < ButtonCount; ++b) {
        buttons[b] = commandButton(QString::fromLatin1(Buttons[b].control), Buttons[b].caption);
        if (!Buttons[b].help.isEmpty())
            help.emplace_back(buttons[b], Buttons[b].help);
    }
    binding_->enableWhen(buttons[Kakusei], [this] { return !editor_.isDemon(); });
    connect(buttons[Magic], &QPushButton::clicked, this, [this] { showSubDialog(mahou_); });
    connect(buttons[Aisyou], &QPushButton::clicked, this, [this] { showSubDialog(bougyo_); });
    connect(buttons[Kakusei], &QPushButton::clicked, this, [this] { showSubDialog(kakusei_); });
    connect(buttons[Chart], &QPushButton::clicked, this, [this] { showSubDialog(chart_); });
    // ABILITY does nothing but its hover text.
    onClick(buttons[Hanei], this, AfterFailure::EditList, [this] { apply(); });
    connect(buttons[Quit], &QPushButton::clicked, this, [this] { showChaSentaku(this); });
    // EXIT leaves changes unwritten: it asks first, as Escape (which presses it) does.
    connect(buttons[Exit], &QPushButton::clicked, this,
            [this] { leaveAskingFirst(this, [this] { returnToEditList(this); }); });
    setDefaultButton(this, buttons[Hanei]);
    setEscapeButton(this, buttons[Exit]);
    setApplyButton(this, buttons[Hanei]);

    message_ = named(lockedBox(), QStringLiteral("TextChuuSyaku"), QStringLiteral("メッセージ"));
    message_->setText(StatusText::Hint);
    installHoverHelp(message_, help);

    auto* dialogButtons = new QHBoxLayout;
    for (int b : {Magic, Ability, Aisyou, Kakusei, Chart})
        dialogButtons->addWidget(buttons[b]);
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    for (int b : {Hanei, Quit, Exit})
        endButtons->addWidget(buttons[b]);
    // Three columns, each read from the top: the names and numbers over the combat grid,
    // the parameters, the armament over the buttons; the message line below them all.
    auto* first = new QVBoxLayout;
    first->addLayout(left_);
    first->addSpacing(ColumnGap);
    first->addLayout(combat_);
    first->addStretch();
    auto* second = new QVBoxLayout;
    second->addLayout(parameters_);
    second->addStretch();
    auto* third = new QVBoxLayout;
    third->addWidget(armamentFrame);
    third->addStretch();
    third->addLayout(dialogButtons);
    third->addLayout(endButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(first);
    top->addSpacing(ColumnGap);
    top->addLayout(second);
    top->addSpacing(ColumnGap);
    top->addLayout(third);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(message_);
    // The field controls were made after each window's own controls: Tab follows the screen.
    for (QWidget* window : std::initializer_list<QWidget*>{this, mahou_, kakusei_, bougyo_, chart_})
        tabOrderAsLaidOut(window);
    finishForm(this);
}

QGridLayout* FormStatus::gridOf(StatusPart part) {
    switch (part) {
    case StatusPart::Left: return left_;
    case StatusPart::Parameters: return parameters_;
    case StatusPart::Armament: return armament_;
    case StatusPart::Combat: return combat_;
    case StatusPart::Families: return mahou_->grid(part);
    case StatusPart::Awakening:
    case StatusPart::Skills: return kakusei_->grid(part);
    case StatusPart::Affinities: return bougyo_->grid(part);
    case StatusPart::Alignment: return chart_->grid(part);
    }
    // Reached only by a value that no case names. The constructor uses the result without a null
    // check, so a real grid is returned even then.
    return left_;
}

std::optional<SaveError> FormStatus::load() {
    message_->setText(StatusText::Hint);
    if (auto error = loadFromSession([&](const SaveImage& save) {
            return editor_.load(save, session().layout, session().editTarget);
        }))
        return error;
    showValues();
    return std::nullopt;
}

void FormStatus::showValues() {
    binding_->show();
    mahou_->showValues();
    controls_[std::size_t(statusRow("TextSi"))]->setFocus();
}

void FormStatus::mouseMoveEvent(QMouseEvent* event) {
    // Over bare window the hint comes back; over a child widget the line keeps its text, which may
    // be the hover text of that very button.
    if (!childAt(event->position().toPoint()))
        message_->setText(StatusText::Hint);
    QWidget::mouseMoveEvent(event);
}

void FormStatus::apply() {
    finishApply(this, applyOnSessionImage([&](SaveImage& save) { return editor_.apply(save); }));
}

// A character that cannot be loaded leaves the user in the selection, to choose again.
void showStatus(QWidget* from) { openEditor(new FormStatus, from, AfterFailure::Stay); }

} // namespace yk::ui
