/*
 * Lets the user pick the character to edit from a table made of separate list widgets, one per
 * column, for each of three pages: two of COMP slots and one of humans. The lists of all pages
 * exist at once and share grid cells; refresh() shows those of the page that editor_ names and
 * hides the rest. User actions change editor_ first and then call refresh(), which brings the
 * widgets into line with it. The constructor builds the lists and fills only the number column;
 * load() adds the character data. choose() stores the chosen target in the session and opens the
 * status editor.
 */
#include "ui/FormChaSentaku.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

namespace yk::ui {

namespace {

// The columns of a page, left to right: the control names of the page-1, page-2 and
// human lists, their accessible names, the heading, the widest text the column shows and
// how its rows are aligned.
struct ListColumn {
    // Both arrays run page 1, page 2, humans, the same order as the first index of columns_.
    std::array<const char*, 3> control;
    std::array<QString, 3> accessibleName;
    // Null for the number column, whose two headings buildTable() makes itself.
    const char* headingName;
    QString heading; // the number column has two headings of its own
    // A sample that is only measured for the column's width and not shown.
    QString widest;
    Qt::Alignment alignment;
    // A pointer to a member lets load() fill every value column with one loop, reading row.*value.
    QString CharacterRow::*value; // nullptr for the number column
};

// The order here is the order of the grid columns. It must agree with NumberColumn and NameColumn
// below, and the number of entries with ColumnCount, which bounds the loops over this table.
const std::array<ListColumn, 6> Columns{{
    {{"ListNakamaNo1", "ListNakamaNo2", "ListHitoNo"},
     {QStringLiteral("枠番号（1～16）"), QStringLiteral("枠番号（17～32）"), QStringLiteral("固有番号")},
     nullptr,
     {},
     QStringLiteral("00 00"),
     Qt::AlignHCenter,
     nullptr},
    {{"ListNakamaName1", "ListNakamaName2", "ListHitoName"},
     {QStringLiteral("名前（1～16）"), QStringLiteral("名前（17～32）"),
      QStringLiteral("人間メンバーの名前")},
     "Label3",
     QStringLiteral("名前"),
     QStringLiteral("ＷＷＷＷＷＷＷＷ"),
     Qt::AlignLeft,
     &CharacterRow::name},
    {{"ListZokusei1", "ListZokusei2", "ListZokusei3"},
     {QStringLiteral("属性（1～16）"), QStringLiteral("属性（17～32）"),
      QStringLiteral("人間メンバーの属性")},
     "LabelZokusei",
     QStringLiteral("属性"),
     QStringLiteral("N/N"),
     Qt::AlignHCenter,
     &CharacterRow::alignment},
    {{"ListLevel1", "ListLevel2", "ListLevel3"},
     {QStringLiteral("レベル（1～16）"), QStringLiteral("レベル（17～32）"),
      QStringLiteral("人間メンバーのレベル")},
     "LabelLevel",
     QStringLiteral("Level"),
     QStringLiteral("255"),
     Qt::AlignRight,
     &CharacterRow::level},
    {{"ListHP1", "ListHP2", "ListHP3"},
     {QStringLiteral("ＨＰ（1～16）"), QStringLiteral("ＨＰ（17～32）"),
      QStringLiteral("人間メンバーのＨＰ")},
     "LabelHP",
     QStringLiteral("HP"),
     QStringLiteral("-32768/-32768"),
     Qt::AlignRight,
     &CharacterRow::hp},
    {{"ListMP1", "ListMP2", "ListMP3"},
     {QStringLiteral("ＭＰ（1～16）"), QStringLiteral("ＭＰ（17～32）"),
      QStringLiteral("人間メンバーのＭＰ")},
     "LabelMP",
     QStringLiteral("MP"),
     QStringLiteral("-32768/-32768"),
     Qt::AlignRight,
     &CharacterRow::mp},
}};

// Indices both into Columns and into the second dimension of columns_; they change together with
// the order of the table above.
constexpr int NumberColumn = 0;
constexpr int NameColumn = 1;

} // namespace

FormChaSentaku::FormChaSentaku()
    : binding_(new Binding(this, Takes::Live, [this] { return editor_.changed(); })) {
    setupForm(this, "FormChaSentaku", QStringLiteral("編集するキャラクターの選択"));

    nakama_ = named(new QRadioButton(QStringLiteral("ステータス画面のリストから選択")),
                    QStringLiteral("OptionNakama"), QStringLiteral("ステータス画面のリストから選択"));
    ningen_ = named(new QRadioButton(QStringLiteral("人間メンバーから選択")), QStringLiteral("OptionNingen"),
                    QStringLiteral("人間メンバーから選択"));
    // Set before the button is bound below, so no mode change is reported to the editor for it.
    nakama_->setChecked(true);

    // Must come before the bindings and the first refresh(), which use the lists it stores in
    // columns_.
    QGridLayout* table = buildTable();

    ue_ = commandButton(QStringLiteral("CommandUe"), QStringLiteral("Ａ"));
    sita_ = commandButton(QStringLiteral("CommandSita"), QStringLiteral("Ｖ"));
    for (auto [b, help] : {std::pair{ue_, QStringLiteral("前のページ（1～16）")},
                           std::pair{sita_, QStringLiteral("次のページ（17～32）")}}) {
        b->setToolTip(help);
        b->setAccessibleName(help);
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true); // the window keeps its shape on every page
        b->setSizePolicy(policy);
        b->setFixedWidth(b->sizeHint().height() * 2);
    }
    auto* pages = new QVBoxLayout;
    pages->addWidget(ue_);
    pages->addStretch();
    pages->addWidget(sita_);
    // Column ColumnCount is the one just right of the last data column, and row 1 is the row of
    // the lists, so the page buttons stand beside them.
    table->addLayout(pages, 1, ColumnCount);

    ok_ = commandButton(QStringLiteral("CommandOK"), QStringLiteral("選択OK"));
    dame_ = commandButton(QStringLiteral("CommandDame"), QStringLiteral("やめる"));
    setDefaultButton(this, ok_);
    setEscapeButton(this, dame_);

    auto* modes = new QHBoxLayout;
    modes->addWidget(nakama_);
    modes->addWidget(ningen_);
    modes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(dame_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addLayout(table);
    layout->addLayout(buttons);

    // A button shows as checked while the editor's mode is its own, so the mode is kept in editor_
    // and not in the buttons.
    for (auto [option, mode] : {std::pair{nakama_, ChaSentakuEditor::Mode::Comp},
                                std::pair{ningen_, ChaSentakuEditor::Mode::Humans}})
        binding_->check(
            option, [this, mode] { return editor_.mode() == mode; },
            [this, mode](bool) {
                editor_.setMode(mode);
                refresh();
            });
    connect(sita_, &QPushButton::clicked, this, [this] {
        editor_.nextPage();
        refresh();
    });
    connect(ue_, &QPushButton::clicked, this, [this] {
        editor_.previousPage();
        refresh();
    });
    for (List list : {List::Page1, List::Page2, List::Humans}) {
        // The selection is taken from the name column alone; refresh() copies it to the other
        // columns, which are disabled.
        QListWidget* names = columns_[int(list)][NameColumn];
        // A row chosen in the shown list (only the shown list takes a selection).
        binding_->selection(
            names, [this, list] { return editor_.selectedRow(list).value_or(-1); },
            [this, list](int row) {
                // The widget's -1 for no row becomes nullopt in the editor, and the getter above
                // turns nullopt back into -1.
                editor_.select(list, row >= 0 ? std::optional(row) : std::nullopt);
                refresh();
            });
        // Goes through the OK button, so a double click takes the same path through choose() as a
        // press.
        pressOnDoubleClick(names, ok_);
    }
    onClick(ok_, this, AfterFailure::Stay, [this] { choose(); });
    connect(dame_, &QPushButton::clicked, this, [this] { returnToEditList(this); });

    // Without this, the lists of all three pages and both number headings would be visible on top
    // of each other until load() runs.
    refresh();
    finishForm(this);
    // Of the columns of a page, only the names accept the focus.
    columns_[int(List::Page1)][NameColumn]->setFocus();
}

// Makes the lists of all pages, three to a grid cell, and stores them in columns_. It also sets
// rowHeight_, which addRow() needs.
QGridLayout* FormChaSentaku::buildTable() {
    // One fixed-pitch font, one width per column and one height per row for every list,
    // so that the columns of a page read as one table under their headings.
    const QFont font = fixedPitchJapaneseFont();
    const QFontMetrics metrics(font);
    // The sample has a kanji, a capital and a letter with a descender, so that rows fit mixed
    // text, with 4 pixels to spare. It is set before the first addRow() below, which would
    // otherwise make rows of height 0.
    rowHeight_ = metrics.boundingRect(QStringLiteral("名Ag")).height() + 4;
    // Indexed like columns_: page 1, page 2, humans.
    const QStringList numbers[3] = {slotNumbers(1), slotNumbers(2), humanIdTexts()};

    auto* table = new QGridLayout;
    table->setHorizontalSpacing(0);
    table->setVerticalSpacing(2);
    auto heading = [&](const QString& text, const QString& objectName) {
        auto* label = new QLabel(text);
        label->setObjectName(objectName);
        label->setFont(font);
        return label;
    };
    slotHeading_ = heading(QStringLiteral("？/32"), QStringLiteral("Label5"));
    idHeading_ = heading(QStringLiteral("固有番号"), QStringLiteral("Label2"));
    // Both headings lie in the same cell; refresh() shows the one that suits the mode.
    table->addWidget(slotHeading_, 0, NumberColumn, Qt::AlignHCenter);
    table->addWidget(idHeading_, 0, NumberColumn, Qt::AlignHCenter);
    for (int c = 0; c < ColumnCount; ++c) {
        const ListColumn& col = Columns[c];
        // Wide enough for its widest text and for its heading.
        int width = metrics.horizontalAdvance(col.widest);
        // The number column must fit both of its headings, since either may be shown above it.
        if (c == NumberColumn) {
            width = std::max({width, metrics.horizontalAdvance(slotHeading_->text()),
                              metrics.horizontalAdvance(idHeading_->text())});
        } else {
            auto* label = heading(col.heading, QString::fromLatin1(col.headingName));
            table->addWidget(label, 0, c, col.alignment); // over its column's texts
            width = std::max(width, metrics.horizontalAdvance(col.heading));
        }
        for (int l = 0; l < 3; ++l) {
            auto* list = named(new QListWidget, QString::fromLatin1(col.control[l]), col.accessibleName[l]);
            list->setFont(font);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            // The frame takes its width on both sides, so it is added twice to the room for the
            // contents.
            const int frame = 2 * list->frameWidth();
            // Exactly SlotsPerPage rows high, so a full page fits although the scroll bars are
            // off; the 13 humans leave the last rows blank. The fixed width is also what addRow()
            // reads, so this must come before any row is added.
            list->setFixedSize(width + metrics.averageCharWidth() + frame, rowHeight_ * SlotsPerPage + frame);
            if (c != NameColumn) {
                // The number and value columns only show; their text stays readable.
                list->setEnabled(false);
                list->setFocusPolicy(Qt::NoFocus);
                readableWhenDisabled(list);
            }
            if (c == NameColumn)
                noUnselectedCurrentRow(list); // "選択OK" takes the selected row only
            // The numbers do not depend on the save, so they are filled once here, and load()
            // leaves this column alone.
            if (c == NumberColumn)
                for (const QString& n : numbers[l])
                    addRow(list, n, col.alignment);
            columns_[l][c] = list;
            table->addWidget(list, 1, c, Qt::AlignTop);
        }
    }
    return table;
}

// On an error it returns before the columns are touched, so they keep their earlier rows.
std::optional<SaveError> FormChaSentaku::load() {
    if (auto error =
            loadFromSession([&](const SaveImage& save) { return editor_.load(save, session().layout); }))
        return error;
    // The rows come in as a span, so passing them by value copies only the view and not the
    // characters.
    auto fill = [this](List list, auto rows) {
        for (int c = 0; c < ColumnCount; ++c) {
            // The number column has no member to read and keeps its texts from buildTable().
            if (!Columns[c].value)
                continue;
            QListWidget* column = columns_[int(list)][c];
            // Emptied first, so that a second load() replaces the rows instead of adding to them.
            column->clear();
            for (const CharacterRow& row : rows)
                addRow(column, row.*Columns[c].value, Columns[c].alignment);
        }
    };
    // first() and last() need at least SlotsPerPage rows. With 32 slots and 16 to a page they give
    // slots 1 to 16 and 17 to 32, without overlap.
    fill(List::Page1, std::span(editor_.slotRows()).first(SlotsPerPage));
    fill(List::Page2, std::span(editor_.slotRows()).last(SlotsPerPage));
    fill(List::Humans, std::span(editor_.humanRows()));
    // Clearing the columns dropped their selections, so they are set again from the editor.
    refresh();
    return std::nullopt;
}

void FormChaSentaku::addRow(QListWidget* list, const QString& text, Qt::Alignment alignment) const {
    // Every row of every column has one height, whatever script its text is in.
    auto* item = new QListWidgetItem(text, list);
    // The column's alignment is horizontal only; the vertical part is added here.
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // The width is that of the list without its frame, so a row fills the list exactly.
    item->setSizeHint(QSize(list->width() - 2 * list->frameWidth(), rowHeight_));
}

// Brings every widget into line with editor_. It has to follow each change of mode, page or
// selection, since most of what it sets is not bound.
void FormChaSentaku::refresh() {
    // Shows the bound parts, which are the two mode buttons and the selections in the name
    // columns; the loop below does the other columns.
    binding_->show();
    const List shown = editor_.shownList();
    for (List list : {List::Page1, List::Page2, List::Humans}) {
        const std::optional<int> row = editor_.selectedRow(list);
        for (QListWidget* column : columns_[int(list)]) {
            column->setVisible(list == shown);
            if (column == columns_[int(list)][NameColumn])
                continue; // bound to the model's selection
            // The chosen row shows across all columns of the page.
            const QSignalBlocker quiet(column);
            // The count is checked because the value columns are empty until load() has run. Row 2
            // of page 2, for example, marks slot 19 in each of its columns.
            if (row && *row < column->count()) {
                column->setCurrentRow(*row);
            } else {
                column->clearSelection();
                // No current row either, so that taking the focus does not make row 0 one.
                column->setCurrentIndex(QModelIndex());
            }
        }
    }
    // The two headings share a cell, so exactly one mode may show each.
    slotHeading_->setVisible(editor_.mode() == ChaSentakuEditor::Mode::Comp);
    idHeading_->setVisible(editor_.mode() == ChaSentakuEditor::Mode::Humans);
    ue_->setVisible(editor_.previousPageShown());
    sita_->setVisible(editor_.nextPageShown());
    ok_->setEnabled(editor_.okEnabled());
}

// Three outcomes: no choice does nothing, a text is the editor's refusal and is shown while the
// form stays open, and a target goes on to the status editor.
void FormChaSentaku::choose() {
    const auto choice = editor_.choose();
    if (!choice)
        return;
    if (const auto* refused = std::get_if<QString>(&*choice)) {
        showMessage(this, *refused, Text::ErrorTitle);
        return;
    }
    // Stored before showStatus(), so that the status editor finds the new target in the session.
    session().editTarget = std::get<EditTarget>(*choice);
    showStatus(this);
}

void showChaSentaku(QWidget* from) { openEditor(new FormChaSentaku, from, AfterFailure::EditList); }

} // namespace yk::ui
