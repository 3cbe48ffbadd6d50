/*
 * Sends the broadcast requests and turns the JSON answers into the records of the header. A call
 * builds its path with address(), sends it through wa_request or, with a file, through
 * multipart(), and checks the answer, usually in ok(), before a fromJson reads it. A refused
 * status becomes an exception that carries the server's own text where there is one. Single
 * records are read strictly and throw on a value of the wrong kind, while lists of broadcasts,
 * recipients and options leave a bad entry out and count it. Nothing is remembered between calls.
 */
#include "features/wa_broadcasts/services/broadcast_service.h"

#include "core/export/bytes_file_saver.h"
#include "core/net/multipart_request.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

namespace wa_broadcast {

namespace {

// The server's "error" ("detail" when "error" is missing or null) when a non-empty text, else
// the fallback with the status in brackets.
QString refusal(const net::Response &response, const QString &fallback)
{
    // An answer that yields no object goes straight to the fallback.
    if (const auto o = wa_request::objectOf(response)) {
        QJsonValue v = o->value(QStringLiteral("error"));
        if (v.isUndefined() || v.isNull())
            v = o->value(QStringLiteral("detail"));
        // An "error" that is present but empty or not text does not lead on to "detail". With
        // status 400 and the fallback "Could not save", {"error": {"name": "required"}} gives
        // "Could not save (400)".
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return QStringLiteral("%1 (%2)").arg(fallback).arg(response.status);
}

// A 2xx answer's object; 403 is BroadcastsDisabled, any other refusal an AppError.
QJsonObject ok(const net::Response &response, const QString &fallback)
{
    // Tested before the general refusal: BroadcastsDisabled is itself an AppError, so the branch
    // below would throw it as the plain type, and a caller could no longer tell "switched off"
    // from another failure. Callers must catch it ahead of AppError.
    if (response.status == 403)
        throw BroadcastsDisabled(
            refusal(response, QStringLiteral("Broadcasts are not enabled for you")));
    if (!response.isSuccess())
        throw AppError(refusal(response, fallback), response.status);
    // A success status without a readable object still counts as a failure. remove() and
    // testSend() look at the status themselves and so accept such an answer.
    const auto o = wa_request::objectOf(response);
    if (!o)
        throw AppError(QStringLiteral("%1: the answer could not be read").arg(fallback),
                       response.status);
    return *o;
}

// The suffix is given without its leading slash, which is added here: address(7, "action/") passes
// "/action/" on, and address(7) just "/".
QString address(qint64 id, const QString &suffix = {})
{
    return net::recordPath(QStringLiteral("broadcasts/"), id, QStringLiteral("/") + suffix);
}

// Multipart fields carry only text, so update() flattens each value with this. Text goes bare,
// without JSON quotes; objects and arrays become compact JSON.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Numbers, booleans and null end here, because a QJsonDocument can hold only an object or an
    // array.
    return wa_json::anyText(v, QStringLiteral("null"));
}

// When there is a path, the bytes in file.data are not looked at.
MultipartFile filePart(const QString &field, const platform::PickedFile &file)
{
    // Streamed from disk when the picker gave a path.
    if (!file.path.isEmpty())
        return MultipartFile::fromPath(field, file.path, file.name);
    return MultipartFile::fromBytes(field, file.data, file.name);
}

// Sends a request with form fields and files under the user's sign-in headers. The arguments are
// taken by value because the coroutine uses them after its first wait, when the caller's own
// objects may be gone.
QCoro::Task<net::Response> multipart(QByteArray method, QString path,
                                     QList<QPair<QString, QString>> fields,
                                     QList<MultipartFile> files)
{
    const net::Headers bearer = co_await AuthService::requireAuthHeaders();
    MultipartRequest request(method, QUrl(wa_request::url(path)));
    // The Content-Type of the sign-in headers is left out, in whatever case it is spelled. A
    // multipart body needs its own type with the boundary in it; with another type the server
    // could not split the parts.
    for (auto it = bearer.cbegin(); it != bearer.cend(); ++it)
        if (it.key().compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) != 0)
            request.headers().insert(it.key(), it.value());
    request.fields() = std::move(fields);
    request.files() = std::move(files);
    co_return co_await request.send();
}

// Shared by the paste, leads, preview and clear calls, which differ only in the body: "source"
// says what is to happen to the list. The file upload uses the same address but goes through
// multipart().
QCoro::Task<QJsonObject> audience(qint64 id, QJsonObject body, QString fallback)
{
    const QString path = address(id, QStringLiteral("audience/"));
    const QByteArray payload = wa_request::body(body);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    co_return ok(response, fallback);
}

// Reads one list of choices. A key that is missing or holds no array gives an empty list and
// counts nothing. skipped is added to, never reset, so that several lists can share one total.
QList<Option> options(const QJsonObject &o, const QString &key, const QString &codeKey,
                      const QString &labelKey, int &skipped)
{
    QList<Option> out;
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return out;
    // Only the code decides whether an entry stays; a missing label does not drop it. With "id" as
    // the code key, [{"id": 3, "name": "A"}, {"name": "B"}, 7] gives one option and adds 2 to
    // skipped.
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isObject()) {
            ++skipped;
            continue;
        }
        const QJsonObject e = item.toObject();
        const QJsonValue code = e.value(codeKey);
        // An entry without a code cannot be sent: it is left out, never sent as "null".
        if (code.isUndefined() || code.isNull() || code.isObject() || code.isArray()) {
            ++skipped;
            continue;
        }
        out.append({wa_json::anyText(code), wa_json::anyText(e, labelKey)});
    }
    return out;
}

} // namespace

// A value that is no object at all, such as a text or a list, gives zeros too, with etaSeconds
// unset.
BroadcastCounts BroadcastCounts::fromJson(const QJsonValue &v)
{
    BroadcastCounts c;
    if (!v.isObject())
        return c;
    const QJsonObject o = v.toObject();
    // Missing and null are sorted out before the check for a whole number, so only a value that is
    // there and of the wrong kind fails, under its key's name.
    auto whole = [&o](const char *key) -> qint64 {
        const QJsonValue x = o.value(QLatin1String(key));
        if (x.isUndefined() || x.isNull())
            return 0;
        if (!wa_json::isWhole(x))
            wa_json::fail(QString::fromLatin1(key));
        return x.toInteger();
    };
    c.total = whole("total");
    c.queued = whole("queued");
    c.sent = whole("sent");
    c.delivered = whole("delivered");
    c.read = whole("read");
    c.replied = whole("replied");
    c.failed = whole("failed");
    c.skipped = whole("skipped");
    c.progress = whole("progress");
    // Kept optional, so that "no estimate" stays different from 0 seconds left.
    c.etaSeconds = wa_json::optId(o, QStringLiteral("eta_seconds"));
    // Stricter than the counts above: a reason has no "missing means 0" step. An item that is no
    // object turns into an empty one, so its count is undefined when it reaches the check.
    for (const QJsonValue &r : wa_json::list(o, QStringLiteral("failure_reasons"))) {
        const QJsonObject ro = r.toObject();
        if (!wa_json::isWhole(ro.value(QStringLiteral("count"))))
            wa_json::fail(QStringLiteral("failure_reasons.count"));
        c.failureReasons.append({ro.value(QStringLiteral("count")).toInteger(),
                                 wa_json::anyText(ro, QStringLiteral("reason"))});
    }
    return c;
}

// Compares the raw status and not statusLabel, in exact capitals. A status not named here counts
// as not live, so a new one that should be polled has to be added.
bool Broadcast::isLive() const
{
    return status == QLatin1String("SENDING") || status == QLatin1String("SCHEDULED");
}

// Reads the rows of list() as well as the single broadcast that get(), create(), update() and
// action() return.
Broadcast Broadcast::fromJson(const QJsonObject &o)
{
    Broadcast b;
    b.id = wa_json::id(o, QStringLiteral("id"));
    b.name = wa_json::anyText(o, QStringLiteral("name"));
    b.status = wa_json::anyText(o, QStringLiteral("status"));
    // The raw status stands in for a missing label, so status has to be read first.
    b.statusLabel = wa_json::anyText(o, QStringLiteral("status_label"), b.status);
    b.templateName = wa_json::anyText(o, QStringLiteral("template_name"));
    b.ratePerMinute = wa_json::count(o, QStringLiteral("rate_per_minute"), 30);
    b.scheduledAt = wa_json::anyText(o, QStringLiteral("scheduled_at"));
    b.startedAt = wa_json::anyText(o, QStringLiteral("started_at"));
    b.lastError = wa_json::anyText(o, QStringLiteral("last_error"));
    b.createdBy = wa_json::anyText(o, QStringLiteral("created_by"));
    // A missing summary gives zeros, but one bad count inside it throws and with it the whole
    // broadcast is refused. The same holds for report below.
    b.summary = BroadcastCounts::fromJson(o.value(QStringLiteral("summary")));
    if (const auto t = wa_json::strictObject(o, QStringLiteral("template")))
        b.tpl = MetaTemplate::fromJson(*t);
    b.params = wa_json::strictObject(o, QStringLiteral("params")).value_or(QJsonObject());
    b.headerFile = wa_json::anyText(o, QStringLiteral("header_file"));
    b.report = BroadcastCounts::fromJson(o.value(QStringLiteral("report")));
    for (const QJsonValue &c : wa_json::list(o, QStringLiteral("columns")))
        b.columns.append(wa_json::anyText(c));
    b.canEdit = wa_json::flag(o, QStringLiteral("can_edit"));
    b.startError = wa_json::anyText(o, QStringLiteral("start_error"));
    // Checked but not stored: a template_id of the wrong kind refuses the record, while a missing
    // or null one passes.
    const QJsonValue templateId = o.value(QStringLiteral("template_id"));
    if (!templateId.isUndefined() && !templateId.isNull() && !wa_json::isWhole(templateId))
        wa_json::fail(QStringLiteral("template_id"));
    return b;
}

BroadcastOptions BroadcastOptions::fromJson(const QJsonObject &o, const QByteArray &raw)
{
    BroadcastOptions r;
    const QJsonObject sources = o.value(QStringLiteral("sources")).toObject();
    // QJsonObject keeps its keys sorted, so the server's order of the sources can only be had from
    // the raw text.
    for (const QString &code : wa_json::keysInOrder(sources, raw, QStringLiteral("sources")))
        r.sources.append({code, wa_json::anyText(sources.value(code))});
    // Without an array the default of 30 stays and nothing is counted. An array replaces it: [10,
    // 0, "x", 60] gives 10 and 60 and adds 2 to skipped.
    if (o.value(QStringLiteral("rates")).isArray()) {
        r.rates.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("rates")).toArray()) {
            if (wa_json::isWhole(v) && v.toInteger() > 0)
                r.rates.append(v.toInteger());
            else
                ++r.skipped;
        }
        // With every entry refused the default comes back, so rates always holds at least one
        // speed.
        if (r.rates.isEmpty())
            r.rates = {30};
    }
    const QString id = QStringLiteral("id"), name = QStringLiteral("name");
    const QString code = QStringLiteral("code"), label = QStringLiteral("label");
    // Campaigns and owners are keyed by "id" and "name", the other three lists by "code" and
    // "label".
    r.campaigns = options(o, QStringLiteral("campaigns"), id, name, r.skipped);
    r.statuses = options(o, QStringLiteral("statuses"), code, label, r.skipped);
    r.leadSources = options(o, QStringLiteral("lead_sources"), code, label, r.skipped);
    r.products = options(o, QStringLiteral("products"), code, label, r.skipped);
    r.owners = options(o, QStringLiteral("owners"), id, name, r.skipped);
    return r;
}

// The id and lead_id are checked but not kept, as the row has no field for them. The id is read
// only for the exception it throws; recipients() catches that for each row.
RecipientRow RecipientRow::fromJson(const QJsonObject &o)
{
    wa_json::id(o, QStringLiteral("id"));
    const QJsonValue lead = o.value(QStringLiteral("lead_id"));
    if (!lead.isUndefined() && !lead.isNull() && !wa_json::isWhole(lead))
        wa_json::fail(QStringLiteral("lead_id"));
    RecipientRow r;
    r.phone = wa_json::anyText(o, QStringLiteral("phone"));
    r.name = wa_json::anyText(o, QStringLiteral("name"));
    r.status = wa_json::anyText(o, QStringLiteral("status"));
    r.delivery = wa_json::anyText(o, QStringLiteral("delivery"));
    r.replied = wa_json::flag(o, QStringLiteral("replied"));
    r.error = wa_json::anyText(o, QStringLiteral("error"));
    r.sentAt = wa_json::anyText(o, QStringLiteral("sent_at"));
    return r;
}

// *skipped is written after the wait, so the int must live until the task has finished. When the
// request is refused it keeps its old value.
QCoro::Task<QList<Broadcast>> BroadcastService::list(int *skipped)
{
    const QString path = QStringLiteral("broadcasts/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    const QJsonObject o = ok(response, QStringLiteral("Could not load broadcasts"));
    json::ListResult<Broadcast> read =
        net::readRecords<Broadcast>(wa_json::list(o, QStringLiteral("broadcasts")));
    if (skipped)
        *skipped = read.skipped;
    co_return std::move(read.items);
}

// To repeat the same creation, pass the same key again: the key is what lets a server recognise
// the repeat. The answer is read as the new broadcast, id included.
QCoro::Task<Broadcast> BroadcastService::create(QString name, qint64 templateId, QJsonObject params,
                                                QString idempotencyKey)
{
    const QString path = QStringLiteral("broadcasts/");
    const QByteArray payload = wa_request::body(QJsonObject{{QStringLiteral("name"), name},
                                                            {QStringLiteral("template_id"), templateId},
                                                            {QStringLiteral("params"), params}});
    const net::Response response =
        co_await wa_request::sendKeyed(wa_request::kPost, path, payload, idempotencyKey);
    co_return Broadcast::fromJson(ok(response, QStringLiteral("Could not create the broadcast")));
}

QCoro::Task<Broadcast> BroadcastService::get(qint64 id)
{
    const QString path = address(id);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    co_return Broadcast::fromJson(ok(response, QStringLiteral("Could not load the broadcast")));
}

// Without a file the payload goes as JSON and keeps its value kinds; with one it has to go as
// multipart, where everything is text.
QCoro::Task<Broadcast> BroadcastService::update(qint64 id, QJsonObject payload,
                                                std::optional<platform::PickedFile> headerFile)
{
    const QString path = address(id);
    net::Response response;
    if (headerFile) {
        QList<QPair<QString, QString>> fields;
        // For example {"name": "A", "params": {"1": "x"}} becomes the field name with A and the
        // field params with the text {"1":"x"}.
        for (auto it = payload.constBegin(); it != payload.constEnd(); ++it)
            fields.append({it.key(), jsonText(it.value())});
        const QList<MultipartFile> files{filePart(QStringLiteral("header_file"), *headerFile)};
        response = co_await multipart(wa_request::kPatch, path, fields, files);
    } else {
        const QByteArray bytes = wa_request::body(payload);
        response = co_await wa_request::send(wa_request::kPatch, path, bytes);
    }
    co_return Broadcast::fromJson(ok(response, QStringLiteral("Could not save")));
}

// The conversion has to come before the formatting: the Z is a fixed letter in the pattern and
// would also be put after a local time. 15:00 at +05:30 gives 09:30:00.000Z. An invalid moment
// gives an empty text.
QString BroadcastService::utcIso(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// The action word is not checked here. It goes to the server as it is and also ends the error
// text, as in "Could not pause". Without scheduledAt the key is left out and not sent as null.
QCoro::Task<Broadcast> BroadcastService::action(qint64 id, QString action,
                                                std::optional<QDateTime> scheduledAt)
{
    const QString path = address(id, QStringLiteral("action/"));
    QJsonObject body{{QStringLiteral("action"), action}};
    if (scheduledAt)
        body.insert(QStringLiteral("scheduled_at"), utcIso(*scheduledAt));
    const QByteArray payload = wa_request::body(body);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    co_return Broadcast::fromJson(ok(response, QStringLiteral("Could not ") + action));
}

// Reads one page of at most 50 asked-for rows; an empty bucket or search is left out of the query.
// The offset counts rows, so the pages start at 0, 50, 100. A caller that works out the next
// offset from the page has to add skipped to the number of rows: 49 rows and 1 skipped were 50 on
// the server.
QCoro::Task<RecipientPage> BroadcastService::recipients(qint64 id, QString bucket, qint64 offset,
                                                        QString search)
{
    net::QueryParts query;
    if (!bucket.isEmpty())
        query.append({QStringLiteral("bucket"), bucket});
    if (!search.isEmpty())
        query.append({QStringLiteral("q"), search});
    query.append({QStringLiteral("offset"), QString::number(offset)});
    query.append({QStringLiteral("limit"), QStringLiteral("50")});
    const QString path = net::withQuery(address(id, QStringLiteral("recipients/")), query);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    const QJsonObject o = ok(response, QStringLiteral("Could not load the list"));
    RecipientPage page;
    page.total = wa_json::count(o, QStringLiteral("total"), 0);
    for (const QJsonValue &r : wa_json::list(o, QStringLiteral("recipients"))) {
        // One malformed row is skipped and counted; the page still shows.
        try {
            if (!r.isObject())
                wa_json::fail(QStringLiteral("recipients"));
            page.rows.append(RecipientRow::fromJson(r.toObject()));
        } catch (const AppError &) {
            ++page.skipped;
        }
    }
    co_return page;
}

// A refusal is a return value here and not an exception, and that includes a 403, which does not
// become BroadcastsDisabled. What the sending itself throws still reaches the caller.
QCoro::Task<std::optional<QString>> BroadcastService::testSend(qint64 id, QString phone)
{
    const QString path = address(id, QStringLiteral("test/"));
    const QByteArray payload = wa_request::body(QJsonObject{{QStringLiteral("phone"), phone}});
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    if (response.isSuccess())
        co_return std::nullopt;
    co_return refusal(response, QStringLiteral("Test send failed"));
}

// The text is sent as typed; it is not split or checked for numbers here.
QCoro::Task<QJsonObject> BroadcastService::addPasted(qint64 id, QString text)
{
    return audience(id, QJsonObject{{QStringLiteral("source"), QStringLiteral("paste")},
                                    {QStringLiteral("text"), text}},
                    QStringLiteral("Could not add the numbers"));
}

QCoro::Task<QJsonObject> BroadcastService::addFile(qint64 id, platform::PickedFile file)
{
    const QString path = address(id, QStringLiteral("audience/"));
    const QList<QPair<QString, QString>> fields{{QStringLiteral("source"), QStringLiteral("file")}};
    const QList<MultipartFile> files{filePart(QStringLiteral("file"), file)};
    const net::Response response = co_await multipart(wa_request::kPost, path, fields, files);
    co_return ok(response, QStringLiteral("Could not read the file"));
}

QCoro::Task<QJsonObject> BroadcastService::addLeads(qint64 id, QJsonObject filters)
{
    return audience(id, QJsonObject{{QStringLiteral("source"), QStringLiteral("leads")},
                                    {QStringLiteral("filters"), filters}},
                    QStringLiteral("Could not add leads"));
}

// The same request as addLeads() plus "preview". That flag is all that tells counting from adding,
// so it must not get lost. A missing "matching" counts as 0.
QCoro::Task<qint64> BroadcastService::previewLeads(qint64 id, QJsonObject filters)
{
    const QJsonObject body{{QStringLiteral("source"), QStringLiteral("leads")},
                           {QStringLiteral("filters"), filters},
                           {QStringLiteral("preview"), true}};
    const QString fallback = QStringLiteral("Could not count leads");
    QCoro::Task<QJsonObject> counting = audience(id, body, fallback);
    const QJsonObject o = co_await std::move(counting);
    co_return wa_json::count(o, QStringLiteral("matching"), 0);
}

// The request names no rows; which ones are dropped is decided by the server.
QCoro::Task<QJsonObject> BroadcastService::clearUnsent(qint64 id)
{
    return audience(id, QJsonObject{{QStringLiteral("source"), QStringLiteral("clear")}},
                    QStringLiteral("Could not clear the list"));
}

// Does not use ok(): a deletion may be answered without a body. A 403 therefore arrives as a plain
// AppError with that status.
QCoro::Task<> BroadcastService::remove(qint64 id)
{
    const QString path = address(id);
    const net::Response response = co_await wa_request::send(wa_request::kDelete, path);
    if (!response.isSuccess())
        throw AppError(refusal(response, QStringLiteral("Delete failed")), response.status);
}

// Each run of characters other than ASCII letters and digits becomes one underscore: "Q1 -- plan"
// gives "Q1_plan_report.xlsx". Only an empty name gets the word "broadcast"; "!!!" gives
// "__report.xlsx".
QString BroadcastService::reportFileName(const QString &name)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]+"));
    QString base = name;
    base.replace(other, QStringLiteral("_"));
    if (name.isEmpty())
        base = QStringLiteral("broadcast");
    return base + QStringLiteral("_report.xlsx");
}

QCoro::Task<QString> BroadcastService::exportReport(QWidget *context, Broadcast broadcast)
{
    // The widget can be destroyed while the report loads, so it is followed by a QPointer and not
    // used as a raw pointer after the waits. The broadcast is a copy for the same reason.
    QPointer<QWidget> screen(context);
    const QString path = address(broadcast.id, QStringLiteral("export/"));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    // A GET has no body whose type could be named.
    headers.remove(QStringLiteral("Content-Type"));
    const QString url = wa_request::url(path);
    const net::Response response = co_await net::get(url, headers);
    if (!response.isSuccess())
        throw AppError(refusal(response, QStringLiteral("Export failed")), response.status);
    // A report is a file: an answer without one saves nothing.
    if (response.body.isEmpty())
        throw AppError(QStringLiteral("Export failed: the report came back empty."), response.status);
    // Looked at only after the checks above, so a failed export throws even when the screen is
    // gone; a good one is then dropped without saving.
    if (!screen)
        co_return QString();
    auto saver = bytes_file_saver_io::getBytesFileSaver();
    const QString name = reportFileName(broadcast.name);
    QWidget *anchor = screen.data();
    QCoro::Task<QString> saving = saver->save(anchor, response.body, name);
    co_return co_await std::move(saving);
}

// The raw body goes along with the parsed object because the order of the sources is read from it.
QCoro::Task<BroadcastOptions> BroadcastService::options()
{
    const QString path = QStringLiteral("broadcasts/options/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    co_return BroadcastOptions::fromJson(ok(response, QStringLiteral("Could not load options")),
                                         response.body);
}

} // namespace wa_broadcast
