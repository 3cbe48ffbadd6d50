/*
 * Sends the vendor requests and turns their replies into values or AppError. Look-ups go through
 * getJson, which adds the auth headers, then through decoded, which settles status and parsing,
 * and textList or mapList, which shape the entries. The vendor list takes its own path, because
 * its body is parsed on a pool thread. Writes build their own requests and share refusal for the
 * error text. No state is kept between calls, and parameters are taken by value so that they
 * outlive each suspension of the coroutine.
 */
#include "features/masters/vendor/vendor_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_messages.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

const QString kVendors = QStringLiteral("/crm/crm-vendors/");

// The backend's message of a refusal: its message key, else its field errors as lines, else
// the fallback with the status.
QString refusal(const net::Response &r, const QString &fallback)
{
    const QString message = net::answerMessage(r.body);
    if (!message.isEmpty())
        return message;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // An empty object holds no field errors to describe, so it takes the fallback below, for
    // example "Delete failed (500)".
    if (doc.isObject() && !doc.object().isEmpty())
        return app_messages::describeApiError(QJsonValue(doc.object()));
    return QStringLiteral("%1 (%2)").arg(fallback).arg(r.status);
}

// The path is a copy in the coroutine frame: it is still read after the first co_await, when a
// caller's temporary could already be gone.
QCoro::Task<net::Response> getJson(QString path)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    co_return co_await net::get(ApiConfig::api(path), headers);
}

// Checks the status before the body, so a refusal keeps the backend's wording and failed serves
// only a success that does not parse. The result is an array or an object; callers must check
// which, since each accepts just one of them.
QJsonValue decoded(const net::Response &r, const QString &failed)
{
    if (!r.isSuccess())
        throw AppError(refusal(r, failed), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isNull())
        throw AppError(failed, r.status);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QCoro::Task<QStringList> textList(QString path)
{
    const net::Response r = co_await getJson(path);
    const QString failed = QStringLiteral("Could not load the list (%1)").arg(r.status);
    const QJsonValue answer = decoded(r, failed);
    if (!answer.isArray())
        throw AppError(failed, r.status);
    // An entry that is neither text nor a number is left out; the others still serve.
    QStringList out;
    for (const QJsonValue &v : answer.toArray()) {
        if (v.isString())
            out.append(v.toString());
        else if (v.isDouble())
            out.append(QString::number(static_cast<qint64>(v.toDouble())));
    }
    co_return out;
}

// Entries that are not objects are dropped without an error, so the result can be shorter than the
// answer. An answer that is no array at all throws.
QCoro::Task<QList<QVariantMap>> mapList(QString path, QString failed)
{
    const net::Response r = co_await getJson(path);
    const QJsonValue answer = decoded(r, failed);
    if (!answer.isArray())
        throw AppError(failed, r.status);
    QList<QVariantMap> out;
    for (const QJsonValue &v : answer.toArray()) {
        if (v.isObject())
            out.append(v.toObject().toVariantMap());
    }
    co_return out;
}

QString vendorPath(qint64 id)
{
    return net::recordPath(kVendors, id, QStringLiteral("/"));
}

} // namespace

QString VendorService::sessionRenewedText()
{
    return QStringLiteral("Your session was renewed. Press Save again to send the file.");
}

json::ListResult<Vendor> VendorService::readVendors(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load vendors"));
    return json::readList<Vendor>(doc.array());
}

QCoro::Task<json::ListResult<Vendor>> VendorService::fetch()
{
    const net::Response r = co_await getJson(kVendors);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Failed to load vendors")), r.status);
    // Carries either the vendors or the failure back from the worker, so that an AppError crosses
    // the thread boundary as a plain value.
    struct Read
    {
        json::ListResult<Vendor> result;
        std::optional<AppError> failure;
    };
    // The body is captured by value because the work runs on another thread and must not depend on
    // this coroutine's locals.
    std::function<Read()> work = [body = r.body] {
        Read out;
        try {
            out.result = readVendors(body);
        } catch (const AppError &e) {
            out.failure = e;
        }
        return out;
    };
    QFuture<Read> reading = QtConcurrent::run(std::move(work));
    Read out = co_await reading;
    if (out.failure)
        throw AppError(out.failure->message(), r.status);
    // A member of a local is not moved implicitly on return, so without std::move the whole list
    // would be copied.
    co_return std::move(out.result);
}

QCoro::Task<QJsonObject> VendorService::create(QByteArray body, QString idempotencyKey)
{
    net::Headers headers = co_await AuthService::getAuthHeaders();
    // An empty key leaves the header out altogether instead of sending it blank.
    if (!idempotencyKey.isEmpty())
        headers.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    const net::Response r = co_await net::post(ApiConfig::api(kVendors), headers, body);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Could not save the vendor")), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // The reply object is the result, so a success status with any other body still ends in an
    // error. The caller cannot take that error as proof that nothing was stored.
    if (!doc.isObject())
        throw AppError(QStringLiteral("Unexpected response from the server."), r.status);
    co_return doc.object();
}

QCoro::Task<> VendorService::update(qint64 id, QByteArray body)
{
    const QString address = ApiConfig::api(vendorPath(id));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    // net::patch takes the body before the headers, the reverse of net::post above.
    const net::Response r = co_await net::patch(address, body, headers);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Could not save the vendor")), r.status);
}

QCoro::Task<> VendorService::uploadFile(qint64 id, QString field, QString filePath)
{
    const QString address = ApiConfig::api(vendorPath(id));
    // The token is read directly, not through getAuthHeaders, because the 401 branch below must
    // name the exact token that was rejected. Without a stored token the request goes out with no
    // Authorization header.
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    MultipartRequest request("PATCH", QUrl(address));
    if (token)
        request.headers().insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    request.addFile(MultipartFile::fromPath(field, filePath, QFileInfo(filePath).fileName()));
    const net::Response r = co_await request.send();
    if (r.status == 401) {
        // Uploads are not resent: renew the session so that the user's next Save goes through.
        const std::optional<QString> renewed =
            co_await AuthService::renewRejectedToken(token.value_or(QString()));
        // A renewed session still throws, since the file was not accepted; the text asks for
        // another Save. If renewal yields nothing, control falls through and the 401 is reported
        // like any other refusal.
        if (renewed)
            throw AppError(sessionRenewedText(), r.status);
    }
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("File upload failed")), r.status);
}

QCoro::Task<> VendorService::remove(qint64 id)
{
    const QString address = ApiConfig::api(vendorPath(id));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::del(address, headers);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Delete failed")), r.status);
}

QCoro::Task<QList<QVariantMap>> VendorService::fetchBanks()
{
    co_return co_await mapList(QStringLiteral("/crm/banks/"),
                               QStringLiteral("Could not load the banks"));
}

QCoro::Task<QStringList> VendorService::fetchBranches(QString bank)
{
    const QString path =
        net::withQuery(QStringLiteral("/crm/banks/branches/"), {{QStringLiteral("bank"), bank}});
    co_return co_await textList(path);
}

QCoro::Task<QString> VendorService::fetchIFSC(QString bank, QString branch)
{
    const QString path = net::withQuery(
        QStringLiteral("/crm/banks/ifsc/"),
        {{QStringLiteral("bank"), bank}, {QStringLiteral("branch"), branch}});
    const net::Response r = co_await getJson(path);
    const QString failed = QStringLiteral("Could not look up the IFSC code");
    const QJsonValue answer = decoded(r, failed);
    // Unlike the list look-ups this one expects a single object, so an array counts as a failure.
    if (!answer.isObject())
        throw AppError(failed, r.status);
    co_return json::text(answer.toObject().value(QStringLiteral("ifsc"))).trimmed();
}

QCoro::Task<QStringList> VendorService::fetchStates()
{
    const QString path = QStringLiteral("/crm/geo/states/");
    co_return co_await textList(path);
}

QCoro::Task<QStringList> VendorService::fetchDistricts(QString state)
{
    const net::QueryParts query{{QStringLiteral("state"), state}};
    const QString path = net::withQuery(QStringLiteral("/crm/geo/districts/"), query);
    co_return co_await textList(path);
}

QCoro::Task<QStringList> VendorService::fetchPincodes(QString city, QString state)
{
    net::QueryParts query{{QStringLiteral("city"), city}};
    // The state only narrows the search, so it is left out of the query when empty.
    if (!state.isEmpty())
        query.append({QStringLiteral("state"), state});
    const QString path = net::withQuery(QStringLiteral("/crm/geo/pincodes/"), query);
    co_return co_await textList(path);
}

// The meaning of key depends on pincodes: a city when true, a state when false. The pincode
// request passes no state, so equal city names in different states are not told apart here.
QCoro::Task<QStringList> VendorService::fetchAddressChoices(bool pincodes, QString key)
{
    if (pincodes) {
        QCoro::Task<QStringList> request = fetchPincodes(key);
        co_return co_await std::move(request);
    }
    QCoro::Task<QStringList> request = fetchDistricts(key);
    co_return co_await std::move(request);
}

QCoro::Task<QList<QVariantMap>> VendorService::fetchRMs()
{
    co_return co_await mapList(QStringLiteral("/crm/crm-rms/"),
                               QStringLiteral("Failed to load RM list"));
}

QCoro::Task<QList<QVariantMap>> VendorService::fetchSalesPersons()
{
    co_return co_await mapList(QStringLiteral("/crm/lms-sales-persons/"),
                               QStringLiteral("Failed to load sales persons"));
}
