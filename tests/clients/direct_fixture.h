/*
 * Registers the replies that a direct onboarding form needs, from option lists to the create
 * answer, in a single call. A test calls serveLookups first and then registers whatever should
 * differ.
 */
#pragma once

// The option lists, people, address look-ups and create answer the direct onboarding tests
// share.

#include "support/fake_backend.h"

#include <QJsonArray>
#include <QJsonObject>

namespace direct_fixture {

inline const QString kCreate = QStringLiteral("/api/direct-onboarding/");
// serveLookups registers nothing for this address, so a test that searches by PAN has to add its
// own reply.
inline const QString kPan = QStringLiteral("/api/search-pan/");

inline void serveLookups(FakeBackend &backend)
{
    // Occupation 5 has a blank value, next to a usable one.
    backend.on("GET", "/api/dropdown-options/",
               FakeBackend::json(200, QJsonObject{
                   {"client_bank", QJsonArray{QJsonObject{{"id", 1}, {"value", "Zeta Co-op Bank"}}}},
                   {"occupation", QJsonArray{QJsonObject{{"id", 4}, {"value", "Business"}},
                                             QJsonObject{{"id", 5}, {"value", " "}}}},
                   {"operation_exec", QJsonArray{QJsonObject{{"id", 8}, {"value", "Ops"}}}},
                   {"record_status", QJsonArray{QJsonObject{{"id", 3}, {"value", "Active"}}}},
                   {"client_depository", QJsonArray{QJsonObject{{"id", 2}, {"value", "CDSL"}}}}}));
    // The bank list is empty, so the one bank name served here is the client_bank option above.
    backend.on("GET", "/api/banks/", FakeBackend::json(200, QJsonArray{}));
    // This user has both a name and a username, with different letter case, so a test can tell
    // which is displayed.
    backend.on("GET", "/api/assignable-users/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"name", "Meera"},
                                                             {"username", "meera"}}}));
    backend.on("GET", "/api/crm/geo/states/",
               FakeBackend::json(200, QJsonArray{"Maharashtra", "Delhi"}));
    backend.on("GET", "/api/crm/geo/districts/", FakeBackend::json(200, QJsonArray{"Pune"}));
    backend.on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(200, QJsonArray{"411001"}));
    backend.on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"client_code", "CL9"}}));
}

} // namespace direct_fixture
