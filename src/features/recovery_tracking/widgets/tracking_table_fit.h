#pragma once

class QTableView;

namespace tracking_table_fit {

// Makes table tall enough to show all its rows (after sizing them to their content), so that the
// page scrolls instead of the table.
void fitToRows(QTableView *table);

} // namespace tracking_table_fit
