/*
 * Drives the asset register of a development backend over HTTP and checks that each write shows up
 * in what later reads answer. Every test gets a fresh server, because the tests use fixed ids and
 * counts from the fixtures and change the records as they go. Within a test the order of calls
 * matters: a decision, a new request or a deletion alters the counts that follow. Requests go out
 * as hrms.user unless a test names another user to check rights.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

// The asset register of the development backend: every status, incidents, requests and
// policies are on record; holders are named from the employee master; routing, decisions and
// saves change the records every list shows.
class TstDevServerAssets : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Kept for the whole test class, while the server behind m_server is replaced for each test.
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QString &user = QStringLiteral("hrms.user"))
    {
        // The namespace has to be written out: inside the class the plain name finds this member
        // first, which hides the free function.
        return devserver_test::call(m_nam, *m_server, user.toUtf8(), method, path, body);
    }
    // Drops the status, so a refused call shows up as missing fields in the result. Tests that
    // expect a refusal use call instead. A body that is not valid JSON gives an empty object, and
    // toArray on that gives an empty list.
    QJsonValue json(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        const Answer a = call(method, path, body);
        const QJsonDocument d = QJsonDocument::fromJson(a.body);
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }
    // An empty object means that no row has this id, which the tests use to show that a record is
    // gone.
    static QJsonObject byId(const QJsonArray &rows, qint64 id)
    {
        for (const QJsonValue &v : rows)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

private slots:
    // Qt Test runs this before each test function and cleanup after it, so a deletion or
    // allocation made in one test is not seen by the next.
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void registerHoldsEveryStatusAndOpensEachAsset()
    {
        const QJsonArray all = json("GET", "/api/hrms/assets/").toArray();
        QSet<QString> statuses;
        for (const QJsonValue &v : all) {
            const QJsonObject a = v.toObject();
            statuses.insert(a.value("status").toString());
            const QJsonObject one = json("GET", QStringLiteral("/api/hrms/assets/%1/").arg(a.value("id").toInteger())).toObject();
            QCOMPARE(one.value("asset_tag"), a.value("asset_tag"));
            if (a.value("status") == QStringLiteral("ASSIGNED"))
                QVERIFY(!a.value("assigned_to_name").toString().isEmpty());
        }
        // Compared as whole sets, so a status missing from the fixtures fails and so does one not
        // named here.
        QCOMPARE(statuses, (QSet<QString>{"IN_STOCK", "ASSIGNED", "RETURNED", "UNDER_REPAIR", "REPAIRED", "RETIRED", "LOST"}));
        QCOMPARE(json("GET", "/api/hrms/assets/?status=IN_STOCK").toArray().size(), 3);
        QCOMPARE(json("GET", "/api/hrms/assets/4/").toObject().value("incidents").toArray().size(), 1);
        QCOMPARE(json("GET", "/api/hrms/asset-policies/").toArray().size(), 2);
    }

    void routingAReturnedAsset()
    {
        // Asset 1 is in stock, not returned, so routing it is refused with 400. Asset 3 is
        // accepted below, and reading the list again shows that the new status and vendor were
        // stored and not merely echoed.
        QCOMPARE(call("POST", "/api/hrms/assets/1/route/", {{"status", "IN_STOCK"}, {"condition", "GOOD"}}).status, 400);
        const QJsonObject answer = json("POST", "/api/hrms/assets/3/route/",
                                        {{"status", "UNDER_REPAIR"}, {"condition", "DAMAGED"},
                                         {"repair_vendor", "FixIt"}, {"repair_contact", ""}}).toObject();
        QCOMPARE(answer.value("outcome").toString(), QStringLiteral("Sent to FixIt for repair"));
        const QJsonObject after = byId(json("GET", "/api/hrms/assets/").toArray(), 3);
        QCOMPARE(after.value("status").toString(), QStringLiteral("UNDER_REPAIR"));
        QCOMPARE(after.value("repair_vendor").toString(), QStringLiteral("FixIt"));
    }

    void myAssetsAndAnAllocation()
    {
        const QJsonObject mine = json("GET", "/api/hrms/asset-requests/").toObject();
        QCOMPARE(mine.value("assets").toArray().size(), 2);
        QVERIFY(!mine.value("requests").toArray().isEmpty());
        // HR allocates a stock laptop to the pending ask: the asset is assigned, the request decided.
        const QJsonArray queue = json("GET", "/api/hrms/asset-requests/queue/?status=PENDING").toArray();
        // These counts follow the fixtures: three requests wait here, and two remain once request
        // 2 is decided below.
        QCOMPARE(queue.size(), 3);
        QVERIFY(!byId(queue, 2).value("full_name").toString().isEmpty());
        const QJsonObject decided = json("POST", "/api/hrms/asset-requests/2/decide/",
                                         {{"decision", "APPROVED"}, {"remarks", ""}, {"asset", 1}}).toObject();
        QCOMPARE(decided.value("outcome").toString(), QStringLiteral("Allocated LT-014"));
        QCOMPARE(byId(json("GET", "/api/hrms/assets/").toArray(), 1).value("status").toString(), QStringLiteral("ASSIGNED"));
        QCOMPARE(json("GET", "/api/hrms/asset-requests/queue/?status=PENDING").toArray().size(), 2);
        // A request can be decided once; a second decision is refused even though it differs from
        // the first.
        QCOMPARE(call("POST", "/api/hrms/asset-requests/2/decide/", {{"decision", "REJECTED"}, {"remarks", "x"}}).status, 400);
        // An employee's record counts what they hold and what waits.
        const QJsonObject record = json("GET", "/api/hrms/employees/142/asset-record/").toObject();
        // Read after the allocation and before the new request below, which would be one more
        // waiting request.
        QCOMPARE(record.value("summary").toObject().value("held").toInteger(), 2);
        QCOMPARE(record.value("summary").toObject().value("pending").toInteger(), 1);
        // A new request shows in one's own list; withdrawing it takes it out of the queue.
        const QJsonObject made = json("POST", "/api/hrms/asset-requests/",
                                      {{"request_type", "NEW"}, {"category", "MONITOR"}, {"reason", "Second screen"}}).toObject();
        // The server gives the id, so the steps that follow use the answered one and do not assume
        // the next free number.
        const qint64 id = made.value("id").toInteger();
        QCOMPARE(byId(json("GET", "/api/hrms/asset-requests/queue/?status=PENDING").toArray(), id).value("status").toString(),
                 QStringLiteral("PENDING"));
        QCOMPARE(call("POST", QStringLiteral("/api/hrms/asset-requests/%1/cancel/").arg(id)).status, 200);
        // The queue is asked for pending requests, so this shows that the request no longer waits,
        // not that its record was removed.
        QVERIFY(byId(json("GET", "/api/hrms/asset-requests/queue/?status=PENDING").toArray(), id).isEmpty());
    }

    // Without the asset edit right every write is refused and changes nothing.
    void writesNeedTheEditRight()
    {
        const int before = int(json("GET", "/api/hrms/assets/").toArray().size());
        // The policy and asset ids are taken from the live lists, so the writes below aim at
        // records that exist and a refusal cannot come from a missing one.
        const qint64 policy = json("GET", "/api/hrms/asset-policies/").toArray().first().toObject().value("id").toInteger();
        const qint64 asset = json("GET", "/api/hrms/assets/").toArray().first().toObject().value("id").toInteger();
        const QList<std::pair<QByteArray, QString>> writes{
            {"POST", "/api/hrms/assets/"},
            {"PUT", QStringLiteral("/api/hrms/assets/%1/").arg(asset)},
            {"DELETE", QStringLiteral("/api/hrms/assets/%1/").arg(asset)},
            {"POST", QStringLiteral("/api/hrms/assets/%1/route/").arg(asset)},
            {"POST", "/api/hrms/asset-incidents/"},
            {"DELETE", QStringLiteral("/api/hrms/asset-policies/%1/").arg(policy)}};
        for (const auto &[method, path] : writes) {
            // The same body goes with each write, whether the path needs those fields or not,
            // because the right is expected to be checked first: the answer has to be 403 and
            // mention the permission.
            const Answer a = call(method, path, {{"name", "Lamp"}, {"asset", asset}}, QStringLiteral("lms.officer"));
            QVERIFY2(a.status == 403, qPrintable(method + " " + path));
            QVERIFY(a.body.contains("permission"));
        }
        QCOMPARE(int(json("GET", "/api/hrms/assets/").toArray().size()), before);
        QVERIFY(!byId(json("GET", "/api/hrms/asset-policies/").toArray(), policy).isEmpty());
        // The same deletion succeeds for hrms.user, which shows that the refusal above came from
        // the user's rights and not from the path. Dividing by 100 accepts any 2xx status: 204 /
        // 100 is 2.
        QCOMPARE(call("DELETE", QStringLiteral("/api/hrms/asset-policies/%1/").arg(policy)).status / 100, 2);
        QVERIFY(byId(json("GET", "/api/hrms/asset-policies/").toArray(), policy).isEmpty());
    }

    void savesAndIncidents()
    {
        // The tag is sent empty, so the server has to make one up; the test fixes only its AST-
        // prefix.
        const QJsonObject made = json("POST", "/api/hrms/assets/",
                                      {{"asset_tag", ""}, {"name", "Desk lamp"}, {"category", "FURNITURE"},
                                       {"asset_value", "1200.00"}, {"status", "IN_STOCK"}}).toObject();
        QVERIFY(made.value("asset_tag").toString().startsWith(QStringLiteral("AST-")));
        const qint64 id = made.value("id").toInteger();
        // Assigning without a photo is refused.
        QCOMPARE(call("PUT", QStringLiteral("/api/hrms/assets/%1/").arg(id),
                      {{"name", "Desk lamp"}, {"status", "ASSIGNED"}, {"assigned_to", 142}}).status, 400);
        QCOMPARE(json("POST", "/api/hrms/asset-incidents/",
                      {{"asset", id}, {"incident_type", "DAMAGE"}, {"incident_date", "2025-03-01"}}).toObject().value("asset"),
                 QJsonValue(id));
        // The asset was made in this test, so the one incident in its detail must be the one just
        // reported.
        QCOMPARE(json("GET", QStringLiteral("/api/hrms/assets/%1/").arg(id)).toObject().value("incidents").toArray().size(), 1);
        QCOMPARE(call("DELETE", QStringLiteral("/api/hrms/assets/%1/").arg(id)).status / 100, 2);
        QVERIFY(byId(json("GET", "/api/hrms/assets/").toArray(), id).isEmpty());
        QCOMPARE(call("GET", "/api/hrms/assets/import-template/").status, 200);
    }

    // A super user, whom the application offers Add asset, may add one.
    void aSuperUserAddsAnAsset()
    {
        const Answer made = call("POST", "/api/hrms/assets/",
                                 {{"asset_tag", ""}, {"name", "Projector"}, {"category", "ELECTRONICS"},
                                  {"asset_value", "45000.00"}, {"status", "IN_STOCK"}},
                                 QStringLiteral("root.admin"));
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        // The list is read as hrms.user, so the asset added by root.admin is seen to be in the
        // shared register.
        QVERIFY(!byId(json("GET", "/api/hrms/assets/").toArray(), id).isEmpty());
    }
};

NORVANE_TEST(TstDevServerAssets)
#include "tst_devserver_assets.moc"
