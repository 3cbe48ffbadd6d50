/*
 * Repaints the button columns only when a permission has really changed, and leaves the busy marks
 * to the helper that the recycle bin models use too.
 */
#include "features/deals/models/deal_register_model.h"

#include "features/deals/models/purchase_list_model.h"

void DealRegisterModel::setPermissions(bool canReverse, bool canDelete)
{
    if (canReverse == m_canReverse && canDelete == m_canDelete)
        return;
    m_canReverse = canReverse;
    m_canDelete = canDelete;
    // With no rows the last index would be invalid.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, firstButtonColumn()), index(rows - 1, lastButtonColumn()));
}

void DealRegisterModel::setBusy(qint64 id, bool busy)
{
    purchase_list::setRowBusy(*this, m_busy, id, busy);
}
