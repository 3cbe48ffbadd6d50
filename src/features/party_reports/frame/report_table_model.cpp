/*
 * Serves one report screen's JSON rows as a table whose headers, cell texts, sort keys, cards and
 * export values come from the functions in a ReportSpec. The model holds the rows in server order.
 * The proxy maps shown positions to those rows through sourceRows(), so totals and exports follow
 * the current filter and sort. Balances are read straight from the row's "balance" value, and
 * cell, colour, card and total use the same amountOf test for what is readable.
 */
#include "features/party_reports/frame/report_table_model.h"

#include "core/export/report_sort_helper.h"
#include "core/utils/currency_format.h"
#include "features/party_reports/frame/report_values.h"

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonValue>

namespace party_reports {

namespace {

const QColor kDarkRed(0xB7, 0x1C, 0x1C);
const QColor kWarning(0xC2, 0x41, 0x0C);

// Walks nested objects and arrays down to their single values. Object keys are not indexed, so a
// search for a field name finds nothing by that name alone.
void appendSearchText(QString &index, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendSearchText(index, it.value());
        return;
    }
    case QJsonValue::Array:
        for (const QJsonValue &item : value.toArray())
            appendSearchText(index, item);
        return;
    default: {
        const QString text = textOf(value);
        // An empty value adds no separator either.
        if (text.isEmpty())
            return;
        index += text.toLower();
        index += QChar(0x1F); // no query crosses from one value into the next
    }
    }
}

} // namespace

// The spec is kept by reference, so it must outlive the model.
ReportTableModel::ReportTableModel(const ReportSpec &spec, QObject *parent)
    : RegisterModel(parent), m_spec(spec)
{
    for (int c = 0; c < spec.columns.size(); ++c)
        if (spec.columns.at(c).style == CellStyle::Balance)
            m_balanceColumn = c;
}

void ReportTableModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Done after the swap but before the reset ends, so whoever reacts to the end of the reset
    // doesn't meet caches built from the old rows.
    resetCaches();
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_spec.columns.size());
}

QString ReportTableModel::balanceText(const QJsonValue &value)
{
    const std::optional<double> amount = amountOf(value);
    // Tests whether there is an amount, not its size: a balance of 0 is still formatted as money.
    if (amount)
        return currency_format::formatInrSymbol(*amount);
    // Keeps what was sent visible: a text like "n/a" shows as "Unreadable (n/a)", blank text as
    // "Unreadable (missing)".
    const QString raw = textOf(value).trimmed();
    return raw.isEmpty() ? QStringLiteral("Unreadable (missing)")
                         : QStringLiteral("Unreadable (") + raw + QLatin1Char(')');
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_spec.columns.size())
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    const Column &column = m_spec.columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (column.style == CellStyle::Balance)
            return balanceText(row.value(QStringLiteral("balance")));
        return column.text(row);
    case Qt::ForegroundRole:
        if (column.style == CellStyle::Balance)
            return amountOf(row.value(QStringLiteral("balance"))) ? m_spec.accent : kWarning;
        // Strictly above 7: 7 days keeps the default colour, 8 turns red. The number comes from
        // the row, not from the column's text.
        if (column.style == CellStyle::Days &&
            ReportSortHelper::number(row.value(QStringLiteral("days_pending")).toVariant()) > 7)
            return kDarkRed;
        return {};
    case Qt::FontRole:
        if (column.style == CellStyle::Balance || column.style == CellStyle::Days) {
            QFont font;
            font.setWeight(column.style == CellStyle::Balance ? QFont::Bold : QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column.style == CellStyle::Balance || column.style == CellStyle::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case RowRole:
        return row;
    case CardRole: {
        Card card = m_spec.card(row);
        // On summaries this replaces any amount the spec's card function has set, so card and
        // table cell show the same text.
        if (!m_spec.detail)
            card.amount = balanceText(row.value(QStringLiteral("balance")));
        return QVariant::fromValue(card);
    }
    case UnreadableRole:
        return column.style == CellStyle::Balance &&
               !amountOf(row.value(QStringLiteral("balance")));
    case CopyLabelRole:
        return column.copyLabel;
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_spec.columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_spec.columns.at(section).header;
    return {};
}

QVariant ReportTableModel::sortKey(int row, int column) const
{
    // Takes a row in server order, not a shown position. Each column needs a key function, since
    // calling an empty std::function throws.
    return m_spec.columns.at(column).key(m_rows.at(row));
}

QList<QByteArray> ReportTableModel::searchTokens(const QString &query) const
{
    // Lower-cased like the index, or capitals would never match. The query stays one token: " Ram
    // 12 " becomes "ram 12", inner space included.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return {};
    return {q.toUtf8()};
}

QString ReportTableModel::buildSearchIndex(int row) const
{
    QString index;
    appendSearchText(index, m_rows.at(row));
    return index;
}

ReportTableModel *ReportTableProxy::reportModel() const
{
    // The cast is unchecked, so the proxy must only be given a ReportTableModel.
    return static_cast<ReportTableModel *>(registerModel());
}

QVariant ReportTableProxy::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::DisplayRole && reportModel() &&
        reportModel()->spec().columns.at(index.column()).serial) {
        const QString text = RegisterProxy::data(index, role).toString();
        // index.row() is the proxy's row, so these numbers run 1, 2, 3 down the screen whatever
        // the sort.
        return text.isEmpty() ? QString::number(index.row() + 1) : text;
    }
    return RegisterProxy::data(index, role);
}

const QJsonObject &ReportTableProxy::rowAt(int row) const
{
    // An out-of-range position throws here. The returned reference points into the model's rows
    // and must not be kept across setRows.
    return reportModel()->rowAt(sourceRows().at(std::size_t(row)));
}

BalanceTotal ReportTableProxy::balanceTotal() const
{
    // Balances of 100, an unreadable one and 50 give a total of 150 with unreadable at 1.
    BalanceTotal total;
    const ReportTableModel *model = reportModel();
    for (const int source : sourceRows()) {
        const std::optional<double> amount =
            amountOf(model->rowAt(source).value(QStringLiteral("balance")));
        if (amount)
            total.total += *amount;
        else
            ++total.unreadable;
    }
    return total;
}

QList<QVariantList> ReportTableProxy::exportRows() const
{
    return exportRowsOf(reportModel()->spec(), reportModel()->rows(), sourceRows());
}

// Works on its arguments alone, with no model or proxy. An order of {2, 0} yields row 2, then row
// 0; an empty order yields an empty list. Every index must be valid in rows.
QList<QVariantList> exportRowsOf(const ReportSpec &spec, const QList<QJsonObject> &rows,
                                 const std::vector<int> &order)
{
    QList<QVariantList> out;
    out.reserve(qsizetype(order.size()));
    for (const int index : order) {
        const QJsonObject &row = rows.at(index);
        QVariantList cells;
        cells.reserve(spec.exports.size());
        for (const ExportColumn &column : spec.exports)
            cells << column.value(row);
        out << cells;
    }
    return out;
}

} // namespace party_reports
