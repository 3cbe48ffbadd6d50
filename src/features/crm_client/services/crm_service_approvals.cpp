// Approvals inbox, edit approvals, onboarding and home endpoints of the CRM client.

#include "features/crm_client/services/crm_service.h"

#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonDocument>

namespace {

// Turns approval, onboarding and home calls into HTTP requests and hands the answers back as typed
// replies. Plain reads build a path and await getObject or getList, while edit-request calls pass
// a base path, an id and a suffix to recordObject or onRecord. The export download and the
// onboarding decisions call exchange themselves, with their own error texts or their own reading
// of the answer. The two money totals share totalOf, which checks the amount before it reports
// success. The base ends in a slash and the suffixes start with one, so id 7 gives
// /crm/edit-requests/7/approve/.
const QString kEditRequests = QStringLiteral("/crm/edit-requests/");

// The product named by an onboarding decision: an associate is always approved as such.
QJsonValue onboardingProduct(const QString &onboardingType, const std::optional<QString> &product)
{
    if (onboardingType == QLatin1String("ASSOCIATE"))
        return QStringLiteral("ASSOCIATE");
    // The key is sent either way: without a product the server gets an explicit null, not a
    // missing field.
    return product ? QJsonValue(*product) : QJsonValue(QJsonValue::Null);
}

const QString kClients = QStringLiteral("/admin/clients/");

} // namespace

QCoro::Task<CrmObject> CRMService::fetchApprovalQueue(QueryTexts filters)
{
    const QString path = QStringLiteral("/crm/approvals/queue/") + query(filters);
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchApprovalPeople()
{
    const QString path = QStringLiteral("/crm/approvals/people/");
    co_return co_await getList(path);
}

QCoro::Task<CrmObject> CRMService::fetchApprovalReport(QueryTexts filters)
{
    const QString path = QStringLiteral("/crm/approvals/report/") + query(filters);
    co_return co_await getObject(path);
}

QCoro::Task<CrmReply<net::Response>>
CRMService::downloadApprovalReport(QueryTexts filters, QString format, QString scope)
{
    // The export takes the report's filters plus two pairs of its own, ext and scope, appended
    // after the caller's.
    QueryTexts pairs = filters;
    pairs.append({QStringLiteral("ext"), format});
    pairs.append({QStringLiteral("scope"), scope});
    const QString path = QStringLiteral("/crm/approvals/report/export/") + query(pairs);
    const QByteArray method("GET");
    const Exchange x = co_await exchange(method, path, std::nullopt);

    CrmReply<net::Response> result;
    // answerOf fills status, error and kind through its arguments and returns null when there is
    // no usable answer, so the branch below can already test the status.
    if (const net::Response *r =
            answerOf(x, answerRefusal(), result.status, result.error, result.kind)) {
        result.value = *r;
        result.ok = true;
    } else if (result.status == 403) {
        // Replaces the text answerOf left in error; other failures keep theirs. ok is not set
        // here, so the caller still sees a failure.
        result.error = QStringLiteral("You are not allowed to download this report.");
    }
    co_return result;
}

QCoro::Task<CrmObject> CRMService::fetchEditRequests(QString partyType, QString search,
                                                     QString status)
{
    const QueryValues pairs{{QStringLiteral("status"), status},
                            {QStringLiteral("party_type"), partyType},
                            {QStringLiteral("q"), search}};
    const QString path = withQuery(kEditRequests, pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmObject> CRMService::fetchEditRequest(qint64 id)
{
    // Returned without co_await: this is a plain function that passes on the task made by
    // recordObject, not a coroutine of its own.
    return recordObject(kEditRequests, id, QStringLiteral("/"));
}

QCoro::Task<CrmOutcome> CRMService::approveEditRequest(qint64 id, QString idempotencyKey)
{
    // The lambda receives the path from onRecord and holds its own copy of the key, because this
    // function's parameters are gone once it has returned the task. The body is an empty object.
    return onRecord<CrmOutcome>(
        kEditRequests, id, QStringLiteral("/approve/"), [idempotencyKey](QString path) {
            return postJson(path, QJsonObject(), s_jsonTimeout, idempotencyKey);
        });
}

QCoro::Task<CrmOutcome> CRMService::rejectEditRequest(qint64 id, QString reason,
                                                      QString idempotencyKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    // Body and key are captured by value for the same reason as in approveEditRequest; references
    // would dangle after the return.
    return onRecord<CrmOutcome>(kEditRequests, id, QStringLiteral("/reject/"),
                                [body, idempotencyKey](QString path) {
                                    return postJson(path, body, s_jsonTimeout, idempotencyKey);
                                });
}

QCoro::Task<CrmList> CRMService::fetchOnboardingApprovals()
{
    return bearerList(QStringLiteral("/admin/onboarding-approvals/"),
                      QStringLiteral("Failed to load pending onboarding approvals"));
}

QCoro::Task<CrmReply<QString>> CRMService::approveOnboarding(qint64 customerId,
                                                             QString onboardingType,
                                                             std::optional<QString> product,
                                                             QJsonObject furtherFields,
                                                             QString idempotencyKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("product"), onboardingProduct(onboardingType, product));
    // These go in after product, and insert replaces an existing key, so an entry named product in
    // furtherFields takes the place of the value set above.
    for (auto it = furtherFields.constBegin(); it != furtherFields.constEnd(); ++it)
        body.insert(it.key(), it.value());
    // The path is built before anything is sent; an id that yields no path ends the call with the
    // failure that IdPath supplies.
    const IdPath path = idPath(kClients, customerId, QStringLiteral("/approve/"));
    if (!path)
        co_return path.failed<CrmReply<QString>>();
    const QByteArray method("POST");
    const Refusal refusal{{QStringLiteral("error")}, QStringLiteral("Failed to approve")};
    // The timeout is spelled out because the arguments after it, the idempotency key among them,
    // are positional.
    const Exchange x = co_await exchange(method, path.text, jsonBody(body), net::defaultTimeout,
                                         true, idempotencyKey);

    CrmReply<QString> result;
    // Null means failure with status, error and kind already filled in, so the result can be
    // returned as it is.
    const net::Response *r = answerOf(x, refusal, result.status, result.error, result.kind);
    if (!r)
        co_return result;
    result.ok = true;
    // The welcome mail's note is extra: an unreadable success answer just has none.
    const QJsonDocument doc = QJsonDocument::fromJson(r->body);
    // If the body is not JSON, fromJson gives a null document whose object() is empty. The lookup
    // then yields Undefined, isObject() is false, and value keeps its default while ok stays true.
    const QJsonValue mail = doc.object().value(QStringLiteral("welcome_email"));
    if (mail.isObject())
        result.value = json::text(mail.toObject(), QStringLiteral("detail")).trimmed();
    co_return result;
}

QCoro::Task<CrmOutcome> CRMService::rejectOnboarding(qint64 customerId, QString onboardingType,
                                                     std::optional<QString> product, QString reason,
                                                     QString idempotencyKey)
{
    QJsonObject body;
    // Follows the same product rule as an approval, so both decisions name the product alike.
    body.insert(QStringLiteral("product"), onboardingProduct(onboardingType, product));
    body.insert(QStringLiteral("reason"), reason);
    const IdPath path = idPath(kClients, customerId, QStringLiteral("/reject/"));
    if (!path)
        co_return path.failed<CrmOutcome>();
    const QByteArray method("POST");
    const Refusal refusal{{QStringLiteral("error")}, QStringLiteral("Failed to reject")};
    const Exchange x = co_await exchange(method, path.text, jsonBody(body), net::defaultTimeout,
                                         true, idempotencyKey);
    // Unlike an approval, nothing is read out of the answer here; outcomeOf makes the reply from
    // the exchange and the refusal texts.
    co_return outcomeOf(x, refusal);
}

QCoro::Task<CrmList> CRMService::fetchLMSOnboardingList()
{
    return bearerList(QStringLiteral("/lms/onboarding-list/"),
                      QStringLiteral("Failed to load LMS onboarding list"));
}

QCoro::Task<CrmList> CRMService::fetchOnboardingApproved()
{
    return bearerList(QStringLiteral("/lms/onboarding-approved/"),
                      QStringLiteral("Failed to load approved onboarding list"));
}

QCoro::Task<CrmObject> CRMService::fetchStats()
{
    const QString path = QStringLiteral("/crm/stats/");
    co_return co_await getObject(path);
}

namespace {

// The "total" of a totals answer in paise.
CrmReply<qint64> totalOf(const CrmObject &reply)
{
    CrmReply<qint64> result;
    // ok is set by hand further down, since a reply that arrived well can still hold an unusable
    // total.
    result.takeStatusOf(reply);
    if (!reply.ok)
        return result;
    const QJsonValue total = reply.value.value(QStringLiteral("total"));
    // A missing or null total is a success, with value left as it was constructed; only a total
    // that is present gets checked.
    if (total.isUndefined() || total.isNull()) {
        result.ok = true;
        return result;
    }
    const auto paise = money::paiseFromJson(total);
    // The order matters: an amount that did not convert leaves the optional empty, and the short
    // circuit keeps it from being dereferenced. An amount that isDealPaise turns down is treated
    // like an unreadable one.
    if (!paise || !money::isDealPaise(*paise)) {
        result.error = QStringLiteral("Unexpected response from the server.");
        return result;
    }
    result.value = *paise;
    result.ok = true;
    return result;
}

} // namespace

QCoro::Task<CrmReply<qint64>> CRMService::fetchPendingPayableTotal()
{
    const QString path = QStringLiteral("/crm/reports/pending-payable/total/");
    // Payable and receivable differ only in their path, so a rule changed in totalOf applies to
    // both.
    const CrmObject reply = co_await getObject(path);
    co_return totalOf(reply);
}

QCoro::Task<CrmReply<qint64>> CRMService::fetchPendingReceivableTotal()
{
    const QString path = QStringLiteral("/crm/reports/pending-receivable/total/");
    const CrmObject reply = co_await getObject(path);
    co_return totalOf(reply);
}

QCoro::Task<CrmReply<qint64>> CRMService::fetchVendorCount()
{
    const QString path = QStringLiteral("/crm/crm-vendors/");
    const CrmList reply = co_await getList(path);
    CrmReply<qint64> result;
    result.takeStatusOf(reply);
    result.ok = reply.ok;
    // Entries that were skipped in reading still count as vendors: 40 read and 2 skipped give 42.
    // On failure value is not touched.
    if (reply.ok)
        result.value = reply.value.size() + reply.skipped;
    co_return result;
}
