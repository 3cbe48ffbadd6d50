#pragma once

// The table of a register never measures its rows: every row has the same fixed height, so
// laying out a hundred thousand rows costs nothing and scrolling stays smooth.

class QTableView;

namespace register_view {

// Fixed rows of rowHeight: no row is sized to its contents.
void setUniformRows(QTableView *view, int rowHeight);

} // namespace register_view
