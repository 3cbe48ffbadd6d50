// The CRM master records of clients, associates and introducers, and their rejection.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/net/multipart_request.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

namespace csfo = client_service_frame;

// Only builds the request. Nothing is sent until the caller has added its parts and moved it into
// sendMultipart.
MultipartRequest onboardingPost(const QString &path)
{
    return MultipartRequest("POST", QUrl(csfo::url(path)));
}

} // namespace

QCoro::Task<QVariantMap> ClientService::fetchClientMaster(qint64 leadId)
{
    // Reads from the same address that saveClientMaster posts to; only the HTTP method differs.
    const QString path = net::recordPath(QStringLiteral("/client-master-onboarding/"), leadId, QStringLiteral("/"));
    const net::Response r = co_await csfo::get(path);
    csfo::require(r, csfo::statusBodyText(QStringLiteral("Client master load failed "), r));
    co_return csfo::objectOf(r);
}

QCoro::Task<qint64> ClientService::saveClientMaster(qint64 leadId, Fields fields,
                                                    QStringList products, Files files,
                                                    QString idempotencyKey)
{
    MultipartRequest request = onboardingPost(
        net::recordPath(QStringLiteral("/client-master-onboarding/"), leadId, QStringLiteral("/")));
    // A "products" entry among the fields is removed so that the body holds one part of that name,
    // the JSON array added below. fields is this call's own copy, so the caller's list is
    // unchanged.
    fields.removeIf([](const auto &f) { return f.first == QLatin1String("products"); });
    csfo::addFields(request, fields, Blanks::SendEmpty);
    // The list travels as JSON text in a single field: two products give ["A","B"]. An empty list
    // is still sent, as [], and so differs from a missing field.
    request.addField(QStringLiteral("products"),
                     QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(products))
                                           .toJson(QJsonDocument::Compact)));
    csfo::addPickedFiles(request, files);
    // The request is moved away here and must not be used afterwards; fields and files have to be
    // added before this point.
    const net::Response r = co_await csfo::sendMultipart(std::move(request), idempotencyKey);
    csfo::require(r, csfo::statusBodyText(QStringLiteral("Client master save failed "), r));
    const QVariantMap reply = csfo::objectOf(r);
    // A reply without a usable "client_id" does not fail: the conversion gives 0, so callers have
    // to read 0 as no id returned.
    co_return reply.value(QStringLiteral("client_id")).toLongLong();
}

QCoro::Task<QVariantMap> ClientService::fetchAssociateMaster(qint64 leadId)
{
    const QString path = net::recordPath(QStringLiteral("/associate-onboarding/"), leadId, QStringLiteral("/"));
    const net::Response r = co_await csfo::get(path);
    // A fixed text: neither the status nor the answer's own message reaches the user here, unlike
    // in the client and introducer loads.
    csfo::require(r, QStringLiteral("Associate load failed"));
    co_return csfo::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::createAssociate(Fields fields, qint64 leadId,
                                                       Blanks blanks, QString idempotencyKey)
{
    MultipartRequest request =
        onboardingPost(net::recordPath(QStringLiteral("/associate-onboarding/"), leadId, QStringLiteral("/")));
    // The caller picks the blank rule, which decides whether an emptied field is sent as empty or
    // left out. This call takes no files; they go with submitAssociateOnboardingWithFiles.
    csfo::addFields(request, fields, blanks);
    const net::Response r = co_await csfo::sendMultipart(std::move(request), idempotencyKey);
    // The head is kept by default, so a readable answer gives "Associate onboarding failed: " and
    // then its message.
    csfo::require(r, csfo::readableFailure(QStringLiteral("Associate onboarding failed"), r));
    co_return csfo::objectOf(r);
}

QCoro::Task<QVariantMap>
ClientService::submitAssociateOnboardingWithFiles(qint64 associateId, QList<QVariantMap> fieldList,
                                                  Files files, QString idempotencyKey)
{
    // Addressed by the associate's id, not by the lead's id that the other calls here use. The two
    // are both qint64, so the compiler will not catch a mix-up.
    MultipartRequest request = onboardingPost(
        net::recordPath(QStringLiteral("/associate-onboarding-submit/"), associateId, QStringLiteral("/")));
    // The field records become one JSON array in the order given and travel as the single text
    // part "fields"; the files follow as parts of their own. With no records the part is still
    // sent, as [].
    QJsonArray list;
    for (const QVariantMap &f : fieldList)
        list.append(QJsonObject::fromVariantMap(f));
    request.addField(QStringLiteral("fields"),
                     QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    csfo::addPickedFiles(request, files);
    const net::Response r = co_await csfo::sendMultipart(std::move(request), idempotencyKey);
    csfo::require(r, csfo::readableFailure(QStringLiteral("Associate submit failed"), r));
    co_return csfo::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::fetchIntroducerMaster(qint64 leadId)
{
    // submitIntroducerOnboarding posts to this same address, so both must change together.
    const QString path = net::recordPath(QStringLiteral("/introducer-onboarding/"), leadId, QStringLiteral("/"));
    const net::Response r = co_await csfo::get(path);
    csfo::require(r, csfo::statusBodyText(QStringLiteral("Introducer load failed "), r));
    co_return csfo::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::submitIntroducerOnboarding(qint64 leadId, Fields fields,
                                                                   Files files, Blanks blanks,
                                                                   QString idempotencyKey)
{
    MultipartRequest request =
        onboardingPost(net::recordPath(QStringLiteral("/introducer-onboarding/"), leadId, QStringLiteral("/")));
    // As in createAssociate, the blank rule is the caller's choice; it governs text fields only
    // and has no effect on the files added next.
    csfo::addFields(request, fields, blanks);
    csfo::addPickedFiles(request, files);
    const net::Response r = co_await csfo::sendMultipart(std::move(request), idempotencyKey);
    csfo::require(r, csfo::statusBodyText(QStringLiteral("Introducer submit failed "), r));
    co_return csfo::objectOf(r);
}

QCoro::Task<> ClientService::rejectMasterOnboarding(qint64 leadId, QString reason,
                                                    QString product, QString idempotencyKey)
{
    QJsonObject body{{QStringLiteral("reason"), reason}};
    // "product" is left out when empty, so the body then holds the reason alone. The reason is
    // sent even when it is empty.
    if (!product.isEmpty())
        body.insert(QStringLiteral("product"), product);
    // The id sits in the middle of the path: lead 12 gives "/master-onboarding/12/reject/".
    const QString path = net::recordPath(QStringLiteral("/master-onboarding/"), leadId, QStringLiteral("/reject/"));
    const net::Response r = co_await csfo::post(path, body, idempotencyKey);
    // The reply is not read, so any 2xx counts as rejected and a refusal arrives as an AppError.
    csfo::require(r, csfo::statusBodyText(QStringLiteral("Reject failed "), r));
}
