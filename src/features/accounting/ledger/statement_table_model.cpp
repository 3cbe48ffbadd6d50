/*
 * Shows an account statement as a flat, read-only table. setStatement takes the text rows from
 * statement_export::pdfRows and marks each one by its position; data() then only reads the stored
 * cells and marks. A new statement replaces all rows inside a model reset, so indexes held from
 * before are no longer valid.
 */
#include "features/accounting/ledger/statement_table_model.h"

#include "features/accounting/ledger/statement_export.h"

#include <QBrush>
#include <QColor>
#include <QFont>

StatementTableModel::StatementTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void StatementTableModel::setStatement(const QJsonObject &statement)
{
    beginResetModel();
    m_rows.clear();
    // The same rows as the PDF: opening, lines, then the three totals.
    const QList<QStringList> rows = statement_export::pdfRows(statement);
    // The marks rest on pdfRows ending with exactly three totals. With two vouchers there are six
    // rows: row 0 and rows 3 to 5 are bold, row 3 has the divider and row 5 is the closing.
    for (int i = 0; i < rows.size(); ++i) {
        Row row;
        row.cells = rows.at(i);
        const bool total = i >= rows.size() - 3;
        row.bold = i == 0 || total;
        row.closing = i == rows.size() - 1;
        row.dividerAbove = i == rows.size() - 3;
        m_rows.append(row);
    }
    endResetModel();
}

void StatementTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int StatementTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table, so the count there is 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StatementTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int StatementTableModel::fixedWidth(int column)
{
    static const int widths[ColumnCount] = {76, 72, 78, 100, 108, 0, 112, 112, 134};
    // A column out of range gives 0 as well, the same answer as Particulars, so 0 alone does not
    // prove a valid column.
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

QVariant StatementTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // value() gives an empty string for a cell the row lacks, where at() would require it to
        // exist.
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        // The comparison relies on the enum's order: Debit, Credit and Balance come last and are
        // aligned right, as headerData does for their titles.
        return QVariant::fromValue(Qt::Alignment(
            (index.column() >= DebitColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::FontRole:
        if (row.bold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (row.closing) {
            QColor tint(0x00, 0xB8, 0x53);
            // Mostly transparent, so the view's own background shows through the green.
            tint.setAlphaF(0.12);
            return QBrush(tint);
        }
        return {};
    case DividerAboveRole:
        return row.dividerAbove;
    }
    return {};
}

QVariant StatementTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Titles are found by section number and have to follow the Column enum.
    static const char *titles[ColumnCount] = {"Date",   "Time",    "Vch Type",
                                              "Vch ID", "Against", "Particulars",
                                              "Debit",  "Credit",  "Balance"};
    if (role == Qt::DisplayRole)
        return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section])
                                                     : QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (section >= DebitColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}
