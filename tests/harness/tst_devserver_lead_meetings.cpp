/*
 * Drives a running development server over HTTP and checks that its meeting routes agree with one
 * another. The server in m_server is filled before a test and dropped after it; in between, call
 * sends one request as a given login and blocks until the reply is in, and dashboard wraps it for
 * the current month's view. The tests recount the dashboard's summary from its own lists, or write
 * through one route and read the result back through another. Steps inside a write test build on
 * one another, as a start is followed by a refused second start and then a completion.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {

// The macro has to expand to a plain string literal, because QStringLiteral builds the string at
// compile time.
const QString kMeetingsFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

QString thisMonth()
{
    // The month is taken at UTC plus 19800 seconds (5 hours 30 minutes), whatever zone the test
    // machine is in. At 20:00 UTC on 31 January the shifted clock reads 01:30 on 1 February, so
    // the result is February.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date().toString("yyyy-MM");
}

} // namespace

// The development backend's meetings dashboard is worked out from the meeting records: the
// counts agree with the listed meetings, the people narrow them, and the writes move meetings
// between buckets.
class TstDevServerLeadMeetings : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // QCoro::waitFor runs an event loop until the reply has arrived, which lets the tests read as
    // plain sequential steps. An empty body object is sent as no bytes at all, not as "{}", so a
    // GET can leave the argument out.
    Answer call(const QByteArray &method, const QString &path, const QByteArray &user,
                const QJsonObject &body = {})
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        return QCoro::waitFor(send(m_nam, request, method,
                                   body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
    }
    // The extra text is appended straight after the month and so has to begin with "&". The status
    // is dropped: a reply that is not a JSON object comes back as an empty object.
    QJsonObject dashboard(const QByteArray &user, const QString &extra = {})
    {
        const Answer a =
            call("GET", "/api/lms/meetings-dashboard/?month=" + thisMonth() + extra, user);
        return QJsonDocument::fromJson(a.body).object();
    }

private slots:
    // A lead's past meetings name who set them up by the table's name, never a login.
    void aLeadsMeetingsNameTheirCreator()
    {
        // A meeting missing from the reply reads as an empty string from this hash, so the two
        // comparisons below also prove that 6001 and 6010 are listed.
        QHash<qint64, QString> by;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(call("GET", "/api/lead-meetings/801/", "root.admin").body)
                 .array())
            by.insert(v.toObject().value("id").toInteger(),
                      v.toObject().value("created_by").toObject().value("username").toString());
        QCOMPARE(by.value(6001), QStringLiteral("Lata Leads"));
        QCOMPARE(by.value(6010), QStringLiteral("Priya Sharma"));
        const Answer made = call("POST", "/api/lead-meetings/802/", "lms.officer",
                                 {{"title", "Intro"},
                                  {"meeting_type", "ONLINE"},
                                  {"scheduled_datetime", "2030-01-01T05:00:00.000Z"},
                                  {"meeting_link", "https://meet.example/x"}});
        QCOMPARE(made.status, 201);
        for (const QJsonValue &v :
             QJsonDocument::fromJson(call("GET", "/api/lead-meetings/802/", "root.admin").body)
                 .array())
            if (v.toObject().value("title") == QJsonValue("Intro"))
                QCOMPARE(v.toObject().value("created_by").toObject().value("username").toString(),
                         QStringLiteral("Rahul Menon"));
    }

    // Qt Test runs init before and cleanup after each test function, so m_server is set whenever
    // call dereferences it.
    void init()
    {
        startAfresh(m_server, kMeetingsFixtures);
    }
    void cleanup() { m_server.reset(); }

    void figuresAgreeWithTheRows()
    {
        // One login that may filter by person and one that may not: the sums have to hold for a
        // wide view and for a narrow one.
        for (const QByteArray &user : {QByteArray("lms.officer"), QByteArray("lms.only")}) {
            const QJsonObject d = dashboard(user);
            const QJsonObject s = d.value("summary").toObject();
            QHash<QString, int> buckets;
            int rows = 0;
            // The two lists together are taken as the whole month, so a meeting that is in the
            // total but in neither list, or in both, makes the total differ from rows.
            for (const char *list : {"upcoming", "previous"})
                for (const QJsonValue &v : d.value(list).toArray()) {
                    ++buckets[v.toObject().value("bucket").toString()];
                    ++rows;
                }
            QCOMPARE(s.value("total").toInt(), rows);
            // A bucket without rows gives 0 from the hash, so its summary figure has to read 0 as
            // well.
            for (const char *b : {"upcoming", "in_progress", "missed", "completed", "cancelled"})
                QCOMPARE(s.value(b).toInt(), buckets.value(b));
            // Days with 2, 1 and 3 meetings have to come to 6 rows; a meeting left out of its day
            // shows up as a lower sum.
            int perDay = 0;
            for (const QJsonValue &v : d.value("by_day").toArray())
                perDay += v.toObject().value("count").toInt();
            QCOMPARE(perDay, rows);
            QCOMPARE(s.value("online").toInt() + s.value("offline").toInt(), rows);
        }
        const QJsonObject own = dashboard("lms.only");
        QVERIFY(!own.value("can_filter_users").toBool());
        QVERIFY(own.value("members").toArray().isEmpty());
        const QJsonObject all = dashboard("lms.officer");
        QVERIFY(all.value("can_filter_tl").toBool());
        // The comparison is strict, so the data must hold at least one meeting this month that
        // lms.officer sees and lms.only does not. Without it the narrowing below would prove
        // nothing.
        QVERIFY(all.value("summary").toObject().value("total").toInt() >
                own.value("summary").toObject().value("total").toInt());
        // Narrowed to one person: only their meetings.
        const QJsonObject one = dashboard("lms.officer", "&user=11");
        QCOMPARE(one.value("summary").toObject().value("total").toInt(),
                 own.value("summary").toObject().value("total").toInt());
    }

    // A start moves a scheduled meeting to "in_progress" with its place; a completion to
    // "completed"; the lead's meetings show the same.
    void writesMoveMeetingsBetweenBuckets()
    {
        Answer a = call("POST", "/api/meetings/6001/start/", "lms.only",
                        {{"latitude", 12.97}, {"longitude", 77.59}, {"address", "MG Road"}});
        QCOMPARE(a.status, 200);
        // The object holds a key, even though its value is null, so it is not empty and a body is
        // really sent.
        a = call("POST", "/api/meetings/6001/start/", "lms.only", {{"latitude", QJsonValue::Null}});
        QCOMPARE(a.status, 400); // a second start is refused
        a = call("GET", "/api/lms/meetings-dashboard/lead/801/", "lms.only");
        // The checks sit inside the match on id 6001 and would be passed over if the meeting were
        // absent; found turns that case into a failure.
        bool found = false;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(a.body).object().value("meetings").toArray())
            if (v.toObject().value("id").toInt() == 6001) {
                found = true;
                QCOMPARE(v.toObject().value("bucket").toString(), QStringLiteral("in_progress"));
                QCOMPARE(v.toObject().value("start_address").toString(), QStringLiteral("MG Road"));
                QVERIFY(v.toObject().value("can_complete").toBool());
            }
        QVERIFY(found);
        QCOMPARE(
            call("POST", "/api/meetings/6001/complete/", "lms.only", {{"notes", "Done"}}).status,
            200);
        a = call("GET", "/api/lead-meetings/801/", "lms.only");
        for (const QJsonValue &v : QJsonDocument::fromJson(a.body).array())
            if (v.toObject().value("id").toInt() == 6001)
                QCOMPARE(v.toObject().value("status").toString(), QStringLiteral("COMPLETED"));
        // A reason of one space is refused, so a cancellation needs more than blank text.
        QCOMPARE(call("PUT", "/api/meetings/6002/status/", "lms.only",
                      {{"status", "CANCELLED"}, {"reason", " "}})
                     .status,
                 400);
        const QJsonObject created =
            QJsonDocument::fromJson(call("POST", "/api/lead-meetings/802/", "lms.officer",
                                         {{"title", "New"},
                                          {"meeting_type", "ONLINE"},
                                          {"scheduled_datetime", "2030-01-01T05:00:00.000Z"},
                                          {"meeting_link", "https://meet.example/x"},
                                          {"location", QJsonValue::Null},
                                          {"notes", ""}})
                                        .body)
                .object();
        // toInt gives 0 for a missing id, so a positive value proves that the reply carries one.
        QVERIFY(created.value("id").toInt() > 0);
        QCOMPARE(created.value("status").toString(), QStringLiteral("SCHEDULED"));
        QVERIFY(call("GET", "/api/meetings/address/?latitude=12.9716&longitude=77.5946", "lms.only")
                    .body.contains("MG Road"));
    }

    // A meeting is set only on a lead the person sees: Rahul Menon on his own, Neha Iyer on her
    // team's; a lead held outside their view answers 404 and no meeting is stored.
    void newMeetingNeedsALeadThePersonSees()
    {
        const QJsonObject meeting{{"title", "Intro"},
                                  {"meeting_type", "ONLINE"},
                                  {"scheduled_datetime", "2030-01-01T05:00:00.000Z"},
                                  {"meeting_link", "https://meet.example/x"}};
        struct Row
        {
            const char *user;
            int lead;
            int status;
        };
        // Leads 412 and 802 each appear once refused and once accepted, which shows that the
        // answer depends on the person and not on the lead. Lead 9999 gets the same 404 as a lead
        // out of view.
        for (const Row &r : {Row{"lms.officer", 412, 404}, Row{"lms.tl", 413, 404},
                             Row{"lms.only", 802, 404}, Row{"lms.officer", 9999, 404},
                             Row{"lms.officer", 802, 201}, Row{"lms.tl", 412, 201}}) {
            const QString path = QStringLiteral("/api/lead-meetings/%1/").arg(r.lead);
            // Counted as root.admin, so the figure does not depend on what the row's own user may
            // read. A reply that is not an array counts as 0.
            const auto stored = [&] {
                return QJsonDocument::fromJson(call("GET", path, "root.admin").body).array().size();
            };
            // Taken afresh for each row, as an accepted row adds a meeting: if lead 802 holds 2
            // before its 201, it must hold 3 after.
            const qsizetype before = stored();
            const Answer a = call("POST", path, r.user, meeting);
            QVERIFY2(
                a.status == r.status,
                qPrintable(QStringLiteral("%1 on %2: %3").arg(r.user).arg(r.lead).arg(a.status)));
            QCOMPARE(stored(), before + (r.status == 201 ? 1 : 0));
        }
    }
};

NORVANE_TEST(TstDevServerLeadMeetings)

#include "tst_devserver_lead_meetings.moc"
