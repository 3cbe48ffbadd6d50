#pragma once

// The stamp-duty desk's rows as a register: the report's deals in the server's order, the
// keys ticked for settling and the payer chosen per deal, and the proxy that applies the
// view, the type chips, the deal-date range and the search. Ticks and payer choices are kept
// by row key, so they survive a change of view or filter and a reload.

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "features/payments/models/stamp_row.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace stamp_desk {

enum Column {
    TickColumn,
    DealColumn,
    TypeColumn,
    DateColumn,
    PartyColumn,
    AssociateColumn,
    ProductColumn,
    QtyColumn,
    StampColumn,
    PendingColumn,
    PayerColumn,
    SettledOnColumn,
    ActionColumn,
    ColumnCount
};

// How a cell is drawn (CellKindRole).
enum class CellKind { Text, Dash, TypeTag, PayerSelector, SettleButton };

enum Role {
    KeyRole = Qt::UserRole + 0x700,
    CellKindRole,
    AccentRole,        // QColor of a type tag or a figure
    PayerValuesRole,   // QStringList of the row's option codes
    PayerCaptionsRole, // QStringList of their captions
    BusyRole           // bool: a settle request runs; settle buttons are disabled
};

// Whether the view shows column.
bool showsColumn(View view, int column);

} // namespace stamp_desk

class StampSettlementModel : public RegisterModel
{
    Q_OBJECT
public:
    explicit StampSettlementModel(QObject *parent = nullptr);

    // Replaces the rows. A newly listed deal gets its suggested payer; an earlier pick of a
    // deal still listed stays. Keys no longer listed leave the choices, and keys of deals no
    // longer open leave the selection.
    void setRows(const QList<stamp_desk::StampRow> &rows);
    const QList<stamp_desk::StampRow> &rows() const { return m_rows; }
    const stamp_desk::StampRow &rowAt(int row) const { return m_rows.at(row); }
    int rowOfKey(const QString &key) const;

    // The payer heading follows the view.
    void setView(stamp_desk::View view);

    // The chosen payer of a row: the pick stored under its key, else its suggested payer.
    QString chosenPayer(const stamp_desk::StampRow &row) const;
    void setChosenPayer(const QString &key, const QString &code);

    const QSet<QString> &selectedKeys() const { return m_selected; }
    bool isSelected(const QString &key) const { return m_selected.contains(key); }
    void setSelected(const QString &key, bool on);
    void setSelected(const QList<QString> &keys, bool on);
    void clearSelection();
    // Every loaded row whose key is selected, in row order.
    QList<stamp_desk::StampRow> selectedRows() const;
    // The sum of pending_stamp over selectedRows() (paise).
    qint64 selectedAmount() const;

    // While a settle request runs the settle buttons are drawn disabled.
    void setSettling(bool settling);
    bool isSettling() const { return m_settling; }

    int pendingCount() const;
    int settledCount() const;
    int nilCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // One token: the trimmed, lower-cased query, looked for inside one field.
    QList<QByteArray> searchTokens(const QString &query) const override;
    QVariant sortKey(int row, int column) const override;

signals:
    void selectionChanged();
    void payerChosen(const QString &key);

protected:
    QString buildSearchIndex(int row) const override;

private:
    void rowsChanged(const QSet<QString> &keys);

    QList<stamp_desk::StampRow> m_rows;
    QSet<QString> m_selected;
    QHash<QString, QString> m_payer;
    stamp_desk::View m_view = stamp_desk::View::Pending;
    bool m_settling = false;
};

// The rows the desk shows, in the report's order.
class StampSettlementProxy : public RegisterProxy
{
    Q_OBJECT
public:
    explicit StampSettlementProxy(QObject *parent = nullptr);

    const stamp_desk::Filters &filters() const { return m_filters; }
    void setFilters(const stamp_desk::Filters &filters);

    QList<stamp_desk::StampRow> shownRows() const;
    // The shown rows that can be ticked: neither settled nor nil.
    QList<stamp_desk::StampRow> selectableRows() const;

protected:
    bool acceptsRow(int sourceRow) const override;

private:
    stamp_desk::Filters m_filters;
};
