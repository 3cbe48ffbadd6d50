#pragma once

// The signed-in user's due payments: the server's rows as they came, the search that narrows
// them and the wide table's 15 cells. Values show as sent; only net_payable is read, as
// money, for the total.

#include "features/sales/models/searched_rows_model.h"

class DuePaymentsModel : public SearchedRowsModel
{
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        SalePersonColumn,
        ClientColumn,
        AssociateColumn,
        DealCodeColumn,
        DateColumn,
        CategoryColumn,
        ProductColumn,
        LandingColumn,
        QuantityColumn,
        StampColumn,
        TcsColumn,
        GrossColumn,
        PaidColumn,
        NetColumn,
        ColumnCount
    };

    explicit DuePaymentsModel(QObject *parent = nullptr);

    // The rows the search lets through, in order.
    QList<QJsonObject> shownRows() const;
    // The sum of net_payable over the shown rows, in paise.
    qint64 totalDuePaise() const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether the row matches a search text (trimmed, any letter case; blank matches all):
    // client and associate names joined by a blank, deal code, sale person or product.
    static bool matches(const QJsonObject &row, const QString &query);
    // A value as sent: text as it is, a number in its plain decimal form, nothing for null.
    static QString shown(const QJsonObject &row, const QString &key);
};
