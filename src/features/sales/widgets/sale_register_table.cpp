/*
 * Builds the sales register's column sizes and its table view. makeColumnSizes() turns the column
 * definitions of one register shape into a size set and loads it; makeTable() then lays a header
 * over such a set and joins model, delegate and view settings. The sizes must therefore exist
 * first.
 */
#include "features/sales/widgets/sale_register_table.h"

#include "core/register/register_view.h"
#include "core/widgets/resizable_data_table.h"
#include "features/sales/models/sale_register_model.h"
#include "features/sales/sale_register_look.h"
#include "features/sales/widgets/sale_register_delegate.h"

#include <QHeaderView>
#include <QTableView>

namespace look = sale_register_look;

namespace sale_register {

TableColumnSizes *makeColumnSizes(bool admin, bool marginMode, QObject *parent)
{
    QList<TableColumn> columns;
    for (const ColumnDef &def : columnsFor(admin, marginMode)) {
        TableColumn c;
        c.key = def.key;
        c.label = def.label;
        c.icon = def.icon;
        c.width = def.width;
        c.minWidth = look::minColumnWidth;
        columns << c;
    }
    // The id comes from the same two flags as the columns, so load() reads sizes that belong to
    // this column list.
    auto *sizes = new TableColumnSizes(columns, tableIdFor(admin, marginMode), parent);
    sizes->load();
    return sizes;
}

Table makeTable(SaleRegisterProxy *proxy, SaleRegisterDelegate *delegate, TableColumnSizes *sizes,
                QWidget *parent)
{
    Table table;
    QTableView *view = table.view = new QTableView(parent);
    view->setObjectName(QStringLiteral("saleRegisterTable"));
    view->setModel(proxy);
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events arrive only while a button is held, and no hover could follow
    // the pointer.
    view->setMouseTracking(true);
    // A view owns neither its model nor its delegate, so the caller must keep both alive.
    view->setItemDelegate(delegate);
    table.header = new ResizableHeaderRow(sizes, view);
    view->setHorizontalHeader(table.header);
    register_view::setUp(view, look::rowHeight);
    return table;
}

} // namespace sale_register
