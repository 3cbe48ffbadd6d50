#pragma once

// The recycle bin's rows: the deleted purchase objects as the server sends them, with the deal
// code, "product | supplier" over "Deleted by: ...", and the restore and delete-forever
// buttons.

#include "features/deals/models/deleted_records_model.h"

namespace deleted_purchases {
enum Column { DealColumn, DetailColumn, ActionColumn, ColumnCount };
}

class DeletedPurchasesModel : public DeletedRecordsModel
{
    Q_OBJECT
public:
    explicit DeletedPurchasesModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant recordData(const QJsonObject &record, int column, int role) const override;
};
