#pragma once

// The deleted sales' rows: the objects of the deleted-sales list as the server sends them (sale
// code with a copy button, product, client, quantity, who deleted it) and the restore and
// delete-forever buttons, drawn by the purchase desk's list delegate.

#include "features/deals/models/deleted_records_model.h"

namespace deleted_sales {
enum Column {
    CodeColumn,
    ProductColumn,
    ClientColumn,
    QuantityColumn,
    DeletedByColumn,
    ActionColumn,
    ColumnCount
};
}

class DeletedSalesModel : public DeletedRecordsModel
{
    Q_OBJECT
public:
    explicit DeletedSalesModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant recordData(const QJsonObject &record, int column, int role) const override;
};
