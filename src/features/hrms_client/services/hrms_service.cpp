/*
 * Turns HRMS paths into requests and their answers into JSON values or thrown errors. JSON calls
 * pass from the verb routines through exchange() to send(), and a success then goes through
 * decodedAside() and, where a shape is required, objectOf() or listOf(). A refusal goes to
 * throwClash() for POST and PUT, then to errorMessage() for the user text. File uploads take a
 * separate route through sendMultipart(), and downloads use send() directly because their body is
 * not JSON. Nothing is kept between calls: the session headers are asked for again at each send.
 */
#include "features/hrms_client/services/hrms_service.h"

#include "core/api_config.h"
#include "core/export/bytes_file_saver.h"
#include "core/json_background.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/utils/document_opener.h"
#include "core/utils/upload_files.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <memory>

namespace {

const QString kHrmsSessionExpired = QStringLiteral("Session expired. Please log in again.");
const QString kHrmsAuthorization = QStringLiteral("Authorization");

QString hrmsRequestFailed(int status)
{
    return QStringLiteral("Request failed (%1)").arg(status);
}

// The text of a JSON value as the server's messages are read: texts as they are, numbers and
// flags in JSON form, lists bracketed, objects as "{key: value}".
QString hrmsValueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // The finite test and the bound come before the cast, since casting a double outside
        // qint64's range is undefined. So 3.0 reads "3", 2.5 fails the floor test and reads "2.5",
        // and 1e15 itself takes the 'g' form, "1e+15".
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &item : v.toArray())
            items.append(hrmsValueText(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        QStringList entries;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            entries.append(it.key() + QStringLiteral(": ") + hrmsValueText(it.value()));
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // Null and undefined both end here and read "null", so callers that must not show that word
    // test for them first.
    default:
        return QStringLiteral("null");
    }
}

// The keys of a JSON object text at its top level, in the order the server wrote them
// (QJsonObject sorts them). Empty when the text cannot be scanned.
QStringList hrmsTopLevelKeys(const QByteArray &body)
{
    // Walks the bytes once, counting nested brackets, and takes a string as a key only at depth 0
    // where one is due. For {"b": {"x": 1}, "a": "t"} the result is b, a: x lies at depth 1, and t
    // follows a key with no comma between.
    QStringList keys;
    qsizetype i = 0;
    const qsizetype n = body.size();
    const auto skipSpace = [&] {
        while (i < n && (body[i] == ' ' || body[i] == '\n' || body[i] == '\r' || body[i] == '\t'))
            ++i;
    };
    // Moves past a string starting at i; false when it does not end.
    const auto skipString = [&] {
        ++i;
        // A backslash takes the next byte with it, so an escaped quote does not end the string.
        // When the backslash is the last byte, i lands on n + 1, which is why the end test is >=
        // and not ==.
        while (i < n && body[i] != '"')
            i += body[i] == '\\' ? 2 : 1;
        if (i >= n)
            return false;
        ++i;
        return true;
    };
    skipSpace();
    if (i >= n || body[i] != '{')
        return {};
    ++i;
    int depth = 0;
    bool expectKey = true;
    while (i < n) {
        skipSpace();
        if (i >= n)
            break;
        const char c = body[i];
        if (c == '"') {
            const qsizetype start = i;
            if (!skipString())
                return {};
            if (depth == 0 && expectKey) {
                const QByteArray wrapped = '[' + body.mid(start, i - start) + ']';
                keys.append(QJsonDocument::fromJson(wrapped).array().at(0).toString());
                expectKey = false;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // A closing bracket at depth 0 is the end of the object itself, so anything after it
            // is ignored.
            if (depth == 0)
                break;
            --depth;
        } else if (c == ',' && depth == 0) {
            // Only a comma outside nested values makes the next string a key; until then strings
            // are values and are passed over.
            expectKey = true;
        }
        ++i;
    }
    return keys;
}

} // namespace

// The status is fixed because throwClash() raises this for a 409 alone; code that catches AppError
// still sees the right status.
InterviewClash::InterviewClash(const QString &message, const QList<QJsonObject> &clashes)
    : AppError(message, 409), m_clashes(clashes)
{}

// ---- Addresses and sending

QString HrmsService::url(const QString &path)
{
    return ApiConfig::api(QStringLiteral("/hrms") + path);
}

QString HrmsService::idPath(const QString &prefix, qint64 id, const QString &suffix)
{
    // The slash is added here, so a suffix must not begin with one: an empty suffix gives "/"
    // after the id, and "approve/" gives "/approve/".
    return net::recordPath(prefix, id, QLatin1Char('/') + suffix);
}

// The parameters are values on purpose: a coroutine keeps its own copies across a suspension,
// while references could outlive the caller's temporaries.
QCoro::Task<net::Response> HrmsService::send(QByteArray method, QString address,
                                             std::optional<QByteArray> body, QString key)
{
    // An empty set (no session) sends the request bare; the server's 401 then reads as the
    // session text.
    net::Headers headers = co_await AuthService::getAuthHeaders();
    if (!key.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), key);
    // PUT and PATCH are handed plain bytes, so a missing body becomes an empty one there. POST and
    // DELETE are handed the optional itself, which keeps "no body" distinct from "empty body".
    const QByteArray payload = body.value_or(QByteArray());
    if (method == "GET")
        co_return co_await net::get(address, headers);
    if (method == "POST")
        co_return co_await net::post(address, headers, body);
    if (method == "PUT")
        co_return co_await net::put(address, payload, headers);
    if (method == "PATCH")
        co_return co_await net::patch(address, payload, headers);
    // Whatever matched none of the four verbs above is sent as DELETE, so a new verb needs its own
    // branch before this line. The comparisons are case-sensitive.
    co_return co_await net::del(address, headers, body);
}

QJsonValue HrmsService::decoded(const net::Response &response)
{
    // Tested before parsing, because the parser reports an empty text as an error while a success
    // without a body is a valid answer.
    if (response.body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    // exchange() and postFiles() decode only after a success, so the status in this error can be a
    // 2xx. A handler cannot take such a status to mean that the call worked.
    if (error.error != QJsonParseError::NoError)
        throw AppError(
            QStringLiteral("The server's answer could not be read (%1)").arg(error.errorString()),
            response.status);
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    return QJsonValue(QJsonValue::Null);
}

namespace {

// Answers from this size on are decoded on the thread pool.
constexpr qsizetype kDecodeAsideBytes = 256 * 1024;

} // namespace

QCoro::Task<QJsonValue> HrmsService::decodedAside(net::Response response)
{
    // The limit is exclusive: 262,143 bytes are decoded in place, 262,144 go to the pool. Small
    // answers are spared the change of thread.
    if (response.body.size() < kDecodeAsideBytes)
        co_return decoded(response);
    // The lambda holds its own copy of the response, so the work on the other thread does not
    // depend on this frame's data.
    std::function<QJsonValue()> decode = [response] { return decoded(response); };
    co_return co_await json::readInBackground(std::move(decode));
}

QJsonObject HrmsService::objectOf(const QJsonValue &value)
{
    // toObject() on another type gives an empty object, which would pass for a record without
    // fields. The test turns that into a failure, also for an empty 2xx body, which decoded()
    // reads as null.
    if (!value.isObject())
        throw AppError(QStringLiteral("Unexpected answer from the server: no JSON object"));
    return value.toObject();
}

QJsonArray HrmsService::listOf(const QJsonValue &value)
{
    // An empty list passes, but null does not: a list endpoint that answers with no body at all
    // counts as failed.
    if (!value.isArray())
        throw AppError(QStringLiteral("Unexpected answer from the server: no JSON list"));
    return value.toArray();
}

QString HrmsService::errorMessage(const net::Response &response)
{
    // Decided before the body is read, so any text the server sends with a 401 is not shown.
    if (response.status == 401)
        return kHrmsSessionExpired;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const char *key : {"error", "detail", "message"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined() || v.isNull())
                continue;
            const QString text = hrmsValueText(v);
            // A blank text does not end the search: {"error": "", "detail": "No access"} gives "No
            // access".
            if (!text.trimmed().isEmpty())
                return text;
        }
        // The server's order decides which field is reported. For {"title": ["Required"], "date":
        // ["Invalid"]} the user reads "title: Required"; the sorted o.keys(), used only when the
        // scan finds nothing, would put date first.
        QStringList keys = hrmsTopLevelKeys(response.body);
        if (keys.isEmpty())
            keys = o.keys();
        for (const QString &key : keys) {
            const QJsonValue v = o.value(key);
            if (v.isNull() || v.isUndefined())
                continue;
            QString text;
            // A list is joined here and not by hrmsValueText(), which would add brackets: {"name":
            // ["Required", "Too short"]} reads "name: Required, Too short".
            if (v.isArray()) {
                QStringList items;
                for (const QJsonValue &item : v.toArray())
                    items.append(hrmsValueText(item));
                text = items.join(QStringLiteral(", "));
            } else {
                text = hrmsValueText(v);
            }
            if (!text.trimmed().isEmpty())
                return key + QStringLiteral(": ") + text;
        }
    } else if (error.error == QJsonParseError::NoError && doc.isArray() && !doc.array().isEmpty()) {
        return hrmsValueText(doc.array().first());
    }
    // Reached when the body is no JSON, such as an HTML error page, or holds no usable text; the
    // raw body is never shown.
    return hrmsRequestFailed(response.status);
}

void HrmsService::throwClash(const net::Response &response)
{
    // Each early return hands the answer back to exchange(), which then throws the ordinary
    // AppError.
    if (response.status != 409)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue clashes = o.value(QStringLiteral("clashes"));
    if (!clashes.isArray())
        return;
    QList<QJsonObject> list;
    // An entry that is no object becomes an empty one, so the list keeps the server's length and
    // order.
    for (const QJsonValue &c : clashes.toArray())
        list.append(c.toObject());
    const QJsonValue error = o.value(QStringLiteral("error"));
    // Null is tested here because hrmsValueText() would turn it into the visible word "null".
    throw InterviewClash(error.isNull() || error.isUndefined() ? QString() : hrmsValueText(error),
                         list);
}

// ---- Verb routines

QCoro::Task<QJsonValue> HrmsService::exchange(QByteArray method, QString path,
                                              std::optional<QJsonObject> body, QString key)
{
    const QString address = url(path);
    std::optional<QByteArray> text;
    // Without a body no bytes are sent, while an empty object is sent as "{}".
    if (body)
        text = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const net::Response r = co_await send(method, address, text, key);
    // throwClash() has to run before the general throw: it leaves by exception when there are
    // clashes, and a plain AppError would lose their list.
    if (!r.isSuccess()) {
        // Only a POST or PUT can be refused for interview clashes.
        if (method == "POST" || method == "PUT")
            throwClash(r);
        throw AppError(errorMessage(r), r.status);
    }
    // DELETE reads no body on success.
    if (method == "DELETE")
        co_return QJsonValue(QJsonValue::Null);
    co_return co_await decodedAside(r);
}

// The verb routines are plain functions: no temporaries in an awaited call.
QCoro::Task<QJsonValue> HrmsService::get(QString path)
{
    // The path is moved into exchange()'s own frame, so the returned task needs nothing from this
    // function once it has returned.
    return exchange(QByteArrayLiteral("GET"), std::move(path), std::nullopt);
}

QCoro::Task<QJsonValue> HrmsService::post(QString path, QJsonObject body)
{
    return exchange(QByteArrayLiteral("POST"), std::move(path), std::move(body));
}

QCoro::Task<QJsonValue> HrmsService::put(QString path, QJsonObject body)
{
    return exchange(QByteArrayLiteral("PUT"), std::move(path), std::move(body));
}

QCoro::Task<QJsonValue> HrmsService::patch(QString path, QJsonObject body)
{
    return exchange(QByteArrayLiteral("PATCH"), std::move(path), std::move(body));
}

QCoro::Task<> HrmsService::del(QString path)
{
    const QByteArray method("DELETE");
    const std::optional<QJsonObject> none;
    // The null result is dropped; a refusal still reaches the caller as the exception thrown in
    // exchange().
    co_await exchange(method, path, none);
}

QCoro::Task<QJsonValue> HrmsService::post(QString path)
{
    return post(std::move(path), QJsonObject());
}

QCoro::Task<QJsonObject> HrmsService::postObject(QString path)
{
    return postObject(std::move(path), QJsonObject());
}

QCoro::Task<QJsonValue> HrmsService::postFiles(QString path, QList<File> files, Fields fields)
{
    return postFiles(std::move(path), std::move(files), std::move(fields), QStringLiteral("files"));
}

QCoro::Task<QJsonValue> HrmsService::postFile(QString path, File file)
{
    return postFile(std::move(path), std::move(file), Fields());
}

QCoro::Task<QJsonObject> HrmsService::getObject(QString path)
{
    const QJsonValue value = co_await get(path);
    co_return objectOf(value);
}

QCoro::Task<QJsonArray> HrmsService::getList(QString path)
{
    const QJsonValue value = co_await get(path);
    co_return listOf(value);
}

QCoro::Task<QJsonObject> HrmsService::postObject(QString path, QJsonObject body)
{
    const QJsonValue value = co_await post(path, body);
    co_return objectOf(value);
}

QCoro::Task<QJsonObject> HrmsService::postKeyed(QString path, QJsonObject body, QString key)
{
    // Calls exchange() directly because post() has no parameter for a key. As a POST it can still
    // throw InterviewClash.
    const QByteArray method("POST");
    const std::optional<QJsonObject> sent(body);
    const QJsonValue value = co_await exchange(method, path, sent, key);
    co_return objectOf(value);
}

QCoro::Task<QJsonObject> HrmsService::putObject(QString path, QJsonObject body)
{
    const QJsonValue value = co_await put(path, body);
    co_return objectOf(value);
}

QCoro::Task<QJsonObject> HrmsService::patchObject(QString path, QJsonObject body)
{
    const QJsonValue value = co_await patch(path, body);
    co_return objectOf(value);
}

// ---- Multipart

QCoro::Task<net::Response> HrmsService::sendMultipart(QByteArray method, QString path,
                                                      Fields fields, QString fileField,
                                                      QList<File> files, QString idempotencyKey)
{
    // Every file is opened before anything is sent: a file gone from disk fails here.
    QList<MultipartFile> parts;
    // The files share one field name and go as plain bytes whatever their kind, so the type is not
    // guessed from the name.
    for (const File &f : files)
        parts.append(MultipartFile::fromPath(fileField, f.path, f.name,
                                             QStringLiteral("application/octet-stream")));
    const net::Headers session = co_await AuthService::getAuthHeaders();
    MultipartRequest request(method, QUrl(url(path)));
    // Only this header is copied: the session's JSON content type would not fit a multipart body,
    // whose own type must name the boundary. Without a session the request goes out with no
    // bearer.
    if (session.contains(kHrmsAuthorization))
        request.headers().insert(kHrmsAuthorization, session.value(kHrmsAuthorization));
    if (!idempotencyKey.isEmpty())
        request.headers().insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    // The fields are a list and not a map, so they are added in the caller's order and a repeated
    // name is kept.
    for (const auto &field : fields)
        request.addField(field.first, field.second);
    for (const MultipartFile &part : parts)
        request.addFile(part);
    co_return co_await request.send();
}

QCoro::Task<QJsonValue> HrmsService::postFiles(QString path, QList<File> files, Fields fields,
                                               QString field)
{
    const QByteArray method("POST");
    const net::Response r = co_await sendMultipart(method, path, fields, field, files);
    // There is no clash check on this route, so a 409 here is an ordinary AppError.
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return decoded(r);
}

QCoro::Task<QJsonValue> HrmsService::postFile(QString path, File file, Fields fields)
{
    const QList<File> files{file};
    // The singular name differs from the "files" that the shorter postFiles() uses; the field name
    // is part of what the endpoint receives.
    const QString field = QStringLiteral("file");
    co_return co_await postFiles(path, files, fields, field);
}

QCoro::Task<> HrmsService::upload(QString path, Fields fields, std::optional<File> file)
{
    const QByteArray method("POST");
    QList<File> files;
    // Without a file the request is still multipart and carries the text fields alone.
    if (file)
        files.append(*file);
    const QString field = QStringLiteral("document");
    const net::Response r = co_await sendMultipart(method, path, fields, field, files);
    if (!r.isSuccess()) {
        // The server's own message only: a raw error page is never shown.
        const QString said = net::answerMessage(r.body);
        // The colon appears only with a message: "Upload failed (413)" alone, or "Upload failed
        // (400): Title is required".
        throw AppError(QStringLiteral("Upload failed (%1)").arg(r.status) +
                           (said.isEmpty() ? QString() : QStringLiteral(": ") + said),
                       r.status);
    }
}

// ---- Downloads

QCoro::Task<QByteArray> HrmsService::downloadBytes(QString path)
{
    // Uses send() and not exchange(), which would parse the file as JSON. Only a refusal is read
    // as JSON, for its message.
    const QByteArray method("GET");
    const QString address = url(path);
    const std::optional<QByteArray> none;
    const net::Response r = co_await send(method, address, none);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return r.body;
}

QString HrmsService::attachmentName(const QByteArray &contentDisposition, const QString &fallback)
{
    const QString header = QString::fromUtf8(contentDisposition);
    const qsizetype at = header.indexOf(QLatin1String("filename="));
    if (at < 0)
        return fallback;
    // 9 is the length of "filename=". From attachment; filename="report.zip"; size=3 this leaves
    // "report.zip"; size=3, then the opening quote goes and the cut at the next quote gives
    // report.zip. A header with only the filename*= form does not match and takes the fallback.
    QString name = header.mid(at + 9);
    if (name.startsWith(QLatin1Char('"')))
        name.remove(0, 1);
    // The opening quote must be gone by now, or this search would find it at 0 and leave an empty
    // name.
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[\";]")));
    if (end >= 0)
        name.truncate(end);
    // Only the last part of a path; no control characters, no edge blanks or dots.
    name = upload_file_utils::lastPathPart(name);
    // The colon goes too, since on Windows it marks a drive or a stream. This runs before the
    // edges are trimmed, because removing a character can bring a dot or blank to the edge.
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f:]")));
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == u'.'))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == u'.'))
        name.chop(1);
    if (!IOBytesFileSaver::isBareFileName(name))
        return fallback;
    // Only an archive, a document or an image is saved under the server's name; anything else
    // (a program, a launcher, a script) takes the fallback's.
    const QString type = QFileInfo(name).suffix().toLower();
    // suffix() is the part after the last dot, so "list.zip.exe" is judged as exe, not zip. Lower
    // case is used for the test only; the saved name keeps its own.
    return type == QLatin1String("zip") || document_opener::isAllowedType(type) ? name : fallback;
}

QCoro::Task<QString> HrmsService::saveDownload(QWidget *context, HrmsDownload download)
{
    // The saver is owned by this coroutine's frame, so it stays alive until the awaited save() has
    // ended.
    const std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
    co_return co_await saver->save(context, download.bytes, download.fileName);
}

// ---- Shared query parts

net::QueryParts HrmsService::attendancePeriodParams(const QString &from, const QString &to,
                                                    std::optional<qint64> employeeId)
{
    net::QueryParts parts;
    if (employeeId)
        parts.append({QStringLiteral("employee"), QString::number(*employeeId)});
    // Half a period is dropped without an error: employee 12 with a start but no end gives the
    // employee part alone.
    if (!from.isEmpty() && !to.isEmpty()) {
        parts.append({QStringLiteral("from_date"), from});
        parts.append({QStringLiteral("to_date"), to});
    }
    return parts;
}
