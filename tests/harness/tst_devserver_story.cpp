/*
 * Runs the development server through whole working stories and checks that a change made on one
 * route shows on the others that read the same record. init starts a fresh server before each test
 * and cleanup drops it, so tests may write freely and rely on fixed fixture ids such as sale 302
 * or lead 804. The tests share one pattern: read the state before, write as the person in m_user,
 * then read the lists, details and counts again. m_user is read at the moment of a call, so
 * setting it changes who the helpers and lambdas speak as from then on. Dates are worked out from
 * today in India time, and the payroll month is the one before it.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <QDirIterator>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

// The fixture folder is used twice over: it is what the server is started on, and some tests open
// its files themselves to compare them with the answers.
const QString kStoryFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// The offset is fixed, so the result does not depend on the machine's zone. Just after midnight in
// India the UTC date is still the day before, and a test using it would look for the wrong day.
QDate storyToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}

// The first day of the month `back` months before today's: the payroll month is last month's.
QDate monthBack(int back)
{
    // Counting from the 1st keeps the step exact, as no month lacks that day. In January
    // monthBack(1) is December of the year before, monthBack(0) is the current month and a
    // negative count goes ahead: monthBack(-1) is next month.
    return QDate(storyToday().year(), storyToday().month(), 1).addMonths(-back);
}

// Month and year go out as separate numbers; the day in the date is ignored, so a date anywhere in
// the month names the same list.
QString slipsOf(const QDate &month)
{
    return QStringLiteral("/api/hrms/payslips/?month=%1&year=%2").arg(month.month()).arg(month.year());
}

} // namespace

// The development backend's records live once and every route is a view of them: each id a
// list serves opens in its detail, figures agree with their rows, writes change the records
// and a restart starts again from the data set.
class TstDevServerStory : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // The person the next call is signed in as. The lambdas in the tests capture this object and
    // not a name, so they follow a switch made after they were defined; a test that changes it
    // must change it back before reading as the first person again.
    QByteArray m_user = "crm.admin";

    // Returns the raw answer without judging the status, for the tests that expect a refusal. The
    // key goes out with a write so that the same write can be sent again; left empty, the call
    // carries none.
    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                 const QByteArray &key = {})
    {
        return devserver_test::call(m_nam, *m_server, m_user, method, path, body, key);
    }

    // Any status outside 200 to 299 gives an empty object, so a refused call cannot be mistaken
    // for a record. An answer that is a JSON list is empty here too; lists are read with listAt or
    // parsed in place.
    QJsonObject object(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                       const QByteArray &key = {})
    {
        const Answer a = fetch(method, path, body, key);
        if (a.status < 200 || a.status >= 300)
            return {};
        return QJsonDocument::fromJson(a.body).object();
    }

    // Asks for the first page only, so the compares of count with the number of rows also say that
    // the fixture's tabs fit on one page.
    QJsonObject meetingsTab(const QString &when)
    {
        return object("GET", QStringLiteral("/api/crm/meetings/?when=%1&page=1").arg(when));
    }

    // As a set the ids lose their order and repeats fall together, which makes two lists
    // comparable whatever their sorting. A row without an id counts as 0.
    static QSet<qint64> idsOf(const QJsonArray &rows)
    {
        QSet<qint64> ids;
        for (const QJsonValue &r : rows)
            ids.insert(r.toObject().value(QStringLiteral("id")).toInteger());
        return ids;
    }

private slots:
    // Runs before every test function and each row of a data-driven one. Both the person and the
    // server's records are put back, so no test depends on what an earlier one wrote.
    void init()
    {
        m_user = "crm.admin";
        startAfresh(m_server, kStoryFixtures);
    }
    // Drops the server even when the test has failed, as Qt Test calls cleanup in that case as
    // well.
    void cleanup() { m_server.reset(); }

    // Every tab's rows are counted in the page's counts, every row opens in its detail and its
    // actions answer; "today" has rows whatever the day.
    void meetingTabsAgreeWithTheirRows()
    {
        const QStringList tabs{"today", "upcoming", "in_progress", "overdue", "completed",
                               "cancelled"};
        // Collects the ids over all the tabs. It serves two checks: an id met twice means two tabs
        // claim one meeting, and the finished set must equal the "all" tab.
        QSet<qint64> seen;
        for (const QString &tab : tabs) {
            const QJsonObject page = meetingsTab(tab);
            const QJsonArray rows = page.value(QStringLiteral("results")).toArray();
            QVERIFY2(!rows.isEmpty(), qPrintable(tab));
            // The page answers the number in two places, in the counts by tab name and as its own
            // count. Both are held against the rows really sent.
            QCOMPARE(page.value(QStringLiteral("counts")).toObject().value(tab).toInt(),
                     rows.size());
            QCOMPARE(page.value(QStringLiteral("count")).toInt(), rows.size());
            for (const qint64 id : idsOf(rows)) {
                QVERIFY2(!seen.contains(id), "a meeting shows in two tabs");
                seen.insert(id);
                const QJsonObject detail =
                    object("GET", QStringLiteral("/api/crm/meetings/%1/").arg(id));
                QCOMPARE(detail.value(QStringLiteral("id")).toInteger(), id);
            }
            // One row per tab is enough to show that the action's route answers for a meeting in
            // that state, a completed or cancelled one included.
            const qint64 first = rows.first().toObject().value(QStringLiteral("id")).toInteger();
            QCOMPARE(
                fetch("POST", QStringLiteral("/api/crm/meetings/%1/send-invite/").arg(first)).status,
                200);
        }
        // Equality works both ways: a meeting missing from the six tabs and one that "all" forgets
        // would both fail.
        QCOMPARE(idsOf(meetingsTab(QStringLiteral("all")).value("results").toArray()), seen);
        // Dates follow the day the server started.
        for (const QJsonValue &r : meetingsTab(QStringLiteral("today")).value("results").toArray()) {
            const QDateTime at = QDateTime::fromString(
                r.toObject().value(QStringLiteral("scheduled_datetime")).toString(), Qt::ISODate);
            // The moment is turned to India time before its date is taken; a meeting early in the
            // morning there would otherwise read as the day before.
            QCOMPARE(at.toTimeZone(QTimeZone(19800)).date(), storyToday());
        }
        QCOMPARE(fetch("GET", QStringLiteral("/api/crm/meetings/999999/")).status, 404);
        // The expected warning has to be announced before the call that causes it. It also tells
        // the two refusals apart: 999999 matches the route but finds no record, while abc matches
        // no route at all. The test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "devserver: no route for GET /api/crm/meetings/abc/");
        QCOMPARE(fetch("GET", QStringLiteral("/api/crm/meetings/abc/")).status, 404);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/meetings/999999/start/")).status, 404);
    }

    // A meeting started from the list is in progress everywhere; cancel moves it again; a
    // restart forgets both.
    void startAndCancelChangeTheMeeting()
    {
        const QJsonArray today = meetingsTab(QStringLiteral("today")).value("results").toArray();
        QVERIFY(!today.isEmpty());
        const qint64 id = today.first().toObject().value(QStringLiteral("id")).toInteger();
        // The count is read before the start, so the test needs no fixed number of running
        // meetings in the fixtures.
        const int inProgress =
            meetingsTab(QStringLiteral("in_progress")).value("counts").toObject().value("in_progress").toInt();

        const QJsonObject started = object(
            "POST", QStringLiteral("/api/crm/meetings/%1/start/").arg(id),
            QJsonObject{{"start_latitude", 28.6}, {"start_longitude", 77.2}, {"start_location", "CP"}});
        QCOMPARE(started.value(QStringLiteral("status")).toString(), QStringLiteral("IN_PROGRESS"));
        // Compared as a JSON value: had the detail call been refused, the empty object would give
        // an undefined value and not match.
        QCOMPARE(object("GET", QStringLiteral("/api/crm/meetings/%1/").arg(id)).value("status"),
                 QJsonValue("IN_PROGRESS"));
        // The start is looked for in three places of the lists: the row in its new tab, that tab's
        // count one higher, and the row gone from "today". A server that only changed the detail
        // would fail here.
        const QJsonObject page = meetingsTab(QStringLiteral("in_progress"));
        QVERIFY(idsOf(page.value("results").toArray()).contains(id));
        QCOMPARE(page.value("counts").toObject().value("in_progress").toInt(), inProgress + 1);
        QVERIFY(!idsOf(meetingsTab(QStringLiteral("today")).value("results").toArray()).contains(id));

        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/meetings/%1/cancel/").arg(id)).status, 200);
        QVERIFY(idsOf(meetingsTab(QStringLiteral("cancelled")).value("results").toArray()).contains(id));

        // Replaces the server in the middle of the test. The meeting is back under "today" with
        // the same id, because the records are built from the data set again and nothing was saved
        // to it.
        startAfresh(m_server, kStoryFixtures);
        QVERIFY(idsOf(meetingsTab(QStringLiteral("today")).value("results").toArray()).contains(id));
    }

    // A created meeting shows in its tab and opens; the same key sent again is the same
    // meeting, a new key a new one.
    // Meetings moved to a campaign are filed under it by the campaign's name; a follow-up joins
    // the party's timeline and counts.
    void meetingMovesAndFollowUpsStay()
    {
        const QJsonObject moved = object("POST", QStringLiteral("/api/crm/meetings/move-campaign/"),
                                         QJsonObject{{"meeting_ids", QJsonArray{501, 502}}, {"campaign", 5}});
        // The answer counts the meetings that moved, both of those named.
        QCOMPARE(moved.value("moved").toInt(), 2);
        QCOMPARE(object("GET", QStringLiteral("/api/crm/meetings/502/")).value("campaign_name").toString(), QStringLiteral("Dormant clients"));
        // An unknown campaign is refused, while null is a valid value that takes the meeting out
        // of its campaign. The two are easily confused, as neither names an existing campaign.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/meetings/move-campaign/"),
                       QJsonObject{{"meeting_ids", QJsonArray{501}}, {"campaign", 999}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/meetings/move-campaign/"),
                       QJsonObject{{"meeting_ids", QJsonArray{501}}, {"campaign", QJsonValue::Null}}).status, 200);
        // isNull is true for a JSON null only. A missing key, or a refused call, would be
        // undefined and fail.
        QVERIFY(object("GET", QStringLiteral("/api/crm/meetings/501/")).value("campaign_name").isNull());

        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/followups/"),
                       QJsonObject{{"client", 601}, {"channel", "CALL"}, {"note", "Spoke about the SIP"}}, "fu-1").status, 201);
        // A note of a single space counts as empty, so the text must be trimmed before it is
        // judged.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/followups/"),
                       QJsonObject{{"client", 601}, {"channel", "CALL"}, {"note", " "}}).status, 400);
        // The raw body is searched, so the check holds wherever in the timeline's structure the
        // note is placed.
        QVERIFY(fetch("GET", QStringLiteral("/api/crm/parties/client/601/timeline/")).body.contains("Spoke about the SIP"));
    }

    void createdMeetingShowsOnce()
    {
        // Two days ahead at 11:00 India time lies in "upcoming" at whatever hour the test runs;
        // the offset is written into the text, so the server has no zone to guess.
        const QJsonObject body{{"title", "Quarterly call"},
                               {"meeting_type", "ONLINE"},
                               {"scheduled_datetime",
                                QDateTime(storyToday().addDays(2), QTime(11, 0), QTimeZone(19800))
                                    .toString(Qt::ISODate)},
                               {"client", 601}};
        const int before = meetingsTab(QStringLiteral("upcoming")).value("count").toInt();
        const QJsonObject first = object("POST", QStringLiteral("/api/crm/meetings/"), body, "k-1");
        const qint64 id = first.value(QStringLiteral("id")).toInteger();
        QVERIFY(id > 0);
        QCOMPARE(first.value(QStringLiteral("status")).toString(), QStringLiteral("SCHEDULED"));
        // Same key, same body: the server has to answer with the meeting it already made. This is
        // what a client does after a time-out, when it cannot know whether the first try arrived.
        QCOMPARE(object("POST", QStringLiteral("/api/crm/meetings/"), body, "k-1").value("id").toInteger(), id);
        QCOMPARE(object("GET", QStringLiteral("/api/crm/meetings/%1/").arg(id)).value("title"),
                 QJsonValue("Quarterly call"));
        const QJsonObject upcoming = meetingsTab(QStringLiteral("upcoming"));
        // One more and not two, although the create was sent twice.
        QCOMPARE(upcoming.value("count").toInt(), before + 1);
        QVERIFY(idsOf(upcoming.value("results").toArray()).contains(id));
        // The body is unchanged and only the key differs, which shows that the key and not the
        // content decides what counts as a repeat.
        QVERIFY(object("POST", QStringLiteral("/api/crm/meetings/"), body, "k-2").value("id").toInteger() != id);
    }

    // Reads the register, or with another path a list of the same kind, such as the bin. A refused
    // call gives an empty list.
    QJsonArray sales(const QString &path = QStringLiteral("/api/crm/share-sales/"))
    {
        const Answer a = fetch("GET", path);
        return QJsonDocument::fromJson(a.body).array();
    }

    // Finds a row by its id and gives an empty object when there is none, so isEmpty() means "not
    // listed". It looks at nothing but the id and is used for leads, campaigns, roles, purchases
    // and other rows as well.
    static QJsonObject saleIn(const QJsonArray &rows, qint64 id)
    {
        for (const QJsonValue &r : rows) {
            if (r.toObject().value(QStringLiteral("id")).toInteger() == id)
                return r.toObject();
        }
        return {};
    }

    // Every sale of the register opens; an approved sale reads APPROVED after the reload, a
    // deleted one leaves the register for the bin and comes back on restore, and a sale
    // created is listed as pending.
    void salesRegisterRemembersWhatWasDone()
    {
        const QJsonArray register_ = sales();
        QVERIFY(register_.size() > 10);
        for (const qint64 id : idsOf(register_))
            QCOMPARE(object("GET", QStringLiteral("/api/crm/share-sales/%1/").arg(id)).value("id").toInteger(), id);
        // The sale to approve is picked from the register at run time. Sale 302 is passed over
        // because its approval is refused, which the end of this test relies on.
        qint64 pending = 0;
        for (const QJsonValue &r : register_) {
            if (r.toObject().value("status") == QJsonValue("PENDING") &&
                r.toObject().value("id").toInteger() != 302) {
                pending = r.toObject().value("id").toInteger();
                break;
            }
        }
        QVERIFY(pending > 0);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/%1/approve/").arg(pending)).status, 200);
        // Both the register and the detail are read again after the approval; the answer to the
        // approve call itself is not taken as proof.
        QCOMPARE(saleIn(sales(), pending).value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(object("GET", QStringLiteral("/api/crm/share-sales/%1/").arg(pending)).value("status"),
                 QJsonValue("APPROVED"));

        // A delete moves the sale: it must leave the register and turn up in the bin under the
        // same id, and the restore must do the exact reverse. Checking one side alone would miss a
        // sale that shows in both.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/%1/delete_sale/").arg(pending)).status, 200);
        QVERIFY(saleIn(sales(), pending).isEmpty());
        QCOMPARE(saleIn(sales(QStringLiteral("/api/crm/share-sales/deleted/")), pending).value("id").toInteger(), pending);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/%1/restore/").arg(pending)).status, 200);
        QVERIFY(!saleIn(sales(), pending).isEmpty());
        QVERIFY(saleIn(sales(QStringLiteral("/api/crm/share-sales/deleted/")), pending).isEmpty());

        // The two creates carry different keys, so they are two sales and not one repeated.
        const QJsonObject created = object("POST", QStringLiteral("/api/crm/share-sales/"),
                                           QJsonObject{{"client", 41}, {"product", 11}, {"quantity", 10}},
                                           "sale-1");
        const qint64 id = created.value(QStringLiteral("id")).toInteger();
        QVERIFY(id > 0);
        QCOMPARE(saleIn(sales(), id).value("status").toString(), QStringLiteral("PENDING"));
        // Each new sale gets its own code.
        const QJsonObject next = object("POST", QStringLiteral("/api/crm/share-sales/"),
                                        QJsonObject{{"client", 41}, {"product", 11}, {"quantity", 5}}, "sale-2");
        QVERIFY(!created.value("sale_code").toString().isEmpty());
        QVERIFY(created.value("sale_code") != next.value("sale_code"));
        // The code's year is taken from today in India time, not from the server's answer, so the
        // test holds across a change of year.
        QVERIFY(created.value("sale_code").toString().startsWith(QStringLiteral("SALE-%1-").arg(storyToday().year())));
        // A refusal stays a refusal and changes nothing.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/302/approve/")).status, 400);
        // Read after the refusal: an approve that answers 400 must not have written the status on
        // its way.
        QCOMPARE(saleIn(sales(), 302).value("status").toString(), QStringLiteral("PENDING"));
    }

    // A message sent appears at the end of its thread, as sent; a thread's image is served.
    void sentMessageJoinsItsThread()
    {
        m_user = "lms.officer";
        // The thread's address is kept in one place because it is read before and after the send;
        // the comparison is only meaningful for the same phone.
        const QString thread = QStringLiteral("/api/whatsapp/thread/?phone=919876543210");
        const QJsonArray before = object("GET", thread).value("messages").toArray();
        QVERIFY(!before.isEmpty());
        const QJsonObject sent = object("POST", QStringLiteral("/api/whatsapp/send/"),
                                        QJsonObject{{"phone", "919876543210"}, {"message", "The lot closes Friday"}});
        // The service answers success in the body. A status outside the 200s would have given an
        // empty object and an undefined value, so this compare covers the status too.
        QCOMPARE(sent.value(QStringLiteral("success")), QJsonValue(true));
        const QJsonArray after = object("GET", thread).value("messages").toArray();
        QCOMPARE(after.size(), before.size() + 1);
        // Messages run from oldest to newest, so the one just sent has to be the last.
        const QJsonObject last = after.last().toObject();
        QCOMPARE(last.value("message").toString(), QStringLiteral("The lot closes Friday"));
        QCOMPARE(last.value("direction").toString(), QStringLiteral("OUT"));
        // The id in the answer and the id in the thread must be the same, or a client that shows
        // the sent message at once would show it twice after the next refresh.
        QCOMPARE(last.value("id"), sent.value("id"));
        // Another thread is untouched; a closed window still refuses.
        QCOMPARE(object("GET", QStringLiteral("/api/whatsapp/thread/?phone=918123456789")).value("messages").toArray().size(), 3);
        // Walks the whole thread, but messages without a media address are skipped; the others
        // must have a file behind their address.
        for (const QJsonValue &m : after) {
            const QString media = m.toObject().value("media_url").toString();
            if (!media.isEmpty())
                QCOMPARE(fetch("GET", media).status, 200);
        }
    }

    // A template sent joins the chat as its filled text, sent by the sender; a template that
    // cannot be sent adds nothing.
    void sentTemplateJoinsItsThread()
    {
        m_user = "lms.officer";
        const QString thread = QStringLiteral("/api/whatsapp/thread/?phone=919876543210");
        // Only the number of messages is kept, since the new one is recognised below by its id.
        const qsizetype before = object("GET", thread).value("messages").toArray().size();
        // The template is sent as a number with its values; the server fills in the text. Body
        // values go by position, the header has one of its own, and a button's value is keyed by
        // the button's index as text.
        const QJsonObject sent =
            object("POST", QStringLiteral("/api/whatsapp/send-template/"),
                   QJsonObject{{"phone", "919876543210"},
                               {"template_id", 31},
                               {"body_params", QJsonArray{"Anita", "Zentro Labs"}},
                               {"header_param", "Anita"},
                               {"button_params", QJsonObject{{"0", "Q-77"}}}});
        QCOMPARE(sent.value(QStringLiteral("success")), QJsonValue(true));
        const QJsonArray after = object("GET", thread).value("messages").toArray();
        QCOMPARE(after.size(), before + 1);
        const QJsonObject last = after.last().toObject();
        QCOMPARE(last.value("id"), sent.value("id"));
        QCOMPARE(last.value("direction").toString(), QStringLiteral("OUT"));
        // The stored message is the header line, a line break and the body with both values in
        // their places. The chat thus shows what the receiver reads and not the template with its
        // gaps.
        QCOMPARE(last.value("message").toString(),
                 QStringLiteral("Hello Anita\nHi Anita, your quote for Zentro Labs is ready. Tap "
                                "below to see it."));
        QCOMPARE(last.value("sent_by").toString(), QStringLiteral("Rahul Menon"));
        // A rejected template is refused and the chat keeps what it had.
        const QJsonObject refused = object("POST", QStringLiteral("/api/whatsapp/send-template/"),
                                           QJsonObject{{"phone", "919876543210"},
                                                       {"template_id", 35},
                                                       {"body_params", QJsonArray{}}});
        // The refusal arrives with a status in the 200s and success set to false: an error status
        // would have given an empty object, and its undefined value does not equal false.
        QCOMPARE(refused.value(QStringLiteral("success")), QJsonValue(false));
        QCOMPARE(object("GET", thread).value("messages").toArray().size(), before + 1);
    }

    // Sending is for the inbox's people: everyone who works it sends, someone without the
    // inbox right is refused whatever they send and the chat keeps what it had.
    void sendingNeedsTheInboxRight()
    {
        const QString thread = QStringLiteral("/api/whatsapp/thread/?phone=919876543210");
        m_user = "lms.officer";
        // A running count: each send that goes through raises it by one, and after the refused
        // ones it must still stand.
        qsizetype count = object("GET", thread).value("messages").toArray().size();
        for (const char *user : {"lms.officer", "lms.tl", "crm.admin", "crm.multi", "root.admin"}) {
            m_user = user;
            const QJsonObject sent =
                object("POST", QStringLiteral("/api/whatsapp/send/"),
                       QJsonObject{{"phone", "919876543210"},
                                   {"message", QStringLiteral("Hello from %1").arg(user)}});
            // The user's name is the failure message, as the loop would otherwise not tell whose
            // send was refused.
            QVERIFY2(sent.value(QStringLiteral("success")) == QJsonValue(true), user);
            QCOMPARE(object("GET", thread).value("messages").toArray().size(), ++count);
        }
        // From here the sender lacks the inbox right. The five sends below are to fail on that
        // alone.
        m_user = "hrms.user";
        const QJsonObject text{{"phone", "919876543210"}, {"message", "Not mine to send"}};
        const QJsonObject tpl{
            {"phone", "919876543210"}, {"template_id", 31}, {"body_params", QJsonArray{"A", "B"}}};
        // Template 33 goes along with the sendable 31. Both have to answer 403, which means that
        // the right is judged before the template is, and that no one without it learns the
        // template's state.
        const QJsonObject refusedTpl{{"phone", "919876543210"}, {"template_id", 33}};
        // Covers each way of sending: plain text on two routes, templates and media. The media
        // route gets a JSON body here, which is enough because the right is checked first.
        const QList<QPair<QString, QJsonObject>> sends{
            {QStringLiteral("/api/whatsapp/send/"), text},
            {QStringLiteral("/api/whatsapp/message/"), text},
            {QStringLiteral("/api/whatsapp/send-template/"), tpl},
            {QStringLiteral("/api/whatsapp/send-template/"), refusedTpl},
            {QStringLiteral("/api/whatsapp/send-media/"), text}};
        for (const auto &[path, body] : sends)
            QVERIFY2(fetch("POST", path, body).status == 403, qPrintable(path));
        // The thread is read again as a person of the inbox, since the count was taken with that
        // view.
        m_user = "lms.officer";
        QCOMPARE(object("GET", thread).value("messages").toArray().size(), count);
    }

    // The inbox is its chats: each names its lead as the lead records do, shows its last
    // message, and follows what is done to it (schedule, notes, labels and status, opt-out,
    // a conversion to a lead, a file sent).
    void whatsAppInboxFollowsItsChats()
    {
        m_user = "lms.officer";
        // Fetches the inbox afresh at each call, so the same lambda shows the state before and
        // after a change. A phone that is not there gives an empty object.
        const auto conversation = [&](const QString &phone) {
            for (const QJsonValue &v : object("GET", QStringLiteral("/api/whatsapp/inbox/")).value("conversations").toArray())
                if (v.toObject().value("phone").toString() == phone)
                    return v.toObject();
            return QJsonObject();
        };
        const auto thread = [&](const QString &phone) {
            return object("GET", QStringLiteral("/api/whatsapp/thread/?phone=") + phone);
        };
        const QString asha = QStringLiteral("919876543210");
        // The lead's own name is read from the CRM administrator's lead list, a different route
        // and person from the inbox, and then expected in the inbox and the thread.
        m_user = "crm.admin";
        QString leadName;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL")))
            if (v.toObject().value("id").toInteger() == 412)
                leadName = v.toObject().value("name").toString();
        m_user = "lms.officer";
        QVERIFY(!leadName.isEmpty());
        QCOMPARE(conversation(asha).value("lead_name").toString(), leadName);
        QCOMPARE(thread(asha).value("lead").toObject().value("name").toString(), leadName);
        QCOMPARE(conversation(asha).value("last_message").toString(), QStringLiteral("Is the NSE pre-IPO lot still open?"));

        // A send time a day ahead keeps the message waiting during the test, so it can still be
        // found and cancelled.
        const QString later = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs);
        const qint64 scheduled = object("POST", QStringLiteral("/api/whatsapp/scheduled/"),
                                        QJsonObject{{"phone", asha}, {"kind", "TEXT"}, {"text", "Reminder"}, {"send_at", later}})
                                     .value("id").toInteger();
        QVERIFY(scheduled > 0);
        // The list is turned back to text and searched for the wording. That finds the message
        // wherever its field is, and the same search proves it is gone after the cancel.
        QVERIFY(QJsonDocument(thread(asha).value("scheduled").toArray()).toJson().contains("Reminder"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/whatsapp/scheduled/%1/cancel/").arg(scheduled)).status, 200);
        QVERIFY(!QJsonDocument(thread(asha).value("scheduled").toArray()).toJson().contains("Reminder"));

        const qint64 note = object("POST", QStringLiteral("/api/whatsapp/notes/"), QJsonObject{{"phone", asha}, {"text", "Call at 6"}})
                                .value("id").toInteger();
        QVERIFY(note > 0);
        // Deleting a note answers 204 with no body, so the proof that it is gone comes from the
        // thread.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/whatsapp/notes/%1/").arg(note)).status, 204);
        QVERIFY(!QJsonDocument(thread(asha).value("notes").toArray()).toJson().contains("Call at 6"));

        // One PATCH changes both labels and status. Labels are sent as ids and come back in the
        // inbox as objects with a name, so the compare below also checks that lookup.
        const QJsonObject team = object("PATCH", QStringLiteral("/api/whatsapp/chat/"),
                                        QJsonObject{{"phone", asha}, {"labels", QJsonArray{3}}, {"status", "RESOLVED"}});
        QCOMPARE(team.value("status").toString(), QStringLiteral("RESOLVED"));
        QCOMPARE(conversation(asha).value("status").toString(), QStringLiteral("RESOLVED"));
        QCOMPARE(conversation(asha).value("labels").toArray().first().toObject().value("name").toString(), QStringLiteral("Callback"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/whatsapp/opt-out/"), QJsonObject{{"phone", asha}, {"action", "out"}}).status, 200);
        QVERIFY(conversation(asha).value("opted_out").toBool());

        const QString vikram = QStringLiteral("918123456789");
        // The chat must not be a lead yet, otherwise the conversion below would show nothing.
        QVERIFY(!conversation(vikram).value("is_lead").toBool());
        // The first phone already belongs to a lead, so converting it has to be refused. The body
        // is otherwise like the one that succeeds for the other phone.
        QCOMPARE(fetch("POST", QStringLiteral("/api/whatsapp/convert-to-lead/"),
                       QJsonObject{{"phone", asha}, {"name", "Again"}, {"assigned_to", 3}, {"assigned_tl", 16}}).status, 400);
        const qint64 lead = object("POST", QStringLiteral("/api/whatsapp/convert-to-lead/"),
                                   QJsonObject{{"phone", vikram}, {"name", "Vikram Rao"}, {"assigned_to", 3}, {"assigned_tl", 16}})
                                .value("lead_id").toInteger();
        QVERIFY(lead > 0);
        // The new lead shows in two places: the chat is marked as a lead's, and the lead list
        // holds the id the conversion answered.
        QVERIFY(conversation(vikram).value("is_lead").toBool());
        QVERIFY(idsOf(listAt(QStringLiteral("/api/leads/?month=ALL"))).contains(lead));

        // A multipart body written out by hand: each part opens with the boundary line, an empty
        // line ends its headers, and the last boundary closes with two more dashes. The line ends
        // must be CR LF, and the letter b must match the boundary in the content type below.
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"phone\"\r\n\r\n" + asha.toUtf8() +
                                "\r\n--b\r\nContent-Disposition: form-data; name=\"caption\"\r\n\r\nPrice sheet\r\n"
                                "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"prices.pdf\"\r\n"
                                "Content-Type: application/pdf\r\n\r\n%PDF-1.4\r\n--b--\r\n";
        QNetworkRequest request(m_server->url(QStringLiteral("/api/whatsapp/send-media/")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=b"));
        // fetch sends JSON, so this request is built directly and has to carry the sign-in header
        // itself.
        request.setRawHeader("Authorization", bearerFor(m_user));
        QCOMPARE(QCoro::waitFor(send(m_nam, request, "POST", body)).status, 200);
        const QJsonArray messages = thread(asha).value("messages").toArray();
        // The caption becomes the message's text, and the file gets an address of its own from
        // which it can be read back.
        const QJsonObject last = messages.last().toObject();
        QCOMPARE(last.value("message").toString(), QStringLiteral("Price sheet"));
        QCOMPARE(fetch("GET", last.value("media_url").toString()).status, 200);
    }

    // Every document or image an answer or record names under /media/ is served as its type.
    void everyMediaPathIsServed()
    {
        // Matches a whole quoted JSON string that starts with the media folder. A question mark, a
        // hash or a quote ends the match, so addresses with a query are not collected.
        static const QRegularExpression mediaPath(QStringLiteral("\"(/media/[^\"?#]+)\""));
        QSet<QString> paths;
        QDirIterator files(kStoryFixtures, {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // A set is filled, so a path named by many records is fetched once.
            for (const QRegularExpressionMatch &m : mediaPath.globalMatch(text))
                paths.insert(m.captured(1));
        }
        paths.remove(QStringLiteral("/media/")); // the placeholder route itself
        // Guards the loop below: should the pattern or the folder stop matching, the set would be
        // nearly empty and the test would pass without checking anything.
        QVERIFY(paths.size() > 20);
        for (const QString &path : paths) {
            const Answer a = fetch("GET", path);
            QVERIFY2(a.status == 200 && !a.body.isEmpty(), qPrintable(path));
            // The type is judged by the suffix in lower case. Files of a type not named below only
            // need a good status and some content.
            const QString type = QFileInfo(path).suffix().toLower();
            if (type == QLatin1String("pdf"))
                QVERIFY2(a.body.startsWith("%PDF-"), qPrintable(path));
            else if (type == QLatin1String("png"))
                QVERIFY2(QImage::fromData(a.body, "PNG").width() > 0, qPrintable(path));
            else if (type == QLatin1String("jpg") || type == QLatin1String("jpeg"))
                QVERIFY2(QImage::fromData(a.body, "JPG").width() > 0, qPrintable(path));
        }
        // The first bytes alone do not prove a document. Here a PDF library opens one of the
        // served files from memory and has to find its page.
        QPdfDocument pdf;
        QBuffer buffer;
        buffer.setData(fetch("GET", QStringLiteral("/media/kyc/901/pan.pdf")).body);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        pdf.load(&buffer);
        QCOMPARE(pdf.pageCount(), 1);
    }

    // The lead list of whoever is signed in, for every month. Rows whose id is not a number are
    // included, so callers that open leads must skip them.
    QJsonArray leads()
    {
        return QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/leads/?month=ALL")).body).array();
    }

    // A lead added by the officer shows in the officer's leads with its timeline; sent again
    // under its key it is that lead; the same number again is a duplicate whatever its spacing
    // or prefix; every listed lead opens in
    // its timeline.
    void createdLeadShowsInMyLeads()
    {
        m_user = "lms.officer";
        const QJsonArray before = leads();
        QVERIFY(!before.isEmpty());
        for (const QJsonValue &v : before) {
            const QJsonValue id = v.toObject().value(QStringLiteral("id"));
            // The id is tested for being a number before it is put into an address; toInteger()
            // would turn the unreadable one into 0 and ask for a lead that does not exist.
            if (!id.isDouble())
                continue; // the deliberately unreadable row
            QCOMPARE(fetch("GET", QStringLiteral("/api/lead-detail/%1/").arg(id.toInteger())).status, 200);
        }
        // The body has no status and no holder. The server fills them in: the lead must come up as
        // NEW and in the list of the officer who made it.
        const QJsonObject created = object(
            "POST", QStringLiteral("/api/leads/"),
            QJsonObject{{"name", "Kiran Rao"}, {"phone", "+919812312312"}, {"client_type", "CLIENT"}},
            "lead-1");
        const qint64 id = created.value(QStringLiteral("id")).toInteger();
        QVERIFY(id > 0);
        // Made now, not at a set hour of the day that may lie ahead.
        const QDateTime madeAt = QDateTime::fromString(created.value("created_at").toString(), Qt::ISODate);
        // Two minutes either way allow for a slow machine. A time read in the wrong zone would be
        // off by 5 h 30 and fail.
        QVERIFY2(std::abs(madeAt.secsTo(QDateTime::currentDateTimeUtc())) < 120, qPrintable(madeAt.toString(Qt::ISODate)));
        const QJsonArray after = leads();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(saleIn(after, id).value("name").toString(), QStringLiteral("Kiran Rao"));
        QCOMPARE(saleIn(after, id).value("status").toString(), QStringLiteral("NEW"));
        const QJsonObject timeline = object("GET", QStringLiteral("/api/lead-detail/%1/").arg(id));
        // The timeline gives its latest entry first; for a lead just made that is the creation
        // itself.
        const QJsonObject made = timeline.value("timeline").toArray().first().toObject();
        QCOMPARE(made.value("title").toString(), QStringLiteral("Lead created"));
        // Of the type the timeline knows, so that it shows this one and makes none of its own.
        QCOMPARE(made.value("event_type").toString(), QStringLiteral("LEAD_CREATED"));

        // Sent again under its key (after a time-out) it is the lead made, not a duplicate of it.
        const Answer resent = fetch("POST", QStringLiteral("/api/leads/"),
                                    QJsonObject{{"name", "Kiran Rao"}, {"phone", "+919812312312"}, {"client_type", "CLIENT"}},
                                    "lead-1");
        // The repeat answers 201 like the first time, not 200 or 409, so a client needs no special
        // case for a retry. The key is looked at before the search for duplicates.
        QCOMPARE(resent.status, 201);
        QCOMPARE(QJsonDocument::fromJson(resent.body).object().value("id").toInteger(), id);
        // No key this time, so the number decides. It is written with a space and without the
        // country code, yet has the same last ten digits as the lead above.
        const Answer again = fetch("POST", QStringLiteral("/api/leads/"),
                                   QJsonObject{{"name", "Kiran again"}, {"phone", "98123 12312"}});
        QCOMPARE(again.status, 409);
        // This number is refused although the test did not add it: it clashes with a lead of the
        // fixtures. The body names the duplicates for the user to look at.
        const Answer listed = fetch("POST", QStringLiteral("/api/leads/"),
                                    QJsonObject{{"name", "Arjun"}, {"phone", "+919988776655"}});
        QCOMPARE(listed.status, 409);
        QVERIFY(listed.body.contains("duplicates"));
        // Neither refusal nor the repeat under the key may have left a lead behind.
        QCOMPARE(leads().size(), after.size());
    }

    // A lead's onboarding form opens with that lead as My Leads shows it (lead 802 is new, not
    // a won lead of the fixtures), with the prefill kept for it; a lead that is not there has
    // none, and choosing the type and submitting are remembered on the lead.
    // A lead's writes change the lead: a status edit and seen show in My Leads, a note joins
    // its timeline, marked lost it moves to the lost leads with its reason, restored it is back.
    void leadWritesChangeTheLead()
    {
        m_user = "lms.officer";
        // Builds a map from id to lead at each call. Since it reads the server again, a value
        // taken from it is the state at that moment and not a copy from the start.
        const auto mine = [&] {
            QHash<qint64, QJsonObject> out;
            for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL")))
                out.insert(v.toObject().value("id").toInteger(), v.toObject());
            return out;
        };
        const auto lostIds = [&] { return idsOf(listAt(QStringLiteral("/api/leads/lost/"))); };
        QVERIFY(mine().contains(801));
        // A PATCH names only the fields that change. The status is later also expected in the
        // timeline as an entry of its own.
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/leads/801/"), QJsonObject{{"status", "INTERESTED"}}).status, 200);
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/801/seen/")).status, 200);
        QCOMPARE(mine().value(801).value("status").toString(), QStringLiteral("INTERESTED"));
        QCOMPARE(mine().value(801).value("is_new").toBool(), false);
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/bulk-label/"),
                       QJsonObject{{"lead_ids", QJsonArray{801, 802}}, {"label_color", "GREEN"}}).status, 200);
        QCOMPARE(mine().value(802).value("label_color").toString(), QStringLiteral("GREEN"));
        // Null takes the colour off. It is sent for 801 only, so the lead next to it keeps the
        // green set by the call before.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/bulk-label/"),
                       QJsonObject{{"lead_ids", QJsonArray{801}}, {"label_color", QJsonValue::Null}}).status, 200);
        QVERIFY(mine().value(801).value("label_color").isNull());

        QCOMPARE(fetch("POST", QStringLiteral("/api/lead-notes/801/"), QJsonObject{{"note", "Call after lunch"}}).status, 201);
        QCOMPARE(fetch("POST", QStringLiteral("/api/lead-notes/801/"), QJsonObject{{"note", " "}}).status, 400);
        // Titles and texts are gathered apart: the creation and the status change are known by
        // their titles, the note by its wording.
        QStringList titles, texts;
        for (const QJsonValue &e : object("GET", QStringLiteral("/api/lead-detail/801/")).value("timeline").toArray()) {
            titles << e.toObject().value("title").toString();
            texts << e.toObject().value("description").toString();
        }
        QVERIFY2(titles.contains(QStringLiteral("Lead created")), qPrintable(titles.join(", ")));
        QVERIFY(texts.contains(QStringLiteral("Call after lunch")));
        QVERIFY(titles.contains(QStringLiteral("Status changed")));

        QVERIFY(!lostIds().contains(804));
        // Without a detail the loss is refused, so the lead has to be in My Leads still for the
        // call after it to succeed.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/804/lost/"), QJsonObject{{"product", "IEPF"}}).status, 400);
        // The detail OTHER comes with a note that says what happened. The note is stored under the
        // product it was lost for, which is why it is read below from an object keyed by product.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/804/lost/"),
                       QJsonObject{{"product", "IEPF"}, {"detail", "OTHER"}, {"note", "Sold elsewhere"}}).status, 201);
        // Lost and open are two lists without overlap: the lead has to leave one as it joins the
        // other, and the restore turns both round again.
        QVERIFY(!mine().contains(804));
        QVERIFY(lostIds().contains(804));
        QJsonObject lostLead;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/lost/")))
            if (v.toObject().value("id").toInteger() == 804)
                lostLead = v.toObject();
        QCOMPARE(lostLead.value("lost_notes").toObject().value("IEPF").toString(), QStringLiteral("Sold elsewhere"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/804/restore/")).status, 200);
        QVERIFY(mine().contains(804));
        QVERIFY(!lostIds().contains(804));
        // A second restore finds a lead that is not lost and is refused, so restoring is not a
        // call to repeat blindly.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/804/restore/")).status, 400);
        // The refusals kept on purpose still refuse, and change nothing.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/805/lost/"),
                       QJsonObject{{"product", "IEPF"}, {"detail", "OTHER"}}).status, 403);
        QVERIFY(mine().contains(805));
    }

    // Each logged attempt counts on the lead: a number not in service loses it, an invalid one
    // waits for the team leader's check, the sixth unanswered attempt moves it to nurture.
    void contactAttemptsFollowTheirRules()
    {
        m_user = "lms.officer";
        // Logs one outcome and gives back the rule's answer: the result, the status and the count
        // of attempts so far.
        const auto log = [&](qint64 id, const char *outcome) {
            return object("POST", QStringLiteral("/api/leads/%1/contact-outcome/").arg(id),
                          QJsonObject{{"outcome", outcome}});
        };
        const QJsonObject first = log(802, "BUSY");
        QCOMPARE(first.value("result").toString(), QStringLiteral("RETRY"));
        QCOMPARE(first.value("status").toString(), QStringLiteral("NOT_CONNECTED"));
        QVERIFY(!first.value("next_attempt_at").toString().isEmpty());
        // The count is read from the first answer and not assumed, so attempts the fixtures may
        // already hold are included.
        const int attempts = first.value("contact_attempts").toInt();
        QJsonObject last;
        // Logs as many more as are needed to reach six in all: after a first answer of 1 that is
        // five calls. last then holds the answer to the sixth attempt, the one that has to change
        // the result.
        for (int i = attempts; i < 6; ++i)
            last = log(802, "NO_RESPONSE");
        QCOMPARE(last.value("result").toString(), QStringLiteral("NURTURE"));
        QCOMPARE(last.value("contact_attempts").toInt(), 6);
        QVERIFY(last.value("is_nurture").toBool());

        // An invalid number neither loses the lead nor counts as a plain retry; it is parked until
        // the check is decided. Answering VALID puts the attempts back to 0, so the officer starts
        // over with a number known to be good.
        const QJsonObject verify = log(801, "INVALID_NUMBER");
        QCOMPARE(verify.value("result").toString(), QStringLiteral("VERIFY"));
        QVERIFY(verify.value("number_check_pending").toBool());
        QCOMPARE(object("POST", QStringLiteral("/api/leads/801/number-check/"), QJsonObject{{"decision", "VALID"}})
                     .value("contact_attempts").toInt(), 0);

        QCOMPARE(log(803, "NOT_IN_SERVICE").value("result").toString(), QStringLiteral("LOST"));
        // Losing a lead through an outcome has the same effect as marking it lost by hand: it
        // moves between the two lists.
        QVERIFY(idsOf(listAt(QStringLiteral("/api/leads/lost/"))).contains(803));
        QVERIFY(!idsOf(listAt(QStringLiteral("/api/leads/?month=ALL"))).contains(803));
    }

    // The product catalogue remembers its edits: each write answers the tree with its version
    // raised, and a product in use is refused deletion, as its usage says.
    void productCatalogueRemembersItsEdits()
    {
        const QJsonObject before = object("GET", QStringLiteral("/api/product-catalog/"));
        // The version is read first and expected one higher after a write, whatever the fixtures
        // start at. A client can tell from it that its copy of the tree is out of date.
        const int version = before.value("version").toInt();
        QVERIFY(!before.value("categories").toArray().isEmpty());
        // The write answers with the whole tree and not just the new entry, so the new category's
        // id has to be searched for by its code.
        const QJsonObject afterCategory = object("POST", QStringLiteral("/api/product-catalog/categories/"),
                                                 QJsonObject{{"code", "BONDS"}, {"label", "Bonds"}});
        QCOMPARE(afterCategory.value("version").toInt(), version + 1);
        qint64 category = 0;
        for (const QJsonValue &c : afterCategory.value("categories").toArray())
            if (c.toObject().value("code") == QJsonValue("BONDS"))
                category = c.toObject().value("id").toInteger();
        QVERIFY(category > 0);
        // The code is the identity of a category: the same code with another label is refused.
        QCOMPARE(fetch("POST", QStringLiteral("/api/product-catalog/categories/"),
                       QJsonObject{{"code", "BONDS"}, {"label", "Again"}}).status, 400);
        const QJsonObject withPlatform = object("POST", QStringLiteral("/api/product-catalog/platforms/"),
                                                QJsonObject{{"category", category}, {"code", "GSEC"}, {"label", "G-Sec"}});
        // A platform sits inside its category, hence the two nested loops; for a product there is
        // one more level. Each id found is the parent of the next create.
        qint64 platform = 0;
        for (const QJsonValue &c : withPlatform.value("categories").toArray())
            for (const QJsonValue &p : c.toObject().value("platforms").toArray())
                if (p.toObject().value("code") == QJsonValue("GSEC"))
                    platform = p.toObject().value("id").toInteger();
        QVERIFY(platform > 0);
        const QJsonObject withProduct = object("POST", QStringLiteral("/api/product-catalog/products/"),
                                               QJsonObject{{"platform", platform}, {"code", "GSEC_10Y"}, {"label", "10 year"}, {"field_flag", ""}});
        qint64 product = 0;
        for (const QJsonValue &c : withProduct.value("categories").toArray())
            for (const QJsonValue &p : c.toObject().value("platforms").toArray())
                for (const QJsonValue &q : p.toObject().value("products").toArray())
                    if (q.toObject().value("code") == QJsonValue("GSEC_10Y"))
                        product = q.toObject().value("id").toInteger();
        QVERIFY(product > 0);
        // Only the label changes. The code stays as created, so places that refer to the product
        // by its code are not affected.
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/product-catalog/products/%1/").arg(product),
                       QJsonObject{{"label", "Ten year"}}).status, 200);
        QVERIFY(QJsonDocument(object("GET", QStringLiteral("/api/product-catalog/"))).toJson().contains("Ten year"));
        // The usage answer and the delete have to agree. The product just made is free and can go,
        // while product 101 is in use, and its delete below is refused as its usage foretells.
        QCOMPARE(object("GET", QStringLiteral("/api/product-catalog/products/%1/usage/").arg(product)).value("can_delete").toBool(), true);
        QCOMPARE(object("GET", QStringLiteral("/api/product-catalog/products/101/usage/")).value("can_delete").toBool(), false);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/product-catalog/products/101/")).status, 400);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/product-catalog/products/%1/").arg(product)).status, 200);
        // The changed label is looked for in the whole tree as text, so the product may not linger
        // under its platform either.
        QVERIFY(!QJsonDocument(object("GET", QStringLiteral("/api/product-catalog/"))).toJson().contains("Ten year"));
    }

    // The LMS team is the people table: every lead's assignee and team leader is one of its
    // people, under the same id; a lead handed to someone else names that person.
    void leadsNameTheirPeopleFromThePeopleTable()
    {
        m_user = "root.admin";
        // Maps each sign-in name to its id in the user directory, read by the super user. It is
        // the reference that the LMS lists below are held against.
        QHash<QString, qint64> idOf;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/auth/users-management/")).body).array())
            idOf.insert(v.toObject().value("username").toString(), v.toObject().value("id").toInteger());
        m_user = "lms.officer";
        QHash<qint64, QString> assignable, leaders;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/lms-assignees/")))
            assignable.insert(v.toObject().value("id").toInteger(), v.toObject().value("username").toString());
        for (const QJsonValue &v : listAt(QStringLiteral("/api/tls/")))
            leaders.insert(v.toObject().value("id").toInteger(), v.toObject().value("username").toString());
        QVERIFY(assignable.size() >= 3);
        QVERIFY(leaders.size() >= 2);
        // The lookup starts from the name the LMS list gives and must end at the id it gives. A
        // person missing from the directory yields 0 and fails.
        for (auto it = assignable.begin(); it != assignable.end(); ++it)
            QCOMPARE(idOf.value(it.value()), it.key());
        // Finds the signed-in officer in the team list. The flag counts only together with the
        // right name, so marking someone else as "me" fails.
        bool me = false;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/auth/team/"))) {
            QCOMPARE(idOf.value(v.toObject().value("username").toString()), v.toObject().value("id").toInteger());
            me = me || (v.toObject().value("is_me").toBool() && v.toObject().value("username") == QJsonValue("lms.officer"));
        }
        QVERIFY(me);
        // The lead list names each holder and team leader by the table's name of the id it sends.
        QHash<qint64, QString> nameOf;
        for (const QJsonObject &p : peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)))
            nameOf.insert(p.value("id").toInteger(), p.value("full_name").toString());
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL"))) {
            // Both people on a lead, the holder and the team leader, are checked in the same way;
            // a lead that lacks one of them is skipped for that key.
            for (const char *key : {"assigned_to", "assigned_tl"}) {
                const QJsonObject who = v.toObject().value(QLatin1String(key)).toObject();
                if (!who.isEmpty()) {
                    QVERIFY(nameOf.contains(who.value("id").toInteger()));
                    // The field called username carries the person's full name in the lead list,
                    // so it is compared with the name table and not with the sign-in names.
                    QCOMPARE(who.value("username").toString(),
                             nameOf.value(who.value("id").toInteger()));
                }
            }
        }
        const qint64 priya = idOf.value(QStringLiteral("priya.exec"));
        // An id that belongs to nobody is refused before the valid hand-over, and must leave the
        // lead with its holder, or the next PATCH would not be allowed.
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/leads/802/"), QJsonObject{{"assigned_user_id_write", 999}}).status, 400);
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/leads/802/"), QJsonObject{{"assigned_user_id_write", priya}}).status, 200);
        // The super user reads the result, because the lead has left the officer's own list with
        // the hand-over.
        m_user = "root.admin";
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL")))
            if (v.toObject().value("id").toInteger() == 802)
                QCOMPARE(v.toObject().value("assigned_to").toObject().value("username").toString(),
                         QStringLiteral("Priya Nambiar"));
        // Handed over, the lead is priya.exec's: no longer lms.officer's to edit.
        m_user = "lms.officer";
        // The answer is 404 and not 403: to someone who does not hold the lead it is as if it did
        // not exist.
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/leads/802/"), QJsonObject{{"remarks", "Mine still"}}).status, 404);
    }

    // Every lead's case forms are records: what a lead's case holds opens again for it, and
    // a form saved for another lead is kept for that lead.
    void leadCaseFormsAreKeptPerLead()
    {
        m_user = "lms.officer";
        // The form's own lead number must be the one asked for, so a form shared by all leads
        // would be found out.
        QCOMPARE(object("GET", QStringLiteral("/api/recovery/804/")).value("case").toObject().value("lead").toInteger(), 804);
        QCOMPARE(object("GET", QStringLiteral("/api/unlisted-case/801/")).value("case_form").toObject()
                     .value("company_share_name").toString(), QStringLiteral("Northwind Foods"));
        // Lead 808 is nobody's: only those who see every lead keep its cases.
        m_user = "crm.admin";
        // The case starts out empty, which is the state the save below has to change.
        QVERIFY(object("GET", QStringLiteral("/api/unlisted-case/808/")).value("case_form").toObject().isEmpty());
        const QJsonObject form{{"company_share_name", "Lakeview Pharma"}, {"quantity", "40"}, {"city", "Nagpur"}};
        QCOMPARE(fetch("POST", QStringLiteral("/api/unlisted-case/808/"), QJsonObject{{"case_form", form}}).status, 200);
        QCOMPARE(object("GET", QStringLiteral("/api/unlisted-case/808/")).value("case_form").toObject()
                     .value("company_share_name").toString(), QStringLiteral("Lakeview Pharma"));
        // Saving one kind of form must not bring the other into being: the recovery case of the
        // same lead is still null.
        QVERIFY(object("GET", QStringLiteral("/api/recovery/808/")).value("case").isNull());
    }

    // The LMS dashboards count the lead list's leads: an officer's pipeline and follow-ups due
    // are those of the leads My Leads and the lost list hold for him, and a lead marked lost
    // moves from open to lost.
    void lmsDashboardsCountTheLeadList()
    {
        m_user = "lms.officer";
        // Four figures that are worked out twice, once from the lists and once from the
        // dashboards. The order of the members matters, since dashboards() fills them by position.
        struct Figures
        {
            int open = 0, won = 0, lost = 0, due = 0;
        };
        const auto listed = [&] {
            Figures f;
            // The leads he holds that the list can read (the unreadable row is skipped there).
            const auto held = [](const QJsonValue &v) {
                // A lead counts for the officer if he holds it under his full name. Rows whose id
                // is not a number are left out, as the dashboards do not count them.
                return v.toObject().value("id").isDouble() &&
                       v.toObject().value("assigned_to").toObject().value("username").toString() ==
                           "Rahul Menon";
            };
            for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL"))) {
                if (!held(v))
                    continue;
                const QString status = v.toObject().value("status").toString();
                // Two statuses count as won. The lead is then finished with: it is neither open
                // nor can its follow-up be due.
                if (status == "CONVERTED" || status == "WON") {
                    ++f.won;
                    continue;
                }
                ++f.open;
                // The first ten characters are the date, whether the field holds a date or a full
                // moment. An empty field gives an invalid date and is not due.
                const QDate next = QDate::fromString(v.toObject().value("next_follow_up").toString().left(10), Qt::ISODate);
                // The truth value is added as 0 or 1. A follow-up of today is already due, one of
                // tomorrow is not.
                f.due += next.isValid() && next <= storyToday();
            }
            // The lost leads come from a list of their own, as My Leads no longer shows them.
            for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/lost/")))
                f.lost += held(v);
            return f;
        };
        // The figures come from two routes: the pipeline from the key figures, the follow-ups from
        // the month's insights.
        const auto dashboards = [&] {
            const QJsonObject k = object("GET", QStringLiteral("/api/dashboard/kpis/"));
            const QJsonObject m = object("GET", QStringLiteral("/api/dashboard/lms-insights/?period=month")).value("metrics").toObject();
            return Figures{k.value("pipeline_open").toInt(), k.value("pipeline_won").toInt(),
                           k.value("pipeline_lost").toInt(), m.value("follow_ups_pending").toInt()};
        };
        const Figures before = listed();
        // With a zero on both sides the compares below would say nothing, so the fixtures have to
        // offer at least one lead of each kind.
        QVERIFY(before.open > 0 && before.won > 0 && before.lost > 0 && before.due > 0);
        const Figures shown = dashboards();
        QCOMPARE(shown.open, before.open);
        QCOMPARE(shown.won, before.won);
        QCOMPARE(shown.lost, before.lost);
        QCOMPARE(shown.due, before.due);
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/804/lost/"),
                       QJsonObject{{"product", "IEPF"}, {"detail", "OTHER"}, {"note", "Sold elsewhere"}}).status, 201);
        const Figures after = dashboards();
        // Measured against the count from the lists before the loss: the open ones fall by one and
        // the lost ones rise by one, so the lead is counted once throughout.
        QCOMPARE(after.open, before.open - 1);
        QCOMPARE(after.lost, before.lost + 1);
        QCOMPARE(listed().lost, after.lost);
    }

    // A departed person's open leads are counted from the leads, and handed over together.
    void departedLeadsAreHandedOver()
    {
        const QJsonArray before = listAt(QStringLiteral("/api/leads/departed-handover/"));
        // The fixtures hold exactly one departed person with open leads; the id and the count are
        // read from that row.
        QCOMPARE(before.size(), 1);
        const qint64 who = before.first().toObject().value("id").toInteger();
        const int open = before.first().toObject().value("open_leads").toInt();
        // Counts the leads in the list by their holder's id, independently of the figure in the
        // hand-over row.
        int counted = 0;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL")))
            counted += v.toObject().value("assigned_to").toObject().value("id").toInteger() == who;
        QCOMPARE(counted, open);
        // Handing the leads to the person who has left is refused and must not use the hand-over
        // up: the valid call after it still moves the full number.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/departed-handover/%1/").arg(who), QJsonObject{{"to_user_id", who}}).status, 400);
        const QJsonObject done = object("POST", QStringLiteral("/api/leads/departed-handover/%1/").arg(who),
                                        QJsonObject{{"to_user_id", 18}});
        QCOMPARE(done.value("updated").toInt(), open);
        // With no open leads the person drops out of the list, so the same hand-over is not
        // offered twice.
        QVERIFY(listAt(QStringLiteral("/api/leads/departed-handover/")).isEmpty());
    }

    // Associates are the CRM party list's: the lead forms' search and the client master's list
    // name them alike, and a lead's associate is one of them.
    void associatesAreThePartyListsAssociates()
    {
        // The associates of the CRM party list, by id, are the reference. An id unknown to it
        // gives an empty name and fails the compares below.
        QHash<qint64, QString> names;
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/crm/entities/")).value("associates").toArray())
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("name").toString());
        QVERIFY(names.size() >= 3);
        // Three routes that each offer associates to a different form. An empty search text asks
        // the first of them for its full list.
        for (const QString &path : {QStringLiteral("/api/associates/search/?q="), QStringLiteral("/api/crm/associates/"),
                                    QStringLiteral("/api/crm/reonboard/associates/")}) {
            const QJsonArray rows = listAt(path);
            QVERIFY2(!rows.isEmpty(), qPrintable(path));
            for (const QJsonValue &v : rows)
                QCOMPARE(v.toObject().value("name").toString(), names.value(v.toObject().value("id").toInteger()));
        }
        // Part of a name is enough to find an associate, and the row has to bring the code along
        // with the name.
        const QJsonArray found = listAt(QStringLiteral("/api/associates/search/?q=prak"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("ba_code").toString(), QStringLiteral("BA007"));
        int named = 0;
        // A lead carries its associate twice, as an object with the id and as a plain name. The
        // plain name is compared with the party list's name for that id; leads without an
        // associate are passed over.
        for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL"))) {
            const QJsonObject a = v.toObject().value("associate").toObject();
            if (a.isEmpty())
                continue;
            ++named;
            QCOMPARE(v.toObject().value("associate_name").toString(), names.value(a.value("id").toInteger()));
        }
        // At least one lead must have had an associate, or the loop would have compared nothing.
        QVERIFY(named >= 1);
    }

    // A lead's follow-ups are kept for it, whichever desk it sits on: the follow-up dashboard
    // names a lead as the lead records do (an edit shows there), and a follow-up added from the
    // lead pane lists on the lead and moves its next follow-up.
    void followUpsBelongToTheirLead()
    {
        m_user = "lms.officer";
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/leads/801/"), QJsonObject{{"status", "FOLLOW_UP"}}).status, 200);
        // Stays empty if the desk does not show the lead, and the compare of its status then
        // fails.
        QJsonObject onDesk;
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/followups/dashboard/")).value("leads").toArray())
            if (v.toObject().value("id").toInteger() == 801)
                onDesk = v.toObject();
        QCOMPARE(onDesk.value("status").toString(), QStringLiteral("FOLLOW_UP"));
        // Two days ahead, written as a plain date. The lead's next follow-up is later compared
        // with this very text, so it has to come back unchanged.
        const QString day = storyToday().addDays(2).toString(Qt::ISODate);
        // Two leads are used so that the check does not rest on the one whose status was just set
        // to FOLLOW_UP.
        for (const qint64 lead : {801, 804}) {
            const qsizetype before = listAt(QStringLiteral("/api/lead-followups/%1/").arg(lead)).size();
            QCOMPARE(fetch("POST", QStringLiteral("/api/lead-followups/%1/").arg(lead),
                           QJsonObject{{"note", "Send the deck"}, {"follow_up_date", day}}).status, 201);
            const QJsonArray after = listAt(QStringLiteral("/api/lead-followups/%1/").arg(lead));
            QCOMPARE(after.size(), before + 1);
            // The list gives the latest follow-up first. The author is not sent by the test; the
            // server takes it from the signed-in person.
            QCOMPARE(after.first().toObject().value("note").toString(), QStringLiteral("Send the deck"));
            QCOMPARE(after.first().toObject().value("created_by").toObject().value("full_name").toString(), QStringLiteral("Rahul Menon"));
            // The new date has to appear on the lead itself too, as that is where My Leads reads
            // the next follow-up from.
            for (const QJsonValue &v : listAt(QStringLiteral("/api/leads/?month=ALL")))
                if (v.toObject().value("id").toInteger() == lead)
                    QCOMPARE(v.toObject().value("next_follow_up").toString(), day);
        }
        // Lead 806 refuses the follow-up with 403, with a body of the same kind as the one
        // accepted for the other two leads.
        QCOMPARE(fetch("POST", QStringLiteral("/api/lead-followups/806/"), QJsonObject{{"note", "x"}, {"follow_up_date", day}}).status, 403);
        m_user = "crm.admin";
        QCOMPARE(listAt(QStringLiteral("/api/lead-followups/412/")).size(), 2);
    }

    // Compares the form's lead with the row in My Leads for a lead without a prefill and one with
    // it, then follows lead 807 from the choice of type to the submitted form, which has to show
    // on the lead again.
    void leadOnboardingOpensThatLead()
    {
        m_user = "lms.officer";
        const QJsonArray mine = leads();
        // Lead 802 has nothing prepared and 807 has a prefill; the form has to open for both.
        for (const qint64 id : {802, 807}) {
            const QJsonObject lead = saleIn(mine, id);
            QVERIFY(!lead.isEmpty());
            const QJsonObject form = object("GET", QStringLiteral("/api/lms/client/%1/").arg(id));
            const QJsonObject shown = form.value("lead").toObject();
            // Compared as JSON values against the list row, so a field that one side leaves out
            // does not match one that the other side fills.
            QCOMPARE(shown.value("name"), lead.value("name"));
            QCOMPARE(shown.value("status"), lead.value("status"));
            QCOMPARE(shown.value("phone"), lead.value("phone"));
            // The client part must be an object even when nothing is known yet, since the form
            // reads its prefill from inside it.
            QVERIFY(form.value("client").isObject());
        }
        QCOMPARE(object("GET", QStringLiteral("/api/lms/client/807/")).value("client").toObject()
                     .value("prefill").toObject().value("category").toString(), QStringLiteral("individual"));
        QVERIFY(object("GET", QStringLiteral("/api/lms/client/802/")).value("client").toObject()
                    .value("prefill").toObject().isEmpty());
        // The associate form has a route of its own, and it too opens with the lead it was asked
        // for.
        QCOMPARE(object("GET", QStringLiteral("/api/lms/associate/413/")).value("lead").toObject().value("name").toString(),
                 QStringLiteral("Arjun Nair"));
        QCOMPARE(fetch("GET", QStringLiteral("/api/lms/client/999/")).status, 404);
        QCOMPARE(object("POST", QStringLiteral("/api/lms/onboarding-type/807/"), QJsonObject{{"onboarding_type", "CLIENT"}})
                     .value("onboarding_type").toString(), QStringLiteral("CLIENT"));
        // The saved type is what both forms read back, not the lead's earlier client type.
        QCOMPARE(object("POST", QStringLiteral("/api/lms/onboarding-type/807/"),
                        QJsonObject{{"onboarding_type", "ASSOCIATE"}})
                     .value("onboarding_type").toString(), QStringLiteral("ASSOCIATE"));
        // Both forms are read after the change to ASSOCIATE, because the type belongs to the lead
        // and not to the form it was chosen in.
        for (const char *form : {"associate", "client"})
            QCOMPARE(object("GET", QStringLiteral("/api/lms/%1/807/").arg(QLatin1String(form)))
                         .value("lead").toObject().value("onboarding_type").toString(),
                     QStringLiteral("ASSOCIATE"));
        QCOMPARE(object("POST", QStringLiteral("/api/lms/onboarding-type/807/"),
                        QJsonObject{{"onboarding_type", "CLIENT"}})
                     .value("onboarding_type").toString(), QStringLiteral("CLIENT"));
        // Submitted as a client, so the type is put back to CLIENT just above. The submission is
        // then visible in My Leads as the lead's onboarding status.
        QCOMPARE(fetch("POST", QStringLiteral("/api/lms/client/807/"), QJsonObject{{"pan_no", "ABCDE1234F"}}).status, 201);
        QCOMPARE(saleIn(leads(), 807).value("onboarding_status").toString(), QStringLiteral("SUBMITTED"));
    }

    // A campaign's count is its leads and its leads name it; every lead names a campaign of
    // the list; a campaign created is listed, a name twice is refused, and adding leads moves
    // them and the counts.
    void campaignsCountTheirLeads()
    {
        m_user = "lms.officer";
        // Reads the campaigns anew each time, as their counts change with the calls in between.
        const auto campaignsNow = [&] { return listAt(QStringLiteral("/api/leads/campaigns/")); };
        const QJsonArray campaigns = campaignsNow();
        QVERIFY(campaigns.size() >= 3);
        // Collects the campaign ids so that the leads can be checked the other way round
        // afterwards: a lead may not name a campaign the list does not have.
        QSet<qint64> known;
        for (const QJsonValue &v : campaigns) {
            const QJsonObject row = v.toObject();
            known.insert(row.value("id").toInteger());
            const QJsonObject detail = object("GET", QStringLiteral("/api/leads/campaigns/%1/").arg(row.value("id").toInteger()));
            const QJsonArray members = detail.value("leads").toArray();
            // The count in the list, the count in the detail and the number of leads in the detail
            // are three figures for one thing.
            QCOMPARE(row.value("lead_count").toInt(), members.size());
            QCOMPARE(detail.value("lead_count").toInt(), members.size());
            for (const QJsonValue &l : members) {
                // The bucket for leads without a campaign is listed as if it were one. Its leads
                // have no campaign to name, so it is left out of this check.
                if (!row.value("is_no_campaign_bucket").toBool())
                    QCOMPARE(l.toObject().value("campaign").toInteger(), row.value("id").toInteger());
            }
        }
        for (const QJsonValue &l : leads()) {
            // Only a number is looked up; a lead without a campaign has no number here and is fine
            // as it is.
            if (l.toObject().value("campaign").isDouble())
                QVERIFY2(known.contains(l.toObject().value("campaign").toInteger()),
                         qPrintable(l.toObject().value("campaign_name").toString()));
        }
        // Campaigns are made by an admin only, through the campaigns' own rights.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/campaigns/"), QJsonObject{{"name", "Holi Outreach"}}).status, 403);
        m_user = "crm.admin";
        // The same person may create campaigns, so the 400 is about the name, which the list
        // already has.
        QCOMPARE(fetch("POST", QStringLiteral("/api/leads/campaigns/"), QJsonObject{{"name", "Diwali Pre-IPO"}}).status, 400);
        const QJsonObject created = object("POST", QStringLiteral("/api/leads/campaigns/"),
                                           QJsonObject{{"name", "Holi Outreach"}, {"description", QJsonValue::Null}}, "camp-1");
        const qint64 id = created.value("id").toInteger();
        QVERIFY(id > 0);
        // A new campaign starts empty; the count of 2 below is therefore the two leads added and
        // nothing else.
        QCOMPARE(created.value("lead_count").toInt(), 0);
        // Sent again with its key: the same campaign, not a refusal or a second one.
        QCOMPARE(object("POST", QStringLiteral("/api/leads/campaigns/"),
                        QJsonObject{{"name", "Holi Outreach"}, {"description", QJsonValue::Null}}, "camp-1")
                     .value("id")
                     .toInteger(),
                 id);
        // Back to the officer, who may not create campaigns but can see them and add his leads to
        // one.
        m_user = "lms.officer";
        QVERIFY(idsOf(campaignsNow()).contains(id));
        const QJsonObject added = object("POST", QStringLiteral("/api/leads/campaigns/%1/add-leads/").arg(id),
                                         QJsonObject{{"lead_ids", QJsonArray{802, 803}}});
        QCOMPARE(added.value("updated").toInt(), 2);
        // The count has to follow the two leads, and the lead's own row has to name the campaign,
        // both without a further write.
        QCOMPARE(saleIn(campaignsNow(), id).value("lead_count").toInt(), 2);
        QCOMPARE(saleIn(leads(), 802).value("campaign_name").toString(), QStringLiteral("Holi Outreach"));
        // The lead is in the campaign already, so nothing is updated. The number counts leads that
        // moved and not leads that were named.
        QCOMPARE(object("POST", QStringLiteral("/api/leads/campaigns/%1/add-leads/").arg(id),
                        QJsonObject{{"lead_ids", QJsonArray{802}}}).value("updated").toInt(), 0);
        const QJsonObject filtered = object("POST", QStringLiteral("/api/leads/campaigns/%1/add-by-filter/").arg(id),
                                            QJsonObject{{"client_types", QJsonArray{"ASSOCIATE"}}});
        // How many associates' leads the filter finds depends on the data, so the expected count
        // is the 2 from before and the number that the call itself reports.
        QCOMPARE(saleIn(campaignsNow(), id).value("lead_count").toInt(), 2 + filtered.value("updated").toInt());
    }

    // Clocking in shows on the home and in the month's attendance, once; the home's leave left
    // is the annual balance, which is allocated plus carried forward less what was used.
    void clockInShowsOnHomeAndAttendance()
    {
        m_user = "hrms.user";
        const QDate today = storyToday();
        const QString month = QStringLiteral("/api/hrms/attendance/me/?month=%1&year=%2")
                                  .arg(today.month())
                                  .arg(today.year());
        // Picks today's row from the month's days and gives an empty object when there is none,
        // which is the state before a clock-in.
        const auto todayIn = [&](const QJsonArray &days) {
            for (const QJsonValue &d : days) {
                if (d.toObject().value("date").toString() == today.toString(Qt::ISODate))
                    return d.toObject();
            }
            return QJsonObject();
        };
        // Fetches the month again at every call. The address was built once from today, so it
        // stays the same month even if midnight passes during the test.
        const auto days = [&] { return QJsonDocument::fromJson(fetch("GET", month).body).array(); };
        QVERIFY(todayIn(days()).isEmpty());
        QJsonObject home = object("GET", QStringLiteral("/api/hrms/dashboard/"));
        QCOMPARE(home.value("date").toString(), today.toString(Qt::ISODate));
        // The field must be missing altogether before the clock-in; the home uses its presence to
        // tell the two states apart.
        QVERIFY(!home.value("me").toObject().value("attendance").toObject().contains("check_in"));

        const QJsonObject punched = object("POST", QStringLiteral("/api/hrms/attendance/check-in/"),
                                           QJsonObject{{"latitude", 28.6}, {"longitude", 77.2}}, "in-1");
        // The moment comes from the server's answer. The home and the attendance list then have to
        // show exactly this text, so neither can make up a time of its own.
        const QString at = punched.value("check_in").toString();
        QVERIFY(!at.isEmpty());
        home = object("GET", QStringLiteral("/api/hrms/dashboard/"));
        QCOMPARE(home.value("me").toObject().value("attendance").toObject().value("check_in").toString(), at);
        QCOMPARE(todayIn(days()).value("check_in").toString(), at);
        // A second clock-in on the same day is refused. It is sent without a key, so it cannot
        // pass as a repeat of the first.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/check-in/")).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/check-out/")).status, 200);
        QVERIFY(!todayIn(days()).value("check_out").isNull());

        const QJsonArray balances =
            QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/hrms/leave-balances/me/")).body).array();
        // Starts below zero so that a missing Annual Leave row is noticed; a true balance of 0 is
        // still accepted.
        double annual = -1;
        for (const QJsonValue &b : balances) {
            const QJsonObject o = b.toObject();
            if (o.value("has_quota").toBool()) {
                // Some leave types have no days of their own and draw on another type. What they
                // used has to come off the type that funds them: 12 allocated, 2 carried forward,
                // 3 used and 1 funded leave 10.
                double funded = 0;
                for (const QJsonValue &f : balances) {
                    // Funding is matched by the type's name, which is what funded_by_name holds.
                    if (f.toObject().value("funded_by_name") == o.value("leave_type_name"))
                        funded += f.toObject().value("used").toVariant().toDouble();
                }
                QCOMPARE(o.value("balance").toDouble(),
                         o.value("allocated").toVariant().toDouble() +
                             o.value("carried_forward").toVariant().toDouble() -
                             o.value("used").toVariant().toDouble() - funded);
            }
            if (o.value("leave_type_name") == QJsonValue("Annual Leave"))
                annual = o.value("balance").toDouble();
        }
        QVERIFY(annual >= 0);
        // home was read after the clock-in; leave is not touched in this test, so its figure must
        // match the balance list read later.
        QCOMPARE(home.value("me").toObject().value("leave").toObject().value("remaining").toDouble(), annual);
    }

    // For routes that answer a plain JSON list. A refusal or an object gives an empty list, so
    // tests that expect rows check for them first.
    QJsonArray listAt(const QString &path)
    {
        return QJsonDocument::fromJson(fetch("GET", path).body).array();
    }

    // The HRMS home and the regularisation page are the signed-in person's own: their employee
    // record, their day of today and their own punches to put right; someone the employee
    // master does not know has no profile and no days.
    void homeAndRegularisationAreThePersonsOwn()
    {
        const QDate today = storyToday();
        m_user = "crm.admin";
        // The person's own attendance by date, the source against which the home and the
        // regularisation page are compared.
        QHash<QString, QJsonObject> ownDays;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/hrms/attendance/me/")))
            ownDays.insert(v.toObject().value("date").toString(), v.toObject());
        QVERIFY(ownDays.contains(today.toString(Qt::ISODate)));
        const QJsonObject me =
            object("GET", QStringLiteral("/api/hrms/dashboard/")).value("me").toObject();
        QCOMPARE(me.value("full_name").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(me.value("employee_code").toString(), QStringLiteral("KC-101"));
        QVERIFY(me.value("has_employee_profile").toBool());
        // Compared as JSON values, so a day still open, with a null or missing time, has to look
        // the same in both places.
        QCOMPARE(me.value("attendance").toObject().value("check_in"),
                 ownDays.value(today.toString(Qt::ISODate)).value("check_in"));

        const auto page = [&] {
            return object("GET", QStringLiteral("/api/hrms/attendance-regularizations/"));
        };
        QJsonArray days = page().value("days").toArray();
        QVERIFY(!days.isEmpty());
        // The page may list fewer days than the attendance does, but no day that is not the
        // person's, and none with another clock-in.
        for (const QJsonValue &v : days) {
            const QJsonObject day = v.toObject();
            QVERIFY2(ownDays.contains(day.value("date").toString()),
                     qPrintable(day.value("date").toString()));
            QCOMPARE(day.value("check_in"),
                     ownDays.value(day.value("date").toString()).value("check_in"));
        }

        // A day HR writes with a clock-in only is hers to put right, with a clock-out suggested
        // a standard day later.
        QDate open = today.addDays(-2);
        // Walks back from two days ago to the first day without a record. The manual entry below
        // would be refused on a day that already has one.
        while (ownDays.contains(open.toString(Qt::ISODate)))
            open = open.addDays(-1);
        m_user = "hrms.user";
        // Written by HR for employee 11, the person whose page is read next. The clock-out is left
        // out on purpose, as that is what makes the day one to be put right.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/manual/"),
                       QJsonObject{{"employee", 11},
                                   {"date", open.toString(Qt::ISODate)},
                                   {"check_in", "09:40"},
                                   {"status", "PRESENT"},
                                   {"reason", "Card reader down"}})
                     .status,
                 201);
        m_user = "crm.admin";
        const QJsonObject after = page();
        QJsonObject fix;
        for (const QJsonValue &v : after.value("days").toArray())
            if (v.toObject().value("date").toString() == open.toString(Qt::ISODate))
                fix = v.toObject();
        // If the day is not on the page, fix is empty and the flag reads false, so this line also
        // proves that the day is listed.
        QVERIFY(fix.value("needs_fix").toBool());
        const QTimeZone india(19800);
        // The suggestion is the clock-in and the standard hours the page itself gives: with 9
        // hours, 09:40 leads to 18:40. Both sides are full moments in the same zone, so a wrong
        // offset fails as well.
        QCOMPARE(QDateTime::fromString(fix.value("suggested_check_out").toString(), Qt::ISODate)
                     .toTimeZone(india),
                 QDateTime(open, QTime(9, 40), india)
                     .addSecs(qint64(after.value("standard_hours").toDouble() * 3600)));

        m_user = "lms.tl";
        // This person can sign in but has no employee record. The home still answers with the name
        // from the sign-in, only without a profile and without a clock-in.
        const QJsonObject none =
            object("GET", QStringLiteral("/api/hrms/dashboard/")).value("me").toObject();
        QCOMPARE(none.value("has_employee_profile").toBool(), false);
        QCOMPARE(none.value("full_name").toString(), QStringLiteral("Neha Iyer"));
        QVERIFY(!none.value("attendance").toObject().contains("check_in"));
        QCOMPARE(page().value("days").toArray().size(), 0);
    }

    // Each leave balance uses what the approved requests of its type took; a request applied
    // for is listed as pending and shows in nobody else's approval queue but the approver's,
    // and once approved the balance and the home's days left follow it.
    // The home's to-dos and breaks are records: a to-do added shows on its day, ticked and
    // deleted it follows; a break started shows the home on break until it ends.
    void homeTodosAndBreaksRemember()
    {
        m_user = "hrms.user";
        const QString today = storyToday().toString(Qt::ISODate);
        // Asks for today's list of the signed-in person; the same lambda read as someone else
        // would show their list.
        const auto todos = [&] { return listAt(QStringLiteral("/api/hrms/todos/?date=") + today); };
        const qsizetype before = todos().size();
        QVERIFY(before >= 1);
        const QJsonObject made = object("POST", QStringLiteral("/api/hrms/todos/"), QJsonObject{{"text", "Send the slip"}, {"date", today}}, "todo-1");
        const qint64 id = made.value("id").toInteger();
        QVERIFY(id > 0);
        QCOMPARE(todos().size(), before + 1);
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/hrms/todos/%1/").arg(id), QJsonObject{{"is_done", true}}).status, 200);
        // Looks for the entry with this id and its tick in a fresh read. Folding with "or" keeps a
        // hit found in an earlier row.
        bool done = false;
        for (const QJsonValue &v : todos())
            done = done || (v.toObject().value("id").toInteger() == id && v.toObject().value("is_done").toBool());
        QVERIFY(done);
        QVERIFY(fetch("DELETE", QStringLiteral("/api/hrms/todos/%1/").arg(id)).status < 300);
        // The count is back where it began, so the delete took the new entry and none of the old
        // ones.
        QCOMPARE(todos().size(), before);
        m_user = "crm.admin";
        QVERIFY(listAt(QStringLiteral("/api/hrms/todos/?date=") + today).isEmpty()); // another person's list
        m_user = "hrms.user";

        const auto onBreak = [&] {
            return object("GET", QStringLiteral("/api/hrms/dashboard/")).value("me").toObject().value("attendance").toObject()
                .value("on_break").toBool();
        };
        // Brings the day into a known state, whichever way the fixtures have it. If a break cannot
        // start, the person is not clocked in yet and does so now; if it did start, that trial
        // break is ended again. Either way the person is then at work and not on a break.
        if (fetch("POST", QStringLiteral("/api/hrms/attendance/break/start/"), QJsonObject{{"break_type", "SHORT"}}).status == 400)
            QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/check-in/"), QJsonObject{}).status, 200);
        else
            QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/break/end/")).status, 200);
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/break/start/"), QJsonObject{{"break_type", "SHORT"}}).status, 200);
        QVERIFY(onBreak());
        // One break at a time: the second start is refused and leaves the first one running, which
        // the end below still closes.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/break/start/"), QJsonObject{{"break_type", "SHORT"}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/break/end/")).status, 200);
        QVERIFY(!onBreak());
        // With no break open there is nothing to end, so the call is refused and does not pass
        // silently.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/break/end/")).status, 400);
    }

    // Missed check-outs are requests: the approval queue names each person from the employee
    // master and loses a request once decided; one's own requests show on the regularisation
    // screen, a withdrawn one reads cancelled, a new one covers its day and cannot be sent twice.
    void missedCheckoutsAreRequests()
    {
        m_user = "hrms.user";
        // The ids waiting for a decision, read as whoever is signed in at the time of the call.
        const auto queueIds = [&] { return idsOf(listAt(QStringLiteral("/api/hrms/missed-checkouts/approval-queue/"))); };
        m_user = "crm.admin";
        // Maps full names to sign-in names from the employee master, read by the administrator.
        // The queue's rows are then checked by looking up their name here.
        QHash<QString, QString> codes;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/hrms/employees/")))
            codes.insert(v.toObject().value("full_name").toString(), v.toObject().value("username").toString());
        m_user = "hrms.user";
        const QJsonArray queue = listAt(QStringLiteral("/api/hrms/missed-checkouts/approval-queue/"));
        QCOMPARE(queue.size(), 3);
        for (const QJsonValue &v : queue)
            QCOMPARE(v.toObject().value("username").toString(), codes.value(v.toObject().value("full_name").toString()));
        // Moments keep their true offset: 09:05 India time is not served as 09:05 UTC.
        for (const QJsonValue &v : queue)
            if (v.toObject().value("id").toInteger() == 101) {
                const QDateTime in = QDateTime::fromString(v.toObject().value("check_in").toString(), Qt::ISODate);
                // Compares moments and not texts. The request's clock-in is five days back at
                // 09:05 in India; sent as 09:05 UTC it would read 14:35 here.
                QCOMPARE(in.toTimeZone(QTimeZone(19800)), QDateTime(storyToday().addDays(-5), QTime(9, 5), QTimeZone(19800)));
            }
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/missed-checkouts/101/decide/"), QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}).status, 200);
        QVERIFY(!queueIds().contains(101));
        // A request can be decided once. The second decision is refused even though it differs
        // from the first.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/missed-checkouts/101/decide/"), QJsonObject{{"decision", "REJECTED"}, {"remarks", ""}}).status, 400);

        const auto mine = [&] { return object("GET", QStringLiteral("/api/hrms/attendance-regularizations/")); };
        QVERIFY(idsOf(mine().value("requests").toArray()).contains(201));
        // The person takes back their own request. It stays in the list with its new status, as
        // the loop below expects, and does not vanish.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/missed-checkouts/201/cancel/")).status, 200);
        for (const QJsonValue &v : mine().value("requests").toArray())
            if (v.toObject().value("id").toInteger() == 201)
                QCOMPARE(v.toObject().value("status").toString(), QStringLiteral("CANCELLED"));
        // One day is used for the whole story: the times are put together as local text without an
        // offset, and the day's own row is looked up by the same date afterwards.
        const QString day = storyToday().addDays(-4).toString(Qt::ISODate);
        const QJsonObject request{{"date", day}, {"check_in", day + "T09:05"}, {"check_out", day + "T18:15"}, {"reason", "Forgot"}};
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance-regularizations/"), request, "reg-1").status, 201);
        // The key is new, so this is not taken for a repeat; it is refused because a request for
        // that day is already waiting.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance-regularizations/"), request, "reg-2").status, 400);
        // A day with a request under way must no longer ask to be put right, or the person would
        // be invited to send it again.
        for (const QJsonValue &v : mine().value("days").toArray())
            if (v.toObject().value("date").toString() == day)
                QVERIFY(!v.toObject().value("needs_fix").toBool());
        QVERIFY(!queueIds().isEmpty());
    }

    // A celebration's wishes are kept: a comment joins its thread (named from the employee
    // master) and its count on the home; a reaction counts once per person, is that person's
    // own, and a second tap on it takes it back.
    void celebrationWishesAreKept()
    {
        m_user = "hrms.user";
        // Reads the first birthday on the home as the signed-in person sees it, so the wishes
        // inside include that reader's own reaction.
        const auto birthday = [&] {
            return object("GET", QStringLiteral("/api/hrms/dashboard/")).value("announcements").toObject()
                .value("birthdays").toArray().first().toObject();
        };
        // The person celebrated is taken from the home and not fixed, since whose birthday it is
        // depends on the day.
        const QString code = birthday().value("employee_code").toString();
        const QString thread = QStringLiteral("/api/hrms/celebrations/comments/?employee_code=%1&kind=BIRTHDAY").arg(code);
        const qsizetype before = object("GET", thread).value("comments").toArray().size();
        // Reactions are kept from before the comment: the answer to a comment has to return them
        // unchanged.
        const QJsonArray reactionsBefore = birthday().value("wishes").toObject().value("reactions").toArray();
        QVERIFY(!reactionsBefore.isEmpty());
        // The answer's type is deduced because the status and the body are both needed; object()
        // would keep the body alone.
        const auto wished = fetch("POST", QStringLiteral("/api/hrms/celebrations/comments/"),
                                  QJsonObject{{"employee_code", code}, {"kind", "BIRTHDAY"}, {"text", "Many happy returns!"}}, "wish-1");
        QCOMPARE(wished.status, 201);
        // The answer is the wish state the strip redraws from: reactions kept, the new count, the thread.
        const QJsonObject state = QJsonDocument::fromJson(wished.body).object();
        QCOMPARE(state.value("reactions").toArray(), reactionsBefore);
        QCOMPARE(state.value("comment_count").toInt(), int(before + 1));
        QCOMPARE(state.value("comments").toArray().size(), before + 1);
        const QJsonArray comments = object("GET", thread).value("comments").toArray();
        QCOMPARE(comments.size(), before + 1);
        // The wish reads the moment it was posted, not one 5 h 30 later.
        const QDateTime posted = QDateTime::fromString(comments.last().toObject().value("created_at").toString(), Qt::ISODate);
        // A window of two minutes is wide enough for a slow run and far narrower than the shift a
        // wrong zone would cause.
        QVERIFY2(std::abs(posted.secsTo(QDateTime::currentDateTimeUtc())) < 120, qPrintable(posted.toString(Qt::ISODate)));
        QCOMPARE(comments.last().toObject().value("full_name").toString(), QStringLiteral("Meera Iyer"));
        // The home's count is read through its own route, so the thread and the strip are shown to
        // use the same comments.
        QCOMPARE(birthday().value("wishes").toObject().value("comment_count").toInt(), int(before + 1));
        // An emoji nobody has used has no entry at all, which counts as 0 and lets the test begin
        // with an unused one.
        const auto count = [&](const QString &emoji) {
            for (const QJsonValue &r : birthday().value("wishes").toObject().value("reactions").toArray())
                if (r.toObject().value("emoji").toString() == emoji)
                    return r.toObject().value("count").toInt();
            return 0;
        };
        const QString party = QString::fromUtf8("\xF0\x9F\x8E\x89");
        const int parties = count(party);
        // The first tap adds the reaction. The very same body sent by the same person at the end
        // of the test takes it away again.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/celebrations/react/"), QJsonObject{{"employee_code", code}, {"kind", "BIRTHDAY"}, {"emoji", party}}).status, 200);
        QCOMPARE(count(party), parties + 1);
        QCOMPARE(birthday().value("wishes").toObject().value("my_reaction").toString(), party);
        // The reaction is Meera's own: another reader counts it but has none of their own.
        m_user = "root.admin";
        // The total is the same for every reader, while my_reaction depends on who asks. Reading
        // both as another person shows that the two are kept apart.
        QCOMPARE(count(party), parties + 1);
        QVERIFY(birthday().value("wishes").toObject().value("my_reaction").isNull());
        // Someone without an employee record is named as signed in, not by their login.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/celebrations/comments/"),
                       QJsonObject{{"employee_code", code}, {"kind", "BIRTHDAY"}, {"text", "Best wishes"}}, "wish-2").status, 201);
        QCOMPARE(object("GET", thread).value("comments").toArray().last().toObject().value("full_name").toString(),
                 QStringLiteral("Root Admin"));
        m_user = "hrms.user";
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/celebrations/react/"), QJsonObject{{"employee_code", code}, {"kind", "BIRTHDAY"}, {"emoji", party}}).status, 200);
        // Back to the count before the first tap, and the person's own reaction is null again
        // rather than an empty text.
        QCOMPARE(count(party), parties);
        QVERIFY(birthday().value("wishes").toObject().value("my_reaction").isNull());
    }

    // A profile photo uploaded is kept on the person's record: the own profile reads it and
    // it is served; taking it off clears it; a file that is not a picture is refused.
    void profilePhotoIsKept()
    {
        m_user = "hrms.user";
        // Sends a picture with the given file name. The content is the same in both uploads, so
        // the name's ending is what the server's answer turns on.
        const auto upload = [&](const QByteArray &name) {
            // The body of a form upload, line by line: boundary, the field and file name, the
            // type, an empty line, the content and the closing boundary. The declared type says
            // PNG even for the refused file.
            const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"" + name +
                                    "\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n--b--\r\n";
            QNetworkRequest request(m_server->url(QStringLiteral("/api/auth/profile-photo/")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=b"));
            request.setRawHeader("Authorization", bearerFor(m_user));
            return QCoro::waitFor(send(m_nam, request, "POST", body));
        };
        QCOMPARE(upload("me.exe").status, 400);
        const Answer done = upload("me.png");
        QCOMPARE(done.status, 200);
        // The upload answers with the path under which the photo is kept, and the profile has to
        // name that same path.
        const QString path = QJsonDocument::fromJson(done.body).object().value("profile_photo").toString();
        QVERIFY(path.startsWith("/media/"));
        QCOMPARE(object("GET", QStringLiteral("/api/hrms/employees/me/")).value("profile_photo").toString(), path);
        QCOMPARE(fetch("GET", path).status, 200);
        // A removal answers 204, and the profile then holds null, which is what tells a client to
        // draw its placeholder.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/auth/profile-photo/")).status, 204);
        QVERIFY(object("GET", QStringLiteral("/api/hrms/employees/me/")).value("profile_photo").isNull());
    }

    // Each person's balances are their own year's: what they took of each type that year,
    // and nothing yet of a year still to come.
    void leaveBalancesAreThePersonsOwnYear()
    {
        m_user = "crm.admin";
        // The person's own requests are the source: what was taken is added up from them and not
        // from the balances.
        const QJsonArray mine = listAt(QStringLiteral("/api/hrms/leave-requests/"));
        const int year = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date().year();
        // Next year is checked with the same code. Requests for it are rare or absent, so its used
        // figures are expected at 0 unless something was approved.
        for (const int y : {year, year + 1}) {
            QHash<QString, double> taken;
            for (const QJsonValue &r : mine) {
                const QJsonObject o = r.toObject();
                // Only approved requests use leave, and a request belongs to the year its first
                // day lies in, read from the start of the ISO date.
                if (o.value("status") == QJsonValue("APPROVED") &&
                    o.value("from_date").toString().startsWith(QString::number(y)))
                    taken[o.value("leave_type_name").toString()] += o.value("days").toVariant().toDouble();
            }
            const QJsonArray balances = listAt(QStringLiteral("/api/hrms/leave-balances/me/?year=%1").arg(y));
            QVERIFY(!balances.isEmpty());
            QSet<QString> types;
            for (const QJsonValue &b : balances) {
                const QJsonObject o = b.toObject();
                const QString type = o.value("leave_type_name").toString();
                types << type;
                // The year asked for must come back in each row; otherwise the balances of the
                // current year could be served for both.
                QCOMPARE(o.value("year").toInt(), y);
                // qFuzzyCompare does not work near zero, and many of these figures are 0. Adding 1
                // to both sides moves them into the range where it does.
                QVERIFY2(qFuzzyCompare(1 + o.value("used").toDouble(), 1 + taken.value(type)),
                         qPrintable(QStringLiteral("%1 %2: used %3, took %4")
                                        .arg(y).arg(type).arg(o.value("used").toDouble()).arg(taken.value(type))));
            }
            // The other direction: a type that leave was taken of has to have a balance row, or
            // its days would be counted nowhere.
            for (auto it = taken.cbegin(); it != taken.cend(); ++it)
                QVERIFY2(types.contains(it.key()), qPrintable(QStringLiteral("%1: no balance of %2").arg(y).arg(it.key())));
        }
    }

    // First adds up the approved requests and compares them with the balances, then takes one
    // request from application to approval. The balance must stand still while the request is
    // pending and fall by exactly one day when it is approved.
    void leaveBalancesFollowTheRequests()
    {
        m_user = "hrms.user";
        // Reads the balance of one type afresh, so it can be called before and after the decision.
        const auto balance = [&](const QString &type) {
            for (const QJsonValue &b : listAt(QStringLiteral("/api/hrms/leave-balances/me/"))) {
                if (b.toObject().value("leave_type_name").toString() == type)
                    return b.toObject();
            }
            return QJsonObject();
        };
        const QJsonArray mine = listAt(QStringLiteral("/api/hrms/leave-requests/"));
        QVERIFY(mine.size() >= 5);
        // Each of the three types is tested in the balance's own year, taken from the row, so
        // requests of another year are not counted in.
        for (const QString &type : {QStringLiteral("Annual Leave"), QStringLiteral("Sick Leave"), QStringLiteral("Emergency Leave")}) {
            const QJsonObject b = balance(type);
            double used = 0;
            for (const QJsonValue &r : mine) {
                const QJsonObject o = r.toObject();
                if (o.value("status") == QJsonValue("APPROVED") && o.value("leave_type_name").toString() == type &&
                    o.value("from_date").toString().startsWith(QString::number(b.value("year").toInt())))
                    used += o.value("days").toVariant().toDouble();
            }
            QCOMPARE(b.value("used").toDouble(), used);
        }
        const QJsonArray queue = listAt(QStringLiteral("/api/hrms/leave-requests/approval-queue/"));
        QVERIFY(!queue.isEmpty());
        // The intersection has to be empty: none of one's own requests may wait in one's own
        // queue.
        QVERIFY((idsOf(queue) & idsOf(mine)).isEmpty());

        const double before = balance(QStringLiteral("Sick Leave")).value("balance").toDouble();
        // A day late in the balance's year, the same for first and last day, so the request takes
        // exactly one full day of that year's quota.
        const QString day = QStringLiteral("%1-12-02").arg(balance(QStringLiteral("Sick Leave")).value("year").toInt());
        // The type is sent as number 2, and the status is not sent: the server makes every new
        // request pending.
        const QJsonObject applied = object("POST", QStringLiteral("/api/hrms/leave-requests/"),
                                           QJsonObject{{"leave_type", 2}, {"from_date", day}, {"to_date", day},
                                                       {"reason", "Fever"}, {"day_portion", "FULL"}}, "leave-1");
        const qint64 id = applied.value("id").toInteger();
        QVERIFY(id > 0);
        QCOMPARE(saleIn(listAt(QStringLiteral("/api/hrms/leave-requests/")), id).value("status").toString(), QStringLiteral("PENDING"));
        QVERIFY(!idsOf(listAt(QStringLiteral("/api/hrms/leave-requests/approval-queue/"))).contains(id));
        // Applying alone reserves nothing: the balance is the same until someone approves.
        QCOMPARE(balance(QStringLiteral("Sick Leave")).value("balance").toDouble(), before);
        // Her own leave is her manager's (Asha Rao) to decide, never hers.
        const QJsonObject approve{{"decision", "APPROVED"}, {"remarks", "Rest"}};
        // The same decision is sent twice, first by the applicant and then by the approver. Only
        // who sends it differs, so the 403 is about the person.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/leave-requests/%1/decide/").arg(id), approve).status, 403);
        m_user = "crm.admin";
        QVERIFY(idsOf(listAt(QStringLiteral("/api/hrms/leave-requests/approval-queue/"))).contains(id));
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/leave-requests/%1/decide/").arg(id), approve).status, 200);
        m_user = "hrms.user";
        QCOMPARE(balance(QStringLiteral("Sick Leave")).value("balance").toDouble(), before - 1);
        // Once approved, the request can no longer be withdrawn by the applicant, and the day
        // stays used.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/leave-requests/%1/cancel/").arg(id)).status, 400);
        const double annual = balance(QStringLiteral("Annual Leave")).value("balance").toDouble();
        // The home shows the annual balance as days left. Sick leave has been taken in this test,
        // so a home that mixed the types would show a different number.
        QCOMPARE(object("GET", QStringLiteral("/api/hrms/dashboard/")).value("me").toObject().value("leave").toObject()
                     .value("remaining").toDouble(), annual);
    }

    // Holidays are records: a year lists its own, a holiday added, changed or removed shows,
    // whether HR or a super user (whom the calendar offers the same writes) does it.
    void holidaysRemembersWhatWasDone_data()
    {
        // One column, the person who writes. Each row runs the whole test on a server of its own,
        // so the second starts from the same holidays as the first.
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("HR") << QByteArray("hrms.user");
        QTest::newRow("super user") << QByteArray("root.admin");
    }
    void holidaysRemembersWhatWasDone()
    {
        QFETCH(QByteArray, user);
        m_user = user;
        // Kept from before the writes: its size is the base of the counts below, and its first
        // holiday is the one deleted at the end.
        const QJsonArray year = listAt(QStringLiteral("/api/hrms/holidays/?year=2026"));
        QVERIFY(!year.isEmpty());
        for (const QJsonValue &h : year)
            QVERIFY(h.toObject().value("date").toString().startsWith("2026-"));
        // A year without holidays answers an empty list and not an error. The raw body is
        // compared, since listAt would give an empty list for a refusal too.
        QCOMPARE(fetch("GET", QStringLiteral("/api/hrms/holidays/?year=1999")).body.trimmed(), QByteArray("[]"));
        const QJsonObject diwali = object("POST", QStringLiteral("/api/hrms/holidays/"),
                                          QJsonObject{{"name", "Diwali"}, {"date", "2026-11-08"}, {"description", ""}});
        const qint64 id = diwali.value("id").toInteger();
        QVERIFY(idsOf(listAt(QStringLiteral("/api/hrms/holidays/?year=2026"))).contains(id));
        // PUT sends the whole holiday again, the unchanged fields included; the row must keep its
        // id and show the new name.
        QCOMPARE(fetch("PUT", QStringLiteral("/api/hrms/holidays/%1/").arg(id),
                       QJsonObject{{"name", "Deepavali"}, {"date", "2026-11-08"}, {"description", ""}}).status, 200);
        QCOMPARE(saleIn(listAt(QStringLiteral("/api/hrms/holidays/?year=2026")), id).value("name").toString(), QStringLiteral("Deepavali"));
        const qint64 first = year.first().toObject().value("id").toInteger();
        // One call adds and removes at the same time: it brings in one holiday and deletes the one
        // created above.
        const QJsonObject bulk = object("POST", QStringLiteral("/api/hrms/holidays/bulk/"),
                                        QJsonObject{{"year", 2026},
                                                    {"holidays", QJsonArray{QJsonObject{{"name", "Holi"}, {"date", "2026-03-04"}}}},
                                                    {"delete_ids", QJsonArray{id}}});
        QCOMPARE(bulk.value("created").toInt(), 1);
        QCOMPARE(bulk.value("deleted").toInt(), 1);
        const QSet<qint64> after = idsOf(listAt(QStringLiteral("/api/hrms/holidays/?year=2026")));
        QVERIFY(!after.contains(id));
        QVERIFY(after.contains(first));
        // The first addition was deleted again by the bulk call and one came in with it, so the
        // year has one more than at the start.
        QCOMPARE(after.size(), year.size() + 1);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/hrms/holidays/%1/").arg(first)).status, 204);
        // Deleting a holiday of the fixtures brings the number back to the start, though the set
        // itself is now a different one.
        QCOMPARE(idsOf(listAt(QStringLiteral("/api/hrms/holidays/?year=2026"))).size(), year.size());
    }

    // The attendance register names each employee as the payroll does, its per-employee
    // figures count the register's own rows, the signed-in employee's clock-in is in it, and
    // a day entered, changed or overridden shows.
    void attendanceRegisterTellsOneStory()
    {
        m_user = "hrms.user";
        const QDate today = storyToday();
        // Both ends are included, so thirteen days back and today make the 14 days counted below.
        const QString from = today.addDays(-13).toString(Qt::ISODate);
        const QString to = today.toString(Qt::ISODate);
        const QString period = QStringLiteral("from_date=%1&to_date=%2").arg(from, to);
        // Name and code by employee id, read from the employee list. The payroll's preview is
        // compared with it first, then the register.
        QHash<qint64, QPair<QString, QString>> names;
        for (const QJsonValue &e : listAt(QStringLiteral("/api/hrms/employees/")))
            names.insert(e.toObject().value("id").toInteger(),
                         {e.toObject().value("full_name").toString(), e.toObject().value("employee_code").toString()});
        QVERIFY(names.size() >= 5);
        for (const qint64 id : names.keys()) {
            const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payroll/preview/?employee=%1").arg(id)).value("employee").toObject();
            // Not every employee has a salary to preview; where the answer has no employee part
            // there is nothing to compare.
            if (!slip.isEmpty())
                QCOMPARE(slip.value("employee_code").toString(), names.value(id).second);
        }
        // Asks for the register form of the list, with a page large enough to hold the whole
        // period in one answer.
        const auto page = [&](const QString &query) {
            return object("GET", QStringLiteral("/api/hrms/attendance/?%1&register=1&page_size=500").arg(query));
        };
        const QJsonObject all = page(period);
        const QJsonArray rows = all.value("results").toArray();
        QCOMPARE(all.value("count").toInt(), rows.size());
        // The register has a row for each person and day, whether there was a clock-in or not: 14
        // days times the number of employees. Days without a record are marked and not left out.
        QCOMPARE(rows.size(), 14 * names.size());
        // Counts the rows by employee and status, to be set against the summary the server works
        // out itself.
        QHash<qint64, QHash<QString, int>> counted;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            const qint64 who = r.value("employee").toInteger();
            QCOMPARE(r.value("full_name").toString(), names.value(who).first);
            QCOMPARE(r.value("employee_code").toString(), names.value(who).second);
            counted[who][r.value("status").toString()] += 1;
        }
        const QJsonObject summary = object("GET", QStringLiteral("/api/hrms/attendance/by-employee/?%1").arg(period));
        QCOMPARE(summary.value("days").toInt(), 14);
        for (const QJsonValue &v : summary.value("results").toArray()) {
            const QJsonObject s = v.toObject();
            const QJsonObject byStatus = s.value("by_status").toObject();
            // Walks the statuses the summary names. A status absent from the rows counts 0 here,
            // so the summary may not claim days the register lacks.
            for (auto it = byStatus.begin(); it != byStatus.end(); ++it)
                QCOMPARE(it.value().toInt(), counted.value(s.value("employee").toInteger()).value(it.key()));
        }

        // The signed-in employee's clock-in is a row of the register.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/check-in/"), QJsonObject{}, "in-2").status, 200);
        // The one day is used for both ends, as the placeholder appears twice and is replaced in
        // both places.
        const QJsonArray todays = page(QStringLiteral("from_date=%1&to_date=%1").arg(to)).value("results").toArray();
        bool mine = false;
        // Matches the register's row to the signed-in person by full name, and takes only a row
        // with a record; before the clock-in the row is there too but marked as having none.
        for (const QJsonValue &v : todays)
            mine |= names.value(v.toObject().value("employee").toInteger()).first ==
                        object("GET", QStringLiteral("/api/hrms/employees/me/")).value("full_name").toString() &&
                    !v.toObject().value("no_record").toBool();
        QVERIFY(mine);

        qint64 missing = 0;
        QString missingDay;
        for (const QJsonValue &v : rows) {
            // Today is left out at first, because its rows still change while people clock in. A
            // past day without a record is the better one to fill.
            if (v.toObject().value("no_record").toBool() && v.toObject().value("date").toString() != to) {
                missing = v.toObject().value("employee").toInteger();
                missingDay = v.toObject().value("date").toString();
                break;
            }
        }
        if (missing == 0) {
            // Every past day has a record: take one of today's missing ones.
            for (const QJsonValue &v : todays) {
                if (v.toObject().value("no_record").toBool()) {
                    missing = v.toObject().value("employee").toInteger();
                    missingDay = to;
                }
            }
        }
        QVERIFY(missing > 0);
        // Narrows the register to the one employee and day, so the first row of each read below is
        // the entry in question.
        const QString one = QStringLiteral("employee=%1&from_date=%2&to_date=%2").arg(missing).arg(missingDay);
        const Answer manual = fetch("POST", QStringLiteral("/api/hrms/attendance/manual/"),
                                    QJsonObject{{"employee", missing}, {"date", missingDay}, {"check_in", "09:10"},
                                                {"check_out", "18:10"}, {"reason", "Forgot the card"}}, "manual-1");
        QCOMPARE(manual.status, 201);
        const QJsonObject entered = page(one).value("results").toArray().first().toObject();
        // No status was sent: a clock-in and a clock-out make the day PRESENT, and from 09:10 to
        // 18:10 the hours come to 9.
        QCOMPARE(entered.value("status").toString(), QStringLiteral("PRESENT"));
        QCOMPARE(entered.value("work_hours").toDouble(), 9.0);
        // The key is the same but the body is shorter. It still answers 201, since the key alone
        // marks a repeat; under a new key the same body is refused, as the day now has its record.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/manual/"),
                       QJsonObject{{"employee", missing}, {"date", missingDay}, {"check_in", "09:10"}}, "manual-1").status, 201);
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/attendance/manual/"),
                       QJsonObject{{"employee", missing}, {"date", missingDay}, {"check_in", "09:10"}}, "manual-2").status, 400);
        const qint64 id = entered.value("id").toInteger();
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/hrms/attendance/%1/").arg(id), QJsonObject{{"status", "HALF_DAY"}}).status, 200);
        // The register has to show the changed status at once, and again after the override, which
        // replaces what the PATCH had set.
        QCOMPARE(page(one).value("results").toArray().first().toObject().value("status").toString(), QStringLiteral("HALF_DAY"));
        // An override takes a list of days by employee and date rather than record ids, and its
        // answer counts the days it changed.
        const QJsonObject overridden = object("POST", QStringLiteral("/api/hrms/attendance/override/"),
                                              QJsonObject{{"days", QJsonArray{QJsonObject{{"employee", missing}, {"date", missingDay}}}},
                                                          {"status", "COMP_OFF"}, {"reason", "Worked the Sunday"}});
        QCOMPARE(overridden.value("updated").toInt(), 1);
        QCOMPARE(page(one).value("results").toArray().first().toObject().value("status").toString(), QStringLiteral("COMP_OFF"));
    }

    // The briefing counts the bell's unread notifications of its portal, and follows a read
    // mark and a "mark all read" of that portal only.
    void notificationsFollowTheirReadMarks()
    {
        // Counts whatever is not marked true, so a notification without the field is taken as
        // unread.
        const auto unreadIn = [&](const QString &portal) {
            int unread = 0;
            for (const QJsonValue &n : listAt(QStringLiteral("/api/crm/notifications/?portal=%1").arg(portal)))
                unread += n.toObject().value("is_read") != QJsonValue(true);
            return unread;
        };
        // The default of -1 keeps a refused or incomplete briefing from looking like a true count
        // of 0.
        const auto briefed = [&](const QString &portal) {
            return object("GET", QStringLiteral("/api/crm/notifications/briefing/?portal=%1").arg(portal)).value("unread_count").toInt(-1);
        };
        // Nine pairs of person and portal. The bell and the briefing are separate routes, and
        // their counts have to agree for each.
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("hrms.user"), QByteArray("lms.officer")}) {
            m_user = user;
            for (const QString &portal : {QStringLiteral("CRM"), QStringLiteral("HRMS"), QStringLiteral("LMS")})
                QCOMPARE(briefed(portal), unreadIn(portal));
        }
        m_user = "crm.admin";
        const QJsonArray crm = listAt(QStringLiteral("/api/crm/notifications/?portal=CRM"));
        // The first unread one in the CRM list; 0 means there was none, and the check after the
        // loop stops the test then.
        qint64 first = 0;
        for (const QJsonValue &n : crm) {
            if (n.toObject().value("is_read") != QJsonValue(true)) {
                first = n.toObject().value("id").toInteger();
                break;
            }
        }
        QVERIFY(first > 0);
        const int before = unreadIn(QStringLiteral("CRM"));
        // The other portal's count is kept from before, as the control that marking all read in
        // the CRM leaves it alone.
        const int hrms = unreadIn(QStringLiteral("HRMS"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/notifications/%1/read/").arg(first)).status, 200);
        // One mark lowers the bell's count and the briefing's by one, and both are read anew.
        QCOMPARE(unreadIn(QStringLiteral("CRM")), before - 1);
        QCOMPARE(briefed(QStringLiteral("CRM")), before - 1);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/notifications/mark-all-read/"), QJsonObject{{"portal", "CRM"}}).status, 200);
        QCOMPARE(unreadIn(QStringLiteral("CRM")), 0);
        QCOMPARE(briefed(QStringLiteral("CRM")), 0);
        QCOMPARE(unreadIn(QStringLiteral("HRMS")), hrms);
        // Marking a notification that does not exist is a 404 and not a silent success.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/notifications/999999/read/")).status, 404);
    }

    // A role's permissions and data scopes saved are what the role lists and its scopes read
    // afterwards; each portal lists its own roles.
    void rolesRememberTheirAccess()
    {
        m_user = "root.admin";
        // Finds a role within its portal's list; it is read after the write, so it shows what was
        // stored.
        const auto role = [&](const QString &portal, qint64 id) {
            return saleIn(listAt(QStringLiteral("/api/auth/roles/?portal=%1").arg(portal)), id);
        };
        for (const QString &portal : {QStringLiteral("CRM"), QStringLiteral("HRMS"), QStringLiteral("LMS")}) {
            const QJsonArray roles = listAt(QStringLiteral("/api/auth/roles/?portal=%1").arg(portal));
            QVERIFY(!roles.isEmpty());
            for (const QJsonValue &r : roles) {
                // The portal is asked for in the address and must come back in each role, which
                // shows that the lists are really kept apart.
                QCOMPARE(r.toObject().value("portal").toString(), portal);
                QCOMPARE(fetch("GET", QStringLiteral("/api/auth/roles/%1/data-scopes/").arg(r.toObject().value("id").toInteger())).status, 200);
            }
        }
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/roles/update-permissions/"),
                       QJsonObject{{"role_id", 3}, {"permissions", QJsonArray{"view_sales", "edit_sales"}}}).status, 200);
        // The saved list replaces the old permissions as a whole, so the role holds these two in
        // this order and nothing from before. The extra brackets keep the comma in the list from
        // splitting the macro's arguments.
        QCOMPARE(role(QStringLiteral("CRM"), 3).value("permissions").toArray(), (QJsonArray{"view_sales", "edit_sales"}));
        const QJsonArray scopes{QJsonObject{{"model_key", "crm.SharePurchase"}, {"context", "default"},
                                            {"scope_type", "OWN"}, {"field_path", "created_by"}}};
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/roles/data-scopes/update/"),
                       QJsonObject{{"role_id", 4}, {"scopes", scopes}}).status, 200);
        // The scopes are compared as a whole list: the one just sent has to be the only one left
        // for the role.
        QCOMPARE(listAt(QStringLiteral("/api/auth/roles/4/data-scopes/")), scopes);
        // Role 999 does not exist, and both the write and the read of it answer 404.
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/roles/update-permissions/"),
                       QJsonObject{{"role_id", 999}, {"permissions", QJsonArray{}}}).status, 404);
        QCOMPARE(fetch("GET", QStringLiteral("/api/auth/roles/999/data-scopes/")).status, 404);
    }

    // The CRM home's figures are the sums of the desks they summarise, and follow a settle.
    void crmHomeAgreesWithItsDesks()
    {
        const auto figures = [&] {
            const QJsonArray batches =
                QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/stock/batches/")).body).array();
            // A product may lie in several batches and is counted once, hence the set; the
            // quantity is added up over all of them.
            QSet<QString> products;
            double available = 0;
            for (const QJsonValue &b : batches) {
                products.insert(b.toObject().value("product").toString());
                available += b.toObject().value("qty_available_for_sale").toDouble();
            }
            const QJsonObject pending =
                object("GET", QStringLiteral("/api/crm/approvals/queue/?status=PENDING"));
            const QJsonObject stamp = object("GET", QStringLiteral("/api/crm/stamp/pending/"));
            int open = 0;
            for (const QJsonValue &r : stamp.value("results").toArray()) {
                // Counts rows that are unsettled and still owe something. A row with nothing
                // pending is not a task, even if it was never settled.
                if (!r.toObject().value("settled").toBool() &&
                    r.toObject().value("pending_stamp").toVariant().toDouble() > 0)
                    ++open;
            }
            // The order of this list is the contract with home() below: products, stock, approvals
            // as rows, approvals as total, open stamp rows, stamp amount.
            return QList<double>{double(products.size()), available,
                                 double(pending.value("results").toArray().size()),
                                 double(pending.value("total").toInt()), double(open),
                                 stamp.value("total_pending").toDouble()};
        };
        // Gives the home's figures in the same order. approval_pending stands twice, because it
        // must equal both the number of rows in the queue and the total the queue states.
        const auto home = [&] {
            const QJsonObject s = object("GET", QStringLiteral("/api/crm/stats/"));
            return QList<double>{s.value("allocated_products").toDouble(),
                                 s.value("available_stock").toDouble(),
                                 s.value("approval_pending").toDouble(),
                                 s.value("approval_pending").toDouble(),
                                 s.value("stamp_pending").toDouble(),
                                 s.value("stamp_pending_amount").toDouble()};
        };
        const QList<double> before = figures();
        QCOMPARE(home(), before);
        // At least one stamp row must be open, or the settle below would have nothing to pay.
        QVERIFY(before.at(4) > 0);

        // Two deals go in one call, and one of them cannot be settled. The answer counts both
        // outcomes, and the failure does not undo the settlement next to it.
        const QJsonObject settled = object(
            "POST", QStringLiteral("/api/crm/stamp/bulk-settle/"),
            QJsonObject{{"items", QJsonArray{QJsonObject{{"deal_type", "SALE"}, {"deal_id", 2041},
                                                         {"deal_code", "SL-2041"}, {"paid_by", "CLIENT"}},
                                             QJsonObject{{"deal_type", "BUY"}, {"deal_id", 1043},
                                                         {"deal_code", "BUY-1043"}, {"paid_by", "VENDOR"}}}}});
        QCOMPARE(settled.value("settled_count").toInt(), 1);
        QCOMPARE(settled.value("failed_count").toInt(), 1);
        const QList<double> after = figures();
        QCOMPARE(after.at(4), before.at(4) - 1);
        // The amount that leaves the desk is the one the answer states, so no figure from the
        // fixtures has to be repeated here.
        QCOMPARE(after.at(5), before.at(5) - settled.value("settled_amount").toDouble());
        // The home is compared with the desks as they are now. It would fail if it kept the
        // figures from before the settlement.
        QCOMPARE(home(), after);
    }

    // A client reads the same name and code in the payment parties and in the sales register,
    // and every client the register names is a party; a sale's stamp duty is its rate of its
    // value.
    void clientsAgreeAcrossRoutes()
    {
        const QJsonArray parties = object("GET", QStringLiteral("/api/crm/entities/")).value("clients").toArray();
        // The payment parties by id. Sales refer to their client by number and are looked up here.
        QHash<qint64, QJsonObject> byId;
        for (const QJsonValue &p : parties) {
            // A party without a code could not be recognised by it elsewhere; the name in the
            // message tells which one it is.
            QVERIFY2(!p.toObject().value("code").toString().isEmpty(),
                     qPrintable(p.toObject().value("name").toString()));
            byId.insert(p.toObject().value("id").toInteger(), p.toObject());
        }
        for (const QJsonValue &v : sales()) {
            const QJsonObject sale = v.toObject();
            // Sales whose client is not given as a number have no party to look up and are left
            // out.
            if (!sale.value("client").isDouble())
                continue;
            const QJsonObject party = byId.value(sale.value("client").toInteger());
            QVERIFY2(!party.isEmpty(), qPrintable(sale.value("client_name").toString()));
            QCOMPARE(party.value("name").toString(), sale.value("client_name").toString());
            // Not every sale row carries the code, so it is compared where it is present.
            if (sale.contains("client_code"))
                QCOMPARE(party.value("code").toString(), sale.value("client_code").toString());
        }
        for (const QString &path : {QStringLiteral("/api/crm/share-sales/?payable=1&client_id=45"),
                                    QStringLiteral("/api/crm/share-sales/?payable=1&ba_id=31")}) {
            const QJsonDocument doc = QJsonDocument::fromJson(fetch("GET", path).body);
            // The route may answer a plain list or an object with the rows under results; both
            // forms are read.
            const QJsonArray rows = doc.isArray() ? doc.array() : doc.object().value("results").toArray();
            QVERIFY(!rows.isEmpty());
            for (const QJsonValue &r : rows) {
                const QJsonObject sale = r.toObject();
                // A row needs both the rate and the value for the sum to be checked; rows that
                // lack one are skipped.
                if (!sale.contains("stamp_duty_value") || !sale.contains("stamp_duty_percent"))
                    continue;
                // Quantity times the client's rate is the deal's value, and the duty is a
                // percentage of it. For 100 shares at 250 and 0.015 percent that is 3.75, rounded
                // to two places before the compare.
                const double value = sale.value("quantity").toDouble() *
                                     sale.value("landing_rate_to_client").toDouble() *
                                     sale.value("stamp_duty_percent").toDouble() / 100.0;
                QCOMPARE(sale.value("stamp_duty_value").toDouble(), std::round(value * 100) / 100);
            }
        }
    }

    // Every payslip's net is its gross less its deductions, its PF is 12 % of the earned Basic
    // capped at 15,000, its loss of pay is charged, and the salary preview of the person reads
    // the same net; a deduction added and a finalise show on the slip.
    void payslipsAddUp()
    {
        m_user = "crm.admin"; // holds the payroll and salary structure rights
        const QJsonArray slips = QJsonDocument::fromJson(
                                     fetch("GET", slipsOf(monthBack(1))).body).array();
        QVERIFY(slips.size() >= 5);
        for (const QJsonValue &v : slips) {
            const qint64 id = v.toObject().value("id").toInteger();
            const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(id));
            // Last month's slip, whatever day the server started.
            QCOMPARE(slip.value("year").toInt(), monthBack(1).year());
            // The days of the payroll month, 28 to 31, and not a flat 30; the earned share below
            // is divided by this number.
            QCOMPARE(slip.value("total_days").toDouble(), double(monthBack(1).daysInMonth()));
            // The month's name is asked for in English explicitly. The machine's own language
            // would otherwise decide the expected text.
            QCOMPARE(slip.value("period").toString(), QLocale(QLocale::English).toString(monthBack(1), QStringLiteral("MMMM yyyy")));
            double deductions = 0;
            double pf = 0;
            for (const QJsonValue &d : slip.value("deductions").toArray()) {
                deductions += d.toObject().value("amount").toDouble();
                // The Provident Fund line is part of the deductions like the others and is also
                // kept apart for its own check.
                if (d.toObject().value("label") == QJsonValue("Provident Fund"))
                    pf = d.toObject().value("amount").toDouble();
            }
            QCOMPARE(slip.value("total_deductions").toDouble(), deductions);
            // Rounded to two places as the slip is. Subtracting doubles can leave a tiny
            // remainder, which the rounding takes away.
            QCOMPARE(slip.value("net_pay").toDouble(),
                     std::round((slip.value("earned_gross").toDouble() - deductions) * 100) / 100);
            // The part of the month that is paid. With a Basic of 12000 and 28 of 30 days it gives
            // an earned Basic of 11200 and a PF of 1344; a Basic of 20000 still earns more than
            // 15000, so the cap makes it 1800.
            const double share = slip.value("paid_days").toDouble() / slip.value("total_days").toDouble();
            const double earnedBasic = std::round(slip.value("basic").toDouble() * share * 100) / 100;
            // A PF of 0 means that the person has no such deduction, and the rule does not apply
            // to them.
            if (pf > 0)
                QCOMPARE(pf, std::round(0.12 * std::min(earnedBasic, 15000.0)));
            // Unpaid days must really cost something: the earned gross is then below the full
            // gross.
            if (slip.value("lop_days").toDouble() > 0)
                QVERIFY(slip.value("earned_gross").toDouble() < slip.value("gross_earnings").toDouble());
            const QJsonObject preview = object(
                "GET", QStringLiteral("/api/hrms/payroll/preview/?employee=%1")
                           .arg(slip.value("employee").toInteger())).value("employee").toObject();
            QCOMPARE(preview.value("net_pay").toDouble(), slip.value("net_pay").toDouble());
            QCOMPARE(preview.value("employee_code"), slip.value("employee_code"));
            // Zero lines are not shown in the preview, so a deduction in it has to have an amount.
            for (const QJsonValue &d : preview.value("deductions").toArray())
                QVERIFY(d.toObject().value("amount").toDouble() > 0);
        }
        const QJsonObject before = object("GET", QStringLiteral("/api/hrms/payslips/502/"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/payslips/502/deductions/"),
                       QJsonObject{{"label", "Canteen"}, {"amount", 350}}).status, 201);
        const QJsonObject after = object("GET", QStringLiteral("/api/hrms/payslips/502/"));
        // The canteen line lowers the net by exactly its amount. The slip is worked out again when
        // it is read and is not a stored figure.
        QCOMPARE(after.value("net_pay").toDouble(), before.value("net_pay").toDouble() - 350);
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/payslips/502/finalize/")).status, 200);
        QCOMPARE(object("GET", QStringLiteral("/api/hrms/payslips/502/")).value("status").toString(),
                 QStringLiteral("FINALIZED"));
        // Finalising is done once; the slip is no longer a draft and the second call is refused.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/payslips/502/finalize/")).status, 400);
    }

    // The loss-of-pay days are the payroll month's unpaid days as the slips charge them: each
    // employee's days add up to the slip's loss-of-pay days, and the total is theirs.
    void lopDaysAreTheSlipsUnpaidDays()
    {
        m_user = "hrms.user";
        const QDate month = monthBack(1);
        const QJsonObject lop = object("GET", QStringLiteral("/api/hrms/payroll/lop-days/?month=%1&year=%2")
                                                  .arg(month.month()).arg(month.year()));
        QCOMPARE(lop.value("period").toString(), QLocale(QLocale::English).toString(month, QStringLiteral("MMMM yyyy")));
        // The month has ended, so the days are complete and the figures can be compared with the
        // slips.
        QCOMPARE(lop.value("month_in_progress").toBool(), false);
        // The unpaid days by employee, taken from the slips that have some. It is the reference
        // for the list.
        QHash<qint64, double> slipLop;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", slipsOf(month)).body).array()) {
            const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()));
            if (slip.value("lop_days").toDouble() > 0)
                slipLop.insert(slip.value("employee").toInteger(), slip.value("lop_days").toDouble());
        }
        // Two people at least must have unpaid days, so that the sum over employees is more than
        // one person's figure.
        QVERIFY(slipLop.size() >= 2);
        double total = 0;
        const QJsonArray employees = lop.value("employees").toArray();
        // The sizes are equal and each employee is looked up below, so the list can neither miss a
        // person nor add one.
        QCOMPARE(employees.size(), slipLop.size());
        for (const QJsonValue &v : employees) {
            const QJsonObject e = v.toObject();
            double days = 0;
            for (const QJsonValue &d : e.value("days").toArray()) {
                // A day can be unpaid in part, so its portion is added and not simply counted: a
                // full day and a half one make 1.5.
                days += d.toObject().value("portion").toDouble();
                // Every day listed has to lie in the month asked for.
                QCOMPARE(QDate::fromString(d.toObject().value("date").toString(), Qt::ISODate).month(), month.month());
            }
            QCOMPARE(e.value("lop_days").toDouble(), days);
            // The days one by one, their sum in the list and the figure on the slip are three
            // accounts of the same absence.
            QCOMPARE(days, slipLop.value(e.value("employee").toInteger()));
            total += days;
        }
        QCOMPARE(lop.value("total_lop_days").toDouble(), total);
    }

    // Payslips of the other months follow the same rules (net = gross less deductions, PF of
    // the earned Basic capped, a missed day charged); "my payslips" lists the signed-in
    // person's slips, each opening with the net the list shows.
    void otherMonthsAndMySlipsAddUp()
    {
        m_user = "hrms.user";
        // Counts the slips that were really opened, so that the test cannot pass on months with
        // almost nothing in them.
        int checked = 0;
        // Starts two months back, because the month before this one is the payroll month and has
        // its own test.
        for (const int back : {2, 3, 4, 5}) {
            const int month = monthBack(back).month();
            const QJsonArray slips = QJsonDocument::fromJson(fetch("GET", slipsOf(monthBack(back))).body).array();
            QVERIFY2(!slips.isEmpty(), qPrintable(slipsOf(monthBack(back))));
            for (const QJsonValue &v : slips) {
                const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()));
                QCOMPARE(slip.value("month").toInt(), month);
                double deductions = 0;
                for (const QJsonValue &d : slip.value("deductions").toArray()) {
                    deductions += d.toObject().value("amount").toDouble();
                    if (d.toObject().value("label") == QJsonValue("Provident Fund")) {
                        // The earned Basic, as for the payroll month: the paid days' share of the
                        // Basic, rounded to two places before the cap and the 12 percent are
                        // applied.
                        const double earnedBasic = std::round(slip.value("basic").toDouble() * slip.value("paid_days").toDouble() /
                                                              slip.value("total_days").toDouble() * 100) / 100;
                        QCOMPARE(d.toObject().value("amount").toDouble(), std::round(0.12 * std::min(earnedBasic, 15000.0)));
                    }
                }
                // The net follows from the earned gross, which already has the unpaid days taken
                // off. Using the full gross would charge the person too little.
                QCOMPARE(slip.value("net_pay").toDouble(),
                         std::round((slip.value("earned_gross").toDouble() - deductions) * 100) / 100);
                if (slip.value("lop_days").toDouble() > 0)
                    QVERIFY(slip.value("earned_gross").toDouble() < slip.value("gross_earnings").toDouble());
                ++checked;
            }
        }
        QVERIFY(checked >= 5);
        const QJsonArray mine = QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/hrms/payslips/me/")).body).array();
        // The own list must reach over several months, as a single slip would not show that it
        // follows the person through them.
        QVERIFY(mine.size() >= 4);
        // The name is read from the person's profile and then expected on each slip, so a slip of
        // somebody else in the list is noticed.
        const QString me = object("GET", QStringLiteral("/api/hrms/employees/me/")).value("full_name").toString();
        for (const QJsonValue &v : mine) {
            const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()));
            QCOMPARE(slip.value("full_name").toString(), me);
            QCOMPARE(slip.value("net_pay").toDouble(), v.toObject().value("net_pay").toDouble());
            // The list row has only its own gross, deductions and net, and these must add up among
            // themselves. The opened slip is then checked by its earned gross.
            QCOMPARE(v.toObject().value("net_pay").toDouble(),
                     std::round((v.toObject().value("gross_earnings").toDouble() -
                                 v.toObject().value("total_deductions").toDouble()) * 100) / 100);
            QCOMPARE(slip.value("net_pay").toDouble(),
                     std::round((slip.value("earned_gross").toDouble() - slip.value("total_deductions").toDouble()) * 100) / 100);
        }
        // A second person opens their own slips: all of them have to belong to employee 11.
        m_user = "crm.admin";
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/hrms/payslips/me/")).body).array())
            QCOMPARE(object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()))
                         .value("employee").toInteger(), 11);
    }

    // One people table: the user directory, the impersonation directory, the sign-in answers
    // and the HRMS profile give each person the same id and name; every super user is listed,
    // the signed-in root.admin among them.
    void peopleAgreeAcrossDirectories()
    {
        m_user = "root.admin";
        const QJsonArray users =
            QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/auth/users-management/")).body).array();
        const QJsonArray impersonation =
            object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("users").toArray();
        // Id and full name by sign-in name, from the user directory. The other sources are
        // compared with this map.
        QHash<QString, QPair<qint64, QString>> byUser;
        int supers = 0;
        for (const QJsonValue &v : users) {
            const QJsonObject u = v.toObject();
            byUser.insert(u.value("username").toString(),
                          {u.value("id").toInteger(), u.value("full_name").toString()});
            // Counts the super users by adding the flag as 0 or 1.
            supers += u.value("is_superuser").toBool();
        }
        QVERIFY(byUser.contains(QStringLiteral("root.admin")));
        QVERIFY(supers >= 2);
        // Equal size, together with the lookup of each entry, means that both directories hold the
        // same people.
        QCOMPARE(impersonation.size(), users.size());
        for (const QJsonValue &v : impersonation) {
            const QJsonObject u = v.toObject();
            const auto person = byUser.value(u.value("username").toString());
            QCOMPARE(u.value("id").toInteger(), person.first);
            QCOMPARE(u.value("display_name").toString(), person.second);
        }
        // These sign-in answers are read from the fixture files and not from the server. They are
        // fixed texts, so only this check keeps their ids in step with the people table.
        for (const QString &who : {QStringLiteral("crm_admin"), QStringLiteral("crm_multi"),
                                   QStringLiteral("hrms_user"), QStringLiteral("lms_officer")}) {
            QFile file(kStoryFixtures + QStringLiteral("/auth/login_%1.json").arg(who));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject user = QJsonDocument::fromJson(file.readAll()).object().value("user").toObject();
            QCOMPARE(user.value("id").toInteger(), byUser.value(user.value("username").toString()).first);
        }
        m_user = "hrms.user";
        // The profile is the one route here that the person reads about themselves; the name has
        // to be the directory's.
        QCOMPARE(object("GET", QStringLiteral("/api/hrms/employees/me/")).value("full_name").toString(),
                 byUser.value(QStringLiteral("hrms.user")).second);
    }

    // Every person of the user directory opens in the edit form under the same name; the
    // managers offered are people of the directory; an update is read back; a super user is
    // changed only by another super user; a deleted user leaves both directories.
    void userAccountsAreTheDirectorysPeople()
    {
        m_user = "root.admin";
        const QJsonArray users =
            QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/auth/users-management/")).body).array();
        QHash<qint64, QString> names;
        for (const QJsonValue &v : users)
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("full_name").toString());
        // Opens the edit form for each person of the directory, including people who have no
        // manager or no portal of their own.
        for (const qint64 id : names.keys()) {
            const QJsonObject d = object("GET", QStringLiteral("/api/auth/users-management/%1/").arg(id));
            QCOMPARE(d.value("user").toObject().value("full_name").toString(), names.value(id));
            // The managers offered are looked up by id, and the name must match. Someone not in
            // the directory would give an empty name.
            for (const QJsonValue &m : d.value("dropdowns").toObject().value("managers").toArray())
                QCOMPARE(m.toObject().value("name").toString(), names.value(m.toObject().value("id").toInteger()));
            const QJsonValue up = d.value("user").toObject().value("reports_to");
            // A person at the top reports to nobody, and the field is then not a number; otherwise
            // the id has to be a known one.
            if (up.isDouble())
                QVERIFY(names.contains(up.toInteger()));
        }
        // Changes the portals and the manager in one call. Both are read back through the form
        // below and not from the answer to the update.
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/update-user/"),
                       QJsonObject{{"user_id", 9}, {"allowed_portals", QJsonArray{"LMS"}}, {"is_active", true},
                                   {"lms_role", "USER"}, {"reports_to", 6}}).status, 200);
        const QJsonObject after = object("GET", QStringLiteral("/api/auth/users-management/9/")).value("user").toObject();
        QCOMPARE(after.value("allowed_portals").toArray(), QJsonArray{"LMS"});
        QCOMPARE(after.value("reports_to").toInteger(), 6);
        m_user = "crm.admin";
        // The same administrator may delete user 10 but not user 13, who is a super user. The two
        // calls differ only in whom they name.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/auth/delete-user/13/")).status, 403);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/auth/delete-user/10/")).status, 204);
        m_user = "root.admin";
        // After the delete the form answers 404 and the impersonation list no longer has the
        // person, so no way is left to act as them.
        QCOMPARE(fetch("GET", QStringLiteral("/api/auth/users-management/10/")).status, 404);
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("users").toArray())
            QVERIFY(v.toObject().value("id").toInteger() != 10);
    }

    // A user created joins the people: both directories list it, it opens in the edit form,
    // a second user of that name is refused, and the password is not given back.
    void createdUserJoinsThePeople()
    {
        m_user = "root.admin";
        // The form's own data has to offer people to choose from before a user is created with it.
        const QJsonObject form = object("GET", QStringLiteral("/api/auth/create-user/"));
        QVERIFY(!form.value("people").toArray().isEmpty());
        const QJsonObject body{{"username", "neha.new"}, {"password", "S3cret!pass"}, {"organisation", 1},
                               {"allowed_portals", QJsonArray{"LMS"}}, {"level", "Executive"}, {"full_name", "Neha New"},
                               {"lms_role", "USER"}, {"assigned_tl_id", 16}};
        const Answer made = fetch("POST", QStringLiteral("/api/auth/create-user/"), body, "user-1");
        QCOMPARE(made.status, 201);
        // The password must not come back in the answer to the create, and further down not in the
        // edit form either. A part of it is searched for, which finds it inside a longer text too.
        QVERIFY(!made.body.contains("S3cret"));
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        // The repeat under the same key gives the user already made. Under a new key the same name
        // is refused with 400, as it is then a second user.
        QCOMPARE(QJsonDocument::fromJson(fetch("POST", QStringLiteral("/api/auth/create-user/"), body, "user-1").body)
                     .object().value("id").toInteger(), id);
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/create-user/"), body, "user-2").status, 400);
        QCOMPARE(object("GET", QStringLiteral("/api/auth/users-management/%1/").arg(id)).value("user").toObject()
                     .value("full_name").toString(), QStringLiteral("Neha New"));
        QVERIFY(!fetch("GET", QStringLiteral("/api/auth/users-management/%1/").arg(id)).body.contains("S3cret"));
        bool listed = false;
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("users").toArray())
            listed = listed || v.toObject().value("id").toInteger() == id;
        QVERIFY(listed);
        m_user = "lms.officer";
        bool assignable = false;
        // The new person must also be available for leads, under the team leader sent at creation.
        // Both conditions have to hold on one row.
        for (const QJsonValue &v : listAt(QStringLiteral("/api/lms-assignees/")))
            assignable = assignable || (v.toObject().value("id").toInteger() == id &&
                                        v.toObject().value("team_leader_id").toInteger() == 16);
        QVERIFY(assignable);
    }

    // E-mail links are the people table's: a request names the person's current address, an
    // approval links the asked one (and it leaves the queue), a rejection leaves the address,
    // a person's own request joins the queue, and set and remove change the account.
    void emailLinksFollowThePeople()
    {
        m_user = "root.admin";
        // The open request of a person, or an empty object if none is waiting. Decided requests
        // are not in this list.
        const auto requestFor = [&](const QString &username) {
            for (const QJsonValue &v : listAt(QStringLiteral("/api/auth/email/requests/")))
                if (v.toObject().value("username").toString() == username)
                    return v.toObject();
            return QJsonObject();
        };
        // The person's row in the account list. It carries the linked address and, beside it, the
        // one still asked for.
        const auto account = [&](const QString &username) {
            for (const QJsonValue &v : listAt(QStringLiteral("/api/auth/email/manage/")))
                if (v.toObject().value("username").toString() == username)
                    return v.toObject();
            return QJsonObject();
        };
        const QJsonObject vikram = requestFor("crm.multi");
        QCOMPARE(vikram.value("full_name").toString(), QStringLiteral("Vikram Menon"));
        QCOMPARE(vikram.value("current_email").toString(), QStringLiteral("crm.multi@norvane.test"));
        // The address asked for shows on the account as pending while the current one stays in
        // use, so an approver sees both.
        QCOMPARE(account("crm.multi").value("pending_email").toString(), QStringLiteral("vikram.menon@norvane.test"));
        QVERIFY(requestFor("esha.exec").isEmpty()); // decided before

        const qint64 id = vikram.value("id").toInteger();
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/requests/%1/approve/").arg(id)).status, 200);
        // The approval changes three things together: the request leaves the queue, the asked
        // address becomes the linked one and the pending field is emptied.
        QVERIFY(requestFor("crm.multi").isEmpty());
        QCOMPARE(account("crm.multi").value("email").toString(), QStringLiteral("vikram.menon@norvane.test"));
        QCOMPARE(account("crm.multi").value("pending_email").toString(), QString());
        // The id is no longer open after the decision, so deciding it again answers 404.
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/requests/%1/approve/").arg(id)).status, 404);

        const qint64 meera = requestFor("exec.meera").value("id").toInteger();
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/requests/%1/reject/").arg(meera)).status, 200);
        // The rejection leaves the old address standing; only the request is gone.
        QCOMPARE(account("exec.meera").value("email").toString(), QStringLiteral("exec.meera@norvane.test"));

        m_user = "lms.officer";
        // A text that is not an address is refused, and nothing is queued for it. The valid one
        // after it is the request that shows up.
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/request/"), QJsonObject{{"email", "nope"}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/request/"),
                       QJsonObject{{"email", "rahul.m@norvane.test"}}).status, 201);
        m_user = "root.admin";
        QCOMPARE(requestFor("lms.officer").value("requested_email").toString(), QStringLiteral("rahul.m@norvane.test"));

        // The account routes take the person's id, which is looked up by the sign-in name and not
        // written into the test.
        const qint64 person = account("hrms.user").value("id").toInteger();
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/manage/%1/remove/").arg(person)).status, 200);
        // The default is true, so a missing field fails and cannot pass for "not linked".
        QCOMPARE(account("hrms.user").value("email_linked").toBool(true), false);
        // An address set by the administrator is linked at once, without a request or an approval.
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/email/manage/%1/set/").arg(person),
                       QJsonObject{{"email", "meera.i@norvane.test"}}).status, 200);
        QCOMPARE(account("hrms.user").value("email").toString(), QStringLiteral("meera.i@norvane.test"));
        QVERIFY(account("hrms.user").value("email_linked").toBool());
    }

    // Sessions in another account are records: starting one ends the super user's open one
    // and shows as the directory's open session and first in the history; the way back ends it.
    void impersonationSessionsAreKept()
    {
        m_user = "root.admin";
        const auto history = [&] { return listAt(QStringLiteral("/api/auth/impersonate/history/")); };
        // The fixtures begin with three sessions, one of them still open; the new one makes four.
        QCOMPARE(history().size(), 3);
        QCOMPARE(object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("open_session").toObject()
                     .value("target_username").toString(), QStringLiteral("exec.meera"));
        // Starts a session in account 1 with a portal and a reason. The answer carries the access
        // the super user then works with.
        const Answer started = fetch("POST", QStringLiteral("/api/auth/impersonate/1/"),
                                     QJsonObject{{"portal", "CRM"}, {"reason", "Checking a deal"}});
        QCOMPARE(started.status, 200);
        QVERIFY(!QJsonDocument::fromJson(started.body).object().value("access").toString().isEmpty());
        QJsonArray rows = history();
        QCOMPARE(rows.size(), 4);
        // The newest session comes first. It names the person by full name, while the open session
        // in the directory names them by sign-in name.
        QCOMPARE(rows.at(0).toObject().value("target").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(rows.at(0).toObject().value("reason").toString(), QStringLiteral("Checking a deal"));
        QVERIFY(rows.at(0).toObject().value("open").toBool());
        // Exactly one session may be open. The one left open in the fixtures was not stopped by
        // the test, so the start must have closed it.
        int open = 0;
        for (const QJsonValue &v : rows)
            open += v.toObject().value("open").toBool() ? 1 : 0;
        QCOMPARE(open, 1);
        QCOMPARE(object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("open_session").toObject()
                     .value("target_username").toString(), QStringLiteral("crm.admin"));

        // The stop is sent as the person impersonated, because during a session the calls go out
        // under that account.
        m_user = "crm.admin";
        QCOMPARE(fetch("POST", QStringLiteral("/api/auth/impersonate/stop/"), QJsonObject{}).status, 200);
        m_user = "root.admin";
        rows = history();
        // The ended session stays in the history with its end time. It is not removed, and the
        // directory no longer shows an open one.
        QVERIFY(!rows.at(0).toObject().value("open").toBool());
        QVERIFY(!rows.at(0).toObject().value("ended_at").toString().isEmpty());
        QVERIFY(object("GET", QStringLiteral("/api/auth/impersonate/users/")).value("open_session").isNull());
    }

    // A sale's invoice is its record's: an approved sale has one, others none; sending notes
    // where it went, and a sale without an associate answers its associate not sent.
    void saleInvoicesFollowTheirSale()
    {
        const QJsonObject sale = object("GET", QStringLiteral("/api/crm/share-sales/903/"));
        QCOMPARE(sale.value("status").toString(), QStringLiteral("APPROVED"));
        QJsonObject invoice = object("GET", QStringLiteral("/api/crm/share-sales/903/invoice/"));
        // The invoice repeats the sale's code and client. Both are compared with the sale's own
        // detail, so it cannot be a fixed document for all sales.
        QCOMPARE(invoice.value("sale_code"), sale.value("sale_code"));
        QCOMPARE(invoice.value("client_name"), sale.value("client_name"));
        // Null until it is sent; after the send the same field has to hold a time.
        QVERIFY(invoice.value("sent_to_client_at").isNull());
        QCOMPARE(fetch("GET", invoice.value("pdf_url").toString()).status, 200);
        QCOMPARE(fetch("GET", QStringLiteral("/api/crm/share-sales/301/invoice/")).status, 404); // pending

        // BOTH asks for two deliveries, and the answer reports on the client and on the associate
        // separately.
        const QJsonObject sent = object("POST", QStringLiteral("/api/crm/share-sales/903/send_invoice/"),
                                        QJsonObject{{"to", "BOTH"}});
        QVERIFY(sent.value("results").toObject().value("CLIENT").toObject().value("sent").toBool());
        QVERIFY(sent.value("results").toObject().value("BA").toObject().value("sent").toBool());
        invoice = object("GET", QStringLiteral("/api/crm/share-sales/903/invoice/"));
        QVERIFY(!invoice.value("sent_to_client_at").toString().isEmpty());
        // The address noted must be the associate's own on the invoice, which shows where it went
        // and not merely that it went.
        QCOMPARE(invoice.value("sent_to_ba_email"), invoice.value("ba_email"));

        const QJsonObject alone = object("POST", QStringLiteral("/api/crm/share-sales/904/send_invoice/"),
                                         QJsonObject{{"to", "BA"}});
        // The default is true, so an answer without the field counts as sent and fails. The call
        // itself succeeds; it is the single delivery that reports that it did not happen.
        QVERIFY(!alone.value("results").toObject().value("BA").toObject().value("sent").toBool(true));
        // Nothing was sent, so no time may be noted on the invoice either.
        QVERIFY(object("GET", QStringLiteral("/api/crm/share-sales/904/invoice/")).value("sent_to_ba_at").isNull());
    }

    // A sub-role added is listed with the others.
    void subRolesAreKept()
    {
        const int before = int(listAt(QStringLiteral("/api/hrms/sub-roles/")).size());
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/sub-roles/"), QJsonObject{{"name", "Insurance"}}).status, 201);
        const QJsonArray after = listAt(QStringLiteral("/api/hrms/sub-roles/"));
        QCOMPARE(after.size(), before + 1);
        // The new entry is at the end of the list, so the others keep their places.
        QCOMPARE(after.last().toObject().value("name").toString(), QStringLiteral("Insurance"));
    }

    // Settling stamp duty or TDS pays the desk's row: part of it leaves the rest pending, an
    // amount above what is due is refused, and the totals follow.
    void settlementsPayTheirRows()
    {
        // The wide scope and the zero rows are asked for, so that a row stays readable after it
        // has been paid. Sales and purchases may share a number, hence the check of the deal's
        // type as well.
        const auto stampRow = [&](qint64 deal) {
            for (const QJsonValue &v : object("GET", QStringLiteral("/api/crm/stamp/pending/?scope=all&include_zero=1")).value("results").toArray())
                if (v.toObject().value("deal_id").toInteger() == deal && v.toObject().value("deal_type") == QJsonValue("SALE"))
                    return v.toObject();
            return QJsonObject();
        };
        QCOMPARE(stampRow(351).value("pending_stamp").toDouble(), 18.75);
        // 100 is more than the 18.75 due. The refusal must leave the row alone, which the exact
        // remainder after the next payment proves.
        const Answer over = fetch("POST", QStringLiteral("/api/crm/stamp/settle/"),
                                  QJsonObject{{"sale_id", 351}, {"paid_by", "CLIENT"}, {"amount", 100}});
        QCOMPARE(over.status, 400);
        QVERIFY(over.body.contains("exceeds"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stamp/settle/"),
                       QJsonObject{{"sale_id", 351}, {"paid_by", "CLIENT"}, {"amount", 10}}).status, 200);
        // 18.75 less the 10 paid. Had the refused amount been booked in part, the rest would be
        // smaller.
        QCOMPARE(stampRow(351).value("pending_stamp").toDouble(), 8.75);

        // The list's total is the sum of its rows, or -1.
        const auto tds = [&](const char *path, const char *total) {
            // Used for two lists whose totals have different names, so the name is passed in and
            // the result is given back under it.
            const QJsonObject o = object("GET", QLatin1String(path));
            double sum = 0;
            for (const QJsonValue &v : o.value("results").toArray())
                sum += v.toObject().value("pending_tds").toDouble();
            const double shown = o.value(QLatin1String(total)).toDouble();
            // Half a paisa of difference is allowed for the adding of doubles. On a larger one the
            // result is -1, which matches none of the figures expected below.
            return QJsonObject{{QLatin1String(total), std::abs(shown - sum) < 0.005 ? shown : -1.0}};
        };
        const double before = tds("/api/crm/tds/pending/?scope=all&include_zero=1", "total_pending").value("total_pending").toDouble();
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/tds/settle/"),
                       QJsonObject{{"deal_type", "BUY"}, {"deal_id", 1041}, {"amount", 1000}, {"utr_no", "UTR1"},
                                   {"payment_date", "2026-12-18"}, {"remarks", ""}}).status, 200);
        QCOMPARE(tds("/api/crm/tds/pending/?scope=all&include_zero=1", "total_pending").value("total_pending").toDouble(), before - 1000);
        // A second payment of 600 is refused after the first 1000, so less than that is left on
        // the deal. What was paid before counts towards the limit.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/tds/settle/"),
                       QJsonObject{{"deal_type", "BUY"}, {"deal_id", 1041}, {"amount", 600}, {"utr_no", "UTR2"},
                                   {"payment_date", "2026-12-18"}, {"remarks", ""}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/tds/client-settle/"),
                       QJsonObject{{"deal_id", 2210}, {"ref", "CERT-9"}, {"settled_date", "2026-12-18"}, {"remarks", ""}}).status, 200);
        // Deal 2210 was the last client with something pending: once its certificate is recorded
        // the report's total is 0, and recording it again is refused.
        QCOMPARE(tds("/api/crm/tds/client-report/", "total_pending_client_tds").value("total_pending_client_tds").toDouble(), 0.0);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/tds/client-settle/"),
                       QJsonObject{{"deal_id", 2210}, {"ref", "CERT-9"}, {"settled_date", "2026-12-18"}, {"remarks", ""}}).status, 400);
    }

    // The transfer desk's rows are the register's approved sales with a transfer request: a
    // delivery is recorded on the sale (the rest stays pending), a sale whose CML is not
    // verified is refused, and a sale's payments are its receipts in the payment register.
    void transferDeskRecordsDeliveries()
    {
        // Reads one sale from the transfer desk. The desk is fetched again each time, so the
        // quantities are those after the last delivery.
        const auto row = [&](qint64 id) {
            for (const QJsonValue &v : listAt(QStringLiteral("/api/crm/transfer-shares/")))
                if (v.toObject().value("id").toInteger() == id)
                    return v.toObject();
            return QJsonObject();
        };
        const QJsonArray rows = listAt(QStringLiteral("/api/crm/transfer-shares/"));
        QVERIFY(rows.size() >= 3);
        // Each row of the desk is opened as a sale of the register and has to carry the same code.
        for (const QJsonValue &v : rows)
            QCOMPARE(object("GET", QStringLiteral("/api/crm/share-sales/%1/").arg(v.toObject().value("id").toInteger()))
                         .value("sale_code").toString(), v.toObject().value("sale_code").toString());
        QCOMPARE(row(901).value("remaining_quantity").toDouble(), 60.0);
        // DELIVERED is sent for 20 of 60 shares. The server decides the state from what is left:
        // 40 remain, so the row reads PARTIAL.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/901/update_delivery/"),
                       QJsonObject{{"delivery_status", "DELIVERED"}, {"quantity", 20}, {"delivery_date", "2026-12-18"}}).status, 200);
        QCOMPARE(row(901).value("remaining_quantity").toDouble(), 40.0);
        QCOMPARE(row(901).value("delivery_status").toString(), QStringLiteral("PARTIAL"));
        // One share more than the 40 that remain is refused; exactly 40 then completes the
        // delivery. The pair tests the limit from both sides.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/901/update_delivery/"),
                       QJsonObject{{"delivery_status", "DELIVERED"}, {"quantity", 41}, {"delivery_date", "2026-12-18"}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/901/update_delivery/"),
                       QJsonObject{{"delivery_status", "DELIVERED"}, {"quantity", 40}, {"delivery_date", "2026-12-18"}}).status, 200);
        QCOMPARE(row(901).value("delivery_status").toString(), QStringLiteral("DELIVERED"));
        // Sale 903 is refused even for a step that delivers nothing yet, so the check comes before
        // the status is looked at.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/903/update_delivery/"),
                       QJsonObject{{"delivery_status", "IN_PROCESS"}}).status, 400);
        const QJsonArray paid = listAt(QStringLiteral("/api/crm/share-sales/901/payments/"));
        QCOMPARE(paid.size(), 2);
        // The payment register is searched for the same sale: its two receipts have to be there
        // too and not only in the sale's own list.
        int inRegister = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/payments/?status=APPROVED")).body).array())
            inRegister += v.toObject().value("sale").toInteger() == 901;
        QCOMPARE(inRegister, 2);
    }

    // Handing a person's clients over moves them: the preview counts what they hold, the
    // candidates are people of the directory, the receiver then holds them, and undo puts
    // them back.
    void ownerTransferMovesAndUndoes()
    {
        m_user = "root.admin";
        QHash<qint64, QString> names;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/auth/users-management/")).body).array())
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("full_name").toString());
        // What a person holds and to whom it could go. Nothing moves by asking, so it serves as
        // the count before and after.
        const auto preview = [&](int who) { return object("GET", QStringLiteral("/api/clients/owner-transfer/?from_user=%1").arg(who)); };
        const QJsonObject before = preview(9);
        QCOMPARE(before.value("total_clients").toInt(), 4);
        QCOMPARE(before.value("total_associates").toInt(), 1);
        // The people offered as receivers are looked up by id in the user directory and must have
        // its names.
        for (const QJsonValue &v : before.value("candidates").toArray())
            QCOMPARE(v.toObject().value("name").toString(), names.value(v.toObject().value("id").toInteger()));
        // The receiver may hold clients already, so the test expects four more than before and not
        // four.
        const int receiverBefore = preview(8).value("total_clients").toInt();
        // Two roles are handed over to the same person in one call, under a key.
        const QJsonObject done = object("POST", QStringLiteral("/api/clients/owner-transfer/"),
                                        QJsonObject{{"from_user", 9}, {"assignments", QJsonObject{{"rm", 8}, {"service_manager", 8}}}}, "move-1");
        QCOMPARE(done.value("clients").toInt(), 4);
        QCOMPARE(preview(9).value("total_clients").toInt(), 0);
        QCOMPARE(preview(8).value("total_clients").toInt(), receiverBefore + 4);
        // The repeat names fewer roles but has the same key, so it must answer with the first
        // transfer and not begin another.
        QCOMPARE(object("POST", QStringLiteral("/api/clients/owner-transfer/"),
                        QJsonObject{{"from_user", 9}, {"assignments", QJsonObject{{"rm", 8}}}}, "move-1").value("transfer_id"),
                 done.value("transfer_id"));
        QCOMPARE(fetch("POST", QStringLiteral("/api/clients/owner-transfer/%1/undo/").arg(done.value("transfer_id").toInteger())).status, 200);
        QCOMPARE(preview(9).value("total_clients").toInt(), 4);
        // A transfer can be undone once. A second undo would otherwise take the clients from
        // whoever holds them now.
        QCOMPARE(fetch("POST", QStringLiteral("/api/clients/owner-transfer/%1/undo/").arg(done.value("transfer_id").toInteger())).status, 400);
    }

    // Companies and who works for each are one story: the employee list names each person's
    // company as the company list does; moving a person moves them in the company's people; a
    // company with people is deleted only with somewhere to move them.
    void companiesAndTheirPeople()
    {
        // Company names by id, the reference for the employee list below.
        QHash<qint64, QString> names;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/auth/organisations/")))
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("name").toString());
        QCOMPARE(names.size(), 2);
        const auto employees = [&] { return listAt(QStringLiteral("/api/hrms/employees/")); };
        qint64 user = 0;
        for (const QJsonValue &v : employees()) {
            const QJsonObject e = v.toObject();
            // An employee without a user account cannot be moved by the user route and is left
            // out.
            if (!e.value("user").isDouble())
                continue;
            QCOMPARE(e.value("organisation_name").toString(), names.value(e.value("organisation").toInteger()));
            // Ends with the last employee of company 1 found, the person who is moved below.
            if (e.value("organisation").toInteger() == 1)
                user = e.value("user").toInteger();
        }
        QVERIFY(user > 0);
        // The people of a company as ids, read from the company itself. The move is written on the
        // user, so this shows it from the other side.
        const auto members = [&](int org) { return idsOf(object("GET", QStringLiteral("/api/auth/organisations/%1/").arg(org)).value("users").toArray()); };
        QVERIFY(members(1).contains(user));
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/auth/users/%1/organisation/").arg(user), QJsonObject{{"organisation", 2}}).status, 200);
        QVERIFY(members(2).contains(user));
        QVERIFY(!members(1).contains(user));
        // Company 2 has people now, at least the one just moved, and the empty body names no place
        // for them. The refusal must keep the company in being.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/auth/organisations/2/"), QJsonObject{}).status, 400);
        const qint64 made = object("POST", QStringLiteral("/api/auth/organisations/"), QJsonObject{{"name", "Brevanta Trust"}}, "org-1").value("id").toInteger();
        QVERIFY(made > 2);
        // With a company to take them the delete goes through, and the people are found in the new
        // one.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/auth/organisations/2/"), QJsonObject{{"reassign_to", made}}).status, 204);
        QVERIFY(members(made).contains(user));
        // Two at the start, one created and one deleted leave two again.
        QCOMPARE(listAt(QStringLiteral("/api/auth/organisations/")).size(), 2);
    }

    // The buy list, or with another path the bin. Rows are then found by id with saleIn, which
    // works for purchases as well.
    QJsonArray purchases(const QString &path = QStringLiteral("/api/crm/share-purchases/"))
    {
        return QJsonDocument::fromJson(fetch("GET", path).body).array();
    }

    // The purchase codes the approvals inbox holds in that state.
    QSet<QString> inboxPurchases(const QString &status)
    {
        // The bare route gives the decided requests too, while the filtered one has only those
        // waiting. The kind and the status are checked again on each item, since the inbox mixes
        // sales, purchases, payments and more.
        const QJsonObject queue = object(
            "GET", QStringLiteral("/api/crm/approvals/queue/%1").arg(status == "PENDING" ? "?status=PENDING" : ""));
        QSet<QString> codes;
        for (const QJsonValue &v : queue.value("results").toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value("kind") == QJsonValue("PURCHASE") && item.value("status").toString() == status)
                codes.insert(item.value("code").toString());
        }
        return codes;
    }

    // The same set worked out from the buy list: deal codes in one state. Codes and not ids are
    // compared, as the inbox numbers its requests in its own way.
    static QSet<QString> codesIn(const QJsonArray &rows, const QString &status)
    {
        QSet<QString> codes;
        for (const QJsonValue &v : rows) {
            if (v.toObject().value("status").toString() == status)
                codes.insert(v.toObject().value("deal_code").toString());
        }
        return codes;
    }

    // Every purchase of the buy list opens with its payments; the approvals inbox and the CRM
    // home count the purchases the approval queue holds, and follow an approve, a reject, a
    // create and a delete.
    void purchasesAgreeWithTheInbox()
    {
        const QJsonArray list = purchases();
        QVERIFY(list.size() >= 6);
        for (const qint64 id : idsOf(list)) {
            // Each purchase of the list opens under its own id, and its payments answer with a
            // list, an empty one if nothing has been paid.
            QCOMPARE(object("GET", QStringLiteral("/api/crm/share-purchases/%1/").arg(id)).value("id").toInteger(), id);
            const Answer paid = fetch("GET", QStringLiteral("/api/crm/share-purchases/%1/payments/").arg(id));
            QCOMPARE(paid.status, 200);
            QVERIFY(QJsonDocument::fromJson(paid.body).isArray());
        }
        QCOMPARE(QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/share-purchases/101/payments/")).body)
                     .array().size(), 2);
        // The number on the home, which covers all kinds of approvals. The test therefore looks
        // only at how it changes and not at its size.
        const auto homePending = [&] {
            return object("GET", QStringLiteral("/api/crm/stats/")).value("approval_pending").toInt();
        };
        const int home = homePending();
        // Two purchases at least must be waiting, as one is approved and one rejected below.
        QVERIFY(codesIn(list, "PENDING").size() >= 2);
        QCOMPARE(inboxPurchases("PENDING"), codesIn(list, "PENDING"));
        QCOMPARE(inboxPurchases("REJECTED"), codesIn(list, "REJECTED"));

        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/102/approve/")).status, 200);
        // The second approval finds the purchase decided already and is refused, so it cannot
        // lower the counts twice.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/102/approve/")).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/103/reject/"),
                       QJsonObject{{"reason", "Rate above the band"}}).status, 200);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/999/approve/")).status, 404);
        const QJsonArray decided = purchases();
        QCOMPARE(saleIn(decided, 102).value("status").toString(), QStringLiteral("APPROVED"));
        // The reason has to be kept on the purchase, where the person who entered it will look for
        // it.
        QCOMPARE(saleIn(decided, 103).value("rejection_reason").toString(), QStringLiteral("Rate above the band"));
        QCOMPARE(inboxPurchases("PENDING"), codesIn(decided, "PENDING"));
        // The decided purchases are looked for in the inbox by their deal codes, each in the state
        // it was given.
        QVERIFY(inboxPurchases("APPROVED").contains(saleIn(decided, 102).value("deal_code").toString()));
        QVERIFY(inboxPurchases("REJECTED").contains(saleIn(decided, 103).value("deal_code").toString()));
        // One approval and one rejection, so two fewer are waiting; the refused calls in between
        // change nothing.
        QCOMPARE(homePending(), home - 2);

        // The status is not sent. The purchase has to come up as pending, with names and a deal
        // code the server adds from the ids.
        const QJsonObject created = object(
            "POST", QStringLiteral("/api/crm/share-purchases/"),
            QJsonObject{{"product", 12}, {"supplier", 24}, {"quantity", 40}, {"landing_rate", 1100},
                        {"total_buy_payment", 44000}},
            "buy-1");
        const qint64 id = created.value("id").toInteger();
        QVERIFY(id > 0);
        // The repeat has almost nothing in common with the first body except its key, and still
        // answers with the same purchase.
        QCOMPARE(object("POST", QStringLiteral("/api/crm/share-purchases/"), QJsonObject{{"product", 12}}, "buy-1")
                     .value("id").toInteger(), id);
        const QJsonObject row = saleIn(purchases(), id);
        QCOMPARE(row.value("status").toString(), QStringLiteral("PENDING"));
        QCOMPARE(row.value("supplier_name").toString(), QStringLiteral("Patel & Sons"));
        QCOMPARE(row.value("product_name").toString(), QStringLiteral("Lakeview Pharma"));
        QVERIFY(row.value("deal_code").toString().startsWith("BUY-"));
        QVERIFY(inboxPurchases("PENDING").contains(row.value("deal_code").toString()));
        // Two were decided and one was added, so the home stands one below the start.
        QCOMPARE(homePending(), home - 1);

        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/%1/delete_purchase/").arg(id)).status, 200);
        QVERIFY(saleIn(purchases(), id).isEmpty());
        // In the bin the supplier is given by name under the key supplier, whereas the buy list
        // has the number there.
        QCOMPARE(saleIn(purchases(QStringLiteral("/api/crm/share-purchases/deleted/")), id).value("supplier").toString(),
                 QStringLiteral("Patel & Sons"));
        // A purchase in the bin no longer waits for a decision, so the home falls back by one.
        QCOMPARE(homePending(), home - 2);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/%1/restore/").arg(id)).status, 200);
        QVERIFY(!saleIn(purchases(), id).isEmpty());
        // It is back in the list, so there is nothing to restore and the call is refused.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-purchases/%1/restore/").arg(id)).status, 400);
        // Purchase 201 lies in the bin already. Deleting it for good takes it out of there, and
        // this is the one step that no restore can follow.
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/crm/share-purchases/201/permanent_delete/")).status, 200);
        QVERIFY(saleIn(purchases(QStringLiteral("/api/crm/share-purchases/deleted/")), 201).isEmpty());

        // The form sends its ids as text: the new row names the same supplier and product.
        const qint64 typed = object("POST", QStringLiteral("/api/crm/share-purchases/"),
                                    QJsonObject{{"product", "12"}, {"supplier", "24"}, {"quantity", "40"}}, "buy-2")
                                 .value("id").toInteger();
        // Had the ids been compared as text with numbers, the names would be missing here.
        const QJsonObject named = saleIn(purchases(), typed);
        QCOMPARE(named.value("supplier_name").toString(), QStringLiteral("Patel & Sons"));
        QCOMPARE(named.value("product_name").toString(), QStringLiteral("Lakeview Pharma"));
        // The stored id must be a number again. toInteger() gives 0 for a text, so a row that kept
        // it as it was sent would fail.
        QCOMPARE(named.value("supplier").toInteger(), 24);
    }

    // The payment register in one state. The rows are single payments; several of them may belong
    // to one group.
    QJsonArray payments(const QString &status)
    {
        return QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/payments/?status=%1").arg(status)).body)
            .array();
    }

    // Amounts arrive as numbers or as text with commas: "1,250.50" becomes 1250.5. Without
    // removing the commas the conversion would fail and give 0.
    static double rupees(const QJsonValue &v)
    {
        return v.isString() ? QString(v.toString()).remove(',').toDouble() : v.toDouble();
    }

    // Every payment of the register has a reversal preview whose legs add up and whose contra
    // lines balance; the inbox holds one request per pending group with its sum; approving a
    // group moves all of it to the register, and a reversal takes it out again.
    void paymentsTellOneStory()
    {
        const QJsonArray register_ = payments(QStringLiteral("APPROVED"));
        QVERIFY(register_.size() >= 7);
        for (const QJsonValue &v : register_) {
            const qint64 id = v.toObject().value("id").toInteger();
            // The preview changes nothing, so it can be asked for each payment of the register in
            // turn.
            const QJsonObject preview = object("GET", QStringLiteral("/api/crm/payments/%1/reverse/preview/").arg(id));
            QVERIFY2(preview.value("can_reverse").toBool(), qPrintable(QString::number(id)));
            double legs = 0;
            for (const QJsonValue &l : preview.value("legs").toArray()) {
                legs += l.toObject().value("amount").toDouble();
                // Each leg is balanced by itself: what its ledger lines debit they also credit. A
                // difference in one leg could otherwise be hidden by another.
                double debit = 0;
                double credit = 0;
                for (const QJsonValue &line : l.toObject().value("ledger").toArray()) {
                    debit += line.toObject().value("debit").toDouble();
                    credit += line.toObject().value("credit").toDouble();
                }
                QCOMPARE(debit, credit);
            }
            QVERIFY(!preview.value("legs").toArray().isEmpty());
            // The legs are added as doubles and rounded to two places before the compare with the
            // total shown.
            QCOMPARE(std::round(legs * 100) / 100, preview.value("total_amount").toDouble());
        }
        QVERIFY(!object("GET", QStringLiteral("/api/crm/payments/5105/reverse/preview/?ai=1"))
                     .value("ai_note").toString().isEmpty());

        // The waiting payment requests of the inbox by code, with their amounts. Other kinds of
        // request are skipped.
        const auto inboxPayments = [&] {
            QHash<QString, double> sums;
            for (const QJsonValue &v : object("GET", QStringLiteral("/api/crm/approvals/queue/?status=PENDING"))
                                           .value("results").toArray()) {
                const QJsonObject item = v.toObject();
                if (item.value("kind") == QJsonValue("PAYMENT"))
                    sums.insert(item.value("code").toString(), item.value("amount").toDouble());
            }
            return sums;
        };
        QHash<QString, double> pendingGroups;
        for (const QJsonValue &v : payments(QStringLiteral("PENDING"))) {
            const QJsonObject p = v.toObject();
            // Adds up the single payments of a group. The inbox shows one request for the whole
            // group, and its amount has to be this sum.
            pendingGroups[p.value("group_code").toString()] += rupees(p.value("payment_amount"));
        }
        QVERIFY(pendingGroups.size() >= 3);
        // The same number of codes, and each group is found by its code, so the two sides match
        // one to one.
        QCOMPARE(inboxPayments().keys().size(), pendingGroups.size());
        for (auto it = pendingGroups.begin(); it != pendingGroups.end(); ++it)
            QCOMPARE(inboxPayments().value(it.key()), std::round(it.value() * 100) / 100);
        // The pending payment of purchase 101 is the one its payments list shows.
        bool listed = false;
        // The purchase's own payments must include a pending one whose group is in the register,
        // which ties the two lists together.
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/share-purchases/101/payments/")).body).array())
            listed |= v.toObject().value("status") == QJsonValue("PENDING") &&
                      pendingGroups.contains(v.toObject().value("group_code").toString());
        QVERIFY(listed);

        const int home = object("GET", QStringLiteral("/api/crm/stats/")).value("approval_pending").toInt();
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/payments/501/approve/"), QJsonObject{{"remarks", "ok"}}).status, 200);
        // The approval covered the group, so asking again through the same payment is refused.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/payments/501/approve/")).status, 400);
        // Payment 501 was approved by name; 502 and 503 are of its group and have to be in the
        // register with it.
        const QSet<qint64> approved = idsOf(payments(QStringLiteral("APPROVED")));
        for (const qint64 id : {501, 502, 503})
            QVERIFY(approved.contains(id));
        QVERIFY(!inboxPayments().contains(QStringLiteral("TEMP_1741152600000")));
        // Three payments were approved but it was a single request, so the home falls by one and
        // not by three.
        QCOMPARE(object("GET", QStringLiteral("/api/crm/stats/")).value("approval_pending").toInt(), home - 1);
        // The rejection names 512, and 511 of the same group is looked for among the rejected
        // ones. A group is decided as a whole whichever member is named.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/payments/512/reject/"), QJsonObject{{"remarks", "Wrong UTR"}}).status, 200);
        QVERIFY(idsOf(payments(QStringLiteral("REJECTED"))).contains(511));

        // The reason is too short to be accepted. The next call differs only in its reason and
        // goes through.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/payments/5105/reverse/"),
                       QJsonObject{{"reason", "no"}, {"confirm", false}}).status, 400);
        const QJsonObject posted = object("POST", QStringLiteral("/api/crm/payments/5105/reverse/"),
                                          QJsonObject{{"reason", "Cheque returned unpaid"}, {"confirm", false}});
        QCOMPARE(posted.value("status").toString(), QStringLiteral("REVERSED"));
        QVERIFY(!posted.value("reversal_code").toString().isEmpty());
        // The reversed payment leaves the approved ones together with what belonged to it.
        const QSet<qint64> after = idsOf(payments(QStringLiteral("APPROVED")));
        QVERIFY(!after.contains(5105));
        QVERIFY(!after.contains(5106)); // its group's stamp duty goes with it
        // A payment already reversed has no preview any more, and a further attempt answers 409:
        // the request itself is well formed but clashes with the payment's state.
        QCOMPARE(fetch("GET", QStringLiteral("/api/crm/payments/5105/reverse/preview/")).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/payments/5105/reverse/"),
                       QJsonObject{{"reason", "Cheque returned unpaid"}}).status, 409);
        QCOMPARE(fetch("GET", QStringLiteral("/api/crm/payments/99999/reverse/preview/")).status, 404);
    }

    // The cases on the sign-up list, as the signed-in person may see them; a service manager gets
    // fewer rows than the administrator.
    QJsonArray signUps()
    {
        return object("GET", QStringLiteral("/api/crm/physical-share-signups/")).value("rows").toArray();
    }

    // A sale can have several cases, such as DC-101-1 and DC-101-2, so a row is found by the sale
    // and the deal code together.
    static QJsonObject caseIn(const QJsonArray &rows, qint64 sale, const QString &dealCode)
    {
        for (const QJsonValue &r : rows) {
            if (r.toObject().value("id").toInteger() == sale && r.toObject().value("deal_code").toString() == dealCode)
                return r.toObject();
        }
        return {};
    }

    // Wraps the record as JSON text in one form field named payload, without a file. The content
    // type is handed back through the pointer, since it must name the same boundary as the body.
    static QByteArray multipartPayload(const QJsonObject &payload, QByteArray *contentType)
    {
        const QByteArray boundary = "norvane-story";
        *contentType = "multipart/form-data; boundary=" + boundary;
        // The empty line after the part's header and the two dashes after the last boundary are
        // needed for the body to be read at all.
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"payload\"\r\n\r\n" +
               QJsonDocument(payload).toJson(QJsonDocument::Compact) + "\r\n--" + boundary + "--\r\n";
    }

    // Sends such a form as the current person. It stands beside fetch, which sends its body as
    // plain JSON.
    Answer sendPayload(const QByteArray &method, const QString &path, const QJsonObject &payload)
    {
        QNetworkRequest request(m_server->url(path));
        QByteArray type;
        const QByteArray body = multipartPayload(payload, &type);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(type));
        request.setRawHeader("Authorization", bearerFor(m_user));
        return QCoro::waitFor(send(m_nam, request, method, body));
    }

    // The sign-up list counts each case's status updates; a case status set from the list, a
    // courier and a status update saved as the application sends them show in their lists;
    // a service manager sees their own cases only.
    void recoveryTrackingRemembersWhatWasDone()
    {
        const QJsonArray rows = signUps();
        QVERIFY(rows.size() >= 20);
        // All status updates of all cases in one list, from which the counts of the sign-up list
        // are worked out again.
        const QJsonArray updates = QJsonDocument::fromJson(
            fetch("GET", QStringLiteral("/api/crm/physical-share-status-updates/list/")).body).array();
        // Newest first; each case counts its updates, and reads the case status of its newest.
        for (qsizetype i = 1; i < updates.size(); ++i)
            QVERIFY(updates.at(i - 1).toObject().value("entry_date").toString() >=
                    updates.at(i).toObject().value("entry_date").toString());
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            int counted = 0;
            QString newest;
            for (const QJsonValue &u : updates) {
                // An update belongs to a case if both the sale and the deal code agree.
                const bool ofCase = u.toObject().value("sale").toInteger() == row.value("id").toInteger() &&
                                    u.toObject().value("deal_code") == row.value("deal_code");
                // The counter goes up for updates of this case only, because the left side is
                // judged first. At the first hit it is still 0, and as the list is newest first,
                // that one gives the case its status.
                if (ofCase && counted++ == 0)
                    newest = u.toObject().value("case_status").toString();
            }
            QCOMPARE(row.value("updates").toInt(), counted);
            // A case without updates has no newest one to compare; its status is whatever the list
            // says.
            if (counted > 0)
                QCOMPARE(row.value("case_status").toString(), newest);
        }
        for (const QJsonValue &u : updates) {
            const qint64 id = u.toObject().value("id").toInteger();
            QCOMPARE(object("GET", QStringLiteral("/api/crm/physical-share-status-updates/%1/").arg(id)).value("id").toInteger(), id);
        }

        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-signups/106/case-status/"),
                       QJsonObject{{"case_status", "CLAIMED"}, {"deal_code", "DC-106"}}).status, 200);
        // The status is set as a code, and the list has to show the label that goes with it.
        QCOMPARE(caseIn(signUps(), 106, "DC-106").value("case_status_label").toString(), QStringLiteral("Claimed"));
        // LOST is not a status this list accepts. In the call after it the status is fine but the
        // deal code does not exist for that sale, which is a 404.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-signups/106/case-status/"),
                       QJsonObject{{"case_status", "LOST"}, {"deal_code", "DC-106"}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-signups/104/case-status/"),
                       QJsonObject{{"case_status", "HOLD"}, {"deal_code", "DC-999"}}).status, 404);

        // The list is narrowed to one case by sale and deal code, so the count before and after is
        // not touched by other couriers.
        const QString couriers = QStringLiteral("/api/crm/physical-share-couriers/list/?sale=101&deal_code=DC-101-1");
        const int before = QJsonDocument::fromJson(fetch("GET", couriers).body).array().size();
        const Answer created = sendPayload("POST", QStringLiteral("/api/crm/physical-share-couriers/"),
                                           QJsonObject{{"sale", 101}, {"deal_code", "DC-101-1"},
                                                       {"courier_date", storyToday().toString(Qt::ISODate)},
                                                       {"courier_company", "DTDC"}, {"tracking_id", "DT-1"}});
        QCOMPARE(created.status, 201);
        const QJsonObject courier = QJsonDocument::fromJson(created.body).object();
        // The agreement code and the person who wrote the entry were not sent. The server adds
        // them, the first from the deal and the second from the sign-in.
        QCOMPARE(courier.value("deal").toObject().value("agreement_code").toString(), QStringLiteral("AGR00101"));
        QVERIFY(!courier.value("updated_by").toObject().value("name").toString().isEmpty());
        QCOMPARE(QJsonDocument::fromJson(fetch("GET", couriers).body).array().size(), before + 1);
        const qint64 courierId = courier.value("id").toInteger();
        // Sends just the tracking number, and the courier read afterwards must show the new one.
        QCOMPARE(sendPayload("PUT", QStringLiteral("/api/crm/physical-share-couriers/%1/").arg(courierId),
                             QJsonObject{{"tracking_id", "DT-2"}}).status, 200);
        QCOMPARE(object("GET", QStringLiteral("/api/crm/physical-share-couriers/%1/").arg(courierId)).value("tracking_id"),
                 QJsonValue("DT-2"));

        // The code the form shows for the next entry. Asking for it must not use it up, or the
        // saved entry would get a later one.
        const auto nextCode = [&] {
            return object("GET", QStringLiteral("/api/crm/physical-share-status-updates/options/")).value("next_code").toString();
        };
        const QString shown = nextCode();
        const Answer saved = sendPayload("POST", QStringLiteral("/api/crm/physical-share-status-updates/"),
                                         QJsonObject{{"sale", 102}, {"deal_code", "DC-102"},
                                                     {"entry_date", storyToday().toString(Qt::ISODate)},
                                                     {"rta_level_status", "Sent to RTA"}, {"case_status", "SETTLED"}});
        QCOMPARE(saved.status, 201);
        // The form's code is the one the entry is saved under, and the next follows it.
        QCOMPARE(QJsonDocument::fromJson(saved.body).object().value("code").toString(), shown);
        QCOMPARE(shown, QStringLiteral("SU-00028"));
        // After the save the next form gets the following number, so two entries cannot share a
        // code.
        QCOMPARE(nextCode(), QStringLiteral("SU-00029"));
        const QJsonObject after = caseIn(signUps(), 102, "DC-102");
        // One more than in the rows read at the start; the case also takes over the status that
        // came with the update.
        QCOMPARE(after.value("updates").toInt(), caseIn(rows, 102, "DC-102").value("updates").toInt() + 1);
        QCOMPARE(after.value("case_status").toString(), QStringLiteral("SETTLED"));

        // From here the reader is a service manager. The answer says that its scope is "own", and
        // the rows have to bear that out.
        m_user = "crm.multi";
        const QJsonObject own = object("GET", QStringLiteral("/api/crm/physical-share-signups/"));
        QCOMPARE(own.value("scope").toString(), QStringLiteral("own"));
        QVERIFY(!own.value("rows").toArray().isEmpty());
        // Some rows but fewer than the administrator sees, so the list is neither empty nor
        // unfiltered.
        QVERIFY(own.value("rows").toArray().size() < rows.size());
        for (const QJsonValue &r : own.value("rows").toArray())
            QCOMPARE(r.toObject().value("service_manager").toObject().value("id").toInteger(),
                     peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)).value("crm.multi").value("id").toInteger());
    }

    // One tab of the deal approval queue. The counts of all the tabs come along with each of them.
    QJsonObject recoveryQueue(const QString &status)
    {
        return object("GET", QStringLiteral("/api/crm/physical-share-sales/approvals/?status=%1").arg(status));
    }

    // The deal approval queue counts its tabs, every deal it lists opens, an approval waits for
    // the approvers still named and a rejection takes the case off the sign-up list; the one
    // who created a deal cannot decide it.
    void recoveryApprovalsFollowTheirDecisions()
    {
        QSet<qint64> listed;
        const QJsonObject counts = recoveryQueue(QStringLiteral("PENDING")).value("counts").toObject();
        for (const QString &status : {QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED")}) {
            const QJsonObject page = recoveryQueue(status);
            const QJsonArray rows = page.value("results").toArray();
            // The counts in the page are compared with the rows really listed in that tab.
            QCOMPARE(page.value("counts").toObject().value(status).toInt(), rows.size());
            QVERIFY2(!rows.isEmpty(), qPrintable(status));
            for (const qint64 id : idsOf(rows)) {
                const QJsonObject deal = object("GET", QStringLiteral("/api/crm/physical-share-sales/%1/").arg(id));
                QCOMPARE(deal.value("id").toInteger(), id);
                // The deal opened must be in the state of the tab it was found in.
                QCOMPARE(deal.value("status").toString(), status);
                listed.insert(id);
            }
        }
        QVERIFY(listed.contains(101));
        // The signed-in person created deal 104, so the approval is refused with 403, although the
        // same person may decide deal 101 below.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-sales/104/approve/"),
                       QJsonObject{{"remarks", "ok"}}).status, 403);

        // A deal can hold several cases, and the decision names one of them by its id. The answer
        // gives the deal code of the case that was decided.
        const QJsonObject waiting = object("POST", QStringLiteral("/api/crm/physical-share-sales/101/approve/"),
                                           QJsonObject{{"case", 1011}, {"remarks", "Checked"}});
        QCOMPARE(waiting.value("decided_deal_code").toString(), QStringLiteral("DC-101-1"));
        // One approval is not enough here: others are still to be asked, so the answer is not
        // final and the deal stays in the queue.
        QCOMPARE(waiting.value("final").toBool(), false);
        QVERIFY(!waiting.value("waiting_on").toArray().isEmpty());
        QVERIFY(idsOf(recoveryQueue(QStringLiteral("PENDING")).value("results").toArray()).contains(101));

        // The case must be on the sign-up list before the rejection, or its absence afterwards
        // would prove nothing.
        QVERIFY(!caseIn(signUps(), 101, "DC-101-2").isEmpty());
        const QJsonObject rejected = object("POST", QStringLiteral("/api/crm/physical-share-sales/101/reject/"),
                                            QJsonObject{{"case", 1012}, {"reason", "Folio does not match"}});
        // A rejection is final at once, unlike the approval above that waited for more people.
        QCOMPARE(rejected.value("final").toBool(), true);
        QVERIFY(caseIn(signUps(), 101, "DC-101-2").isEmpty());
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-sales/101/reject/"),
                       QJsonObject{{"case", 1012}, {"reason", "again"}}).status, 400);
        // The third case needs no one else, so a single approval settles it.
        QCOMPARE(object("POST", QStringLiteral("/api/crm/physical-share-sales/101/approve/"),
                        QJsonObject{{"case", 1013}, {"remarks", "ok"}}).value("final").toBool(), true);
        // Two of the deal's cases are decided, but the first still waits. The deal therefore stays
        // under PENDING, and since that tab counts deals and not cases, its number is the one from
        // the start.
        QVERIFY(idsOf(recoveryQueue(QStringLiteral("PENDING")).value("results").toArray()).contains(101));
        QCOMPARE(recoveryQueue(QStringLiteral("PENDING")).value("counts").toObject().value("PENDING").toInt(),
                 counts.value("PENDING").toInt());
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-sales/999/approve/")).status, 404);
    }

    // The approvals inbox's kind: code -> id of its pending requests.
    QHash<QString, qint64> inboxOf(const QString &kind)
    {
        // Built anew at each call. Kinds share the inbox and may share ids too, so the caller
        // always asks for one kind.
        QHash<QString, qint64> out;
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/crm/approvals/queue/?status=PENDING"))
                                       .value("results").toArray()) {
            if (v.toObject().value("kind").toString() == kind)
                out.insert(v.toObject().value("code").toString(), v.toObject().value("id").toInteger());
        }
        return out;
    }

    // The inbox holds the onboarding desk's submissions and the pending edit requests, each
    // opening its own record; a decision leaves the desk, the inbox and the home's count.
    void onboardingAndEditsAgreeWithTheInbox()
    {
        const QJsonArray desk = QJsonDocument::fromJson(
            fetch("GET", QStringLiteral("/api/admin/onboarding-approvals/")).body).array();
        QVERIFY(desk.size() >= 3);
        QSet<qint64> inboxIds;
        // Iterating over the map gives its values, the ids of the records behind the requests.
        for (const qint64 id : inboxOf(QStringLiteral("ONBOARDING")))
            inboxIds.insert(id);
        QSet<qint64> deskIds;
        for (const QJsonValue &v : desk)
            deskIds.insert(v.toObject().value("id").toInteger());
        // The desk and the inbox must hold the same submissions, compared as sets because their
        // order may differ.
        QCOMPARE(inboxIds, deskIds);
        const QJsonArray edits = object("GET", QStringLiteral("/api/crm/edit-requests/")).value("results").toArray();
        QSet<qint64> pendingEdits;
        for (const QJsonValue &v : edits) {
            const qint64 id = v.toObject().value("id").toInteger();
            // Every edit request opens under its own id, decided ones included; only the pending
            // ones go into the set for the inbox.
            QCOMPARE(object("GET", QStringLiteral("/api/crm/edit-requests/%1/").arg(id)).value("id").toInteger(), id);
            if (v.toObject().value("status") == QJsonValue("PENDING"))
                pendingEdits.insert(id);
        }
        QSet<qint64> inboxEdits;
        for (const qint64 id : inboxOf(QStringLiteral("PROFILE_EDIT")))
            inboxEdits.insert(id);
        QCOMPARE(inboxEdits, pendingEdits);

        // The home's number before the decisions. It counts several kinds, so only the difference
        // is looked at.
        const int home = object("GET", QStringLiteral("/api/crm/stats/")).value("approval_pending").toInt();
        QCOMPARE(fetch("POST", QStringLiteral("/api/admin/clients/41/approve/")).status, 200);
        // A second approval of the same client is refused and must not lower the home's count
        // again.
        QCOMPARE(fetch("POST", QStringLiteral("/api/admin/clients/41/approve/")).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/admin/clients/17/reject/"), QJsonObject{{"reason", "PAN unreadable"}}).status, 200);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/edit-requests/301/approve/")).status, 200);
        QCOMPARE(object("GET", QStringLiteral("/api/crm/edit-requests/301/")).value("status").toString(), QStringLiteral("APPROVED"));
        // Two clients and one edit request were decided, hence three fewer.
        QCOMPARE(object("GET", QStringLiteral("/api/crm/stats/")).value("approval_pending").toInt(), home - 3);
        const QSet<qint64> left = idsOf(QJsonDocument::fromJson(
            fetch("GET", QStringLiteral("/api/admin/onboarding-approvals/")).body).array());
        QVERIFY(!left.contains(41));
        QVERIFY(!left.contains(17));
        // The inbox and the desk are still of one size after the decisions, so none of them left a
        // request behind on one side.
        QCOMPARE(inboxOf(QStringLiteral("ONBOARDING")).size(), left.size());
        QVERIFY(!inboxOf(QStringLiteral("PROFILE_EDIT")).values().contains(301));
    }

    // Finds a batch of the stock desk by its batch_id and reads it again at each call, which the
    // quantity checks before and after a move rely on.
    QJsonObject batch(qint64 id)
    {
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/stock/batches/")).body).array()) {
            if (v.toObject().value("batch_id").toInteger() == id)
                return v.toObject();
        }
        return {};
    }

    // The sale form offers what the caller holds of the product: one row per allocation of
    // theirs with stock left, as the stock desk has it; a new allocation is offered at once.
    void saleFormOffersTheCallersStock()
    {
        // Switches the person and leaves it switched, so code after a call has to set m_user again
        // if it wants to read as someone else.
        const auto offered = [&](const QByteArray &user, int product) {
            m_user = user;
            return QJsonDocument::fromJson(
                fetch("GET", QStringLiteral("/api/crm/stock/batches/sale/?product_id=%1").arg(product)).body).array();
        };
        // The keys are the two people's ids, and the values count the rows found for each of them.
        QHash<qint64, qint64> me{{1, 0}, {4, 0}}; // people ids of crm.admin and crm.multi
        int rows = 0;
        m_user = "crm.admin";
        // The sale form's products by short name. Their ids are read from the form itself, since
        // the product numbers are its own.
        QHash<QString, int> productIds; // the sale form's products by short name
        for (const QJsonValue &p : listAt(QStringLiteral("/api/crm/share-sales/products/")))
            productIds.insert(p.toObject().value("short_name").toString(), p.toObject().value("id").toInt());
        QVERIFY(productIds.contains(QStringLiteral("ORBIT")));
        for (const QByteArray user : {"crm.admin", "crm.multi"}) {
            const qint64 id = user == "crm.admin" ? 1 : 4;
            for (const int product : productIds)
                for (const QJsonValue &v : offered(user, product)) {
                    const QJsonObject row = v.toObject();
                    // Starts at -1, so that a row offered without a matching holder in the stock
                    // desk fails the compare.
                    double held = -1;
                    // offered() has changed the person; the stock desk is read as the
                    // administrator again.
                    m_user = "crm.admin";
                    for (const QJsonValue &b : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/stock/batches/")).body).array())
                        if (b.toObject().value("batch_number") == row.value("batch_number"))
                            for (const QJsonValue &h : b.toObject().value("users").toArray())
                                if (h.toObject().value("user_id").toInteger() == id)
                                    held = h.toObject().value("current_stock").toDouble();
                    // The row must show what this person still holds of the batch and not what the
                    // batch has in all. Holdings at zero are not offered.
                    QCOMPARE(row.value("qty_available_for_sale").toDouble(), held);
                    QVERIFY(held > 0);
                    ++me[id];
                    ++rows;
                }
        }
        // Each of the two must have been offered something, otherwise the loops would have checked
        // nothing for that person.
        QVERIFY(me.value(1) >= 1 && me.value(4) >= 1);
        const QJsonArray orbit = offered("crm.multi", productIds.value(QStringLiteral("ORBIT")));
        QCOMPARE(orbit.size(), 1);
        const double before = orbit.first().toObject().value("qty_available_for_sale").toDouble();
        m_user = "crm.admin";
        // Allocates five more from batch 7 to person 4, who already has a row for the product.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock/allocate/"),
                       QJsonObject{{"batch", 7}, {"user", 4}, {"quantity", 5}, {"rate", 125}}).status, 201);
        // The same row grows by five at the next read; the form needs no other step to offer them.
        QCOMPARE(offered("crm.multi", productIds.value(QStringLiteral("ORBIT"))).first().toObject().value("qty_available_for_sale").toDouble(), before + 5);
        // A product that does not exist gives no rows.
        QVERIFY(offered("crm.multi", 999).isEmpty());
        QVERIFY(rows >= 2);
    }

    // The margin report is the approved and reversed sales bought at a known rate, each sale as
    // the register has it with its margin worked out; a sale approved joins it.
    void marginReportIsTheRegistersSales()
    {
        m_user = "crm.admin";
        // The report's rows by sale id, read afresh so that a sale approved in between can show
        // up.
        const auto margin = [&] {
            QHash<qint64, QJsonObject> rows;
            for (const QJsonValue &v : listAt(QStringLiteral("/api/crm/reports/margin/")))
                rows.insert(v.toObject().value("id").toInteger(), v.toObject());
            return rows;
        };
        const QHash<qint64, QJsonObject> rows = margin();
        QVERIFY(rows.size() >= 10);
        const QJsonArray all = sales();
        // Each row is looked up in the register, and its client and status must be the register's
        // own.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QJsonObject sale = saleIn(all, it.key());
            QVERIFY2(!sale.isEmpty(), qPrintable(QString::number(it.key())));
            QCOMPARE(it->value("client_name"), sale.value("client_name"));
            QCOMPARE(it->value("status"), sale.value("status"));
            // The margin is the client's rate less the buying rate, times the quantity: sold at
            // 125 and bought at 100, 40 shares make 1000. A sale below the buying rate gives a
            // negative figure.
            const double expected = (sale.value("landing_rate_to_client").toDouble() - sale.value("buy_rate").toDouble()) *
                                    sale.value("quantity").toDouble();
            // A difference below 0.01 is accepted, as the products of doubles need not be exact.
            QVERIFY(std::abs(it->value("profit_loss").toDouble() - expected) < 0.01);
        }
        qint64 pending = 0;
        // Takes the first pending sale that has a buying rate. Without a rate it would not join
        // the report even after the approval.
        for (const QJsonValue &v : all)
            if (v.toObject().value("status") == QJsonValue("PENDING") && v.toObject().value("buy_rate").isDouble() && !pending)
                pending = v.toObject().value("id").toInteger();
        QVERIFY(pending > 0);
        // Not in the report while it is pending, so the approval is what brings it in.
        QVERIFY(!rows.contains(pending));
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/share-sales/%1/approve/").arg(pending)).status, 200);
        QVERIFY(margin().contains(pending));
    }

    // The sale form's client search finds the party list's clients, by name, code, PAN or mobile.
    void saleClientsAreThePartyListsClients()
    {
        m_user = "crm.admin";
        QHash<qint64, QString> clients;
        for (const QJsonValue &v : object("GET", QStringLiteral("/api/crm/entities/")).value("clients").toArray())
            clients.insert(v.toObject().value("id").toInteger(), v.toObject().value("name").toString());
        const QJsonArray all = listAt(QStringLiteral("/api/crm/sale-clients/?q="));
        // An empty search text gives every client, and the number has to match the party list's.
        QCOMPARE(all.size(), clients.size());
        for (const QJsonValue &v : all)
            QCOMPARE(v.toObject().value("name").toString(), clients.value(v.toObject().value("id").toInteger()));
        const QJsonArray meera = listAt(QStringLiteral("/api/crm/sale-clients/?q=meera"));
        QVERIFY(meera.size() >= 2);
        // The search ignores upper and lower case: the text is sent in small letters and found in
        // names that begin with a capital.
        for (const QJsonValue &v : meera)
            QVERIFY(v.toObject().value("name").toString().contains(QStringLiteral("Meera")));
        // A client code belongs to one client, so the search by code gives a single row.
        const QJsonArray coded = listAt(QStringLiteral("/api/crm/sale-clients/?q=CL-043"));
        QCOMPARE(coded.size(), 1);
        QCOMPARE(coded.first().toObject().value("name").toString(), QStringLiteral("Farah Khan"));
        // PAN and mobile number lead to the same client as the code did. The name alone is
        // compared, since the row need not show the value that was searched for.
        for (const QString &q : {QStringLiteral("ACKPK4343F"), QStringLiteral("9987043043")}) // PAN, mobile
            QCOMPARE(listAt(QStringLiteral("/api/crm/sale-clients/?q=") + q).first().toObject().value("name").toString(),
                     QStringLiteral("Farah Khan"));
    }

    // The allocations are the batches' holders, named as the user directory names them; each
    // batch's figures add up from its holders; allocating, transferring and returning move
    // the quantities (once per key) and never more than there is.
    void stockMovesAddUp()
    {
        m_user = "root.admin";
        QHash<qint64, QString> names;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/auth/users-management/")).body).array())
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("full_name").toString());
        m_user = "crm.admin";
        // Runs over every batch and can be called at any time, which is why it comes before and
        // after the moves. It compares sums and names only and knows nothing of the moves
        // themselves.
        const auto check = [&] {
            int holders = 0;
            for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/stock/batches/")).body).array()) {
                const QJsonObject b = v.toObject();
                double assigned = 0;
                for (const QJsonValue &u : b.value("users").toArray()) {
                    const QJsonObject h = u.toObject();
                    assigned += h.value("assigned_qty").toDouble();
                    QCOMPARE(h.value("user_name").toString(), names.value(h.value("user_id").toInteger()));
                    // What a holder has now is what was assigned to them less what they sold.
                    QCOMPARE(h.value("current_stock").toDouble(), h.value("assigned_qty").toDouble() - h.value("sold_qty").toDouble());
                    ++holders;
                }
                QCOMPARE(b.value("allocated_qty").toDouble(), assigned);
                // What the company can still give out is the batch less everything assigned. Sold
                // shares stay in the assigned quantity, so they are not counted as free again.
                QCOMPARE(b.value("entity_available").toDouble(), b.value("batch_qty").toDouble() - assigned);
            }
            const QJsonArray rows = QJsonDocument::fromJson(fetch("GET", QStringLiteral("/api/crm/allocations/")).body).array();
            // The allocations are the same holdings seen as a flat list: one row for each holder
            // of each batch.
            QCOMPARE(rows.size(), holders);
            for (const QJsonValue &r : rows)
                QCOMPARE(r.toObject().value("user_name").toString(), names.value(r.toObject().value("user_id").toInteger()));
        };
        check();
        // At least 10 must be free for the moves below, which use small fixed quantities.
        const double left = batch(9).value("entity_available").toDouble();
        QVERIFY(left >= 10);
        const QJsonObject give{{"batch", 9}, {"user", 4}, {"quantity", 10}, {"rate", 320}};
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock/allocate/"), give, "alloc-1").status, 201);
        // The same key again: it answers 201 as before, but the quantity is taken once, as the
        // compare below shows.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock/allocate/"), give, "alloc-1").status, 201);
        QCOMPARE(batch(9).value("entity_available").toDouble(), left - 10);
        // left was read before the 10 were given out, so that many are no longer free and the call
        // is refused.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock/allocate/"),
                       QJsonObject{{"batch", 9}, {"user", 4}, {"quantity", left}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock-transfer/"),
                       QJsonObject{{"batch", 9}, {"from_user", 4}, {"to_user", 1}, {"quantity", 4}}).status, 200);
        // Person 4 received 10 in this test and has passed on 4. Asking for 7 more is refused, so
        // a transfer is limited by what the giver has.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock-transfer/"),
                       QJsonObject{{"batch", 9}, {"from_user", 4}, {"to_user", 1}, {"quantity", 7}}).status, 400);
        // The receiver gives the 4 back to the company, so they become free in the batch again.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/stock-return/"),
                       QJsonObject{{"batch", 9}, {"user_id", 1}, {"quantity", 4}}).status, 200);
        check();
        // 10 went out and 4 came back, which leaves 6 fewer than at the start. The transfer
        // between the two people changed nothing in this figure.
        QCOMPARE(batch(9).value("entity_available").toDouble(), left - 6);
        QCOMPARE(object("GET", QStringLiteral("/api/crm/stats/")).value("available_stock").toDouble() > 0, true);
    }

    // The biometric report of a day lists that day's rows only, and its summary counts them.
    // The pay run is worked out from the slips' records: the run's preview gives each person the
    // slip's net; adjustments and deduction edits change a draft and are refused on a final
    // slip; bulk finalising finalises the drafts named; generating a month makes its drafts.
    void payRunFollowsTheSlips()
    {
        m_user = "crm.admin"; // holds the payroll and salary structure rights
        // Opens a slip by its id at each call, so each figure below is the one after the last
        // change.
        const auto slip = [&](qint64 id) { return object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(id)); };
        // Without an employee the preview covers the whole month; with one, as in other tests, it
        // covers that person.
        const QJsonObject run = object("GET", QStringLiteral("/api/hrms/payroll/preview/?month=%1&year=%2")
                                                .arg(monthBack(1).month()).arg(monthBack(1).year()));
        double total = 0;
        for (const QJsonValue &v : run.value("employees").toArray()) {
            const QJsonObject r = v.toObject();
            total += r.value("net_pay").toDouble();
            // Finds the slip of the same employee in the month's list and compares the net. The
            // order of the two lists does not matter.
            for (const QJsonValue &s : QJsonDocument::fromJson(fetch("GET", slipsOf(monthBack(1))).body).array())
                if (s.toObject().value("employee") == r.value("employee"))
                    QCOMPARE(r.value("net_pay").toDouble(), s.toObject().value("net_pay").toDouble());
        }
        QVERIFY(run.value("employees").toArray().size() >= 5);
        // The run's total is the sum of the people's nets; a difference under 0.01 from adding
        // doubles is accepted.
        QVERIFY(std::abs(run.value("net_total").toDouble() - total) < 0.01);

        const double gross = slip(501).value("gross_earnings").toDouble();
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/payslips/501/adjustments/"),
                       QJsonObject{{"arrear", 1000}, {"arrear_label", "Feb arrear"}, {"incentive", 500}, {"incentive_label", "Q4"}}).status, 200);
        // The arrear of 1000 and the incentive of 500 both raise the gross. Had they been added to
        // the net alone, this figure would not have moved.
        QCOMPARE(slip(501).value("gross_earnings").toDouble(), gross + 1500);
        QCOMPARE(slip(501).value("arrear").toDouble(), 1000.0);
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/hrms/payslips/501/deductions/9/"), QJsonObject{{"label", "Advance"}, {"amount", 700}}).status, 200);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/hrms/payslips/501/deductions/10/")).status, 204);
        double manual = 0;
        // Counts the lines entered by hand and leaves out those worked out by the payroll. One was
        // changed to 700 and another deleted, so 700 is all that is left.
        for (const QJsonValue &d : slip(501).value("deductions").toArray())
            if (d.toObject().value("source") == QJsonValue("MANUAL"))
                manual += d.toObject().value("amount").toDouble();
        QCOMPARE(manual, 700.0);
        // Slip 503 is final already, so its adjustments are refused. The bulk call below meets the
        // same slip and skips it.
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/payslips/503/adjustments/"), QJsonObject{{"arrear", 1}, {"incentive", 0}}).status, 400);

        const QJsonObject done = object("POST", QStringLiteral("/api/hrms/payslips/bulk-finalize/"), QJsonObject{{"ids", QJsonArray{501, 503}}});
        // One of the two ids was a draft. A slip that cannot be finalised is counted as skipped
        // and does not fail the call for the other.
        QCOMPARE(done.value("finalized_count").toInt(), 1);
        QCOMPARE(done.value("skipped_count").toInt(), 1);
        QCOMPARE(slip(501).value("status").toString(), QStringLiteral("FINALIZED"));

        // The current month, for which the test expects no slips to exist yet.
        const QJsonObject month{{"month", monthBack(0).month()}, {"year", monthBack(0).year()}};
        const QJsonObject made = object("POST", QStringLiteral("/api/hrms/payroll/generate/"), month);
        const QJsonArray created = made.value("created").toArray();
        QVERIFY(created.size() >= 5);
        const QJsonArray listed = QJsonDocument::fromJson(fetch("GET", slipsOf(monthBack(0))).body).array();
        // The list of the month holds exactly the slips just made.
        QCOMPARE(listed.size(), created.size());
        QCOMPARE(slip(created.first().toObject().value("id").toInteger()).value("status").toString(), QStringLiteral("DRAFT"));
        // Generating again makes none, since everyone has a slip for the month; it answers an
        // empty list and no error.
        QCOMPARE(object("POST", QStringLiteral("/api/hrms/payroll/generate/"), month)
                     .value("created").toArray().size(), 0);
    }

    // An employee's salary structures are records: the one in force for the payroll month is
    // the one its slip is worked out from; a new one in force changes the slip, a later one
    // only joins the history.
    void salaryStructuresDriveTheSlip()
    {
        m_user = "crm.admin"; // holds the payroll and salary structure rights
        // All salary structures of an employee, newest first. The test below depends on that
        // order.
        const auto history = [&](int employee) {
            return listAt(QStringLiteral("/api/hrms/salary-structures/?employee=%1").arg(employee));
        };
        const auto slipBasic = [&](qint64 slip) {
            return object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(slip)).value("basic").toDouble();
        };
        // Pairs of an employee and the slip of that person for the payroll month.
        for (const auto &[employee, slip] : {std::pair{11, 501}, std::pair{12, 502}, std::pair{14, 504}}) {
            QJsonObject inForce;
            // The last day of the payroll month is the day before the 1st of this one. The first
            // structure started by then is the one in force during that month.
            for (const QJsonValue &v : history(employee))
                if (v.toObject().value("effective_from").toString() <= monthBack(0).addDays(-1).toString(Qt::ISODate) && inForce.isEmpty())
                    inForce = v.toObject();
            QCOMPARE(inForce.value("basic").toDouble(), slipBasic(slip));
        }
        const qsizetype before = history(12).size();
        // Starts next month, after the payroll month. Its gross is 40000 + 16000 + 4000 = 60000,
        // and its PF stops at 12 percent of 15000, which is 1800.
        const QJsonObject later{{"employee", 12}, {"basic", 40000}, {"hra", 16000}, {"special_allowance", 4000},
                                {"professional_tax", 200}, {"effective_from", monthBack(-1).toString(Qt::ISODate)}, {"pf_applicable", true}, {"esi_applicable", false}};
        const QJsonObject made = object("POST", QStringLiteral("/api/hrms/salary-structures/"), later);
        QCOMPARE(made.value("gross").toDouble(), 60000.0);
        QCOMPARE(made.value("pf").toDouble(), 1800.0);
        QCOMPARE(history(12).size(), before + 1);
        QCOMPARE(history(12).first().toObject().value("effective_from").toString(), monthBack(-1).toString(Qt::ISODate));
        // The slip still has its old Basic, as the new structure does not apply to its month yet.
        QCOMPARE(slipBasic(502), 19100.25);
        QJsonObject now = later;
        // The same structure, now starting with the payroll month. This alone makes it the one in
        // force, and the draft slip takes over its Basic.
        now.insert("effective_from", monthBack(1).toString(Qt::ISODate));
        QCOMPARE(fetch("POST", QStringLiteral("/api/hrms/salary-structures/"), now).status, 201);
        QCOMPARE(slipBasic(502), 40000.0);
    }

    // HR names its people from the employee master: payroll, attendance, the biometric report,
    // the home and the own profile give each person the directory's name and code.
    void hrPeopleCarryTheDirectorysNames()
    {
        m_user = "crm.admin";
        QHash<qint64, QPair<QString, QString>> byId;
        // For rows that carry a name but no employee id; the code is then looked up by the name.
        QHash<QString, QString> codeOf;
        for (const QJsonValue &v : listAt(QStringLiteral("/api/hrms/employees/"))) {
            const QJsonObject e = v.toObject();
            byId.insert(e.value("id").toInteger(), {e.value("full_name").toString(), e.value("employee_code").toString()});
            codeOf.insert(e.value("full_name").toString(), e.value("employee_code").toString());
        }
        QVERIFY(byId.size() >= 6);
        // For rows with an employee id. where says which screen the row came from, as the same
        // check runs for several of them.
        const auto sameAsDirectory = [&](const QString &where, qint64 id, const QJsonObject &row) {
            const auto person = byId.value(id);
            QVERIFY2(!person.first.isEmpty(), qPrintable(where + QStringLiteral(": no employee %1").arg(id)));
            QCOMPARE(row.value("full_name").toString(), person.first);
            QCOMPARE(row.value("employee_code").toString(), person.second);
        };
        const auto knownCode = [&](const QString &where, const QJsonObject &row) {
            const QString name = row.value("full_name").toString();
            QVERIFY2(codeOf.contains(name), qPrintable(where + QStringLiteral(": ") + name));
            QCOMPARE(row.value("employee_code").toString(), codeOf.value(name));
        };

        // The directory was read by the administrator; the screens are read by HR, whose answers
        // have to use the same names.
        m_user = "hrms.user";
        const QJsonArray staff = listAt(QStringLiteral("/api/hrms/employees/"));
        QVERIFY(staff.size() >= 5);
        for (const QJsonValue &v : staff)
            sameAsDirectory(QStringLiteral("employees"), v.toObject().value("id").toInteger(), v.toObject());
        const QJsonArray slips =
            QJsonDocument::fromJson(fetch("GET", slipsOf(monthBack(1))).body).array();
        QVERIFY(slips.size() >= 5);
        for (const QJsonValue &v : slips) {
            const QJsonObject slip =
                object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()));
            sameAsDirectory(QStringLiteral("payslip"), slip.value("employee").toInteger(), slip);
        }
        const QJsonObject preview = object("GET", QStringLiteral("/api/hrms/payroll/preview/?employee=13"));
        QVERIFY(!preview.isEmpty());
        // The preview may hold the person in an employee part or be the person's record itself;
        // either form is accepted.
        const QJsonObject previewed = preview.contains("employee") && preview.value("employee").isObject()
                                          ? preview.value("employee").toObject() : preview;
        sameAsDirectory(QStringLiteral("preview"), 13, previewed);
        const QJsonObject me = object("GET", QStringLiteral("/api/hrms/employees/me/"));
        sameAsDirectory(QStringLiteral("me"), me.value("id").toInteger(), me);
        QCOMPARE(me.value("username").toString(), QStringLiteral("hrms.user"));
        QCOMPARE(me.value("onboarding_status").toString(), QStringLiteral("APPROVED"));
        const QJsonObject home = object("GET", QStringLiteral("/api/hrms/dashboard/"));
        // The home's person, the celebrations and the biometric rows are checked by name and code,
        // without an id.
        knownCode(QStringLiteral("home"), home.value("me").toObject());
        const QJsonObject announcements = home.value("announcements").toObject();
        for (const char *list : {"birthdays", "work_anniversaries"})
            for (const QJsonValue &v : announcements.value(QLatin1String(list)).toArray())
                knownCode(QLatin1String(list), v.toObject());
        // Three days back is a day the biometric report has rows for, which the check below makes
        // sure of.
        const QString day = storyToday().addDays(-3).toString(Qt::ISODate);
        const QJsonArray punches =
            object("GET", QStringLiteral("/api/hrms/attendance/biometric-report/?from_date=%1&to_date=%1").arg(day))
                .value("results").toArray();
        QVERIFY(!punches.isEmpty());
        for (const QJsonValue &v : punches)
            knownCode(QStringLiteral("biometric"), v.toObject());
        m_user = "crm.admin";
        // The administrator is employee 11 and is named on their own profile as in the directory.
        QCOMPARE(object("GET", QStringLiteral("/api/hrms/employees/me/")).value("full_name").toString(), byId.value(11).first);
    }

    // Asks for single days, first and last day the same, and works the summary out again from the
    // rows. Each of the three days must have rows, so an empty report cannot pass.
    void biometricReportKeepsToItsDays()
    {
        m_user = "hrms.user";
        // Today, yesterday and three days ago, all counted from today in India time, so the
        // report's rows have to move with the calendar.
        for (int back : {0, 1, 3}) {
            const QString day = storyToday().addDays(-back).toString(Qt::ISODate);
            const QJsonObject report = object(
                "GET", QStringLiteral("/api/hrms/attendance/biometric-report/?from_date=%1&to_date=%1").arg(day));
            const QJsonArray rows = report.value("results").toArray();
            QVERIFY2(!rows.isEmpty(), qPrintable(day));
            // One person may punch several times a day. The set counts each code once, which is
            // what distinct_employees has to state.
            QSet<QString> people;
            for (const QJsonValue &r : rows) {
                QCOMPARE(r.toObject().value("date").toString(), day);
                people.insert(r.toObject().value("employee_code").toString());
            }
            const QJsonObject summary = report.value("summary").toObject();
            // The same first and last day make one day and not none, so both ends are counted in.
            QCOMPARE(summary.value("days").toInt(), 1);
            QCOMPARE(summary.value("distinct_employees").toInt(), people.size());
        }
    }
};

NORVANE_TEST(TstDevServerStory)

#include "tst_devserver_story.moc"
