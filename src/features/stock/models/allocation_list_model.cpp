/*
 * Filters, searches and sums allocation rows kept as raw JSON objects, and shows such rows in a
 * table of twelve columns. The free functions work on lists the caller holds; the model itself
 * neither filters nor sorts but shows what setRows gives it. Columns are known by position, so the
 * headers, the width shares, the key table in data and the tests for columns 1, 8 and 11 have to
 * change together.
 */
#include "features/stock/models/allocation_list_model.h"

#include <QFont>

#include "features/stock/models/stock_models.h"

#include <QColor>

using stock_models::textOf;

namespace {

double numberOf(const QJsonValue &v)
{
    return stock_models::decimalOf(v);
}

const QStringList kSearchKeys{QStringLiteral("user_name"),    QStringLiteral("product"),
                              QStringLiteral("product_long_name"), QStringLiteral("batch_number"),
                              QStringLiteral("deal_code"),    QStringLiteral("entity"),
                              QStringLiteral("isin")};

} // namespace

namespace allocation_rows {

bool passes(const QJsonObject &row, AllocationFilter filter, const QString &search)
{
    // A missing quantity reads as 0, so such a row counts as sold out.
    const double available = numberOf(row.value(QStringLiteral("available_qty")));
    if (filter == AllocationFilter::available && !(available > 0))
        return false;
    if (filter == AllocationFilter::soldOut && available > 0)
        return false;
    const QString query = search.toLower().trimmed();
    if (query.isEmpty())
        return true;
    // The fields are joined with spaces into one text, so a query can run across two neighbours:
    // product "ABC" and long name "Alpha Bond" match "abc alpha". Null and missing fields are left
    // out.
    QStringList parts;
    for (const QString &key : kSearchKeys) {
        const QJsonValue v = row.value(key);
        if (!v.isNull() && !v.isUndefined())
            parts << textOf(v);
    }
    return parts.join(u' ').toLower().contains(query);
}

QList<QJsonObject> filtered(const QList<QJsonObject> &rows, AllocationFilter filter,
                            const QString &search)
{
    QList<QJsonObject> kept;
    for (const QJsonObject &r : rows)
        if (passes(r, filter, search))
            kept.append(r);
    return kept;
}

double total(const QList<QJsonObject> &rows, const QString &key)
{
    double sum = 0;
    for (const QJsonObject &r : rows)
        sum += numberOf(r.value(key));
    return sum;
}

QDateTime allocatedOnValue(const QJsonObject &row)
{
    return stock_models::parseStockDate(row.value(QStringLiteral("allocated_on")));
}

QString allocatedOn(const QJsonObject &row)
{
    const QDateTime when = allocatedOnValue(row);
    return when.isValid() ? when.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString numberText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("0");
    return textOf(value);
}

} // namespace allocation_rows

AllocationListModel::AllocationListModel(QObject *parent) : QAbstractTableModel(parent) {}

QStringList AllocationListModel::headers()
{
    return {QStringLiteral("User"),  QStringLiteral("Allocated On"), QStringLiteral("Short Name"),
            QStringLiteral("Long Name"), QStringLiteral("ISIN"),     QStringLiteral("Batch"),
            QStringLiteral("Deal Code"), QStringLiteral("Entity"),   QStringLiteral("Rate"),
            QStringLiteral("Allocated"), QStringLiteral("Sold"),     QStringLiteral("Available")};
}

QList<int> AllocationListModel::widthShares()
{
    // These are weights, not percentages: they add up to 131, so the User column gets 16/131,
    // about 12 percent of the width.
    return {16, 11, 10, 14, 8, 12, 12, 10, 8, 10, 10, 10};
}

void AllocationListModel::setRows(const QList<QJsonObject> &rows)
{
    // The reset makes attached views read everything again; it also drops their selection and any
    // persistent indexes.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int AllocationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AllocationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 12;
}

QVariant AllocationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &r = m_rows.at(index.row());
    const int c = index.column();
    // The whole row object is returned whatever the column, so a caller can get the record from
    // any cell.
    if (role == RowRole)
        return r;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        static const char *const keys[] = {"user_name", nullptr,        "product",
                                           "product_long_name", "isin", "batch_number",
                                           "deal_code", "entity",       "rate",
                                           "allocated_qty", "sold_qty", "available_qty"};
        // The date column has a null key because its value needs formatting, so it is answered
        // before the key lookup.
        if (c == 1)
            return allocation_rows::allocatedOn(r);
        const QJsonValue v = r.value(QLatin1String(keys[c]));
        // Columns from 8 on hold amounts, where an absent value reads "0"; the text columns go
        // through textOf as they are. The same limit decides right alignment and the heavier font.
        return c >= 8 ? allocation_rows::numberText(v) : textOf(v);
    }
    if (role == Qt::TextAlignmentRole)
        return int((c >= 8 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::FontRole && c >= 8) {
        QFont semiBold;
        semiBold.setWeight(QFont::DemiBold);
        return semiBold;
    }
    // This is the test that passes uses, so the figure is green for the rows the available filter
    // keeps and grey for the sold-out ones.
    if (role == Qt::ForegroundRole && c == 11)
        return numberOf(r.value(QStringLiteral("available_qty"))) > 0 ? QColor(0xFF2E7D32)
                                                                      : QColor(0xFF9E9E9E);
    if (role == Qt::BackgroundRole)
        return index.row() % 2 ? QColor(0xFFFAFAFA) : QColor(Qt::white);
    return {};
}

QVariant AllocationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 12)
        return {};
    if (role == Qt::DisplayRole)
        return headers().at(section);
    if (role == Qt::TextAlignmentRole)
        return int((section >= 8 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}
