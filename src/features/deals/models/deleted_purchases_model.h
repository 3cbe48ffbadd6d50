#pragma once

// The recycle bin's rows: the deleted purchase objects as the server sends them, with the deal
// code, "product | supplier" over "Deleted by: ...", and the restore and delete-forever
// buttons.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSet>

namespace deleted_purchases {
enum Column { DealColumn, DetailColumn, ActionColumn, ColumnCount };
}

class DeletedPurchasesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DeletedPurchasesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setRecords(const QList<QJsonObject> &records);
    const QList<QJsonObject> &records() const { return m_records; }
    // The row of the purchase with that id, -1 when none.
    int rowOf(qint64 id) const;

    void setBusy(qint64 id, bool busy);
    bool isBusy(qint64 id) const { return m_busy.contains(id); }

private:
    QList<QJsonObject> m_records;
    QSet<qint64> m_busy;
};
