/*
 * Turns a row's JSON values into what the table shows, what an export carries and what a search
 * matches. The table's path runs from cellText through rawCellText, which asks the column's
 * valueOf, so a derived figure counts there; the export's path runs from exportRows to
 * exportValue, which reads the row by key. Both use plainText where no special format applies, and
 * searching compares that same text in lower case. No state is kept between calls.
 */
#include "features/deal_reports/frame/report_columns.h"

#include "core/export/xl_sheet.h"
#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace report_columns {

namespace {

QString plainText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // The finite test comes first because casting NaN or an infinity to qint64 is undefined.
        // 1250.0 passes and gives "1250"; 0.1 + 0.2 goes on to the 15-digit form and gives "0.3".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

} // namespace

Column makeColumn(const char *header, const char *key, Cell cell, Sort sort, bool dash)
{
    Column column{QString::fromUtf8(header), QString::fromLatin1(key), cell, sort};
    column.dashWhenEmpty = dash;
    return column;
}

ExportColumn makeExportColumn(const char *header, const char *key, Export value)
{
    return ExportColumn{QString::fromUtf8(header), QString::fromLatin1(key), value};
}

QString textOf(const QJsonObject &row, const QString &key)
{
    return plainText(row.value(key));
}

double numberOf(const QJsonValue &value)
{
    const double v = json::optDecimal(value).value_or(0.0);
    // A non-finite result becomes 0 as well, so callers can format and compare without a test of
    // their own.
    return std::isfinite(v) ? v : 0.0;
}

double numberOf(const QJsonObject &row, const QString &key)
{
    return numberOf(row.value(key));
}

QString textOf(const QJsonValue &value)
{
    return plainText(value);
}

namespace {

QString rawCellText(const Column &column, const QJsonObject &row, qsizetype position);

} // namespace

QString cellText(const Column &column, const QJsonObject &row, qsizetype position)
{
    const QString text = rawCellText(column, row, position);
    // The dash is decided on the finished text: in a dashWhenEmpty column a code of blanks is
    // trimmed to nothing and gives "-", while the blanks of a Text cell stay.
    return column.dashWhenEmpty && text.isEmpty() ? QStringLiteral("-") : text;
}

namespace {

QString rawCellText(const Column &column, const QJsonObject &row, qsizetype position)
{
    const QJsonValue v = column.valueOf(row);
    switch (column.cell) {
    case Cell::Serial:
        // The fallback follows the order in view: the row at position 0 shows 1, whatever row that
        // is after a sort.
        if (v.isUndefined() || v.isNull())
            return QString::number(position + 1);
        return plainText(v);
    case Cell::Date:
        return date_utils::reportDate(v);
    case Cell::Money:
    case Cell::ProfitLoss:
        return currency_format::formatInr(numberOf(v));
    case Cell::Code:
        return plainText(v).trimmed();
    case Cell::Action:
        return QStringLiteral("Select Action");
    case Cell::Badge:
        return plainText(v);
    case Cell::Text:
        break;
    }
    return plainText(v);
}

} // namespace

QVariant exportValue(const ExportColumn &column, const QJsonObject &row)
{
    const QJsonValue v = row.value(column.key);
    switch (column.value) {
    case Export::Date:
        return date_utils::reportDate(v);
    case Export::Money: {
        // An unreadable amount stays empty here, though the table shows it as zero, so that it
        // can't pass for a real 0 in the export.
        const std::optional<double> exact = currency_format::exactRupees(v);
        return exact ? QVariant(*exact) : QVariant();
    }
    case Export::Code: {
        const QString text = plainText(v).trimmed();
        return text.isEmpty() ? QVariant() : QVariant::fromValue(XlCell::fromText(text));
    }
    case Export::Raw:
        break;
    }
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isDouble())
        return v.toDouble();
    return plainText(v);
}

QStringList exportHeaders(const QList<ExportColumn> &columns)
{
    QStringList out;
    out.reserve(columns.size());
    for (const ExportColumn &c : columns)
        out << c.header;
    return out;
}

QList<QVariantList> exportRows(const QList<ExportColumn> &columns, const QList<QJsonObject> &rows)
{
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        QVariantList cells;
        cells.reserve(columns.size());
        // An invalid value is appended too, so each row has one cell per column and lines up with
        // exportHeaders for the same list.
        for (const ExportColumn &c : columns)
            cells << exportValue(c, row);
        out << cells;
    }
    return out;
}

QString searchText(const QJsonObject &row)
{
    QString text;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // Keeps neighbouring values apart: "ab" followed by "cd" gives no match for "bc".
        text += QChar(0x1F);
        text += plainText(it.value()).toLower();
    }
    return text;
}

bool rowMatches(const QJsonObject &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // A nested array or object is compared as compact JSON, so its inner key names can match
        // too.
        if (plainText(it.value()).toLower().contains(query))
            return true;
    }
    return false;
}

} // namespace report_columns
