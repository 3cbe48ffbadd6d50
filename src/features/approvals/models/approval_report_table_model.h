#pragma once

// The rows of the approval report's table: one approvals inbox item per row, in the server's
// order, with the report's fourteen columns.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

class ApprovalReportTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        TypeColumn,
        DateColumn,
        CodeColumn,
        PartyColumn,
        AmountColumn,
        RequestedByColumn,
        RequestedDateColumn,
        RequestedTimeColumn,
        DecidedByColumn,
        DecidedDateColumn,
        DecidedTimeColumn,
        TatColumn,
        StatusColumn,
        ReasonColumn,
        ColumnCount
    };
    // The code's copy label ("Sale code" or "Deal code") on the code column.
    enum Role { ItemRole = Qt::UserRole + 1, CopyLabelRole };

    explicit ApprovalReportTableModel(QObject *parent = nullptr);

    void setItems(const QList<QJsonObject> &items);
    const QList<QJsonObject> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cellText(const QJsonObject &item, int column) const;
    QList<QJsonObject> m_items;
};
