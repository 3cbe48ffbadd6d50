#pragma once

// The rows of the sale approval queue: the sale objects as the server sent them, in the order
// given, with each row's BACKDATED age worked out once when the rows are set. Columns of the
// wide table; the card list reads the same rows through the roles.

#include <QAbstractTableModel>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace sale_approval {

enum Column {
    ClientColumn,
    ProductColumn,
    AmountColumn,
    SaleDateColumn,
    RequestedColumn,
    StatusColumn,
    ActionColumn,
    ColumnCount
};

enum Role {
    RecordRole = Qt::UserRole + 0x700, // QJsonObject: the row as sent
    SaleIdRole,                        // qint64
    StatusRole,                        // the status upper-cased
    StatusKindRole,                    // int of StatusKind
    BackdatedRole,                     // bool
    AgeRole,                           // int days; invalid when the date is unreadable
    ClientRole,                        // card texts
    ProductRole,
    SaleDateRole,
    AmountRole,
    RequestedRole,
};

// The starting widths of the columns.
QList<qreal> columnWidths();

} // namespace sale_approval

class SaleApprovalModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SaleApprovalModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Ages are counted to today (India calendar) unless a day is given.
    void setRecords(const QList<QJsonObject> &records, const QDate &today = {});
    const QList<QJsonObject> &records() const { return m_records; }
    QJsonObject recordAt(int row) const { return m_records.value(row); }
    std::optional<int> ageAt(int row) const;

private:
    QList<QJsonObject> m_records;
    QList<std::optional<int>> m_ages;
};
