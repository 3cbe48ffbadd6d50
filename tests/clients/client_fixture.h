/*
 * Supplies canned replies for a client master form and small helpers to inspect what it posts.
 * storedClient is wrapped by masterRecord, and serveMaster registers the result under kRecord next
 * to the look-ups, so a test can replace the client, the whole record or a single reply. The file,
 * part and queue helpers do not depend on the client record and are used by the associate
 * controller tests too.
 */
#pragma once

// A signed-in fake backend serving one client master record, its option lists and the address
// look-ups, for the client master controller and screen tests.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"

#include "core/service_locator.h"
#include "features/clients/models/pending_clients_queue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>

namespace client_test {

inline const QString kRecord = QStringLiteral("/api/client-master-onboarding/57/");

// An individual client in Delhi without a state code, with stored documents (one of them a
// reference that looks like a local path) and an LMS copy of the CML file.
inline QJsonObject storedClient()
{
    // comm_state names a state that serveMaster does not offer (Delhi and Goa), dp_name is empty
    // while depository_name is filled, and the LMS copies hold one real reference and one empty
    // one. The PAN is in lower case and the IFSC has spaces around it.
    return QJsonObject{
        {"category", "individual"},
        {"sub_category", "individual"},
        {"name", "Asha Verma"},
        {"relation", "father"},
        {"heard_from", "4"},
        {"account_type", "SAVINGS"},
        {"dp_name", ""},
        {"depository_name", "CDSL"},
        {"perm_address", "12 Park Street"},
        {"perm_state", "Delhi"},
        {"perm_district", "New Delhi"},
        {"perm_city", "New Delhi"},
        {"perm_pincode", "110001"},
        {"comm_state", "Atlantis"},
        {"pan_no", "abcde1234f"},
        {"gst_no", "07ABCDE1234F1Z5"},
        {"ifsc_code", " hdfc0001234 "},
        {"record_status", "2"},
        {"pan_file", "/media/kyc/pan.pdf"},
        {"aadhaar_front", "C:\\Windows\\win.ini"},
        {"aadhaar_back", "..\\..\\a.exe"},
        {"lms_files", QJsonObject{{"cml_file", "/media/lms/cml.pdf"}, {"gst_file", ""}}},
    };
}

inline QJsonObject masterRecord(const QJsonObject &client = storedClient())
{
    // The person ids are text: "12" can be read as a number and "x" cannot.
    QJsonObject reply{
        {"lead", QJsonObject{{"name", "Asha"}, {"mobile", "9876543210"},
                             {"email", "asha@example.com"}, {"client_type", "CLIENT"},
                             {"source", "Website"}}},
        {"people", QJsonArray{QJsonObject{{"id", "12"}, {"name", "Meera Nair"}},
                              QJsonObject{{"id", "x"}, {"name", "Nobody"}}}},
        {"products", QJsonArray{"ul_pre_ipo"}},
        {"approved_products", QJsonArray{}},
    };
    // An empty object leaves the "client" key out altogether, which is how a test gets a lead with
    // no stored client.
    if (!client.isEmpty())
        reply.insert("client", client);
    return reply;
}

// Option lists, users, associates and geography; the record under kRecord.
inline void serveMaster(FakeBackend &backend, const QJsonObject &record = masterRecord())
{
    // These lists sit inside a "data" object, whereas the associate fixture serves its lists at
    // the top level of the reply.
    backend.on("GET", "/api/dropdown-options/",
               FakeBackend::json(200, QJsonObject{{"data", QJsonObject{
                   {"client_bank", QJsonArray{QJsonObject{{"id", 1}, {"value", "HDFC"}}}},
                   {"client_relation", QJsonArray{QJsonObject{{"id", 3}, {"value", "Mother"}}}}}}}));
    // User 12 is a number here and the text "12" under "people" in the record, with a different
    // name in each place.
    backend.on("GET", "/api/assignable-users/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"value", "Meera"}},
                                                 QJsonObject{{"id", 4}, {"value", "Ravi"}}}));
    backend.on("GET", "/api/crm/associates/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 2}, {"name", "Old BA"}}}));
    backend.on("GET", "/api/crm/geo/states/", FakeBackend::json(200, QJsonArray{"Delhi", "Goa"}));
    backend.on("GET", "/api/crm/geo/districts/", FakeBackend::json(200, QJsonArray{"New Delhi"}));
    // One pincode is text and the other a number.
    backend.on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(200, QJsonArray{"110001", 110002}));
    backend.on("GET", kRecord, FakeBackend::json(200, record));
    backend.on("POST", kRecord, FakeBackend::json(201, QJsonObject{{"client_id", 5}}));
}

// The file is closed when f goes out of scope, so its bytes are written out before the path is
// used. The path is good only as long as dir lives, since QTemporaryDir removes its folder when
// destroyed.
inline QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "DATA")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Sorted, so a comparison does not depend on the order in which the parts were sent. A name sent
// twice is listed twice.
inline QStringList partNames(const RecordedRequest &r)
{
    QStringList names;
    for (const auto &p : r.parts)
        names.append(p.name);
    names.sort();
    return names;
}

// Tells a part that was sent empty (an empty string) from one that was not sent at all
// ("<absent>"), a difference that matters where empty means clear the stored value.
inline QString part(const RecordedRequest &r, const QString &name)
{
    const auto *p = r.part(name);
    return p ? QString::fromUtf8(p->data) : QStringLiteral("<absent>");
}

// A pending queue that counts its reloads.
struct CountingQueue : PendingClientsQueue
{
    // Overriding refreshData makes a reload a mere count, so a test can check that a save asked
    // for exactly one.
    std::atomic<int> reloads{0};
    void refreshData() override { ++reloads; }
};

} // namespace client_test
