/*
 * Runs the development backend and checks over HTTP that the meetings hub's answers agree with one
 * another and with the records behind them. The helpers build on each other: call sends one
 * request as a chosen user, get turns a good answer into JSON, allRows walks the directory's
 * pages, and rowOf and listedGapsOf search those rows. Tests either compare a figure from one
 * endpoint with rows counted from another, or change a record and read the affected endpoints
 * again. Party, meeting and campaign ids, and some totals, are written into the tests, so they are
 * tied to the fixture data. The server is set up in init and dropped in cleanup, and requests are
 * valid only between the two.
 */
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
    // Shared by all tests in the class, while the server behind m_server is replaced around each
    // one.
    QNetworkAccessManager m_nam;

    // Blocks until the answer has arrived, so tests read as straight sequences. The status is
    // handed back unchecked, and a caller that expects a refusal compares it itself.
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "crm.admin")
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        // A body passed with GET or DELETE is dropped. Other methods send at least "{}", which is
        // what the start call of a meeting posts when it names no body.
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }

    // Reads as crm.admin. An answer other than 200 becomes a null document, whose object() and
    // array() are empty, so later lookups give 0 or an empty string. Tests that care about the
    // status use call instead.
    QJsonDocument get(const QString &path)
    {
        const Answer a = call("GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

    // Null or empty text gives an invalid time. Qt treats two invalid times as equal and as
    // earlier than a valid one, which lets "no such day" on a row match an empty text worked out
    // by a test. Valid times compare as instants: 11:00+05:30 equals 05:30Z.
    static QDateTime at(const QJsonValue &v)
    {
        return QDateTime::fromString(v.toString(), Qt::ISODate);
    }

    // The later of two times, as text; an empty one loses.
    static QString later(const QString &a, const QString &b)
    {
        // With both empty the result is empty too, so a running maximum can start from an empty
        // string.
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? b : a;
        // Compared as times and not as text, because texts with different offsets do not sort by
        // instant. On a tie the first one is kept.
        return at(QJsonValue(b)) > at(QJsonValue(a)) ? b : a;
    }

    // The day at a fixed offset of 19800 seconds, which is 5 h 30 min ahead of UTC. At 20:00 UTC
    // on the 1st it is already 01:30 on the 2nd here, so a plain UTC date would be a day behind.
    static QDate indiaToday()
    {
        return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
    }

    // The directory row of one party (every party, the team's included), empty when absent.
    QJsonObject rowOf(const QString &type, qint64 id, const QString &gap = {})
    {
        // With a gap given, the search covers that gap's list alone, so an empty result then means
        // the party is not in that gap, even though it may well be in the directory.
        const QString query = QStringLiteral("team=1&type=") + type +
                              (gap.isEmpty() ? QString() : QStringLiteral("&gap=") + gap);
        for (const QJsonValue &v : allRows(query))
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

    // The gaps a party is in, by the directory's gap lists.
    QSet<QString> listedGapsOf(const QString &type, qint64 id)
    {
        // Asks the directory once per gap instead of working the gaps out from the row, so the
        // result shows what the server lists. An empty set means the party is in none of the four.
        QSet<QString> out;
        for (const char *gap : {"not_contacted", "no_contact_30d", "never_met", "no_followup"})
            if (!rowOf(type, id, QString::fromLatin1(gap)).isEmpty())
                out << QString::fromLatin1(gap);
        return out;
    }

    // Every row of a directory query, all pages.
    QJsonArray allRows(const QString &query, const QByteArray &user = "crm.admin")
    {
        QJsonArray rows;
        // Pages count from 1. The upper bound ends the loop after 49 pages, should has_more never
        // turn false.
        for (int page = 1; page < 50; ++page) {
            const Answer a =
                call("GET",
                     QStringLiteral("/api/crm/meetings-followups/directory/?%1&page=%2")
                         .arg(query)
                         .arg(page),
                     {}, user);
            // A body that is not a JSON object reads as an empty one. It adds no rows and its
            // has_more is false, so the loop ends with what was gathered so far.
            const QJsonObject o = QJsonDocument::fromJson(a.body).object();
            for (const QJsonValue &v : o.value("results").toArray())
                rows.append(v);
            if (!o.value("has_more").toBool())
                break;
        }
        return rows;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. Two tests expect
    // campaign 6 to start with no meetings and one of them fills it, so they rely on not sharing a
    // server's records.
    void init()
    {
        startAfresh(m_server);
    }
    // Also runs after a failed check, which returns early from the test function, so the server is
    // released on that path as well.
    void cleanup() { m_server.reset(); }

    // Every bucket has parties; every gap count is the number of rows its list serves.
    void figuresAgreeWithTheirRows()
    {
        const QJsonObject dash = get("/api/crm/meetings-followups/dashboard/").object();
        for (const char *bucket : {"overdue", "today", "upcoming"}) {
            const QJsonObject s = dash.value(bucket).toObject();
            // Checked before the comparison below, because a missing bucket would read as 0 on
            // both sides and pass as equal.
            QVERIFY2(s.value("count").toInt() > 0, bucket);
            QCOMPARE(s.value("count").toInt(), s.value("parties").toArray().size());
        }
        const QJsonObject gaps = get("/api/crm/meetings-followups/gaps/").object();
        for (const char *gap : {"not_contacted", "no_contact_30d", "never_met", "no_followup"}) {
            for (const char *type : {"client", "associate"}) {
                // The figures and the lists are both read as crm.admin without the team scope, so
                // they cover the same book. A change of user or scope on one side has to be made
                // on the other.
                const int n = gaps.value(gap).toObject().value(type).toInt();
                QCOMPARE(allRows(QStringLiteral("type=%1&gap=%2").arg(type, gap)).size(), n);
            }
            // Clients alone must fill every gap. An associate count may be 0, as long as its list
            // is empty too.
            QVERIFY2(gaps.value(gap).toObject().value("client").toInt() > 0, gap);
        }
        // Without a gap filter the client list has to match the client total.
        QCOMPARE(allRows("type=client").size(), gaps.value("total").toObject().value("client").toInt());
        // Campaigns of every status, and counts that agree with the campaign's meetings.
        const QJsonArray campaigns = get("/api/crm/meeting-campaigns/?status=all").array();
        QSet<QString> statuses, priorities;
        for (const QJsonValue &v : campaigns) {
            const QJsonObject c = v.toObject();
            statuses << c.value("status").toString();
            priorities << c.value("priority").toString();
            // Fetches page 1 only, so the size matches meeting_count just as long as a campaign's
            // meetings fit on one page.
            const QJsonObject page = get(QStringLiteral("/api/crm/meetings/?when=all&campaign=%1&page=1").arg(c.value("id").toInt())).object();
            QCOMPARE(page.value("results").toArray().size(), c.value("meeting_count").toInt());
        }
        // Compared as whole sets, so a status beyond these three fails. The priorities below need
        // only include the three named, and others may appear.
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
            // Entries without a numeric reference_id point at no meeting and are skipped. Where
            // there is one, it must lead to a meeting that can be read.
            if (!e.value("reference_id").isDouble())
                continue;
            const QJsonObject meeting = get(QStringLiteral("/api/crm/meetings/%1/").arg(e.value("reference_id").toInt())).object();
            QVERIFY2(!meeting.isEmpty(), qPrintable(e.value("title").toString()));
            // Only the end of the title is fixed: whatever names the step, then a colon, a space
            // and the meeting's own title.
            QVERIFY2(e.value("title").toString().endsWith(": " + meeting.value("title").toString()),
                     qPrintable(e.value("title").toString()));
            // The first ten characters of an ISO time are its day, so the time of day may differ
            // between entry and meeting. Both texts must use the same offset for their days to
            // match.
            if (e.value("event_type").toString() == QStringLiteral("MEETING_COMPLETED")) {
                QCOMPARE(e.value("created_at").toString().left(10), meeting.value("ended_at").toString().left(10));
                // Days written as year, month, day sort as text in date order, for example
                // "2024-09-30" before "2024-10-01". The empty start value sorts before them all.
                lastMet = std::max(lastMet, e.value("created_at").toString().left(10));
            }
        }
        // Without a completed meeting the last comparison could succeed on two empty strings.
        QVERIFY(!lastMet.isEmpty());
        QJsonObject row;
        // If the party is not found, row stays empty and the comparison below fails, since lastMet
        // is known to be filled.
        for (const QJsonValue &v : allRows("type=client"))
            if (v.toObject().value("id").toInt() == 601)
                row = v.toObject();
        QCOMPARE(row.value("last_met_at").toString().left(10), lastMet);
    }

    // Outside the book: refused and not recorded. Inside: the value, counted by the report.
    void revealsAreCheckedAndRecorded()
    {
        // Taken first so that later checks are relative and do not depend on how many views the
        // fixtures already hold.
        const int before = get("/api/crm/reports/contact-views/?page=1").object().value("totals").toObject().value("views").toInt();
        // 631 is outside Vikram Menon's book (he is no RM, SM, AM or owner of it).
        const Answer refused =
            call("GET", "/api/crm/parties/client/631/contact/?field=mobile", {}, "crm.multi");
        QCOMPARE(refused.status, 403);
        // The wording is checked along with the status, so a 403 given for another reason does not
        // pass.
        QVERIFY(refused.body.contains("outside your book"));
        const QJsonObject shown = get("/api/crm/parties/client/601/contact/?field=mobile").object();
        QVERIFY(!shown.value("mobile").toString().isEmpty());
        const QJsonObject report = get("/api/crm/reports/contact-views/?page=1").object();
        // One exact figure covers both calls. Starting from 7, the refused call must leave 7 and
        // the reveal make it 8, while 9 would mean the refusal was recorded too.
        QCOMPARE(report.value("totals").toObject().value("views").toInt(), before + 1);
        // The rows' totals must add up to the same figure, which holds while the report's rows all
        // fit on its first page.
        int sum = 0;
        for (const QJsonValue &r : report.value("rows").toArray())
            sum += r.toObject().value("total").toInt();
        QCOMPARE(sum, before + 1);
        // Each viewer is a person of the people table, named as it names them, and a reveal is
        // counted under whoever revealed it.
        const QHash<QString, QJsonObject> people = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        // The people table is keyed by login while the report gives numeric viewer ids, so the
        // names are indexed again by id.
        QHash<qint64, QString> nameOf;
        for (const QJsonObject &p : people)
            nameOf.insert(p.value("id").toInteger(), p.value("full_name").toString());
        // The qualification is needed because the member function of the same name hides the one
        // in the namespace. This reveal is made by crm.multi, who was refused party 631 above but
        // may see 601.
        QCOMPARE(devserver_test::call(m_nam, *m_server, "crm.multi", "GET", "/api/crm/parties/client/601/contact/?field=email").status,
                 200);
        bool multi = false;
        for (const QJsonValue &r : get("/api/crm/reports/contact-views/?page=1").object().value("rows").toArray()) {
            const QJsonObject row = r.toObject();
            const qint64 id = row.value("viewer_id").toInteger();
            QVERIFY2(nameOf.contains(id), qPrintable(QString::number(id)));
            QCOMPARE(row.value("viewer").toString(), nameOf.value(id));
            // Viewer and party must match in the same row. The flag gathers over all rows because
            // their order is not assumed.
            multi = multi || (id == people.value("crm.multi").value("id").toInteger() && row.value("party_id").toInt() == 601);
        }
        QVERIFY(multi);
        // The profile carries no contact value.
        const QJsonObject profile = get("/api/crm/parties/client/601/profile/").object();
        // The profile says that a number exists without giving it, so the key itself must be
        // absent, not merely empty.
        QVERIFY(profile.value("has_mobile").toBool());
        QVERIFY(!profile.contains("mobile"));
    }

    // A logged follow-up's next day decides where the dashboard lists its party from then on
    // (a party logged for a later day leaves today's list); one logged without a day stays put.
    void aFollowUpsNextDayPlacesItsParty_data()
    {
        // The column type has to match the streamed value exactly, hence the qint64 casts in the
        // rows below. A plain 604 is an int, and Qt Test rejects it.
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
        // Joins the name of each bucket for every listing found: "today" for one, "today,upcoming"
        // for two, an empty string for none. Comparing with a single name therefore also proves
        // the party is listed exactly once.
        const auto bucketOf = [this](qint64 id) {
            const QJsonObject dash = get("/api/crm/meetings-followups/dashboard/").object();
            QStringList in;
            for (const char *bucket : {"overdue", "today", "upcoming"})
                for (const QJsonValue &v : dash.value(bucket).toObject().value("parties").toArray())
                    if (v.toObject().value("party_id").toInteger() == id)
                        in << QString::fromLatin1(bucket);
            return in.join(',');
        };
        // Confirms the starting bucket, so that the result after logging is a real move and not
        // where the fixtures had it anyway.
        QCOMPARE(bucketOf(party), from);
        QJsonObject body{{"client", party}, {"channel", "CALL"}, {"note", "Called back"}};
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        // Zero is a real choice meaning today, so only a negative number stands for no day. In
        // that case the key is left out of the body altogether.
        if (days >= 0)
            body.insert("next_followup_date", today.addDays(days).toString(Qt::ISODate));
        const Answer logged = call("POST", "/api/crm/followups/", body);
        QCOMPARE(logged.status, 201);
        // The server must echo the day it was given. Without a day both sides read as an empty
        // string, whether the answer holds null or lacks the key.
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
        // The timeline's length is followed through the note's life: one more after adding, and
        // back to the start after deleting. The id from the creation answer ties the edit and the
        // deletion to this note.
        QCOMPARE(get("/api/crm/parties/client/604/timeline/").array().size(), before + 1);
        QCOMPARE(call("PATCH", QStringLiteral("/api/crm/parties/client/604/timeline/%1/").arg(id), {{"note", "Hindi, mornings"}}).status, 200);
        QCOMPARE(call("DELETE", QStringLiteral("/api/crm/parties/client/604/timeline/%1/").arg(id)).status, 204);
        QCOMPARE(get("/api/crm/parties/client/604/timeline/").array().size(), before);
        // The book limits writing as it does reveals: 631 is refused to crm.multi here as well.
        QCOMPARE(call("POST", "/api/crm/parties/client/631/timeline/", {{"note", "x"}}, "crm.multi")
                     .status,
                 403);

        // 504 is nobody's to manage: a move naming it is refused whole.
        QCOMPARE(call("POST", "/api/crm/meetings/move-campaign/",
                      {{"meeting_ids", QJsonArray{502, 504}}, {"campaign", 6}})
                     .status,
                 403);
        // The refused request also named 502, which can be moved, as the next request shows. A
        // count still at 0 proves that it was not moved on its own.
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 0);
        const Answer moved = call("POST", "/api/crm/meetings/move-campaign/",
                                  {{"meeting_ids", QJsonArray{502, 503}}, {"campaign", 6}});
        QCOMPARE(QJsonDocument::fromJson(moved.body).object().value("moved").toInt(), 2);
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 2);
        // The same user has just moved 502 into campaign 6, so this refusal comes from campaign 10
        // and not from the meeting.
        QCOMPARE(call("POST", "/api/crm/meetings/move-campaign/", {{"meeting_ids", QJsonArray{502}}, {"campaign", 10}}).status, 403);
    }

    // Client Connect's totals count the reader's own book: Vikram's parties for him, every
    // party for a CRM ADMIN; the team scope counts everyone's.
    void gapTotalsCountTheReadersBook_data()
    {
        // The figures are exact counts over the fixtures, so adding or removing a party there
        // changes the expected 41 and 5, and possibly the 10 and 4 of the single book.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("associates");
        QTest::newRow("own book") << QByteArray("crm.multi") << QString() << 10 << 4;
        QTest::newRow("team") << QByteArray("crm.multi") << QStringLiteral("team=1") << 41 << 5;
        QTest::newRow("CRM ADMIN") << QByteArray("crm.admin") << QString() << 41 << 5;
        // Only the body is compared, not the status. An answer that carries no total also reads as
        // 0 and 0.
        QTest::newRow("no CRM") << QByteArray("hrms.user") << QString() << 0 << 0;
    }
    void gapTotalsCountTheReadersBook()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, scope);
        QFETCH(int, clients);
        QFETCH(int, associates);
        // With an empty scope the address simply ends in "?", which is the same request without
        // parameters.
        const QJsonObject total =
            QJsonDocument::fromJson(
                call("GET", "/api/crm/meetings-followups/gaps/?" + scope, {}, user).body)
                .object()
                .value("total")
                .toObject();
        QCOMPARE(total.value("client").toInt(), clients);
        QCOMPARE(total.value("associate").toInt(), associates);
    }

    // The hub's reads are the CRM's: someone outside it (hrms.user) is refused, not shown every
    // party of a team scope; a CRM person reads them.
    void hubReadsAreTheCrms_data()
    {
        // Each path doubles as the name of its data row, so a failure shows directly which read it
        // was.
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"/api/crm/meetings-followups/dashboard/", "/api/crm/meetings-followups/gaps/?team=1",
              "/api/crm/meetings-followups/directory/?team=1&type=client&page=1",
              "/api/crm/meetings-followups/directory/campaigns/",
              "/api/crm/parties/client/601/profile/", "/api/crm/parties/client/601/timeline/",
              "/api/crm/meetings/?party_type=client&party_id=601"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void hubReadsAreTheCrms()
    {
        QFETCH(QString, path);
        const Answer outside = call("GET", path, {}, "hrms.user");
        QCOMPARE(outside.status, 403);
        // A refusal must not give away a party's name in its body either.
        QVERIFY(!outside.body.contains("Farhan"));
        // The same path must work for a CRM user. This shows that the 403 above was due to the
        // user and not to a wrong address.
        QCOMPARE(call("GET", path, {}, "crm.multi").status, 200);
    }

    // A gap list serves the parties its total counts, by the same book: Vikram's own without the
    // team scope (none he only follows), everyone's with it.
    void gapListsAgreeWithTheirTotals_data()
    {
        // A scope here ends in "&" because "type=" is appended straight after it, giving for
        // example "team=1&type=client&gap=never_met".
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
        // "total" is not a gap. It stands for the list without a gap filter, so the same
        // comparison covers the overall count and the four gaps.
        for (const char *key :
             {"total", "not_contacted", "no_contact_30d", "never_met", "no_followup"}) {
            for (const char *type : {"client", "associate"}) {
                const QString gap =
                    qstrcmp(key, "total") == 0 ? QString() : QStringLiteral("&gap=") + key;
                // The list is read as the same user and in the same scope as the figures.
                // Otherwise two different books would be compared.
                const QJsonArray rows = allRows(scope + QStringLiteral("type=") + type + gap, user);
                QVERIFY2(
                    rows.size() == gaps.value(key).toObject().value(type).toInt(),
                    qPrintable(QStringLiteral("%1 %2: %3 rows").arg(key, type).arg(rows.size())));
                // Without the team scope, rows must also be ones the reader can work on. Equal
                // counts alone would not notice one party standing in for another.
                if (scope.isEmpty())
                    for (const QJsonValue &v : rows)
                        QVERIFY2(v.toObject().value("can_work").toBool(),
                                 qPrintable(v.toObject().value("name").toString()));
            }
        }
    }

    // Every party's facts are its records': its name is the one its meetings carry, its counts
    // and days are those of its meetings and follow-ups, its gaps follow from them, and its
    // timeline holds every one of them.
    void everyPartysFactsAreItsRecords()
    {
        // Time and day are taken once, so all parties are judged against the same moment.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDate today = indiaToday();
        // Keyed by type and id together, as in "client601", so that a client and an associate with
        // the same id stay apart.
        QHash<QString, int> followUpsOnDashboard;
        const QJsonObject dash = get("/api/crm/meetings-followups/dashboard/").object();
        for (const char *bucket : {"overdue", "today", "upcoming"})
            for (const QJsonValue &v : dash.value(bucket).toObject().value("parties").toArray()) {
                const QJsonObject r = v.toObject();
                followUpsOnDashboard.insert(r.value("party_type").toString() +
                                                QString::number(r.value("party_id").toInteger()),
                                            r.value("followup_count").toInt());
            }
        // The eight gap lists are read once up front and keyed like "clientnever_met", instead of
        // being fetched again for each party.
        QHash<QString, QSet<qint64>> listed;
        for (const char *type : {"client", "associate"})
            for (const char *gap : {"not_contacted", "no_contact_30d", "never_met", "no_followup"})
                for (const QJsonValue &v :
                     allRows(QStringLiteral("team=1&type=%1&gap=%2").arg(type, gap)))
                    listed[QString::fromLatin1(type) + gap].insert(
                        v.toObject().value("id").toInteger());
        // These two record what the loop really met, so that the checks after it can tell a true
        // agreement from a run in which nothing was compared.
        QSet<QString> gapsSeen;
        int dashboardChecked = 0;
        for (const QString &type : {QStringLiteral("client"), QStringLiteral("associate")}) {
            const QJsonArray rows = allRows(QStringLiteral("team=1&type=") + type);
            QVERIFY(!rows.isEmpty());
            for (const QJsonValue &v : rows) {
                const QJsonObject row = v.toObject();
                const qint64 id = row.value("id").toInteger();
                const QString name = row.value("name").toString();
                const QString who = QStringLiteral("%1 %2 %3").arg(type).arg(id).arg(name);
                // The list's size is later compared with meeting_count, so this one answer has to
                // hold all of the party's meetings.
                const QJsonArray meetings =
                    get(QStringLiteral("/api/crm/meetings/?party_type=%1&party_id=%2")
                            .arg(type)
                            .arg(id))
                        .object()
                        .value("results")
                        .toArray();
                const QJsonArray timeline =
                    get(QStringLiteral("/api/crm/parties/%1/%2/timeline/").arg(type).arg(id))
                        .array();
                // Collects the meetings the timeline points at. The meeting loop below then
                // requires each meeting to be among them.
                QSet<qint64> referenced;
                QString lastFollowUp;
                int followUps = 0;
                for (const QJsonValue &e : timeline) {
                    if (e.toObject().value("reference_id").isDouble())
                        referenced << e.toObject().value("reference_id").toInteger();
                    if (e.toObject().value("event_type").toString() ==
                        QStringLiteral("FOLLOW_UP")) {
                        ++followUps;
                        lastFollowUp =
                            later(lastFollowUp, e.toObject().value("created_at").toString());
                    }
                }
                QString lastMet, next;
                for (const QJsonValue &m : meetings) {
                    const QJsonObject o = m.toObject();
                    // The field depends on the party's type: client_name or associate_name.
                    QVERIFY2(o.value(type + QStringLiteral("_name")).toString() == name,
                             qPrintable(who));
                    QVERIFY2(referenced.contains(o.value("id").toInteger()), qPrintable(who));
                    const QString status = o.value("status").toString();
                    const QString slot = o.value("scheduled_datetime").toString();
                    // A completed meeting counts from when it ended, not from its slot. A
                    // scheduled one counts only if its slot has not passed, and the earliest wins:
                    // of slots one and three days ahead, the first is kept.
                    if (status == QStringLiteral("COMPLETED"))
                        lastMet = later(lastMet, o.value("ended_at").toString());
                    else if (status == QStringLiteral("SCHEDULED") && at(QJsonValue(slot)) >= now &&
                             (next.isEmpty() || at(QJsonValue(slot)) < at(QJsonValue(next))))
                        next = slot;
                }
                QVERIFY2(row.value("meeting_count").toInt() == meetings.size(), qPrintable(who));
                // If the party was never met, the row's null and the empty text both turn into
                // invalid times and count as equal. The same holds for the next meeting, the last
                // follow-up and the last contact.
                QVERIFY2(at(row.value("last_met_at")) == at(QJsonValue(lastMet)), qPrintable(who));
                QVERIFY2(at(row.value("next_meeting_at")) == at(QJsonValue(next)), qPrintable(who));
                QVERIFY2(at(row.value("last_followup_at")) == at(QJsonValue(lastFollowUp)),
                         qPrintable(who));
                // Contact means a held meeting or a follow-up, whichever came later. A meeting
                // that is merely scheduled does not count.
                const QString contact = later(lastMet, lastFollowUp);
                QVERIFY2(at(row.value("last_contact_at")) == at(QJsonValue(contact)),
                         qPrintable(who));
                const QString key = type + QString::number(id);
                // Parties missing from the dashboard have no count to compare and are passed over.
                if (followUpsOnDashboard.contains(key)) {
                    QVERIFY2(followUpsOnDashboard.value(key) == followUps, qPrintable(who));
                    ++dashboardChecked;
                }
                QSet<QString> gaps;
                // These two gaps exclude each other. Exactly 30 days ago is still recent enough:
                // if today is 31 March, a last contact on 1 March is not in the gap, but one on
                // the last day of February is.
                if (contact.isEmpty())
                    gaps << QStringLiteral("not_contacted");
                else if (at(QJsonValue(contact)).toTimeZone(QTimeZone(19800)).date() <
                         today.addDays(-30))
                    gaps << QStringLiteral("no_contact_30d");
                // These two exclude each other as well, since a follow-up is missed only after a
                // meeting. Times count, not days: met at 15:00 with a follow-up at 14:00 the same
                // day still leaves the gap open, while one at the same instant closes it.
                if (lastMet.isEmpty())
                    gaps << QStringLiteral("never_met");
                else if (lastFollowUp.isEmpty() ||
                         at(QJsonValue(lastFollowUp)) < at(QJsonValue(lastMet)))
                    gaps << QStringLiteral("no_followup");
                // Checks both directions, so a party missing from a list fails just as one wrongly
                // listed does.
                for (const QString &gap :
                     {QStringLiteral("not_contacted"), QStringLiteral("no_contact_30d"),
                      QStringLiteral("never_met"), QStringLiteral("no_followup")})
                    QVERIFY2(listed.value(type + gap).contains(id) == gaps.contains(gap),
                             qPrintable(who + QStringLiteral(": ") + gap));
                for (const QString &g : gaps)
                    gapsSeen << type + g;
            }
        }
        // Fails if no party was matched with the dashboard, in which case the follow-up counts
        // above would have gone unchecked.
        QVERIFY(dashboardChecked > 0);
        // Each gap has clients in it, so each list tells a story of its own.
        for (const char *gap : {"not_contacted", "no_contact_30d", "never_met", "no_followup"})
            QVERIFY2(gapsSeen.contains(QStringLiteral("client") + gap), gap);
    }

    // A meeting scheduled for a party never spoken to carries its name, shows on its card and
    // its timeline; once held it moves the party out of the never-met gaps, and a follow-up
    // logged after it closes the last one.
    void aPartysRecordsMoveItsCardAndGaps()
    {
        const qint64 party = 800;
        const QString name = rowOf("client", party).value("name").toString();
        QVERIFY(!name.isEmpty());
        // The test needs a party with no meeting and no follow-up. This check fails first if the
        // fixtures give party 800 either one.
        QCOMPARE(listedGapsOf("client", party), (QSet<QString>{"not_contacted", "never_met"}));
        // Eleven in the morning of the next Indian day lies ahead of now at any hour, so the
        // meeting counts as upcoming.
        const QString slot = QDateTime(indiaToday().addDays(1), QTime(11, 0), QTimeZone(19800))
                                 .toString(Qt::ISODate);
        const Answer made = call("POST", "/api/crm/meetings/",
                                 {{"title", "First meeting"},
                                  {"meeting_type", "ONLINE"},
                                  {"scheduled_datetime", slot},
                                  {"client", party}});
        QCOMPARE(made.status, 201);
        const QJsonObject meeting = QJsonDocument::fromJson(made.body).object();
        QCOMPARE(meeting.value("client_name").toString(), name);
        QJsonObject card = rowOf("client", party);
        QCOMPARE(card.value("meeting_count").toInt(), 1);
        // Compared as instants, so the server may write the slot with another offset.
        QCOMPARE(at(card.value("next_meeting_at")), at(QJsonValue(slot)));
        // The meeting's steps on the timeline, each dated when it was taken (never ahead of now).
        const auto kindsFor = [this](qint64 meetingId) {
            QStringList kinds;
            // One second of slack lets an entry stamped in the current second pass.
            const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(1);
            for (const QJsonValue &e : get("/api/crm/parties/client/800/timeline/").array())
                if (e.toObject().value("reference_id").toInteger() == meetingId) {
                    kinds << e.toObject().value("event_type").toString();
                    // An entry dated ahead adds an extra text to the list. That breaks the exact
                    // comparison and the size check below, and shows the offending time in a
                    // failed list comparison.
                    if (at(e.toObject().value("created_at")) > now)
                        kinds << QStringLiteral("ahead: ") +
                                     e.toObject().value("created_at").toString();
                }
            return kinds;
        };
        const qint64 id = meeting.value("id").toInteger();
        QCOMPARE(kindsFor(id), QStringList{"MEETING_SCHEDULED"});
        // Scheduling alone closes no gap, because a planned meeting is neither a contact nor a
        // meeting held.
        QCOMPARE(listedGapsOf("client", party), (QSet<QString>{"not_contacted", "never_met"}));

        QCOMPARE(call("POST", QStringLiteral("/api/crm/meetings/%1/start/").arg(id)).status, 200);
        QCOMPARE(call("POST", QStringLiteral("/api/crm/meetings/%1/complete/").arg(id),
                      {{"notes", "Keen on PMS."}})
                     .status,
                 200);
        // The card is read again, as the earlier copy still shows the state before the meeting was
        // held.
        card = rowOf("client", party);
        QVERIFY(!card.value("last_met_at").toString().isEmpty());
        // The held meeting was the only one, so no next meeting remains.
        QVERIFY(card.value("next_meeting_at").isNull());
        // Scheduling, starting and completing leave one entry each. A larger number would mean a
        // duplicate or an entry dated ahead.
        QCOMPARE(kindsFor(id).size(), 3);
        QVERIFY(kindsFor(id).contains("MEETING_COMPLETED"));
        // Holding the meeting counts as contact and as having met, which closes both earlier gaps
        // and opens the one for a missing follow-up.
        QCOMPARE(listedGapsOf("client", party), (QSet<QString>{"no_followup"}));

        QCOMPARE(call("POST", "/api/crm/followups/",
                      {{"client", party}, {"channel", "CALL"}, {"note", "Sent the PMS deck"}})
                     .status,
                 201);
        // The entry names its channel first, as the timeline reads it, and is no note to edit.
        QJsonArray followUps;
        for (const QJsonValue &e : get("/api/crm/parties/client/800/timeline/").array())
            if (e.toObject().value("event_type").toString() == QStringLiteral("FOLLOW_UP"))
                followUps.append(e);
        QCOMPARE(followUps.size(), 1);
        QCOMPARE(followUps.at(0).toObject().value("title").toString(),
                 QStringLiteral("Call follow-up"));
        // Compared as a JSON value, because toBool() would also read a missing key as false. The
        // key must be there and be false.
        QCOMPARE(followUps.at(0).toObject().value("can_edit"), QJsonValue(false));
        QVERIFY(!rowOf("client", party).value("last_followup_at").toString().isEmpty());
        // The follow-up comes after the meeting's end, so the last gap closes and the party is in
        // no list.
        QCOMPARE(listedGapsOf("client", party), QSet<QString>());
    }

    // Vikram's own meeting goes into a campaign he made, never into Asha's, and out again.
    void aMoveNeedsTheCampaignsManager()
    {
        const Answer made =
            call("POST", "/api/crm/meeting-campaigns/", {{"name", "Vikram's drive"}}, "crm.multi");
        QCOMPARE(made.status, 201);
        const qint64 mine = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        // Tries the same meeting as the same user each time, so only the target campaign varies.
        // The parameter is a JSON value so that null can be passed to take the meeting out of its
        // campaign.
        const auto move = [&](const QJsonValue &campaign) {
            return call("POST", "/api/crm/meetings/move-campaign/",
                        {{"meeting_ids", QJsonArray{9002}}, {"campaign", campaign}}, "crm.multi");
        };
        QCOMPARE(move(6).status, 403);
        // The refused move must leave campaign 6 as it was.
        QCOMPARE(get("/api/crm/meeting-campaigns/6/").object().value("meeting_count").toInt(), 0);
        QCOMPARE(move(mine).status, 200);
        QCOMPARE(get(QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(mine))
                     .object()
                     .value("meeting_count")
                     .toInt(),
                 1);
        // Tried again now that the meeting sits in a campaign of the user's own, and managing that
        // one gives no right to the other.
        QCOMPARE(move(6).status, 403);
        // Null as the campaign takes the meeting out, and the count read below drops from 1 back
        // to 0.
        QCOMPARE(move(QJsonValue()).status, 200);
        QCOMPARE(get(QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(mine))
                     .object()
                     .value("meeting_count")
                     .toInt(),
                 0);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc file has to
// be included after it for the meta-object code to be built.
NORVANE_TEST(TstDevServerMeetingsHub)

#include "tst_devserver_meetings_hub.moc"
