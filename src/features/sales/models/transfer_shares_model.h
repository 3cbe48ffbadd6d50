#pragma once

// The rows of the transfer desk: the server's transfer objects as they came, the search that
// narrows them, and the 16 cells of a row. Serial numbers count the rows shown, from 1.

#include "features/sales/models/searched_rows_model.h"

#include <QSet>

class QJsonValue;

class TransferSharesModel : public SearchedRowsModel
{
    Q_OBJECT
public:
    enum Column {
        SnoColumn,
        RequestDateColumn,
        RequestTimeColumn,
        SaleCodeColumn,
        SaleQtyColumn,
        ProductColumn,
        IsinColumn,
        CmlColumn,
        ClientColumn,
        AssociateColumn,
        PanColumn,
        PaidColumn,
        BalanceColumn,
        DeliveryColumn,
        ChangeStatusColumn,
        ActionColumn,
        ColumnCount
    };

    explicit TransferSharesModel(QObject *parent = nullptr);

    // Headings and starting widths, by column.
    static QStringList headings();
    static QList<qreal> startingWidths();

    // The row shown at position row.
    QJsonObject rowAt(int row) const;

    // A delivery request of the sale is running: its status drop-down is disabled.
    void setBusy(qint64 saleId, bool busy);
    bool isBusy(qint64 saleId) const { return m_busy.contains(saleId); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // ---- Reading one transfer row

    // The rows whose delivery_status is not exactly "DELIVERED", in their order.
    static QList<QJsonObject> undelivered(const QList<QJsonObject> &rows);
    // Whether the row matches a search text (trimmed, any letter case; blank matches all).
    static bool matches(const QJsonObject &row, const QString &query);
    // The sale's id; 0 when the row has none.
    static qint64 saleId(const QJsonObject &row);
    // "dd-MM-yyyy" of an ISO date or date-time; other text as it came; empty when absent.
    static QString shownDate(const QJsonValue &value);
    // The first 8 characters (hh:mm:ss) of a longer time; shorter text as it came.
    static QString shownTime(const QJsonValue &value);
    // An amount with the rupee sign, Indian grouping and paise; empty when absent; 0 when
    // the value is not an amount.
    static QString shownAmount(const QJsonValue &value);
    // The amount exact to the paisa as plain digits ("123456.70"), for copying; empty when
    // absent; text that is not an amount as it came.
    static QString copiedAmount(const QJsonValue &value);
    // The quantity still to deliver: remaining_quantity, else sale_qty, else 0.
    static qint64 remainingQuantity(const QJsonObject &row);
    // delivered_quantity as a whole number, 0 when absent.
    static qint64 deliveredQuantity(const QJsonObject &row);

private:
    QVariant cell(const QJsonObject &row, int shownRow, int column, int role) const;

    QSet<qint64> m_busy;
};
