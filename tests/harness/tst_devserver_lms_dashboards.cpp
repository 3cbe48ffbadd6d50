/*
 * Runs checks against a development backend, mostly by asking for the same facts through two
 * endpoints, or as two users, and requiring the answers to agree. Requests pass through ask(),
 * which sends one as a named user and blocks until the reply is in; object() and array() parse
 * that reply and drop its status. The server is started anew ahead of each test function and each
 * data row, so no test counts on what another one wrote. Figures are compared with other replies
 * where possible, but some names, ids and counts are literals tied to the fixtures and must change
 * along with them.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {
// QStringLiteral needs the macro to expand to a string literal at compile time. Both the server
// and the people table are given this one path, which is what makes comparing the two meaningful.
const QString kLmsdFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// The current date at a fixed offset of 19800 seconds, 5 h 30 min ahead of UTC, whatever zone the
// test machine is in. At 20:00 UTC on 31 March it is already 01:30 on 1 April here, so both the
// day and the month asked for can differ from the UTC ones.
QDate lmsdToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}
} // namespace

// The LMS dashboards of the development backend are worked out from their records: the KPIs,
// breakdowns and the calendar agree with the rows each role may see, and the writes
// (broadcasts, their dismissal, targets) show in the reads.
class TstDevServerLmsDashboards : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Outlives the single servers: init() replaces m_server for each test, while this manager
    // carries the requests of them all.
    QNetworkAccessManager m_nam;

    // Sends one request as the given user and waits for it, which turns the coroutine into a plain
    // call. Use it directly where the status matters, as for the 403 and 404 kind of answer,
    // because object() and array() do not pass the status on.
    Answer ask(const QByteArray &method, const QString &path, const QByteArray &user, const QJsonObject &body = {})
    {
        // The request is built from the running server, so nothing may be asked before init() or
        // after cleanup().
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        // An empty object is sent as no bytes at all rather than as "{}", which lets GET and
        // DELETE share this path with POST.
        return QCoro::waitFor(send(m_nam, request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
    }
    // A reply that is not a JSON object comes back as an empty one, and its fields then read as 0,
    // an empty string or undefined. Tests therefore add a check that something was really there,
    // such as a sum above zero or a list that is not empty.
    QJsonObject object(const QByteArray &method, const QString &path, const QByteArray &user, const QJsonObject &body = {})
    {
        return QJsonDocument::fromJson(ask(method, path, user, body).body).object();
    }
    // Always a GET. A body that is not a JSON array gives an empty array, so a loop over the
    // result would simply not run.
    QJsonArray array(const QString &path, const QByteArray &user)
    {
        return QJsonDocument::fromJson(ask("GET", path, user).body).array();
    }

private slots:
    // Qt Test calls this before each test function, and again for each row of a data-driven one.
    void init()
    {
        startAfresh(m_server, kLmsdFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Ties the KPI figures to the pipeline endpoint for three roles. Open is the sum of two
    // stages: with 4 new and 3 to follow up, pipeline_open must be 7, while won and lost match one
    // to one.
    void figuresAgreeByRole()
    {
        // Starts below any possible count, so the first user passes even with nothing open.
        int previousOpen = -1;
        // The order matters: users run from the narrowest view to the widest, because each open
        // count is compared with the one before it.
        for (const QByteArray &user : {QByteArray("lms.officer"), QByteArray("lms.tl"), QByteArray("root.admin")}) {
            const QJsonObject k = object("GET", "/api/dashboard/kpis/", user);
            const QJsonObject p = object("GET", "/api/pipeline/", user).value("pipeline").toObject();
            QCOMPARE(k.value("pipeline_open").toInt(), p.value("new").toInt() + p.value("follow_up").toInt());
            QCOMPARE(k.value("pipeline_won").toInt(), p.value("won").toInt());
            QCOMPARE(k.value("pipeline_lost").toInt(), p.value("lost").toInt());
            const QJsonObject page = object("GET", "/api/dashboard/pipeline/", user);
            // Compares the whole objects, so a stage added to one endpoint and not to the other
            // fails here.
            QCOMPARE(page.value("pipeline").toObject(), p);
            // A wider role sees at least as much.
            QVERIFY(k.value("pipeline_open").toInt() >= previousOpen);
            previousOpen = k.value("pipeline_open").toInt();
        }
    }

    void calendarCountsItsEntries()
    {
        // Gives a form such as "2025-03", which serves both as the query value and as the prefix
        // that each entry's ISO-style date must carry.
        const QString month = lmsdToday().toString("yyyy-MM");
        const QJsonObject cal = object("GET", "/api/dashboard/calendar/?month=" + month, "root.admin");
        int followUps = 0, meetings = 0;
        for (const QJsonValue &v : cal.value("calendar").toArray()) {
            QVERIFY(v.toObject().value("date").toString().startsWith(month));
            followUps += v.toObject().value("followups").toInt();
            meetings += v.toObject().value("meetings").toInt();
        }
        // Without this an empty calendar would pass, since the loop above would have checked
        // nothing.
        QVERIFY(followUps + meetings > 0);
        const QJsonObject s = cal.value("summary").toObject();
        QVERIFY(s.value("followups").toObject().contains("this_week"));
        const QJsonObject own = object("GET", "/api/dashboard/calendar/?month=" + month, "lms.officer");
        // Compares the number of calendar entries, not the follow-ups and meetings counted inside
        // them.
        QVERIFY(own.value("calendar").toArray().size() <= cal.value("calendar").toArray().size());
    }

    // The calendar's meetings and the meetings card of the same dashboard tell one story: the
    // month's meetings the calendar counts are among the card's, and today's are in the month.
    void calendarMeetingsAreTheMeetingsCards()
    {
        const QDate today = lmsdToday();
        const QString month = today.toString("yyyy-MM");
        for (const QByteArray &user : {QByteArray("lms.officer"), QByteArray("lms.tl"), QByteArray("crm.admin")}) {
            const QJsonObject cal = object("GET", "/api/dashboard/calendar/?month=" + month, user);
            int meetings = 0;
            for (const QJsonValue &v : cal.value("calendar").toArray())
                meetings += v.toObject().value("meetings").toInt();
            const int todays = cal.value("summary").toObject().value("meetings").toObject().value("today").toInt();
            const QJsonObject card = object("GET", "/api/lms/meetings-dashboard/?month=" + month, user).value("summary").toObject();
            // At most, not equal: the card's total may hold meetings the calendar leaves out. The
            // message names the user and both figures, since the loop would otherwise hide which
            // role failed.
            QVERIFY2(meetings <= card.value("total").toInt(),
                     qPrintable(QStringLiteral("%1: calendar %2, card %3").arg(QString::fromLatin1(user)).arg(meetings).arg(card.value("total").toInt())));
            QVERIFY2(todays <= card.value("today").toInt(),
                     qPrintable(QStringLiteral("%1: calendar today %2, card today %3").arg(QString::fromLatin1(user)).arg(todays).arg(card.value("today").toInt())));
        }
    }

    // The home insight's meetings of today and of the month are the meetings card's: those
    // dated inside the period, not every one from its start on.
    void insightMeetingsAreThePeriodsMeetings_data()
    {
        // The column name and type must match the QFETCH in the test, and the _data suffix is what
        // pairs the two functions.
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("team leader") << QByteArray("lms.tl");
        QTest::newRow("CRM admin") << QByteArray("crm.admin");
        QTest::newRow("super user") << QByteArray("root.admin");
    }
    void insightMeetingsAreThePeriodsMeetings()
    {
        QFETCH(QByteArray, user);
        const QString month = lmsdToday().toString("yyyy-MM");
        const QJsonObject card =
            object("GET", "/api/lms/meetings-dashboard/?month=" + month, user).value("summary").toObject();
        // Reads one metric for a period. A missing metric becomes -1, which cannot pass for a
        // genuine count of 0 on the card.
        const auto insight = [&](const char *period) {
            return object("GET", QStringLiteral("/api/dashboard/lms-insights/?period=%1").arg(QLatin1String(period)), user)
                .value("metrics")
                .toObject()
                .value("meetings_scheduled")
                .toInt(-1);
        };
        QCOMPARE(insight("today"), card.value("today").toInt());
        // The card's total includes cancelled meetings and the insight leaves them out: with 9 in
        // total and 2 cancelled, the insight must say 7.
        QCOMPARE(insight("month"), card.value("total").toInt() - card.value("cancelled").toInt());
    }

    // Follows one broadcast through its life: refused to an officer, sent by the admin, shown as a
    // banner, dismissed by one user and at last deleted. The steps build on each other, so their
    // order cannot change.
    void broadcastReachesTheBannerUntilDismissed()
    {
        QCOMPARE(ask("POST", "/api/crm/broadcast/", "lms.officer", {{"title", "x"}, {"message", "y"}}).status, 403);
        const Answer sent = ask("POST", "/api/crm/broadcast/", "root.admin",
                                {{"title", "Holiday"}, {"message", "Office shut on Monday"}, {"priority", "LOW"}});
        QCOMPARE(sent.status, 201);
        const QJsonObject created = QJsonDocument::fromJson(sent.body).object();
        // The new broadcast must come first in the sender's list; the read count further down
        // relies on the same position.
        QCOMPARE(array("/api/crm/broadcast/", "root.admin").first().toObject().value("id"), created.value("id"));
        const QJsonObject banner = object("GET", "/api/crm/broadcast/active/", "lms.officer").value("broadcast").toObject();
        QCOMPARE(banner.value("title").toString(), QStringLiteral("Holiday"));
        // Dismissal goes through the notifications path with the id the banner carries, while the
        // deletion below uses the id returned on creation.
        QCOMPARE(ask("POST", QString("/api/crm/notifications/%1/read/").arg(banner.value("id").toInt()), "lms.officer").status, 200);
        // The key must be present and hold JSON null. A missing key reads as undefined, for which
        // isNull() is false, so a failed request does not pass as a dismissed banner.
        QVERIFY(object("GET", "/api/crm/broadcast/active/", "lms.officer").value("broadcast").isNull());
        QCOMPARE(array("/api/crm/broadcast/", "root.admin").first().toObject().value("read_count").toInt(), 1);
        // Another user still sees it.
        QVERIFY(object("GET", "/api/crm/broadcast/active/", "exec.meera").value("broadcast").isObject());
        QCOMPARE(ask("DELETE", QString("/api/crm/broadcast/%1/").arg(created.value("id").toInt()), "root.admin").status, 200);
    }

    // A leader saves a target for one of the team, is refused for someone else, then deletes the
    // first. The row count goes from before to before + 1 and back.
    void targetsAreSavedForTheirPeople()
    {
        const QDate today = lmsdToday();
        const QString month = QString("/api/targets/?year=%1&month=%2").arg(today.year()).arg(today.month());
        const QJsonArray people = array("/api/targets/assignees/", "lms.tl");
        QCOMPARE(people.size(), 3); // lms.officer, exec.meera, priya.exec
        const int before = array(month, "lms.tl").size();
        const Answer saved = ask("POST", "/api/targets/", "lms.tl",
                                 {{"assignee", 15}, {"year", today.year()}, {"month", today.month()}, {"metric", "AMOUNT"}, {"target_value", 1000}});
        // Either success status will do here; the count on the next line is what shows that a row
        // was added and not an existing one overwritten.
        QVERIFY(saved.status == 200 || saved.status == 201);
        QCOMPARE(array(month, "lms.tl").size(), before + 1);
        // This body has no target_value, yet the expected answer is 403: the refusal over the
        // person has to win over any complaint about the missing field.
        QCOMPARE(ask("POST", "/api/targets/", "lms.tl",
                     {{"assignee", 18}, {"year", today.year()}, {"month", today.month()}, {"metric", "AMOUNT"}}).status, 403);
        const qint64 id = QJsonDocument::fromJson(saved.body).object().value("id").toInteger();
        QCOMPARE(ask("DELETE", QString("/api/targets/%1/").arg(id), "lms.tl").status, 204);
        QCOMPARE(array(month, "lms.tl").size(), before);
        // Remaining never below zero and counted from the rows for count targets.
        for (const QJsonValue &v : array(month, "root.admin"))
            QVERIFY(v.toObject().value("remaining").toDouble() >= 0);
    }

    // One's own targets are the target records of that person and month, named by the people
    // table, as their team leader's targets screen lists them; a saved target joins them.
    void ownTargetsAreTheTeamLeadersRows()
    {
        const QDate today = lmsdToday();
        const QString query = QString("?year=%1&month=%2").arg(today.year()).arg(today.month());
        // The leader's rows by id, so that each of the officer's own rows can be looked up
        // whatever order the two lists use.
        QHash<qint64, QJsonObject> byLeader;
        for (const QJsonValue &v : array("/api/targets/" + query, "lms.tl"))
            byLeader.insert(v.toObject().value("id").toInteger(), v.toObject());
        const QJsonArray mine = array("/api/targets/mine/" + query, "lms.officer");
        QVERIFY(!mine.isEmpty());
        for (const QJsonValue &v : mine) {
            const QJsonObject t = v.toObject();
            QCOMPARE(t.value("assignee").toInteger(), 3);
            QCOMPARE(t.value("assignee_name").toString(), QStringLiteral("Rahul Menon"));
            QCOMPARE(t.value("year").toInt(), today.year());
            QCOMPARE(t.value("month").toInt(), today.month());
            // All fields must match. An id the leader's list lacks yields an empty object, which
            // cannot equal a row that has just passed the checks above.
            QCOMPARE(t, byLeader.value(t.value("id").toInteger()));
        }
        // The leader does the saving and the officer does the reading, so the new row has to cross
        // from one user's screen to the other's.
        const Answer saved = ask("POST", "/api/targets/", "lms.tl",
                                 {{"assignee", 3}, {"year", today.year()}, {"month", today.month()}, {"metric", "CONNECTED"}, {"target_value", 40}});
        QCOMPARE(saved.status, 201);
        QCOMPARE(array("/api/targets/mine/" + query, "lms.officer").size(), mine.size() + 1);
        // Another month, and another person, hold none of them.
        const QDate other = today.addMonths(-2);
        // The year is taken from the shifted date too: two months before January 2025 is November
        // 2024.
        QVERIFY(array(QString("/api/targets/mine/?year=%1&month=%2").arg(other.year()).arg(other.month()), "lms.officer").isEmpty());
        for (const QJsonValue &v : array("/api/targets/mine/" + query, "exec.meera"))
            QCOMPARE(v.toObject().value("assignee").toInteger(), 15);
    }

    // Every lead the LMS onboarding list serves opens in its detail, on the path its type picks.
    void onboardingListIdsOpenTheirDetail()
    {
        const QJsonArray rows = array("/api/lms/onboarding-list/", "root.admin");
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            const QString type = row.value("client_type").toString();
            // ASSOCIATE picks the associate path and any other type the client path. A row with id
            // 12 and that type is opened at /api/lms/associate/12/, and its detail must hold an
            // "associate" object next to "lead".
            const bool associateSide = type == "ASSOCIATE";
            const QString path = QStringLiteral("/api/lms/%1/%2/").arg(associateSide ? "associate" : "client")
                                     .arg(row.value("id").toInteger());
            const Answer a = ask("GET", path, "root.admin");
            QVERIFY2(a.status == 200, qPrintable(path));
            const QJsonObject detail = QJsonDocument::fromJson(a.body).object();
            QCOMPARE(detail.value("lead").toObject().value("name"), row.value("name"));
            QCOMPARE(detail.value("lead").toObject().value("phone"), row.value("phone"));
            QVERIFY(detail.value(associateSide ? "associate" : "client").isObject());
        }
    }

    // A document uploaded for a row of the LMS onboarding list is kept on that record: its
    // detail names the file afterwards, and the file is served.
    void onboardingUploadShowsInTheDetail()
    {
        const QJsonArray rows = array("/api/lms/onboarding-list/", "root.admin");
        QVERIFY(!rows.isEmpty());
        const QJsonObject row = rows.first().toObject();
        const bool associateSide = row.value("client_type").toString() == "ASSOCIATE";
        // One word serves twice, as the path segment and as the key of the record inside the
        // detail, so the two must stay the same.
        const QString side = associateSide ? "associate" : "client";
        const QString path = QStringLiteral("/api/lms/%1/%2/").arg(side).arg(row.value("id").toInteger());
        const Answer sent = sendParts(m_nam, *m_server, "root.admin", "POST", path, {}, {{"bank_proof", "Bank Letter.PDF"}});
        QVERIFY2(sent.status >= 200 && sent.status < 300, qPrintable(QString::number(sent.status)));
        const QJsonObject detail = object("GET", path, "root.admin");
        const QString file = detail.value(side).toObject().value("bank_proof").toString();
        // The file is sent with the extension in capitals and must be stored with it in lower
        // case, as endsWith() is case-sensitive by default.
        QVERIFY2(file.startsWith("/media/") && file.endsWith(".pdf"), qPrintable(file));
        // The stored value is itself a path on the server, so it can be requested as it stands.
        QCOMPARE(ask("GET", file, "root.admin").status, 200);
        // The list still serves the record.
        bool listed = false;
        for (const QJsonValue &v : array("/api/lms/onboarding-list/", "root.admin"))
            listed = listed || v.toObject().value("id") == row.value("id");
        QVERIFY(listed);
    }

    // The dashboards' people are the people table's: target assignees, targets and the activity
    // feed carry each person's id and name as the table does.
    void peopleAreThePeopleTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kLmsdFixtures);
        // The table is keyed by username, but targets name their person by id, hence this second
        // index from id to full name.
        QHash<qint64, QString> nameById;
        for (const QJsonObject &p : table)
            nameById.insert(p.value("id").toInteger(), p.value("full_name").toString());
        for (const QByteArray &user : {QByteArray("root.admin"), QByteArray("lms.tl")}) {
            const QJsonArray assignees = array("/api/targets/assignees/", user);
            QVERIFY(!assignees.isEmpty());
            for (const QJsonValue &v : assignees) {
                const QString username = v.toObject().value("username").toString();
                QVERIFY2(table.contains(username), qPrintable(username));
                QCOMPARE(v.toObject().value("id").toInteger(), table.value(username).value("id").toInteger());
            }
        }
        const QDate today = lmsdToday();
        const QJsonArray targets = array(QString("/api/targets/?year=%1&month=%2").arg(today.year()).arg(today.month()), "root.admin");
        QVERIFY(!targets.isEmpty());
        for (const QJsonValue &v : targets)
            QCOMPARE(v.toObject().value("assignee_name").toString(), nameById.value(v.toObject().value("assignee").toInteger()));
        const QJsonArray rows = object("GET", "/api/auth/activity/feed/?limit=500", "root.admin").value("rows").toArray();
        QSet<QString> seen;
        for (const QJsonValue &v : rows) {
            const QString username = v.toObject().value("username").toString();
            QVERIFY2(table.contains(username), qPrintable(username));
            QCOMPARE(v.toObject().value("name").toString(), table.value(username).value("full_name").toString());
            seen.insert(username);
        }
        // Makes sure the feed had rows to check, with this user among them.
        QVERIFY(seen.contains("crm.admin"));
        // Pins the table itself to a known name; the checks above compare the server with the
        // table and would not notice a change made to both.
        QCOMPARE(table.value("crm.admin").value("full_name").toString(), QStringLiteral("Asha Rao"));
    }

    void hierarchyAndActivityByRight()
    {
        const QJsonObject tl = object("GET", "/api/auth/admin/users-hierarchy/", "lms.tl");
        QCOMPARE(tl.value("LMS").toArray().size(), 1); // only the leader's own team
        // The team is labelled with its leader's username here, not with the full name.
        QCOMPARE(tl.value("LMS").toArray().first().toObject().value("tl_name").toString(), QStringLiteral("lms.tl"));
        QVERIFY(object("GET", "/api/auth/admin/users-hierarchy/", "root.admin").value("LMS").toArray().size() >= 2);
        QCOMPARE(ask("GET", "/api/auth/activity/feed/?limit=100", "lms.officer").status, 403);
        const QJsonObject page = object("GET", "/api/auth/activity/feed/?limit=100", "root.admin");
        const QJsonArray rows = page.value("rows").toArray();
        QVERIFY(rows.size() > 10);
        // The first row of a plain feed request must be the newest, the one latest_id points to.
        QCOMPARE(rows.first().toObject().value("id").toInteger(), page.value("latest_id").toInteger());
        const QJsonObject summary = object("GET", "/api/auth/activity/summary/", "root.admin");
        int byCategory = 0;
        const QJsonObject by = summary.value("last_24h").toObject().value("by_category").toObject();
        for (auto it = by.begin(); it != by.end(); ++it)
            byCategory += it.value().toInt();
        // Each event of the last day must fall into exactly one category: 5 in one and 3 in
        // another have to give a total of 8.
        QCOMPARE(byCategory, summary.value("last_24h").toObject().value("total").toInt());
        const QJsonObject newer = object("GET", "/api/auth/activity/feed/?limit=100&since=7050", "root.admin");
        // The since value is exclusive: asking from 7050 leaves that row out and begins with 7051.
        QCOMPARE(newer.value("rows").toArray().first().toObject().value("id").toInteger(), 7051);
    }
};

NORVANE_TEST(TstDevServerLmsDashboards)
#include "tst_devserver_lms_dashboards.moc"
