/*
 * Starts one development backend on the fixtures directory and checks its answers against the raw
 * fixture files and the application's purchase arithmetic. Requests go through a single blocking
 * helper that signs in by attaching a token read from the user's login fixture, so no test has to
 * log in first. A JSON helper on top turns a refused request into an undefined value, which reads
 * as an empty list or object; tests that loop over answers therefore check for emptiness. The
 * server lives for the whole class, so a write made by one test is still there for the next. The
 * route check alone sends no request and works from the files.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include "core/utils/money.h"
#include "features/deals/models/purchase_arithmetic.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QPdfDocument>

using namespace devserver_test;
namespace pa = purchase_arithmetic;

namespace {

// A path fixed at build time. The server is started on this directory and the helpers read the
// same files, so expectations and answers come from one source.
const QString kFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// A file that is missing or does not parse gives a null document, whose object() and array() are
// empty. Callers have to test for that themselves, as the route check does with isArray().
QJsonDocument fixture(const QString &relative)
{
    QFile file(kFixtures + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// An absent or unreadable amount counts as 0, so it equals a computed figure only when that figure
// is 0 too.
qint64 paise(const QJsonObject &o, const char *key)
{
    return money::paiseFromJson(o.value(QLatin1String(key))).value_or(0);
}

// The routes of a menu tree, both levels.
QStringList routesOf(const QJsonArray &menu)
{
    QStringList routes;
    for (const QJsonValue &item : menu) {
        // An item with children stands for a group: only its children's routes are taken, and its
        // own route, if it has one, is left out. An item with neither children nor route adds an
        // empty string, which the menu test looks for.
        const QJsonArray children = item.toObject().value(QStringLiteral("children")).toArray();
        if (children.isEmpty())
            routes.append(item.toObject().value(QStringLiteral("route")).toString());
        for (const QJsonValue &child : children)
            routes.append(child.toObject().value(QStringLiteral("route")).toString());
    }
    return routes;
}

// Anything but a literal true counts as unread, including a missing or null is_read. Each
// comparison adds 0 or 1 to the sum.
int unreadOf(const QJsonArray &notifications)
{
    int unread = 0;
    for (const QJsonValue &n : notifications)
        unread += n.toObject().value(QStringLiteral("is_read")) != QJsonValue(true);
    return unread;
}

} // namespace

// The shipped fixtures tell one story: what each user is shown follows their portal and role,
// the purchases agree with the application's own arithmetic and with the backend's computed
// answers, and every document a record names is served.
class TstDevServerFixtures : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;

    // Sends one request and runs the event loop until the answer is in, so tests read as
    // straight-line code. An empty user leaves out the Authorization header altogether, which is
    // how a visitor who is not signed in is played; an empty body leaves out the content type.
    Answer fetch(const QByteArray &method, const QString &path, const QByteArray &user = {},
                 const QByteArray &body = {})
    {
        QNetworkRequest request(m_server.url(path));
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
        if (!user.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + accessToken(user));
        return QCoro::waitFor(send(m_nam, request, method, body));
    }

    // The token the development backend hands this user at sign-in.
    static QByteArray accessToken(const QByteArray &user)
    {
        // The dot of a user name becomes an underscore: crm.admin is read from
        // auth/login_crm_admin.json. A user without such a file gets an empty token.
        const QString file =
            QStringLiteral("auth/login_%1.json").arg(QString::fromLatin1(user).replace('.', '_'));
        return fixture(file).object().value(QStringLiteral("access")).toString().toLatin1();
    }

    // Any status but 200 gives Undefined, which toArray() and toObject() turn into empty values. A
    // refusal therefore does not fail here, and a loop over the result would simply run zero
    // times.
    QJsonValue fetchJson(const QString &path, const QByteArray &user = {})
    {
        const Answer a = fetch("GET", path, user);
        if (a.status != 200)
            return QJsonValue(QJsonValue::Undefined);
        const QJsonDocument doc = QJsonDocument::fromJson(a.body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

private slots:
    void initTestCase()
    {
        // The server's own error text becomes the failure message. When this function fails, Qt
        // Test runs none of the class's tests.
        QVERIFY2(m_server.start(kFixtures), m_server.err.constData());
        // Catches a missing or renamed login fixture here, before it shows up as refused requests
        // in test after test.
        QVERIFY(!accessToken("crm.admin").isEmpty());
    }

    // No route lies behind an earlier one that answers every request it would: the first
    // match answers, so what a file says is what answers.
    void noRouteIsShadowed()
    {
        // The main file comes first, then routes.d sorted by file name. The result depends on this
        // order, since "earlier" below means earlier in this list; it has to match the order in
        // which the server tries its routes.
        QStringList files{QStringLiteral("routes.json")};
        for (const QString &name :
             QDir(kFixtures + QStringLiteral("/routes.d"))
                 .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            files << QStringLiteral("routes.d/") + name;
        // An earlier route that answers regardless of user, query or body, with the file it came
        // from for the failure message.
        struct Seen
        {
            QString where;
            QJsonObject route;
        };
        QList<Seen> open;
        QStringList shadowed;
        for (const QString &file : files) {
            const QJsonDocument doc = fixture(file);
            QVERIFY2(doc.isArray(), qPrintable(file));
            const QJsonArray list = doc.array();
            for (const QJsonValue &v : list) {
                const QJsonObject r = v.toObject();
                // Upper case on both sides, so that "get" and "GET" are taken as the same method.
                const QString method = r.value("method").toString().toUpper();
                // A path the route answers: each {id} as a whole number.
                const QStringList sample = r.value("path")
                                               .toString()
                                               .replace(QStringLiteral("{id}"), QStringLiteral("7"))
                                               .split(u'/');
                for (const Seen &e : std::as_const(open)) {
                    if (e.route.value("method").toString().toUpper() != method)
                        continue;
                    const QString earlier = e.route.value("path").toString();
                    bool covers = false;
                    // A prefix route covers whatever begins with its path: the prefix /a/ covers
                    // the sample /a/7/b/. It is tested first because a prefix can cover another
                    // prefix route as well, whereas an exact path cannot.
                    if (e.route.value("path_prefix").toBool())
                        covers = sample.join(u'/').startsWith(earlier);
                    else if (r.value("path_prefix").toBool())
                        covers = false; // it answers longer paths too
                    else if (!e.route.contains("view"))
                        covers = sample.join(u'/') == earlier;
                    else {
                        // Matches segment by segment. /a/{id}/ splits into "", "a", "{id}", "" and
                        // covers the sample /a/7/, but not /a/me/: toLongLong() gives 0 for a
                        // word, so a named path may follow an {id} route. Equal sizes are required
                        // first, because the loop indexes both lists with the same i.
                        const QStringList want = earlier.split(u'/');
                        covers = want.size() == sample.size();
                        for (qsizetype i = 0; covers && i < want.size(); ++i)
                            covers = want.at(i) == sample.at(i) ||
                                     (want.at(i) == u"{id}" && sample.at(i).toLongLong() > 0);
                    }
                    if (covers) {
                        // Only the first covering route is reported, giving one line for each
                        // shadowed route.
                        shadowed << QStringLiteral("%1 %2 (%3) behind %4")
                                        .arg(method, r.value("path").toString(), file, e.where);
                        break;
                    }
                }
                // A route bound to a user, query or body leaves other requests to the routes after
                // it, so it cannot shadow them and is not kept. It has still been checked against
                // the earlier ones above.
                if (!r.contains("match_user") && !r.contains("match_query") &&
                    !r.contains("match_body"))
                    open.append({file, r});
            }
        }
        // Checked after all files are read, so one run lists every shadowed route.
        QVERIFY2(shadowed.isEmpty(), qPrintable(shadowed.join(u'\n')));
    }

    void menusFollowPortalAndUser_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<QStringList>("lacks");

        // These lists serve both ways: what an administrator's menu must hold in one portal is
        // what other menus must lack. A route added here tightens several rows at once.
        const QStringList crmAdmin{"/buy", "/buy-list", "/buy-approval", "/client-approval",
                                   "/stock"};
        const QStringList hrmsAdmin{"/employees", "/leave-approvals", "/payroll"};
        const QStringList employee{"/home", "/attendance", "/leave", "/my-payslips"};
        QTest::newRow("CRM administrator") << QByteArray("crm.admin") << "CRM" << 200 << crmAdmin
                                           << QStringList{"/home", "/employees", "/leave"};
        QTest::newRow("CRM sales manager")
            << QByteArray("crm.multi") << "CRM" << 200 << QStringList{"/buy", "/buy-list"}
            << QStringList{"/buy-approval", "/crm/create-user", "/crm/roles"};
        // The same user as in the first row under another portal, which shows that the menu
        // follows the portal asked for and not the user alone.
        QTest::newRow("HRMS administrator")
            << QByteArray("crm.admin") << "HRMS" << 200 << (hrmsAdmin + employee) << crmAdmin;
        // HR's leave rights bring their desks into an employee's menu.
        QTest::newRow("HRMS employee")
            << QByteArray("hrms.user") << "HRMS" << 200
            << (employee + QStringList{"/leave-approvals", "/leave-records"})
            << (crmAdmin + QStringList{"/employees", "/payroll"});
        // The refused rows leave both lists empty, since the test stops after comparing the
        // status.
        QTest::newRow("employee in CRM")
            << QByteArray("hrms.user") << "CRM" << 403 << QStringList() << QStringList();
        QTest::newRow("LMS officer in CRM")
            << QByteArray("lms.officer") << "CRM" << 403 << QStringList() << QStringList();
        // The menu answers 403 without a token, unlike /api/auth/me/, for which the profile test
        // expects 401.
        QTest::newRow("not signed in")
            << QByteArray() << "CRM" << 403 << QStringList() << QStringList();
    }

    void menusFollowPortalAndUser()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, portal);
        QFETCH(int, status);
        QFETCH(QStringList, holds);
        QFETCH(QStringList, lacks);
        const Answer a = fetch("GET", QStringLiteral("/api/auth/menu/?portal=") + portal, user);
        QCOMPARE(a.status, status);
        if (status != 200)
            return;
        const QStringList routes = routesOf(QJsonDocument::fromJson(a.body).array());
        for (const QString &route : holds)
            QVERIFY2(routes.contains(route), qPrintable(route));
        for (const QString &route : lacks)
            QVERIFY2(!routes.contains(route), qPrintable(route));
        // An empty route would come from a menu entry that has neither a route nor children,
        // leaving nothing to open.
        QVERIFY(!routes.contains(QString()));
    }

    void profileIsTheSignedInUser_data()
    {
        QTest::addColumn<QByteArray>("user");
        for (const char *user : {"crm.admin", "crm.multi", "hrms.user", "lms.officer"})
            QTest::newRow(user) << QByteArray(user);
    }

    void profileIsTheSignedInUser()
    {
        QFETCH(QByteArray, user);
        // The people table, keyed by user name, is the third source: the sign-in answer and the
        // profile must agree with each other and with it.
        const QHash<QString, QJsonObject> table = peopleTable(kFixtures);
        const QJsonObject person = table.value(QString::fromLatin1(user));
        QVERIFY(!person.isEmpty());
        const Answer login = fetch("POST", QStringLiteral("/api/auth/login/"), {},
                                   QJsonDocument(QJsonObject{{"username", QString::fromLatin1(user)},
                                                             {"password", "x"}})
                                       .toJson());
        QCOMPARE(login.status, 200);
        const QJsonObject signedIn =
            QJsonDocument::fromJson(login.body).object().value(QStringLiteral("user")).toObject();
        // Uses the token from the login fixture, not the one in the answer just received, so the
        // stored token must lead to the same person as a live sign-in.
        const QJsonObject me = fetchJson(QStringLiteral("/api/auth/me/"), user).toObject();
        for (const char *key : {"id", "username", "display_name", "email", "level", "designation"})
            QCOMPARE(me.value(QLatin1String(key)), signedIn.value(QLatin1String(key)));
        QCOMPARE(me.value("id"), person.value("id"));
        QCOMPARE(me.value("display_name"), person.value("full_name"));
        QCOMPARE(me.value("email"), person.value("email"));
        // The level sits one step deeper in the people table, under "directory".
        QCOMPARE(me.value("level"), person.value("directory").toObject().value("level"));
        QCOMPARE(signedIn.value("allowed_portals"), person.value("portals"));
        // A superuser may have an empty permission list; anyone else must have at least one entry.
        QVERIFY(!signedIn.value("permissions").toArray().isEmpty() || signedIn.value("is_superuser").toBool());
        QCOMPARE(fetch("GET", QStringLiteral("/api/auth/me/")).status, 401);
    }

    // The briefing of each portal counts the unread notifications its bell shows.
    void briefingCountsTheBellsUnread_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("kind"); // a type only that portal's list holds
        QTest::newRow("CRM") << QByteArray("crm.admin") << "CRM"
                             << "SHARE_PURCHASE_SUBMITTED";
        QTest::newRow("HRMS administrator") << QByteArray("crm.admin") << "HRMS"
                                            << "HRMS_LEAVE_PENDING";
        QTest::newRow("HRMS employee") << QByteArray("hrms.user") << "HRMS"
                                       << "LEAVE_APPROVED";
        QTest::newRow("LMS administrator") << QByteArray("crm.admin") << "LMS"
                                           << "LMS_ONBOARDING_READY";
        QTest::newRow("LMS officer") << QByteArray("lms.officer") << "LMS"
                                     << "LEAD_ASSIGNED";
    }

    void briefingCountsTheBellsUnread()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, portal);
        QFETCH(QString, kind);
        const QJsonArray list =
            fetchJson(QStringLiteral("/api/crm/notifications/?portal=") + portal, user).toArray();
        const QJsonObject briefing =
            fetchJson(QStringLiteral("/api/crm/notifications/briefing/?portal=") + portal, user)
                .toObject();
        // Makes the next comparison mean something: a refused request gives an empty list with 0
        // unread, which is stopped here.
        QVERIFY(unreadOf(list) > 0);
        // A briefing without the count reads as -1, which no number of unread notifications can
        // equal.
        QCOMPARE(briefing.value(QStringLiteral("unread_count")).toInt(-1), unreadOf(list));
        QStringList types;
        for (const QJsonValue &n : list)
            types.append(n.toObject().value(QStringLiteral("type")).toString());
        // Shows that the list belongs to the portal asked for, since matching counts alone would
        // not tell one portal's list from another's.
        QVERIFY2(types.contains(kind), qPrintable(types.join(' ')));
    }

    // Stored figures are the application's own: stamp duty on the vendor's value, the totals
    // and dues, the associate's TDS; the vendor TDS is what the backend's preview gives for
    // the purchase's mode, and a pending purchase's charges come back unchanged when edited to
    // what they are.
    void purchasesAgreeWithTheArithmetic()
    {
        QHash<qint64, QJsonObject> vendors;
        for (const QJsonValue &v :
             fetchJson(QStringLiteral("/api/crm/share-purchases/vendors/"), "crm.admin").toArray())
            vendors.insert(v.toObject().value(QStringLiteral("id")).toInteger(), v.toObject());
        const QJsonArray rows =
            fetchJson(QStringLiteral("/api/crm/share-purchases/"), "crm.admin").toArray();
        // Without this a refused request would give no rows, and the loop would pass without
        // checking a purchase.
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue &row : rows) {
            const QJsonObject r = row.toObject();
            const QString code = r.value(QStringLiteral("deal_code")).toString();
            const QByteArray where = code.toUtf8();
            const pa::PurchaseDeal deal = pa::dealFromRecord(r);
            // The arithmetic has to accept the deal before its figures are compared. The deal code
            // is the message, because all purchases share this one loop.
            QVERIFY2(pa::refusal(deal).isEmpty(), where);
            QCOMPARE(deal.rateToAssociate.has_value(), r.value(QStringLiteral("has_ba")).toBool());
            const pa::PurchaseFigures f = pa::compute(deal);
            QCOMPARE(paise(r, "total_buy_payment"), f.totalPaise);
            QCOMPARE(paise(r, "due_payment_vendor"), f.dueVendorPaise);
            QCOMPARE(paise(r, "due_payment_ba"), f.dueAssociatePaise);
            if (f.viaAssociate)
                QCOMPARE(paise(r, "ba_tds_amount"), f.associateTdsPaise);
            // The copy drops the recorded stamp duty so that compute() has to work it out. The
            // figures above use the deal as recorded.
            pa::PurchaseDeal unstamped = deal;
            unstamped.stampDutyPaise.reset();
            QCOMPARE(paise(r, "stamp_duty_value"), pa::compute(unstamped).stampDutyPaise);

            const qint64 supplier = r.value(QStringLiteral("supplier")).toInteger();
            // Comes before the lookups because value() on an unknown id returns an empty object
            // instead of failing.
            QVERIFY2(vendors.contains(supplier), where);
            QCOMPARE(r.value(QStringLiteral("vendor_code")),
                     vendors.value(supplier).value(QStringLiteral("code")));
            QCOMPARE(r.value(QStringLiteral("supplier_name")),
                     vendors.value(supplier).value(QStringLiteral("name")));

            QUrlQuery query;
            query.addQueryItem(QStringLiteral("supplier"), QString::number(supplier));
            query.addQueryItem(QStringLiteral("deal_date"),
                               r.value(QStringLiteral("deal_date")).toString());
            query.addQueryItem(QStringLiteral("quantity"), QString::number(deal.quantity));
            query.addQueryItem(QStringLiteral("landing_rate"), pa::microsText(deal.landingRate));
            // The associate's rate is sent only when the deal has one, so a direct purchase is
            // previewed without that parameter.
            if (deal.rateToAssociate)
                query.addQueryItem(QStringLiteral("landing_rate_to_ba"),
                                   pa::microsText(*deal.rateToAssociate));
            const QString mode = r.value(QStringLiteral("vendor_tds_mode")).toString();
            query.addQueryItem(QStringLiteral("tds_mode"), mode);
            const QJsonObject preview = fetchJson(QStringLiteral("/api/crm/vendor-tds-preview/?") +
                                                      query.toString(QUrl::FullyEncoded),
                                                  "crm.admin")
                                            .toObject();
            // An empty preview would read as 0 paise and so agree with a purchase that has no
            // vendor TDS.
            QVERIFY2(!preview.isEmpty(), where);
            QCOMPARE(paise(r, "vendor_tds_amount"), paise(preview, "tds_amount"));
            QCOMPARE(r.value(QStringLiteral("vendor_tds_percent")).toDouble(),
                     preview.value(QStringLiteral("tds_percent")).toDouble());

            // Only pending purchases go on to the edit; the rest are finished once their figures
            // agree.
            if (r.value(QStringLiteral("status")) != QJsonValue(QStringLiteral("PENDING")))
                continue;
            // Sends back the values already on record. The server is shared by the whole class, so
            // the edit should leave the purchase as the other tests expect it.
            const QJsonObject edit{{QStringLiteral("stamp_duty_paid_by"),
                                    r.value(QStringLiteral("stamp_duty_paid_by"))},
                                   {QStringLiteral("vendor_tds_mode"), mode}};
            const Answer a = fetch("PATCH",
                                   QStringLiteral("/api/crm/share-purchases/%1/edit-charges/")
                                       .arg(r.value(QStringLiteral("id")).toInteger()),
                                   "crm.admin", QJsonDocument(edit).toJson());
            QCOMPARE(a.status, 200);
            const QJsonObject charges = QJsonDocument::fromJson(a.body).object();
            // Amounts are compared in paise rather than as JSON values, and the failing key is the
            // message.
            for (const char *key : {"stamp_duty_value", "vendor_tds_amount", "total_buy_payment",
                                    "due_payment_vendor", "net_payable"})
                QVERIFY2(paise(charges, key) == paise(r, key), key);
        }
    }

    // Each deal note a purchase names is served as a one-page PDF of that deal.
    void dealNotesAreServed()
    {
        // Counts the notes actually opened, so the test cannot pass when no purchase names one.
        int notes = 0;
        for (const QJsonValue &row :
             fetchJson(QStringLiteral("/api/crm/share-purchases/"), "crm.admin").toArray()) {
            const QJsonObject r = row.toObject();
            const QString note = r.value(QStringLiteral("buy_deal_note_pdf")).toString();
            if (note.isEmpty())
                continue;
            ++notes;
            const Answer a = fetch("GET", note, "crm.admin");
            QCOMPARE(a.status, 200);
            QCOMPARE(a.contentType, QByteArray("application/pdf"));
            // The buffer has to be open before the load and outlive the document that reads from
            // it. Declared first, it is destroyed last.
            QBuffer buffer;
            buffer.setData(a.body);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument pdf;
            pdf.load(&buffer);
            QCOMPARE(pdf.status(), QPdfDocument::Status::Ready);
            QCOMPARE(pdf.pageCount(), 1);
            // A valid one-page PDF could still be another deal's; the title has to end with this
            // purchase's code.
            QVERIFY(pdf.metaData(QPdfDocument::MetaDataField::Title)
                        .toString()
                        .endsWith(r.value(QStringLiteral("deal_code")).toString()));
        }
        QVERIFY(notes > 0);
    }

    void activityEventsAreRecorded()
    {
        const Answer a = fetch("POST", QStringLiteral("/api/auth/activity/event/"), "crm.admin",
                               R"({"event": "export", "label": "Buy Shares Excel", "count": 6})");
        // Any 2xx status will do, as only acceptance matters here; the answer's body explains a
        // refusal.
        QVERIFY2(a.status >= 200 && a.status < 300, a.body.constData());
    }
};

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp file, not
// in a header.
NORVANE_TEST(TstDevServerFixtures)
#include "tst_devserver_fixtures.moc"
