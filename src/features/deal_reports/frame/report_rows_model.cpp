/*
 * Serves the rows of a report to a table view, with the columns deciding how each cell reads.
 * data() turns a row and its column into text, colour, font and the roles the cell delegates draw
 * from, leaving the value rules to report_columns. Rows and columns are replaced whole, and
 * sorting reorders the stored rows themselves, so a view's row number is the index into m_rows.
 * These changes go through a model reset.
 */
#include "features/deal_reports/frame/report_rows_model.h"

#include "core/export/report_sort_helper.h"
#include "core/widgets/copy_cell_delegate.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_look.h"

#include "core/json.h"

#include <QFont>
#include <QSize>

using namespace report_columns;

ReportRowsModel::ReportRowsModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{}

int ReportRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Column &column = m_columns.at(index.column());
    const QJsonObject &row = m_rows.at(index.row());
    // Answered before the other kinds: extra can add roles such as an icon, but can't replace the
    // ones settled here, and the fonts and texts of the switch below don't apply.
    if (column.cell == Cell::Action) {
        if (role == report_cells::ActionRole || role == report_cells::EnabledRole)
            return true;
        // In an action column derive supplies the button's text, not a figure.
        const QString label = column.derive ? textOf(column.derive(row))
                                            : QStringLiteral("Select Action");
        if (role == report_cells::ActionTextRole || role == Qt::ToolTipRole)
            return label;
        return column.extra ? column.extra(row, role) : QVariant();
    }
    // A valid answer from extra wins over the defaults below, even for the display text; an
    // invalid one lets them apply.
    if (column.extra) {
        const QVariant other = column.extra(row, role);
        if (other.isValid())
            return other;
    }
    if (column.cell == Cell::Badge) {
        if (role == report_cells::BadgeRole)
            return true;
        if (role == report_cells::ToneRole) {
            const QJsonValue v = column.key.isEmpty() && !column.derive ? QJsonValue()
                                                                        : row.value(column.key);
            // No number is kept apart from zero: it returns an invalid variant, meaning no tone,
            // while 0 gives tone 0 and -2.5 gives -1.
            const std::optional<double> n = json::optDecimal(v);
            if (!n)
                return {};
            return *n < 0 ? -1 : *n > 0 ? 1 : 0;
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The row number is passed as the position, so serials that fall back on it are renumbered
        // after sortBy.
        return cellText(column, row, index.row());
    case Qt::ForegroundRole:
        // An empty code reads as a grey "-".
        if (column.cell == Cell::Code && column.dashWhenEmpty &&
            textOf(column.valueOf(row)).trimmed().isEmpty())
            return report_look::color(report_look::faint);
        // Zero counts as profit, and so does a missing or unreadable figure, since numberOf reads
        // it as 0.
        if (column.cell == Cell::ProfitLoss)
            return report_look::color(numberOf(column.valueOf(row)) >= 0 ? report_look::profit
                                                                         : report_look::loss);
        return {};
    case Qt::FontRole:
        if (column.cell == Cell::ProfitLoss)
            return report_look::font(report_look::cellText, theme::weightBold);
        return report_look::font(report_look::cellText);
    case copy_cell::ValueRole:
        if (column.cell == Cell::Code) {
            const QString code = textOf(column.valueOf(row));
            if (column.dashWhenEmpty && code.trimmed().isEmpty())
                return {}; // drawn as the plain "-"
            return code;
        }
        return {};
    case copy_cell::LabelRole:
        return column.copyLabel;
    default:
        return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range has to be tested first, as QList::at() asserts on an index outside the list.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).header;
    if (role == Qt::FontRole)
        return report_look::font(report_look::cellText, theme::weightBold);
    if (role == Qt::SizeHintRole)
        return QSize(m_columns.at(section).width, 0);
    return {};
}

// The reset makes views drop their indexes, selection included, so an index kept from before must
// not be used afterwards.
void ReportRowsModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The rows stay as they are and are read through the new columns, in the order the last sort left
// them.
void ReportRowsModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void ReportRowsModel::sortBy(int column, bool ascending)
{
    // A column out of range returns before the reset, leaving rows and selection untouched.
    if (column < 0 || column >= m_columns.size())
        return;
    const Column c = m_columns.at(column);
    beginResetModel();
    if (c.sort == Sort::Number) {
        ReportSortHelper::sort(
            m_rows,
            [&c](const QJsonObject &row) {
                // Sorts on valueOf, so a derived column is ordered by its worked-out figure and
                // not by the row's value at key.
                return ReportSortHelper::number(c.valueOf(row).toVariant());
            },
            ascending);
    } else {
        ReportSortHelper::sort(
            m_rows,
            [&c](const QJsonObject &row) {
                return ReportSortHelper::text(c.valueOf(row).toVariant());
            },
            ascending);
    }
    // The previous order isn't kept; getting it back takes another setRows.
    endResetModel();
}
