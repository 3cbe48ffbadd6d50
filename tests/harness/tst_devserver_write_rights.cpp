/*
 * Sends real HTTP requests to a development backend as several users and checks the statuses and
 * the records left behind. The free functions load the route and data fixtures; inside the class,
 * requests mostly go through ask, and object, records and claim read state back through it. QtTest
 * calls init before each test function and each data row, which is where m_server gets its
 * backend. Within one test the steps share that backend's records, so their order matters: a sale
 * approved early on is what makes a later approval fail. The last two tests are driven by the
 * route list, so a new route falls under them without a new test.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

namespace {

// The macro must expand to a string literal, because QStringLiteral builds the string at compile
// time.
const QString kFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
// everyRouteAnswersEveryUser sends each distinct request once per name here, so one more user adds
// a full pass over the routes.
const QList<QByteArray> kUsers{"crm.admin", "crm.multi",   "root.admin",
                               "hrms.user", "lms.officer", "lms.tl"};

// An unreadable file or malformed JSON gives a null document, whose array() and object() are
// empty. Callers therefore see no entries instead of an error, which is why the tests that loop
// over such lists also check that they hold something.
QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// Every route of the backend, in the order it tries them.
QList<QJsonObject> allRoutes()
{
    // The main file goes first and the extra ones follow sorted by name, so the order of the
    // result is the same on each run. A missing routes.d adds nothing.
    QStringList files{kFixtures + QStringLiteral("/routes.json")};
    const QDir extra(kFixtures + QStringLiteral("/routes.d"));
    for (const QString &name : extra.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        files << extra.filePath(name);
    QList<QJsonObject> out;
    for (const QString &f : files)
        for (const QJsonValue &v : readJson(f).array())
            out << v.toObject();
    return out;
}

// A route without a method counts as GET, and the name is upper-cased: "post" in a fixture becomes
// "POST". The keys built from it rely on that one spelling.
QString methodOf(const QJsonObject &route)
{
    return route.value("method").toString(QStringLiteral("GET")).toUpper();
}

// Any other method, including the GET assumed when none is given, counts as a read and is skipped
// by the check against the rights table.
bool isWrite(const QJsonObject &route)
{
    const QString m = methodOf(route);
    return m == u"POST" || m == u"PUT" || m == u"PATCH" || m == u"DELETE";
}

// The first record id of each collection of the data files.
QHash<QString, qint64> firstIds()
{
    QHash<QString, qint64> out;
    const QDir data(kFixtures + QStringLiteral("/data"));
    for (const QString &name :
         data.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        // Each data file holds an object "collections" that maps a collection's name to its array
        // of rows. A file without it gives an empty object and adds nothing.
        const QJsonObject collections =
            readJson(data.filePath(name)).object().value("collections").toObject();
        // Rows are tried in file order until one has a positive id: ids 0, 7, 9 give 7. A missing
        // or non-numeric id reads as 0 and is passed over. A collection met again in a later file
        // keeps its first id, and one without a usable id stays out of the result.
        for (auto it = collections.begin(); it != collections.end(); ++it)
            for (const QJsonValue &row : it.value().toArray())
                if (row.toObject().value("id").toInteger() > 0 && !out.contains(it.key())) {
                    out.insert(it.key(), row.toObject().value("id").toInteger());
                    break;
                }
    }
    return out;
}

} // namespace

// Every write of the development backend checks the right or the owner the server checks:
// sent by someone without it, it is refused (403, or 404 for a record they cannot see) and no
// record changes. Every route answers every signed-in user, whatever their rights.
class TstDevServerWriteRights : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Declared after m_server and so destroyed before it: the client side goes away while the
    // server object still exists.
    QNetworkAccessManager m_nam;

    // The path may already carry a query, as in the HR report rows. The backend comes from
    // m_server, which is null until init has run, so this can't be used from a constructor.
    Answer ask(const QByteArray &user, const QByteArray &method, const QString &path,
               const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, user, method, path, body);
    }

    // The status is not looked at. A body that is no JSON object gives an empty one, so a
    // comparison on one of its fields then sees an empty string and fails there.
    QJsonObject object(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(ask(user, "GET", path).body).object();
    }

    // A snapshot of the backend's records, read as root.admin. QJsonObject compares by content, so
    // two snapshots taken around a request differ as soon as one field of one record does.
    QJsonObject records()
    {
        return object("root.admin", QStringLiteral("/__devserver/records"))
            .value("collections")
            .toObject();
    }

    // Read from the list hrms.user gets, whoever sent the request under test, so a claim can be
    // compared before and after a call by someone who may not see it.
    QJsonObject claim(qint64 id)
    {
        const QJsonArray all =
            QJsonDocument::fromJson(ask("hrms.user", "GET", "/api/hrms/reimbursements/all/").body)
                .array();
        return recordWithId(all, id);
    }

private slots:
    // HR's reports answer who may read their module (the view, edit, approve or approve_team
    // code, or a super user); anyone else is refused.
    void hrReportsAnswerTheirModulesReaders_data()
    {
        QTest::addColumn<QString>("path");
        // Taken once, so month and year belong to the same day even if midnight passes. A day in
        // July 2026 gives "month=7&year=2026".
        const QDate today = QDate::currentDate();
        const QString month =
            QStringLiteral("month=%1&year=%2").arg(today.month()).arg(today.year());
        // The + binds tighter than <<, so path and query are joined first and fill the single
        // column together.
        QTest::newRow("attendance register") << QStringLiteral("/api/hrms/attendance/?") + month;
        QTest::newRow("an employee's breakdown")
            << QStringLiteral("/api/hrms/attendance/by-employee/?") + month;
        QTest::newRow("punch locations")
            << QStringLiteral("/api/hrms/attendance/location-report/?") + month;
        QTest::newRow("biometric report")
            << QStringLiteral("/api/hrms/attendance/biometric-report/?") + month;
        QTest::newRow("unmatched punches")
            << QStringLiteral("/api/hrms/attendance/biometric-unmatched/");
        QTest::newRow("leave register") << QStringLiteral("/api/hrms/leave-register/");
    }
    // Runs once per row. The user's name is the failure message, since the row's name tells the
    // path but not who was answered wrongly.
    void hrReportsAnswerTheirModulesReaders()
    {
        QFETCH(QString, path);
        for (const QByteArray user :
             {QByteArray("hrms.user"), QByteArray("crm.admin"), QByteArray("root.admin")})
            QVERIFY2(ask(user, "GET", path).status == 200, user.constData());
        for (const QByteArray user :
             {QByteArray("crm.multi"), QByteArray("lms.officer"), QByteArray("lms.tl")})
            QVERIFY2(ask(user, "GET", path).status == 403, user.constData());
    }

    // The tests change what they touch, for example by approving sale 9034 and deleting sale 311,
    // so they count on starting from the fixtures' state and not from what an earlier test left.
    void init() { startAfresh(m_server); }

    // A sale is decided by a holder of the CRM approval right, once, while it is pending; only a
    // sale in the recycle bin is deleted for good.
    void salesAreDecidedOnceByTheApprover()
    {
        const QString sale = QStringLiteral("/api/crm/share-sales/9034/");
        // The starting state is checked first: on a sale already decided, the refusals below would
        // say nothing about rights.
        QCOMPARE(object("crm.admin", sale).value("status").toString(), QStringLiteral("PENDING"));
        for (const QByteArray &user :
             {QByteArray("lms.officer"), QByteArray("crm.multi"), QByteArray("hrms.user")}) {
            QCOMPARE(ask(user, "POST", sale + "approve/").status, 403);
            QCOMPARE(ask(user, "POST", sale + "reject/", {{"rejection_reason", "No"}}).status, 403);
        }
        // Six refused posts, two from each of three users, must have left the sale undecided.
        QCOMPARE(object("crm.admin", sale).value("status").toString(), QStringLiteral("PENDING"));

        QCOMPARE(ask("crm.admin", "POST", sale + "approve/").status, 200);
        const QJsonObject approved = object("crm.admin", sale);
        QCOMPARE(approved.value("status").toString(), QStringLiteral("APPROVED"));
        // The approver is stored as an id, so it is compared with the id the people table has for
        // the user who sent the approval.
        QCOMPARE(approved.value("approved_by").toInteger(),
                 peopleTable(kFixtures).value("crm.admin").value("id").toInteger());
        // Decided is decided: a second approval and a late rejection are refused.
        QCOMPARE(ask("crm.admin", "POST", sale + "approve/").status, 400);
        // Sent by another administrator: the 400, not 403, shows that the sale's state stops the
        // call and not the sender's rights.
        QCOMPARE(ask("root.admin", "POST", sale + "reject/", {{"rejection_reason", "Late"}}).status,
                 400);
        QCOMPARE(object("crm.admin", sale).value("status").toString(), QStringLiteral("APPROVED"));

        // A refusal the server keeps for a sale is the approver's alone to meet.
        QCOMPARE(ask("lms.officer", "POST", "/api/crm/share-sales/302/approve/").status, 403);
        // The pair fixes the order of the checks. With the sale's own refusal tested before the
        // right, lms.officer would get 400 above as well and learn something about a sale that is
        // not theirs to decide.
        QCOMPARE(ask("crm.admin", "POST", "/api/crm/share-sales/302/approve/").status, 400);

        // Deleting for good: only what is in the bin, only by an administrator.
        const QString pending = QStringLiteral("/api/crm/share-sales/9035/");
        // Sale 9035 is not in the bin, so deleting it for good and restoring it both fail with
        // 400, and the read between them shows it is still there.
        QCOMPARE(ask("crm.admin", "DELETE", pending + "permanent_delete/").status, 400);
        QCOMPARE(ask("crm.admin", "GET", pending).status, 200);
        QCOMPARE(ask("crm.admin", "POST", pending + "restore/").status, 400);
        const QString binned = QStringLiteral("/api/crm/share-sales/311/");
        QCOMPARE(ask("lms.officer", "DELETE", binned + "permanent_delete/").status, 403);
        QCOMPARE(ask("crm.multi", "POST", binned + "restore/").status, 403);
        // The sale is looked up in the bin before it is deleted, so that the 404 afterwards is due
        // to the deletion and not to a sale that was missing all along.
        const QJsonArray bin =
            QJsonDocument::fromJson(ask("crm.admin", "GET", "/api/crm/share-sales/deleted/").body)
                .array();
        QVERIFY(!recordWithId(bin, 311).isEmpty());
        QCOMPARE(ask("crm.admin", "DELETE", binned + "permanent_delete/").status, 200);
        QCOMPARE(ask("crm.admin", "GET", binned).status, 404);
        // Moving a sale to the bin needs a right too; the read after it shows that the refused
        // call left the sale in place.
        QCOMPARE(ask("lms.officer", "POST", pending + "delete_sale/").status, 403);
        QCOMPARE(ask("crm.admin", "GET", pending).status, 200);
    }

    // A purchase is approved by an administrator, who is noted as its approver.
    void purchasesNameTheirApprover()
    {
        const QHash<QString, QJsonObject> people = peopleTable(kFixtures);
        const QString first = QStringLiteral("/api/crm/share-purchases/102/");
        for (const QByteArray &user :
             {QByteArray("lms.officer"), QByteArray("crm.multi"), QByteArray("hrms.user")})
            QCOMPARE(ask(user, "POST", first + "approve/").status, 403);
        QCOMPARE(object("crm.admin", first).value("status").toString(), QStringLiteral("PENDING"));
        // Two purchases are approved by two different administrators, 102 by root.admin and 103 by
        // crm.admin, so a fixed approver id would fail one of the two comparisons.
        QCOMPARE(ask("root.admin", "POST", first + "approve/").status, 200);
        QCOMPARE(object("crm.admin", first).value("approved_by").toInteger(),
                 people.value("root.admin").value("id").toInteger());
        QCOMPARE(ask("crm.admin", "POST", "/api/crm/share-purchases/103/approve/").status, 200);
        QCOMPARE(
            object("crm.admin", "/api/crm/share-purchases/103/").value("approved_by").toInteger(),
            people.value("crm.admin").value("id").toInteger());
        // crm.admin has just approved purchase 103, so the 400 comes from 102 being approved
        // already.
        QCOMPARE(ask("crm.admin", "POST", first + "approve/").status, 400);
    }

    // Only the claimant edits, submits or withdraws a claim; nobody decides or pays their own.
    void claimsAreTheirClaimants()
    {
        // Kept whole, to be compared with the claim after the refused calls: a changed amount,
        // item or status would all show.
        const QJsonObject kavya = claim(29);
        QCOMPARE(kavya.value("username").toString(), QStringLiteral("kavya.rao@firm.in"));
        const QJsonArray items{
            QJsonObject{{"category", "TRAVEL"}, {"amount", 99999}, {"expense_date", "2026-12-01"}}};
        // The items travel as compact JSON text inside one named part and submit as the word
        // "true" beside it. A single request thus tries to rewrite and submit someone else's
        // claim.
        const Answer rewrite = sendParts(
            m_nam, *m_server, "lms.officer", "PATCH", "/api/hrms/reimbursements/29/",
            {{"items", QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact))},
             {"submit", "true"}});
        QCOMPARE(rewrite.status, 403);
        QCOMPARE(ask("lms.officer", "POST", "/api/hrms/reimbursements/29/submit/").status, 403);
        QCOMPARE(claim(29), kavya);
        const QJsonObject ravi = claim(21);
        QCOMPARE(ask("lms.officer", "POST", "/api/hrms/reimbursements/21/cancel/").status, 403);
        QCOMPARE(claim(21), ravi);
        // Someone else's draft is not there for them.
        QCOMPARE(ask("lms.officer", "POST", "/api/hrms/reimbursements/1/submit/").status, 404);

        // hrms.user approves and pays out, but not her own claims.
        const QJsonObject own = claim(3);
        // Makes sure the claim belongs to the sender, as the 403 that follows is about ownership.
        // The same user decides claim 21 with success further down, so the right itself is not
        // what is lacking.
        QCOMPARE(own.value("username").toString(), QStringLiteral("hrms.user"));
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/3/decide/",
                     {{"decision", "APPROVED"}})
                     .status,
                 403);
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/4/mark-paid/",
                     {{"payment_reference", "UTR1"}, {"payment_date", "2026-12-01"}})
                     .status,
                 403);
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/4/amount/",
                     {{"approved_amount", 1}, {"remarks", "Mine"}})
                     .status,
                 403);
        // One claim of someone else (24) and one of her own (4) in a single call: the whole call
        // is refused. Claim 24 is checked below to be still APPROVED, so the permitted half was
        // not paid either.
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/mark-paid-bulk/",
                     {{"payment_date", "2026-12-01"},
                      {"claims", QJsonArray{QJsonObject{{"id", 24}, {"payment_reference", "U1"}},
                                            QJsonObject{{"id", 4}, {"payment_reference", "U2"}}}}})
                     .status,
                 403);
        QCOMPARE(claim(3), own);
        QCOMPARE(claim(4).value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(claim(24).value("status").toString(), QStringLiteral("APPROVED"));
        // Her own withdrawal, and her decision on someone else's claim, go through.
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/21/decide/",
                     {{"decision", "APPROVED"}})
                     .status,
                 200);
        // Comes after the comparison of claim 3 with its earlier copy, because this call does
        // change it. Claim 21 could be decided just above since the cancel lms.officer tried had
        // been refused.
        QCOMPARE(ask("hrms.user", "POST", "/api/hrms/reimbursements/3/cancel/").status, 200);
    }

    // Paths the services send that the backend had no route for answer by the sender's rights.
    void pathsTheServicesSendAnswerByRights()
    {
        // An improvement plan's steps: HR checks in, extends and closes; only its employee
        // acknowledges; a closed plan takes no step.
        const QString plan = QStringLiteral("/api/hrms/pips/9701/");
        QCOMPARE(ask("lms.officer", "POST", plan + "check-ins/", {{"note", "Met"}}).status, 403);
        QCOMPARE(ask("hrms.user", "POST", plan + "check-ins/",
                     {{"note", "Met on Monday"}, {"progress", 60}})
                     .status,
                 200);
        // The plan is read back to see that the note was stored; the newest check-in stands last
        // in the array.
        const QJsonObject checked = object("hrms.user", plan);
        QCOMPARE(checked.value("check_ins").toArray().last().toObject().value("note").toString(),
                 QStringLiteral("Met on Monday"));
        // The sender may check in on this plan, as shown above, yet is refused here: acknowledging
        // depends on whose plan it is, not on HR rights.
        QCOMPARE(ask("hrms.user", "POST", plan + "acknowledge/", {{"comment", "Seen"}}).status,
                 403);
        // An end date in the year 2000 is refused for its value, hence 400 and not 403. The plan
        // stays open, which the close below needs.
        QCOMPARE(ask("hrms.user", "POST", plan + "extend/",
                     {{"end_date", "2000-01-01"}, {"reason", "More time"}})
                     .status,
                 400);
        QCOMPARE(ask("hrms.user", "POST", plan + "close/",
                     {{"outcome", "IMPROVED"}, {"remarks", "Done"}})
                     .status,
                 200);
        QCOMPARE(object("hrms.user", plan).value("status").toString(), QStringLiteral("CLOSED"));
        // The same user got 200 on this path before the close, so the plan's state makes the
        // difference.
        QCOMPARE(ask("hrms.user", "POST", plan + "check-ins/", {{"note", "Late"}}).status, 400);

        // An unpaid emergency leave is made paid by a holder of the leave approval right.
        QCOMPARE(ask("lms.officer", "POST", "/api/hrms/leave-requests/288/make-paid/").status, 403);
        QCOMPARE(ask("root.admin", "POST", "/api/hrms/leave-requests/288/make-paid/").status, 200);
        // The list of unpaid emergency leaves is fetched after the change, and request 288 must be
        // gone from it.
        const QJsonArray unpaid =
            QJsonDocument::fromJson(
                ask("root.admin", "GET", "/api/hrms/leave-requests/unpaid-emergency/").body)
                .array();
        QVERIFY(recordWithId(unpaid, 288).isEmpty());

        // A lead's e-mail goes for someone who sees the lead.
        const QJsonObject mail{
            {"to_email", "client@example.com"}, {"subject", "Lot"}, {"message", "Hello"}};
        QCOMPARE(ask("lms.officer", "POST", "/api/leads/801/send-email/", mail).status, 200);
        // 404 and not 403: to someone who can't see the lead, the answer is the same as for one
        // that does not exist.
        QCOMPARE(ask("hrms.user", "POST", "/api/leads/801/send-email/", mail).status, 404);

        // A refresh token of a person of the table gives an access token naming them.
        const QByteArray refresh = bearerFor("lms.tl").mid(7);
        // The mid(7) above cuts off the seven characters of "Bearer ", as the body takes the bare
        // token.
        const Answer fresh = ask("lms.tl", "POST", "/api/auth/refresh/",
                                 {{"refresh", QString::fromLatin1(refresh)}});
        QCOMPARE(fresh.status, 200);
        // Built by hand because ask takes a user's name and has no place for a token, while this
        // request has to carry the access token just received.
        QNetworkRequest asFresh(m_server->url(QStringLiteral("/api/auth/me/")));
        asFresh.setRawHeader(
            "Authorization",
            "Bearer " +
                QJsonDocument::fromJson(fresh.body).object().value("access").toString().toLatin1());
        const Answer me = QCoro::waitFor(send(m_nam, asFresh, "GET", {}));
        QVERIFY2(me.body.contains("lms.tl"), me.body.constData());
        QCOMPARE(ask("lms.tl", "POST", "/api/auth/refresh/", {{"refresh", "not-a-token"}}).status,
                 401);
    }

    // The table of every write route (write_rights.json): each is refused for the user it names
    // and leaves every record as it was, or is open to everyone for the reason it gives. A write
    // route missing from the table fails, so a new one says which it is.
    void everyWriteRouteRefusesWhoLacksItsRight()
    {
        // Three arrays, "refused", "open" and "unchecked", with a method and a path in each entry.
        // A refused entry also says who sends ("as"), the concrete path ("send"), the body and the
        // status to expect. A file that can't be read gives an empty object and stops the test at
        // the next line.
        const QJsonObject table =
            readJson(QStringLiteral(NORVANE_HARNESS_DIR "/write_rights.json")).object();
        QVERIFY(!table.isEmpty());
        QSet<QString> listed;
        QStringList twice;
        for (const char *kind : {"refused", "open", "unchecked"})
            for (const QJsonValue &v : table.value(QLatin1String(kind)).toArray()) {
                // The key looks like "POST /api/x/{id}/". The method is taken as written, while
                // routes are keyed by methodOf, so the table has to use upper case. All three
                // arrays share one set, so a route listed as both refused and open is reported as
                // double.
                const QString key = v.toObject().value("method").toString() + u' ' +
                                    v.toObject().value("path").toString();
                if (listed.contains(key))
                    twice << key;
                listed.insert(key);
            }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(", ")));
        QSet<QString> routes;
        QStringList missing;
        for (const QJsonObject &r : allRoutes()) {
            if (!isWrite(r))
                continue;
            const QString key = methodOf(r) + u' ' + r.value("path").toString();
            routes.insert(key);
            // Several routes may share a method and path and differ in the query or body they
            // match; such a key is reported once.
            if (!listed.contains(key) && !missing.contains(key))
                missing << key;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("not in write_rights.json: " + missing.join(", ")));
        // The other direction: an entry whose route was removed or renamed has to leave the table.
        QStringList stale;
        for (const QString &key : listed)
            if (!routes.contains(key))
                stale << key;
        QVERIFY2(stale.isEmpty(), qPrintable("no longer a route: " + stale.join(", ")));
        for (const QJsonValue &v : table.value("open").toArray())
            QVERIFY2(!v.toObject().value("why").toString().isEmpty(),
                     qPrintable(v.toObject().value("path").toString()));

        const QJsonArray refused = table.value("refused").toArray();
        // With an empty list the loop below would check nothing and still pass.
        QVERIFY(!refused.isEmpty());
        QStringList wrong;
        for (const QJsonValue &v : refused) {
            const QJsonObject e = v.toObject();
            // Taken anew for each entry, so a change is reported against the request that made it
            // and does not spoil the entries after it.
            const QJsonObject before = records();
            const QByteArray user = e.value("as").toString().toUtf8();
            const Answer a = ask(user, e.value("method").toString().toUtf8(),
                                 e.value("send").toString(), e.value("body").toObject());
            // A missing status reads as 0 and fails the next check. A 400 is not accepted as a
            // refusal, since it could stem from the body and not from the sender.
            const int want = e.value("status").toInt();
            QVERIFY2(want == 403 || want == 404, qPrintable(e.value("path").toString()));
            // Mismatches are collected, not asserted, so one run lists all the failing entries.
            // Records are compared only when the status was right.
            if (a.status != want)
                wrong << QStringLiteral("%1 %2 as %3: %4, not %5 (%6)")
                             .arg(e.value("method").toString(), e.value("send").toString(),
                                  QString::fromUtf8(user))
                             .arg(a.status)
                             .arg(want)
                             .arg(QString::fromUtf8(a.body.left(120)));
            else if (records() != before)
                wrong << QStringLiteral("%1 %2 as %3 was refused but changed records")
                             .arg(e.value("method").toString(), e.value("send").toString(),
                                  QString::fromUtf8(user));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
        // A 404 could also come from a path that matches no route, for instance a mistyped "send".
        // The backend's list of such requests must therefore be empty.
        QVERIFY(noRouteRequests(m_nam, *m_server).isEmpty());
    }

    // Every route, sent as every development user (with the query and body it names), finds a
    // route: a person without the right is refused, never left without an answer.
    void everyRouteAnswersEveryUser()
    {
        const QHash<QString, qint64> ids = firstIds();
        QSet<QString> sent;
        for (const QJsonObject &r : allRoutes()) {
            QString path = r.value("path").toString();
            // The route's collection gives the id to ask for: a first id of 102 turns "{id}" into
            // "102". Routes without a collection, or with one that has no rows, use 1.
            const qint64 id = ids.value(r.value("collection").toString(), 1);
            path.replace(QStringLiteral("{id}"), QString::number(id));
            const QJsonObject query = r.value("match_query").toObject();
            // A value of "*" is sent as 1, others as written: {"month":"*","year":"2026"} becomes
            // "?month=1&year=2026".
            QStringList items;
            for (auto it = query.begin(); it != query.end(); ++it)
                items << it.key() + u'=' +
                             (it.value().toString() == u"*" ? QStringLiteral("1")
                                                            : it.value().toString());
            if (!items.isEmpty())
                path += u'?' + items.join(u'&');
            const QJsonObject body = r.value("match_body").toObject();
            // The body is part of the key, so routes that differ only in the body they match are
            // both sent, while exact repeats are skipped.
            const QString key =
                methodOf(r) + u' ' + path +
                QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
            if (sent.contains(key))
                continue;
            sent.insert(key);
            // The answers' statuses are not looked at. These requests include writes, so records
            // change on the way; what counts is the list of unmatched requests read at the end.
            for (const QByteArray &user : kUsers) {
                QNetworkRequest request = jsonRequestAs(*m_server, user, path);
                const QByteArray method = methodOf(r).toUtf8();
                // GET goes out without a body; the other methods send at least "{}", the form an
                // empty object takes.
                QCoro::waitFor(send(m_nam, request, method,
                                    method == "GET"
                                        ? QByteArray()
                                        : QJsonDocument(body).toJson(QJsonDocument::Compact)));
            }
        }
        // Guards against a run that proves nothing: if the route files could not be read, no
        // request would be sent and the list below would be empty too.
        QVERIFY(sent.size() > 500);
        const QStringList none = noRouteRequests(m_nam, *m_server);
        QVERIFY2(none.isEmpty(), qPrintable(none.join("\n")));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included here, after
// the class is complete.
NORVANE_TEST(TstDevServerWriteRights)
#include "tst_devserver_write_rights.moc"
