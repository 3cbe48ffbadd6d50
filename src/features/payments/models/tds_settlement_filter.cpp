/*
 * Shows the model's rows that pass the current filter, re-evaluating them whenever setFilter
 * replaces it. Without a TdsSettlementModel as source it shows nothing.
 */
#include "features/payments/models/tds_settlement_filter.h"

#include "features/payments/models/tds_settlement_model.h"

TdsSettlementFilter::TdsSettlementFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void TdsSettlementFilter::setFilter(const tds::Filter &filter)
{
    m_filter = filter;
    invalidateFilter();
}

QList<TdsRow> TdsSettlementFilter::shownRows() const
{
    const auto *source = qobject_cast<const TdsSettlementModel *>(sourceModel());
    QList<TdsRow> out;
    if (!source)
        return out;
    out.reserve(rowCount());
    // Walking proxy rows and mapping each back keeps the displayed order; a proxy row number must
    // not index source->rows() directly.
    for (int row = 0; row < rowCount(); ++row)
        out.append(source->rows().at(mapToSource(index(row, 0)).row()));
    return out;
}

bool TdsSettlementFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *source = qobject_cast<const TdsSettlementModel *>(sourceModel());
    if (!source || sourceRow < 0 || sourceRow >= source->rows().size())
        return false;
    return m_filter.accepts(source->rows().at(sourceRow));
}
