#pragma once

// The buy report's table as its screen shows it: the resizable table over the proxy's rows,
// rows of the list's height in alternating colours, both scroll bars always on, sorting by
// the headers, and the list's delegate on the columns it draws.

#include <QString>

class PurchaseListDelegate;
class PurchaseListProxy;
class QWidget;
class ResizableDataTable;

namespace purchase_list {

// The table whose column widths are remembered under tableId.
ResizableDataTable *makeTable(const QString &tableId, PurchaseListProxy *proxy,
                              PurchaseListDelegate *delegate, QWidget *parent);

} // namespace purchase_list
