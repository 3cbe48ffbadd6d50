/*
 * Runs a development backend on the fixtures and checks over HTTP what its approvals inbox, report
 * and decision desks answer. The full inbox is read once, as crm.admin, into a list that the tests
 * share; from it they work out which requests a narrower query, another user or the report should
 * give, and compare the two as sets of request keys. That list matches the shared server only
 * while no test changes its records, so the test that approves a request starts a second server on
 * its own copy of the fixtures. Both tests of user rights go through one helper, which also sends
 * decisions that must be refused.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <cmath>
#include <functional>

using namespace devserver_test;

namespace {

using Row = QJsonObject;

// Joins kind, code and id, so a PAYMENT row with code G7 and id 12 gives "PAYMENT:G7:12". The kind
// is part of the key because rows of different kinds may carry the same id. The sets built from
// these keys ignore order and merge repeated rows.
QString requestKey(const Row &r)
{
    return r.value("kind").toString() + QLatin1Char(':') + r.value("code").toString() +
           QLatin1Char(':') + QString::number(r.value("id").toInteger());
}

// The offset of 19800 seconds is 5 h 30 min east of UTC, so the day can differ from the one
// written in the text: 2025-03-01T20:00:00Z gives 2025-03-02. Text that cannot be read as a date
// gives an empty string.
QString inboxDay(const QString &at)
{
    return QDateTime::fromString(at, Qt::ISODate)
        .toTimeZone(QTimeZone(19800))
        .date()
        .toString(Qt::ISODate);
}

// The order matters: allowed_kinds is compared with this as a list, so the same kinds in another
// order fail. A new kind in the fixtures must be added here too, since the rights test compares
// this list with the kinds the inbox holds.
const QStringList kEveryKind{"SALE", "PURCHASE", "PAYMENT", "ONBOARDING", "PROFILE_EDIT", "STAMP_DUTY", "TDS"};

// The desk write that decides a pending inbox request of its kind.
QString decisionPath(const Row &r)
{
    // The checks post to this path for requests the user may not decide, and expect the desk to
    // answer 403.
    const QString id = QString::number(r.value("id").toInteger());
    const QString kind = r.value("kind").toString();
    if (kind == "SALE")
        return "/api/crm/share-sales/301/approve/"; // the inbox's sale rows are not the register's
    if (kind == "PURCHASE")
        return "/api/crm/share-purchases/" + id + "/approve/";
    if (kind == "PAYMENT")
        return "/api/crm/payments/" + id + "/approve/";
    if (kind == "ONBOARDING")
        return "/api/admin/clients/" + id + "/approve/";
    if (kind == "PROFILE_EDIT")
        return "/api/crm/edit-requests/" + id + "/approve/";
    // The two settle desks take no id in the path. Whatever is not one of the kinds tested above
    // and not STAMP_DUTY ends at the TDS desk, so a new kind needs its own branch before this
    // line.
    return kind == "STAMP_DUTY" ? "/api/crm/stamp/settle/" : "/api/crm/tds/settle/";
}

// A value that is not an array gives an empty list, and an element that is not a string gives an
// empty string.
QStringList texts(const QJsonValue &list)
{
    QStringList out;
    for (const QJsonValue &v : list.toArray())
        out << v.toString();
    return out;
}

} // namespace

// The approvals inbox answers the requests its filters keep: each query the screen sends
// narrows the whole inbox exactly as its filter says.
class TstDevServerApprovalsInbox : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;
    // The whole inbox as crm.admin sees it, filled once in initTestCase and only read afterwards.
    // It is the yardstick for the expected answers, also for the second server, which starts from
    // a copy of the fixtures.
    QList<Row> m_all;

    // Asks as crm.admin and returns the rows in the order the server sent them, which the
    // oldest-first check relies on. The query goes into the URL as given, so callers
    // percent-encode free text themselves. An answer that is not a JSON object gives an empty
    // list.
    QList<Row> queue(const QString &query)
    {
        const Answer a =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/approvals/queue/?" + query);
        const QJsonObject body = QJsonDocument::fromJson(a.body).object();
        QList<Row> rows;
        for (const QJsonValue &v : body.value("results").toArray())
            rows.append(v.toObject());
        // A total that disagrees with the rows is only printed here, so the calling test goes on;
        // checkUser is where the total is asserted.
        if (body.value("total").toInt() != rows.size())
            qWarning("total %d for %lld rows", body.value("total").toInt(), qlonglong(rows.size()));
        return rows;
    }

    // Takes the server as an argument because one test runs a server of its own. The collections
    // it returns are compared before and after refused decisions to show that nothing was written.
    QJsonObject records(const DevServer &server)
    {
        return getJson(m_nam, server, "root.admin", "/__devserver/records").object().value("collections").toObject();
    }

    // What the inbox, its report and its downloads answer user, who may approve kinds: only
    // requests of those kinds (all of them that the full inbox holds), the report and its files
    // refused to someone who may approve none, and a decision of any other kind refused at its
    // desk with nothing written.
    void checkUser(const DevServer &server, const QByteArray &user, const QStringList &kinds,
                   const std::function<bool(const Row &)> &mayDecide)
    {
        // Here mayDecide narrows within a kind: a request is expected when its kind is in kinds
        // and mayDecide accepts the row. Expected rows come from m_all, so the given server must
        // still hold the same requests as the shared one.
        const QString all = "status=ALL&date_basis=requested";
        const Answer a = call(m_nam, server, user, "GET", "/api/crm/approvals/queue/?" + all);
        QCOMPARE(a.status, 200);
        const QJsonObject body = QJsonDocument::fromJson(a.body).object();
        QCOMPARE(texts(body.value("allowed_kinds")), kinds);
        QSet<QString> expected;
        for (const Row &r : m_all)
            if (kinds.contains(r.value("kind").toString()) && mayDecide(r))
                expected.insert(requestKey(r));
        QSet<QString> answered;
        for (const QJsonValue &v : body.value("results").toArray())
            answered.insert(requestKey(v.toObject()));
        QVERIFY2(answered == expected, qPrintable(QStringLiteral("%1 answered, %2 expected")
                                                      .arg(answered.size()).arg(expected.size())));
        // The set holds each key once, so a total that counted a request twice would be larger
        // than its size and fail here.
        QCOMPARE(body.value("total").toInt(), int(answered.size()));

        const Answer report = call(m_nam, server, user, "GET", "/api/crm/approvals/report/?" + all);
        const Answer file = call(m_nam, server, user, "GET",
                                 "/api/crm/approvals/report/export/?" + all + "&ext=xlsx&scope=All");
        // A user without any kind still gets status 200 and an empty list from the inbox, as
        // checked above, while the report and its export answer 403.
        if (kinds.isEmpty()) {
            QCOMPARE(report.status, 403);
            QCOMPARE(file.status, 403);
        } else {
            QCOMPARE(report.status, 200);
            QCOMPARE(file.status, 200);
            QSet<QString> reported;
            for (const QJsonValue &v : QJsonDocument::fromJson(report.body).object().value("results").toArray())
                reported.insert(requestKey(v.toObject()));
            QVERIFY(reported == expected);
        }

        // Taken before the first refused decision and compared once after the loop, so one
        // comparison covers all the attempts.
        const QJsonObject before = records(server);
        QSet<QString> refusedKinds;
        for (const Row &r : m_all) {
            // One of each kind and party type.
            const QString sort = r.value("kind").toString() + r.value("onboarding_type").toString() +
                                 r.value("party_type_label").toString();
            // Passes over decided rows, rows this user may decide, and sorts already tried.
            // Posting a permitted decision would change the records and break the comparison
            // below. With onboarding_type in the sort, a CLIENT and an ASSOCIATE onboarding are
            // tried separately. For a user who may decide everything nothing is posted at all.
            if (r.value("status") != "PENDING" || (kinds.contains(r.value("kind").toString()) && mayDecide(r)) ||
                refusedKinds.contains(sort))
                continue;
            refusedKinds.insert(sort);
            const Answer d = call(m_nam, server, user, "POST", decisionPath(r), QJsonObject{{"remarks", "ok"}});
            QVERIFY2(d.status == 403, qPrintable(requestKey(r) + QStringLiteral(": %1 ").arg(d.status) + d.body.left(200)));
        }
        QCOMPARE(records(server), before);
    }

    // Returns the first match in inbox order, or an empty object when no row matches; callers have
    // to check for that before they rely on its fields.
    Row firstWhere(const std::function<bool(const Row &)> &test) const
    {
        for (const Row &r : m_all)
            if (test(r))
                return r;
        return {};
    }

private slots:
    // Qt Test runs this once before the test functions, and they are skipped if it fails. The
    // minimum size keeps the later comparisons from passing on an empty or nearly empty inbox.
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)),
                 m_server.err.constData());
        m_all = queue("status=ALL&date_basis=requested");
        QVERIFY(m_all.size() > 10);
    }

    void filtersKeepWhatTheySay()
    {
        // The sample values for the filters are picked from the inbox itself, so the cases follow
        // the fixtures. If a sample is missing the test stops here and does not go on with empty
        // filter values.
        const Row decided =
            firstWhere([](const Row &r) { return !r.value("decided_at").toString().isEmpty(); });
        const Row onboarding =
            firstWhere([](const Row &r) { return r.value("kind") == "ONBOARDING"; });
        const Row partyRow = firstWhere([](const Row &r) { return r.value("kind") == "SALE"; });
        QVERIFY(!decided.isEmpty() && !onboarding.isEmpty() && !partyRow.isEmpty());
        const QString decidedDay = inboxDay(decided.value("decided_at").toString());
        const QString onbType = onboarding.value("onboarding_type").toString();
        const QString code = partyRow.value("code").toString();
        const QString party = partyRow.value("party_name").toString();

        // A requester of the person picker, by the table id the screen sends.
        const Answer peopleAnswer =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/approvals/people/");
        // Keeps the first person marked as a requester; the isEmpty test stops later ones from
        // replacing it. The id goes into the query, while the name is what the rows are compared
        // with, because requested_by holds a name.
        QJsonObject requester;
        for (const QJsonValue &v : QJsonDocument::fromJson(peopleAnswer.body).array())
            if (v.toObject().value("is_requester").toBool() && requester.isEmpty())
                requester = v.toObject();
        QVERIFY2(!requester.isEmpty(), peopleAnswer.body.constData());
        const QString requesterName = requester.value("name").toString();

        // Builds a test for one field against one text. The field name is captured as a pointer,
        // so it has to be a string literal or something else that outlives the returned function;
        // the value is copied.
        const auto is = [](const char *field, const QString &value) {
            return [field, value](const Row &r) { return r.value(field).toString() == value; };
        };
        const auto pending = [](const Row &r) { return r.value("status") == "PENDING"; };
        // Each case pairs a query with a local statement of the same rule. The server applies the
        // query, the function is applied to m_all, and both must select the same requests.
        const struct
        {
            QString query;
            std::function<bool(const Row &)> keeps;
        } cases[] = {
            {"status=PENDING&date_basis=requested&kind=PAYMENT",
             [&](const Row &r) { return pending(r) && r.value("kind") == "PAYMENT"; }},
            {"status=PENDING&date_basis=requested&kind=SALE,TDS",
             [&](const Row &r) {
                 // A comma in the kind parameter means either kind, so both SALE and TDS rows are
                 // expected.
                 return pending(r) && (r.value("kind") == "SALE" || r.value("kind") == "TDS");
             }},
            {"status=APPROVED&date_basis=requested", is("status", "APPROVED")},
            {"status=PENDING&date_basis=requested&kind=ONBOARDING&onb_type=" + onbType,
             [&](const Row &r) {
                 // An onboarding row with text in onboard_as is not expected under this filter,
                 // even when its onboarding_type matches.
                 return pending(r) && r.value("kind") == "ONBOARDING" &&
                        r.value("onboard_as").toString().isEmpty() &&
                        r.value("onboarding_type") == onbType;
             }},
            {"status=ALL&date_basis=requested&q=" +
                 QString::fromLatin1(QUrl::toPercentEncoding(code)),
             [&](const Row &r) {
                 // The search is expected to match part of a code in any letter case, so other
                 // requests whose code contains the sample also belong to the answer.
                 return r.value("code").toString().contains(code, Qt::CaseInsensitive);
             }},
            {"status=ALL&date_basis=requested&party_q=" +
                 QString::fromLatin1(QUrl::toPercentEncoding(party)),
             [&](const Row &r) {
                 return r.value("party_name").toString().contains(party, Qt::CaseInsensitive);
             }},
            {"status=ALL&date_basis=requested&requester_id=" +
                 requester.value("id").toVariant().toString(),
             is("requested_by", requesterName)},
            {"status=ALL&date_basis=decided&date_from=" + decidedDay + "&date_to=" + decidedDay,
             [&](const Row &r) {
                 // On the decided basis an undecided row has no day to compare and is left out.
                 // The same day is sent as both ends of the range, so both ends must be inclusive
                 // for this to match anything.
                 return !r.value("decided_at").toString().isEmpty() &&
                        inboxDay(r.value("decided_at").toString()) == decidedDay;
             }},
            {"status=PENDING&date_basis=requested&age_max_days=1",
             [&](const Row &r) {
                 // The contains test matters because a missing age_days reads as 0 and would pass
                 // as at most one day. The minimum-age case below needs no such test, since 0 is
                 // already under 8.
                 return pending(r) && r.contains("age_days") && r.value("age_days").toInt() <= 1;
             }},
            {"status=PENDING&date_basis=requested&age_min_days=8",
             [&](const Row &r) { return pending(r) && r.value("age_days").toInt() >= 8; }},
        };
        for (const auto &c : cases) {
            QSet<QString> expected;
            for (const Row &r : m_all)
                if (c.keeps(r))
                    expected.insert(requestKey(r));
            QSet<QString> answered;
            for (const Row &r : queue(c.query))
                answered.insert(requestKey(r));
            // Each case keeps some requests and leaves others, so the filter is seen at work.
            QVERIFY2(!expected.isEmpty() && expected.size() < m_all.size(), qPrintable(c.query));
            QVERIFY2(answered == expected,
                     qPrintable(c.query + QStringLiteral(": %1 answered, %2 expected")
                                              .arg(answered.size())
                                              .arg(expected.size())));
        }
    }

    // Each user's inbox holds the kinds their CRM rights approve, in the chips' order.
    void answersTheKindsEachUserMayApprove_data()
    {
        // An empty kinds list stands for a user who may approve nothing; checkUser then expects an
        // empty inbox and a refused report.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("CRM admin") << QByteArray("crm.admin") << kEveryKind;
        QTest::newRow("super user") << QByteArray("root.admin") << kEveryKind;
        QTest::newRow("sales manager") << QByteArray("crm.multi") << QStringList();
        QTest::newRow("LMS officer") << QByteArray("lms.officer") << QStringList();
        QTest::newRow("HR approver") << QByteArray("hrms.user") << QStringList();
    }

    void answersTheKindsEachUserMayApprove()
    {
        QFETCH(QByteArray, user);
        QFETCH(QStringList, kinds);
        // The lambda is called on the spot to collect the kinds present in m_all. Without a
        // request of each kind, a user could be shown or denied that kind without the comparison
        // noticing.
        QVERIFY(QSet<QString>(kEveryKind.begin(), kEveryKind.end()) ==
                [&] {
                    QSet<QString> held;
                    for (const Row &r : m_all)
                        held.insert(r.value("kind").toString());
                    return held;
                }());
        checkUser(m_server, user, kinds, [](const Row &) { return true; });
    }

    // A payment approver who approves client onboarding has the payments and the clients'
    // onboardings and edits; an associate's or introducer's is not theirs to see or decide. A
    // role switched to brings its own kinds.
    void rightsNarrowTheKindsAndRequests()
    {
        // This test adds rights and approves a request, so it works on a temporary copy and a
        // second server; the shared server and m_all stay as they were for the other tests.
        QTemporaryDir dir;
        QVERIFY(copyFixtures(dir.path()));
        // Values read out of a QJsonObject are copies, so the extended permissions go back into
        // user and user back into the document. The server is started after the edit and so begins
        // with the added rights.
        QVERIFY(editJson(dir.filePath("auth/login_crm_multi.json"), [](QJsonObject &o) {
            QJsonObject user = o.value("user").toObject();
            QJsonArray codes = user.value("permissions").toArray();
            codes << "payment_approval" << "approve_client_onboarding";
            user.insert("permissions", codes);
            o.insert("user", user);
        }));
        DevServer server;
        QVERIFY2(server.start(dir.path()), server.err.constData());
        // Kinds other than onboardings and profile edits pass here, because checkUser already
        // filters by the kinds list. The two kinds name the party in different fields and letter
        // case: CLIENT in onboarding_type, Client in party_type_label.
        const auto clients = [](const Row &r) {
            return r.value("kind") == "ONBOARDING" ? r.value("onboarding_type") == "CLIENT"
                 : r.value("kind") == "PROFILE_EDIT" ? r.value("party_type_label") == "Client"
                                                     : true;
        };
        // Shows that the inbox really holds an associate's onboarding to be hidden. If there were
        // none, firstWhere would give an empty row, clients would accept it, and this check would
        // fail.
        QVERIFY(!clients(firstWhere([](const Row &r) { return r.value("onboarding_type") == "ASSOCIATE"; })));
        // Has to run before the approval and the role switch below, because it expects this
        // server's inbox to match m_all and the user to hold just these three kinds.
        checkUser(server, "crm.multi", {"PAYMENT", "ONBOARDING", "PROFILE_EDIT"}, clients);
        // A client's onboarding is theirs to decide.
        QCOMPARE(call(m_nam, server, "crm.multi", "POST", "/api/admin/clients/41/approve/").status, 200);

        // Nothing but the active role changes for the same user, and the next answer must then
        // list every kind in the order of kEveryKind.
        QCOMPARE(call(m_nam, server, "crm.multi", "POST", "/api/auth/set-active-role/", QJsonObject{{"role_id", 1}}).status, 200);
        const QJsonObject admin = getJson(m_nam, server, "crm.multi", "/api/crm/approvals/queue/?status=PENDING").object();
        QCOMPARE(texts(admin.value("allowed_kinds")), kEveryKind);
    }

    // Every request was raised within the last weeks, a pending one waits the whole India days
    // since it was raised and a decided one took the hours between its dates; a payment group
    // waits as long as the payments the approval screen lists for it; the pending ones come
    // oldest first.
    void waitingFollowsTheDates()
    {
        // Uses the same offset as inboxDay, so waiting counts midnights passed in India and not
        // blocks of 24 hours. A request raised at 18:00Z falls on 23:30 there; at 19:00Z it is
        // already 00:30 of the next day, and the request has waited 1 day.
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        for (const Row &r : m_all) {
            const QString key = requestKey(r);
            const QDate raised = QDate::fromString(inboxDay(r.value("requested_at").toString()), Qt::ISODate);
            QVERIFY2(raised.isValid() && raised <= today && raised.daysTo(today) <= 60,
                     qPrintable(key + " raised " + r.value("requested_at").toString()));
            if (r.value("status") == "PENDING") {
                // A missing age_days reads as -1, which can never equal the day count, since
                // raised was just checked to be no later than today.
                QVERIFY2(r.value("age_days").toInteger(-1) == raised.daysTo(today),
                         qPrintable(key + QStringLiteral(" waits %1").arg(r.value("age_days").toInteger())));
                continue;
            }
            const QDateTime from = QDateTime::fromString(r.value("requested_at").toString(), Qt::ISODate);
            const QDateTime to = QDateTime::fromString(r.value("decided_at").toString(), Qt::ISODate);
            QVERIFY2(to.isValid() && from <= to, qPrintable(key));
            // Seconds divided by 360 are tenths of an hour, rounded and then divided by 10. For
            // 5000 seconds that is 13.9, rounded to 14, so 1.4 hours.
            QCOMPARE(r.value("turnaround_hours").toDouble(), std::round(from.secsTo(to) / 360.0) / 10.0);
        }

        const Answer groups =
            call(m_nam, m_server, "crm.admin", "GET", "/api/crm/payments/?status=PENDING");
        // A group is sent at once: each of its payments was raised when the inbox says.
        QHash<QString, QString> raisedAt; // group code -> the inbox's requested_at
        for (const Row &r : m_all)
            if (r.value("kind") == "PAYMENT" && r.value("status") == "PENDING")
                raisedAt.insert(r.value("code").toString(), r.value("requested_at").toString());
        QSet<QString> listed;
        for (const QJsonValue &v : QJsonDocument::fromJson(groups.body).array()) {
            const QJsonObject p = v.toObject();
            const QString at = p.value("created_at").toString().isEmpty() ? p.value("payment_date").toString()
                                                                           : p.value("created_at").toString();
            const QString code = p.value("group_code").toString();
            QVERIFY2(raisedAt.contains(code), qPrintable(code));
            // Comparing instants lets the same moment match when written with different offsets:
            // 2025-03-01T05:30:00+05:30 equals 2025-03-01T00:00:00Z.
            QVERIFY2(QDateTime::fromString(at, Qt::ISODate) == QDateTime::fromString(raisedAt.value(code), Qt::ISODate) ||
                         at == raisedAt.value(code),
                     qPrintable(code + ": " + at + " in a group raised " + raisedAt.value(code)));
            listed.insert(code);
        }
        // Each listed code was found in raisedAt above, so equal sizes mean that no pending group
        // of the inbox is missing from the payments screen.
        QCOMPARE(listed.size(), raisedAt.size());

        // What waits is listed oldest first.
        QDateTime previous;
        for (const Row &r : queue("status=PENDING&date_basis=requested")) {
            const QString text = r.value("requested_at").toString();
            QDateTime at = QDateTime::fromString(text, Qt::ISODate);
            // Text that does not parse as a date and time is read as a plain date and placed at
            // midnight India time, so it can be ordered among the full timestamps. Equal times are
            // allowed; the invalid initial value of previous lets the first row through.
            if (!at.isValid())
                at = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0), QTimeZone(19800));
            QVERIFY2(at.isValid() && (!previous.isValid() || previous <= at), qPrintable(requestKey(r) + " at " + text));
            previous = at;
        }
    }

    // The report answers the requests the inbox keeps for the same filters, each marked
    // self-approved when its raiser decided it, with figures that add up from those rows.
    void reportAnswersTheInboxRequests()
    {
        const QStringList queries{"status=PENDING&date_basis=requested",
                                  "status=ALL&date_basis=requested",
                                  "status=ALL&date_basis=requested&kind=PURCHASE",
                                  "status=ALL&date_basis=decided&age_max_days=3",
                                  "status=REJECTED&date_basis=requested&self_approved=true"};
        // Collected over all queries: at least one of them must show a self-approved request, or
        // the flag would only ever have been compared with false.
        bool sawSelf = false;
        for (const QString &query : queries) {
            const bool selfOnly = query.contains("self_approved=true");
            const Answer a =
                call(m_nam, m_server, "crm.admin", "GET", "/api/crm/approvals/report/?" + query);
            const QJsonObject report = QJsonDocument::fromJson(a.body).object();
            QSet<QString> expected;
            // The self_approved filter is taken out of the inbox query and applied here by
            // comparing the two names, so the report's filter is checked against a separate
            // calculation.
            for (const Row &r : queue(QString(query).remove("&self_approved=true")))
                if (!selfOnly || r.value("decided_by") == r.value("requested_by"))
                    expected.insert(requestKey(r));
            QSet<QString> answered;
            QHash<QString, int> outcomes;
            double amount = 0;
            qint64 oldest = -1;
            int self = 0;
            for (const QJsonValue &v : report.value("results").toArray()) {
                const Row r = v.toObject();
                answered.insert(requestKey(r));
                const QString status = r.value("status").toString();
                // A row labelled SETTLED counts as settled whatever its status says, so it is not
                // counted under approved as well. Other rows count under their status in lower
                // case, the spelling of the summary's fields.
                ++outcomes[r.value("status_label").toString() == "SETTLED" ? QStringLiteral("settled") : status.toLower()];
                amount += r.value("amount").isString() ? QString(r.value("amount").toString()).remove(',').toDouble()
                                                       : r.value("amount").toDouble();
                if (status == "PENDING")
                    oldest = std::max(oldest, r.value("age_days").toInteger());
                // A pending row is never self-approved, whatever names it carries.
                const bool mine = status != "PENDING" && r.value("decided_by") == r.value("requested_by");
                QCOMPARE(r.value("self_approved").toBool(), mine);
                self += mine;
            }
            QVERIFY2(!expected.isEmpty(), qPrintable(query));
            QVERIFY2(answered == expected, qPrintable(query + ": " + QString::fromUtf8(a.body.left(300))));
            const QJsonObject s = report.value("summary").toObject();
            QCOMPARE(s.value("total").toInt(), int(answered.size()));
            for (const char *k : {"approved", "settled", "rejected", "pending"})
                QVERIFY2(s.value(k).toInt() == outcomes.value(k), qPrintable(query + " " + k));
            // Adding doubles leaves small errors, so the sum is rounded to two decimals before it
            // is compared: 0.1 + 0.2 is slightly over 0.3 and becomes 0.3 again.
            QCOMPARE(s.value("total_amount").toString().toDouble(), std::round(amount * 100) / 100);
            QCOMPARE(s.value("self_approved").toInt(), self);
            // With no pending row oldest stays -1 and the summary must leave the field out. A
            // request raised today gives 0, and then the field must be there.
            QCOMPARE(s.contains("oldest_pending_days"), oldest >= 0);
            if (oldest >= 0)
                QCOMPARE(s.value("oldest_pending_days").toInteger(), oldest);
            QCOMPARE(report.value("generated_by").toString(), QStringLiteral("Asha Rao"));
            sawSelf = sawSelf || self > 0;
        }
        QVERIFY(sawSelf);
    }
};
NORVANE_TEST(TstDevServerApprovalsInbox)

#include "tst_devserver_approvals_inbox.moc"
