#pragma once

// The deleted sales' rows: the objects of the deleted-sales list as the server sends them (sale
// code with a copy button, product, client, quantity, who deleted it) and the restore and
// delete-forever buttons, drawn by the purchase desk's list delegate.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSet>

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

class DeletedSalesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DeletedSalesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setRecords(const QList<QJsonObject> &records);
    const QList<QJsonObject> &records() const { return m_records; }
    // The row of the sale with that id, -1 when none.
    int rowOf(qint64 id) const;
    // The sale code of the sale with that id; empty when none.
    QString saleCodeOf(qint64 id) const;

    void setBusy(qint64 id, bool busy);
    bool isBusy(qint64 id) const { return m_busy.contains(id); }

private:
    QList<QJsonObject> m_records;
    QSet<qint64> m_busy;
};
