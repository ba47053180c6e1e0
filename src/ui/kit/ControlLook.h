#pragma once
// How controls look beyond their style: disabled ones as readable as the rest, and a list
// whose rows look chosen only when they are.
class QAbstractItemView;
class QWidget;

namespace yk::ui {

// A disabled control drawn in the normal text colours, a chosen row in the normal
// highlight: it takes no input but stays as readable as the enabled controls beside it. A
// box keeps its disabled background; a list takes the normal one.
void readableWhenDisabled(QWidget* w);
// A list in which a row looks chosen only when it is selected: no current-row frame on
// an unselected row, and taking the focus chooses nothing (the first arrow key then
// selects the first row). While it has the keyboard and nothing selected, it shows so
// by a frame around its rows (markFocusWithoutSelection).
void noUnselectedCurrentRow(QAbstractItemView* view);
// A list that has the keyboard but no selected row shows a frame in the highlight colour
// around its rows, a mark that chooses no row.
void markFocusWithoutSelection(QAbstractItemView* view);

} // namespace yk::ui
