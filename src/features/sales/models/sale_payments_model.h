#pragma once

// The payments of one sale as the transfer desk shows them: date, amount (exact to the paisa,
// with a copy button), mode, UTR number and status, as the server sent them.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

class SalePaymentsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { DateColumn, AmountColumn, ModeColumn, UtrColumn, StatusColumn, ColumnCount };

    explicit SalePaymentsModel(QObject *parent = nullptr);

    void setPayments(const QList<QJsonObject> &payments);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_payments;
};
