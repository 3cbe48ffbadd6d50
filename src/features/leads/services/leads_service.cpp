/*
 * Talks to the backend about leads: loading lists, changing single leads, importing, handing over,
 * and reading the answers. A call builds its URL first, so a bad id throws before anything is
 * sent, then takes headers, sends, and turns a refusal into an AppError with the status. The two
 * large lead lists and the claim and handover calls go through leadsRefreshing, which can renew
 * the token after a 401. Whole lead lists are parsed on the background pool; the other answers are
 * parsed in place.
 */
#include "features/leads/services/leads_service.h"

#include "core/api_config.h"
#include "core/register/parallel.h"
#include "features/leads/services/lead_list_reader.h"
#include "core/net/error_text.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/session/session_state.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>
#include <memory>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {

const QString kUnexpectedAnswer = QStringLiteral("Unexpected response from the server.");

QString leadsUrl(const QString &path)
{
    return ApiConfig::api(path);
}

// "/api" + prefix + id + "/" + suffix; an id below 1 throws net::InvalidIdError.
QString leadsIdUrl(const QString &prefix, qint64 id, const QString &suffix = {})
{
    return ApiConfig::api(net::recordPath(prefix, id, QLatin1Char('/') + suffix));
}

QCoro::Task<net::Headers> leadsFullHeaders()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

// For requests that carry no JSON. The multipart upload in particular must not claim a JSON body,
// since its content type has to name its own boundary.
QCoro::Task<net::Headers> leadsBearerHeaders()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.remove(QStringLiteral("Content-Type"));
    co_return h;
}

QByteArray leadsBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Built outside the coroutines: GCC 12 miscompiles braced lists inside them.
QByteArray leadsField(const QString &key, const QJsonValue &value)
{
    QJsonObject o;
    o.insert(key, value);
    return leadsBody(o);
}

// An empty second key is dropped, which lets addNote pass "detail" conditionally in one
// expression.
QStringList leadsKeys(const QString &first, const QString &second = {})
{
    QStringList keys(first);
    if (!second.isEmpty())
        keys.append(second);
    return keys;
}

QCoro::Task<net::Response> leadsSend(QByteArray method, QString url, net::Headers headers,
                                     std::optional<QByteArray> body)
{
    // A body given with GET is ignored, a PATCH without one sends an empty body, and every other
    // method name goes out as POST.
    if (method == "GET")
        co_return co_await net::get(url, headers);
    if (method == "PATCH")
        co_return co_await net::patch(url, body.value_or(QByteArray()), headers);
    co_return co_await net::post(url, headers, body);
}

// One request with the full headers; when the answer is still 401 after the network layer's
// own rule, the token is refreshed and the request sent once more with it.
QCoro::Task<net::Response> leadsRefreshing(std::function<QCoro::Task<net::Response>(net::Headers)> send)
{
    net::Headers headers = co_await leadsFullHeaders();
    QCoro::Task<net::Response> first = send(headers);
    net::Response r = co_await std::move(first);
    if (r.status != 401)
        co_return r;
    const std::optional<QString> token = co_await AuthService::refreshAccessToken();
    // Without a new token the first 401 answer is returned, not thrown, so the caller words the
    // failure as for any other refusal.
    if (!token || token->isEmpty())
        co_return r;
    // The second answer is final even if it is 401 again; there is no loop here.
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    QCoro::Task<net::Response> again = send(headers);
    co_return co_await std::move(again);
}

QCoro::Task<net::Response> leadsSendRefreshing(QByteArray method, QString url,
                                               std::optional<QByteArray> body = std::nullopt)
{
    // The lambda owns copies of method, url and body, because a 401 makes leadsRefreshing call it
    // a second time after this function has returned.
    return leadsRefreshing([method, url, body](net::Headers headers) {
        return leadsSend(method, url, std::move(headers), body);
    });
}

// A GET of a large list as leadsSendRefreshing, its answer received off the UI thread.
// A 2xx answer's body goes to sink, when given, as it arrives.
QCoro::Task<net::Response> leadsGetLargeRefreshing(QString url, net::BodySink sink = {})
{
    return leadsRefreshing([url, sink](net::Headers headers) {
        return net::getLarge(url, std::move(headers), sink);
    });
}

QCoro::Task<net::Response> leadsSendFull(QByteArray method, QString url,
                                         std::optional<QByteArray> body = std::nullopt)
{
    // Adds no refresh of its own: a 401 that comes back from the network layer is handed to the
    // caller as the answer.
    const net::Headers headers = co_await leadsFullHeaders();
    co_return co_await leadsSend(method, url, headers, body);
}

QCoro::Task<net::Response> leadsGetBearer(QString url)
{
    const net::Headers headers = co_await leadsBearerHeaders();
    co_return co_await net::get(url, headers);
}

// The leads of a 2xx list answer; a malformed lead is left out and counted. Large answers are
// read on a worker thread.
QCoro::Task<json::ListResult<Lead>> leadsRead(QByteArray body)
{
    struct Read
    {
        json::ListResult<Lead> leads;
        // Tells an unreadable body from an empty list: "[]" gives ok with no leads, while "{}"
        // leaves it false.
        bool ok = false;
    };
    // Handed over by pointer: a result taken by value from the future would stay shared with
    // the future's own copy, and the leads be copied when they are next changed.
    QFuture<std::shared_ptr<Read>> reading =
        QtConcurrent::run(register_core::backgroundPool(), [body]() {
            register_core::enterBackgroundThread();
            auto read = std::make_shared<Read>();
            std::optional<json::ListResult<Lead>> leads = lead_list_reader::read(body);
            if (!leads)
                return read;
            read->leads = std::move(*leads);
            read->ok = true;
            return read;
        });
    const std::shared_ptr<Read> read = co_await reading;
    // The worker only reports a flag; the error is thrown here, in the coroutine the caller
    // awaits.
    if (!read->ok)
        throw AppError(kUnexpectedAnswer);
    co_return std::move(read->leads);
}

// The object entries of a 2xx list answer; with records, only those with a readable "id".
QList<QJsonObject> leadsObjects(const QByteArray &body, bool records)
{
    const QJsonValue parsed = json::parse(body);
    if (!parsed.isArray())
        throw AppError(kUnexpectedAnswer);
    // The number left out stops here, unlike in fetchLeads, whose result carries its count.
    int skipped = 0;
    if (records)
        return net::objectsWithIds(parsed.toArray(), &skipped);
    return json::readList<QJsonObject>(parsed.toArray(), [](const QJsonObject &o) { return o; })
        .items;
}

// The answer object of a 2xx status call; an empty body gives an empty object.
QJsonObject leadsAnswerObject(const QByteArray &body)
{
    // A success without content, such as a 204, is not an error for these calls.
    if (body.trimmed().isEmpty())
        return {};
    return json::parseObject(body);
}

// A list of records (people, leads) unless records is false (entries without an id).
QCoro::Task<QList<QJsonObject>> leadsList(net::Response r, QString failure, bool records = true)
{
    // The failure text is fixed; what the server wrote in a refused list answer is not shown, only
    // its status is kept.
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    co_return leadsObjects(r.body, records);
}

// Shared path of the number check, contact outcome, engaged, prospect and lost calls. action
// becomes the last URL part, so "lost" for lead 7 posts to "/api/leads/7/lost/". A refusal throws
// with the server's reason or else failure; a success gives the answer's object.
QCoro::Task<QJsonObject> leadsStatusCall(qint64 leadId, QString action, QJsonObject request,
                                         QString failure, QStringList keys = {})
{
    const QString url = leadsIdUrl(QStringLiteral("/leads/"), leadId, action + QLatin1Char('/'));
    const net::Response r = co_await leadsSendFull("POST", url, leadsBody(request));
    if (!r.isSuccess()) {
        if (keys.isEmpty())
            keys = leadsKeys(QStringLiteral("error"));
        // A refused right carries its reason under "detail": show it.
        if (r.status == 403 && !keys.contains(QStringLiteral("detail")))
            keys.append(QStringLiteral("detail"));
        throw AppError(LeadsService::messageOf(r.body, keys, failure), r.status);
    }
    co_return leadsAnswerObject(r.body);
}

// Whether a listed lead is the new lead: the same phone (else e-mail) and, when given, name.
bool leadsIsNew(const Lead &existing, const NewLead &lead)
{
    // Both phones are reduced by phoneDigits first, so the comparison is between the reduced
    // forms, not the texts as typed.
    const QString phone = lead_model::phoneDigits(lead.phone);
    const QString email = lead.email.trimmed();
    // A phone decides alone: if it differs, an equal e-mail does not help. Only without a phone
    // must the e-mail agree, and with neither nothing matches.
    if (!phone.isEmpty()) {
        if (lead_model::phoneDigits(existing.phone) != phone)
            return false;
    } else if (email.isEmpty() || existing.email.value_or(QString()).trimmed().compare(
                                      email, Qt::CaseInsensitive) != 0) {
        return false;
    }
    // A blank name adds no condition; a given one must agree, ignoring case and outer spaces.
    const QString name = lead.name.value_or(QString()).trimmed();
    return name.isEmpty() || existing.name.trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The id of the newest listed lead that is the new lead.
std::optional<qint64> leadsNewestMatch(const QList<Lead> &leads, const NewLead &lead)
{
    std::optional<qint64> found;
    for (const Lead &existing : leads) {
        // The highest id is taken as the newest: matches 12, 40 and 31 give 40, whatever the order
        // of the list.
        if (leadsIsNew(existing, lead) && (!found || existing.id > *found))
            found = existing.id;
    }
    return found;
}

// Strict on type: absent and null both give none, but a number or object throws. Within
// DuplicateEntry::fromJson that makes tryParse give up on the whole body.
std::optional<QString> leadsOptText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw AppError(kUnexpectedAnswer);
    return v.toString();
}

// Writes an explicit null where NewLead::toJson wants the key present even without a value.
QJsonValue leadsOrNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// ---- Records

LeadImportSkippedRow LeadImportSkippedRow::fromJson(const QJsonObject &o)
{
    LeadImportSkippedRow row;
    row.row = json::integer(o, QStringLiteral("row"));
    row.name = json::text(o, QStringLiteral("name"));
    row.phone = json::text(o, QStringLiteral("phone"));
    row.email = json::text(o, QStringLiteral("email"));
    row.reason = json::text(o, QStringLiteral("reason"));
    return row;
}

LeadImportResult LeadImportResult::fromJson(const QJsonObject &o)
{
    LeadImportResult result;
    result.created = json::integer(o, QStringLiteral("created"));
    // Taken from the server, not counted from skippedRows. The two can differ, because entries
    // that are not objects are dropped from the list below.
    result.skippedCount = json::integer(o, QStringLiteral("skipped_count"));
    for (const QJsonValue &v : json::array(o, QStringLiteral("skipped_rows"))) {
        if (v.isObject())
            result.skippedRows.append(LeadImportSkippedRow::fromJson(v.toObject()));
    }
    return result;
}

DuplicateEntry DuplicateEntry::fromJson(const QJsonObject &o)
{
    DuplicateEntry entry;
    entry.type = leadsOptText(o, QStringLiteral("type")).value_or(QString());
    const QJsonValue id = o.value(QStringLiteral("id"));
    // The id may come as a number or as text: "42" is read as 42, and text that is no whole number
    // leaves the id unset without failing the entry.
    if (id.isDouble()) {
        entry.id = json::optInteger(id);
    } else if (!id.isNull() && !id.isUndefined()) {
        bool ok = false;
        const qint64 n = json::text(id).trimmed().toLongLong(&ok);
        if (ok)
            entry.id = n;
    }
    entry.name = leadsOptText(o, QStringLiteral("name")).value_or(QString());
    entry.code = leadsOptText(o, QStringLiteral("code"));
    entry.email = leadsOptText(o, QStringLiteral("email"));
    entry.status = leadsOptText(o, QStringLiteral("status"));
    entry.assignedTo = leadsOptText(o, QStringLiteral("assigned_to"));
    entry.hint = leadsOptText(o, QStringLiteral("hint"));
    const QJsonValue converted = o.value(QStringLiteral("converted_to"));
    if (!converted.isNull() && !converted.isUndefined()) {
        // Absent and null mean no conversions, but any other value that is not a list fails the
        // entry.
        if (!converted.isArray())
            throw AppError(kUnexpectedAnswer);
        for (const QJsonValue &v : converted.toArray()) {
            // Read by this same function, so a converted record can carry its own nested list.
            if (v.isObject())
                entry.convertedTo.append(fromJson(v.toObject()));
        }
    }
    const QJsonValue claimable = o.value(QStringLiteral("claimable"));
    // A real bool is taken as it is; otherwise only the text "true", in any case, counts as
    // claimable.
    entry.claimable = claimable.isBool() ? claimable.toBool()
                                         : json::text(claimable).compare(QLatin1String("true"),
                                                                         Qt::CaseInsensitive) == 0;
    return entry;
}

// The message and status 409 are fixed here, since tryParse sees only the body and not the status
// that came with it.
DuplicateContactException::DuplicateContactException(QList<DuplicateEntry> duplicates)
    : AppError(QStringLiteral("This contact already exists."), 409),
      m_duplicates(std::move(duplicates))
{}

// Recognises a duplicate refusal by its shape: an object with a "duplicates" list holding at least
// one object. None means the body is something else, and addLead then reports it as an ordinary
// refusal.
std::optional<DuplicateContactException> DuplicateContactException::tryParse(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue list = doc.object().value(QStringLiteral("duplicates"));
    if (!list.isArray())
        return std::nullopt;
    QList<DuplicateEntry> entries;
    try {
        for (const QJsonValue &v : list.toArray()) {
            if (v.isObject())
                entries.append(DuplicateEntry::fromJson(v.toObject()));
        }
    } catch (const std::exception &) {
        // One entry with a wrongly typed field discards them all, so a partial list of duplicates
        // is never shown.
        return std::nullopt;
    }
    if (entries.isEmpty())
        return std::nullopt;
    return DuplicateContactException(std::move(entries));
}

// Uses two rules for missing values. The descriptive fields are sent as null, and products as a
// list that may be empty, while contact details and linked ids are left out of the object
// altogether.
QJsonObject NewLead::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("salutation"), leadsOrNull(salutation));
    o.insert(QStringLiteral("name"), leadsOrNull(name));
    o.insert(QStringLiteral("client_type"), leadsOrNull(clientType));
    o.insert(QStringLiteral("products"), QJsonArray::fromStringList(products));
    o.insert(QStringLiteral("occupation"), leadsOrNull(occupation));
    o.insert(QStringLiteral("company_name"), leadsOrNull(companyName));
    o.insert(QStringLiteral("address"), leadsOrNull(address));
    o.insert(QStringLiteral("city"), leadsOrNull(city));
    o.insert(QStringLiteral("state"), leadsOrNull(state));
    o.insert(QStringLiteral("pincode"), leadsOrNull(pincode));
    o.insert(QStringLiteral("remarks"), leadsOrNull(remarks));
    o.insert(QStringLiteral("lead_category"), leadsOrNull(leadCategory));
    o.insert(QStringLiteral("lead_star"),
             leadStar ? QJsonValue(*leadStar) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("source"), leadsOrNull(source));
    // Text of spaces alone counts as missing; anything else is sent without its outer spaces.
    const auto trimmed = [&o](const QString &key, const QString &value) {
        if (!value.trimmed().isEmpty())
            o.insert(key, value.trimmed());
    };
    trimmed(QStringLiteral("phone"), phone);
    trimmed(QStringLiteral("alternate_phone"), alternatePhone);
    trimmed(QStringLiteral("email"), email);
    // An unset id leaves its key out instead of sending null.
    const auto given = [&o](const QString &key, const std::optional<qint64> &id) {
        if (id)
            o.insert(key, *id);
    };
    given(QStringLiteral("associate_id_write"), associateId);
    given(QStringLiteral("assigned_tl_id_write"), assignedTlId);
    given(QStringLiteral("assigned_user_id_write"), assignedUserId);
    given(QStringLiteral("campaign"), campaign);
    return o;
}

// ---- Helpers

QString LeadsService::messageOf(const QByteArray &body, const QStringList &keys,
                                const QString &fallback)
{
    // Gives the fallback whenever answerMessage finds no text, so the result is empty only if
    // fallback is.
    const QString message = net::answerMessage(body, keys);
    return message.isEmpty() ? fallback : message;
}

// Chooses what of a refused answer the user may see. JSON is returned whole at any length; other
// text must pass the plain text test. An empty body passes neither, so a 500 without content reads
// "Request failed (500)".
QString LeadsService::bodyText(const net::Response &response)
{
    const QString text = QString::fromUtf8(response.body).trimmed();
    QJsonParseError error{};
    QJsonDocument::fromJson(response.body, &error);
    const bool isJson = error.error == QJsonParseError::NoError;
    // Plain text, but never an error page or a traceback.
    const bool isPlain = !text.isEmpty() && text.size() <= 500 &&
                         !text.startsWith(QLatin1Char('<')) &&
                         !text.contains(QLatin1String("Traceback"));
    if (isJson || isPlain)
        return text;
    return QStringLiteral("Request failed (%1)").arg(response.status);
}

// ---- Leads

namespace {

// One of the two lead lists, refused with failure; with a sink its body goes there as it arrives.
QCoro::Task<net::Response> leadsList(QString path, QString failure, net::BodySink sink = {})
{
    // This overload takes a path and does the request itself; the one above takes an answer
    // already received. The first argument's type picks between them.
    QCoro::Task<net::Response> fetching = leadsGetLargeRefreshing(leadsUrl(path), std::move(sink));
    net::Response r = co_await std::move(fetching);
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    co_return r;
}

const QString kOpenLeads = QStringLiteral("/leads/?month=ALL");
const QString kLostLeads = QStringLiteral("/leads/lost/");
const QString kOpenFailed = QStringLiteral("Failed to load leads");
const QString kLostFailed = QStringLiteral("Failed to load lost leads");

} // namespace

// Two stages: leadsList brings the complete body and throws on a refusal, then leadsRead parses it
// on the background pool. The body is moved along, so the large text is not duplicated on the way.
QCoro::Task<json::ListResult<Lead>> LeadsService::fetchLeads()
{
    QCoro::Task<net::Response> fetching = leadsList(kOpenLeads, kOpenFailed);
    net::Response r = co_await std::move(fetching);
    co_return co_await leadsRead(std::move(r.body));
}

QCoro::Task<json::ListResult<Lead>> LeadsService::fetchLostLeads()
{
    QCoro::Task<net::Response> fetching = leadsList(kLostLeads, kLostFailed);
    net::Response r = co_await std::move(fetching);
    co_return co_await leadsRead(std::move(r.body));
}

// The streaming twin of fetchLeads: the same request and the same failure, but the bytes go to
// sink and nothing is parsed here. Whether they form a valid list is for the receiver to find out.
QCoro::Task<> LeadsService::fetchLeadsInto(std::function<void(QByteArrayView)> sink)
{
    QCoro::Task<net::Response> fetching = leadsList(kOpenLeads, kOpenFailed, std::move(sink));
    // The answer is dropped, but awaiting it matters: this is where a refusal or network error
    // reaches the caller, and where the transfer is known to be complete.
    co_await std::move(fetching);
}

QCoro::Task<> LeadsService::fetchLostLeadsInto(std::function<void(QByteArrayView)> sink)
{
    QCoro::Task<net::Response> fetching = leadsList(kLostLeads, kLostFailed, std::move(sink));
    co_await std::move(fetching);
}

// Sends fields exactly as given, so only the keys in it are part of the change. A refusal shows
// the server's own answer through bodyText.
QCoro::Task<> LeadsService::updateLead(QJsonObject fields, qint64 leadId)
{
    const QString url = leadsIdUrl(QStringLiteral("/leads/"), leadId);
    const net::Response r = co_await leadsSendFull("PATCH", url, leadsBody(fields));
    if (!r.isSuccess())
        throw AppError(bodyText(r), r.status);
}

QCoro::Task<> LeadsService::markSeen(qint64 leadId)
{
    // Built outside the try, so an id below 1 still throws although the rest of the call swallows
    // its failures.
    const QString url = leadsIdUrl(QStringLiteral("/leads/"), leadId, QStringLiteral("seen/"));
    // An administrator looking through another person's account marks nothing for them.
    if (Impersonation::active())
        co_return;
    try {
        const net::Headers headers = co_await leadsBearerHeaders();
        // The answer's status is not looked at: a refusal is ignored just like a failed request or
        // missing auth headers.
        co_await net::post(url, headers);
    } catch (...) {
        // Marking a lead seen is best effort.
    }
}

QCoro::Task<> LeadsService::restoreLead(qint64 leadId)
{
    const QString url = leadsIdUrl(QStringLiteral("/leads/"), leadId, QStringLiteral("restore/"));
    // Posted without a body; the lead id in the URL is all the request says.
    const net::Response r = co_await leadsSendFull("POST", url);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to restore lead"), r.status);
}

QCoro::Task<> LeadsService::addNote(qint64 leadId, QString note)
{
    const QString url = leadsIdUrl(QStringLiteral("/lead-notes/"), leadId);
    // leadsField builds the body because a braced list must not appear inside a coroutine here.
    const net::Response r =
        co_await leadsSendFull("POST", url, leadsField(QStringLiteral("note"), note));
    if (!r.isSuccess())
        throw AppError(messageOf(r.body,
                                 leadsKeys(QStringLiteral("error"),
                                           r.status == 403 ? QStringLiteral("detail") : QString()),
                                 QStringLiteral("Failed to add note")),
                       r.status);
}

QCoro::Task<QJsonObject> LeadsService::checkNumber(qint64 leadId, QString decision)
{
    // Returns the task of leadsStatusCall without co_await. That keeps this function from being a
    // coroutine, so the braced list is allowed; adding a co_await here would bring back the
    // problem noted at leadsField. The four calls after it do the same.
    return leadsStatusCall(leadId, QStringLiteral("number-check"),
                           QJsonObject{{QStringLiteral("decision"), decision}},
                           QStringLiteral("Failed to save the number check"));
}

QCoro::Task<QJsonObject> LeadsService::logContactOutcome(qint64 leadId, QString outcome)
{
    return leadsStatusCall(leadId, QStringLiteral("contact-outcome"),
                           QJsonObject{{QStringLiteral("outcome"), outcome}},
                           QStringLiteral("Failed to log the attempt"));
}

QCoro::Task<QJsonObject> LeadsService::logEngaged(qint64 leadId, QString product, QString detail)
{
    return leadsStatusCall(
        leadId, QStringLiteral("engaged"),
        QJsonObject{{QStringLiteral("product"), product}, {QStringLiteral("detail"), detail}},
        QStringLiteral("Failed to set the status"));
}

QCoro::Task<QJsonObject> LeadsService::logProspect(qint64 leadId, QString product, QString detail)
{
    return leadsStatusCall(
        leadId, QStringLiteral("prospect"),
        QJsonObject{{QStringLiteral("product"), product}, {QStringLiteral("detail"), detail}},
        QStringLiteral("Failed to set the status"));
}

QCoro::Task<QJsonObject> LeadsService::logLost(qint64 leadId, QString product, QString detail,
                                               QString note)
{
    return leadsStatusCall(leadId, QStringLiteral("lost"),
                           QJsonObject{{QStringLiteral("product"), product},
                                       {QStringLiteral("detail"), detail},
                                       {QStringLiteral("note"), note}},
                           QStringLiteral("Failed to mark the lead lost"));
}

// Does not use leadsStatusCall, because it sends no body and the reason for a refusal may stand
// under "phone" as well as "error". The answer's object is returned, empty when the body is.
QCoro::Task<QJsonObject> LeadsService::makeAlternatePrimary(qint64 leadId)
{
    const QString url =
        leadsIdUrl(QStringLiteral("/leads/"), leadId, QStringLiteral("primary-phone/"));
    const net::Response r = co_await leadsSendFull("POST", url);
    if (!r.isSuccess())
        throw AppError(messageOf(r.body,
                                 leadsKeys(QStringLiteral("error"), QStringLiteral("phone")),
                                 QStringLiteral("Failed to change the primary number")),
                       r.status);
    co_return leadsAnswerObject(r.body);
}

QCoro::Task<> LeadsService::claimLead(qint64 leadId, std::optional<qint64> campaignId)
{
    const QString url = leadsIdUrl(QStringLiteral("/leads/"), leadId, QStringLiteral("claim/"));
    // Without a campaign the body is an empty object, not a missing one. A given campaign id is
    // checked before anything is sent.
    QJsonObject request;
    if (campaignId)
        request.insert(QStringLiteral("campaign"),
                       net::requireId(*campaignId, QStringLiteral("the campaign")));
    // Goes through the refreshing path, so a 401 is followed by one more send with a new token.
    const net::Response r = co_await leadsSendRefreshing("POST", url, leadsBody(request));
    if (!r.isSuccess())
        throw AppError(messageOf(r.body,
                                 leadsKeys(QStringLiteral("detail"), QStringLiteral("error")),
                                 QStringLiteral("Could not assign this lead to you.")),
                       r.status);
}

// Returns the id of the created lead. A refusal is first tried as a duplicate report, whose
// exception carries the existing entries, and only then reported as plain text.
QCoro::Task<qint64> LeadsService::addLead(NewLead lead, QString idempotencyKey)
{
    net::Headers headers = co_await leadsFullHeaders();
    // An empty key sends no header at all. The key comes from the caller, so repeating a send
    // under the same key is the caller's choice.
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QString url = leadsUrl(QStringLiteral("/leads/"));
    const net::Response r = co_await net::post(url, headers, leadsBody(lead.toJson()));
    if (r.isSuccess()) {
        const std::optional<qint64> id =
            json::optInteger(leadsAnswerObject(r.body), QStringLiteral("id"));
        // A 2xx without a readable id throws as well, because the caller is promised one;
        // findAddedLead can look the lead up afterwards.
        if (!id)
            throw AppError(kUnexpectedAnswer, r.status);
        co_return *id;
    }
    // Decided by the body alone, whatever the refusal's status. The exception is thrown by its own
    // type, so callers must catch it ahead of AppError to see the duplicates.
    if (std::optional<DuplicateContactException> duplicate =
            DuplicateContactException::tryParse(r.body))
        throw *duplicate;
    throw AppError(bodyText(r), r.status);
}

QCoro::Task<std::optional<qint64>> LeadsService::findAddedLead(NewLead lead)
{
    // With neither phone nor e-mail leadsIsNew could match nothing, and none would wrongly read as
    // "not added". Throwing keeps the two cases apart.
    if (lead_model::phoneDigits(lead.phone).isEmpty() && lead.email.trimmed().isEmpty())
        throw AppError(QStringLiteral("The lead has no phone or e-mail to look it up by."));
    // Loads the open list afresh, so leads on the lost list are not searched, nor are entries left
    // out as malformed. None therefore means only that no readable open lead matches.
    json::ListResult<Lead> leads = co_await fetchLeads();
    co_return leadsNewestMatch(leads.items, lead);
}

QCoro::Task<std::optional<LeadImportResult>> LeadsService::importFromExcel()
{
    platform::PickOptions options;
    options.extensions = leadsKeys(QStringLiteral("xls"), QStringLiteral("xlsx"));
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    // A cancelled choice ends here with none and no request, which sets it apart from an import
    // that created 0 leads.
    if (!picked || picked->path.isEmpty())
        co_return std::nullopt;

    MultipartRequest request("POST", QUrl(leadsUrl(QStringLiteral("/leads/import-excel/"))));
    request.headers() = co_await leadsBearerHeaders();
    // The part is named by the bare file name, so the user's folder path is not sent as its name.
    request.addFile(MultipartFile::fromPath(QStringLiteral("file"), picked->path,
                                            QFileInfo(picked->path).fileName()));
    const net::Response r = co_await request.send();
    // The prefix stays in front of whatever bodyText gives, so a 500 without content reads "Excel
    // import failed: Request failed (500)".
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Excel import failed: ") + bodyText(r), r.status);
    co_return LeadImportResult::fromJson(json::parseObject(r.body));
}

QCoro::Task<qint64> LeadsService::handOverDepartedLeads(qint64 fromUserId, qint64 toUserId)
{
    const QString url = leadsIdUrl(QStringLiteral("/leads/departed-handover/"), fromUserId);
    // Called only for its check, since the value is already in hand: both ids are tested before
    // the request, one by the URL and one here.
    net::requireId(toUserId, QStringLiteral("the user to hand over to"));
    const net::Response r = co_await leadsSendRefreshing(
        "POST", url, leadsField(QStringLiteral("to_user_id"), toUserId));
    if (!r.isSuccess())
        throw AppError(messageOf(r.body,
                                 leadsKeys(QStringLiteral("detail"), QStringLiteral("error")),
                                 QStringLiteral("Could not hand the leads over.")),
                       r.status);
    // The 2xx already means success, so a body that is no object gives a count of 0 and not an
    // error.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    co_return doc.isObject() ? json::integer(doc.object(), QStringLiteral("updated")) : 0;
}

// ---- Lists

QCoro::Task<QList<QJsonObject>> LeadsService::fetchDepartedHandover()
{
    // The inner await fetches the answer and the outer one checks and reads it. The other list
    // calls follow this pattern, with entries lacking a readable "id" left out unless records is
    // false.
    co_return co_await leadsList(
        co_await leadsGetBearer(leadsUrl(QStringLiteral("/leads/departed-handover/"))),
        QStringLiteral("Failed to load leads to hand over"));
}

QCoro::Task<QList<QJsonObject>> LeadsService::fetchLmsAssignees()
{
    co_return co_await leadsList(
        co_await leadsGetBearer(leadsUrl(QStringLiteral("/lms-assignees/"))),
        QStringLiteral("Failed to load LMS users"));
}

QCoro::Task<QList<QJsonObject>> LeadsService::fetchTLs()
{
    co_return co_await leadsList(co_await leadsGetBearer(leadsUrl(QStringLiteral("/tls/"))),
                                 QStringLiteral("Failed to load TLs"));
}

QCoro::Task<QList<QJsonObject>> LeadsService::fetchFollowUps(qint64 leadId)
{
    const QString url = leadsIdUrl(QStringLiteral("/lead-followups/"), leadId);
    // The final false keeps entries without an "id", which the other lists drop.
    co_return co_await leadsList(co_await leadsSendFull("GET", url),
                                 QStringLiteral("Failed to load follow-ups"), false);
}

QCoro::Task<QList<QJsonObject>> LeadsService::fetchOnboardedAssociates()
{
    co_return co_await leadsList(
        co_await leadsGetBearer(leadsUrl(QStringLiteral("/crm/reonboard/associates/"))),
        QStringLiteral("Failed to load associates"));
}

// ---- Timeline

QCoro::Task<QList<LeadTimelineEntry>> LeadsService::fetchLeadTimeline(qint64 leadId)
{
    const QString url = leadsIdUrl(QStringLiteral("/lead-detail/"), leadId);
    const net::Response r = co_await leadsSendFull("GET", url);
    // Must stand before the general check, which would turn a 403 into a plain AppError and hide
    // that the lead is closed to this user.
    if (r.status == 403)
        throw LeadAccessDenied();
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load lead timeline"), r.status);
    // A missing or null "timeline" is an empty history, since toArray then gives an empty list;
    // any other value that is no list is an unexpected answer.
    const QJsonValue timeline = json::parseObject(r.body).value(QStringLiteral("timeline"));
    if (!timeline.isNull() && !timeline.isUndefined() && !timeline.isArray())
        throw AppError(kUnexpectedAnswer);
    QList<LeadTimelineEntry> entries = json::readList<LeadTimelineEntry>(timeline.toArray()).items;
    // Newest first. The sort is stable, so entries with equal createdAt keep the order the server
    // sent them in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeadTimelineEntry &a, const LeadTimelineEntry &b) {
                         return a.createdAt > b.createdAt;
                     });
    co_return entries;
}
