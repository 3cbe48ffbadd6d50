#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

// The meetings hub of the development backend: the dashboard and gap figures agree with the
// directory's rows, a reveal is refused outside the user's book and recorded inside it (and
// then counted by the report), notes and campaign moves change the records.
class TstDevServerMeetingsHub : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "crm.admin")
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }

    QJsonDocument get(const QString &path)
    {
        const Answer a = call("GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

    // Every row of a directory query, all pages.
    QJsonArray allRows(const QString &query, const QByteArray &user = "crm.admin")
    {
        QJsonArray rows;
        for (int page = 1; page < 50; ++page) {
            const Answer a =
                call("GET",
                     QStringLiteral("/api/crm/meetings-followups/directory/?%1&page=%2")
                         .arg(query)
                         .arg(page),
                     {}, user);
            const QJsonObject o = QJsonDocument::fromJson(a.body).object();
            for (const QJsonValue &v : o.value("results").toArray())
                rows.append(v);
            if (!o.value("has_more").toBool())
                break;
        }
        return rows;
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Every bucket has parties; every gap count is the number of rows its list serves.
    void figuresAgreeWithTheirRows()
    {
        const QJsonObject dash = get("/api/crm/meetings-followups/dashboard/").object();
        for (const char *bucket : {"overdue", "today", "upcoming"}) {
            const QJsonObject s = dash.value(bucket).toObject();
            QVERIFY2(s.value("count").toInt() > 0, bucket);
            QCOMPARE(s.value("count").toInt(), s.value("parties").toArray().size());
        }
        const QJsonObject gaps = get("/api/crm/meetings-followups/gaps/").object();
        for (const char *gap : {"not_contacted", "no_contact_30d", "never_met", "no_followup"}) {
            for (const char *type : {"client", "associate"}) {
                const int n = gaps.value(gap).toObject().value(type).toInt();
                QCOMPARE(allRows(QStringLiteral("type=%1&gap=%2").arg(type, gap)).size(), n);
            }
            QVERIFY2(gaps.value(gap).toObject().value("client").toInt() > 0, gap);
        }
        QCOMPARE(allRows("type=client").size(), gaps.value("total").toObject().value("client").toInt());
        // Campaigns of every status, and counts that agree with the campaign's meetings.
        const QJsonArray campaigns = get("/api/crm/meeting-campaigns/?status=all").array();
        QSet<QString> statuses, priorities;
        for (const QJsonValue &v : campaigns) {
            const QJsonObject c = v.toObject();
            statuses << c.value("status").toString();
            priorities << c.value("priority").toString();
            const QJsonObject page = get(QStringLiteral("/api/crm/meetings/?when=all&campaign=%1&page=1").arg(c.value("id").toInt())).object();
            QCOMPARE(page.value("results").toArray().size(), c.value("meeting_count").toInt());
        }
        QCOMPARE(statuses, (QSet<QString>{"ACTIVE", "COMPLETED", "ARCHIVED"}));
        QVERIFY(priorities.contains("HIGH") && priorities.contains("MEDIUM") && priorities.contains("LOW"));
    }

    // A party's timeline names the meetings it points at, on their day, and the directory's
    // "met" day is the last completed one.
    void timelinesNameTheirMeetings()
    {
        const QJsonArray timeline = get("/api/crm/parties/client/601/timeline/").array();
        QVERIFY(!timeline.isEmpty());
        QString lastMet;
        for (const QJsonValue &v : timeline) {
            const QJsonObject e = v.toObject();
            if (!e.value("reference_id").isDouble())
                continue;
            const QJsonObject meeting = get(QStringLiteral("/api/crm/meetings/%1/").arg(e.value("reference_id").toInt())).object();
            QVERIFY2(!meeting.isEmpty(), qPrintable(e.value("title").toString()));
            QVERIFY2(e.value("title").toString().endsWith(": " + meeting.value("title").toString()),
                     qPrintable(e.value("title").toString()));
            if (e.value("event_type").toString() == QStringLiteral("MEETING_COMPLETED")) {
                QCOMPARE(e.value("created_at").toString().left(10), meeting.value("ended_at").toString().left(10));
                lastMet = std::max(lastMet, e.value("created_at").toString().left(10));
            }
        }
        QVERIFY(!lastMet.isEmpty());
        QJsonObject row;
        for (const QJsonValue &v : allRows("type=client"))
            if (v.toObject().value("id").toInt() == 601)
                row = v.toObject();
        QCOMPARE(row.value("last_met_at").toString().left(10), lastMet);
    }

    // Outside the book: refused and not recorded. Inside: the value, counted by the report.
    void revealsAreCheckedAndRecorded()
    {
        const int before = get("/api/crm/reports/contact-views/?page=1").object().value("totals").toObject().value("views").toInt();
        // 631 is outside Vikram Menon's book (he is no RM, SM, AM or owner of it).
        const Answer refused =
            call("GET", "/api/crm/parties/client/631/contact/?field=mobile", {}, "crm.multi");
        QCOMPARE(refused.status, 403);
        QVERIFY(refused.body.contains("outside your book"));
        const QJsonObject shown = get("/api/crm/parties/client/601/contact/?field=mobile").object();
        QVERIFY(!shown.value("mobile").toString().isEmpty());
        const QJsonObject report = get("/api/crm/reports/contact-views/?page=1").object();
        QCOMPARE(report.value("totals").toObject().value("views").toInt(), before + 1);
        int sum = 0;
        for (const QJsonValue &r : report.value("rows").toArray())
            sum += r.toObject().value("total").toInt();
        QCOMPARE(sum, before + 1);
        // Each viewer is a person of the people table, named as it names them, and a reveal is
        // counted under whoever revealed it.
        const QHash<QString, QJsonObject> people = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QHash<qint64, QString> nameOf;
        for (const QJsonObject &p : people)
            nameOf.insert(p.value("id").toInteger(), p.value("full_name").toString());
        QCOMPARE(devserver_test::call(m_nam, *m_server, "crm.multi", "GET", "/api/crm/parties/client/601/contact/?field=email").status,
                 200);
        bool multi = false;
        for (const QJsonValue &r : get("/api/crm/reports/contact-views/?page=1").object().value("rows").toArray()) {
            const QJsonObject row = r.toObject();
            const qint64 id = row.value("viewer_id").toInteger();
            QVERIFY2(nameOf.contains(id), qPrintable(QString::number(id)));
            QCOMPARE(row.value("viewer").toString(), nameOf.value(id));
            multi = multi || (id == people.value("crm.multi").value("id").toInteger() && row.value("party_id").toInt() == 601);
        }
        QVERIFY(multi);
        // The profile carries no contact value.
        const QJsonObject profile = get("/api/crm/parties/client/601/profile/").object();
        QVERIFY(profile.value("has_mobile").toBool());
        QVERIFY(!profile.contains("mobile"));
    }

    // A logged follow-up's next day decides where the dashboard lists its party from then on
    // (a party logged for a later day leaves today's list); one logged without a day stays put.
    void aFollowUpsNextDayPlacesItsParty_data()
    {
        QTest::addColumn<qint64>("party");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days"); // from today; none without a day
        QTest::addColumn<QString>("to");
        QTest::newRow("today to a later day") << qint64(604) << "today" << 5 << "upcoming";
        QTest::newRow("overdue to today") << qint64(601) << "overdue" << 0 << "today";
        QTest::newRow("upcoming to tomorrow") << qint64(610) << "upcoming" << 1 << "upcoming";
        QTest::newRow("without a day") << qint64(604) << "today" << -1 << "today";
    }
    void aFollowUpsNextDayPlacesItsParty()
    {
        QFETCH(qint64, party);
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(QString, to);
        const auto bucketOf = [this](qint64 id) {
            const QJsonObject dash = get("/api/crm/meetings-followups/dashboard/").object();
            QStringList in;
            for (const char *bucket : {"overdue", "today", "upcoming"})
                for (const QJsonValue &v : dash.value(bucket).toObject().value("parties").toArray())
                    if (v.toObject().value("party_id").toInteger() == id)
                        in << QString::fromLatin1(bucket);
            return in.join(',');
        };
        QCOMPARE(bucketOf(party), from);
        QJsonObject body{{"client", party}, {"channel", "CALL"}, {"note", "Called back"}};
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        if (days >= 0)
            body.insert("next_followup_date", today.addDays(days).toString(Qt::ISODate));
        const Answer logged = call("POST", "/api/crm/followups/", body);
        QCOMPARE(logged.status, 201);
        QCOMPARE(QJsonDocument::fromJson(logged.body).object().value("next_followup_date").toString(),
                 body.value("next_followup_date").toString());
        QCOMPARE(bucketOf(party), to);
    }

    void notesAndMovesChangeTheRecords()
    {
        const int before = get("/api/crm/parties/client/604/timeline/").array().size();
        const Answer made = call("POST", "/api/crm/parties/client/604/timeline/", {{"note", "Prefers Hindi"}});
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        QCOMPARE(get("/api/crm/parties/client/604/timeline/").array().size(), before + 1);
        QCOMPARE(call("PATCH", QStringLiteral("/api/crm/parties/client/604/timeline/%1/").arg(id), {{"note", "Hindi, mornings"}}).status, 200);
        QCOMPARE(call("DELETE", QStringLiteral("/api/crm/parties/client/604/timeline/%1/").arg(id)).status, 204);
        QCOMPARE(get("/api/crm/parties/client/604/timeline/").array().size(), before);
        QCOMPARE(call("POST", "/api/crm/parties/client/631/timeline/", {{"note", "x"}}, "crm.multi")
                     .status,
                 403);

        // 504 is nobody's to manage: a move naming it is refused whole.
        QCOMPARE(call("POST", "/api/crm/meetings/move-campaign/",
                      {{"meeting_ids", QJsonArray{502, 504}}, {"campaign", 6}})
                     .status,
                 403);
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 0);
        const Answer moved = call("POST", "/api/crm/meetings/move-campaign/",
                                  {{"meeting_ids", QJsonArray{502, 503}}, {"campaign", 6}});
        QCOMPARE(QJsonDocument::fromJson(moved.body).object().value("moved").toInt(), 2);
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 2);
        QCOMPARE(call("POST", "/api/crm/meetings/move-campaign/", {{"meeting_ids", QJsonArray{502}}, {"campaign", 10}}).status, 403);
    }

    // Client Connect's totals count the reader's own book: Vikram's parties for him, every
    // party for a CRM ADMIN; the team scope counts everyone's.
    void gapTotalsCountTheReadersBook_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("associates");
        QTest::newRow("own book") << QByteArray("crm.multi") << QString() << 10 << 4;
        QTest::newRow("team") << QByteArray("crm.multi") << QStringLiteral("team=1") << 41 << 5;
        QTest::newRow("CRM ADMIN") << QByteArray("crm.admin") << QString() << 41 << 5;
        QTest::newRow("no CRM") << QByteArray("hrms.user") << QString() << 0 << 0;
    }
    void gapTotalsCountTheReadersBook()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, scope);
        QFETCH(int, clients);
        QFETCH(int, associates);
        const QJsonObject total =
            QJsonDocument::fromJson(
                call("GET", "/api/crm/meetings-followups/gaps/?" + scope, {}, user).body)
                .object()
                .value("total")
                .toObject();
        QCOMPARE(total.value("client").toInt(), clients);
        QCOMPARE(total.value("associate").toInt(), associates);
    }

    // A gap list serves the parties its total counts, by the same book: Vikram's own without the
    // team scope (none he only follows), everyone's with it.
    void gapListsAgreeWithTheirTotals_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("scope");
        QTest::newRow("own book") << QByteArray("crm.multi") << QString();
        QTest::newRow("team") << QByteArray("crm.multi") << QStringLiteral("team=1&");
        QTest::newRow("CRM ADMIN") << QByteArray("crm.admin") << QString();
        QTest::newRow("no CRM") << QByteArray("hrms.user") << QString();
    }
    void gapListsAgreeWithTheirTotals()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, scope);
        const QJsonObject gaps =
            QJsonDocument::fromJson(
                call("GET", "/api/crm/meetings-followups/gaps/?" + scope, {}, user).body)
                .object();
        for (const char *key :
             {"total", "not_contacted", "no_contact_30d", "never_met", "no_followup"}) {
            for (const char *type : {"client", "associate"}) {
                const QString gap =
                    qstrcmp(key, "total") == 0 ? QString() : QStringLiteral("&gap=") + key;
                const QJsonArray rows = allRows(scope + QStringLiteral("type=") + type + gap, user);
                QVERIFY2(
                    rows.size() == gaps.value(key).toObject().value(type).toInt(),
                    qPrintable(QStringLiteral("%1 %2: %3 rows").arg(key, type).arg(rows.size())));
                if (scope.isEmpty())
                    for (const QJsonValue &v : rows)
                        QVERIFY2(v.toObject().value("can_work").toBool(),
                                 qPrintable(v.toObject().value("name").toString()));
            }
        }
    }

    // Vikram's own meeting goes into a campaign he made, never into Asha's, and out again.
    void aMoveNeedsTheCampaignsManager()
    {
        const Answer made =
            call("POST", "/api/crm/meeting-campaigns/", {{"name", "Vikram's drive"}}, "crm.multi");
        QCOMPARE(made.status, 201);
        const qint64 mine = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        const auto move = [&](const QJsonValue &campaign) {
            return call("POST", "/api/crm/meetings/move-campaign/",
                        {{"meeting_ids", QJsonArray{9002}}, {"campaign", campaign}}, "crm.multi");
        };
        QCOMPARE(move(6).status, 403);
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 0);
        QCOMPARE(move(mine).status, 200);
        QCOMPARE(get(QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(mine))
                     .object()
                     .value("meeting_count")
                     .toInt(),
                 1);
        QCOMPARE(move(6).status, 403);
        QCOMPARE(move(QJsonValue()).status, 200);
        QCOMPARE(get(QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(mine))
                     .object()
                     .value("meeting_count")
                     .toInt(),
                 0);
    }
};

NORVANE_TEST(TstDevServerMeetingsHub)

#include "tst_devserver_meetings_hub.moc"
