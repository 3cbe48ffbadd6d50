/*
 * Tests the CRMService calls for stock, settlements, journals and account books against a
 * FakeBackend, in both directions. Two tables of Sent rows fix what each call must send, and
 * check() plays them one at a time. For the way back, routeOf() and run() turn a short operation
 * name into a route and a call, so that checkAnswer() can try many replies on five calls. Separate
 * tests cover reply fields kept in the result, time limits and unauthorised replies. The time
 * limits are static members of CRMService, so a change made by timeOut() lasts until cleanup()
 * restores the defaults.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

using namespace crm_test;

namespace {

// Reply for the calls that give a CrmList; its single row is what listOk() counts.
FakeBackend::Response okList()
{
    return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}});
}

// Reply for the calls that give a CrmObject; objectOk() looks for this id of 1.
FakeBackend::Response okObject()
{
    return FakeBackend::json(200, QJsonObject{{"id", 1}});
}

// ok alone would let an empty list pass, so the row itself must have come through.
bool listOk(const CrmList &list)
{
    return list.ok && list.value.size() == 1;
}

// toInt() gives 0 for a missing or non-numeric id, so an empty object cannot pass.
bool objectOk(const CrmObject &object)
{
    return object.ok && object.value.value("id").toInt() == 1;
}

// This and the next two objects serve as both the argument and the expected body, so their rows
// pass when the call posts them unchanged. The user keys differ by endpoint: user to allocate,
// from_user and to_user to transfer, user_id to return.
const QJsonObject kAllocation{{"batch", 3}, {"user", 5}, {"quantity", 100}, {"rate", 12.5}};
const QJsonObject kTransfer{
    {"batch", 3}, {"from_user", 5}, {"to_user", 6}, {"quantity", 10}, {"rate", 12.5}};
const QJsonObject kReturn{{"batch", 3}, {"user_id", 5}, {"quantity", 10}};
// The call takes the bare array; the expected body wraps it in an object under "items".
const QJsonArray kItems{
    QJsonObject{{"deal_type", "BUY"}, {"deal_id", 5}, {"deal_code", "B-5"}, {"paid_by", "VENDOR"}}};
// Posted unchanged to both the create and the preview endpoint. It has a debit and no credit,
// which does not matter here because the canned reply decides the result.
const QJsonObject kEntry{{"lines", QJsonArray{QJsonObject{{"account", "Cash"}, {"debit", 10}}}},
                         {"narration", "Opening"}};

// Successful replies in this table include 200, 201 and an empty 204. In the first settleStamp row
// the purchase id is passed before the sale id and the amount is rounded to two places: ("VENDOR",
// 5, 9, 12.345) becomes purchase_id 5, sale_id 9 and amount 12.35. The two pending calls take no
// arguments, yet must send scope=all&include_zero=1.
QList<Sent> stockCases()
{
    return {
        {"fetchBatchStock",
         "GET",
         "/crm/stock/batches/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchBatchStock())); }},
        {"allocateBatch", "POST", "/crm/stock/allocate/", "", kAllocation,
         FakeBackend::json(201, QJsonObject{}),
         [] { return await(CRMService::allocateBatch(kAllocation)).ok; }},
        {"transferStock", "POST", "/crm/stock-transfer/", "", kTransfer,
         FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::transferStock(kTransfer)).ok; }},
        {"returnStock", "POST", "/crm/stock-return/", "", kReturn, FakeBackend::empty(204),
         [] { return await(CRMService::returnStock(kReturn)).ok; }},
        {"fetchAllocations",
         "GET",
         "/crm/allocations/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchAllocations())); }},
        {"settleStamp both ids, amount in paise", "POST", "/crm/stamp/settle/", "",
         QJsonObject{{"sale_id", 9}, {"purchase_id", 5}, {"paid_by", "VENDOR"}, {"amount", 12.35}},
         FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::settleStamp(QStringLiteral("VENDOR"), 5, 9, 12.345)).ok; }},
        {"settleStamp without ids", "POST", "/crm/stamp/settle/", "",
         QJsonObject{{"paid_by", "SELF"}, {"amount", 100}}, FakeBackend::json(200, QJsonObject{}),
         [] {
             // With std::nullopt for both ids the body has neither sale_id nor purchase_id; it
             // does not send them as null or zero.
             return await(CRMService::settleStamp(QStringLiteral("SELF"), std::nullopt,
                                                  std::nullopt, 100.0))
                 .ok;
         }},
        {"fetchStampPending",
         "GET",
         "/crm/stamp/pending/",
         "scope=all&include_zero=1",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchStampPending())); }},
        {"bulkSettleStamp", "POST", "/crm/stamp/bulk-settle/", "", QJsonObject{{"items", kItems}},
         FakeBackend::json(200, QJsonObject{{"settled_count", 1}}),
         [] { return await(CRMService::bulkSettleStamp(kItems)).ok; }},
        {"fetchTdsPending",
         "GET",
         "/crm/tds/pending/",
         "scope=all&include_zero=1",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchTdsPending())); }},
        {"fetchClientTdsReport",
         "GET",
         "/crm/tds/client-report/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchClientTdsReport())); }},
        {"settleTds without settled by", "POST", "/crm/tds/settle/", "",
         QJsonObject{{"deal_type", "BUY"},
                     {"deal_id", 5},
                     {"amount", 1000.01},
                     {"utr_no", "UTR1"},
                     {"payment_date", "2025-03-05"},
                     {"remarks", "Q4"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // Arguments run deal id, deal type, date, remarks, settled by, UTR number, amount.
             // The empty settled-by text drops its key, and 1000.005 is rounded to 1000.01.
             return await(CRMService::settleTds(5, QStringLiteral("BUY"),
                                                QStringLiteral("2025-03-05"), QStringLiteral("Q4"),
                                                QString(), QStringLiteral("UTR1"), 1000.005))
                 .ok;
         }},
        {"settleTds settled by blanks is sent", "POST", "/crm/tds/settle/", "",
         QJsonObject{{"deal_type", "SALE"},
                     {"deal_id", 6},
                     {"amount", 5},
                     {"utr_no", ""},
                     {"payment_date", "2025-03-05"},
                     {"remarks", ""},
                     {"settled_by", "  "}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // Two spaces are not an empty string, so settled_by is sent, and sent untrimmed.
             // Empty remarks and an empty UTR number still go out as "", unlike an empty
             // settled_by, whose key is omitted.
             return await(CRMService::settleTds(6, QStringLiteral("SALE"),
                                                QStringLiteral("2025-03-05"), QString(),
                                                QStringLiteral("  "), QString(), 5.0))
                 .ok;
         }},
        {"settleClientTds", "POST", "/crm/tds/client-settle/", "",
         QJsonObject{{"deal_id", 5},
                     {"ref", "REF1"},
                     {"settled_date", "2025-03-06"},
                     {"remarks", "ok"},
                     {"settled_by", "Asha"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // The date comes last here but third in settleTds(). Reference, remarks, name and
             // date are all strings, so a wrong order would compile and show up in the body.
             return await(CRMService::settleClientTds(5, QStringLiteral("REF1"),
                                                      QStringLiteral("ok"), QStringLiteral("Asha"),
                                                      QStringLiteral("2025-03-06")))
                 .ok;
         }},
    };
}

// Most of these rows pin down a query: which keys are sent, in what order, and what happens to
// empty values. The fetchStatementParties row differs in its reply, an object whose "parties"
// array the call must unwrap into a CrmList.
QList<Sent> bookCases()
{
    return {
        {"fetchJournalEntries",
         "GET",
         "/crm/journal/entries/",
         "status=PENDING&search=ra+vi",
         {},
         okObject(),
         [] {
             // Search is the first argument but the second key, after status. Its space becomes a
             // plus sign.
             return objectOk(await(CRMService::fetchJournalEntries(QStringLiteral("ra vi"),
                                                                   QStringLiteral("PENDING"))));
         }},
        {"fetchJournalOpenBalances",
         "GET",
         "/crm/journal/open-balances/",
         "deal_type=BUY&direction=PAY&bucket=30%2B&max_amount=0",
         {},
         okObject(),
         [] {
             // The bucket is passed first and sent third. Its own plus must be escaped, "30+" to
             // 30%2B, since a bare + would read as a space. "0" is not empty text, so max_amount=0
             // is sent, while the empty last argument adds no key.
             return objectOk(await(CRMService::fetchJournalOpenBalances(
                 QStringLiteral("30+"), QStringLiteral("BUY"), QStringLiteral("PAY"),
                 QStringLiteral("0"), QString())));
         }},
        {"fetchJournalMeta",
         "GET",
         "/crm/journal/meta/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchJournalMeta())); }},
        {"createJournalEntry", "POST", "/crm/journal/entries/", "", kEntry,
         FakeBackend::json(201, QJsonObject{{"id", 4}}),
         [] {
             // ok is not enough here: the id 4 from the 201 reply must be readable through the
             // outcome's reply as well.
             const CrmOutcome o = await(CRMService::createJournalEntry(kEntry));
             return o.ok && o.reply.value("id").toInt() == 4;
         }},
        {"previewJournalEntry", "POST", "/crm/journal/preview/", "", kEntry,
         FakeBackend::json(200, QJsonObject{{"balanced", true}}),
         [] {
             // toBool() gives false for a missing key, so a reply that was dropped on the way
             // fails the row.
             const CrmOutcome o = await(CRMService::previewJournalEntry(kEntry));
             return o.ok && o.reply.value("balanced").toBool();
         }},
        {"approveJournalEntry", "POST", "/crm/journal/entries/7/approve/", "",
         QJsonObject{{"remarks", "ok"}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::approveJournalEntry(7, QStringLiteral("ok"))).ok; }},
        {"rejectJournalEntry", "POST", "/crm/journal/entries/7/reject/", "",
         QJsonObject{{"reason", "Wrong head"}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::rejectJournalEntry(7, QStringLiteral("Wrong head"))).ok; }},
        {"fetchLedger",
         "GET",
         "/crm/ledger/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchLedger())); }},
        {"fetchPartyStatement empty id is sent",
         "GET",
         "/crm/party-statement/",
         "type=CLIENT&id=&to=2025-03-31",
         {},
         okObject(),
         [] {
             // An id that is given but empty still goes out as "id=", whereas std::nullopt adds no
             // key. The next row leaves out everything after the type and expects type=VENDOR
             // alone.
             return objectOk(await(CRMService::fetchPartyStatement(
                 QStringLiteral("CLIENT"), QString(), std::nullopt, QStringLiteral("2025-03-31"))));
         }},
        {"fetchPartyStatement type only",
         "GET",
         "/crm/party-statement/",
         "type=VENDOR",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchPartyStatement(QStringLiteral("VENDOR")))); }},
        {"fetchStatementParties",
         "GET",
         "/crm/statement-parties/",
         "type=BA",
         {},
         FakeBackend::json(200, QJsonObject{{"parties", QJsonArray{QJsonObject{{"id", 1}}}}}),
         [] { return listOk(await(CRMService::fetchStatementParties(QStringLiteral("BA")))); }},
        {"fetchBankBookBanks",
         "GET",
         "/crm/reports/bank-book/banks/",
         "date_from=2025-01-01&date_to=2025-03-31",
         {},
         okObject(),
         [] {
             // The empty third argument adds no key, in contrast to the empty id of
             // fetchPartyStatement().
             return objectOk(await(CRMService::fetchBankBookBanks(
                 QStringLiteral("2025-01-01"), QStringLiteral("2025-03-31"), QString())));
         }},
        {"fetchBankBook bank and range only",
         "GET",
         "/crm/reports/bank-book/",
         "bank_id=3&date_from=2025-01-01&date_to=2025-03-31",
         {},
         okObject(),
         [] {
             // Four of the fifteen filters are set; the other eleven stay empty and must not
             // appear in the query.
             CRMService::BankBookFilters f;
             f.bankId = QStringLiteral("3");
             f.dateFrom = QStringLiteral("2025-01-01");
             f.dateTo = QStringLiteral("2025-03-31");
             return objectOk(await(CRMService::fetchBankBook(f)));
         }},
        {"fetchBankBook every filter in order",
         "GET",
         "/crm/reports/bank-book/",
         "bank_id=1&date_from=2&date_to=3&txn_type=4&status=5&party_type=6&party_id=7&deal_type=8"
         "&deal_code=9&product_id=10&mode=11&created_by_id=12&min_amount=13&max_amount=14&search="
         "15",
         {},
         okObject(),
         [] {
             // Each value is its own position, so two fields or keys that trade places are easy to
             // spot: the first is bank_id, the fifteenth is search. The braces fill the struct by
             // position, so adding or moving a member shifts the values after it.
             const CRMService::BankBookFilters f{"1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                 "9", "10", "11", "12", "13", "14", "15"};
             return objectOk(await(CRMService::fetchBankBook(f)));
         }},
        {"fetchBankBookParties",
         "GET",
         "/crm/reports/bank-book/parties/",
         "party_type=CLIENT&bank_id=3",
         {},
         okList(),
         [] {
             // The bank is first in the call, but party_type is first in the query.
             return listOk(await(
                 CRMService::fetchBankBookParties(QStringLiteral("3"), QStringLiteral("CLIENT"))));
         }},
        {"fetchDayBook sends a zero minimum",
         "GET",
         "/crm/reports/day-book/",
         "min_amount=0&date_to=2025-03-31",
         {},
         okObject(),
         [] {
             // A minimum of "0" counts as a filter that is set; zero must not be mistaken for
             // empty.
             CRMService::DayBookFilters f;
             f.minAmount = QStringLiteral("0");
             f.dateTo = QStringLiteral("2025-03-31");
             return objectOk(await(CRMService::fetchDayBook(f)));
         }},
        {"fetchDayBook every filter in order",
         "GET",
         "/crm/reports/day-book/",
         "search=1&vch_type=2&status=3&product_id=4&bank_id=5&party_type=6&party=7&person=8"
         "&mode=9&min_amount=10&max_amount=11&date_from=12&date_to=13",
         {},
         okObject(),
         [] {
             // Numbered by position like the bank book row, with thirteen fields. The order is not
             // the same, though: here search comes first and the two dates last.
             const CRMService::DayBookFilters f{"1", "2", "3",  "4",  "5",  "6", "7",
                                                "8", "9", "10", "11", "12", "13"};
             return objectOk(await(CRMService::fetchDayBook(f)));
         }},
    };
}

// Gives the method and path to register for an operation name. These paths carry the /api prefix,
// which the Sent rows leave out. The last return takes every name not matched above, so a misspelt
// one silently becomes the ledger.
QPair<QByteArray, QString> routeOf(const QString &op)
{
    if (op == "allocate")
        return {"POST", "/api/crm/stock/allocate/"};
    if (op == "preview")
        return {"POST", "/api/crm/journal/preview/"};
    if (op == "parties")
        return {"GET", "/api/crm/statement-parties/"};
    if (op == "batches")
        return {"GET", "/api/crm/stock/batches/"};
    return {"GET", "/api/crm/ledger/"};
}

// Keep the names in step with routeOf(): one handled here but not there would call a route other
// than the one registered. A CrmOutcome has its text in message, a CrmList or CrmObject in error;
// Answer brings them to one shape of ok, text and status.
Answer run(const QString &op)
{
    if (op == "allocate") {
        const CrmOutcome o = await(CRMService::allocateBatch(kAllocation));
        return {o.ok, o.message, o.status};
    }
    if (op == "preview") {
        const CrmOutcome o = await(CRMService::previewJournalEntry(kEntry));
        return {o.ok, o.message, o.status};
    }
    if (op == "parties") {
        const CrmList r = await(CRMService::fetchStatementParties(QStringLiteral("CLIENT")));
        return {r.ok, r.error, r.status};
    }
    if (op == "batches") {
        const CrmList r = await(CRMService::fetchBatchStock());
        return {r.ok, r.error, r.status};
    }
    // The same fallback as in routeOf(), so an unmatched name reaches the ledger in both.
    const CrmObject r = await(CRMService::fetchLedger());
    return {r.ok, r.error, r.status};
}

} // namespace

// Stock desk, settlements and accounting books.
class TstCrmServiceStockBooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Runs before each data row too, so replies registered or held by one run are gone in the
    // next.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        endSession();
        // The reset belongs here and not at the end of timeOut(), because a failed QVERIFY returns
        // from the test at once while cleanup() still runs. Without it later tests would keep the
        // 50 ms limits.
        CRMService::s_resultTimeout = CRMService::kResultTimeout;
        CRMService::s_jsonTimeout = CRMService::kJsonTimeout;
        m_backend.reset();
    }

    void stockRequests_data() { addRows(stockCases()); }
    void stockRequests()
    {
        QFETCH(int, index);
        // The index has meaning only for the list that addRows() was given, so the data function
        // and the test must name the same one. The same goes for the bookCases() pair below.
        check(*m_backend, stockCases().at(index));
    }

    void bookRequests_data() { addRows(bookCases()); }
    void bookRequests()
    {
        QFETCH(int, index);
        check(*m_backend, bookCases().at(index));
    }

    void answers_data()
    {
        // The rows below stream operation, status, body, expected ok and expected text, in that
        // order.
        addAnswerColumns();

        const QByteArray all(R"({"detail":"d","error":"e","message":"m"})");
        const QByteArray html("<html>Server Error</html>");
        const QByteArray garbage("{not json");

        QTest::newRow("allocate 400 error object")
            << "allocate" << 400 << QByteArray(R"({"error":"Not enough stock"})") << false
            << "Not enough stock";
        QTest::newRow("allocate 400 message first") << "allocate" << 400 << all << false << "m";
        // HTML holds no text to show and allocateBatch() adds none of its own, so the message
        // stays empty. The ledger read turns the same reply into "Request failed (500)".
        QTest::newRow("allocate 500 html") << "allocate" << 500 << html << false << "";
        // For this post the 200 decides and the broken body is ignored; the ledger and batches
        // rows below fail on the same bytes.
        QTest::newRow("allocate 200 garbage") << "allocate" << 200 << garbage << true << "";
        QTest::newRow("preview 400 error")
            << "preview" << 400 << QByteArray(R"({"error":"Unbalanced"})") << false << "Unbalanced";
        QTest::newRow("ledger 403 detail")
            << "ledger" << 403 << QByteArray(R"({"detail":"No access"})") << false << "No access";
        QTest::newRow("ledger 500 html")
            << "ledger" << 500 << html << false << "Request failed (500)";
        QTest::newRow("ledger 200 garbage")
            << "ledger" << 200 << garbage << false << "Unexpected response from the server.";
        QTest::newRow("batches 200 garbage")
            << "batches" << 200 << garbage << false << "Unexpected response from the server.";
        // A missing "parties" key is read as no parties, which is a success. A key that holds
        // something other than a list, as in the next row, is an error.
        QTest::newRow("parties none is empty")
            << "parties" << 200 << QByteArray("{}") << true << "";
        QTest::newRow("parties not a list") << "parties" << 200 << QByteArray(R"({"parties":"x"})")
                                            << false << "Unexpected response from the server.";
        QTest::newRow("parties 500") << "parties" << 500 << all << false << "m";
    }
    void answers() { checkAnswer(*m_backend, routeOf, run); }

    // The reply's own fields reach the desk and the journal form, refused or not.
    void repliesKept()
    {
        // A partial result under status 200: two settled and one failed make the three entries in
        // results. ok is still true, so a caller has to read failed_count to learn that something
        // was not settled.
        m_backend->on("POST", QStringLiteral("/api/crm/stamp/bulk-settle/"),
                      FakeBackend::json(200, QJsonObject{{"settled_count", 2},
                                                         {"failed_count", 1},
                                                         {"results", QJsonArray{1, 2, 3}},
                                                         {"message", "Settled 2 of 3"}}));
        const CrmOutcome bulk = await(CRMService::bulkSettleStamp(kItems));
        QVERIFY(bulk.ok);
        QCOMPARE(bulk.status, 200);
        QCOMPARE(bulk.message, QStringLiteral("Settled 2 of 3"));
        QCOMPARE(bulk.reply.value("settled_count").toInt(), 2);
        QCOMPARE(bulk.reply.value("failed_count").toInt(), 1);
        QCOMPARE(bulk.reply.value("results").toArray().size(), 3);

        // The refused case: the body must survive a 400 too. If reply were filled on success
        // alone, the difference of 10 would be lost and only the message would remain.
        m_backend->on(
            "POST", QStringLiteral("/api/crm/journal/preview/"),
            FakeBackend::json(400, QJsonObject{{"error", "Unbalanced"}, {"difference", 10}}));
        const CrmOutcome preview = await(CRMService::previewJournalEntry(kEntry));
        QVERIFY(!preview.ok);
        QCOMPARE(preview.status, 400);
        QCOMPARE(preview.message, QStringLiteral("Unbalanced"));
        QCOMPARE(preview.reply.value("difference").toInt(), 10);
    }

    void timeOut()
    {
        // Both limits are lowered before either call starts, so the two held requests give up
        // after about 50 ms instead of waiting out the defaults.
        CRMService::s_resultTimeout = std::chrono::milliseconds(50);
        CRMService::s_jsonTimeout = std::chrono::milliseconds(50);
        const FakeBackend::Response late = FakeBackend::json(200, QJsonObject{});
        m_backend->on("POST", QStringLiteral("/api/crm/stamp/settle/"), late);
        m_backend->on("POST", QStringLiteral("/api/crm/journal/entries/"), late);
        m_backend->hold("POST", QStringLiteral("/api/crm/stamp/settle/")); // never answered
        m_backend->hold("POST", QStringLiteral("/api/crm/journal/entries/"));

        const CrmOutcome stamp =
            await(CRMService::settleStamp(QStringLiteral("SELF"), 5, std::nullopt, 10.0));
        QVERIFY(!stamp.ok);
        // No reply arrived, so there is no HTTP status to report and the field stays 0. The text
        // comes from net::TimeoutError, and timedOut() lets a caller tell this case from a
        // refusal.
        QCOMPARE(stamp.status, 0);
        QCOMPARE(stamp.message, net::TimeoutError::timeoutMessage());
        QVERIFY(stamp.timedOut());
        const CrmOutcome entry = await(CRMService::createJournalEntry(kEntry));
        QVERIFY(!entry.ok);
        QCOMPARE(entry.message, net::TimeoutError::timeoutMessage());
        QVERIFY(entry.timedOut());
    }

    void unauthorisedGoesThroughTheWrapper()
    {
        // One read and one post are enough to take both kinds of call through the refresh check.
        // The stock return is answered with 200 and an empty object here, where its row in
        // stockCases() uses an empty 204.
        checkRefreshedOnce(*m_backend, "GET", QStringLiteral("/crm/ledger/"), okObject(),
                           [] { return objectOk(await(CRMService::fetchLedger())); });
        checkRefreshedOnce(*m_backend, "POST", QStringLiteral("/crm/stock-return/"),
                           FakeBackend::json(200, QJsonObject{}),
                           [] { return await(CRMService::returnStock(kReturn)).ok; });
    }
};

// The moc include has to follow the class, since Q_OBJECT is used in a .cpp file.
NORVANE_TEST(TstCrmServiceStockBooks)
#include "tst_crm_service_stock_books.moc"
