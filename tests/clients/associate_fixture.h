/*
 * Builds the replies in layers, so a test can swap the part it cares about: storedAssociate goes
 * into associateRecord, which serveAssociate registers along with the look-ups and both POST
 * answers. The introducer side has the same shape with a single POST. Tests change a case by
 * registering another reply for the same method and path, and call a serve function again to
 * restore the normal ones. fieldList reads back what a save has posted.
 */
#pragma once

// Stored associate and introducer master records and the look-ups their forms load, served by
// a signed-in fake backend.

#include "client_fixture.h"

#include <QJsonDocument>

namespace associate_test {

// The 58 is the lead id the controller tests pass to the constructor, so the two have to change
// together.
inline const QString kAssociate = QStringLiteral("/api/associate-onboarding/58/");
// The 301 has to equal the associate_id that serveAssociate returns for the first POST, because
// that id decides where the second request goes.
inline const QString kSubmit = QStringLiteral("/api/associate-onboarding-submit/301/");
inline const QString kIntroducer = QStringLiteral("/api/introducer-onboarding/59/");

// An individual associate in Kerala without a state code, with one stored document, one
// reference that looks like a local path, and a password the form must never keep.
inline QJsonObject storedAssociate()
{
    // Several values need work after loading. partner_type 99 is not among the served options
    // (just id 1), so it loads as no choice, while service_manager "17" is text and still matches
    // a person. The PAN is in lower case and the IFSC has spaces around it, yet they are sent as
    // ABCDE1234F and HDFC0001234. comm_address_same is the text "true", which does not switch the
    // option on.
    return QJsonObject{
        {"category", "individual"},
        {"sub_category", "individual"},
        {"sales_person_name", "Ravi Kumar"},
        {"individual_name", "Kiran Rao"},
        {"contact_email", "kiran@example.com"},
        {"contact_number", 9876543210.0},
        {"pan_no", "abcde1234f"},
        {"ifsc_code", " hdfc0001234 "},
        {"occupation", "5"},
        {"partner_type", 99},
        {"heard_from", 2},
        {"relation", 3},
        {"service_manager", "17"},
        {"dob", "1984-03-05"},
        {"perm_address", "1 Beach Road"},
        {"perm_state", "Kerala"},
        {"perm_state_code", ""},
        {"perm_district", "Ernakulam"},
        {"perm_city", "Ernakulam"},
        {"perm_pincode", 682001},
        {"comm_state", "Atlantis"},
        {"comm_address_same", "true"},
        {"login_id", "kiran"},
        {"login_password", "stored-secret"},
        {"pan_file", "/media/kyc/pan.pdf"},
        {"aadhaar_front", "C:\\Windows\\win.ini"},
    };
}

// Takes a QJsonValue instead of an object so that a test can pass null for a lead with no
// associate stored yet.
inline QJsonObject associateRecord(const QJsonValue &associate = storedAssociate())
{
    // The stored associate holds only the name "Ravi Kumar"; the id 4 comes from the dropdown
    // entry here. The person without an id gives no option, and the empty product is dropped on
    // load.
    return QJsonObject{
        {"lead", QJsonObject{{"name", "Kiran"}, {"mobile", "9876543210"},
                             {"client_type", "ASSOCIATE"}, {"source", "Referral"}}},
        {"sales_person_dropdown", QJsonArray{QJsonObject{{"id", 4}, {"value", "Ravi Kumar"}}}},
        {"people", QJsonArray{QJsonObject{{"id", "17"}, {"name", "Meera Nair"}},
                              QJsonObject{{"name", "No id"}}}},
        {"products", QJsonArray{"ul_pre_ipo", ""}},
        {"introducer", QJsonValue::Null},
        {"associate", associate},
    };
}

inline void serveLookups(FakeBackend &backend)
{
    backend.on("GET", "/api/dropdown-options/",
               FakeBackend::json(200, QJsonObject{
                   {"relation", QJsonArray{QJsonObject{{"id", 3}, {"value", "Mother"}}}},
                   {"partner_type", QJsonArray{QJsonObject{{"id", 1}, {"value", "Silver"}}}},
                   {"client_bank", QJsonArray{QJsonObject{{"id", "12"}, {"value", "HDFC"}}}}}));
    // The same id appears twice, the second time with a username alone, so that merging duplicates
    // down to one option can be checked.
    backend.on("GET", "/api/assignable-users/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 8}, {"name", "Asha"}},
                                                 QJsonObject{{"id", 8}, {"username", "asha2"}}}));
    backend.on("GET", "/api/crm/geo/states/", FakeBackend::json(200, QJsonArray{"Kerala", "Goa"}));
    backend.on("GET", "/api/crm/geo/districts/", FakeBackend::json(200, QJsonArray{"Ernakulam"}));
    backend.on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(200, QJsonArray{"682001"}));
}

// Can be called again in the middle of a test to replace failing replies with working ones.
inline void serveAssociate(FakeBackend &backend, const QJsonObject &record = associateRecord())
{
    serveLookups(backend);
    backend.on("GET", kAssociate, FakeBackend::json(200, record));
    // Send the second request elsewhere by changing this id, and kSubmit no longer answers it.
    backend.on("POST", kAssociate, FakeBackend::json(201, QJsonObject{{"associate_id", 301}}));
    backend.on("POST", kSubmit, FakeBackend::json(200, QJsonObject{{"ok", true}}));
}

inline QJsonObject storedIntroducer()
{
    // The phone is a real number, the state has no code, and the email differs from the lead's in
    // serveIntroducer, which lets a test tell which of the two a form took.
    return QJsonObject{{"introducer_code", "IN-7"}, {"phone", 9123456789.0},
                       {"pan_no", "abcde1234f"}, {"aadhaar_no", ""},
                       {"perm_address", "2 Hill Road"}, {"perm_state", "Goa"},
                       {"perm_district", "North Goa"}, {"perm_city", "North Goa"},
                       {"perm_pincode", "403001"}, {"record_status", 2},
                       {"email", "old@example.com"},
                       {"pan_file", "/media/kyc/ipan.pdf"}, {"aadhaar_front", "..\\..\\a.exe"}};
}

// Accepts null as well, for a lead that has no introducer record.
inline void serveIntroducer(FakeBackend &backend, const QJsonValue &introducer = storedIntroducer())
{
    serveLookups(backend);
    backend.on("GET", kIntroducer,
               FakeBackend::json(200, QJsonObject{
                   {"lead", QJsonObject{{"name", "Nila"}, {"mobile", "9000000001"},
                                        {"email", "nila@example.com"}}},
                   {"introducer", introducer}}));
    // The new id comes back under "id" here, not under a key like associate_id.
    backend.on("POST", kIntroducer, FakeBackend::json(201, QJsonObject{{"id", 9}}));
}

// The "fields" list of the second associate request as (field_id, value) pairs.
inline QList<QPair<int, QString>> fieldList(const RecordedRequest &r)
{
    // Keeps the order in which the fields were sent. The list is empty when the part is missing or
    // is not a JSON array, and a value that is not a string reads as empty text.
    QList<QPair<int, QString>> out;
    const auto *p = r.part("fields");
    if (!p)
        return out;
    for (const QJsonValue &v : QJsonDocument::fromJson(p->data).array())
        out.append({v.toObject().value("field_id").toInt(), v.toObject().value("value").toString()});
    return out;
}

} // namespace associate_test
