/*
 * Opens report screens against a fake backend, changes their filters and compares the recorded GET
 * requests with what the screens then show. Each test calls setUp itself, and replaces backend
 * answers before openReport when the first load must already see them. A filter change normally
 * goes through reloads, which awaits the load it causes, so that the last recorded request belongs
 * to the last change. The late answer test instead holds one reply back to force the order in
 * which answers end.
 */
#include "support/norvane_test.h"
#include "tst_party_reports_support.h"

#include "core/net/net.h"
#include "core/widgets/loaded_state.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QComboBox>
#include <QLineEdit>

using namespace party_reports_test;
using norvane::test::child;

// What the six screens send: their query keys in order, empty filters left out, and how a
// failed, malformed or late answer is shown.
class TstPartyReportsRequests : public QObject
{
    Q_OBJECT

    ReportFixture fx;

private slots:
    // Qt runs this after each test function and each data row, also when a failed check returned
    // early, so no test here needs its own tearDown.
    void cleanup() { fx.tearDown(); }

    // Every filter set: the keys in the screen's order; the first load with nothing set has no
    // query at all.
    void queryKeysInOrder_data()
    {
        // The first entry of "keys" has a second use in the detail rows: it names the party key
        // expected in the very first request. It must therefore stay at the front of those lists.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        // The id goes in as a number and has to come out as the text "11" in the query, under a
        // key that differs by screen: client_id, vendor_id or ba_id.
        const QVariantMap party{{party_reports_routes::argPartyId(), qint64(11)},
                                {party_reports_routes::argPartyName(), QStringLiteral("Asha Rao")}};
        QTest::newRow("receivable summary")
            << party_reports_routes::pendingReceivable() << QVariantMap() << kReceivable
            << QStringList{"search", "product_id", "date_from", "date_to"};
        QTest::newRow("receivable detail")
            << party_reports_routes::pendingReceivableDetail() << party << kReceivableDetail
            << QStringList{"client_id", "product_id", "date_from", "date_to"};
        QTest::newRow("payable summary")
            << party_reports_routes::pendingPayable() << QVariantMap() << kPayable
            << QStringList{"search", "product_id", "date_from", "date_to"};
        QTest::newRow("payable detail")
            << party_reports_routes::pendingPayableDetail() << party << kPayableDetail
            << QStringList{"vendor_id", "product_id", "date_from", "date_to"};
        // The two associate screens put their extra filters between the product and the dates, so
        // these lists are not the plain ones with keys appended.
        QTest::newRow("associate summary")
            << party_reports_routes::associatePayable() << QVariantMap() << kAssociate
            << QStringList{"search",          "product_id", "sales_person_id",
                           "delivery_status", "date_from",  "date_to"};
        QTest::newRow("associate detail")
            << party_reports_routes::associatePayableDetail() << party << kAssociateDetail
            << QStringList{"ba_id",           "product_id", "sales_person_id",
                           "delivery_status", "date_from",  "date_to"};
    }
    void queryKeysInOrder()
    {
        QFETCH(QString, route);
        QFETCH(QVariantMap, args);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        fx.setUp();
        // The addresses as sent, "?" included.
        QStringList urls;
        // Ends the connection when the function returns, early returns included. It is declared
        // after urls and so destroyed before it, which matters because the lambda keeps a
        // reference to that list.
        QObject context;
        QObject::connect(
            &net::client(), &QNetworkAccessManager::finished, &context,
            [&urls](QNetworkReply *reply) { urls << reply->request().url().toString(); });
        ReportScreen *screen = fx.openReport(route, args);
        QVERIFY(screen);
        // The list fills only as replies finish, so wait for an entry. The filter matches the path
        // anywhere in the address, which leaves the host out of the comparison.
        QVERIFY(QTest::qWaitFor([&] { return !urls.filter(path).isEmpty(); }));
        const QString sent = urls.filter(path).first();
        // Comparing the end of the address catches a bare "?" that a parsed query would hide.
        // Without arguments it must stop at the path; the receivable detail must end in
        // "?client_id=11".
        QVERIFY2(sent.endsWith(args.isEmpty() ? path : path + "?" + keys.first() + "=11"),
                 qPrintable(sent));
        const auto first = fx.backend->requests("GET", path);
        // Opening a screen costs one request: filling the filters with their starting values must
        // not trigger a second load.
        QCOMPARE(first.size(), 1);
        QCOMPARE(queryKeys(first.first()),
                 args.isEmpty() ? QStringList() : QStringList{keys.first()});
        QVERIFY(args.isEmpty() ? first.first().query.isEmpty() : true);

        // The spaces around the text are there to be trimmed: the last request must carry "asha
        // rao". This change is not awaited by itself, since only the final request is checked for
        // it.
        if (!screen->spec().detail)
            child<QLineEdit>(screen, "reportSearch")->setText(QStringLiteral("  asha rao "));
        // One change at a time, each load awaited, so the last request is the last change's.
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setProduct(QStringLiteral("5")); }));
        if (screen->spec().associate) {
            QVERIFY(ReportFixture::reloads(screen,
                                           [&] { screen->setSalesPerson(QStringLiteral("7")); }));
            QVERIFY(ReportFixture::reloads(
                screen, [&] { screen->setDeliveryStatus(QStringLiteral("DELIVERED")); }));
        }
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setFromDate(QDate(2024, 4, 1)); }));
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setToDate(QDate(2024, 4, 30)); }));
        const RecordedRequest last = fx.backend->requests("GET", path).last();
        // Joined into one string, the keys are compared in order, and a mismatch prints both
        // sequences whole.
        QCOMPARE(queryKeys(last).join(","), keys.join(","));
        const QUrlQuery &q = last.query;
        QCOMPARE(q.queryItemValue("product_id"), QStringLiteral("5"));
        QCOMPARE(q.queryItemValue("date_from"), QStringLiteral("2024-04-01"));
        QCOMPARE(q.queryItemValue("date_to"), QStringLiteral("2024-04-30"));
        // FullyDecoded resolves percent escapes but leaves "+" alone, so the replace makes
        // "asha+rao" and "asha%20rao" compare equal.
        if (!screen->spec().detail)
            QCOMPARE(q.queryItemValue("search", QUrl::FullyDecoded).replace('+', ' '),
                     QStringLiteral("asha rao"));
        if (screen->spec().associate) {
            QCOMPARE(q.queryItemValue("sales_person_id"), QStringLiteral("7"));
            QCOMPARE(q.queryItemValue("delivery_status"), QStringLiteral("DELIVERED"));
        }
        // The party id has to survive every filter change, not just the first load.
        if (!args.isEmpty())
            QCOMPARE(q.queryItemValue(keys.first()), QStringLiteral("11"));
        QVERIFY(!q.hasQueryItem("search") || !screen->spec().detail);
    }

    // A non-array reply and an HTML 500: "Couldn't load report" with a short text and Retry;
    // Retry loads again.
    void failuresShowReadableText_data()
    {
        // An empty "text" means that no particular wording is expected; the general checks on the
        // message still apply.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("text");
        // The status is 200 and the JSON is valid, so only the shape of the answer can make this
        // load fail.
        QTest::newRow("object, not array")
            << 200 << QByteArray(R"({"rows": []})") << QByteArray("application/json") << QString();
        QTest::newRow("html 500") << 500
                                  << QByteArray("<html><body><h1>Server Error</h1></body></html>")
                                  << QByteArray("text/html") << QStringLiteral("500");
        // The server's own "detail" text has to reach the user here, whereas the HTML row only
        // needs its status number in the message.
        QTest::newRow("json 403") << 403 << QByteArray(R"({"detail": "Not allowed for you"})")
                                  << QByteArray("application/json")
                                  << QStringLiteral("Not allowed for you");
    }
    void failuresShowReadableText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, text);
        fx.setUp();
        // Set before the screen opens, so that the first load already gets the bad answer.
        fx.backend->on("GET", kReceivable, FakeBackend::bytes(status, body, type));
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        // Checked without a wait, so this relies on openReport returning only once the first load
        // has ended.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        const QString message = screen->state()->message();
        QCOMPARE(screen->state()->failureTitle(), QStringLiteral("Couldn't load report"));
        // Neither the raw page nor an exception prefix may leak into the message, and the length
        // limit keeps a whole response body out of it.
        QVERIFY(!message.contains(QStringLiteral("<html")));
        QVERIFY(!message.contains(QStringLiteral("Exception: ")));
        QVERIFY(message.size() < 160);
        if (!text.isEmpty())
            QVERIFY2(message.contains(text), qPrintable(message));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Retry")));

        // The good answer must be in place before the retry is raised. The final count of two is
        // the failed load plus this one, so a screen that repeated the request by itself would
        // fail here.
        fx.backend->on("GET", kReceivable, FakeBackend::json(200, clientRows()));
        QVERIFY(ReportFixture::reloads(screen, [&] { emit screen->state()->retryRequested(); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(fx.backend->requests("GET", kReceivable).size(), 2);
    }

    // An older filter's answer that ends after the newer one never replaces it.
    void lateAnswerToOlderFilterIsDropped()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        // Only requests for product 5 are held; those for product 6 are answered at once and can
        // overtake them.
        fx.backend->hold("GET", kReceivable, [](const RecordedRequest &r) {
            return r.query.queryItemValue("product_id") == "5";
        });
        // The older filter gets the full client list and the newer one just its first row, so the
        // row count tells whose answer is on screen.
        fx.backend->onHandler("GET", kReceivable, [](const RecordedRequest &r) {
            const bool old = r.query.queryItemValue("product_id") == "5";
            return FakeBackend::json(200, old ? clientRows() : QJsonArray{clientRows().at(0)});
        });
        screen->setProduct(QStringLiteral("5"));
        // The request for 5 must have reached the backend before the filter changes again, or the
        // two might not overlap at all.
        QVERIFY(fx.backend->waitForHeld("GET", kReceivable, 1));
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setProduct(QStringLiteral("6")); }));
        QCOMPARE(screen->proxy()->rowCount(), 1);
        fx.backend->release("GET", kReceivable);
        // Three replies: the opening load, product 6, then the released product 5.
        QVERIFY(fx.backend->waitForReplies("GET", kReceivable, 3));
        // A dropped answer changes nothing that could be waited for, so the event loop gets a
        // moment to deliver it before the screen is checked again.
        QTest::qWait(50);
        QCOMPARE(screen->proxy()->rowCount(), 1);
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("1 Client Pending"));
        // The dropped answer must not leave the screen in its loading state either.
        QVERIFY(!screen->isLoading());
    }

    // A From after the To moves the To, a To before the From moves the From: never an
    // inverted range.
    void invertedRangeIsNeverSent()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        // The range moves in steps: To is the 10th, From the 20th pulls To up to the 20th, then To
        // the 5th pulls From down to the 5th. Both ends meet on the date set last.
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setToDate(QDate(2024, 4, 10)); }));
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setFromDate(QDate(2024, 4, 20)); }));
        RecordedRequest last = fx.backend->requests("GET", kReceivable).last();
        QCOMPARE(last.query.queryItemValue("date_from"), QStringLiteral("2024-04-20"));
        QCOMPARE(last.query.queryItemValue("date_to"), QStringLiteral("2024-04-20"));
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setToDate(QDate(2024, 4, 5)); }));
        last = fx.backend->requests("GET", kReceivable).last();
        QCOMPARE(last.query.queryItemValue("date_from"), QStringLiteral("2024-04-05"));
        QCOMPARE(last.query.queryItemValue("date_to"), QStringLiteral("2024-04-05"));
        // The buttons show day, month and two-digit year, and must follow the end that was moved
        // along as well as the one that was set.
        QCOMPARE(child<QPushButton>(screen, "reportFrom")->text(), QStringLiteral("05-04-24"));
        QCOMPARE(child<QPushButton>(screen, "reportTo")->text(), QStringLiteral("05-04-24"));
    }

    // The sales person list loads even when the product list failed; the product drop-down then
    // offers "All" alone.
    void salesPersonsLoadWithoutProducts()
    {
        fx.setUp();
        // Replaced before opening, because the drop-down lists are loaded by the screen itself.
        fx.backend->on("GET", kProducts, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayable());
        QVERIFY(screen);
        auto *persons = child<QComboBox>(screen, "reportSalesPerson");
        // The names arrive separately from the report rows, so wait for them; the loaded person
        // sits at index 1.
        QVERIFY(QTest::qWaitFor([&] { return persons->count() == 2; }));
        QCOMPARE(persons->itemText(1), QStringLiteral("ravi"));
        QCOMPARE(persons->itemData(1).toString(), QStringLiteral("7"));
        QCOMPARE(child<QComboBox>(screen, "reportProduct")->count(), 1);
        QCOMPARE(child<QComboBox>(screen, "reportProduct")->itemText(0), QStringLiteral("All"));
    }

    // Products: "All", then short_name, else name, valued by id; choosing one loads with it.
    void productOptions()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingPayable());
        QVERIFY(screen);
        auto *box = child<QComboBox>(screen, "reportProduct");
        QVERIFY(QTest::qWaitFor([&] { return box->count() == 3; }));
        QCOMPARE(box->itemText(1), QStringLiteral("ORBIT"));
        QCOMPARE(box->itemText(2), QStringLiteral("Zeta Labs"));
        // Emitting activated by hand does not itself move the box's current index, so the index in
        // the signal has to lead to id 6, the value of "Zeta Labs".
        QVERIFY(ReportFixture::reloads(screen, [&] { emit box->activated(2); }));
        QCOMPARE(fx.backend->requests("GET", kPayable).last().query.queryItemValue("product_id"),
                 QStringLiteral("6"));
        // A filter change reloads the report but not the product list.
        QCOMPARE(fx.backend->requests("GET", kProducts).size(), 1);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing.
NORVANE_TEST(TstPartyReportsRequests)
#include "tst_party_reports_requests.moc"
