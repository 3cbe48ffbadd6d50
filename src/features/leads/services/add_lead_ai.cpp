/*
 * Sends pasted text to the lead reader and turns its JSON answer into an AddLeadDraft.
 * add_lead_ai::parse fetches the auth headers, posts the text under a time limit, maps a timeout
 * or a status other than 200 to an AppError, and hands a good body to AddLeadDraft::fromJson. That
 * reads key by key through draftText, draftNumber and draftList, which accept missing or null
 * values, so filledLabels need only test for empty.
 */
#include "features/leads/services/add_lead_ai.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

namespace {

constexpr std::chrono::seconds kAiLimit{45};

// A missing or null key gives an empty string; a number goes through QVariant, so 12 is read as
// "12".
QString draftText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    return v.isString() ? v.toString().trimmed() : v.toVariant().toString().trimmed();
}

// Takes a whole JSON number or a string holding one: 4, 4.0 and " 4 " give 4, while 4.5, "4.5",
// true and a missing key give 0.
qint64 draftNumber(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return qint64(d);
    }
    bool ok = false;
    const qint64 n = v.isString() ? v.toString().trimmed().toLongLong(&ok) : 0;
    return ok ? n : 0;
}

QStringList draftList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    // Missing or null has already returned an empty list, so only a present value of the wrong
    // kind, such as a single string, fails the whole draft.
    if (!v.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    QStringList items;
    for (const QJsonValue &item : v.toArray()) {
        const QString t =
            item.isString() ? item.toString().trimmed() : item.toVariant().toString().trimmed();
        if (!t.isEmpty())
            items.append(t);
    }
    return items;
}

QByteArray parseBody(const QString &text)
{
    QJsonObject o;
    o.insert(QStringLiteral("text"), text);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

AddLeadDraft AddLeadDraft::fromJson(const QJsonObject &o)
{
    AddLeadDraft d;
    d.salutation = draftText(o, QStringLiteral("salutation"));
    d.name = draftText(o, QStringLiteral("name"));
    d.phone = draftText(o, QStringLiteral("phone"));
    d.email = draftText(o, QStringLiteral("email"));
    d.companyName = draftText(o, QStringLiteral("company_name"));
    d.address = draftText(o, QStringLiteral("address"));
    d.occupation = draftText(o, QStringLiteral("occupation"));
    d.source = draftText(o, QStringLiteral("source"));
    d.products = draftList(o, QStringLiteral("products"));
    d.leadCategory = draftText(o, QStringLiteral("lead_category"));
    d.leadStar = draftNumber(o, QStringLiteral("lead_star"));
    d.remarks = draftText(o, QStringLiteral("remarks"));
    d.talkingPoints = draftList(o, QStringLiteral("talking_points"));
    d.confidence = draftNumber(o, QStringLiteral("confidence"));
    d.assumptions = draftText(o, QStringLiteral("assumptions"));
    // A missing or blank engine counts as "rules", so isAi needs an answer that says "ai" itself.
    const QString engine = draftText(o, QStringLiteral("engine"));
    d.engine = engine.isEmpty() ? QStringLiteral("rules") : engine;
    return d;
}

QStringList AddLeadDraft::filledLabels() const
{
    // Testing for empty is enough after fromJson, which has trimmed the texts and dropped blank
    // list entries. The label can differ from the key: phone is reported as "mobile".
    const std::pair<bool, const char *> fields[] = {
        {!name.isEmpty(), "name"},
        {!phone.isEmpty(), "mobile"},
        {!email.isEmpty(), "email"},
        {!companyName.isEmpty(), "company"},
        {!address.isEmpty(), "address"},
        {!occupation.isEmpty(), "occupation"},
        {!source.isEmpty(), "source"},
        {!products.isEmpty(), "products"},
        {!leadCategory.isEmpty(), "category"},
        {!remarks.isEmpty(), "remarks"},
    };
    QStringList labels;
    for (const auto &[filled, label] : fields)
        if (filled)
            labels.append(QString::fromLatin1(label));
    return labels;
}

QCoro::Task<AddLeadDraft> add_lead_ai::parse(QString text)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    net::Response r;
    // Only the timeout is reworded; other exceptions from the call reach the caller unchanged.
    try {
        r = co_await net::post(ApiConfig::api(QStringLiteral("/leads/ai/parse/")), headers,
                               parseBody(text), kAiLimit);
    } catch (const net::TimeoutError &) {
        throw AppError(QStringLiteral("Reading that took too long. Try again."));
    }
    // Other 2xx answers are refused too. A 503 whose body is not a JSON object gives "AI fill
    // failed (503)".
    if (r.status != 200) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        const QString detail =
            doc.isObject() ? json::text(doc.object(), QStringLiteral("detail")) : QString();
        throw AppError(detail.isEmpty() ? QStringLiteral("AI fill failed (%1)").arg(r.status)
                                        : detail,
                       r.status);
    }
    co_return AddLeadDraft::fromJson(json::parseObject(r.body));
}
