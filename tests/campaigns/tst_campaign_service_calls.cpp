/*
 * Calls the campaign client directly and checks both sides of the exchange with a fake backend:
 * the method, path and body it sends, and the value or error it makes of the answer. A test
 * registers an answer, waits for the call to finish with await(), and then reads the recorded
 * request. Registering a path again replaces its answer, while the recorded requests pile up
 * within a test, which is why later checks use last(). Failures arrive as AppError and are turned
 * into text so that they can be compared. Raw bytes are compared where the order or presence of
 * keys matters.
 */
#include "campaigns_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/models/campaign_people.h"
#include "features/leads/services/campaign_service.h"

#include <QTest>

using namespace campaigns_test;
using norvane::test::await;

// The campaign client's writes, people and auto-assign calls against the fake backend.
class TstCampaignServiceCalls : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    // Runs the call and gives the message of the AppError it throws, or a fixed text when it
    // returns normally. Tests compare with that exact text, so it must change together with them.
    // Other exception types are not caught here and would end the test.
    template <typename Call> QString failureOf(Call call)
    {
        try {
            call();
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }

private slots:
    // Each test starts with its own backend, so first() and the request counts refer to that
    // test's calls.
    void init() { m_backend = signedInBackend(&m_token); }
    void cleanup() { m_backend.reset(); }

    // A create without a description sends an explicit null, and without owners it leaves out
    // assigned_user_ids altogether.
    void createSendsNullDescriptionAndNoOwners()
    {
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(201, QJsonObject{{"id", 5}, {"name", "Diwali"}}));
        const Campaign c = await(CampaignService::createCampaign("Diwali"));
        QCOMPARE(c.id, 5);
        const QByteArray body = m_backend->requests("POST", kCampaignsApi).first().body;
        // The bytes are compared so that a missing description key or an extra owners key would
        // show; reading values from a parsed object could miss the extra key.
        QCOMPARE(body, QByteArray(R"({"description":null,"name":"Diwali"})"));

        await(CampaignService::createCampaign("Holi", QStringLiteral("spring"), {3, 4}));
        // The first create of this test is recorded too, so the second one is the last entry.
        const QJsonObject sent = m_backend->requests("POST", kCampaignsApi).last().json().toObject();
        QCOMPARE(sent.value("assigned_user_ids").toArray(), (QJsonArray{3, 4}));
        QCOMPARE(sent.value("description").toString(), QStringLiteral("spring"));

        // Any 2xx with the campaign is a creation; one without a readable campaign is not.
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(200, QJsonObject{{"id", 6}, {"name", "x"}}));
        QCOMPARE(await(CampaignService::createCampaign("x")).id, 6);
        // The status says success, but the answer has no id, so the caller gets the fallback
        // message instead of a campaign without an identity.
        m_backend->on("POST", kCampaignsApi, FakeBackend::json(200, QJsonObject{{"name", "x"}}));
        QCOMPARE(failureOf([] { await(CampaignService::createCampaign("x")); }),
                 QStringLiteral("Failed to create campaign"));
    }

    // A null description in a rename goes out as an empty string, unlike in a create, where a
    // missing description goes out as null.
    void renameAssignAndMoveSendTheirBodies()
    {
        m_backend->on("PATCH", detailPath(7), FakeBackend::json(200, campaignJson(7, "New", 2)));
        QCOMPARE(await(CampaignService::renameCampaign(7, "New", QString())).name,
                 QStringLiteral("New"));
        QCOMPARE(m_backend->requests("PATCH", detailPath(7)).first().json().toObject(),
                 (QJsonObject{{"name", "New"}, {"description", ""}}));

        const QString assignLeads = detailPath(7) + "assign-leads/";
        m_backend->on("POST", assignLeads, FakeBackend::json(200, QJsonObject{{"updated", 3}}));
        // The returned number is the server's "updated" value and not the number of leads sent.
        // std::nullopt as the user is sent as a null user_id, which the next check tells apart
        // from a missing key.
        QCOMPARE(await(CampaignService::assignLeads(7, {1, 2, 3}, std::nullopt)), 3);
        const QJsonObject back = m_backend->requests("POST", assignLeads).first().json().toObject();
        QVERIFY(back.value("user_id").isNull());
        QCOMPARE(back.value("lead_ids").toArray(), (QJsonArray{1, 2, 3}));
        m_backend->on("POST", assignLeads, FakeBackend::json(200, QJsonObject{}));
        // An answer without "updated" counts as 0 leads changed and is not an error.
        QCOMPARE(await(CampaignService::assignLeads(7, {1}, 9)), 0);
        QCOMPARE(m_backend->requests("POST", assignLeads).last().json()["user_id"].toInt(), 9);

        const QString owner = detailPath(7) + "assign-user/";
        m_backend->on("POST", owner, FakeBackend::json(200, campaignJson(7, "New", 2)));
        await(CampaignService::assignUser(7, 12));
        QCOMPARE(m_backend->requests("POST", owner).first().json().toObject(),
                 (QJsonObject{{"user_id", 12}}));

        // Moving a lead is a PATCH on the lead itself, with the new campaign in its body, so the
        // path holds the lead id 44 and the body holds 8.
        m_backend->on("PATCH", "/api/leads/44/", FakeBackend::json(200, QJsonObject{}));
        await(CampaignService::transferLead(44, 8));
        QCOMPARE(m_backend->requests("PATCH", "/api/leads/44/").first().json().toObject(),
                 (QJsonObject{{"campaign", 8}}));
    }

    // Any 2xx is done, an empty 204 included.
    void writesTakeAny2xx_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
    }
    void writesTakeAny2xx()
    {
        QFETCH(int, status);
        // A 204 has no body, so the calls must cope with empty bytes where the other two rows give
        // an empty object.
        const QByteArray body = status == 204 ? QByteArray() : QByteArray("{}");
        m_backend->on("PATCH", detailPath(7), FakeBackend::bytes(status, body, "application/json"));
        m_backend->on("POST", detailPath(7) + "assign-user/", FakeBackend::bytes(status, body, "application/json"));
        m_backend->on("POST", detailPath(7) + "assign-leads/", FakeBackend::bytes(status, body, "application/json"));
        m_backend->on("PATCH", "/api/leads/44/", FakeBackend::bytes(status, body, "application/json"));
        // The answers carry no campaign at all, and the rename still counts as done; a create
        // would fail here, because it needs the new id.
        QCOMPARE(failureOf([] { await(CampaignService::renameCampaign(7, "New", QString())); }),
                 QStringLiteral("(no failure)"));
        QCOMPARE(failureOf([] { await(CampaignService::assignUser(7, 12)); }), QStringLiteral("(no failure)"));
        QCOMPARE(failureOf([] { await(CampaignService::assignLeads(7, {1}, 9)); }), QStringLiteral("(no failure)"));
        QCOMPARE(failureOf([] { await(CampaignService::transferLead(44, 8)); }), QStringLiteral("(no failure)"));
    }

    void detailWithClosedAsksForIt()
    {
        // Starts from a complete detail and adds the fields under test, so the parsing of the rest
        // has what it needs.
        QJsonObject answer = detailJson(7, {""});
        answer.insert("pool_lead_ids", QJsonArray{700});
        // Lead 700 is in both lists and 701 just in this one, so mixing up the two fields would
        // show in the sets below.
        answer.insert("waiting_lead_ids", QJsonArray{700, 701});
        answer.insert("can_assign", true);
        answer.insert("can_import", "yes"); // only a JSON true counts
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, answer));
        const CampaignDetail d = await(CampaignService::fetchDetail(7, true));
        // Closed leads are asked for through the query. The default call at the end of the test
        // sends no query at all, not closed=0.
        QCOMPARE(m_backend->requests("GET", detailPath(7)).first().query.toString(),
                 QStringLiteral("closed=1"));
        QCOMPARE(d.poolLeadIds, (QSet<qint64>{700}));
        QCOMPARE(d.waitingLeadIds, (QSet<qint64>{700, 701}));
        QVERIFY(d.canAssign);
        QVERIFY(!d.canImport);
        await(CampaignService::fetchDetail(7));
        QVERIFY(m_backend->requests("GET", detailPath(7)).last().query.isEmpty());
    }

    // The message is taken from "detail", then from "error", then from the call's own fixed text.
    // A null detail is passed over like a missing one, and a body that is not JSON, is empty or
    // has neither key ends at the fixed text.
    void errorsReadDetailThenErrorThenFallback_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("both") << QByteArray(R"({"error":"E","detail":"D"})") << "D";
        QTest::newRow("error only") << QByteArray(R"({"error":"E"})") << "E";
        QTest::newRow("detail null") << QByteArray(R"({"detail":null,"error":"E"})") << "E";
        QTest::newRow("plain text") << QByteArray("Bad gateway") << "Failed to assign leads";
        QTest::newRow("empty") << QByteArray() << "Failed to assign leads";
        QTest::newRow("neither") << QByteArray(R"({"x":1})") << "Failed to assign leads";
    }
    void errorsReadDetailThenErrorThenFallback()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The content type says JSON in each row, including the one with plain text, so that row
        // tests a body that does not match its label.
        m_backend->on("POST", detailPath(7) + "assign-leads/",
                      FakeBackend::bytes(403, body, "application/json"));
        QCOMPARE(failureOf([] { await(CampaignService::assignLeads(7, {1}, 2)); }), message);
    }

    // Children are read into the same kind of node as their parent. Ravi has no level_label and no
    // children key, which shows that both may be missing.
    void peopleTreeReads()
    {
        const QJsonObject child{{"id", 3}, {"name", "Ravi"}, {"level", "USER"}};
        const QJsonObject tl{{"id", 2},
                             {"name", "Meera"},
                             {"level", "TL"},
                             {"level_label", "Team leader"},
                             {"children", QJsonArray{child}}};
        m_backend->on("GET", "/api/leads/campaigns/people/",
                      FakeBackend::json(200, QJsonObject{{"tree", QJsonArray{tl}},
                                                         {"assignable_ids", QJsonArray{2, 3}},
                                                         {"is_admin", true}}));
        const CampaignPeople p = await(CampaignService::fetchPeople());
        QCOMPARE(p.tree.size(), 1);
        QCOMPARE(p.tree.first().children.first().name, QStringLiteral("Ravi"));
        QCOMPARE(p.assignableIds, (QSet<qint64>{2, 3}));
        QVERIFY(p.isAdmin);

        // A number where a person should be makes the whole read fail; it is not skipped, which
        // would leave people out of the tree unnoticed.
        m_backend->on("GET", "/api/leads/campaigns/people/",
                      FakeBackend::json(200, QJsonObject{{"tree", QJsonArray{1}}}));
        // Just the fact of a failure is checked here, not its wording.
        QVERIFY(failureOf([] { await(CampaignService::fetchPeople()); }) != "(no failure)");
    }

    // The second argument picks the form of a share: true sends "count" for each user and false
    // sends "percent". The body is compared as bytes because its keys are not in alphabetical
    // order, which is how a QJsonObject would write them.
    void autoAssignBodyKeepsKeyOrder()
    {
        const QString path = detailPath(7) + "auto-assign/";
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"assigned", 10}}));
        const AutoAssignResult byNumber =
            await(CampaignService::autoAssign(7, true, std::nullopt, {11, 12}, {{2, 3}, {3, 7}},
                                              "waiting"));
        QCOMPARE(m_backend->requests("POST", path).first().body,
                 QByteArray(R"({"shares":[{"user_id":2,"count":3},{"user_id":3,"count":7}],)"
                            R"("count":null,"source":"waiting","lead_ids":[11,12]})"));
        // The reply has "assigned" alone: moved takes over its value of 10, remaining becomes 0
        // and the list per user stays empty.
        QCOMPARE(byNumber.assigned, 10);
        QCOMPARE(byNumber.moved, 10);
        QCOMPARE(byNumber.remaining, 0);
        QVERIFY(byNumber.perUser.isEmpty());

        // A share that no decimal text holds exactly, used to show that percentages are not
        // rounded to 33 or 33.33 on the way out.
        const double third = 100.0 / 3;
        await(CampaignService::autoAssign(7, false, 5, {1}, {{2, third}, {3, third}, {4, third}},
                                          "both"));
        const QByteArray equal = m_backend->requests("POST", path).last().body;
        // The prefix stops before the last digits, so the check does not depend on how the
        // number's end is written; the parsed value is compared below instead.
        QVERIFY(equal.startsWith(R"({"shares":[{"user_id":2,"percent":33.33333333333)"));
        // With percentages the total has to be sent along, here 5, whereas the form with counts
        // sent null.
        QVERIFY(equal.endsWith(R"(],"count":5,"source":"both","lead_ids":[1]})"));
        const QJsonArray shares = QJsonDocument::fromJson(equal).object()["shares"].toArray();
        QCOMPARE(shares.at(2).toObject()["percent"].toDouble(), third);
    }

    void autoAssignReplyParse()
    {
        const QJsonObject line{{"name", "Ravi"}, {"count", 3}};
        const AutoAssignResult r = AutoAssignResult::fromJson(
            {{"assigned", 5}, {"moved", 4}, {"remaining", 2}, {"per_user", QJsonArray{line}}});
        // When both numbers are present, "moved" is taken as it is and does not follow "assigned",
        // which is 5 here.
        QCOMPARE(r.moved, 4);
        // The reply calls a user's number "count", and it is read into moved.
        QCOMPARE(r.perUser.first().moved, 3);
        QCOMPARE(r.perUser.first().name, QStringLiteral("Ravi"));
        // Wrong types are refused instead of bent into shape: 2.5 is not cut to 2, and a text in
        // place of the list is not read as an empty one.
        QVERIFY_THROWS_EXCEPTION(AppError, AutoAssignResult::fromJson({{"assigned", 2.5}}));
        QVERIFY_THROWS_EXCEPTION(AppError, AutoAssignResult::fromJson({{"per_user", "x"}}));
    }

    // The answer exists but is held back, so the call can end through its own limit of 200
    // milliseconds alone, passed as the last argument to keep the test short.
    void hungAutoAssignTimesOut()
    {
        const QString path = detailPath(7) + "auto-assign/";
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"assigned", 1}}));
        m_backend->hold("POST", path);
        // Starts as false, so the test also fails if the call returns without throwing or throws
        // an AppError of another kind.
        bool timedOut = false;
        try {
            await(CampaignService::autoAssign(7, true, std::nullopt, {1}, {{2, 1}}, "waiting",
                                              std::chrono::milliseconds(200)));
        } catch (const AppError &e) {
            timedOut = e.isTimeout();
        }
        QVERIFY(timedOut);
        // Lets the held answer go before cleanup() drops the backend.
        m_backend->releaseAll();
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
NORVANE_TEST(TstCampaignServiceCalls)
#include "tst_campaign_service_calls.moc"
