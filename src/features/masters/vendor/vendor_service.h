#pragma once

// The vendor master's backend client: the vendors themselves, their documents, and the look-ups
// of the vendor form (banks, branches, IFSC, states, districts, pincodes, RMs, sales persons).
// The address look-ups also serve the onboarding forms. Any 2xx is success; a refusal throws
// AppError with the backend's message (its field errors as "Field: message" lines).

#include "core/json.h"
#include "features/masters/vendor/vendor.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class VendorService
{
public:
    VendorService() = delete;

    // GET "/crm/crm-vendors/"; unreadable records are skipped and counted. The answer is read
    // on the thread pool, so a large master does not stall the UI.
    static QCoro::Task<json::ListResult<Vendor>> fetch();
    // The vendors of a list answer; throws AppError when it is no JSON list.
    static json::ListResult<Vendor> readVendors(const QByteArray &body);
    // POST "/crm/crm-vendors/" with the JSON body (and the idempotency key when given); the
    // reply object, whose "id" is the new vendor's.
    static QCoro::Task<QJsonObject> create(QByteArray body, QString idempotencyKey = {});
    // PATCH "/crm/crm-vendors/<id>/" with the JSON body.
    static QCoro::Task<> update(qint64 id, QByteArray body);
    // Multipart PATCH "/crm/crm-vendors/<id>/" with one file part named field. A 401 renews
    // the session and fails with sessionRenewedText(), so the user can send it again.
    static QCoro::Task<> uploadFile(qint64 id, QString field, QString filePath);
    // DELETE "/crm/crm-vendors/<id>/"; 200 and 204 both count as done.
    static QCoro::Task<> remove(qint64 id);

    // GET "/crm/banks/": maps with "id" and "value" (the bank's name).
    static QCoro::Task<QList<QVariantMap>> fetchBanks();
    // GET "/crm/banks/branches/?bank=<bank>".
    static QCoro::Task<QStringList> fetchBranches(QString bank);
    // GET "/crm/banks/ifsc/?bank=<bank>&branch=<branch>": the reply's "ifsc" (may be empty).
    static QCoro::Task<QString> fetchIFSC(QString bank, QString branch);
    // GET "/crm/geo/states/".
    static QCoro::Task<QStringList> fetchStates();
    // GET "/crm/geo/districts/?state=<state>".
    static QCoro::Task<QStringList> fetchDistricts(QString state);
    // GET "/crm/geo/pincodes/?city=<city>[&state=<state>]"; numbers come back as texts.
    static QCoro::Task<QStringList> fetchPincodes(QString city, QString state = {});
    // The pincodes of a district (taken as the city) or the districts of a state; fails as
    // those look-ups do.
    static QCoro::Task<QStringList> fetchAddressChoices(bool pincodes, QString key);
    // GET "/crm/crm-rms/" and "/crm/lms-sales-persons/": maps with "id", "name", "username".
    static QCoro::Task<QList<QVariantMap>> fetchRMs();
    static QCoro::Task<QList<QVariantMap>> fetchSalesPersons();

    static QString sessionRenewedText();
};
