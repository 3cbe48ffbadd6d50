#include "features/recovery_tracking/services/tracking_http.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/json_background.h"
#include "core/net/multipart_request.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/utils/upload_files.h"
#include "features/recovery/services/ordered_json.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace tracking_http {

namespace {

MultipartFile trackingFilePart(const QString &part, const RecoveryPickedFile &file)
{
    if (file.bytes)
        return MultipartFile::fromBytes(part, *file.bytes, file.name);
    return MultipartFile::fromPath(part, file.path, file.name);
}

QString bearerOf(const net::Headers &headers)
{
    QString value = headers.value(QStringLiteral("Authorization"));
    if (value.startsWith(QLatin1String("Bearer ")))
        value.remove(0, 7);
    return value;
}

} // namespace

QCoro::Task<net::Response> get(QString path, Refusal refuse)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    if (!r.isSuccess())
        refuse(r);
    co_return r;
}

QCoro::Task<QJsonObject> getObject(QString path, Refusal refuse)
{
    const net::Response r = co_await get(path, refuse);
    const QJsonValue value = co_await json::parseInBackground(r.body);
    if (!value.isObject())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return value.toObject();
}

QCoro::Task<QList<QJsonObject>> getList(QString path, Refusal refuse, int *skipped)
{
    const net::Response r = co_await get(path, refuse);
    QJsonValue value;
    try {
        auto parsing = json::parseInBackground(r.body);
        QJsonValue parsed = co_await std::move(parsing);
        value = std::move(parsed);
    } catch (const AppError &) {
        throw TrackingUnreadable();
    }
    if (!value.isArray())
        throw TrackingUnreadable();
    QList<QJsonObject> rows;
    int unread = 0;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonValue id = item.toObject().value(QStringLiteral("id"));
        const std::optional<qint64> n = id.isDouble() ? json::optInteger(id) : std::nullopt;
        if (item.isObject() && n && *n > 0)
            rows.append(item.toObject());
        else
            ++unread;
    }
    if (skipped)
        *skipped = unread;
    co_return rows;
}

QCoro::Task<QJsonObject> postJson(QString path, QJsonObject body, Refusal refuse)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const net::Response r = co_await net::post(ApiConfig::api(path), headers, text);
    if (!r.isSuccess())
        refuse(r);
    co_return json::parseObject(r.body);
}

void requireUploadable(const RecoveryPickedFile &file)
{
    qint64 size = -1;
    if (file.bytes)
        size = file.bytes->size();
    else if (QFileInfo info(file.path); info.exists())
        size = info.size();
    const QString name = file.name.isEmpty() ? file.path : file.name;
    if (const std::optional<QString> why = upload_file_utils::uploadRefusal(name, size))
        throw TrackingUploadRefused(*why);
}

QString renewedSignInText()
{
    return QStringLiteral("Your sign-in had expired and has been renewed. Nothing was saved: "
                          "please save again.");
}

QCoro::Task<QJsonObject> saveMultipart(QString path, std::optional<qint64> id, QJsonObject payload,
                                       TrackingFiles files, TrackingFileLists fileLists,
                                       QString idempotencyKey, Refusal refuse)
{
    const QString address = id ? net::recordPath(path, *id, QStringLiteral("/")) : path;
    for (const auto &f : std::as_const(files))
        requireUploadable(f.second);
    for (const auto &list : std::as_const(fileLists)) {
        for (const RecoveryPickedFile &f : list.second)
            requireUploadable(f);
    }

    MultipartRequest request(id ? QByteArray("PUT") : QByteArray("POST"),
                             QUrl(ApiConfig::api(address)));
    request.addField(QStringLiteral("payload"),
                     QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    for (const auto &f : std::as_const(files))
        request.addFile(trackingFilePart(f.first, f.second));
    for (const auto &list : std::as_const(fileLists)) {
        for (const RecoveryPickedFile &f : list.second)
            request.addFile(trackingFilePart(list.first, f));
    }

    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    if (!id && !idempotencyKey.isEmpty())
        headers.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.headers().insert(it.key(), it.value());
    const net::Response r = co_await request.send();
    if (r.status == 401) {
        std::optional<QString> renewed;
        try {
            {
                auto awaiting = AuthService::renewRejectedToken(bearerOf(headers));
                auto awaited = co_await std::move(awaiting);
                renewed = std::move(awaited);
            }
        } catch (const std::exception &) {
        }
        if (renewed && !renewed->isEmpty()) {
            net::Response told = r;
            told.body = QJsonDocument(QJsonObject{{QStringLiteral("detail"), renewedSignInText()}})
                            .toJson(QJsonDocument::Compact);
            refuse(told);
        }
    }
    if (!r.isSuccess())
        refuse(r);
    const std::optional<OrderedJson> saved = OrderedJson::parse(r.body);
    if (!saved || !saved->isObject())
        co_return QJsonObject();
    co_return json::parseObject(r.body);
}

QString valueText(const OrderedJson &value)
{
    switch (value.kind) {
    case OrderedJson::Kind::Array: {
        QStringList parts;
        for (const OrderedJson &item : value.items)
            parts.append(valueText(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case OrderedJson::Kind::Object: {
        QStringList parts;
        for (const auto &m : value.members)
            parts.append(m.first + QStringLiteral(": ") + valueText(m.second));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case OrderedJson::Kind::Scalar:
        break;
    }
    if (value.scalar.isNull() || value.scalar.isUndefined())
        return QStringLiteral("null");
    if (value.scalar.isBool())
        return value.scalar.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return json::text(value.scalar);
}

QString lineText(const OrderedJson &value)
{
    if (!value.isArray())
        return valueText(value);
    QStringList parts;
    for (const OrderedJson &item : value.items)
        parts.append(valueText(item));
    return parts.join(QLatin1Char(' '));
}

QString fallbackText(int status)
{
    return QStringLiteral("Request failed (%1).").arg(status);
}

std::optional<QString> errorOrDetail(const OrderedJson &body)
{
    if (!body.isObject())
        return std::nullopt;
    for (const QString &key : {QStringLiteral("error"), QStringLiteral("detail")}) {
        const OrderedJson *value = body.member(key);
        if (value && !value->isNull())
            return valueText(*value).trimmed();
    }
    return std::nullopt;
}

QString labelledErrorText(const QByteArray &body, int status,
                          const std::function<QString(const QString &)> &label)
{
    const std::optional<OrderedJson> doc = OrderedJson::parse(body);
    if (!doc || !doc->isObject())
        return fallbackText(status);
    if (const std::optional<QString> text = errorOrDetail(*doc))
        return text->isEmpty() ? fallbackText(status) : *text;
    QStringList lines;
    for (const auto &m : doc->members) {
        if (m.first == QLatin1String("non_field_errors"))
            lines.append(lineText(m.second));
        else
            lines.append(label(m.first) + QStringLiteral(": ") + lineText(m.second));
    }
    return lines.isEmpty() ? fallbackText(status) : lines.join(QLatin1Char('\n'));
}

} // namespace tracking_http
