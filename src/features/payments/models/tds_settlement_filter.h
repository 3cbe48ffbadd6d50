#pragma once

// The rows of the TDS desk that its view, type, deal-date range and search keep, in row order.

#include "features/payments/models/tds_row.h"

#include <QSortFilterProxyModel>

class TdsSettlementFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TdsSettlementFilter(QObject *parent = nullptr);

    const tds::Filter &filter() const { return m_filter; }
    void setFilter(const tds::Filter &filter);

    // The rows shown, in their order.
    QList<TdsRow> shownRows() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    tds::Filter m_filter;
};
