#pragma once

// The rows of the TDS settlement desk with the settler chosen for each (kept across reloads
// while the row is still listed), and the cells of the desk's table.

#include "features/payments/models/tds_row.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

namespace tds {

enum Column {
    DealColumn,
    KindColumn,
    TypeColumn,
    DateColumn,
    PartyColumn,
    AssociateColumn,
    VendorTdsColumn,
    AssociateTdsColumn,
    ClientTdsColumn,
    TotalColumn,
    PaidColumn,
    PendingColumn,
    SettledByColumn,
    SettledByNameColumn,
    RefColumn,
    SettledOnColumn,
    ActionColumn,
    ColumnCount
};

enum Role {
    KeyRole = Qt::UserRole + 1, // the row key
    StateRole,                  // int(TdsRow::State)
    ClientRole,                 // bool: a client TDS row
    SettlerRole,                // the picked settler value
    SettlerOptionsRole,         // QStringList of option labels, in order
    SettlerIndexRole,           // the option shown by the drop-down (0 when the pick is none)
    ChipRole,                   // the tag text of the kind and type columns
    ActionRole,                 // "Settle", "Record" or "" (no action)
};

} // namespace tds

class TdsSettlementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TdsSettlementModel(QObject *parent = nullptr);

    // Takes over a load's rows: a row without a choice gets its suggested settler; choices of
    // rows no longer listed are dropped.
    void setRows(QList<TdsRow> rows);
    const QList<TdsRow> &rows() const { return m_rows; }
    const tds::SettlerChoices &choices() const { return m_choices; }
    std::optional<TdsRow> rowOf(const QString &key) const;

    // Stores value as the row's settler.
    void setSettler(const QString &key, const QString &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString displayText(const TdsRow &row, int column) const;

    QList<TdsRow> m_rows;
    tds::SettlerChoices m_choices;
};
