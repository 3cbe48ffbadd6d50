/*
 * Serves the investor records as a filtered list or a workbook, and plays out an import that
 * advances by being polled. The list and the export both take their rows from matching(), so the
 * same query gives the same records in the same order. The list then cuts a page and strips the
 * restricted fields for a non-root user, while the export turns such a user away first. An upload
 * stores an import record with a poll count of 0, and progress() moves it on with each request
 * until it completes or fails.
 */
#include "iepf_views.h"

#include "payment_views.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryFile>
#include <QUrlQuery>
#include <algorithm>
#include <xlsxwriter.h>

namespace norvane::devserver::iepf {

namespace {

// Numbers come back as text so that the contains filters work on them too: a pin_code stored as
// 400001 matches the filter "4000". Fifteen significant digits keep whole numbers of that size out
// of exponent form. A missing or null field gives an empty string.
QString text(const QJsonObject &r, const char *key)
{
    const QJsonValue v = r.value(QLatin1String(key));
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// simplified() closes the gap a missing part leaves: "Asha", null and "Rao" become "Asha Rao", so
// a search for the full name still matches.
QString joined(const QJsonObject &r, const char *a, const char *b, const char *c)
{
    return (text(r, a) + u' ' + text(r, b) + u' ' + text(r, c)).simplified();
}

// An absent parameter and one of only spaces both give an empty string, which the callers take as
// not sent.
QString query(const ViewContext &c, const char *key)
{
    return c.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
}

// Reads the people table on each call, so a changed is_superuser flag counts from the next
// request. A username without a record there is not root.
bool isRoot(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == c.creator)
            return p.value(QLatin1String("is_superuser")).toBool();
    }
    return false;
}

stub::Response refused(int status, const QString &message)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), message}});
}

// The filtered, ordered records; a message when the value filter is not numeric. The folio
// filter and the orders by a restricted column count for root only; anyone else's are ignored.
QList<QJsonObject> matching(const ViewContext &c, QString *problem)
{
    const bool root = isRoot(c);
    const QString company = query(c, "company");
    const QString investor = query(c, "investor");
    const QString fh = query(c, "fh_name");
    const QString address = query(c, "address");
    const QString pincode = query(c, "pincode");
    // Left empty for a non-root user, so the folio check below passes every row. Otherwise the
    // match count would reveal a field that list() removes.
    const QString folio = root ? query(c, "folio") : QString();
    const QString op = query(c, "value_op");
    bool okValue = true, okMin = true, okMax = true;
    const double value = query(c, "value").toDouble(&okValue);
    const double lo = query(c, "value_min").toDouble(&okMin);
    const double hi = query(c, "value_max").toDouble(&okMax);
    // An unknown operator, or one sent without its number, filters nothing instead of failing.
    const bool useValue = (op == u"eq" || op == u"gt" || op == u"lt") && !query(c, "value").isEmpty();
    // One bound is enough: value_min=500 alone keeps amounts of 500 and more with no upper limit.
    // Both bounds are inclusive.
    const bool useRange = op == u"between" && (!query(c, "value_min").isEmpty() ||
                                               !query(c, "value_max").isEmpty());
    // Only a filter in use can be refused: value=abc sets the message with value_op=gt but is
    // ignored with value_op=between. Callers must test the message, since an empty list is also a
    // normal result.
    if ((useValue && !okValue) || (useRange && ((!query(c, "value_min").isEmpty() && !okMin) ||
                                                (!query(c, "value_max").isEmpty() && !okMax)))) {
        *problem = QStringLiteral("value filters must be numbers");
        return {};
    }
    const auto has = [](const QString &field, const QString &needle) {
        return needle.isEmpty() || field.contains(needle, Qt::CaseInsensitive);
    };
    QList<QJsonObject> rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        if (!has(text(r, "company_name"), company) ||
            !has(joined(r, "investor_first_name", "investor_middle_name", "investor_last_name"),
                 investor) ||
            !has(joined(r, "fh_first_name", "fh_middle_name", "fh_last_name"), fh) ||
            !has(text(r, "address"), address) || !has(text(r, "pin_code"), pincode) ||
            !has(text(r, "folio_number"), folio))
            continue;
        // A record whose value is missing or not a number counts as 0, so value_op=lt with
        // value=10 keeps it.
        const double amount = r.value(QLatin1String("value")).toDouble();
        if (useValue && ((op == u"eq" && amount != value) || (op == u"gt" && amount <= value) ||
                         (op == u"lt" && amount >= value)))
            continue;
        if (useRange && ((!query(c, "value_min").isEmpty() && amount < lo) ||
                         (!query(c, "value_max").isEmpty() && amount > hi)))
            continue;
        rows.append(r);
    }
    static const QHash<QString, QString> keys = {
        {"id", "id"},         {"symbol", "symbol"},   {"company", "company_name"},
        {"investor", "investor_first_name"},          {"pincode", "pin_code"},
        {"shares", "shares"}, {"value", "value"},     {"transfer_date", "transfer_date"},
    };
    // A sort name outside the table falls back to id.
    QString key = keys.value(query(c, "sort_by"), QStringLiteral("id"));
    // Ordering by a hidden column would show how its values rank even with the field removed. Of
    // the sortable columns this concerns symbol and transfer_date.
    if (!root && restrictedFields().contains(key))
        key = QStringLiteral("id");
    // Descending unless "asc" is sent, so a request without sort parameters starts at the highest
    // id.
    const bool desc = query(c, "sort_order") != u"asc";
    std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const QJsonValue x = a.value(key), y = b.value(key);
        bool less = false, greater = false;
        // One number in the pair is enough to compare both as numbers, with null counting as 0.
        if (x.isDouble() || y.isDouble()) {
            less = x.toDouble() < y.toDouble();
            greater = x.toDouble() > y.toDouble();
        } else {
            const int cmp = QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive);
            less = cmp < 0;
            greater = cmp > 0;
        }
        // Ties are settled by id in the chosen direction, so records with equal values keep their
        // places from one page request to the next.
        if (!less && !greater)
            return desc ? a.value(QLatin1String("id")).toInteger() > b.value(QLatin1String("id")).toInteger()
                        : a.value(QLatin1String("id")).toInteger() < b.value(QLatin1String("id")).toInteger();
        return desc ? greater : less;
    });
    return rows;
}

// Empty bytes mean that a step failed. A result without rows still yields a file with its heading
// row, so the caller can tell the two apart.
QByteArray workbookOf(const QList<QJsonObject> &rows, const QStringList &columns)
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("iepf_export_XXXXXX.xlsx")));
    if (!file.open())
        return {};
    const QByteArray path = file.fileName().toLocal8Bit();
    // Only the unique name is needed, as the library opens the path itself. The file is deleted
    // when this object goes out of scope, which is after the bytes are read back.
    file.close();
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "IEPF");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int col = 0; col < columns.size(); ++col)
        worksheet_write_string(sheet, 0, lxw_col_t(col), columns.at(col).toUtf8().constData(), bold);
    // Row 0 holds the headings, so record r lands on sheet row r + 1. Null and absent fields leave
    // their cell blank.
    for (int r = 0; r < rows.size(); ++r) {
        for (int col = 0; col < columns.size(); ++col) {
            const QJsonValue v = rows.at(r).value(columns.at(col));
            if (v.isDouble())
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(col), v.toDouble(), nullptr);
            else if (!v.isNull() && !v.isUndefined())
                // Text cells only: a value is never written as a formula.
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(col),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    }
    // The library writes the file on close and frees the book, so reading has to wait until here
    // and book, sheet and bold must not be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return written.readAll();
}

} // namespace

// list() removes these keys and matching() will not sort by them for a non-root user. A text
// filter on one of them needs its own root check, as folio has.
QStringList restrictedFields()
{
    return {"symbol", "data_type", "folio_number", "dp_client_id", "nominal_value",
            "consolidated_shares", "consolidated_value", "transfer_date", "data_source_reference"};
}

stub::Response list(const ViewContext &c)
{
    QString problem;
    const QList<QJsonObject> rows = matching(c, &problem);
    if (!problem.isEmpty())
        return refused(400, problem);
    bool ok = false;
    int size = query(c, "page_size").toInt(&ok);
    // A missing, non-numeric or non-positive size becomes 20; the next step caps large ones at
    // 100.
    if (!ok || size < 1)
        size = 20;
    size = std::min(size, 100);
    // Rounds up: 41 records at 20 a page give (41 + 19) / 20 = 3 pages. No records still count as
    // one page, so page is never clamped to 0.
    const int pages = std::max<int>(1, int((rows.size() + size - 1) / size));
    int page = query(c, "page").toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    page = std::min(page, pages);
    const bool root = isRoot(c);
    const QStringList hidden = restrictedFields();
    QJsonArray results;
    // Page 3 of those 41 starts at index 40 and ends there, because the row count stops the loop
    // before index 60.
    for (qsizetype i = qsizetype(page - 1) * size; i < rows.size() && i < qsizetype(page) * size; ++i) {
        QJsonObject r = rows.at(i);
        if (!root) {
            for (const QString &key : hidden)
                r.remove(key);
        }
        results.append(r);
    }
    return stub::Response::json(200, QJsonObject{{"results", results},
                                                 {"page", page},
                                                 {"pages", pages},
                                                 {"count", rows.size()},
                                                 {"is_root", root}});
}

stub::Response exportWorkbook(const ViewContext &c)
{
    // Checked before the records are read, since the columns below include the restricted ones and
    // nothing strips them here.
    if (!isRoot(c))
        return refused(403, QStringLiteral("Only root users can export the IEPF records."));
    QString problem;
    const QList<QJsonObject> rows = matching(c, &problem);
    if (!problem.isEmpty())
        return refused(400, problem);
    const QStringList columns = {
        "id", "symbol", "company_name", "data_type", "investor_first_name", "investor_middle_name",
        "investor_last_name", "fh_first_name", "fh_middle_name", "fh_last_name", "address",
        "country", "state", "district", "pin_code", "folio_number", "dp_client_id", "shares",
        "nominal_value", "consolidated_shares", "value", "consolidated_value", "transfer_date",
        "data_source_reference"};
    const QByteArray bytes = workbookOf(rows, columns);
    if (bytes.isEmpty())
        return refused(500, QStringLiteral("The workbook could not be written."));
    return stub::Response::bytes(
        200, bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

stub::Response upload(const ViewContext &c)
{
    // The desk is the CRM administration's: a super user or a CRM ADMIN imports.
    if (!payments::holdsCrmRight(c, {}))
        return refused(403, QStringLiteral("You do not have permission to perform this action."));
    const stub::Part *file = c.request.part(QStringLiteral("file"));
    if (!file || file->data.isEmpty())
        return refused(400, QStringLiteral("Attach the Excel file as \"file\"."));
    // Lower case serves the extension check only. The record keeps the name as sent, which
    // progress() reads to choose the outcome.
    const QString name = file->filename.toLower();
    if (!name.endsWith(QLatin1String(".xlsx")) && !name.endsWith(QLatin1String(".xls")))
        return refused(400, QStringLiteral("Only .xlsx or .xls files can be imported."));
    const QJsonObject created = c.store.create(
        c.collection, QJsonObject{{"file_name", file->filename}, {"status", "processing"},
                                  {"polls", 0}, {"rows", 1}});
    return stub::Response::json(200, QJsonObject{{"session_id", created.value("id")},
                                                 {"status", "processing"}});
}

stub::Response progress(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return refused(404, QStringLiteral("Not found"));
    const std::optional<QJsonObject> found = c.store.find(c.collection, c.ids.first());
    if (!found)
        return refused(404, QStringLiteral("No such import."));
    QJsonObject import = *found;
    QString status = import.value(QLatin1String("status")).toString();
    // The first request raises the stored 0 to 1 and still answers "processing"; the second makes
    // it 2 and settles the status.
    const int polls = import.value(QLatin1String("polls")).toInt() + 1;
    QJsonObject change{{"polls", polls}};
    // Requiring "processing" keeps the record from being added twice: a third poll finds the
    // status settled and only raises the count.
    if (status == u"processing" && polls >= 2) {
        const bool fails = import.value(QLatin1String("file_name")).toString().contains(
            QLatin1String("fail"), Qt::CaseInsensitive);
        status = fails ? QStringLiteral("failed") : QStringLiteral("completed");
        change.insert("status", status);
        if (fails) {
            change.insert("error", QStringLiteral("Row 2: the folio number is missing."));
        } else {
            // The imported row joins the records once.
            c.store.create(QStringLiteral("iepf_records"),
                           QJsonObject{{"symbol", "IMPT"},
                                       {"company_name", "Imported Holdings Ltd"},
                                       {"data_type", "Shares"},
                                       {"investor_first_name", "Imported"},
                                       {"investor_middle_name", QJsonValue::Null},
                                       {"investor_last_name", "Investor"},
                                       {"country", "India"},
                                       {"shares", 100},
                                       {"value", 1000},
                                       {"data_source_reference",
                                        import.value(QLatin1String("file_name"))}});
        }
    }
    const std::optional<QJsonObject> updated = c.store.update(c.collection, c.ids.first(), change);
    QJsonObject answer{{"status", status}, {"session_id", c.ids.first()}, {"polls", polls}};
    // Read from the updated record, because only the poll that settles a failure puts an error
    // into change.
    if (updated && updated->contains(QLatin1String("error")))
        answer.insert("error", updated->value(QLatin1String("error")));
    return stub::Response::json(200, answer);
}

} // namespace norvane::devserver::iepf
