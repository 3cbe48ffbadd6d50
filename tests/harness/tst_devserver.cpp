/*
 * Runs the development backend as a real process over fixtures written for the purpose, and checks
 * its answers, its log output and its exit codes. initTestCase writes route and data files into a
 * temporary folder and starts one server, which the route, handler, log and delay tests share
 * through fetch. Tests that read the no-route list, reset records, set faults or expect a refused
 * start run a process of their own, so that what other tests left behind does not reach them.
 * Requests block in QCoro::waitFor, whose event loop also lets the output of a started server
 * arrive in its out and err.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace devserver_test;

namespace {

// The length is given because the data ends in zero bytes: built from the pointer alone, the array
// would stop at the first of them and hold 8 bytes instead of 10.
const QByteArray pngBytes("\x89PNG\r\n\x1a\n\0\0", 10);

} // namespace

class TstDevServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A subfolder of m_dir, filled once by initTestCase. countsRequestsWithoutRoute and
    // portInUseIsRefused start further servers on it, so a change to its routes reaches those
    // tests as well.
    QString m_fixtures;
    // Declared after m_dir and so destroyed before it: the process is stopped before the folder it
    // was started on is removed.
    DevServer m_server;
    QNetworkAccessManager m_nam;

    // Sends one request to the shared server and waits for the answer. The authorization is the
    // whole header value, "Bearer " included, so that a test can send a malformed token or none;
    // call, in contrast, signs each request with bearerFor.
    Answer fetch(const QByteArray &method, const QString &path, const QByteArray &body = {},
                 const QByteArray &authorization = {})
    {
        QNetworkRequest request(m_server.url(path));
        // Any body is labelled as JSON, even the "username=demo" of the row that sends something
        // else.
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        return QCoro::waitFor(send(m_nam, request, method, body));
    }

private slots:
    // The files must be in place before the server starts, because it checks at its start that the
    // files its routes name exist.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixtures = m_dir.filePath(QStringLiteral("fixtures"));
        // The first route that matches answers, so narrow routes stand above wide ones: the login
        // of demo above the 400 for other logins, and the menu of ann above the HRMS menu, above
        // the 403. A wide route moved up would hide those below it. The method "post" has to match
        // POST although written in lower case, and a route without a status answers 200 when it
        // serves a file.
        writeFile(m_fixtures, QStringLiteral("routes.json"), R"([
  {"method": "GET", "path": "/api/health/", "status": 200, "file": "health.json"},
  {"method": "post", "path": "/api/auth/login/", "status": 200, "file": "auth/login_ok.json",
   "match_body": {"username": "demo"}},
  {"method": "POST", "path": "/api/auth/login/", "status": 400, "file": "auth/login_bad.json"},
  {"method": "GET", "path": "/api/media/", "path_prefix": true, "file": "media/photo.png"},
  {"method": "DELETE", "path": "/api/items/3/", "status": 204},
  {"method": "GET", "path": "/api/slow/", "file": "health.json", "delay_ms": 400},
  {"method": "GET", "path": "/api/menu/", "match_query": {"portal": "HRMS"}, "match_user": "ann",
   "file": "menu/ann.json"},
  {"method": "GET", "path": "/api/menu/", "match_query": {"portal": "HRMS"},
   "file": "menu/hrms.json"},
  {"method": "GET", "path": "/api/menu/", "status": 403, "file": "menu/none.json"},
  {"method": "GET", "path": "/api/lists/", "files": ["sales.json", "entities.json"]},
  {"method": "GET", "path": "/api/tds/", "handler": "vendor_tds_preview",
   "data": {"tds": "tds.json"}},
  {"method": "PATCH", "path": "/api/crm/share-purchases/", "path_prefix": true,
   "handler": "purchase_edit_charges", "data": {"tds": "tds.json", "purchases": "purchases.json"}},
  {"method": "POST", "path": "/api/crm/share-entities/", "handler": "create_share_entity",
   "data": {"entities": "entities.json"}}
])");
        // Extra route files: read after routes.json, so its routes match first.
        writeFile(m_fixtures, QStringLiteral("routes.d/b_sales.json"), R"([
  {"method": "GET", "path": "/api/sales/", "status": 200, "file": "sales.json"},
  {"method": "GET", "path": "/api/health/", "status": 500, "file": "sales.json"}
])");
        // Written after b_sales.json but read before it, since the names set the order: GET
        // /api/sales/ gets the 202 of this file, not the 200 of the other.
        writeFile(
            m_fixtures, QStringLiteral("routes.d/a_other.json"),
            R"([{"method": "GET", "path": "/api/sales/", "status": 202, "file": "sales.json"}])");
        writeFile(m_fixtures, QStringLiteral("sales.json"), R"([{"id": 1}])");
        writeFile(m_fixtures, QStringLiteral("entities.json"),
                  R"([{"id": 4, "name": "Alpha LLP"}, {"id": 9, "name": "Beta Pvt Ltd"}])");
        writeFile(m_fixtures, QStringLiteral("menu/ann.json"), R"(["ann"])");
        writeFile(m_fixtures, QStringLiteral("menu/hrms.json"), R"(["hrms"])");
        writeFile(m_fixtures, QStringLiteral("menu/none.json"), R"({"detail": "No access"})");
        // Vendor 7 has 10,000.00 of room under the threshold, 8 is over it, 9 far under.
        writeFile(m_fixtures, QStringLiteral("tds.json"), R"({"threshold": 5000000,
  "tds_percent": 0.1, "purchased_this_year": {"7": 4990000, "8": 6000000, "9": 0}})");
        // Purchase 5 is the pending one whose figures editsPurchaseCharges_data works out; 6 is
        // approved and there to be refused. Rates stand both as text ("200.00") and as numbers
        // (150), and the handler has to read both.
        writeFile(m_fixtures, QStringLiteral("purchases.json"), R"([
  {"id": 5, "status": "PENDING", "supplier": 7, "quantity": 100, "landing_rate": "200.00",
   "landing_rate_to_ba": 150, "due_payment_ba": 49.0, "due_payment_introducer": 10},
  {"id": 6, "status": "APPROVED", "supplier": 9, "quantity": 10, "landing_rate": 10}
])");
        writeFile(m_fixtures, QStringLiteral("health.json"), R"({"status": "ok"})");
        writeFile(m_fixtures, QStringLiteral("auth/login_ok.json"), R"({"token": "t1"})");
        writeFile(m_fixtures, QStringLiteral("auth/login_bad.json"),
                  R"({"detail": "Invalid credentials"})");
        writeFile(m_fixtures, QStringLiteral("media/photo.png"), pngBytes);
        // Started without --no-delays, since holdsBackDelayedRoutes needs the 400 ms of /api/slow/
        // to be real.
        QVERIFY2(m_server.start(m_fixtures), m_server.err.constData());
    }

    void answersRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("contentType");

        // Bodies are compared byte for byte. A single file is sent as it stands, with the space
        // after its colon, while JSON the server writes itself, such as the "Not found" answer, is
        // compact.
        const QByteArray json("application/json");
        QTest::newRow("route") << QByteArray("GET") << "/api/health/" << QByteArray() << 200
                               << QByteArray(R"({"status": "ok"})") << json;
        QTest::newRow("query ignored") << QByteArray("GET") << "/api/health/?page=2" << QByteArray()
                                       << 200 << QByteArray(R"({"status": "ok"})") << json;
        QTest::newRow("body field matches")
            << QByteArray("POST") << "/api/auth/login/"
            << QByteArray(R"({"username": "demo", "password": "x"})") << 200
            << QByteArray(R"({"token": "t1"})") << json;
        QTest::newRow("body field differs")
            << QByteArray("POST") << "/api/auth/login/" << QByteArray(R"({"username": "other"})")
            << 400 << QByteArray(R"({"detail": "Invalid credentials"})") << json;
        // A body that cannot be parsed fails match_body like a wrong field does, so the request
        // falls through to the second login route instead of ending in an error of its own.
        QTest::newRow("body not json")
            << QByteArray("POST") << "/api/auth/login/" << QByteArray("username=demo") << 400
            << QByteArray(R"({"detail": "Invalid credentials"})") << json;
        QTest::newRow("prefix") << QByteArray("GET") << "/api/media/7/photo.png" << QByteArray()
                                << 200 << pngBytes << QByteArray("image/png");
        // Without a file there is neither a body nor a content type.
        QTest::newRow("no file") << QByteArray("DELETE") << "/api/items/3/" << QByteArray() << 204
                                 << QByteArray() << QByteArray();
        // A known path with a method it has no route for counts as no route: the answer is 404,
        // not 405.
        QTest::newRow("other method") << QByteArray("PUT") << "/api/health/" << QByteArray() << 404
                                      << QByteArray(R"({"detail":"Not found"})") << json;
        QTest::newRow("exact path") << QByteArray("GET") << "/api/health/x" << QByteArray() << 404
                                    << QByteArray(R"({"detail":"Not found"})") << json;
        QTest::newRow("unknown") << QByteArray("GET") << "/api/missing/" << QByteArray() << 404
                                 << QByteArray(R"({"detail":"Not found"})") << json;
        // The arrays of sales.json and entities.json are joined in the order the route lists them.
        // The result is written anew, hence the compact form, unlike the text of the files.
        QTest::newRow("lists of files as one")
            << QByteArray("GET") << "/api/lists/" << QByteArray() << 200
            << QByteArray(R"([{"id":1},{"id":4,"name":"Alpha LLP"},{"id":9,"name":"Beta Pvt Ltd"}])")
            << json;
    }

    void answersRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, contentType);
        // send prints a warning for an answer marked as having no route. It is announced for the
        // 404 rows only, because Qt Test fails a test whose expected message never comes.
        if (status == 404)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^devserver: no route for ")));
        const Answer a = fetch(method, path, body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, answer);
        QCOMPARE(a.contentType, contentType);
    }

    // The same path answers by the query and by the user the bearer token names.
    void matchesQueryAndUser_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        const QByteArray ann = bearerFor("ann");
        // Both conditions of the first menu route hold here; the rows below break one at a time
        // and land on a later route.
        QTest::newRow("query and user")
            << "/api/menu/?portal=HRMS" << ann << 200 << QByteArray(R"(["ann"])");
        QTest::newRow("other user")
            << "/api/menu/?portal=HRMS" << bearerFor("bob") << 200 << QByteArray(R"(["hrms"])");
        QTest::newRow("no token") << "/api/menu/?portal=HRMS" << QByteArray() << 200
                                  << QByteArray(R"(["hrms"])");
        // A token without a readable payload names no user. The request is then treated like one
        // without a token and gets the general HRMS menu, not an error.
        QTest::newRow("token not a JWT") << "/api/menu/?portal=HRMS" << QByteArray("Bearer ann")
                                         << 200 << QByteArray(R"(["hrms"])");
        // Being ann is not enough: with another portal neither HRMS route matches, and the last
        // menu route, which sets no condition, answers 403.
        QTest::newRow("other query value")
            << "/api/menu/?portal=CRM" << ann << 403 << QByteArray(R"({"detail": "No access"})");
        QTest::newRow("value compared exactly")
            << "/api/menu/?portal=hrms" << ann << 403 << QByteArray(R"({"detail": "No access"})");
        QTest::newRow("no query") << "/api/menu/" << ann << 403
                                  << QByteArray(R"({"detail": "No access"})");
        // %48 is an encoded H, so the value is HRMS once decoded. The parameter x, which no route
        // asks for, does not prevent the match.
        QTest::newRow("encoded value")
            << "/api/menu/?portal=%48RMS&x=1" << ann << 200 << QByteArray(R"(["ann"])");
    }

    void matchesQueryAndUser()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        const Answer a = fetch("GET", path, {}, authorization);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, answer);
    }

    // The vendor TDS preview worked out from the query: vendor 7 crosses the threshold with
    // the deal, 8 is over it already, 9 stays under it.
    void previewsVendorTds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");

        // over tells whether the year's purchases with this deal pass the threshold, and applies
        // whether tax is taken; the two differ once the mode is APPLY or NONE. taxable is the part
        // of the deal above the threshold, whatever the mode.
        const auto preview = [](double percent, double amount, bool over, bool applies,
                                double taxable, double deal) {
            return QJsonObject{{"tds_percent", percent},   {"tds_amount", amount},
                               {"over_limit", over},       {"tds_applies", applies},
                               {"taxable_value", taxable}, {"deal_value", deal}};
        };
        const QString deal = QStringLiteral("deal_date=2025-03-06&quantity=100&landing_rate=200");
        // The deal is 100 x 200 = 20,000. With the 4,990,000 already bought it makes 5,010,000,
        // which is 10,000 above the threshold, and 0.1% of that part is 10.
        QTest::newRow("auto, crossing") << "supplier=7&" + deal + "&tds_mode=AUTO" << 200
                                        << preview(0.1, 10, true, true, 10000, 20000);
        // The threshold was passed before this deal, so the whole 20,000 is taxed, giving 20.
        QTest::newRow("auto, over") << "supplier=8&" + deal + "&tds_mode=AUTO" << 200
                                    << preview(0.1, 20, true, true, 20000, 20000);
        QTest::newRow("auto, under") << "supplier=9&" + deal + "&tds_mode=AUTO" << 200
                                     << preview(0, 0, false, false, 0, 20000);
        // APPLY taxes the whole deal although the threshold is not reached: 0.1% of 20,000 is 20,
        // while taxable_value stays 0.
        QTest::newRow("apply, under") << "supplier=9&" + deal + "&tds_mode=APPLY" << 200
                                      << preview(0.1, 20, false, true, 0, 20000);
        // NONE takes no tax but still reports the limit as passed and the 20,000 that lies above
        // it.
        QTest::newRow("none, over") << "supplier=8&" + deal + "&tds_mode=NONE" << 200
                                    << preview(0, 0, true, false, 20000, 20000);
        // The rate to the associate replaces the landing rate in the deal value: 100 x 150 =
        // 15,000. That passes the threshold by 5,000, so the TDS is 5.
        QTest::newRow("via associate")
            << "supplier=7&" + deal + "&landing_rate_to_ba=150&tds_mode=AUTO" << 200
            << preview(0.1, 5, true, true, 5000, 15000);
        // 12.345 x 333 = 4,110.885: the value rounds half up to the paisa, TDS from the exact
        // value.
        QTest::newRow("rounding") << QStringLiteral("supplier=9&deal_date=2025-03-06&quantity=333&"
                                                    "landing_rate=12.345&tds_mode=APPLY")
                                  << 200 << preview(0.1, 4.11, false, true, 0, 4110.89);
        // %2C is an encoded comma, so grouped numbers must be read as well: 1,000 shares at
        // 1,050.50 make 1,050,500, and 0.1% of it is 1,050.50.
        QTest::newRow("grouped text")
            << QStringLiteral("supplier=8&deal_date=2025-03-06&quantity=1%2C000&"
                              "landing_rate=1%2C050.50&tds_mode=AUTO")
            << 200 << preview(0.1, 1050.5, true, true, 1050500, 1050500);

        // A refusal carries its text under "error". A vendor that does not exist gives 404, a
        // value that cannot be used 400.
        const auto error = [](const char *text) { return QJsonObject{{"error", text}}; };
        QTest::newRow("unknown vendor")
            << "supplier=70&" + deal + "&tds_mode=AUTO" << 404 << error("Unknown vendor");
        QTest::newRow("associate above landing")
            << "supplier=7&" + deal + "&landing_rate_to_ba=201&tds_mode=AUTO" << 400
            << error("Rate to Associate cannot be above the Landing Rate");
        QTest::newRow("fraction of a share")
            << QStringLiteral("supplier=7&deal_date=2025-03-06&quantity=12.5&landing_rate=200&"
                              "tds_mode=AUTO")
            << 400 << error("Quantity must be a whole number of shares, at least 1");
        QTest::newRow("no landing rate")
            << QStringLiteral("supplier=7&deal_date=2025-03-06&quantity=10&landing_rate=&"
                              "tds_mode=AUTO")
            << 400 << error("Landing Rate must be above 0");
        QTest::newRow("unknown mode") << "supplier=7&" + deal + "&tds_mode=SOMETIMES" << 400
                                      << error("Vendor TDS mode must be AUTO, APPLY or NONE");
        // The date is accepted in ISO order only; a day-first date is refused rather than
        // reinterpreted.
        QTest::newRow("bad date")
            << QStringLiteral("supplier=7&deal_date=06-03-2025&quantity=10&landing_rate=2&"
                              "tds_mode=AUTO")
            << 400 << error("deal_date must be a date (yyyy-MM-dd)");
    }

    void previewsVendorTds()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        const Answer a = fetch("GET", QStringLiteral("/api/tds/?") + query);
        QCOMPARE(a.status, status);
        // Parsed before comparing, so the order of the keys and the spacing of the answer do not
        // matter.
        QCOMPARE(QJsonDocument::fromJson(a.body).object(), answer);
    }

    // Changing the charges of a pending purchase works its charges and dues out again.
    void editsPurchaseCharges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");

        // Vendor value 150 x 100 = 15,000.00: stamp duty 2.25; vendor 7 crosses the threshold
        // by 5,000.00 with it.
        const auto charges = [](const char *payer, const char *mode, double tdsPercent, double tds,
                                double total, double dueVendor, double net) {
            // The duty is the same in each row because it depends on the vendor value alone:
            // 0.015% of 15,000 is 2.25. The payer only decides which of the sums below it enters.
            return QJsonObject{{"id", 5},
                               {"message", "Charges updated"},
                               {"stamp_duty_paid_by", payer},
                               {"vendor_tds_mode", mode},
                               {"stamp_duty_percent", 0.015},
                               {"stamp_duty_value", 2.25},
                               {"vendor_tds_percent", tdsPercent},
                               {"vendor_tds_amount", tds},
                               {"total_buy_payment", total},
                               {"due_payment_vendor", dueVendor},
                               {"net_payable", net}};
        };
        const QString path = QStringLiteral("/api/crm/share-purchases/5/edit-charges/");
        // The total is the landing value, 100 x 200 = 20,000, plus the duty of 2.25. The vendor is
        // due 15,000 - 15 + 2.25 = 14,987.25, and the net adds the 49 and 10 the purchase holds as
        // due_payment_ba and due_payment_introducer: 15,046.25.
        QTest::newRow("company pays, apply")
            << path << QByteArray(R"({"stamp_duty_paid_by": "SELF", "vendor_tds_mode": "APPLY"})")
            << 200 << charges("SELF", "APPLY", 0.1, 15, 20002.25, 14987.25, 15046.25);
        // When the vendor pays, the duty enters neither the total nor the due. AUTO taxes only the
        // 5,000 above the threshold, so the vendor is due 15,000 - 5 = 14,995, and with the other
        // 59 the net is 15,054.
        QTest::newRow("vendor pays, auto")
            << path << QByteArray(R"({"stamp_duty_paid_by": "VENDOR", "vendor_tds_mode": "AUTO"})")
            << 200 << charges("VENDOR", "AUTO", 0.1, 5, 20000, 14995, 15054);
        QTest::newRow("vendor pays, none")
            << path << QByteArray(R"({"stamp_duty_paid_by": "VENDOR", "vendor_tds_mode": "NONE"})")
            << 200 << charges("VENDOR", "NONE", 0, 0, 20000, 15000, 15059);

        const auto error = [](const char *text) { return QJsonObject{{"error", text}}; };
        // The status is what refuses this one: the body is valid and the purchase exists.
        QTest::newRow("approved purchase")
            << QStringLiteral("/api/crm/share-purchases/6/edit-charges/")
            << QByteArray(R"({"stamp_duty_paid_by": "SELF", "vendor_tds_mode": "NONE"})") << 400
            << error("Only a pending purchase can have its charges changed");
        QTest::newRow("unknown purchase")
            << QStringLiteral("/api/crm/share-purchases/99/edit-charges/")
            << QByteArray(R"({"stamp_duty_paid_by": "SELF", "vendor_tds_mode": "NONE"})") << 404
            << error("No purchase with this id");
        QTest::newRow("unknown payer")
            << path << QByteArray(R"({"stamp_duty_paid_by": "BROKER", "vendor_tds_mode": "NONE"})")
            << 400 << error("Stamp duty is paid by VENDOR or SELF");
        // The path still lies under the prefix of the PATCH route, so the route matches and the
        // 404 is its handler's own. That is why editsPurchaseCharges expects no warning about a
        // missing route, as answersRoutes does.
        QTest::newRow("other path")
            << QStringLiteral("/api/crm/share-purchases/5/")
            << QByteArray(R"({"stamp_duty_paid_by": "SELF", "vendor_tds_mode": "NONE"})") << 404
            << error("Not found");
    }

    void editsPurchaseCharges()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        const Answer a = fetch("PATCH", path, body);
        QCOMPARE(a.status, status);
        QCOMPARE(QJsonDocument::fromJson(a.body).object(), answer);
    }

    void createsShareEntities_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        // The new id is one above the highest in entities.json, 9, and the name comes back without
        // its outer spaces.
        QTest::newRow("next id, name trimmed")
            << QByteArray(R"({"name": "  Gamma Holdings "})") << 201
            << QJsonObject{{"id", 10}, {"name", "Gamma Holdings"}};
        // Names are compared without regard to case: "alpha llp" is taken by "Alpha LLP".
        QTest::newRow("name taken")
            << QByteArray(R"({"name": "alpha llp"})") << 400
            << QJsonObject{{"error", "An entity with this name already exists"}};
        // Spaces alone trim to nothing and count as no name.
        QTest::newRow("blank name") << QByteArray(R"({"name": "  "})") << 400
                                    << QJsonObject{{"error", "Entity name is required"}};
    }

    void createsShareEntities()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        const Answer a = fetch("POST", QStringLiteral("/api/crm/share-entities/"), body);
        QCOMPARE(a.status, status);
        QCOMPARE(QJsonDocument::fromJson(a.body).object(), answer);
    }

    // Each request answered "no route" is counted and listed, and the test that sent it is told.
    void countsRequestsWithoutRoute()
    {
        // A server of its own, because the shared one has already listed the 404 requests of other
        // tests and the list must begin empty.
        DevServer server;
        QVERIFY(server.start(m_fixtures));
        QCOMPARE(noRouteRequests(m_nam, server), QStringList());
        // send names only the path in its warning, so the ?page=2 of the request below is missing
        // here. The backend's list leaves the query out too.
        QTest::ignoreMessage(QtWarningMsg, "devserver: no route for GET /api/nowhere/");
        QTest::ignoreMessage(QtWarningMsg, "devserver: no route for PUT /api/health/");
        QCOMPARE(call(m_nam, server, "ann", "GET", QStringLiteral("/api/nowhere/?page=2")).status,
                 404);
        QCOMPARE(call(m_nam, server, "ann", "GET", QStringLiteral("/api/health/")).status, 200);
        QCOMPARE(call(m_nam, server, "ann", "PUT", QStringLiteral("/api/health/")).status, 404);
        // The list holds the two failed requests in the order they were sent. The answered GET is
        // not in it, and neither is the earlier read of the list itself.
        QCOMPARE(noRouteRequests(m_nam, server), QStringList({QStringLiteral("GET /api/nowhere/"),
                                                              QStringLiteral("PUT /api/health/")}));
        // Read once more as raw JSON, since noRouteRequests returns the texts and drops the count
        // beside them.
        const QJsonObject list =
            getJson(m_nam, server, "ann", QStringLiteral("/__devserver/no-route")).object();
        QCOMPARE(list.value(QLatin1String("count")).toInt(), 2);
    }

    // A second server on a port in use refuses to start instead of sharing it (and taking half
    // of the first one's requests).
    void portInUseIsRefused()
    {
        DevServer first;
        QVERIFY2(first.start(m_fixtures), first.ending().toUtf8().constData());
        // Run as a bare QProcess because DevServer asks for port 0, any free port, and this one
        // must be given the port that first already holds.
        QProcess second;
        second.start(QStringLiteral(NORVANE_DEVSERVER_EXE),
                     {QStringLiteral("--port"), QString::number(first.port),
                      QStringLiteral("--fixtures"), m_fixtures});
        // Still running after ten seconds means it took the port. It is ended before QFAIL, which
        // leaves the test at once.
        if (!second.waitForFinished(10000)) {
            second.kill();
            second.waitForFinished();
            QFAIL("the second server started on a port in use");
        }
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("cannot listen"));
        // The refused start must leave the first server answering.
        QCOMPARE(call(m_nam, first, "ann", "GET", QStringLiteral("/api/health/")).status, 200);
    }

    // The walk's reset puts the records back as the data files hold them: a create, an update
    // and a delete are undone.
    void resetPutsRecordsBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Four routes work on one collection, and {id} in a path picks the record to update or
        // delete. The GET therefore shows what the three writes did, and what the reset undid.
        writeFile(dir.path(), QStringLiteral("routes.json"), R"([
  {"method": "GET", "path": "/api/notes/", "view": "list", "collection": "notes"},
  {"method": "POST", "path": "/api/notes/", "view": "create", "collection": "notes", "status": 201},
  {"method": "PATCH", "path": "/api/notes/{id}/", "view": "update", "collection": "notes", "merge_body": true},
  {"method": "DELETE", "path": "/api/notes/{id}/", "view": "delete", "collection": "notes", "status": 204}
])");
        writeFile(
            dir.path(), QStringLiteral("data/notes.json"),
            R"({"collections": {"notes": [{"id": 1, "text": "Call back"}, {"id": 2, "text": "Sent deck"}]}})");
        DevServer server;
        QVERIFY2(server.start(dir.path()), server.err.constData());
        const QJsonDocument before = getJson(m_nam, server, "ann", QStringLiteral("/api/notes/"));
        // An answer that is not JSON parses to a null document. Two of those compare equal, so
        // without this check the comparison after the reset could pass with nothing read.
        QVERIFY(!before.isNull());
        QCOMPARE(call(m_nam, server, "ann", "POST", QStringLiteral("/api/notes/"),
                      {{QStringLiteral("text"), QStringLiteral("New")}})
                     .status,
                 201);
        QCOMPARE(call(m_nam, server, "ann", "PATCH", QStringLiteral("/api/notes/1/"),
                      {{QStringLiteral("text"), QStringLiteral("Changed")}})
                     .status,
                 200);
        QCOMPARE(call(m_nam, server, "ann", "DELETE", QStringLiteral("/api/notes/2/")).status, 204);
        // Shows that the writes took effect; otherwise the records being equal after the reset
        // would prove nothing.
        QVERIFY(getJson(m_nam, server, "ann", QStringLiteral("/api/notes/")) != before);
        QCOMPARE(call(m_nam, server, "ann", "POST", QStringLiteral("/__devserver/reset")).status,
                 200);
        QCOMPARE(getJson(m_nam, server, "ann", QStringLiteral("/api/notes/")), before);
        // Confirms that each request above found its route, and that the reset call is not counted
        // as a request without one.
        QCOMPARE(noRouteRequests(m_nam, server), QStringList());
    }

    // A fault fails the requests of its method whose path holds its text, with its status,
    // while the others answer; a fault without a path is refused, and a delete clears them.
    void faultsFailTheirRequestsAlone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // /api/tasks/ lists the same collection as /api/notes/, so when it still answers 200
        // below, the fault is shown to go by the path and not by the data behind it.
        writeFile(dir.path(), QStringLiteral("routes.json"), R"([
  {"method": "GET", "path": "/api/notes/", "view": "list", "collection": "notes"},
  {"method": "GET", "path": "/api/tasks/", "view": "list", "collection": "notes"},
  {"method": "POST", "path": "/api/notes/", "view": "create", "collection": "notes", "status": 201}
])");
        writeFile(dir.path(), QStringLiteral("data/notes.json"),
                  R"({"collections": {"notes": [{"id": 1, "text": "Call back"}]}})");
        DevServer server;
        QVERIFY2(server.start(dir.path()), server.err.constData());
        const QString faults = QStringLiteral("/__devserver/faults");
        QCOMPARE(call(m_nam, server, "ann", "POST", faults, {{"path", "/notes"}, {"method", "get"},
                                                             {"status", 503}})
                     .status,
                 200);
        QCOMPARE(call(m_nam, server, "ann", "GET", QStringLiteral("/api/notes/")).status, 503);
        QCOMPARE(call(m_nam, server, "ann", "GET", QStringLiteral("/api/tasks/")).status, 200);
        // The path is the one that just failed with 503; only the method differs, and the create
        // goes through.
        QCOMPARE(call(m_nam, server, "ann", "POST", QStringLiteral("/api/notes/"),
                      {{QStringLiteral("text"), QStringLiteral("New")}})
                     .status,
                 201);
        QCOMPARE(call(m_nam, server, "ann", "POST", faults, {{"status", 500}}).status, 400);
        // A path alone is not enough: a status of 200 is no failure and is refused too.
        QCOMPARE(call(m_nam, server, "ann", "POST", faults, {{"path", "/x"}, {"status", 200}}).status,
                 400);
        const QJsonArray listed =
            getJson(m_nam, server, "ann", faults).object().value("faults").toArray();
        // The two refused faults left nothing behind. The one that is held was sent with "get" and
        // is listed as GET, so the method is brought to upper case.
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().toObject().value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(call(m_nam, server, "ann", "DELETE", faults).status, 200);
        // The path that answered 503 answers again once the faults are cleared.
        QCOMPARE(call(m_nam, server, "ann", "GET", QStringLiteral("/api/notes/")).status, 200);
        QCOMPARE(noRouteRequests(m_nam, server), QStringList());
    }

    void logsRequestsWithoutSecrets()
    {
        // Each call covers a single warning, and two of the requests below have no route:
        // /api/not-there/ and the one with the encoded line break.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^devserver: no route for ")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^devserver: no route for ")));
        // Each secret travels by its own way: the password in the body, one token in the
        // Authorization header, the other in the query of the next request.
        fetch("POST", QStringLiteral("/api/auth/login/"),
              R"({"username": "demo", "password": "pw-secret-1"})", "Bearer tok-secret-2");
        fetch("GET", QStringLiteral("/api/not-there/?token=q-secret-3"), {}, "Bearer tok-secret-2");
        // A decoded line break cannot forge a log line.
        QCOMPARE(fetch("GET", QStringLiteral("/api/evil%0AFORGED%20200/")).status, 404);
        // DevServer collects output only while the event loop runs, so wait until the text of the
        // last request has arrived before reading the logs.
        QVERIFY(QTest::qWaitFor([&] { return m_server.err.contains("/api/evil"); }, 5000));
        // The line break is logged as "?" and %20 as a space, so the whole path stays on one line,
        // with the true status 404 at its end and not the 200 it carries.
        QVERIFY2(m_server.out.contains("GET /api/evil?FORGED 200/ 404\n"),
                 m_server.out.constData());
        QVERIFY(!m_server.out.contains("\nFORGED"));
        QVERIFY2(m_server.out.contains("POST /api/auth/login/ 200\n"), m_server.out.constData());
        QVERIFY2(m_server.out.contains("GET /api/not-there/ 404\n"), m_server.out.constData());
        QVERIFY2(m_server.err.contains("no route for GET /api/not-there/"),
                 m_server.err.constData());
        // "Bearer" is among them to catch a header logged in part. out and err hold what the
        // shared server has written since initTestCase, so the signed requests of earlier tests
        // are covered as well.
        for (const QByteArray secret : {"pw-secret-1", "tok-secret-2", "q-secret-3", "Bearer"}) {
            QVERIFY2(!m_server.out.contains(secret), secret.constData());
            QVERIFY2(!m_server.err.contains(secret), secret.constData());
        }
    }

    void holdsBackDelayedRoutes()
    {
        QElapsedTimer clock;
        // Started before the request is sent, so the measured time includes the whole delay. Only
        // the lower bound is checked, as a slow machine may take longer.
        clock.start();
        QCOMPARE(fetch("GET", QStringLiteral("/api/slow/")).status, 200);
        QVERIFY(clock.elapsed() >= 400);
    }

    void refusesBadRouteFiles_data()
    {
        QTest::addColumn<QByteArray>("routes");
        QTest::addColumn<QByteArray>("hint");
        // refusesBadRouteFiles does write this file, beside the fixtures folder, so it is refused
        // for its place and not for being absent.
        QTest::newRow("outside the folder")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "../outside.json"}])")
            << QByteArray("outside the fixtures folder");
        QTest::newRow("absolute file")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "/etc/hostname"}])")
            << QByteArray("outside the fixtures folder");
        QTest::newRow("missing file")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "nope.json"}])")
            << QByteArray("nope.json");
        QTest::newRow("unknown method")
            << QByteArray(R"([{"method": "FETCH", "path": "/x/"}])") << QByteArray("\"method\"");
        QTest::newRow("not a list")
            << QByteArray(R"({"method": "GET"})") << QByteArray("list of routes");
        // Text that cannot be parsed gets the same message as JSON of another shape.
        QTest::newRow("broken json") << QByteArray("[{") << QByteArray("list of routes");
        QTest::newRow("unknown handler")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "handler": "magic"}])")
            << QByteArray("\"handler\" must be one of");
        QTest::newRow("handler without its data")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "handler": "vendor_tds_preview"}])")
            << QByteArray("needs the data file \"tds\"");
        QTest::newRow("handler data outside the folder")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "handler": "vendor_tds_preview",
                               "data": {"tds": "../outside.json"}}])")
            << QByteArray("outside the fixtures folder");
        // a.json is never written, yet the hint expected is the clash of the two keys and not a
        // missing file.
        QTest::newRow("file and handler")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "a.json",
                               "handler": "vendor_tds_preview", "data": {"tds": "a.json"}}])")
            << QByteArray("either \"file\" or \"handler\"");
        // This file exists inside the folder but holds an object, while "files" joins arrays; the
        // message has to name it.
        QTest::newRow("files not lists")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "files": ["outside2.json"]}])")
            << QByteArray("outside2.json");
        QTest::newRow("file listed outside the folder")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "files": ["../outside.json"]}])")
            << QByteArray("outside the fixtures folder");
        QTest::newRow("file and files")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "a.json", "files": ["a.json"]}])")
            << QByteArray("either \"file\" or \"files\"");
        QTest::newRow("files empty")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "files": []}])")
            << QByteArray("\"files\" must be a list of file names");
        // Values in a query are texts, so a route has to ask for "2" and not for the number 2.
        QTest::newRow("query value not text")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "match_query": {"page": 2}}])")
            << QByteArray("\"match_query\" values must be texts");
    }

    void refusesBadRouteFiles()
    {
        QFETCH(QByteArray, routes);
        QFETCH(QByteArray, hint);
        QTemporaryDir dir;
        writeFile(dir.path(), QStringLiteral("outside.json"), "{}");
        writeFile(dir.path(), QStringLiteral("fixtures/outside2.json"), "{}");
        writeFile(dir.path(), QStringLiteral("fixtures/routes.json"), routes);
        DevServer server;
        // runToEnd gives -1 when the process is still running after ten seconds, so a backend that
        // accepts the bad routes fails here too.
        QCOMPARE(server.runToEnd(dir.filePath(QStringLiteral("fixtures"))), 1);
        QVERIFY2(server.err.contains(hint), server.err.constData());
        // The refusal has to come before the server announces a port, the line that
        // DevServer::start waits for.
        QVERIFY(!server.out.contains("Listening"));
    }

    void readsExtraRouteFilesInOrder()
    {
        // b_sales.json has this path as well, with status 500; routes.json is read first, so its
        // 200 wins.
        QCOMPARE(fetch("GET", QStringLiteral("/api/health/")).status, 200);
        QCOMPARE(fetch("GET", QStringLiteral("/api/sales/")).status, 202);
    }

    void namesTheBadExtraRouteFile()
    {
        QTemporaryDir dir;
        // An empty list is a valid route file, so the only mistake lies in the extra one.
        writeFile(dir.path(), QStringLiteral("fixtures/routes.json"), "[]");
        writeFile(dir.path(), QStringLiteral("fixtures/routes.d/sales.json"),
                  R"([{"method": "GET", "path": "/x/", "file": "nope.json"}])");
        DevServer server;
        QCOMPARE(server.runToEnd(dir.filePath(QStringLiteral("fixtures"))), 1);
        // The message must name both the route file holding the mistake and the file it points to,
        // since a folder can hold many route files.
        QVERIFY2(server.err.contains("routes.d/sales.json") && server.err.contains("nope.json"),
                 server.err.constData());
    }

    void shippedFixturesLoad()
    {
        DevServer server;
        QVERIFY2(server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)), server.err.constData());
        // Built by hand and not by requestAs, so it carries no Authorization header: the health
        // route has to answer without a user.
        QNetworkRequest request(server.url(QStringLiteral("/api/health/")));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        QCOMPARE(
            QJsonDocument::fromJson(a.body).object().value(QStringLiteral("status")).toString(),
            QStringLiteral("ok"));
    }
};

NORVANE_TEST(TstDevServer)
#include "tst_devserver.moc"
