#include "features/recovery_tracking/widgets/tracking_table_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace tracking_table_fit {

void fitToRows(QTableView *table)
{
    if (!table || !table->model())
        return;
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->height() + 2 * table->frameWidth() +
                 table->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < table->model()->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setMinimumHeight(height);
}

} // namespace tracking_table_fit
