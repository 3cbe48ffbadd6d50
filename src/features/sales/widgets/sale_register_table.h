#pragma once

// The sales register's table as its screen shows it: rows of one height drawn by the
// register's delegate, no grid or row numbers, both scroll bars always on, and the resizable
// header over a width set remembered per register shape.

class QObject;
class QTableView;
class QWidget;
class ResizableHeaderRow;
class SaleRegisterDelegate;
class SaleRegisterProxy;
class TableColumnSizes;

namespace sale_register {

// The width set of the admin or the compact register (sales or margins), its remembered
// widths read.
TableColumnSizes *makeColumnSizes(bool admin, bool marginMode, QObject *parent);

struct Table
{
    QTableView *view = nullptr;
    ResizableHeaderRow *header = nullptr;
};

// The table of proxy's rows drawn by delegate, its header over sizes' widths.
Table makeTable(SaleRegisterProxy *proxy, SaleRegisterDelegate *delegate, TableColumnSizes *sizes,
                QWidget *parent);

} // namespace sale_register
