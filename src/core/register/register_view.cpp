#include "core/register/register_view.h"

#include <QHeaderView>
#include <QTableView>

namespace register_view {

void setUniformRows(QTableView *view, int rowHeight)
{
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
}

} // namespace register_view
