/*
 * Answers the broadcast and template requests of the development backend out of the record store,
 * without sending a message to anyone. Templates, broadcasts and recipients are three collections:
 * a broadcast points to its template by template_id, and a recipient row points to its broadcast
 * by broadcast_id. A view checks the caller's right, reads or changes records and mostly answers
 * through answerOf, which works out the counts afresh from the recipient rows, so no total is
 * stored. Views on one broadcast begin with broadcastOf, which settles both permission and
 * existence. The status field decides which changes are allowed, and audience fills the list that
 * action needs before it can start a broadcast.
 */
#include "wa_broadcasts_views.h"

#include "xlsx_rows.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QUrlQuery>
#include <optional>
#include <xlsxwriter.h>

namespace norvane::devserver::wa_broadcasts {

namespace {

const QString kTemplates = QStringLiteral("wa_meta_templates");
const QString kBroadcasts = QStringLiteral("wa_broadcasts");
const QString kRecipients = QStringLiteral("wa_broadcast_recipients");

// The reason travels under "detail" here, while input errors in the views below are 400 answers
// that carry it under "error".
stub::Response refused(int status, const QString &detail)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

// Finds the caller's rights record by matching username to c.creator. An unknown caller gets an
// empty object, which the two lookups below read as having no rights.
QJsonObject userOf(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("wa_broadcast_users"))) {
        const QJsonObject u = v.toObject();
        if (u.value(QLatin1String("username")).toString() == c.creator)
            return u;
    }
    return {};
}

// A missing record or a missing field counts as "off", so a right must be granted explicitly. The
// views below tell apart "off", which hides the templates, and "manage", which allows changes; any
// other value can only read.
QString templateRight(const ViewContext &c)
{
    return userOf(c).value(QLatin1String("templates")).toString(QStringLiteral("off"));
}

// A missing or non-boolean field reads as false, so broadcasts are refused unless the record holds
// a real true.
bool mayBroadcast(const ViewContext &c)
{
    return userOf(c).value(QLatin1String("broadcasts")).toBool();
}

// A JSON body, or the text fields of a multipart body.
QJsonObject bodyOf(const ViewContext &c)
{
    if (!c.request.parts.isEmpty()) {
        QJsonObject o;
        // Parts with a filename are uploads and are skipped here; the views that want them walk
        // c.request.parts themselves.
        for (const stub::Part &p : c.request.parts) {
            if (!p.filename.isEmpty())
                continue;
            // A QJsonDocument holds only an object or an array, so a plain field such as 30 or a
            // name fails both tests and is kept as text. Callers must therefore expect "30" where
            // a JSON body would give the number 30.
            const QJsonDocument doc = QJsonDocument::fromJson(p.data);
            // A "payload" part holding an object stands for the whole body: it is returned at once
            // and the other text fields are dropped, even those already collected.
            if (p.name == QLatin1String("payload") && doc.isObject())
                return doc.object();
            if (doc.isObject())
                o.insert(p.name, doc.object());
            else if (doc.isArray())
                o.insert(p.name, doc.array());
            else
                o.insert(p.name, QString::fromUtf8(p.data));
        }
        return o;
    }
    return c.request.json().toObject();
}

// Builds a separate array of the broadcast's recipient rows in store order. Callers rely on this
// when they update or remove records inside a loop over the result.
QJsonArray rowsOf(const RecordStore &store, qint64 id)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(kRecipients))
        if (v.toObject().value(QLatin1String("broadcast_id")).toInteger() == id)
            out.append(v);
    return out;
}

// These are the states in which nothing is going out at the moment. Both update and audience ask
// this, and answerOf passes it on as can_edit, so the client's view of what can be changed agrees
// with the server's.
bool editable(const QString &status)
{
    return status == QLatin1String("DRAFT") || status == QLatin1String("SCHEDULED") ||
           status == QLatin1String("PAUSED");
}

// Works on its own copy of the record, so the derived fields added here go into the answer and not
// into the store. Call it after an update with the saved record, or the status and counts will be
// out of step.
QJsonObject answerOf(const RecordStore &store, QJsonObject b)
{
    const qint64 id = b.value(QLatin1String("id")).toInteger();
    // The rate matters only for the time estimate; a record without one is estimated at 30 a
    // minute.
    const QJsonObject counts = countsOf(store, id, b.value(QLatin1String("rate_per_minute")).toInteger(30));
    b.insert(QStringLiteral("summary"), counts);
    b.insert(QStringLiteral("report"), counts);
    const QString status = b.value(QLatin1String("status")).toString();
    // Keeps the first letter and lowers the rest: "SCHEDULED" becomes "Scheduled".
    b.insert(QStringLiteral("status_label"), status.left(1) + status.mid(1).toLower());
    b.insert(QStringLiteral("can_edit"), editable(status));
    // When the template has been deleted, both template fields are left out and the rest of the
    // broadcast is still answered.
    if (const auto t = store.find(kTemplates, b.value(QLatin1String("template_id")).toInteger())) {
        b.insert(QStringLiteral("template"), *t);
        b.insert(QStringLiteral("template_name"), t->value(QLatin1String("name")));
    }
    // Stays empty when nothing is in the way of starting. It is filled for a draft or paused
    // broadcast with no queued rows, using the same words action answers when a start is refused.
    QString startError;
    if (counts.value(QLatin1String("queued")).toInteger() == 0 &&
        (status == QLatin1String("DRAFT") || status == QLatin1String("PAUSED")))
        startError = QStringLiteral("Add numbers to the list first.");
    b.insert(QStringLiteral("start_error"), startError);
    return b;
}

// Reduces a phone to the form used as the key of a recipient: digits only, with 91 put before a
// bare ten-digit number. "+91" followed by ten digits and the ten digits alone both end as the
// same twelve digits, so they count as duplicates. Text without digits gives an empty string.
QString digitsOf(const QString &text)
{
    QString d;
    for (const QChar ch : text)
        if (ch.isDigit())
            d.append(ch);
    if (d.size() == 10)
        d.prepend(QStringLiteral("91"));
    return d;
}

// Adds the numbers (phone, name) to the list; the answer's counts.
// The cells of an uploaded list, its header first: an .xlsx workbook's first sheet or a CSV
// text (quoted cells may hold commas); nullopt with problem set when it cannot be read.
std::optional<QList<QStringList>> listRows(const stub::Part &file, QString *problem)
{
    // The file type is decided by the name's ending alone, in any letter case; the content is not
    // looked at first.
    const QString name = file.filename.toLower();
    if (name.endsWith(QLatin1String(".xlsx"))) {
        QString error;
        const auto rows = xlsx::firstSheetRows(file.data, &error);
        if (!rows) {
            *problem = QStringLiteral("Could not read the workbook: ") + error;
            return std::nullopt;
        }
        QList<QStringList> out;
        for (const xlsx::Row &r : *rows)
            out.append(r.cells);
        return out;
    }
    if (!name.endsWith(QLatin1String(".csv"))) {
        *problem = QStringLiteral("Upload an .xlsx or .csv list.");
        return std::nullopt;
    }
    QList<QStringList> out;
    const QString text = QString::fromUtf8(file.data);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Blank lines are dropped, so the newline at the end of a file does not turn into a row
        // that is counted as invalid.
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells;
        QString cell;
        // The quote state starts afresh on each line. For the line "Rao, Asha",Pune the comma
        // inside the quotes stays in the cell, giving the two cells Rao, Asha and Pune.
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line.at(i);
            if (ch == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one literal quote. The extra step of i
                // passes over the second one, which would otherwise close the cell.
                if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (ch == QLatin1Char(',') && !quoted) {
                cells.append(cell);
                cell.clear();
            } else if (ch != QLatin1Char('\r')) {
                // Carriage returns are left out, so files with Windows line ends do not carry one
                // in their last cell.
                cell += ch;
            }
        }
        // The last cell has no comma after it, so it is added here. A line always gives at least
        // one cell, and rows may differ in length.
        cells.append(cell);
        out.append(cells);
    }
    return out;
}

// The report workbook: one row per number; empty when it cannot be written.
QByteArray reportWorkbook(const QJsonArray &rows)
{
    // The temporary file serves to reserve a unique path; libxlsxwriter writes to that path
    // itself. The file is deleted when this object goes out of scope, so the bytes must be read
    // before returning.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("wa_broadcast_report_XXXXXX.xlsx")));
    if (!file.open())
        return {};
    // The name is taken while the file is still open, because on Linux Qt may leave a temporary
    // file unnamed until fileName() is called.
    const QByteArray path = file.fileName().toLocal8Bit();
    file.close();
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        return {};
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Report");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    const QStringList heads{"Phone", "Name", "Status", "Delivery", "Replied", "Error", "Sent at"};
    // Runs parallel to heads: the key at an index fills the column under the heading at the same
    // index, so a new column needs an entry at the same place in both lists.
    const QStringList keys{"phone", "name", "status", "delivery", "replied", "error", "sent_at"};
    for (int col = 0; col < heads.size(); ++col)
        worksheet_write_string(sheet, 0, lxw_col_t(col), heads.at(col).toUtf8().constData(), bold);
    // Row 0 holds the headings, so recipient r goes to sheet row r + 1.
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows.at(r).toObject();
        for (int col = 0; col < keys.size(); ++col) {
            const QJsonValue v = row.value(keys.at(col));
            const QString text = v.isBool() ? (v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"))
                                            : v.toVariant().toString();
            // Text cells only: a value is never written as a formula.
            worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(col), text.toUtf8().constData(), nullptr);
        }
    }
    // The workbook is written to disk only at this call, which also frees it together with its
    // sheet and format. None of the three may be used afterwards, whether it succeeds or not.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    // A second handle is opened by name to read what the library wrote to the path.
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return written.readAll();
}

// Adds numbers that are already normalised and checked; invalid is the caller's count of rejects
// and is only passed through to the answer.
QJsonObject addNumbers(RecordStore &store, qint64 id, const QList<QPair<QString, QString>> &numbers,
                       qint64 invalid)
{
    // Seeded with the phones already on the list and extended with each one added, so repeats
    // within a batch are caught as well. With A on the list, adding A, B, B gives added 1,
    // duplicate 2 and total 2; the first name given for a number is the one kept.
    QSet<QString> on;
    for (const QJsonValue &v : rowsOf(store, id))
        on.insert(v.toObject().value(QLatin1String("phone")).toString());
    qint64 added = 0, duplicate = 0;
    for (const auto &n : numbers) {
        if (on.contains(n.first)) {
            ++duplicate;
            continue;
        }
        on.insert(n.first);
        store.create(kRecipients, QJsonObject{{"broadcast_id", id}, {"lead_id", QJsonValue::Null},
                                              {"phone", n.first}, {"name", n.second},
                                              {"status", "QUEUED"}, {"delivery", ""},
                                              {"replied", false}, {"error", ""}, {"sent_at", ""}});
        ++added;
    }
    return QJsonObject{{"added", added}, {"duplicate", duplicate}, {"invalid", invalid},
                       {"over_limit", 0}, {"total", qint64(on.size())}};
}

// Collects the leads that pass every filter and have a digit in their phone. An empty or absent
// filter lets everything through.
QList<QJsonObject> matchingLeads(const ViewContext &c, const QJsonObject &filters)
{
    QList<QJsonObject> out;
    // Tests one value against a list of choices. Both sides are compared as text, so an id stored
    // as the number 7 matches a filter sent as "7".
    auto has = [&filters](const char *key, const QJsonValue &v) {
        const QJsonArray chosen = filters.value(QLatin1String(key)).toArray();
        if (chosen.isEmpty())
            return true;
        for (const QJsonValue &x : chosen)
            if (x.toVariant().toString() == v.toVariant().toString())
                return true;
        return false;
    };
    const QString from = filters.value(QLatin1String("created_from")).toString();
    const QString to = filters.value(QLatin1String("created_to")).toString();
    for (const QJsonValue &v : c.store.all(QStringLiteral("leads"))) {
        const QJsonObject l = v.toObject();
        if (digitsOf(l.value(QLatin1String("phone")).toString()).isEmpty())
            continue;
        // A lead can have several products and one match is enough. It starts as true when no
        // product filter is set, which also lets through leads without products.
        bool product = filters.value(QLatin1String("products")).toArray().isEmpty();
        for (const QJsonValue &p : l.value(QLatin1String("products")).toArray())
            product = product || has("products", p);
        // The first ten characters of an ISO time are its day, and such days sort correctly as
        // text. Both ends are inclusive: from and to of 2026-03-09 keep everything created on that
        // day.
        const QString day = l.value(QLatin1String("created_at")).toString().left(10);
        if (has("statuses", l.value(QLatin1String("status"))) &&
            has("campaign_ids", l.value(QLatin1String("campaign"))) &&
            has("sources", l.value(QLatin1String("source"))) &&
            has("owner_ids", l.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("id"))) &&
            product && (from.isEmpty() || day >= from) && (to.isEmpty() || day <= to))
            out.append(l);
    }
    return out;
}

} // namespace

// Counts a broadcast's recipients in one pass. Sent, failed, skipped and queued exclude each other
// and add up to total, while delivered and read are subsets of sent: a READ row raises all three.
QJsonObject countsOf(const RecordStore &store, qint64 broadcastId, qint64 rate)
{
    qint64 total = 0, queued = 0, sent = 0, delivered = 0, read = 0, replied = 0, failed = 0,
           skipped = 0;
    // Being a QMap, it hands the reasons back sorted by their text and not by how often they
    // occur.
    QMap<QString, qint64> reasons;
    for (const QJsonValue &v : rowsOf(store, broadcastId)) {
        const QJsonObject r = v.toObject();
        ++total;
        const QString status = r.value(QLatin1String("status")).toString();
        const QString delivery = r.value(QLatin1String("delivery")).toString();
        if (status == QLatin1String("SENT")) {
            ++sent;
            if (delivery == QLatin1String("DELIVERED") || delivery == QLatin1String("READ"))
                ++delivered;
            if (delivery == QLatin1String("READ"))
                ++read;
        } else if (status == QLatin1String("FAILED")) {
            ++failed;
        } else if (status == QLatin1String("SKIPPED")) {
            ++skipped;
        } else {
            // Any status other than the three above counts as waiting, including a missing one.
            ++queued;
        }
        if (r.value(QLatin1String("replied")).toBool())
            ++replied;
        const QString error = r.value(QLatin1String("error")).toString();
        if (!error.isEmpty())
            reasons[error] += 1;
    }
    QJsonArray why;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        why.append(QJsonObject{{"count", it.value()}, {"reason", it.key()}});
    // Progress is the share no longer waiting, in whole percent rounded down: 3 rows with 2 queued
    // give 33. An empty list gives 0, which also avoids a division by zero.
    QJsonObject o{{"total", total},     {"queued", queued},   {"sent", sent},
                  {"delivered", delivered}, {"read", read},   {"replied", replied},
                  {"failed", failed},   {"skipped", skipped},
                  {"progress", total > 0 ? (total - queued) * 100 / total : 0},
                  {"failure_reasons", why}};
    // The estimate is in seconds and is present only while something waits: 45 queued at 30 a
    // minute give 90. A rate of zero or less is taken as 1, so the division always works.
    if (queued > 0)
        o.insert(QStringLiteral("eta_seconds"), queued * 60 / (rate > 0 ? rate : 1));
    return o;
}

stub::Response templateList(const ViewContext &c)
{
    const QString right = templateRight(c);
    if (right == QLatin1String("off"))
        return refused(403, QStringLiteral("WhatsApp templates are switched off for you. Ask root."));
    // With sendable=1 a template needs both its sendable flag and the status APPROVED; without it
    // the caller sees templates in all states.
    const bool sendable = c.request.query.queryItemValue(QStringLiteral("sendable")) == QLatin1String("1");
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kTemplates)) {
        const QJsonObject t = v.toObject();
        if (sendable && !(t.value(QLatin1String("sendable")).toBool() &&
                          t.value(QLatin1String("status")).toString() == QLatin1String("APPROVED")))
            continue;
        out.append(t);
    }
    return stub::Response::json(200, QJsonObject{{"templates", out},
                                                 {"can_manage", right == QLatin1String("manage")},
                                                 {"can_send", true},
                                                 {"last_sync", "2026-12-17T10:00:00Z"},
                                                 {"languages", QJsonObject{{"en", "English"}, {"hi", "Hindi"}}}});
}

// Changes no record: it reports every stored template as updated, so the client gets a plausible
// sync result.
stub::Response templateSync(const ViewContext &c)
{
    if (templateRight(c) != QLatin1String("manage"))
        return refused(403, QStringLiteral("Only template managers can sync."));
    const qint64 total = c.store.all(kTemplates).size();
    return stub::Response::json(200, QJsonObject{{"total", total}, {"added", 0}, {"updated", total}, {"removed", 0}});
}

stub::Response templateCreate(const ViewContext &c)
{
    if (templateRight(c) != QLatin1String("manage"))
        return refused(403, QStringLiteral("Only template managers can create templates."));
    const QJsonObject form = bodyOf(c);
    const QString name = form.value(QLatin1String("name")).toString();
    const QString body = form.value(QLatin1String("body")).toString();
    if (name.isEmpty())
        return stub::Response::json(400, QJsonObject{{"error", "Give the template a name."}});
    if (body.isEmpty())
        return stub::Response::json(400, QJsonObject{{"error", "The message text is required."}});
    // Names are unique across languages too, since only the name is compared.
    for (const QJsonValue &v : c.store.all(kTemplates))
        if (v.toObject().value(QLatin1String("name")).toString() == name)
            return stub::Response::json(400, QJsonObject{{"error", "A template with this name exists."}});
    static const QRegularExpression var(QStringLiteral("\\{\\{\\s*(\\d+)\\s*\\}\\}"));
    // A set, because a variable used twice needs one value: a body with {{1}}, {{ 2 }} and {{1}}
    // again gives 2. The count is stored under needs.body.
    QSet<QString> vars;
    for (auto it = var.globalMatch(body); it.hasNext();)
        vars.insert(it.next().captured(1));
    const QString header = form.value(QLatin1String("header_type")).toString(QStringLiteral("NONE"));
    // A new template starts as PENDING and not sendable, so the sendable=1 list leaves it out.
    const QJsonObject made = c.store.create(
        kTemplates,
        QJsonObject{{"name", name}, {"language", form.value(QLatin1String("language"))},
                    {"language_label", form.value(QLatin1String("language")).toString() == QLatin1String("hi") ? "Hindi" : "English"},
                    {"category", form.value(QLatin1String("category"))}, {"status", "PENDING"},
                    {"reason", ""}, {"header_format", header},
                    {"header_text", form.value(QLatin1String("header_text"))}, {"body", body},
                    {"footer", form.value(QLatin1String("footer"))},
                    {"buttons", form.value(QLatin1String("buttons")).toArray()},
                    {"needs", QJsonObject{{"body", qint64(vars.size())}}}, {"sendable", false},
                    {"created_by", "Rahul Menon"}});
    return stub::Response::json(201, made);
}

stub::Response templateDelete(const ViewContext &c)
{
    if (templateRight(c) != QLatin1String("manage"))
        return refused(403, QStringLiteral("Only template managers can delete templates."));
    // The test for an empty id list must come first, since first() needs an element. A remove that
    // returns false is answered as not found.
    if (c.ids.isEmpty() || !c.store.remove(kTemplates, c.ids.first()))
        return refused(404, QStringLiteral("Not found"));
    return stub::Response::bytes(204, {}, "application/json");
}

// Answers the same draft whatever the prompt says. A prompt containing "busy" only switches engine
// from "ai" to "standard", which lets a client show both cases.
stub::Response aiDraft(const ViewContext &c)
{
    const QString prompt = c.request.json().toObject().value(QLatin1String("prompt")).toString();
    return stub::Response::json(
        200, QJsonObject{{"draft", QJsonObject{{"name", "diwali_greeting"},
                                              {"body", "Dear {{1}}, wishing you a bright Diwali! Our new PMS offer {{2}} is open. Reply YES for a call."},
                                              {"body_examples", QJsonArray{"Asha Rao", "Growth 2025"}},
                                              {"footer", "Brevanta Capital - reply STOP to opt out"},
                                              {"buttons", QJsonArray{QJsonObject{{"type", "QUICK_REPLY"}, {"text", "YES"}}}}}},
                         {"engine", prompt.contains(QLatin1String("busy")) ? "standard" : "ai"},
                         {"warnings", QJsonArray{}}});
}

stub::Response list(const ViewContext &c)
{
    if (!mayBroadcast(c))
        return refused(403, QStringLiteral("Broadcasts are switched off for you. Ask root."));
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kBroadcasts)) {
        QJsonObject b = answerOf(c.store, v.toObject());
        // The list keeps template_name and drops the full template, which the detail view does
        // answer.
        b.remove(QStringLiteral("template"));
        out.append(b);
    }
    return stub::Response::json(200, QJsonObject{{"broadcasts", out}});
}

stub::Response create(const ViewContext &c)
{
    if (!mayBroadcast(c))
        return refused(403, QStringLiteral("Broadcasts are switched off for you. Ask root."));
    const QJsonObject body = c.request.json().toObject();
    const qint64 tid = body.value(QLatin1String("template_id")).toInteger();
    if (!c.store.find(kTemplates, tid))
        return stub::Response::json(400, QJsonObject{{"error", "Pick an approved template."}});
    // Starts as a draft without recipients, so answerOf reports a start_error until audience has
    // added numbers.
    const QJsonObject made = c.store.create(
        kBroadcasts, QJsonObject{{"name", body.value(QLatin1String("name"))}, {"status", "DRAFT"},
                                 {"template_id", tid}, {"rate_per_minute", 30}, {"scheduled_at", ""},
                                 {"started_at", ""}, {"last_error", ""}, {"created_by", "Rahul Menon"},
                                 {"params", body.value(QLatin1String("params")).toObject()},
                                 {"header_file", ""}, {"columns", QJsonArray{}}});
    return stub::Response::json(201, answerOf(c.store, made));
}

namespace {
// Shared entry check of the views on one broadcast. An empty result means refusal has been filled
// and the caller must return it; otherwise refusal is left as it was. The right is checked before
// the lookup, so a caller without it gets 403 whether or not the id exists.
std::optional<QJsonObject> broadcastOf(const ViewContext &c, stub::Response *refusal)
{
    if (!mayBroadcast(c)) {
        *refusal = refused(403, QStringLiteral("Broadcasts are switched off for you. Ask root."));
        return std::nullopt;
    }
    const auto b = c.ids.isEmpty() ? std::nullopt : c.store.find(kBroadcasts, c.ids.first());
    if (!b)
        *refusal = refused(404, QStringLiteral("Not found"));
    return b;
}
} // namespace

stub::Response detail(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    return b ? stub::Response::json(200, answerOf(c.store, *b)) : refusal;
}

stub::Response update(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    if (!editable(b->value(QLatin1String("status")).toString()))
        return refused(403, QStringLiteral("This broadcast can no longer be changed."));
    const QJsonObject body = bodyOf(c);
    // Only fields present in the request are collected, so a request with just a name leaves the
    // rate and the parameters as they are.
    QJsonObject changes;
    if (body.contains(QLatin1String("name")))
        changes.insert(QStringLiteral("name"), body.value(QLatin1String("name")));
    // Goes through a variant because a multipart body brings the rate as text. Text that is not a
    // number becomes 0, which countsOf then treats as 1 a minute.
    if (body.contains(QLatin1String("rate_per_minute")))
        changes.insert(QStringLiteral("rate_per_minute"),
                       body.value(QLatin1String("rate_per_minute")).toVariant().toLongLong());
    // The parameters are replaced as a whole and not merged, so the client has to send the full
    // set.
    if (body.value(QLatin1String("params")).isObject())
        changes.insert(QStringLiteral("params"), body.value(QLatin1String("params")));
    // Only the upload's file name is recorded, not its content. bodyOf skips file parts, which is
    // why the parts are walked here.
    for (const stub::Part &p : c.request.parts)
        if (p.name == QLatin1String("header_file"))
            changes.insert(QStringLiteral("header_file"), p.filename);
    const auto saved = c.store.update(kBroadcasts, b->value(QLatin1String("id")).toInteger(), changes);
    // If the store returns no updated record, the one read at the start is answered.
    return stub::Response::json(200, answerOf(c.store, saved.value_or(*b)));
}

// Moves a broadcast between its states. Each branch tests the action together with the current
// status, so a known action in the wrong state ends in the same 400 answer as an unknown action.
stub::Response action(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    const QJsonObject body = c.request.json().toObject();
    const QString act = body.value(QLatin1String("action")).toString();
    const QString status = b->value(QLatin1String("status")).toString();
    const qint64 id = b->value(QLatin1String("id")).toInteger();
    // Only the queued count is used from this, so the rate passed in has no effect.
    const QJsonObject counts = countsOf(c.store, id, 30);
    QJsonObject changes;
    if (act == QLatin1String("start") && (status == QLatin1String("DRAFT") || status == QLatin1String("SCHEDULED"))) {
        if (counts.value(QLatin1String("queued")).toInteger() == 0)
            return stub::Response::json(400, QJsonObject{{"error", "Add numbers to the list first."}});
        const QString at = body.value(QLatin1String("scheduled_at")).toString();
        // A start with a time only schedules; without one it goes straight to SENDING and stamps
        // started_at. A SCHEDULED broadcast may be started again, either to move its time or to
        // begin now.
        if (!at.isEmpty()) {
            const QDateTime when = QDateTime::fromString(at, Qt::ISODateWithMs);
            if (!when.isValid() || when < QDateTime::currentDateTimeUtc())
                return stub::Response::json(400, QJsonObject{{"error", "Pick a time in the future."}});
            changes = QJsonObject{{"status", "SCHEDULED"}, {"scheduled_at", at}};
        } else {
            changes = QJsonObject{{"status", "SENDING"}, {"scheduled_at", ""},
                                  {"started_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        }
    } else if (act == QLatin1String("pause") && (status == QLatin1String("SENDING") || status == QLatin1String("SCHEDULED"))) {
        // Pausing a running broadcast gives PAUSED, which resume accepts. Pausing one that has not
        // begun turns it back into a DRAFT, which has to be started again.
        changes = QJsonObject{{"status", status == QLatin1String("SENDING") ? "PAUSED" : "DRAFT"}};
    } else if (act == QLatin1String("resume") && status == QLatin1String("PAUSED")) {
        changes = QJsonObject{{"status", "SENDING"}, {"last_error", ""}};
    } else if (act == QLatin1String("cancel") && status != QLatin1String("DONE") && status != QLatin1String("CANCELLED")) {
        changes = QJsonObject{{"status", "CANCELLED"}};
        // Waiting rows become SKIPPED, so countsOf stops counting them as queued and the estimate
        // disappears. Rows already sent or failed keep their status for the report.
        for (const QJsonValue &v : rowsOf(c.store, id))
            if (v.toObject().value(QLatin1String("status")).toString() == QLatin1String("QUEUED"))
                c.store.update(kRecipients, v.toObject().value(QLatin1String("id")).toInteger(),
                               QJsonObject{{"status", "SKIPPED"}});
    } else {
        return stub::Response::json(400, QJsonObject{{"error", QStringLiteral("Cannot %1 a broadcast that is %2.").arg(act, status.toLower())}});
    }
    const auto saved = c.store.update(kBroadcasts, id, changes);
    return stub::Response::json(200, answerOf(c.store, saved.value_or(*b)));
}

// Answers one page of the recipient rows, narrowed first by bucket and then by search text.
stub::Response recipients(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    const QUrlQuery &q = c.request.query;
    const QString bucket = q.queryItemValue(QStringLiteral("bucket"));
    const QString search = q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
    const qint64 offset = q.queryItemValue(QStringLiteral("offset")).toLongLong();
    // A missing or unreadable limit converts to 0 and is raised to 1, so a page can always hold a
    // row.
    const qint64 limit = qMax<qint64>(1, q.queryItemValue(QStringLiteral("limit")).toLongLong());
    QJsonArray matching;
    for (const QJsonValue &v : rowsOf(c.store, b->value(QLatin1String("id")).toInteger())) {
        const QJsonObject r = v.toObject();
        const QString s = r.value(QLatin1String("status")).toString();
        const QString d = r.value(QLatin1String("delivery")).toString();
        // An empty or unknown bucket leaves this true, so all rows pass on to the search.
        bool keep = true;
        if (bucket == QLatin1String("sent")) keep = s == QLatin1String("SENT");
        else if (bucket == QLatin1String("delivered")) keep = s == QLatin1String("SENT") && (d == QLatin1String("DELIVERED") || d == QLatin1String("READ"));
        else if (bucket == QLatin1String("read")) keep = d == QLatin1String("READ");
        else if (bucket == QLatin1String("replied")) keep = r.value(QLatin1String("replied")).toBool();
        else if (bucket == QLatin1String("failed")) keep = s == QLatin1String("FAILED");
        else if (bucket == QLatin1String("skipped")) keep = s == QLatin1String("SKIPPED");
        else if (bucket == QLatin1String("queued")) keep = s == QLatin1String("QUEUED");
        // The search text was lowered above, so the name is lowered as well. Phones are stored as
        // bare digits, so a search with spaces or a plus sign does not find them.
        if (keep && !search.isEmpty())
            keep = r.value(QLatin1String("name")).toString().toLower().contains(search) ||
                   r.value(QLatin1String("phone")).toString().contains(search);
        if (keep)
            matching.append(r);
    }
    QJsonArray page;
    // Both bounds are needed: with 45 matches, offset 40 and limit 20 give the last 5 rows. total
    // still says 45, so the client can work out the number of pages.
    for (qint64 i = offset; i < matching.size() && i < offset + limit; ++i)
        page.append(matching.at(i));
    return stub::Response::json(200, QJsonObject{{"recipients", page}, {"total", qint64(matching.size())}});
}

stub::Response testSend(const ViewContext &c)
{
    stub::Response refusal;
    if (!broadcastOf(c, &refusal))
        return refusal;
    // Checks the number and answers ok; nothing is sent and no recipient row is added. A ten-digit
    // number passes the length test because digitsOf has made it twelve.
    const QString phone = digitsOf(c.request.json().toObject().value(QLatin1String("phone")).toString());
    if (phone.size() < 11)
        return stub::Response::json(400, QJsonObject{{"error", "That is not a WhatsApp number."}});
    return stub::Response::json(200, QJsonObject{{"ok", true}});
}

// Changes the recipient list from one of four sources: pasted text, an uploaded file, filtered
// leads, or clear. The adding sources end in addNumbers, so duplicates are handled alike and
// adding the same list twice creates no second rows.
stub::Response audience(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    const qint64 id = b->value(QLatin1String("id")).toInteger();
    if (!editable(b->value(QLatin1String("status")).toString()))
        return refused(403, QStringLiteral("This broadcast can no longer be changed."));
    const QJsonObject body = bodyOf(c);
    const QString source = body.value(QLatin1String("source")).toString();
    if (source == QLatin1String("paste")) {
        QList<QPair<QString, QString>> numbers;
        qint64 invalid = 0;
        for (const QString &line : body.value(QLatin1String("text")).toString().split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty())
                continue;
            // The phone is the last cell and the name the first, so "Asha, Pune, number" keeps
            // Asha and ignores Pune. A line with a single cell is a phone without a name.
            const QStringList parts = line.split(QLatin1Char(','));
            const QString phone = digitsOf(parts.last());
            // Between 11 and 13 digits including the country code are accepted. A rejected line is
            // counted and the rest of the list still goes in.
            if (phone.size() < 11 || phone.size() > 13) {
                ++invalid;
                continue;
            }
            numbers.append({phone, parts.size() > 1 ? parts.first().trimmed() : QString()});
        }
        return stub::Response::json(200, addNumbers(c.store, id, numbers, invalid));
    }
    if (source == QLatin1String("file")) {
        const stub::Part *file = nullptr;
        // The loop does not stop at a match, so with several parts named "file" the last one is
        // used. The pointer refers into c.request.parts and is valid as long as the request is.
        for (const stub::Part &p : c.request.parts)
            if (p.name == QLatin1String("file") && !p.filename.isEmpty())
                file = &p;
        if (!file)
            return stub::Response::json(400, QJsonObject{{"error", "Attach the list as the part 'file'."}});
        QString problem;
        const std::optional<QList<QStringList>> rows = listRows(*file, &problem);
        if (!rows)
            return stub::Response::json(400, QJsonObject{{"error", problem}});
        // An empty file gives an empty header and so ends in the missing column answer below,
        // before any row is read.
        const QStringList header = rows->isEmpty() ? QStringList() : rows->first();
        // -1 means not found. The first matching column wins, so with both Phone and Mobile
        // present the one further left is used.
        qsizetype phoneCol = -1, nameCol = -1;
        for (qsizetype i = 0; i < header.size(); ++i) {
            const QString h = header.at(i).trimmed().toLower();
            if (phoneCol < 0 && (h == QLatin1String("phone") || h == QLatin1String("mobile")))
                phoneCol = i;
            else if (nameCol < 0 && h == QLatin1String("name"))
                nameCol = i;
        }
        if (phoneCol < 0)
            return stub::Response::json(400, QJsonObject{{"error", "The list needs a 'Phone' or 'Mobile' column."}});
        QList<QPair<QString, QString>> numbers;
        qint64 invalid = 0;
        // Starts at 1 because row 0 is the header.
        for (qsizetype r = 1; r < rows->size(); ++r) {
            const QStringList &row = rows->at(r);
            // value() gives an empty string when a row is shorter than the header, so a row
            // without its phone cell is counted as invalid.
            QString phone = digitsOf(row.value(phoneCol));
            if (phone.size() == 10)
                phone.prepend(QStringLiteral("91"));
            if (phone.size() < 11 || phone.size() > 13) {
                ++invalid;
                continue;
            }
            numbers.append({phone, nameCol >= 0 ? row.value(nameCol).trimmed() : QString()});
        }
        QJsonArray columns;
        for (const QString &h : header)
            if (!h.trimmed().isEmpty())
                columns.append(h.trimmed());
        // Replaces the column names kept from an earlier upload, even when every number turns out
        // to be a duplicate. Names are trimmed and blank headings left out, so an index here need
        // not match the column in the file.
        c.store.update(kBroadcasts, id, QJsonObject{{"columns", columns}});
        return stub::Response::json(200, addNumbers(c.store, id, numbers, invalid));
    }
    if (source == QLatin1String("leads")) {
        const QList<QJsonObject> leads = matchingLeads(c, body.value(QLatin1String("filters")).toObject());
        // A preview counts and adds nothing. It counts leads and not new numbers, so the real run
        // may add fewer when some are on the list already.
        if (body.value(QLatin1String("preview")).toBool())
            return stub::Response::json(200, QJsonObject{{"matching", qint64(leads.size())}});
        QList<QPair<QString, QString>> numbers;
        for (const QJsonObject &l : leads)
            numbers.append({digitsOf(l.value(QLatin1String("phone")).toString()), l.value(QLatin1String("name")).toString()});
        return stub::Response::json(200, addNumbers(c.store, id, numbers, 0));
    }
    if (source == QLatin1String("clear")) {
        qint64 removed = 0;
        // Only waiting rows are removed; rows that were sent, failed or skipped stay, so the
        // report keeps its history. A row counts as removed only if the store confirms it.
        for (const QJsonValue &v : rowsOf(c.store, id))
            if (v.toObject().value(QLatin1String("status")).toString() == QLatin1String("QUEUED") &&
                c.store.remove(kRecipients, v.toObject().value(QLatin1String("id")).toInteger()))
                ++removed;
        return stub::Response::json(200, QJsonObject{{"removed", removed}});
    }
    return stub::Response::json(400, QJsonObject{{"error", "Unknown source."}});
}

stub::Response options(const ViewContext &c)
{
    if (!mayBroadcast(c))
        return refused(403, QStringLiteral("Broadcasts are switched off for you. Ask root."));
    // The first record holds all the options, so the collection must have at least one. Its id
    // belongs to the store and is taken out of the answer.
    QJsonObject o = c.store.all(QStringLiteral("wa_broadcast_options")).first().toObject();
    o.remove(QStringLiteral("id"));
    return stub::Response::json(200, o);
}

// Deletes a draft or a finished broadcast. A scheduled, sending or paused one is refused until it
// has been cancelled or has returned to draft.
stub::Response remove(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    const QString status = b->value(QLatin1String("status")).toString();
    if (status != QLatin1String("DRAFT") && status != QLatin1String("DONE") && status != QLatin1String("CANCELLED"))
        return refused(403, QStringLiteral("Pause or cancel the broadcast first."));
    const qint64 id = b->value(QLatin1String("id")).toInteger();
    // The rows go before the broadcast, so none is left pointing to an id that no longer exists.
    for (const QJsonValue &v : rowsOf(c.store, id))
        c.store.remove(kRecipients, v.toObject().value(QLatin1String("id")).toInteger());
    c.store.remove(kBroadcasts, id);
    return stub::Response::bytes(204, {}, "application/json");
}

stub::Response exportReport(const ViewContext &c)
{
    stub::Response refusal;
    const auto b = broadcastOf(c, &refusal);
    if (!b)
        return refusal;
    const QByteArray book = reportWorkbook(rowsOf(c.store, b->value(QLatin1String("id")).toInteger()));
    // Empty bytes can only mean a failure: a broadcast without recipients still gives a workbook
    // with its heading row.
    if (book.isEmpty())
        return refused(500, QStringLiteral("The report could not be written."));
    return stub::Response::bytes(200, book, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

} // namespace norvane::devserver::wa_broadcasts
