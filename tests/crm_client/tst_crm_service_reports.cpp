/*
 * Tests what the CRMService report and transaction calls send and how they read replies, with a
 * FakeBackend as the server. A table of Sent rows pairs each call with its expected request and a
 * canned reply, and requests() plays one row at a time through the shared fixture. answers() then
 * gives various statuses and bodies to one read and one save. The remaining tests treat the two
 * transaction desks as a pair and cover unauthorised replies. init() and cleanup() wrap every run,
 * so each starts with its own backend and session.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

using namespace crm_test;

namespace {

using Filters = CRMService::ReportFilters;

// Keep this at one row: listOk() accepts a list of exactly one. The stock and book tests define
// helpers with the same names, and the unnamed namespaces stop them clashing at link time.
FakeBackend::Response okList()
{
    return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}});
}

bool listOk(const CrmList &list)
{
    return list.ok && list.value.size() == 1;
}

// Every filter set, so each report shows which keys it sends and in what order.
Filters everything()
{
    Filters f;
    // The space and the ampersand exercise the encoding: the text must arrive as ravi+%26+co,
    // because a bare & would start a new query key.
    f.search = QStringLiteral("ravi & co");
    f.productId = QStringLiteral("4");
    f.salesPersonId = QStringLiteral("6");
    // Expected in the margin queries alone, as delivery_status is in the BA payable ones. The
    // other reports must drop both although they are set here.
    f.baStatus = QStringLiteral("PAID");
    f.deliveryStatus = QStringLiteral("DELIVERED");
    f.dateFrom = QStringLiteral("2025-01-01");
    f.dateTo = QStringLiteral("2025-03-31");
    return f;
}

// Expected query of the reports that take search, product and dates. A report that began to
// forward the sales person or either status would fail its row.
const QString kSearchProductDates =
    QStringLiteral("search=ravi+%26+co&product_id=4&date_from=2025-01-01&date_to=2025-03-31");
// Of the seven filters that everything() sets, these five go out; search and delivery_status are
// left behind.
const QString kMarginKeys = QStringLiteral(
    "product_id=4&sales_person_id=6&ba_status=PAID&date_from=2025-01-01&date_to=2025-03-31");

// A row holds name, HTTP method, path, query, body, canned reply and a lambda that makes the call
// and judges the result. Rows are looked up again by position, so the list must come out the same
// on each call. fetchManagementMarginReport() is answered with an object instead of an array, so
// its row tests ok alone and not listOk().
QList<Sent> cases()
{
    return {
        {"fetchPendingReceivableSummary",
         "GET",
         "/crm/reports/pending-receivable/",
         kSearchProductDates,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPendingReceivableSummary(everything()))); }},
        {"fetchPendingReceivableDetail client first",
         "GET",
         "/crm/reports/pending-receivable/detail/",
         "client_id=12&product_id=4&date_from=2025-01-01&date_to=2025-03-31",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPendingReceivableDetail(12, everything()))); }},
        {"fetchPendingPayableSummary",
         "GET",
         "/crm/reports/pending-payable/",
         kSearchProductDates,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPendingPayableSummary(everything()))); }},
        {"fetchPendingPayableDetail",
         "GET",
         "/crm/reports/pending-payable/detail/",
         "vendor_id=7&product_id=4&date_from=2025-01-01&date_to=2025-03-31",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPendingPayableDetail(7, everything()))); }},
        {"fetchBAPayableSummary",
         "GET",
         "/crm/reports/ba-payable/",
         "search=ravi+%26+co&product_id=4&sales_person_id=6&delivery_status=DELIVERED"
         "&date_from=2025-01-01&date_to=2025-03-31",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchBAPayableSummary(everything()))); }},
        {"fetchBAPayableSummary delivery state only",
         "GET",
         "/crm/reports/ba-payable/",
         "delivery_status=PENDING",
         {},
         okList(),
         [] {
             // With one filter set the query is delivery_status=PENDING and nothing more: unset
             // strings leave their keys out instead of sending them empty.
             Filters f;
             f.deliveryStatus = QStringLiteral("PENDING");
             return listOk(await(CRMService::fetchBAPayableSummary(f)));
         }},
        {"fetchBAPayableDetail",
         "GET",
         "/crm/reports/ba-payable/detail/",
         "ba_id=2&product_id=4&sales_person_id=6&delivery_status=DELIVERED&date_from=2025-01-01"
         "&date_to=2025-03-31",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchBAPayableDetail(2, everything()))); }},
        {"fetchNetMarginReport",
         "GET",
         "/crm/reports/net-margin/",
         kMarginKeys,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchNetMarginReport(everything()))); }},
        {"fetchNetMarginReport no filters",
         "GET",
         "/crm/reports/net-margin/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchNetMarginReport({}))); }},
        {"fetchDetailedMarginReport",
         "GET",
         "/crm/reports/detailed-margin/",
         kMarginKeys,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchDetailedMarginReport(everything()))); }},
        {"fetchManagementMarginReport",
         "GET",
         "/crm/reports/management-margin/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}}),
         [] { return await(CRMService::fetchManagementMarginReport()).ok; }},
        {"fetchBuyReceivedShareListReport",
         "GET",
         "/crm/reports/buy-received-share-list/",
         kSearchProductDates,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchBuyReceivedShareListReport(everything()))); }},
        {"fetchSaleTransferShareListReport",
         "GET",
         "/crm/reports/sale-transfer-share-list/",
         kSearchProductDates,
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSaleTransferShareListReport(everything()))); }},
        {"fetchDeliveryTransactions",
         "GET",
         "/crm/delivery-transactions/",
         "search=DN+1&status=PENDING&date_from=2025-01-01&date_to=2025-03-31",
         {},
         okList(),
         [] {
             // The braces fill the filters by position: search, status, first date, last date. All
             // four are strings, so swapping two would still compile and show up in the query.
             return listOk(await(CRMService::fetchDeliveryTransactions(
                 {QStringLiteral("DN 1"), QStringLiteral("PENDING"), QStringLiteral("2025-01-01"),
                  QStringLiteral("2025-03-31")})));
         }},
        {"fetchReceiptTransactions no filters",
         "GET",
         "/crm/receipt-transactions/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchReceiptTransactions())); }},
        {"saveDeliveryTransactionId with remarks", "POST", "/crm/delivery-transactions/", "",
         QJsonObject{{"batch", 3}, {"transaction_id", "IN300-77"}, {"remarks", "late"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             return await(CRMService::saveDeliveryTransactionId(3, QStringLiteral("IN300-77"),
                                                                QStringLiteral("late")))
                 .ok;
         }},
        {"saveReceiptTransactionId empty remarks is sent", "POST", "/crm/receipt-transactions/", "",
         QJsonObject{{"batch", 3}, {"transaction_id", "IN300-78"}, {"remarks", ""}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // An empty QString is still a given value, so the body must carry remarks as "". In
             // the next row the argument is left out and the key goes with it.
             return await(CRMService::saveReceiptTransactionId(3, QStringLiteral("IN300-78"),
                                                               QString()))
                 .ok;
         }},
        {"saveReceiptTransactionId without remarks", "POST", "/crm/receipt-transactions/", "",
         QJsonObject{{"batch", 3}, {"transaction_id", "IN300-79"}},
         FakeBackend::json(201, QJsonObject{}),
         [] {
             // The 201 reply also shows that success is not tied to status 200.
             return await(CRMService::saveReceiptTransactionId(3, QStringLiteral("IN300-79"))).ok;
         }},
    };
}

} // namespace

// Receivable, payable and margin reports and the transaction desks.
class TstCrmServiceReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test calls this before each data row as well as each plain test, so registered replies
    // and the request count never carry over.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        // The session ends while the backend it was started on still exists.
        endSession();
        m_backend.reset();
    }

    void requests_data() { addRows(cases()); }
    void requests()
    {
        QFETCH(int, index);
        // The list is built afresh and indexed with the number stored by requests_data().
        check(*m_backend, cases().at(index));
    }

    // Reads: the server's message or "Request failed (<status>)"; saves: the reply's "error"
    // or the desk's fixed text. These endpoints set no time limit of their own.
    void answers_data()
    {
        // The rows below must stream their values in this column order and with these types; Qt
        // Test stores a char literal as a QString.
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");

        // With all three keys present, the text that comes out shows the precedence: "m" for a
        // read, "e" for a save.
        const QByteArray all(R"({"detail":"d","error":"e","message":"m"})");
        const QByteArray detail(R"({"detail":"d"})");
        const QByteArray html("<html>Server Error</html>");
        const QByteArray garbage("{not json");

        QTest::newRow("read 400 message first") << false << 400 << all << false << "m";
        QTest::newRow("read 500 html") << false << 500 << html << false << "Request failed (500)";
        QTest::newRow("read 200 garbage")
            << false << 200 << garbage << false << "Unexpected response from the server.";
        // {} is valid JSON but not an array, so a list read refuses it just as it refuses text
        // that cannot be parsed.
        QTest::newRow("read 200 object")
            << false << 200 << QByteArray("{}") << false << "Unexpected response from the server.";
        QTest::newRow("save 201") << true << 201 << QByteArray("{}") << true << "";
        // A save goes by the status, so an unreadable body under 200 still counts as saved, while
        // the same bytes fail a read.
        QTest::newRow("save 200 garbage") << true << 200 << garbage << true << "";
        QTest::newRow("save 400 error only") << true << 400 << all << false << "e";
        QTest::newRow("save 400 detail is not read")
            << true << 400 << detail << false << "Could not save the transaction ID";
        QTest::newRow("save 500 html")
            << true << 500 << html << false << "Could not save the transaction ID";
    }
    void answers()
    {
        QFETCH(bool, save);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const FakeBackend::Response answer = FakeBackend::bytes(status, body, "application/json");
        if (save) {
            m_backend->on("POST", QStringLiteral("/api/crm/delivery-transactions/"), answer);
            const CrmOutcome o =
                await(CRMService::saveDeliveryTransactionId(3, QStringLiteral("IN300-1")));
            QCOMPARE(o.ok, ok);
            QCOMPARE(o.status, status);
            // A successful save leaves its message unchecked. The read branch can compare its
            // error every time, since none of its rows expects success.
            if (!ok)
                QCOMPARE(o.message, message);
        } else {
            m_backend->on("GET", QStringLiteral("/api/crm/reports/net-margin/"), answer);
            const CrmList r = await(CRMService::fetchNetMarginReport({}));
            QCOMPARE(r.ok, ok);
            QCOMPARE(r.status, status);
            QCOMPARE(r.error, message);
        }
    }

    // The two desks are one screen given a pair of operations as values.
    void desksShareOneShape()
    {
        using Fetch = QCoro::Task<CrmList> (*)(CRMService::TransactionFilters);
        using Save = QCoro::Task<CrmOutcome> (*)(qint64, QString, std::optional<QString>);
        // A function pointer carries no default arguments, so calls through these pairs must pass
        // everything, including std::nullopt for the remarks. The list compiles only while both
        // desks keep identical signatures.
        const QList<QPair<Fetch, Save>> desks{
            {&CRMService::fetchDeliveryTransactions, &CRMService::saveDeliveryTransactionId},
            {&CRMService::fetchReceiptTransactions, &CRMService::saveReceiptTransactionId}};
        m_backend->on("GET", QStringLiteral("/api/crm/delivery-transactions/"), okList());
        m_backend->on("GET", QStringLiteral("/api/crm/receipt-transactions/"), okList());
        m_backend->on("POST", QStringLiteral("/api/crm/delivery-transactions/"),
                      FakeBackend::json(200, QJsonObject{}));
        m_backend->on("POST", QStringLiteral("/api/crm/receipt-transactions/"),
                      FakeBackend::json(200, QJsonObject{}));
        for (const auto &desk : desks) {
            QVERIFY(listOk(await(desk.first({}))));
            QVERIFY(await(desk.second(1, QStringLiteral("T"), std::nullopt)).ok);
        }
        // Two desks with one GET and one POST each make 2 x 2 = 4; a higher number would mean a
        // call sent something extra.
        QCOMPARE(m_backend->requestCount(), 4);
    }

    void unauthorisedGoesThroughTheWrapper()
    {
        // One read and one save are covered. Passing the call as a lambda leaves it to the helper
        // when the request is sent.
        checkRefreshedOnce(*m_backend, "GET", QStringLiteral("/crm/reports/ba-payable/"), okList(),
                           [] { return listOk(await(CRMService::fetchBAPayableSummary({}))); });
        checkRefreshedOnce(
            *m_backend, "POST", QStringLiteral("/crm/receipt-transactions/"),
            FakeBackend::json(200, QJsonObject{}),
            [] { return await(CRMService::saveReceiptTransactionId(1, QStringLiteral("T"))).ok; });
    }
};

// The Q_OBJECT class lives in a .cpp file, so the moc output has to be included after it; without
// that the meta-object code is missing at link time.
NORVANE_TEST(TstCrmServiceReports)
#include "tst_crm_service_reports.moc"
