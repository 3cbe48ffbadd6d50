/*
 * Builds and sends the client's requests and turns their replies into maps, lists or an AppError.
 * Callers go through get, post or sendMultipart, which fetch the auth headers afresh for each
 * request, then hand the response to a checker such as require or errorObject before reading its
 * body. Blank handling, file picking and type codes are settled here too, so that operations using
 * these helpers treat the same input alike. The two searches at the end show the usual path: build
 * the path, get, check the status, check the shape, convert the rows. The helpers keep no state
 * between calls.
 */
#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/net/query.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/utils/upload_files.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace client_service_frame {

QString url(const QString &path)
{
    return ApiConfig::api(path);
}

QCoro::Task<net::Headers> headers(Content content)
{
    net::Headers h = co_await AuthService::getAuthHeaders();
    // A multipart body needs a Content-Type that names its own boundary, so the one that comes
    // with the auth headers must not travel with it.
    if (content == Content::BearerOnly)
        h.remove(QStringLiteral("Content-Type"));
    co_return h;
}

// The path is taken by value because a coroutine keeps its parameters across suspensions; a
// reference could dangle while the headers are being fetched.
QCoro::Task<net::Response> get(QString path, Content content)
{
    const net::Headers h = co_await headers(content);
    const QString address = url(path);
    co_return co_await net::get(address, h);
}

void addKey(net::Headers &h, const QString &idempotencyKey)
{
    if (!idempotencyKey.isEmpty())
        h.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
}

QCoro::Task<net::Response> post(QString path, QJsonObject body, QString idempotencyKey)
{
    net::Headers h = co_await headers(Content::Json);
    addKey(h, idempotencyKey);
    const QString address = url(path);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await net::post(address, h, payload);
}

// The prefix must bring its own trailing space: "Search failed " with status 404 and message "No
// such page" gives "Search failed (404) No such page". The status is filled in before the prefix
// is joined, so a percent sign in the prefix stays as it is.
QString statusBodyText(const QString &prefix, const net::Response &r)
{
    const QString status = prefix + QStringLiteral("(%1)").arg(r.status);
    const QString message = net::answerMessage(r.body);
    return message.isEmpty() ? status : status + QLatin1Char(' ') + message;
}

// With head "Save failed" and status 500, a body without readable text gives "Save failed (500)".
// A body saying "Bad PAN" gives "Save failed: Bad PAN" with the head, or just "Bad PAN" without
// it.
QString readableFailure(const QString &head, const net::Response &r, bool withHead)
{
    const QString said = net::readableBody(r.body);
    if (said.isEmpty())
        return QStringLiteral("%1 (%2)").arg(head).arg(r.status);
    return withHead ? head + QStringLiteral(": ") + said : said;
}

void require(const net::Response &r, const QString &message)
{
    if (!r.isSuccess())
        throw AppError(message, r.status);
}

QVariantMap objectOf(const net::Response &r)
{
    return json::parseObject(r.body).toVariantMap();
}

// Items that are no objects are dropped without a count: [{"id": 1}, 5, null] gives one row. A
// value that is no array gives an empty list, so callers check isArray first where that would be
// an error.
QList<QVariantMap> objectRows(const QJsonValue &v)
{
    QList<QVariantMap> rows;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isObject())
            rows.append(item.toObject().toVariantMap());
    }
    return rows;
}

QList<QVariantMap> listOf(const net::Response &r)
{
    const QJsonValue v = json::parse(r.body);
    if (!v.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    return objectRows(v);
}

// Callers put the result into a URL path, so an unknown code throws while the path is still being
// built. Case and outer spaces are forgiven: " client " becomes "CLIENT".
QString customerType(const QString &type)
{
    static const QStringList codes{QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT"),
                                   QStringLiteral("ASSOCIATE"),
                                   QStringLiteral("ASSOCIATE_AS_CLIENT"),
                                   QStringLiteral("INTRODUCER")};
    const QString code = type.trimmed().toUpper();
    if (!codes.contains(code))
        throw AppError(QStringLiteral("Unknown customer type \"%1\": nothing was sent.")
                           .arg(type.trimmed()));
    return code;
}

std::optional<QString> fieldText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A whole number is written without exponent or decimal point, so 2500000.0 becomes
        // "2500000". Other values keep up to 15 significant digits, which hides binary rounding:
        // 0.1 + 0.2 is sent as "0.3".
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

void addFields(MultipartRequest &request, const ClientService::Fields &fields,
               ClientService::Blanks blanks)
{
    // Blank means null or only white space; 0 and false become "0" and "false" and are sent in
    // both modes. Trimming serves the test alone: " Raj " goes out with its spaces. A name listed
    // twice is sent twice.
    for (const auto &[name, value] : fields) {
        const std::optional<QString> text = fieldText(value);
        if (blanks == ClientService::Blanks::SendEmpty) {
            request.addField(name, text && !text->trimmed().isEmpty() ? *text : QString());
            continue;
        }
        if (!text || text->trimmed().isEmpty())
            continue;
        request.addField(name, *text);
    }
}

bool isPickedFile(const QString &value)
{
    return !value.isEmpty() && !upload_file_utils::isStoredServerFile(value);
}

// A form may pass back the stored paths it was loaded with, as they are passed over and only new
// picks are uploaded. The server is given the last part of the path as file name, not the local
// folder.
void addPickedFiles(MultipartRequest &request, const ClientService::Files &files)
{
    for (const auto &[name, path] : files) {
        if (!isPickedFile(path))
            continue;
        request.addFile(MultipartFile::fromPath(name, path, upload_file_utils::lastPathPart(path),
                                                QStringLiteral("application/octet-stream")));
    }
}

// The request is owned by this coroutine, so it lives until the send has ended. BearerOnly matters
// because the loop copies every header onto the request, and a JSON Content-Type would go along.
QCoro::Task<net::Response> sendMultipart(MultipartRequest request, QString idempotencyKey)
{
    net::Headers h = co_await headers(Content::BearerOnly);
    addKey(h, idempotencyKey);
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        request.headers().insert(it.key(), it.value());
    co_return co_await request.send();
}

// Error-object replies: the reply's "error" when it holds one, else fallback.
QVariantMap errorObject(const net::Response &r, const QString &fallback, Answer answer)
{
    const bool empty = r.body.trimmed().isEmpty();
    if (r.isSuccess()) {
        // An empty 200 is an error for a read, which has to bring data, while an empty 204 gives
        // an empty map. When the answer kind is not Read, an empty body counts as an empty object
        // under any success status.
        if (empty && answer == Answer::Read && r.status != 204)
            throw AppError(QStringLiteral("Empty response from the server."), r.status);
        const QJsonValue decoded = empty ? QJsonValue(QJsonObject()) : json::parse(r.body);
        if (!decoded.isObject())
            throw AppError(QStringLiteral("Unexpected response from the server."));
        return decoded.toObject().toVariantMap();
    }
    // A refusal's body that is no JSON (an error page) gives the fallback.
    QJsonParseError parsing{};
    const QJsonDocument decoded = QJsonDocument::fromJson(r.body, &parsing);
    if (parsing.error == QJsonParseError::NoError && decoded.isObject()) {
        const QJsonValue error = decoded.object().value(QStringLiteral("error"));
        // An "error" that is null or missing falls through to the fallback. One that is an object
        // or a list is turned into text rather than lost.
        if (!error.isNull() && !error.isUndefined())
            throw AppError(error.isString() ? error.toString() : json::text(error), r.status);
    }
    throw AppError(fallback, r.status);
}

} // namespace client_service_frame

namespace {

namespace csf = client_service_frame;

// Exactly keys of o; a missing key is null.
QVariantMap searchRow(const QJsonObject &o, const QStringList &keys)
{
    QVariantMap row;
    // The explicit null makes a missing key look the same as a JSON null; value() alone would give
    // an invalid variant for it.
    for (const QString &key : keys)
        row.insert(key, o.contains(key) ? o.value(key).toVariant() : QVariant::fromValue(nullptr));
    return row;
}

QVariantMap introducerRow(const QJsonObject &o)
{
    return searchRow(
        o, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("introducer_code")});
}

QVariantMap associateRow(const QJsonObject &o)
{
    return searchRow(o, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("ba_code")});
}

QString searchPath(const QString &path, const QString &text)
{
    return net::withQuery(path, {{QStringLiteral("q"), text}});
}

} // namespace

QCoro::Task<json::ListResult<QVariantMap>> ClientService::searchIntroducers(QString text)
{
    const net::Response r =
        co_await csf::get(searchPath(QStringLiteral("/introducers/search/"), text));
    // The status is checked before the body is parsed, so a refusal is reported as such and not as
    // a malformed answer.
    if (!r.isSuccess()) {
        const QString fallback = QStringLiteral("Search introducers failed (%1)").arg(r.status);
        throw AppError(net::errorText(r, fallback), r.status);
    }
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return net::readRecords<QVariantMap>(answer.toArray(), introducerRow);
}

QCoro::Task<json::ListResult<QVariantMap>> ClientService::searchAssociates(QString text)
{
    const net::Response r =
        co_await csf::get(searchPath(QStringLiteral("/associates/search/"), text));
    csf::require(r, csf::statusBodyText(QStringLiteral("Search associates failed "), r));
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return net::readRecords<QVariantMap>(answer.toArray(), associateRow);
}

