#pragma once

// The customer and onboarding backend client: one static operation per endpoint. Replies come
// back as string-keyed maps (or lists of them); every failure is an AppError whose message is
// meant for the user. Any 2xx answer is success.

#include "core/json.h"
#include "features/crm_client/services/crm_result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

class ClientService
{
public:
    ClientService() = delete;

    // The creates and decisions below take idempotencyKey, sent (when not empty) as the
    // "Idempotency-Key" header: a resend under the same key is one request to the server.

    // Text fields of a multipart request, sent in this order (null, numbers, flags and texts).
    using Fields = QList<QPair<QString, QVariant>>;
    // File fields: field name to a local path picked on this machine. Values that are empty or
    // name a stored server file ("/media...", "http...") are never read nor sent.
    using Files = QList<QPair<QString, QString>>;
    // How a blank text field is sent: left out (a new record), or sent empty so that an update
    // clears the stored value.
    enum class Blanks { Skip, SendEmpty };

    // ---- Master onboarding

    // GET "/client-master-onboarding/<lead>/".
    static QCoro::Task<QVariantMap> fetchClientMaster(qint64 leadId);
    // Multipart POST "/client-master-onboarding/<lead>/": fields (blanks sent empty: the record
    // is updated), then "products" as a JSON array of the codes (replacing a "products" field),
    // then the picked files. Returns the reply's "client_id" (0 when it has none).
    static QCoro::Task<qint64> saveClientMaster(qint64 leadId, Fields fields,
                                                QStringList products, Files files,
                                                QString idempotencyKey = {});
    // GET "/associate-onboarding/<lead>/".
    static QCoro::Task<QVariantMap> fetchAssociateMaster(qint64 leadId);
    // Multipart POST "/associate-onboarding/<lead>/" with the fields only (blanks left out,
    // or sent empty when updating a stored record).
    static QCoro::Task<QVariantMap> createAssociate(Fields fields, qint64 leadId,
                                                    Blanks blanks = Blanks::Skip,
                                                    QString idempotencyKey = {});
    // Multipart POST "/associate-onboarding-submit/<associate>/": "fields" holding the JSON
    // list of {"field_id", "value"}, then the picked files.
    static QCoro::Task<QVariantMap> submitAssociateOnboardingWithFiles(qint64 associateId,
                                                                       QList<QVariantMap> fieldList,
                                                                       Files files,
                                                                       QString idempotencyKey = {});
    // GET "/introducer-onboarding/<lead>/".
    static QCoro::Task<QVariantMap> fetchIntroducerMaster(qint64 leadId);
    // Multipart POST "/introducer-onboarding/<lead>/": fields (blanks left out, or sent empty
    // when updating a stored record), picked files.
    static QCoro::Task<QVariantMap> submitIntroducerOnboarding(qint64 leadId, Fields fields,
                                                               Files files,
                                                               Blanks blanks = Blanks::Skip,
                                                               QString idempotencyKey = {});
    // POST "/master-onboarding/<lead>/reject/" with {"reason"} and "product" when one is given.
    static QCoro::Task<> rejectMasterOnboarding(qint64 leadId, QString reason,
                                                QString product = {},
                                                QString idempotencyKey = {});

    // ---- Shared look-ups and searches

    // GET "/dropdown-options/": option-list key to options reduced to {"id", "value"}; a reply
    // wrapped in "data" is unwrapped.
    static QCoro::Task<QVariantMap> fetchDropdowns();
    // GET "/banks/".
    static QCoro::Task<QList<QVariantMap>> fetchBanks();
    // GET "/assignable-users/".
    static QCoro::Task<QList<QVariantMap>> fetchCRMUsers();
    // GET "/introducers/search/?q=<text>": rows with exactly "id", "name", "introducer_code";
    // an item that is no object or has no readable "id" is skipped and counted (both searches).
    static QCoro::Task<json::ListResult<QVariantMap>> searchIntroducers(QString text);
    // GET "/associates/search/?q=<text>": rows with exactly "id", "name", "ba_code".
    static QCoro::Task<json::ListResult<QVariantMap>> searchAssociates(QString text);
    // GET "/search-pan/?pan=<PAN trimmed, upper case>".
    static QCoro::Task<QVariantMap> searchPan(QString pan);

    // ---- LMS onboarding of a won lead

    // GET "/lms/client/<lead>/".
    static QCoro::Task<QVariantMap> fetchLMSOnboarding(qint64 leadId);
    // GET "/lms/associate/<lead>/" with the bearer header alone.
    static QCoro::Task<QVariantMap> fetchLMSAssociate(qint64 leadId);
    // POST "/lms/onboarding-type/<lead>/" with {"onboarding_type"} as given.
    static QCoro::Task<QVariantMap> saveLMSOnboardingType(qint64 leadId, QString onboardingType);
    // Multipart POST "/<lms path>/<lead>/" on a connection of its own, under lmsUploadLimit of
    // its encoded size: fields (null and empty left out, every other text sent whole), then the
    // picked files.
    static QCoro::Task<> submitLMSOnboarding(qint64 leadId, QString onboardingType, Fields fields,
                                             Files files, QString idempotencyKey = {});
    // "lms/associate", "lms/associate-client" or "lms/client".
    static QString lmsPathFor(const QString &onboardingType);
    // 15 s per MB plus 60 s, rounded, held between 60 and 600 s.
    static std::chrono::seconds lmsUploadLimit(qint64 bytes);
    static QString lmsTimeoutText(qint64 bytes);
    // Tests: replaces lmsUploadLimit for the waits (0 restores it).
    static void setLmsLimitOverride(std::chrono::milliseconds limit);

    // ---- CRM direct onboarding and edit (type: one of the five onboarding codes)

    // GET "/direct-edit/<TYPE>/<id>/".
    static QCoro::Task<QVariantMap> fetchDirectDetail(qint64 id, QString type);
    // Multipart POST "/direct-onboarding/": fields (blanks left out), picked files.
    static QCoro::Task<QVariantMap> createDirectOnboarding(Fields fields, Files files,
                                                           QString idempotencyKey = {});
    // Multipart PUT "/direct-edit/<TYPE>/<id>/": fields (blanks sent empty), picked files.
    static QCoro::Task<QVariantMap> updateDirectOnboarding(Fields fields, Files files, qint64 id,
                                                           QString type);

    // ---- Customers, directory and counts

    // GET "/crm/customer-search/?q=<text>[&scope=<scope>]".
    static QCoro::Task<QList<QVariantMap>> searchCustomers(QString text, QString scope = {});
    static QCoro::Task<QList<QVariantMap>> fetchClients();
    static QCoro::Task<QList<QVariantMap>> fetchAssociateClients();
    static QCoro::Task<QList<QVariantMap>> fetchAssociates();
    // The three lists above, fetched together and merged by customerDirectoryRows.
    static QCoro::Task<QList<QVariantMap>> fetchAllEntities();
    // Clients and associate clients without a source associate, then every associate (typed
    // "ASSOCIATE_AS_CLIENT" when it is one).
    static QList<QVariantMap> customerDirectoryRows(const QList<QVariantMap> &clients,
                                                    const QList<QVariantMap> &associateClients,
                                                    const QList<QVariantMap> &associates);
    // The clients' and associate clients' "count", summed.
    static QCoro::Task<qint64> fetchClientCount();
    // GET "/crm/customer-full-detail/<TYPE>/<id>/".
    static QCoro::Task<QVariantMap> fetchCustomerFullDetail(qint64 id, QString type);
    // POST "/crm/customer-status/<TYPE>/<id>/" with {"is_active", "reason"}.
    static QCoro::Task<QVariantMap> setCustomerActive(qint64 id, QString type, bool active,
                                                      QString reason);

    // ---- Exports

    // GET "/customer-products/": the object rows of its "products"; an AppError on any other reply.
    static QCoro::Task<QList<QVariantMap>> fetchExportProducts();
    static QCoro::Task<net::Response> exportClientsExcel(QString product, QString category);
    static QCoro::Task<net::Response> exportClientsPdf(QString product, QString category);
    static QCoro::Task<net::Response> exportAssociatesExcel(QString product, QString category);
    static QCoro::Task<net::Response> exportAssociatesPdf(QString product, QString category);
    // "/export/<kind>/" with "product" and "category" (trimmed) when not empty.
    static QString exportPath(const QString &kind, const QString &product,
                              const QString &category);

    // ---- Client-product approvals and associate document status

    // GET "/admin-products/?status=<STATUS>".
    static QCoro::Task<QList<QVariantMap>> fetchAdminProducts(QString status);
    // GET "/admin/clients/<id>/product/<product, encoded>/".
    static QCoro::Task<QVariantMap> fetchAdminClientProductDetail(qint64 clientId,
                                                                  QString product);
    static QCoro::Task<> approveProduct(qint64 clientId, QString product);
    static QCoro::Task<> rejectProduct(qint64 clientId, QString product);
    // GET "/crm/ba-document-status/" ("rows", "options", "can_edit").
    static QCoro::Task<QVariantMap> fetchBaDocumentStatusList();
    // POST "/crm/ba-document-status/<associate>/" with values as its JSON body.
    static QCoro::Task<QVariantMap> updateBaDocumentStatus(qint64 associateId, QVariantMap values);
};
