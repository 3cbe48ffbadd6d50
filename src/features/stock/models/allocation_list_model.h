#pragma once

// The allocation list's rows: the server's allocation maps filtered by availability and
// searched, with their totals; and the table model that shows them.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

enum class AllocationFilter { available, soldOut, all };

namespace allocation_rows {

// Whether row passes the chip and the search text.
bool passes(const QJsonObject &row, AllocationFilter filter, const QString &search);
QList<QJsonObject> filtered(const QList<QJsonObject> &rows, AllocationFilter filter,
                            const QString &search);
// The sum of key over rows (missing counts as 0).
double total(const QList<QJsonObject> &rows, const QString &key);
// The row's allocation date in India time, or none; and as "dd-MM-yyyy".
QDateTime allocatedOnValue(const QJsonObject &row);
QString allocatedOn(const QJsonObject &row);
// A number as the list shows it: an integer without decimals; 0 when missing.
QString numberText(const QJsonValue &value);

} // namespace allocation_rows

class AllocationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit AllocationListModel(QObject *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    static QStringList headers();
    // Each column's share of the table's width, in the order of headers().
    static QList<int> widthShares();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_rows;
};
