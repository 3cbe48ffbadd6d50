/*
 * Shows the display rows of one payment group as a table whose columns are set at run time. Column
 * 0 is a serial number made here, so payment column i of m_columns sits at table column i + 1, and
 * the lookups shift by one in either direction. Rows, enriched objects, columns and the pending
 * flag are replaced together in one model reset.
 */
#include "features/payments/models/payment_group_rows_model.h"

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>

PaymentGroupRowsModel::PaymentGroupRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

int PaymentGroupRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PaymentGroupRowsModel::columnCount(const QModelIndex &parent) const
{
    // The extra column is the serial number: 5 payment columns give 6 table columns.
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant PaymentGroupRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    if (index.column() == 0) {
        // Counts model rows from 1, so row 0 shows "1".
        if (role == Qt::DisplayRole)
            return QString::number(row + 1);
        if (role == payment_approval::CellKindRole)
            return int(payment_approval::CellKind::Text);
        return {};
    }
    const payment_approval::PaymentColumn &column = m_columns.at(index.column() - 1);
    switch (role) {
    case Qt::DisplayRole:
        // The display row and its enriched object are paired by position.
        return payment_approval::cellText(column, m_rows.at(row), m_enriched.at(row), m_pending);
    case payment_approval::CellKindRole:
        return int(column.kind);
    case payment_approval::CopyLabelRole:
        return column.copyLabel;
    case Qt::ForegroundRole:
        if (column.kind == payment_approval::CellKind::Money)
            return QColor::fromRgba(palette::indigoDeep);
        return {};
    case Qt::FontRole:
        if (column.kind == payment_approval::CellKind::Money) {
            QFont bold;
            bold.setWeight(QFont::Bold);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant PaymentGroupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section equal to m_columns.size() is still valid, being the last payment column: with 5
    // columns, sections 0 to 5 are answered here.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section > m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Sr. No.") : m_columns.at(section - 1).label;
}

void PaymentGroupRowsModel::setContent(const QList<payment_approval::DisplayRow> &rows,
                                       const QList<QJsonObject> &enriched,
                                       const QList<payment_approval::PaymentColumn> &columns,
                                       bool pending)
{
    // The two lists must be of equal length, because data() indexes both with the same row.
    Q_ASSERT(rows.size() == enriched.size());
    beginResetModel();
    m_rows = rows;
    m_enriched = enriched;
    m_columns = columns;
    m_pending = pending;
    endResetModel();
}

// Returns a table column, already shifted past the serial number, for the first exact match: the
// label of m_columns[2] gives 3.
int PaymentGroupRowsModel::columnOf(const QString &label) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).label == label)
            return i + 1;
    }
    return -1;
}
