#include "recovery_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace norvane::devserver::recovery {

namespace {

const QString kSignUps = QStringLiteral("recovery_signups");
const QString kStatusUpdates = QStringLiteral("recovery_status_updates");

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

bool sameCase(const QJsonObject &record, const QJsonValue &sale, const QJsonValue &dealCode)
{
    return record.value(QLatin1String("sale")).toInteger(-1) == sale.toInteger(-2) &&
           record.value(QLatin1String("deal_code")).toString() == dealCode.toString();
}

std::optional<QJsonObject> signUpOf(const RecordStore &store, const QJsonValue &sale, const QJsonValue &dealCode)
{
    for (const QJsonValue &v : store.all(kSignUps)) {
        if (sameCase(v.toObject(), sale, dealCode))
            return v.toObject();
    }
    return std::nullopt;
}

// The row as the application reads it: the deal's id under "id", with its status updates.
QJsonObject signUpRow(const RecordStore &store, const QJsonObject &record)
{
    QJsonObject row = record;
    int updates = 0;
    for (const QJsonValue &v : store.all(kStatusUpdates))
        updates += sameCase(v.toObject(), record.value(QLatin1String("sale")), record.value(QLatin1String("deal_code")));
    row.insert(QStringLiteral("id"), record.value(QLatin1String("sale")));
    row.insert(QStringLiteral("updates"), updates);
    row.remove(QStringLiteral("sale"));
    row.remove(QStringLiteral("manager_id"));
    return row;
}

QString labelOf(const QJsonArray &statuses, const QString &value)
{
    for (const QJsonValue &s : statuses) {
        if (s.toObject().value(QLatin1String("value")).toString() == value)
            return s.toObject().value(QLatin1String("label")).toString();
    }
    return {};
}

// The sent fields: a JSON body, or the JSON of a multipart "payload" part.
std::optional<QJsonObject> sentFields(const stub::Request &request)
{
    if (const stub::Part *payload = request.part(QStringLiteral("payload"))) {
        const QJsonDocument doc = QJsonDocument::fromJson(payload->data);
        return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
    }
    const QJsonValue body = request.json();
    return body.isObject() ? std::optional(body.toObject()) : std::nullopt;
}

QJsonObject personOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == username)
            return QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))}};
    }
    return QJsonObject{{QStringLiteral("id"), QJsonValue::Null}, {QStringLiteral("name"), username}};
}

} // namespace

stub::Response signUps(const ViewContext &c)
{
    QJsonObject body = c.extra;
    QJsonArray rows;
    for (const QJsonValue &v : filteredRecords(c))
        rows.append(signUpRow(c.store, v.toObject()));
    body.insert(QStringLiteral("rows"), rows);
    return stub::Response::json(c.status, body);
}

stub::Response signUpCaseStatus(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString status = body.value(QLatin1String("case_status")).toString();
    const QString label = labelOf(c.extra.value(QLatin1String("case_statuses")).toArray(), status);
    if (label.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("case_status"),
                                                      QJsonArray{QStringLiteral("Pick a case status.")}}});
    const std::optional<QJsonObject> record =
        c.ids.isEmpty() ? std::nullopt : signUpOf(c.store, c.ids.first(), body.value(QLatin1String("deal_code")));
    if (!record)
        return notFound();
    const auto updated = c.store.update(c.collection, record->value(QLatin1String("id")).toInteger(),
                                        QJsonObject{{QStringLiteral("case_status"), status},
                                                    {QStringLiteral("case_status_label"), label}});
    return stub::Response::json(c.status, signUpRow(c.store, *updated));
}

stub::Response trackingSave(const ViewContext &c)
{
    const std::optional<QJsonObject> sent = sentFields(c.request);
    if (!sent)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A payload is needed.")}});
    std::optional<QJsonObject> before;
    if (!c.ids.isEmpty()) {
        before = c.store.find(c.collection, c.ids.first());
        if (!before)
            return notFound();
    }
    QJsonObject fields = *sent;
    const QJsonValue sale = fields.contains(QLatin1String("sale")) ? fields.value(QLatin1String("sale"))
                            : before ? before->value(QLatin1String("sale")) : QJsonValue();
    const QJsonValue dealCode = fields.contains(QLatin1String("deal_code")) ? fields.value(QLatin1String("deal_code"))
                                : before ? before->value(QLatin1String("deal_code")) : QJsonValue();
    if (!sale.isDouble() || dealCode.toString().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("deal_code"),
                                                      QJsonArray{QStringLiteral("Pick a deal.")}}});
    // The case's deal as the sign-up list holds it (a case off the list keeps what it had).
    const std::optional<QJsonObject> signUp = signUpOf(c.store, sale, dealCode);
    QJsonObject deal = before ? before->value(QLatin1String("deal")).toObject()
                              : QJsonObject{{QStringLiteral("id"), sale}, {QStringLiteral("deal_code"), dealCode}};
    if (signUp) {
        deal = QJsonObject{{QStringLiteral("id"), sale}};
        for (const char *key : {"deal_code", "agreement_code", "client_name", "client_code", "company"})
            deal.insert(QLatin1String(key), signUp->value(QLatin1String(key)));
        deal.insert(QStringLiteral("case_type_label"),
                    signUp->value(QLatin1String("case_type_label")).toString(QStringLiteral("Transmission")));
    }
    fields.insert(QStringLiteral("sale"), sale);
    fields.insert(QStringLiteral("deal_code"), dealCode);
    fields.insert(QStringLiteral("deal"), deal);
    for (const stub::Part &part : c.request.parts) {
        if (part.filename.isEmpty())
            continue;
        fields.insert(part.name, QJsonObject{{QStringLiteral("name"), part.filename},
                                             {QStringLiteral("url"), QStringLiteral("/media/recovery/") + part.filename}});
    }
    fields.insert(QStringLiteral("updated_by"), personOf(c.store, c.creator));
    fields.insert(QStringLiteral("updated_at"),
                  QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate));
    const QString status = fields.value(QLatin1String("case_status")).toString();
    const QString label = labelOf(c.extra.value(QLatin1String("case_statuses")).toArray(), status);
    if (!label.isEmpty())
        fields.insert(QStringLiteral("case_status_label"), label);

    QJsonObject saved;
    if (before) {
        saved = *c.store.update(c.collection, c.ids.first(), fields);
    } else {
        const int count = int(c.store.all(c.collection).size());
        fields.insert(QStringLiteral("code"), c.extra.value(QLatin1String("code_prefix")).toString() +
                                                 QStringLiteral("%1").arg(count + 1, 4, 10, QLatin1Char('0')));
        saved = c.store.create(c.collection, fields, c.request.header("Idempotency-Key"));
    }
    // A status update's case status is the case's from now on.
    if (signUp && !label.isEmpty())
        c.store.update(kSignUps, signUp->value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("case_status"), status}, {QStringLiteral("case_status_label"), label}});
    return stub::Response::json(before ? 200 : 201, saved);
}

} // namespace norvane::devserver::recovery
