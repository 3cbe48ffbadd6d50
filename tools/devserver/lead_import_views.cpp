/*
 * Turns an uploaded .xlsx sheet into lead records, one for each data row that passes the checks,
 * and answers with the number created and the rows skipped. Control passes through the permission
 * check, the optional campaign lookup, the replay of an earlier answer by key and the workbook
 * checks before the first lead is written, so a refused request stores nothing. After that a bad
 * row costs only itself: it is reported with its reason and the loop goes on. The two phone sets
 * built along the way share one key, the last ten digits of a number.
 */
#include "lead_import_views.h"

#include "lead_views.h"
#include "xlsx_rows.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QTimeZone>

namespace norvane::devserver::lead_import {

namespace {

const QString kLeads = QStringLiteral("leads");
const QString kImports = QStringLiteral("lead_imports");

stub::Response refused(const QString &error)
{
    return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), error}});
}

// Reduces a phone to the key used for comparing duplicates, so spacing, punctuation and a country
// prefix don't matter: "+91 90000-00001" has twelve digits and gives "9000000001". Fewer than ten
// digits gives an empty string, which the row loop takes as an invalid number.
QString lastTenDigits(const QString &phone)
{
    QString digits;
    for (const QChar ch : phone)
        if (ch.isDigit())
            digits.append(ch);
    return digits.size() >= 10 ? digits.right(10) : QString();
}

QJsonObject skipped(int row, const QString &name, const QString &phone, const QString &email, const QString &reason)
{
    return QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("name"), name}, {QStringLiteral("phone"), phone},
                       {QStringLiteral("email"), email}, {QStringLiteral("reason"), reason}};
}

} // namespace

stub::Response importExcel(const ViewContext &c)
{
    if (!leads::editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    // leads/campaigns/{id}/import-excel/: the rows join that campaign's pool, unassigned.
    std::optional<QJsonObject> campaign;
    // An id in the route selects the campaign import; without one, campaign stays empty and the
    // leads go to the importer instead.
    if (!c.ids.isEmpty()) {
        campaign = c.store.find(QStringLiteral("campaigns"), c.ids.first());
        if (!campaign)
            return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    }
    const bool bucket = campaign && campaign->value(QLatin1String("is_no_campaign_bucket")).toBool();
    // A repeated key gets the stored result back and creates no leads. This must stay ahead of the
    // row loop, or a retried upload would run the import again.
    const QByteArray key = c.request.header("Idempotency-Key");
    if (!key.isEmpty())
        for (const QJsonValue &v : c.store.all(kImports))
            if (v.toObject().value(QLatin1String("key")).toString() == QString::fromUtf8(key))
                return stub::Response::json(201, v.toObject().value(QLatin1String("result")).toObject());
    const stub::Part *file = nullptr;
    // There is no break, so if several parts are named "file", the last one with a filename is
    // used.
    for (const stub::Part &p : c.request.parts)
        if (p.name == u"file" && !p.filename.isEmpty())
            file = &p;
    if (!file)
        return refused(QStringLiteral("Attach the workbook as \"file\"."));
    if (!file->filename.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return refused(QStringLiteral("Only .xlsx workbooks can be read; save the sheet as .xlsx and import it again."));
    QString error;
    const std::optional<QList<xlsx::Row>> rows = xlsx::firstSheetRows(file->data, &error);
    if (!rows)
        return refused(error);
    if (rows->isEmpty())
        return refused(QStringLiteral("The sheet is empty."));
    // Headings are matched trimmed and in lower case, so " Phone " is found as "phone" and the
    // columns may stand in any order. A heading that appears twice resolves to its rightmost
    // column.
    QHash<QString, int> column;
    const QStringList headings = rows->first().cells;
    for (int i = 0; i < headings.size(); ++i)
        column.insert(headings.at(i).trimmed().toLower(), i);
    if (!column.contains(QStringLiteral("name")) || !column.contains(QStringLiteral("phone")))
        return refused(QStringLiteral("The first row must name the columns, with at least \"name\" and \"phone\", as the template does."));

    QSet<QString> openPhones;
    for (const QJsonValue &v : c.store.all(kLeads)) {
        const QJsonObject lead = v.toObject();
        if (lead.value(QLatin1String("id")).isDouble() && leads::isOpen(lead))
            openPhones.insert(lastTenDigits(lead.value(QLatin1String("phone")).toString()));
    }
    // Leads whose phone has under ten digits all add the empty key; removing it leaves only real
    // ten-digit keys.
    openPhones.remove(QString());
    QJsonValue assignedTo, assignedTl;
    QHash<qint64, QString> usernames;
    // The usernames are collected in a pass of their own because a member's leader may come later
    // in the list.
    const QList<leads::TeamMember> team = leads::lmsTeam(c.store);
    for (const leads::TeamMember &m : team)
        usernames.insert(m.id, m.username);
    // When the importer is not in the team, both values stay null and the leads are stored without
    // a holder.
    for (const leads::TeamMember &m : team)
        if (m.username == c.creator) {
            assignedTo = QJsonObject{{QStringLiteral("id"), m.id}, {QStringLiteral("username"), m.username}};
            if (m.leader.isDouble())
                assignedTl = QJsonObject{{QStringLiteral("id"), m.leader}, {QStringLiteral("username"), usernames.value(m.leader.toInteger())}};
        }
    // Gives an empty string both for a column the sheet lacks and for a row that ends before that
    // column, so optional columns need no checks of their own.
    const auto cell = [&](const xlsx::Row &row, const char *name) {
        const int at = column.value(QLatin1String(name), -1);
        return at >= 0 ? row.cells.value(at).trimmed() : QString();
    };
    // Taken once, so the whole import shares one creation time. The offset is 19800 seconds, or 5
    // h 30 min: 20:00 UTC is stored as 01:30 of the next day.
    const QString now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).toString(Qt::ISODate);
    QSet<QString> seen;
    QJsonArray skippedRows;
    int created = 0;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const xlsx::Row &row = rows->at(i);
        const QString name = cell(row, "name"), phone = cell(row, "phone"), email = cell(row, "email");
        const QString digits = lastTenDigits(phone);
        QString reason;
        // The first failing test decides the reason, so a row lacking both name and phone is
        // reported for its name only.
        if (name.isEmpty())
            reason = QStringLiteral("Name is required");
        else if (digits.isEmpty())
            reason = QStringLiteral("Invalid phone number");
        else if (openPhones.contains(digits))
            reason = QStringLiteral("Duplicate of an open lead");
        else if (seen.contains(digits))
            reason = QStringLiteral("Duplicate of an earlier row");
        if (!reason.isEmpty()) {
            skippedRows.append(skipped(row.number, name, phone, email, reason));
            continue;
        }
        // Only accepted rows are remembered: if row 2 has a number but no name and row 3 has the
        // same number with a name, row 3 is still created.
        seen.insert(digits);
        QJsonArray products;
        // "a, ,b" gives ["A","B"]: the split drops empty pieces, and the trim test drops those
        // made of spaces.
        for (const QString &p : cell(row, "products").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                products.append(p.trimmed().toUpper());
        const QString source = cell(row, "source").toUpper();
        QJsonObject lead{{QStringLiteral("name"), name},
                         {QStringLiteral("phone"), phone},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("status"), QStringLiteral("NEW")},
                         {QStringLiteral("is_new"), true},
                         {QStringLiteral("score"), 0},
                         {QStringLiteral("lead_star"), 0},
                         {QStringLiteral("source"), source.isEmpty() ? QStringLiteral("EXCEL_IMPORT") : source},
                         {QStringLiteral("products"), products},
                         {QStringLiteral("city"), cell(row, "city")},
                         {QStringLiteral("state"), cell(row, "state")},
                         {QStringLiteral("last_note"), cell(row, "remarks")},
                         {QStringLiteral("created_at"), now},
                         {QStringLiteral("list_owner"), c.creator}};
        if (campaign) {
            // Leads of the bucket campaign are stored with a null campaign, and the pool count
            // below relies on that to recognise them.
            lead.insert(QStringLiteral("campaign"), bucket ? QJsonValue() : campaign->value(QLatin1String("id")));
            lead.insert(QStringLiteral("campaign_name"), bucket ? QJsonValue() : campaign->value(QLatin1String("name")));
        } else {
            lead.insert(QStringLiteral("assigned_to"), assignedTo);
            lead.insert(QStringLiteral("assigned_tl"), assignedTl);
        }
        c.store.create(kLeads, lead);
        ++created;
    }
    QJsonObject result{{QStringLiteral("created"), created},
                       {QStringLiteral("skipped_count"), skippedRows.size()},
                       {QStringLiteral("skipped_rows"), skippedRows}};
    if (campaign) {
        // Counts the campaign's whole unassigned pool, not just this import: three leads already
        // waiting plus two created gives 5. It has to run after the row loop to include the new
        // ones.
        int pool = 0;
        for (const QJsonValue &v : c.store.all(kLeads)) {
            const QJsonObject lead = v.toObject();
            const QJsonValue of = lead.value(QLatin1String("campaign"));
            const bool mine = bucket ? !of.isDouble() : of.toInteger(-1) == campaign->value(QLatin1String("id")).toInteger();
            pool += lead.value(QLatin1String("id")).isDouble() && mine && !lead.value(QLatin1String("assigned_to")).isObject();
        }
        result.insert(QStringLiteral("in_pool"), pool);
    }
    // Saved only once the import is complete, so a request refused earlier leaves its key free for
    // another try.
    if (!key.isEmpty())
        c.store.create(kImports, QJsonObject{{QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("result"), result}});
    return stub::Response::json(201, result);
}

} // namespace norvane::devserver::lead_import
