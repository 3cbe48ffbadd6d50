/*
 * Turns investor records into CSV rows, and rows into bytes. Escaping happens while pageRows() and
 * selectedRows() build the rows, in field(), so write() merely joins finished cells and must not
 * be handed raw text. The columns come from iepf_columns, except in a root user's page file, which
 * follows the records' own keys. isWorkbook() stands apart and looks at nothing but the bytes it
 * is given.
 */
#include "features/iepf/models/iepf_csv.h"

namespace iepf_csv {

QString field(const QString &text, bool neutralise)
{
    QString out = text;
    // The apostrophe goes in before the quoting test and so ends up inside the quotes: =A1,B1
    // becomes '=A1,B1 and then "'=A1,B1".
    if (neutralise && !out.isEmpty()) {
        const QChar c = out.at(0);
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r')
            out.prepend(u'\'');
    }
    if (out.contains(u',') || out.contains(u'"') || out.contains(u'\r') || out.contains(u'\n')) {
        // Quotes are doubled before the outer pair is added; the other way round the outer pair
        // would be doubled too.
        out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out = u'"' + out + u'"';
    }
    return out;
}

QByteArray write(const QList<QStringList> &rows)
{
    QString text;
    qsizetype size = 0;
    for (const QStringList &row : rows)
        size += row.size() * 12;
    text.reserve(size);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += QStringLiteral("\r\n");
        const QStringList &row = rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += u',';
            text += row.at(c);
        }
    }
    return text.toUtf8();
}

namespace {

// A raw value of the root file: strings neutralised, numbers and flags as they read.
QString rawField(const QJsonValue &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    // A JSON number -5 stays -5, while the string "-5" becomes '-5.
    return field(iepf_columns::valueText(v), v.isString());
}

// cellText() hands over plain text without its JSON type, so numbers are neutralised here too: a
// value of -5 is written as '-5.
QStringList cells(const IepfRecord &record, const QList<IepfColumn> &columns)
{
    QStringList row;
    row.reserve(columns.size());
    for (const IepfColumn &c : columns)
        row.append(field(iepf_columns::cellText(record.values, c.name)));
    return row;
}

} // namespace

QList<QStringList> pageRows(const QList<IepfRecord> &records, bool root)
{
    QList<QStringList> rows;
    if (records.isEmpty())
        return rows;
    rows.reserve(records.size() + 1);
    if (!root) {
        const QList<IepfColumn> columns = iepf_columns::visible(false);
        QStringList header;
        for (const IepfColumn &c : columns)
            header.append(field(c.header));
        rows.append(header);
        for (const IepfRecord &r : records)
            rows.append(cells(r, columns));
        return rows;
    }
    QStringList header;
    for (const QString &key : records.first().keys)
        header.append(field(key));
    rows.append(header);
    for (const IepfRecord &r : records) {
        QStringList row;
        row.reserve(r.keys.size());
        for (const QString &key : r.keys)
            row.append(rawField(r.values.value(key)));
        rows.append(row);
    }
    return rows;
}

QList<QStringList> selectedRows(const QList<IepfRecord> &records, bool root)
{
    const QList<IepfColumn> columns = iepf_columns::visible(root);
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (const IepfRecord &r : records)
        rows.append(cells(r, columns));
    return rows;
}

bool isWorkbook(const QByteArray &bytes)
{
    // Entry names inside a zip are stored uncompressed, so a plain byte search finds them without
    // unpacking.
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) &&
           bytes.contains(QByteArrayLiteral("[Content_Types].xml")) &&
           bytes.contains(QByteArrayLiteral("xl/"));
}

} // namespace iepf_csv
