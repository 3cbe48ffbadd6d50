#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <memory>

using namespace devserver_test;

// The organisation of the development backend: levels from org.json, people and their lines
// from people.json, agreeing with the team report; changes only by an administrator, never
// one's own line, never a loop.
class TstDevServerOrg : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {})
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }

    QJsonDocument get(const QString &path)
    {
        const Answer a = call("crm.admin", "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

    QJsonObject personOf(qint64 id)
    {
        for (const QJsonValue &v : get("/api/auth/org/people/?active_only=1").array())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // A ladder by rank; people with and without a line; the chart is the people's lines and
    // the team report rolls up the same lines.
    void chartAgreesWithPeopleAndTeamReport()
    {
        const QJsonArray levels = get("/api/auth/org/ladder/").object().value("levels").toArray();
        QVERIFY(levels.size() >= 3);
        int rank = 0;
        for (const QJsonValue &v : levels) {
            QVERIFY(v.toObject().value("rank").toInt() >= rank);
            rank = v.toObject().value("rank").toInt();
        }
        const QJsonArray people = get("/api/auth/org/people/?active_only=1").array();
        QHash<qint64, qint64> bossOf;
        int loose = 0;
        for (const QJsonValue &v : people) {
            const QJsonObject p = v.toObject();
            QVERIFY(p.contains("level_id") && p.contains("reports_to_id"));
            if (p.value("reports_to_id").isDouble())
                bossOf.insert(p.value("id").toInteger(), p.value("reports_to_id").toInteger());
            loose += p.value("level_id").isNull() && p.value("reports_to_id").isNull() && p.value("direct_reports").toInt() == 0;
        }
        QVERIFY(loose > 0);
        const QJsonObject chart = get("/api/auth/org/chart/").object();
        QCOMPARE(chart.value("unassigned").toArray().size(), loose);
        QHash<qint64, qint64> chartBoss;
        std::function<void(const QJsonArray &, qint64)> walk = [&](const QJsonArray &nodes, qint64 boss) {
            for (const QJsonValue &v : nodes) {
                const qint64 id = v.toObject().value("id").toInteger();
                if (boss)
                    chartBoss.insert(id, boss);
                walk(v.toObject().value("children").toArray(), id);
            }
        };
        walk(chart.value("chart").toArray(), 0);
        QCOMPARE(chartBoss, bossOf);

        // The team report of the admin covers exactly the people under them (it also sums
        // the past figures of people no longer active, whom the org lists leave out).
        const QJsonObject root = get("/api/crm/reports/team/?metric=sale").object().value("root").toObject();
        QSet<qint64> reported;
        std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &nodes) {
            for (const QJsonValue &v : nodes) {
                reported.insert(v.toObject().value("user").toObject().value("id").toInteger());
                collect(v.toObject().value("children").toArray());
            }
        };
        collect(root.value("children").toArray());
        QSet<qint64> active;
        for (const QJsonValue &v : people)
            active.insert(v.toObject().value("id").toInteger());
        reported.intersect(active);
        QSet<qint64> under;
        for (auto it = chartBoss.begin(); it != chartBoss.end(); ++it) {
            qint64 b = it.value();
            while (b && b != 1)
                b = chartBoss.value(b);
            if (b == 1)
                under.insert(it.key());
        }
        QCOMPARE(reported, under);
    }

    // Someone without the right gets 403 for levels and lines; nobody edits their own line.
    void refusals()
    {
        QCOMPARE(call("crm.multi", "PATCH", "/api/auth/org/people/9/", {{"position_id", 3}, {"reports_to_id", 6}}).status, 403);
        QCOMPARE(call("crm.multi", "PATCH", "/api/auth/positions/2/", {{"name", "Boss"}, {"designation", ""}, {"is_admin_tier", true}}).status, 403);
        QCOMPARE(call("crm.multi", "POST", "/api/auth/positions/", {{"name", "X"}, {"parent_id", 2}, {"designation", ""}, {"portal", "CRM"}, {"is_admin_tier", false}}).status, 403);
        QCOMPARE(call("crm.multi", "DELETE", "/api/auth/positions/4/").status, 403);
        QCOMPARE(call("crm.admin", "PATCH", "/api/auth/org/people/1/", {{"position_id", 2}, {"reports_to_id", QJsonValue::Null}}).status, 403);
        QCOMPARE(call("crm.admin", "PATCH", "/api/auth/positions/1/", {{"name", "Admin"}, {"designation", ""}, {"is_admin_tier", false}}).status, 400);
        QCOMPARE(get("/api/auth/org/ladder/").object().value("levels").toArray().size(), 5);
    }

    // Priya (6) manages Omar (8), who manages Esha (9): Esha can't become Priya's manager.
    void loopsRefused()
    {
        const Answer loop = call("crm.admin", "PATCH", "/api/auth/org/people/6/", {{"position_id", 2}, {"reports_to_id", 9}});
        QCOMPARE(loop.status, 400);
        QVERIFY(QJsonDocument::fromJson(loop.body).object().value("error").toString().contains("loop"));
        QCOMPARE(personOf(6).value("reports_to_id").toInteger(), 1);
        bool found = false;
        for (const QJsonValue &v : get("/api/auth/org/people/6/manager-options/").array()) {
            const qint64 id = v.toObject().value("id").toInteger();
            QVERIFY(id != 6 && id != 8 && id != 9);
            found |= id == 1;
        }
        QVERIFY(found);
    }

    // Writes change the records: a level made below Officer ranks 4, a line set shows in the
    // people, chart and team report, a level with people can't go, an empty one goes (204).
    void writes()
    {
        const Answer made = call("crm.admin", "POST", "/api/auth/positions/", {{"name", "Trainee"}, {"parent_id", 3}, {"designation", ""}, {"portal", "CRM"}, {"is_admin_tier", false}});
        QCOMPARE(made.status, 201);
        const QJsonObject level = QJsonDocument::fromJson(made.body).object();
        QCOMPARE(level.value("rank").toInt(), 4);
        // Kiran (14) has no line; put him under Omar (8) as a trainee.
        QCOMPARE(call("crm.admin", "PATCH", "/api/auth/org/people/14/", {{"position_id", level.value("id")}, {"reports_to_id", 8}}).status, 200);
        const QJsonObject kiran = personOf(14);
        QCOMPARE(kiran.value("level").toString(), QStringLiteral("Trainee"));
        QCOMPARE(kiran.value("reports_to_name").toString(), QStringLiteral("Omar Officer"));
        QCOMPARE(personOf(8).value("direct_reports").toInt(), 2);
        const QJsonObject team = get("/api/crm/reports/team/?metric=sale&user_id=8").object();
        QSet<qint64> below;
        for (const QJsonValue &v : team.value("root").toObject().value("children").toArray())
            below.insert(v.toObject().value("user").toObject().value("id").toInteger());
        QVERIFY(below.contains(14));
        QCOMPARE(call("crm.admin", "DELETE", QStringLiteral("/api/auth/positions/%1/").arg(level.value("id").toInteger())).status, 400);
        QCOMPARE(call("crm.admin", "PATCH", "/api/auth/org/people/14/", {{"position_id", QJsonValue::Null}, {"reports_to_id", QJsonValue::Null}}).status, 200);
        QCOMPARE(call("crm.admin", "DELETE", QStringLiteral("/api/auth/positions/%1/").arg(level.value("id").toInteger())).status, 204);
        QCOMPARE(personOf(14).value("level_id"), QJsonValue(QJsonValue::Null));
    }
};

NORVANE_TEST(TstDevServerOrg)

#include "tst_devserver_org.moc"
