/*
 * Runs the calls of LeadsService against a fake HTTP backend and checks both what they send and
 * how they read the answers. A table keyed by name ties a call to the request it must produce, and
 * the tests for requests, refusal texts and 401 answers look their rows up in it. The other tests
 * set up their own answer and make the call directly. Before each test function and data row,
 * init() builds a new backend and stores new tokens, so recorded requests never carry over. A test
 * registers its route first, then makes the call, then reads what the backend recorded.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "features/leads/services/leads_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace {

// One call and what it must put on the wire.
struct LeadsServiceSent
{
    QByteArray method;
    QString path; // after "/api"
    // Compared in fully encoded form without the question mark, for example "month=ALL". It stays
    // empty for a call that must send no query.
    QString query;
    QJsonValue body; // undefined: no body at all
    // True means that the request still carries the bearer token but must have no Content-Type
    // header. False means that Content-Type must be application/json, which holds for some GET
    // calls too.
    bool bearerOnly = false;
    // Makes the call and waits for it, so a refusal comes out of call() as an exception on the
    // spot.
    std::function<void()> call;
};

// Turns a JSON value into text, so that two bodies compare as bytes and a mismatch prints
// readably. QJsonObject keeps its keys sorted, so the order they are written in makes no
// difference: status before lead_star in the table still prints lead_star first.
QByteArray leadsServiceCompact(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The key is both the name of the data row and an input to leadsServiceOk(), which picks the
// answer from parts of it such as "log" or "Timeline". Renaming a key can therefore change the
// answer served, and it breaks the rows of other tests that look the call up by name. Lead 41 is
// used throughout, so one path serves both the route and the check.
QMap<QString, LeadsServiceSent> leadsServiceCalls()
{
    QMap<QString, LeadsServiceSent> c;
    c["fetchLeads"] = {"GET", "/leads/", "month=ALL",
                       {},    false,     [] { await(LeadsService::fetchLeads()); }};
    c["fetchLostLeads"] = {"GET", "/leads/lost/", {},
                           {},    false,          [] { await(LeadsService::fetchLostLeads()); }};
    // updateLead() takes the changed fields first and the lead id second, the other way round from
    // the calls below that take an id and a value.
    c["updateLead"] = {
        "PATCH", "/leads/41/", {}, QJsonObject{{"status", "LOST"}, {"lead_star", 3}}, false, [] {
            await(LeadsService::updateLead(QJsonObject{{"status", "LOST"}, {"lead_star", 3}}, 41));
        }};
    c["markSeen"] = {
        "POST", "/leads/41/seen/", {}, {}, true, [] { await(LeadsService::markSeen(41)); }};
    c["restoreLead"] = {
        "POST", "/leads/41/restore/", {}, {}, false, [] { await(LeadsService::restoreLead(41)); }};
    c["addNote"] = {
        "POST", "/lead-notes/41/",
        {},     QJsonObject{{"note", "Called, busy"}},
        false,  [] { await(LeadsService::addNote(41, QStringLiteral("Called, busy"))); }};
    c["checkNumber"] = {"POST", "/leads/41/number-check/",
                        {},     QJsonObject{{"decision", "VALID"}},
                        false,  [] { await(LeadsService::checkNumber(41, "VALID")); }};
    c["logContactOutcome"] = {
        "POST", "/leads/41/contact-outcome/",
        {},     QJsonObject{{"outcome", "NO_ANSWER"}},
        false,  [] { await(LeadsService::logContactOutcome(41, "NO_ANSWER")); }};
    c["logEngaged"] = {"POST", "/leads/41/engaged/",
                       {},     QJsonObject{{"product", "WEALTH"}, {"detail", "DEMO"}},
                       false,  [] { await(LeadsService::logEngaged(41, "WEALTH", "DEMO")); }};
    c["logProspect"] = {"POST", "/leads/41/prospect/",
                        {},     QJsonObject{{"product", "IEPF"}, {"detail", "DOCS"}},
                        false,  [] { await(LeadsService::logProspect(41, "IEPF", "DOCS")); }};
    c["logLost"] = {
        "POST", "/leads/41/lost/",
        {},     QJsonObject{{"product", "IEPF"}, {"detail", "PRICE"}, {"note", "Too costly"}},
        false,  [] { await(LeadsService::logLost(41, "IEPF", "PRICE", "Too costly")); }};
    c["makeAlternatePrimary"] = {"POST", "/leads/41/primary-phone/",
                                 {},     {},
                                 false,  [] { await(LeadsService::makeAlternatePrimary(41)); }};
    c["claimLead"] = {"POST", "/leads/41/claim/",
                      {},     QJsonObject{},
                      false,  [] { await(LeadsService::claimLead(41)); }};
    // Same method and path as the entry above. The key is only a label, since a map needs distinct
    // keys, and the optional second argument must appear in the body as "campaign".
    c["claimLead campaign"] = {"POST", "/leads/41/claim/",
                               {},     QJsonObject{{"campaign", 6}},
                               false,  [] { await(LeadsService::claimLead(41, 6)); }};
    // The first id goes into the path and the second into the body. The two differ, 17 and 23, so
    // swapped arguments would show up.
    c["handOverDepartedLeads"] = {
        "POST", "/leads/departed-handover/17/",
        {},     QJsonObject{{"to_user_id", 23}},
        false,  [] { await(LeadsService::handOverDepartedLeads(17, 23)); }};
    c["fetchDepartedHandover"] = {"GET", "/leads/departed-handover/",
                                  {},    {},
                                  true,  [] { await(LeadsService::fetchDepartedHandover()); }};
    c["fetchLmsAssignees"] = {
        "GET", "/lms-assignees/", {}, {}, true, [] { await(LeadsService::fetchLmsAssignees()); }};
    c["fetchTLs"] = {"GET", "/tls/", {}, {}, true, [] { await(LeadsService::fetchTLs()); }};
    c["fetchFollowUps"] = {"GET", "/lead-followups/41/",
                           {},    {},
                           false, [] { await(LeadsService::fetchFollowUps(41)); }};
    c["fetchOnboardedAssociates"] = {
        "GET", "/crm/reonboard/associates/",
        {},    {},
        true,  [] { await(LeadsService::fetchOnboardedAssociates()); }};
    c["fetchLeadTimeline"] = {"GET", "/lead-detail/41/",
                              {},    {},
                              false, [] { await(LeadsService::fetchLeadTimeline(41)); }};
    return c;
}

// A success answer each call can read.
FakeBackend::Response leadsServiceOk(const QString &name, const LeadsServiceSent &c)
{
    // List reads need an array, and an empty one is enough. fetchLeadTimeline is a GET as well but
    // reads an object, so it is kept out here and falls through to the last return, which gives it
    // 200 with an empty object.
    if (c.method == "GET" && !name.contains("Timeline"))
        return FakeBackend::json(200, QJsonArray{});
    if (name == "addLead")
        return FakeBackend::json(201, QJsonObject{{"id", 99}});
    // Names that start with "log" and checkNumber are answered with 201, the rest with 200. For
    // example, logLost gets 201 and claimLead gets 200.
    return FakeBackend::json(name.startsWith("log") || name == "checkNumber" ? 201 : 200,
                             QJsonObject{});
}

// Gives the message of the AppError that the call throws, or a marker text when it throws nothing,
// so success and failure can be compared in one QCOMPARE. Exceptions of other types are not caught
// and pass on to the test.
QString leadsServiceFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Every lead endpoint: what it sends, how its refusals read, duplicates, claim and import.
class TstLeadsService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The access token that init() stored, kept so that tests can compare it with the
    // Authorization header that was sent.
    QString m_token;

    // Adds the "/api" prefix, so paths are written here as they stand in the table. Calls made on
    // m_backend directly, such as requests() and onSequence(), need the full path with the prefix.
    void route(const QByteArray &method, const QString &path, const FakeBackend::Response &r)
    {
        m_backend->on(method, QStringLiteral("/api") + path, r);
    }

private slots:
    // QTest runs this before each test function and each data row. The backend has to exist before
    // its base URL can be handed to ApiConfig, and the old tokens are cleared before the new pair
    // is saved.
    void init()
    {
        norvane::test::installFakePlatform();
        // These hooks are set through free functions and do not belong to this object, so they are
        // emptied here to keep one set elsewhere from running during these tests.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        m_token = norvane::test::makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
    }
    // Also runs after a test that has already dropped the backend itself. Resetting an empty
    // unique_ptr does nothing.
    void cleanup() { m_backend.reset(); }

    void sendsEachRequest_data()
    {
        QTest::addColumn<QString>("name");
        // The map is a temporary, but keys() returns its own list by value and the loop keeps that
        // list alive, so the names stay valid. QMap sorts its keys, so the rows run in
        // alphabetical order and not in the order of the table.
        for (const QString &name : leadsServiceCalls().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void sendsEachRequest()
    {
        QFETCH(QString, name);
        const LeadsServiceSent c = leadsServiceCalls().value(name);
        route(c.method, c.path, leadsServiceOk(name, c));
        c.call();
        const QList<RecordedRequest> sent = m_backend->requests();
        // Counts requests to every path, so an extra refresh, retry or look-up fails the test as
        // well.
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(r.method, c.method);
        QCOMPARE(r.path, QStringLiteral("/api") + c.path);
        QCOMPARE(r.query.query(QUrl::FullyEncoded), c.query);
        if (c.body.isUndefined())
            QVERIFY(r.body.isEmpty());
        else
            QCOMPARE(leadsServiceCompact(r.json()), leadsServiceCompact(c.body));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        // An empty value here stands for a header that was not sent, which is what the bearerOnly
        // calls must show.
        QCOMPARE(r.header("Content-Type"),
                 c.bearerOnly ? QByteArray() : QByteArray("application/json"));
    }

    // Refusals and the texts they show.
    void refusalTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray html = "<html><body>Server Error</body></html>";
        QTest::newRow("leads") << "fetchLeads" << 500 << html << "Failed to load leads";
        QTest::newRow("lost") << "fetchLostLeads" << 403 << QByteArray(R"({"error":"x"})")
                              << "Failed to load lost leads";
        QTest::newRow("update field errors")
            << "updateLead" << 400 << QByteArray(R"({"email":["Enter a valid email address."]})")
            << R"({"email":["Enter a valid email address."]})";
        // A body that is not JSON is not shown to the user. The message then gives only the status
        // code.
        QTest::newRow("update error page") << "updateLead" << 500 << html << "Request failed (500)";
        QTest::newRow("restore") << "restoreLead" << 400 << QByteArray(R"({"error":"x"})")
                                 << "Failed to restore lead";
        QTest::newRow("note error")
            << "addNote" << 400 << QByteArray(R"({"error":"Note is empty"})") << "Note is empty";
        QTest::newRow("note page") << "addNote" << 500 << html << "Failed to add note";
        QTest::newRow("number check")
            << "checkNumber" << 400 << QByteArray("[]") << "Failed to save the number check";
        QTest::newRow("outcome") << "logContactOutcome" << 400
                                 << QByteArray(R"({"error":"Too many attempts"})")
                                 << "Too many attempts";
        QTest::newRow("engaged") << "logEngaged" << 500 << html << "Failed to set the status";
        // Together with the next two rows this shows that "detail" depends on the status: with 400
        // it is passed over for the fixed text, with 403 it is shown.
        QTest::newRow("prospect") << "logProspect" << 400 << QByteArray(R"({"detail":"no"})")
                                  << "Failed to set the status";
        QTest::newRow("status refused right")
            << "logEngaged" << 403 << QByteArray(R"({"detail":"Not your lead"})")
            << "Not your lead";
        QTest::newRow("note refused right")
            << "addNote" << 403 << QByteArray(R"({"detail":"Not your lead"})") << "Not your lead";
        QTest::newRow("lost stage")
            << "logLost" << 400 << QByteArray("{}") << "Failed to mark the lead lost";
        // Field errors that come as a list are joined with a comma and a space, and the field name
        // "phone" is left out.
        QTest::newRow("primary phone list")
            << "makeAlternatePrimary" << 400
            << QByteArray(R"({"phone":["Number taken","Try another"]})")
            << "Number taken, Try another";
        QTest::newRow("primary fallback")
            << "makeAlternatePrimary" << 500 << html << "Failed to change the primary number";
        // When both fields are present, "detail" wins over "error". The next row shows that
        // "error" is used when it stands alone.
        QTest::newRow("claim detail")
            << "claimLead" << 409 << QByteArray(R"({"detail":"Held by Ravi","error":"x"})")
            << "Held by Ravi";
        QTest::newRow("claim error")
            << "claimLead" << 400 << QByteArray(R"({"error":"Closed"})") << "Closed";
        // A JSON array has no fields to look up, so even a 403 with a text inside it ends in the
        // fixed message.
        QTest::newRow("claim array") << "claimLead" << 403 << QByteArray(R"(["no"])")
                                     << "Could not assign this lead to you.";
        QTest::newRow("handover detail") << "handOverDepartedLeads" << 400
                                         << QByteArray(R"({"detail":"Same user"})") << "Same user";
        QTest::newRow("handover page")
            << "handOverDepartedLeads" << 500 << html << "Could not hand the leads over.";
        QTest::newRow("departed") << "fetchDepartedHandover" << 500 << html
                                  << "Failed to load leads to hand over";
        QTest::newRow("assignees")
            << "fetchLmsAssignees" << 403 << html << "Failed to load LMS users";
        QTest::newRow("tls") << "fetchTLs" << 500 << html << "Failed to load TLs";
        QTest::newRow("follow-ups")
            << "fetchFollowUps" << 404 << html << "Failed to load follow-ups";
        QTest::newRow("associates")
            << "fetchOnboardedAssociates" << 500 << html << "Failed to load associates";
        QTest::newRow("timeline") << "fetchLeadTimeline" << 500 << html
                                  << "Failed to load lead timeline";
        QTest::newRow("timeline denied")
            << "fetchLeadTimeline" << 403 << QByteArray("{}") << "You can't open this lead";
        // A success status is not enough. fetchTLs expects an array, so an object with status 200
        // is reported as a failure and not as an empty list.
        QTest::newRow("success of wrong shape")
            << "fetchTLs" << 200 << QByteArray("{}") << "Unexpected response from the server.";
    }
    void refusalTexts()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const LeadsServiceSent c = leadsServiceCalls().value(name);
        // The HTML rows are labelled application/json too, so the content type alone cannot tell
        // the service that it got an error page.
        route(c.method, c.path, FakeBackend::bytes(status, body, "application/json"));
        QCOMPARE(leadsServiceFailure(c.call), message);
    }

    // The row "timeline denied" checks only the text for this same answer. Here the exception type
    // is checked, because a caller can only tell a denied lead from other failures by catching
    // LeadAccessDenied.
    void timelineRefusalIsAccessDenied()
    {
        route("GET", "/lead-detail/41/", FakeBackend::json(403, QJsonObject{}));
        QVERIFY_THROWS_EXCEPTION(LeadAccessDenied, await(LeadsService::fetchLeadTimeline(41)));
    }

    // One bad entry must not cost the user the whole list. Of the three objects sent, two come
    // back as items and one is counted in skipped, so 2 + 1 accounts for all of them.
    void leadsListSkipsMalformed()
    {
        route("GET", "/leads/",
              FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha"}},
                                                QJsonObject{{"id", 2}, {"pincode", 411001}},
                                                QJsonObject{{"id", 3}}}));
        const json::ListResult<Lead> leads = await(LeadsService::fetchLeads());
        QCOMPARE(leads.items.size(), 2);
        QCOMPARE(leads.items.first().name, QStringLiteral("Asha"));
        QCOMPARE(leads.skipped, 1);
    }

    // The lead reads refresh and send once more themselves when the answer stays 401.
    void refreshedOnceAfter401_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("twice");
        // Two posts are in the list beside the two reads, so the resend also covers calls that
        // change data.
        for (const char *name :
             {"fetchLeads", "fetchLostLeads", "claimLead", "handOverDepartedLeads"}) {
            QTest::newRow(qPrintable(QString::fromLatin1(name) + " then ok"))
                << QString::fromLatin1(name) << false;
            QTest::newRow(qPrintable(QString::fromLatin1(name) + " twice"))
                << QString::fromLatin1(name) << true;
        }
    }
    void refreshedOnceAfter401()
    {
        QFETCH(QString, name);
        QFETCH(bool, twice);
        const LeadsServiceSent c = leadsServiceCalls().value(name);
        // Made with a different lifetime argument and an extra one, so this token differs from
        // m_token and the header check below can tell which of the two was sent.
        const QString fresh = norvane::test::makeJwt(7200, QStringLiteral("fresh"));
        route("POST", "/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        const auto denied = FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
        // The answers are given out in order, one per request. The first is always 401, and the
        // second is either 401 again or the normal success answer.
        m_backend->onSequence(c.method, QStringLiteral("/api") + c.path,
                              {denied, twice ? denied : leadsServiceOk(name, c)});
        const QString failure = leadsServiceFailure(c.call);
        if (twice) {
            // After the second 401 the usual wording of each call applies: the reads show their
            // fixed text, while the other two show the "detail" of the answer, which is "expired".
            const QMap<QString, QString> texts{{"fetchLeads", "Failed to load leads"},
                                               {"fetchLostLeads", "Failed to load lost leads"},
                                               {"claimLead", "expired"},
                                               {"handOverDepartedLeads", "expired"}};
            QCOMPARE(failure, texts.value(name));
        } else {
            QCOMPARE(failure, QStringLiteral("<no failure>"));
        }
        const QList<RecordedRequest> sent =
            m_backend->requests(c.method, QStringLiteral("/api") + c.path);
        // The count is two in both cases, so a second 401 ends the call and does not start a third
        // attempt. The single refresh checked below shows that the second 401 does not fetch
        // another token either.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer ") + fresh.toUtf8());
        QCOMPARE(m_backend->requests("POST", "/api/auth/refresh/").size(), 1);
    }

    void otherCallsDoNotResendThemselves()
    {
        // The refresh route is there so that a new token could be had. Without it, the single
        // request checked below could be explained by a failed refresh.
        route("POST", "/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", "x"}}));
        route("POST", "/leads/41/restore/", FakeBackend::json(401, QJsonObject{}));
        QCOMPARE(leadsServiceFailure([] { await(LeadsService::restoreLead(41)); }),
                 QStringLiteral("Failed to restore lead"));
        QCOMPARE(m_backend->requests("POST", "/api/leads/41/restore/").size(), 1);
    }

    void statusCallsReturnTheAnswer()
    {
        route("POST", "/leads/41/contact-outcome/",
              FakeBackend::json(201, QJsonObject{{"result", "NURTURE"}, {"contact_attempts", 3}}));
        const QJsonObject answer = await(LeadsService::logContactOutcome(41, "NO_ANSWER"));
        QCOMPARE(answer.value("result").toString(), QStringLiteral("NURTURE"));
        QCOMPARE(answer.value("contact_attempts").toInt(), 3);
        // A 204 has no body to parse. The call must give an empty object for it and not treat the
        // missing JSON as a failure.
        route("POST", "/leads/41/number-check/", FakeBackend::empty(204));
        QVERIFY(await(LeadsService::checkNumber(41, "INVALID")).isEmpty());
    }

    // The count of moved leads is read leniently: a missing or null "updated" gives 0, and 12.0 is
    // read as the whole number 12.
    void handOverCount_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("updated");
        QTest::newRow("empty object") << QByteArray("{}") << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"updated":null})") << qint64(0);
        QTest::newRow("double") << QByteArray(R"({"updated":12.0})") << qint64(12);
        QTest::newRow("int") << QByteArray(R"({"updated":4})") << qint64(4);
    }
    void handOverCount()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, updated);
        route("POST", "/leads/departed-handover/17/",
              FakeBackend::bytes(200, body, "application/json"));
        QCOMPARE(await(LeadsService::handOverDepartedLeads(17, 23)), updated);
    }

    // Entries that are not objects are dropped without an error. Of the three sent, the number 5
    // and the null go and one object is left. Unlike fetchLeads(), this call returns a plain list
    // with no count of what was skipped.
    void listsKeepObjectsOnly()
    {
        route("GET", "/tls/",
              FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"username", "tl.anil"}}, 5,
                                                QJsonValue::Null}));
        const QList<QJsonObject> tls = await(LeadsService::fetchTLs());
        QCOMPARE(tls.size(), 1);
        QCOMPARE(tls.first().value("username").toString(), QStringLiteral("tl.anil"));
    }

    // Marking a lead seen is best effort: it posts once with the bearer token and no body, and
    // a refusal, a page that is not JSON or no server at all never reaches the caller.
    void markSeenNeverFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("server");
        QTest::newRow("seen") << 200 << QByteArray("{}") << true;
        QTest::newRow("refused") << 400 << QByteArray(R"({"detail":"Not yours"})") << true;
        QTest::newRow("an html error page") << 500 << QByteArray("<html>") << true;
        // The status and body of this row are not used, because with server set to false no route
        // is registered.
        QTest::newRow("nobody listening") << 0 << QByteArray() << false;
    }

    void markSeenNeverFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, server);
        // Dropping the backend leaves the base URL pointing at an address where nothing answers,
        // so the call meets a real connection failure.
        if (server)
            route("POST", "/leads/41/seen/",
                  FakeBackend::bytes(status, body,
                                     body.startsWith('<') ? "text/html" : "application/json"));
        else
            m_backend.reset();
        bool threw = false;
        try {
            await(LeadsService::markSeen(41));
        } catch (...) {
            threw = true;
        }
        QVERIFY(!threw);
        // There is no backend left to ask in this case, so going on would dereference a null
        // pointer.
        if (!server)
            return;
        const QList<RecordedRequest> sent = m_backend->requests("POST", "/api/leads/41/seen/");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        QVERIFY(sent.first().body.isEmpty());
        // The total over all paths is one as well, so a refusal sets off neither a retry nor a
        // token refresh.
        QCOMPARE(m_backend->requests().size(), 1);
    }

    // The create carries the key it is given; the look-up after a time-out finds the newest
    // listed lead with the new lead's number and name, and none when no lead matches.
    void addLeadKeyAndLookUp()
    {
        route("POST", "/leads/", FakeBackend::json(201, QJsonObject{{"id", 99}}));
        NewLead lead;
        lead.name = QStringLiteral("Ravi Kumar");
        lead.phone = QStringLiteral("+91 98765 43210");
        QCOMPARE(await(LeadsService::addLead(lead, QStringLiteral("key-1"))), 99);
        QCOMPARE(m_backend->requests("POST", "/api/leads/").first().header("Idempotency-Key"),
                 QByteArray("key-1"));
        // The new lead is compared without regard to the spaces or country code in the number, or
        // to letter case and outer spaces in the name. Leads 5 and 9 therefore both match and 9 is
        // taken as the newest. Lead 11 has another name, and lead 12 has a number that differs in
        // the last digit.
        route("GET", "/leads/",
              FakeBackend::json(
                  200,
                  QJsonArray{
                      QJsonObject{{"id", 5}, {"name", "Ravi Kumar"}, {"phone", "9876543210"}},
                      QJsonObject{{"id", 9}, {"name", "ravi kumar "}, {"phone", "+919876543210"}},
                      QJsonObject{{"id", 11}, {"name", "Meena"}, {"phone", "9876543210"}},
                      QJsonObject{{"id", 12}, {"name", "Ravi Kumar"}, {"phone", "9876543211"}}}));
        QCOMPARE(await(LeadsService::findAddedLead(lead)), std::optional<qint64>(9));
        // No listed lead has this number, so the result is an empty optional although the name
        // still matches.
        lead.phone = QStringLiteral("9000000000");
        QCOMPARE(await(LeadsService::findAddedLead(lead)), std::optional<qint64>());
    }

    // Checks how form fields turn into JSON. Text is trimmed at both ends, but spaces inside it
    // stay, so "  98765 43210 " is sent as "98765 43210".
    void addLeadBody()
    {
        route("POST", "/leads/", FakeBackend::json(201, QJsonObject{{"id", 512}}));
        NewLead lead;
        lead.name = QStringLiteral("Ravi Kumar");
        lead.phone = QStringLiteral("   ");
        lead.alternatePhone = QStringLiteral("  98765 43210 ");
        lead.email = QStringLiteral(" ravi@example.in");
        lead.products = {"UNLISTED_SHARE"};
        lead.leadStar = 3;
        lead.assignedUserId = 8;
        QCOMPARE(await(LeadsService::addLead(lead)), 512);
        const QJsonObject sent = m_backend->requests().first().json().toObject();
        // A phone made up only of spaces is left out of the body altogether, not sent as an empty
        // text or as null.
        QVERIFY(!sent.contains("phone"));
        QCOMPARE(sent.value("alternate_phone").toString(), QStringLiteral("98765 43210"));
        QCOMPARE(sent.value("email").toString(), QStringLiteral("ravi@example.in"));
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Ravi Kumar"));
        QCOMPARE(sent.value("products").toArray(), QJsonArray{"UNLISTED_SHARE"});
        QCOMPARE(sent.value("lead_star").toInt(), 3);
        QCOMPARE(sent.value("assigned_user_id_write").toInt(), 8);
        // Fields left unset fall into two groups. These are sent with an explicit null, while the
        // ids and the campaign in the loop below must not appear as keys at all. The key is passed
        // as the message, so a failure names the field.
        for (const char *key :
             {"salutation", "client_type", "occupation", "company_name", "address", "city", "state",
              "pincode", "remarks", "lead_category", "source"})
            QVERIFY2(sent.contains(key) && sent.value(key).isNull(), key);
        for (const char *key : {"associate_id_write", "assigned_tl_id_write", "campaign"})
            QVERIFY2(!sent.contains(key), key);
    }

    // The answer mixes good and odd values to show how leniently duplicates are read. The id "88"
    // is a text and becomes the number 88, "TRUE" counts as true, and the stray 7 is dropped,
    // which leaves two of the three entries.
    void addLeadDuplicates()
    {
        route("POST", "/leads/",
              FakeBackend::bytes(409, R"({"duplicates": [
            {"type": "lead", "id": "88", "name": "Ravi K", "status": "INTERESTED",
             "assigned_to": "user.meera", "hint": "Same mobile", "claimable": "TRUE"},
            7,
            {"type": "client", "id": 12, "name": "Ravi Kumar", "code": "CL012",
             "converted_to": [{"type": "associate", "id": "x", "name": "RK"}, "skip"]}]})",
                                 "application/json"));
        try {
            await(LeadsService::addLead(NewLead{}));
            QFAIL("no duplicate refusal");
        } catch (const DuplicateContactException &e) {
            QCOMPARE(e.duplicates().size(), 2);
            const DuplicateEntry &lead = e.duplicates().at(0);
            QCOMPARE(lead.type, QStringLiteral("lead"));
            QCOMPARE(lead.id, 88);
            QCOMPARE(lead.assignedTo, QStringLiteral("user.meera"));
            QVERIFY(lead.claimable);
            const DuplicateEntry &client = e.duplicates().at(1);
            QCOMPARE(client.code, QStringLiteral("CL012"));
            // The client entry has no "claimable" key, and a missing one reads as false.
            QVERIFY(!client.claimable);
            // The nested list is filtered in the same way: the text "skip" is dropped and the
            // object stays, even though its id cannot be read.
            QCOMPARE(client.convertedTo.size(), 1);
            QVERIFY(!client.convertedTo.first().id); // "x" is no number
        }
    }

    // A "duplicates" key alone does not make a duplicate refusal. An empty list, a list without
    // objects or an entry whose name is a number is treated as an ordinary refusal, with the JSON
    // body as its message.
    void notADuplicateAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty duplicates")
            << QByteArray(R"({"duplicates":[]})") << R"({"duplicates":[]})";
        QTest::newRow("no objects")
            << QByteArray(R"({"duplicates":[1,"a"]})") << R"({"duplicates":[1,"a"]})";
        QTest::newRow("name of wrong type")
            << QByteArray(R"({"duplicates":[{"name":5}]})") << R"({"duplicates":[{"name":5}]})";
        QTest::newRow("field errors")
            << QByteArray(R"({"phone":["Invalid"]})") << R"({"phone":["Invalid"]})";
        QTest::newRow("error page") << QByteArray("<html>500</html>") << "Request failed (400)";
    }
    void notADuplicateAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        route("POST", "/leads/", FakeBackend::bytes(400, body, "application/json"));
        try {
            await(LeadsService::addLead(NewLead{}));
            QFAIL("no refusal");
        } catch (const DuplicateContactException &) {
            QFAIL("read as duplicates");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void importFromExcel()
    {
        // The fake picker stands in for the file dialog: nextFiles is what the user chooses, and
        // requests records how the dialog was opened. An empty choice is a cancel, and the call
        // then returns an empty optional without throwing.
        auto &picker = norvane::test::fakeFileSelector();
        // Cancelled: nothing sent.
        picker.nextFiles.clear();
        QVERIFY(!await(LeadsService::importFromExcel()));
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(picker.requests.size(), 1);
        QCOMPARE(picker.requests.first().extensions, QStringList({"xls", "xlsx"}));

        QTemporaryDir dir;
        // The name has a space in it, so the check on the uploaded filename also shows that the
        // space survives the multipart header.
        const QString path = dir.filePath(QStringLiteral("march leads.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK-sheet-bytes");
        // Closing writes the buffered bytes to disk. Otherwise the import, which opens the file by
        // its path, could read it empty.
        file.close();
        picker.nextFiles = {norvane::test::FakeFileSelector::fileAt(path)};
        route("POST", "/leads/import-excel/",
              FakeBackend::json(
                  201,
                  QJsonObject{{"created", 14},
                              {"skipped_count", 2},
                              {"skipped_rows", QJsonArray{QJsonObject{{"row", 5},
                                                                      {"name", "Anil"},
                                                                      {"phone", "98"},
                                                                      {"reason", "Invalid phone"}},
                                                          QJsonObject{{"row", 9}}, "x"}}}));
        const std::optional<LeadImportResult> result = await(LeadsService::importFromExcel());
        QVERIFY(result);
        QCOMPARE(result->created, 14);
        QCOMPARE(result->skippedCount, 2);
        // Three entries were sent. The text "x" is dropped, while the object that has only a row
        // number is kept, so missing fields do not disqualify a row.
        QCOMPARE(result->skippedRows.size(), 2);
        QCOMPARE(result->skippedRows.first().reason, QStringLiteral("Invalid phone"));
        QVERIFY(result->skippedRows.first().email.isEmpty());
        // The cancelled run sent nothing, so the first recorded request is the upload. It is
        // copied into a local because part() returns a pointer, and the request should live as
        // long as that pointer is used.
        const RecordedRequest sent = m_backend->requests().first();
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data"));
        const auto *part = sent.part(QStringLiteral("file"));
        QVERIFY(part);
        QCOMPARE(part->data, QByteArray("PK-sheet-bytes"));
        QCOMPARE(part->filename, QStringLiteral("march leads.xlsx"));

        // Registering the same method and path again replaces the earlier 201 answer. The picker
        // still holds the file chosen above, so this import reaches the server and is refused
        // there. The message puts a fixed prefix before the whole JSON body.
        route("POST", "/leads/import-excel/",
              FakeBackend::bytes(400, R"({"error":"Missing column: phone"})", "application/json"));
        QCOMPARE(leadsServiceFailure([] { await(LeadsService::importFromExcel()); }),
                 QStringLiteral(R"(Excel import failed: {"error":"Missing column: phone"})"));
    }
};

// The test class is declared in a .cpp file, so its moc file has to be included after it. Without
// that, the meta-object through which QTest finds the private slots would not be built in.
NORVANE_TEST(TstLeadsService)
#include "tst_leads_service.moc"
