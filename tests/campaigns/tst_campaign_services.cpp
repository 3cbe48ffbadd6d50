/*
 * Runs the campaign detail fetch and the my-targets fetch against canned HTTP answers and checks
 * both ends: the request that went out and the values read from the reply. A fetch test registers
 * its answer on the fake backend first, then starts the call and waits for it with await. The
 * tests draw one line: a bad entry inside a list is skipped and counted, while an error status or
 * a wrong overall shape fails the whole fetch. A last table covers the text made from target
 * values.
 */
#include "campaigns_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/campaigns/services/target_service.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/services/campaign_service.h"

#include <QSignalSpy>
#include <QTest>

using namespace campaigns_test;
using norvane::test::await;

// The campaign detail fetch and the my-targets client against the fake backend.
class TstCampaignServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    // Turns an expected AppError into its message so that a test can compare plain text. A call
    // that succeeds gives "(no failure)", which matches none of the expected messages, so a
    // missing error fails the comparison. Exceptions of other types are not caught here.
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
    // Qt Test runs this before each test function and again for each data row, so answers and
    // recorded requests do not carry over. The token is filled in afresh for the Authorization
    // checks.
    void init() { m_backend = signedInBackend(&m_token); }
    void cleanup() { m_backend.reset(); }

    void detailReadsTheCampaignAndItsLeads()
    {
        QJsonObject answer = detailJson(7, {"asha", ""});
        QJsonArray leads = answer.value("leads").toArray();
        leads.append(QJsonObject{{"name", "no id"}}); // malformed: left out and counted
        leads.append(42);
        // toArray() returned a copy, so the two malformed entries reach the answer only through
        // this insert.
        answer.insert("leads", leads);
        answer.insert("is_no_campaign_bucket", true);
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, answer));

        const CampaignDetail detail = await(CampaignService::fetchCampaignDetail(7));

        const auto sent = m_backend->requests("GET", detailPath(7));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().query.isEmpty()); // open leads only: no "closed"
        QCOMPARE(sent.first().header("Authorization"), "Bearer " + m_token.toUtf8());
        QCOMPARE(detail.campaign.id, 7);
        QCOMPARE(detail.campaign.name, QStringLiteral("Campaign 7"));
        QVERIFY(detail.campaign.isNoCampaignBucket);
        // Four entries were sent: the two from detailJson, the one without an id, and the bare 42.
        // The first two are kept, the others add up to the skipped count of 2.
        QCOMPARE(detail.leads.size(), 2);
        QCOMPARE(detail.leads.at(0).assignedUserName, std::optional<QString>("asha"));
        QCOMPARE(detail.leads.at(1).assignedUserName, std::nullopt);
        QCOMPARE(detail.skippedLeads, 2);

        m_backend->on("GET", detailPath(8), FakeBackend::json(200, campaignJson(8, "Bare", 0)));
        QVERIFY(await(CampaignService::fetchCampaignDetail(8)).leads.isEmpty());
    }

    void detailFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("refused") << 403 << QJsonValue(QJsonObject{{"detail", "No access"}});
        QTest::newRow("not found") << 404 << QJsonValue(QJsonObject{});
        // From this row on the status is 200, so the failure has to come from the shape of the
        // body. A "leads" value that is not a list fails the fetch, unlike a bad entry within the
        // list, which is skipped.
        QTest::newRow("a list") << 200 << QJsonValue(QJsonArray{});
        QTest::newRow("no id") << 200
                               << QJsonValue(QJsonObject{{"name", "x"}, {"leads", QJsonArray{}}});
        QTest::newRow("leads not a list")
            << 200 << QJsonValue(QJsonObject{{"id", 3}, {"leads", "none"}});
    }
    void detailFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        m_backend->on("GET", detailPath(3), FakeBackend::json(status, body));
        // The message is the same for every row: the server's own "No access" is not passed on.
        QCOMPARE(failureOf([] { await(CampaignService::fetchCampaignDetail(3)); }),
                 QStringLiteral("Failed to load campaign"));
    }

    void myTargetsAsksForTheMonthAndReadsLeniently()
    {
        // Eight entries go in and four come out, in the order sent. The id "3" is accepted as a
        // numeric string, while "abc", 0 and a missing id all count as unreadable.
        m_backend->on("GET", kTargetsApi,
                      FakeBackend::json(200, QJsonArray{
                                                 targetJson("CONVERTED", 10, 4, "TEAM"),
                                                 QJsonObject{{"id", 2},
                                                             {"metric", "SOMETHING"},
                                                             {"target_value", "1,50,000"},
                                                             {"achieved_value", "n/a"}},
                                                 QJsonObject{{"id", "3"}, {"metric", "CONNECTED"}},
                                                 QJsonObject{{"id", 4}},
                                                 "not an object",
                                                 QJsonObject{{"metric", "AMOUNT"}},
                                                 QJsonObject{{"id", "abc"}, {"metric", "AMOUNT"}},
                                                 QJsonObject{{"id", 0}, {"metric", "AMOUNT"}},
                                             }));

        const json::ListResult<LmsTarget> targets = await(TargetService::fetchMyTargets(2025, 3));

        const auto sent = m_backend->requests("GET", kTargetsApi);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("year"), QStringLiteral("2025"));
        QCOMPARE(sent.first().query.queryItemValue("month"), QStringLiteral("3"));
        QCOMPARE(sent.first().header("Authorization"), "Bearer " + m_token.toUtf8());
        // Not an object, or no readable id: left out and counted.
        QCOMPARE(targets.skipped, 4);
        QCOMPARE(targets.items.size(), 4);
        const LmsTarget &team = targets.items.at(0);
        QCOMPARE(team.assigneeRole, QStringLiteral("TEAM"));
        QCOMPARE(team.metric, TargetMetric::Converted);
        QCOMPARE(team.targetValue, 10.0);
        QCOMPARE(team.achievedValue, 4.0);
        const LmsTarget &odd = targets.items.at(1);
        QCOMPARE(odd.metric, TargetMetric::Amount); // unknown metric
        // Grouping commas are ignored, so "1,50,000" reads as 150000.
        QCOMPARE(odd.targetValue, 150000.0);
        QCOMPARE(odd.achievedValue, 0.0); // unreadable
        QCOMPARE(targets.items.at(2).metric, TargetMetric::Connected);
        QCOMPARE(targets.items.at(2).targetValue, 0.0);
        QCOMPARE(targets.items.at(3).metric, TargetMetric::Amount); // missing metric
        QCOMPARE(targets.items.at(3).assigneeRole, QString());
    }

    void myTargetsFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{});
        // An empty list is a valid body, so here the status alone has to cause the failure.
        // Otherwise a refused user would look like one without targets.
        QTest::newRow("refused") << 403 << QJsonValue(QJsonArray{});
        QTest::newRow("not a list") << 200 << QJsonValue(QJsonObject{{"results", QJsonArray{}}});
    }
    void myTargetsFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        m_backend->on("GET", kTargetsApi, FakeBackend::json(status, body));
        QCOMPARE(failureOf([] { await(TargetService::fetchMyTargets(2025, 1)); }),
                 QStringLiteral("Failed to load my targets"));
    }

    void targetValueText_data()
    {
        QTest::addColumn<TargetMetric>("metric");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Indian grouping takes the last three digits, then pairs: 150000 becomes 1,50,000.
        // Revenue keeps two decimals, even for zero.
        QTest::newRow("revenue lakhs") << TargetMetric::Amount << 150000.0 << "₹1,50,000.00";
        QTest::newRow("revenue paise") << TargetMetric::Amount << 12345678.905 << "₹1,23,45,678.91";
        QTest::newRow("revenue zero") << TargetMetric::Amount << 0.0 << "₹0.00";
        QTest::newRow("converted grouped") << TargetMetric::Converted << 1234567.0 << "12,34,567";
        // Counts are shown as whole numbers. A half goes up, so 2.5 gives 3 and not the even
        // neighbour 2, while 7.49 drops to 7.
        QTest::newRow("converted half up") << TargetMetric::Converted << 2.5 << "3";
        QTest::newRow("connected below half") << TargetMetric::Connected << 7.49 << "7";
    }
    void targetValueText()
    {
        QFETCH(TargetMetric, metric);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatTargetValue(metric, value), text);
    }
};
NORVANE_TEST(TstCampaignServices)

#include "tst_campaign_services.moc"
