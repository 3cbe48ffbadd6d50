#include "approval_queues_views.h"

#include <QJsonArray>

namespace norvane::devserver::approval_queues {

namespace {

const QString kPending = QStringLiteral("onboarding_approvals");
const QString kDecided = QStringLiteral("aq_decided_requests");

QJsonObject entity(const ViewContext &c, const char *list, qint64 id)
{
    for (const QJsonValue &e : c.store.all(QStringLiteral("crm_entities")))
        for (const QJsonValue &v : e.toObject().value(QLatin1String(list)).toArray())
            if (v.toObject().value(QLatin1String("id")).toInteger() == id)
                return v.toObject();
    return {};
}

qint64 clientIdOf(const QJsonObject &r)
{
    if (r.contains(QLatin1String("client_id")))
        return r.value(QLatin1String("client_id")).toInteger();
    return r.value(QLatin1String("associate_id")).toInteger();
}

bool isAssociate(const QJsonObject &r)
{
    return r.value(QLatin1String("type")).toString() == u"ASSOCIATE";
}

QJsonObject rowOf(const ViewContext &c, const QJsonObject &r)
{
    const qint64 id = clientIdOf(r);
    const QJsonObject person = entity(c, isAssociate(r) ? "associates" : "clients", id);
    QJsonObject row{{QStringLiteral("client_id"), id},
                    {QStringLiteral("lead_name"), r.value(QLatin1String("lead_name"))},
                    {QStringLiteral("client_code"), person.value(QLatin1String("code"))},
                    {QStringLiteral("product"), r.value(QLatin1String("product"))},
                    {QStringLiteral("status"), r.value(QLatin1String("status"))},
                    {QStringLiteral("requested_at"), r.value(QLatin1String("submitted_at"))},
                    {QStringLiteral("is_ba"), isAssociate(r)}};
    if (r.value(QLatin1String("is_associate_client")).toBool())
        row.insert(QStringLiteral("associate_id"), r.value(QLatin1String("source_associate_id")).toInteger(7));
    if (r.value(QLatin1String("status")).toString() == u"APPROVED")
        row.insert(QStringLiteral("approved_at"), r.value(QLatin1String("decided_at")));
    return row;
}

// Requests that are client products: introducers and associates without a product are not.
QList<QJsonObject> requests(const ViewContext &c)
{
    QList<QJsonObject> out;
    for (const QString &collection : {kPending, kDecided})
        for (const QJsonValue &v : c.store.all(collection)) {
            const QJsonObject r = v.toObject();
            if (r.value(QLatin1String("type")).toString() == u"INTRODUCER" || !r.value(QLatin1String("product")).isString())
                continue;
            out.append(r);
        }
    return out;
}

} // namespace

stub::Response adminProducts(const ViewContext &c)
{
    const QString status = c.request.query.queryItemValue(QStringLiteral("status")).trimmed().toUpper();
    QJsonArray rows;
    for (const QJsonObject &r : requests(c))
        if (r.value(QLatin1String("status")).toString() == status)
            rows.append(rowOf(c, r));
    return stub::Response::json(200, rows);
}

stub::Response productDetail(const ViewContext &c)
{
    // .../admin/clients/<id>/product/<CODE>/
    const QStringList parts = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype at = parts.indexOf(QStringLiteral("clients"));
    if (at < 0 || at + 3 >= parts.size() || parts.at(at + 2) != u"product")
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    bool ok = false;
    const qint64 id = parts.at(at + 1).toLongLong(&ok);
    const QString code = parts.at(at + 3).toUpper();
    for (const QJsonObject &r : requests(c)) {
        if (!ok || clientIdOf(r) != id || r.value(QLatin1String("product")).toString().toUpper() != code)
            continue;
        const QJsonObject person = entity(c, isAssociate(r) ? "associates" : "clients", id);
        QJsonObject groups;
        QJsonArray documents;
        for (const QJsonValue &m : c.store.all(QStringLiteral("master_onboarding"))) {
            const QJsonObject rec = m.toObject();
            if (rec.value(QLatin1String("id")).toInteger() != r.value(QLatin1String("lead_id")).toInteger())
                continue;
            const QJsonObject form = rec.value(QLatin1String("form")).toObject();
            int fieldId = 1;
            for (auto g = form.begin(); g != form.end(); ++g) {
                if (!g->isObject())
                    continue;
                QJsonArray fields;
                const QJsonObject group = g->toObject();
                for (auto f = group.begin(); f != group.end(); ++f)
                    if (!f->isObject() && !f->isArray())
                        fields.append(QJsonObject{{QStringLiteral("id"), fieldId++},
                                                  {QStringLiteral("name"), f.key()},
                                                  {QStringLiteral("type"), QStringLiteral("text")},
                                                  {QStringLiteral("value"), *f}});
                QString title = g.key();
                title[0] = title[0].toUpper();
                groups.insert(title + QStringLiteral(" Details"), fields);
            }
        }
        documents.append(QJsonObject{{QStringLiteral("field_id"), 0},
                                     {QStringLiteral("field_name"), QStringLiteral("pan_card")},
                                     {QStringLiteral("file_url"), QStringLiteral("/media/onboarding/pan_card.pdf")}});
        QJsonObject answer{
            {QStringLiteral("lead"), QJsonObject{{QStringLiteral("name"), r.value(QLatin1String("lead_name"))},
                                                 {QStringLiteral("mobile"), person.value(QLatin1String("mobile"))}}},
            {QStringLiteral("client"), QJsonObject{{QStringLiteral("client_code"), person.value(QLatin1String("code"))}}},
            {QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), r.value(QLatin1String("product"))},
                                                    {QStringLiteral("status"), r.value(QLatin1String("status"))}}},
            {QStringLiteral("is_ba"), isAssociate(r)},
            {QStringLiteral("groups"), groups},
            {QStringLiteral("core_fields"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("pan")},
                                                                   {QStringLiteral("value"), r.value(QLatin1String("pan_no"))}}}},
            {QStringLiteral("documents"), documents}};
        if (r.contains(QLatin1String("onboarding_type")))
            answer.insert(QStringLiteral("onboarding_type"), r.value(QLatin1String("onboarding_type")));
        return stub::Response::json(200, answer);
    }
    return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("No such request")}});
}

} // namespace norvane::devserver::approval_queues
