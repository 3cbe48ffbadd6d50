#include "insights_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "features/lead_insights/services/lead_insights_service.h"

#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(InsightsQuery)

using namespace insights_test;
using norvane::test::await;

// The insights query and the reading of the answer, against the fake backend.
class TstLeadInsightsService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    QString sentQuery(const InsightsQuery &q)
    {
        m_backend->clear();
        await(LeadInsightsService::fetch(q));
        const auto sent = m_backend->requests("GET", kInsightsApi);
        if (sent.isEmpty())
            return QStringLiteral("(none)");
        QStringList parts;
        for (const auto &[k, v] : sent.last().query.queryItems(QUrl::FullyDecoded))
            parts.append(k + QLatin1Char('=') + v);
        return parts.join(QLatin1Char('&'));
    }

private slots:
    void init()
    {
        m_backend = signedInBackend(&m_token);
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer()));
    }
    void cleanup()
    {
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend.reset();
    }

    void queryOrder_data()
    {
        QTest::addColumn<InsightsQuery>("query");
        QTest::addColumn<QString>("sent");
        QTest::newRow("defaults") << InsightsQuery{} << "range=MONTH";
        InsightsQuery paged;
        paged.page = 2;
        paged.sort = "OLDEST";
        QTest::newRow("page 2 sorted") << paged << "range=MONTH&page=2&sort=OLDEST";
        InsightsQuery dated;
        dated.range = "CUSTOM";
        dated.from = QDate(2024, 3, 7);
        dated.to = QDate(999, 1, 2);
        QTest::newRow("dates") << dated << "range=CUSTOM&from=2024-03-07&to=0999-01-02";
        InsightsQuery lists;
        lists.sources = QStringList{"WEBSITE", "REFERRAL"};
        lists.statuses = QStringList{"NEW"};
        lists.stages = QStringList{"PENDING_ONBOARDING"};
        lists.users = QStringList{"5", "6"};
        lists.focus = "OVERDUE";
        QTest::newRow("lists") << lists
                               << "range=MONTH&source=WEBSITE,REFERRAL&status=NEW"
                                  "&stage=PENDING_ONBOARDING&user=5,6&focus=OVERDUE";
    }
    void queryOrder()
    {
        QFETCH(InsightsQuery, query);
        QFETCH(QString, sent);
        QCOMPARE(sentQuery(query), sent);
        const auto r = m_backend->requests("GET", kInsightsApi).last();
        QCOMPARE(r.header("Authorization"), "Bearer " + m_token.toUtf8());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    void readsTheAnswer()
    {
        QJsonObject a = answer(QJsonArray{
            QJsonObject{{"id", 12}, {"name", "Asha"}, {"status", "NEW"},
                        {"assigned_at", "2024-03-02T10:00:00Z"},
                        {"last_activity_at", "2024-03-03T10:00:00Z"}, {"last_activity_by", "   "}},
            QJsonObject{{"id", 13}, {"name", "Ravi"}, {"status", "NEW"}, {"last_activity_by", "Mina"}},
            QJsonObject{{"name", "no id"}},
            7});
        QJsonObject summary = a.value("summary").toObject();
        summary.insert("total", 4.9);
        a.insert("summary", summary);
        a.insert("trend", QJsonObject{{"grain", "week"},
                                       {"points", QJsonArray{QJsonObject{{"bucket", "2024-03-04"},
                                                                         {"count", 3}},
                                                             QJsonObject{{"bucket", "nope"},
                                                                         {"count", 9}}}}});
        a.insert("matrix", QJsonObject{{"WEBSITE", QJsonObject{{"NEW", 2}, {"LOST", QJsonValue()}}},
                                       {"BAD", 3}});
        a.remove("page_size");
        a.remove("page_count");
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, a));
        const LeadInsights li = await(LeadInsightsService::fetch({}));
        QCOMPARE(li.summary.total, 4); // 4.9 read as 4
        QCOMPARE(li.idleDays, 7);
        QCOMPARE(li.pageSize, 50);
        QCOMPARE(li.pageCount, 1);
        QCOMPARE(li.leads.size(), 2);
        QCOMPARE(li.skippedLeads, 1);
        QVERIFY(li.activity.contains(12));
        QVERIFY(!li.activity.value(12).lastActivityBy.has_value()); // blanks only
        QCOMPARE(li.activity.value(13).lastActivityBy, std::optional<QString>("Mina"));
        QCOMPARE(li.trend.grain, QStringLiteral("week"));
        QCOMPARE(li.trend.points.size(), 1); // the unreadable bucket is dropped
        QCOMPARE(li.matrix.value("WEBSITE").value("NEW"), 2);
        QCOMPARE(li.matrix.value("WEBSITE").value("LOST", -1), 0);
        QVERIFY(!li.matrix.contains("BAD"));
        QCOMPARE(li.users.size(), 2);
        QCOMPARE(li.firstRow(), 1);
    }

    void defaultsOfABareAnswer()
    {
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, QJsonObject{}));
        const LeadInsights li = await(LeadInsightsService::fetch({}));
        QCOMPARE(li.range.key, QStringLiteral("MONTH"));
        QCOMPARE(li.trend.grain, QStringLiteral("day"));
        QVERIFY(li.trend.points.isEmpty());
        QVERIFY(li.sources.isEmpty() && li.statusLabels.isEmpty());
        QCOMPARE(li.idleDays, 7);
        QCOMPARE(li.pageSize, 50);
        QCOMPARE(li.pageCount, 1);
        QCOMPARE(li.page, 1);
        QCOMPARE(li.firstRow(), 0);
    }

    void lookups()
    {
        LeadInsights li;
        li.statuses = {{"NEW", "New (option)"}};
        li.statusLabels = {{"NEW", "New"}};
        li.users = {{"5", "Asha"}};
        li.sources = {{"WEBSITE", "Website"}};
        QCOMPARE(li.statusLabel("NEW"), QStringLiteral("New"));
        QCOMPARE(li.statusLabel("ODD"), QStringLiteral("ODD"));
        QCOMPARE(li.userLabel("9"), QStringLiteral("User #9"));
        QCOMPARE(li.userLabel("5"), QStringLiteral("Asha"));
        QCOMPARE(li.sourceLabel("TV"), QStringLiteral("TV"));
        li.page = 3;
        li.leads.append(Lead{});
        QCOMPARE(li.firstRow(), 101);
    }

    // Any 2xx with the answer reads it.
    void any2xxIsTheAnswer()
    {
        m_backend->on("GET", kInsightsApi, FakeBackend::json(203, answer()));
        const LeadInsights li = await(LeadInsightsService::fetch({}));
        QVERIFY(li.summary.total > 0);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << 500 << QByteArray("{}") << "Failed to load lead insights (500)";
        QTest::newRow("204 without a body") << 204 << QByteArray() << "";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "";
        QTest::newRow("a list") << 200 << QByteArray("[]") << "";
        QTest::newRow("wrong type") << 200 << QByteArray(R"({"summary":{"total":"many"}})") << "";
        QTest::newRow("leads not a list") << 200 << QByteArray(R"({"leads":{}})") << "";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("GET", kInsightsApi,
                      FakeBackend::bytes(status, body, "application/json"));
        QString failure = "(no failure)";
        try {
            await(LeadInsightsService::fetch({}));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
            if (const auto *app = dynamic_cast<const AppError *>(&e))
                failure = app->message();
        }
        QVERIFY(failure != "(no failure)");
        if (!message.isEmpty())
            QCOMPARE(failure, message);
    }

    // The wrapper refreshes once; the service never asks again after a second 401.
    void a401IsRefreshedOnceByTheWrapper()
    {
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        net::setOnRefreshToken([](QString rejected) { return AuthService::renewRejectedToken(rejected); });
        net::setOnForceLogout([]() -> QCoro::Task<> { co_return; });
        const QString fresh = norvane::test::makeJwt(7200, QStringLiteral("fresh"));
        m_backend->on("POST", "/api/auth/refresh/",
                      FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        const auto denied = FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
        m_backend->onSequence("GET", kInsightsApi, {denied, denied, denied});
        QString failure;
        try {
            await(LeadInsightsService::fetch({}));
        } catch (const AppError &e) {
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("Failed to load lead insights (401)"));
        QCOMPARE(m_backend->requests("POST", "/api/auth/refresh/").size(), 1);
        QCOMPARE(m_backend->requests("GET", kInsightsApi).size(), 2);
    }
};

NORVANE_TEST(TstLeadInsightsService)

#include "tst_lead_insights_service.moc"
