/*
 * Drains a layout item by item, descending into nested layouts.
 */
#include "features/lms_dashboards/widgets/layout_clear.h"

#include <QLayout>
#include <QWidget>

void layout_clear::clear(QLayout *layout, const QList<QWidget *> &keep)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            if (!keep.contains(w)) {
                // deleteLater() waits for the event loop; hiding keeps the old widget from showing
                // until then.
                w->hide();
                w->deleteLater();
            }
        } else if (QLayout *nested = item->layout()) {
            clear(nested, keep);
        }
        delete item; // a nested layout is its own item
    }
}
