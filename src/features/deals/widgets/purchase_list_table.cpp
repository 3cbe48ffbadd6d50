/*
 * Assembles the buy report's table in one pass: the proxy goes into a ResizableDataTable, whose
 * inner view then gets its colours, row height, scroll bars and delegate. The caller gets the
 * finished table back and supplies both the proxy and the delegate.
 */
#include "features/deals/widgets/purchase_list_table.h"

#include "core/register/register_view.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_list_delegate.h"

#include <QPalette>
#include <QTableView>

namespace purchase_list {

ResizableDataTable *makeTable(const QString &tableId, PurchaseListProxy *proxy,
                              PurchaseListDelegate *delegate, QWidget *parent)
{
    ResizableDataTable::Options options;
    options.defaultColumnWidth = 150;
    options.minColumnWidth = 60;
    auto *table = new ResizableDataTable(tableId, proxy, options, parent);
    table->setObjectName(QStringLiteral("buyReportTable"));
    QTableView *view = table->view();
    view->setAlternatingRowColors(true);
    // This is a copy, so the stripe colour reaches the view only through setPalette below.
    QPalette pal = view->palette();
    pal.setColor(QPalette::AlternateBase, purchase_look::color(purchase_look::stripe));
    view->setPalette(pal);
    register_view::setUp(view, purchase_look::rowHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setMouseTracking(true);
    for (int c = 0; c < ColumnCount; ++c) {
        switch (c) {
        case TypeColumn:
        case StatusColumn:
        case RejectReasonColumn:
        case DealCodeColumn:
        case ProductFullColumn:
        case QtyColumn:
        case StampByColumn:
        case DeliveryColumn:
        case VendorPayColumn:
        case AssociatePayColumn:
        case TdsPayColumn:
        case BuyDealNoteColumn:
        case ActionColumn:
            // Qt views do not take ownership of a delegate, so it must outlive the view. Columns
            // not listed here keep the view's default one.
            view->setItemDelegateForColumn(c, delegate);
            break;
        default:
            break;
        }
    }
    // Switching sorting on also makes Qt sort at once by the header's current section and order.
    view->setSortingEnabled(true);
    return table;
}

} // namespace purchase_list
