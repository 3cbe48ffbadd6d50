#pragma once

// The table of a register: every row has the same fixed height, so laying out a hundred
// thousand rows costs nothing and scrolling stays smooth; a change of the shown rows is laid
// out at once and painted once; cell text is drawn without OpenType shaping.

#include <QFont>

class QTableView;

namespace register_view {

// Sets view up as a register table: fixed rows of rowHeight (no row is sized to its contents),
// the view's font as a cellFont(), and the layout done as soon as the rows change, so that a
// keystroke paints once (Qt otherwise paints, lays out on the next turn of the event loop and
// paints again). Call after view->setModel().
void setUp(QTableView *view, int rowHeight);

// font without OpenType shaping. Latin letters, digits and the rupee sign need none (Qt still
// shapes the scripts that do); skipping it halves the cost of painting a screenful of cells.
// For the fonts a register's delegate draws and measures with.
QFont cellFont(QFont font);
// The same, made once for each font and kept with the font engine it finds, for a delegate
// that asks for its fonts in every cell of every paint. UI thread.
QFont keptCellFont(const QFont &font);

} // namespace register_view
