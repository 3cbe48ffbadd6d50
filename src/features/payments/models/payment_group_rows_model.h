#pragma once

// The table of the payment group desk: one row per display row of the group (client stamp
// duty folded into its sale's first row), "Sr. No." first, then the payment columns.

#include "features/payments/models/payment_approval_rules.h"

#include <QAbstractTableModel>

namespace payment_approval {

enum RowRole {
    CellKindRole = Qt::UserRole + 0x770, // int of CellKind
    CopyLabelRole,                       // QString: the copy label of a code cell
};

} // namespace payment_approval

class PaymentGroupRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PaymentGroupRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // enriched: the rows with their approved deals, one per display row. pending: the group
    // is still to be decided.
    void setContent(const QList<payment_approval::DisplayRow> &rows,
                    const QList<QJsonObject> &enriched,
                    const QList<payment_approval::PaymentColumn> &columns, bool pending);
    const QList<payment_approval::PaymentColumn> &columns() const { return m_columns; }
    // The column of a heading; -1 when none.
    int columnOf(const QString &label) const;

private:
    QList<payment_approval::DisplayRow> m_rows;
    QList<QJsonObject> m_enriched;
    QList<payment_approval::PaymentColumn> m_columns;
    bool m_pending = false;
};
