#pragma once

// The bank book's two entry lists: the fifteen-column table (sortable by its headers) and the
// passbook-style ledger (opening line, one line per entry, the period's total and the closing
// balance). Both show the server's figures as sent; neither sums or recomputes anything.

#include "features/accounting/bank_book/bank_book_entry.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace bank_book {

// The table's headers, in column order.
QStringList tableHeaders();
// Whether a table column sorts when its header is clicked.
bool isSortable(int column);
// Sorts rows in place by the table column's key (numbers by value, texts lower-cased by
// character code); false (and nothing changes) for a column that does not sort.
bool sortEntries(QList<BankBookEntry> &rows, int column, bool ascending);

} // namespace bank_book

class BankBookTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        SrNo,
        Date,
        Particulars,
        PartyCode,
        Associate,
        VchType,
        VchNo,
        Against,
        Debit,
        Credit,
        Balance,
        Mode,
        UtrRef,
        Status,
        EnteredBy,
        ColumnCount
    };

    explicit BankBookTableModel(QObject *parent = nullptr);

    void setRows(const QList<BankBookEntry> &rows);
    const QList<BankBookEntry> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<BankBookEntry> m_rows;
};

class BankBookLedgerModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Date, Particulars, VchType, VchNo, Debit, Credit, Balance, ColumnCount };
    // Widths of the ledger's columns, in logical pixels.
    static constexpr int kWidths[ColumnCount] = {92, 280, 74, 96, 108, 108, 140};

    explicit BankBookLedgerModel(QObject *parent = nullptr);

    // The entries in their current order, the opening and the period's figures.
    void setBook(const QList<BankBookEntry> &rows, double opening, const QString &openingSide,
                 double cashIn, double cashOut, double closing, const QString &closingSide);

    // The seven texts of a line: the opening (row 0), the entries, "Current Total" and
    // "Closing Balance".
    QStringList line(int row) const;
    // The Particulars text of a line alone.
    QString particulars(int row) const;
    bool isBold(int row) const;
    bool isHighlighted(int row) const { return row == rowCount() - 1; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<BankBookEntry> m_rows;
    double m_opening = 0, m_cashIn = 0, m_cashOut = 0, m_closing = 0;
    QString m_openingSide, m_closingSide;
};
