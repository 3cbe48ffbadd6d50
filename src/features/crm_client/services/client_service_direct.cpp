// CRM direct onboarding and the edit of an existing customer.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/net/multipart_request.h"

namespace {

namespace csfd = client_service_frame;

// The type passes through customerType first, so an unknown type throws AppError and no address is
// formed. With id 7 and " client " the path becomes "/direct-edit/CLIENT/7/".
QString directEditPath(qint64 id, const QString &type)
{
    return net::recordPath(QStringLiteral("/direct-edit/%1/").arg(csfd::customerType(type)), id,
                           QStringLiteral("/"));
}

} // namespace

QCoro::Task<QVariantMap> ClientService::fetchDirectDetail(qint64 id, QString type)
{
    const net::Response r = co_await csfd::get(directEditPath(id, type));
    csfd::require(r, csfd::statusBodyText(QStringLiteral("Detail failed "), r));
    co_return csfd::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::createDirectOnboarding(Fields fields, Files files,
                                                               QString idempotencyKey)
{
    MultipartRequest request("POST", QUrl(csfd::url(QStringLiteral("/direct-onboarding/"))));
    // Skip leaves blank fields out of the body, while the PUT in updateDirectOnboarding sends them
    // as empty values.
    csfd::addFields(request, fields, Blanks::Skip);
    csfd::addPickedFiles(request, files);
    const net::Response r = co_await csfd::sendMultipart(std::move(request), idempotencyKey);
    // withHead is false, so a readable answer message is shown alone. With nothing readable the
    // text is the head and status, such as "Onboarding failed (500)".
    csfd::require(r, csfd::readableFailure(QStringLiteral("Onboarding failed"), r, false));
    co_return csfd::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::updateDirectOnboarding(Fields fields, Files files,
                                                               qint64 id, QString type)
{
    MultipartRequest request("PUT", QUrl(csfd::url(directEditPath(id, type))));
    // Blank fields are sent, so the request itself shows which fields were emptied in the edit.
    csfd::addFields(request, fields, Blanks::SendEmpty);
    csfd::addPickedFiles(request, files);
    // No key is passed, so this request carries no "Idempotency-Key" header.
    const net::Response r = co_await csfd::sendMultipart(std::move(request));
    csfd::require(r, csfd::readableFailure(QStringLiteral("Update failed"), r, false));
    co_return csfd::objectOf(r);
}
