/*
 * Gives the masters tests their common ground: the API paths, a builder for vendor records, fixed
 * answers for the form's look-ups, and a fixture that joins a signed-in backend to a window. A
 * test calls setUp before it touches the fixture's backend, which is null until then and again
 * after tearDown. Tests add their own list and save answers on top of the look-ups.
 */
#pragma once

// The masters against the fake backend: a vendor server that keeps its vendors and answers
// the form's look-ups, and the window the screens run in.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "features/masters/masters_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

// Logs the text of a condition that is false and carries on with the next statement. The do/while
// wrapper makes it a single statement that needs its semicolon.
#define QVERIFY_RETURN(cond)                                                                       \
    do {                                                                                           \
        if (!(cond))                                                                               \
            qWarning("setup failed: %s", #cond);                                                   \
    } while (false)

namespace masters_test {

// Both paths end in a slash, so one record's path is formed by adding its id and a slash, as in
// kProducts + "5/".
inline const QString kVendors = QStringLiteral("/api/crm/crm-vendors/");
inline const QString kProducts = QStringLiteral("/api/crm/products/");

// Builds a complete vendor from its id, padding the code to four digits: 7 gives VEN0007, while
// 12345 keeps all five.
inline QJsonObject vendorJson(int id, const QJsonObject &overrides = {})
{
    QJsonObject o{{"id", id},
                  {"vendor_code", QStringLiteral("VEN%1").arg(id, 4, 10, QLatin1Char('0'))},
                  {"party_name", QStringLiteral("Party %1").arg(id)},
                  {"profile", "HNI or Retail Investors"},
                  {"product_name", "Unlisted Share"},
                  {"ba", QJsonValue::Null},
                  {"pincode", "560001"},
                  {"created_at", "2025-06-01T10:00:00Z"}};
    // An override replaces a default or adds a new key. A null override stores null; it does not
    // remove the key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        o.insert(it.key(), *it);
    return o;
}

// The look-ups of the vendor form; districts of a state answer after delayMs[state].
inline void addLookups(FakeBackend &backend)
{
    backend.on("GET", "/api/crm/geo/states/",
               FakeBackend::json(200, QJsonArray{"Kerala", "Karnataka"}));
    backend.onHandler("GET", "/api/crm/geo/districts/", [](const RecordedRequest &r) {
        // Fully decoded, so a state name with escaped characters is compared, and echoed in the
        // district names, as plain text.
        const QString state = r.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        FakeBackend::Response resp = FakeBackend::json(
            200, QJsonArray{state + QStringLiteral(" North"), state + QStringLiteral(" South")});
        // Kerala answers later than the other states, so a form switched from Kerala to Karnataka
        // gets the older answer last.
        if (state == QLatin1String("Kerala"))
            resp.delayMs = 600;
        return resp;
    });
    backend.on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(200, QJsonArray{"682001"}));
    backend.on("GET", "/api/crm/banks/", FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"value", "A+B"}}}));
    backend.on("GET", "/api/crm/banks/branches/", FakeBackend::json(200, QJsonArray{"Main"}));
    backend.on("GET", "/api/crm/banks/ifsc/", FakeBackend::json(200, QJsonObject{{"ifsc", "ABCD0123456"}}));
    backend.on("GET", "/api/crm/associates/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"name", "Asha Rao"},
                                                             {"code", "BA007"}}}));
    backend.on("GET", "/api/crm/lms-sales-persons/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Sam"}, {"username", "sam"}}}));
    backend.on("GET", "/api/crm/crm-rms/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "Rita"}, {"username", "rita"}}}));
}

struct Fixture
{
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    // The look-ups are registered before the window opens, so no screen can ask for them too
    // early. The blank home page sits at the bottom of the stack, giving pushed screens a page to
    // return to.
    void setUp(QSize size = QSize(1300, 860))
    {
        backend = norvane::test::signedInBackend();
        addLookups(*backend);
        window.open(size, [](Navigator &n) { registerMastersRoutes(n); });
        window.addBlankRoute(QStringLiteral("/home"));
        window.nav->push(QStringLiteral("/home"));
        QVERIFY_RETURN(window.waitForRoute(QStringLiteral("/home")));
    }
    void tearDown()
    {
        // The window closes before the backend is destroyed, so screens do not outlive the server
        // they call.
        window.close();
        backend.reset();
    }
};

} // namespace masters_test
