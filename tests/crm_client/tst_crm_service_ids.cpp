/*
 * Checks that service calls refuse record ids of 0 or below without contacting the server, and
 * that a report total is accepted only within a fixed bound. The id calls return different reply
 * types, so each is wrapped into a function from an id to one small common result, and a
 * data-driven test runs the whole table with 0 and -1. The backend answers every /api/ request
 * with success, so an id that got past the check would show up both as an ok result and in the
 * request count.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

using namespace crm_test;

namespace {

// What a call given an id that was never read reports.
struct Refused
{
    // Starts as true, so a value that was never filled in counts as "not refused" and fails the
    // test.
    bool ok = true;
    QString text;
};

// CrmOutcome carries its text in message and the other reply types in error. The choice is made at
// compile time and the other branch is discarded, so a type needs only the member that its own
// branch names.
template <typename R> Refused refusedOf(const R &reply)
{
    if constexpr (std::is_same_v<R, CrmOutcome>)
        return {reply.ok, reply.message};
    else
        return {reply.ok, reply.error};
}

// Waits for the call and reduces its reply to Refused, which lets calls of different return types
// share one list. R has to be written out by the caller, as in refusing<CrmList>, because it
// cannot be deduced from a lambda.
template <typename R>
std::function<Refused(qint64)> refusing(std::function<QCoro::Task<R>(qint64)> call)
{
    // The call is captured by copy, since the returned function is used after this one has ended.
    return [call](qint64 id) { return refusedOf(await(call(id))); };
}

// Every call that takes a record id, each given the id under test.
QList<QPair<QString, std::function<Refused(qint64)>>> idCalls()
{
    using S = CRMService;
    using O = CrmOutcome;
    // The lambdas take these by value because they run after idCalls() has returned.
    const QString t = QStringLiteral("x");
    // The file does not exist, yet the upload calls are expected to report the invalid id, so that
    // is the reason that must reach the caller.
    const QString file = QStringLiteral("/nonexistent/proof.pdf");
    // Arguments other than the id are mere fillers. The name becomes part of the test row's name,
    // and a new call that takes a record id is covered only once it has an entry here.
    return {
        {"markNotificationRead",
         refusing<O>([](qint64 id) { return S::markNotificationRead(id); })},
        {"markPurchaseReceived",
         refusing<O>([t](qint64 id) { return S::markPurchaseReceived(id, 5, t); })},
        {"updateDeliveryStatus",
         refusing<O>([t](qint64 id) { return S::updateDeliveryStatus(id, t); })},
        {"updatePendingBuyCharges",
         refusing<CrmObject>([t](qint64 id) { return S::updatePendingBuyCharges(id, t, t); })},
        {"approvePurchase", refusing<O>([](qint64 id) { return S::approvePurchase(id); })},
        {"rejectPurchase", refusing<O>([t](qint64 id) { return S::rejectPurchase(id, t); })},
        {"deletePurchase", refusing<O>([](qint64 id) { return S::deletePurchase(id); })},
        {"restorePurchase", refusing<O>([](qint64 id) { return S::restorePurchase(id); })},
        {"permanentDeletePurchase",
         refusing<O>([](qint64 id) { return S::permanentDeletePurchase(id); })},
        {"fetchPurchasePayments",
         refusing<CrmList>([](qint64 id) { return S::fetchPurchasePayments(id); })},
        {"fetchVendorTdsPreview", refusing<CrmObject>([t](qint64 id) {
             return S::fetchVendorTdsPreview(id, t, t, t, t, t);
         })},
        {"fetchSaleDetail", refusing<CrmObject>([](qint64 id) { return S::fetchSaleDetail(id); })},
        {"approveSale", refusing<O>([](qint64 id) { return S::approveSale(id); })},
        {"rejectSale", refusing<O>([t](qint64 id) { return S::rejectSale(id, t); })},
        {"deleteSale", refusing<O>([](qint64 id) { return S::deleteSale(id); })},
        {"restoreSale", refusing<O>([](qint64 id) { return S::restoreSale(id); })},
        {"permanentDeleteSale", refusing<O>([](qint64 id) { return S::permanentDeleteSale(id); })},
        {"fetchSaleInvoice",
         refusing<CrmObject>([](qint64 id) { return S::fetchSaleInvoice(id); })},
        {"sendSaleInvoice",
         refusing<CrmObject>([t](qint64 id) { return S::sendSaleInvoice(id, t); })},
        {"updateSaleDeliveryStatus",
         refusing<O>([t](qint64 id) { return S::updateSaleDeliveryStatus(id, t); })},
        {"markSaleDelivered",
         refusing<O>([t](qint64 id) { return S::markSaleDelivered(id, 5, t); })},
        {"uploadDeliveryAttachment",
         refusing<O>([t](qint64 id) { return S::uploadDeliveryAttachment(id, t); })},
        {"uploadConsiderationCopy",
         refusing<O>([file](qint64 id) { return S::uploadConsiderationCopy(id, file); })},
        {"uploadSignedDealNote",
         refusing<O>([file](qint64 id) { return S::uploadSignedDealNote(id, file); })},
        {"verifySignedDealNote",
         refusing<O>([](qint64 id) { return S::verifySignedDealNote(id); })},
        {"fetchSaleBatches", refusing<CrmList>([](qint64 id) { return S::fetchSaleBatches(id); })},
        {"fetchSalePayments",
         refusing<CrmList>([](qint64 id) { return S::fetchSalePayments(id); })},
        {"fetchEditRequest",
         refusing<CrmObject>([](qint64 id) { return S::fetchEditRequest(id); })},
        {"approveEditRequest", refusing<O>([](qint64 id) { return S::approveEditRequest(id); })},
        {"rejectEditRequest", refusing<O>([t](qint64 id) { return S::rejectEditRequest(id, t); })},
        {"approveOnboarding",
         refusing<CrmReply<QString>>([t](qint64 id) { return S::approveOnboarding(id, t); })},
        {"rejectOnboarding",
         refusing<O>([t](qint64 id) { return S::rejectOnboarding(id, t, std::nullopt, t); })},
        {"settleTds", refusing<O>([t](qint64 id) { return S::settleTds(id, t, t, t, t, t, 1.0); })},
        {"settleClientTds",
         refusing<O>([t](qint64 id) { return S::settleClientTds(id, t, t, t, t); })},
        {"approveJournalEntry",
         refusing<O>([t](qint64 id) { return S::approveJournalEntry(id, t); })},
        {"rejectJournalEntry",
         refusing<O>([t](qint64 id) { return S::rejectJournalEntry(id, t); })},
        {"fetchPendingReceivableDetail",
         refusing<CrmList>([](qint64 id) { return S::fetchPendingReceivableDetail(id, {}); })},
        {"fetchPendingPayableDetail",
         refusing<CrmList>([](qint64 id) { return S::fetchPendingPayableDetail(id, {}); })},
        {"fetchBAPayableDetail",
         refusing<CrmList>([](qint64 id) { return S::fetchBAPayableDetail(id, {}); })},
        {"saveDeliveryTransactionId",
         refusing<O>([t](qint64 id) { return S::saveDeliveryTransactionId(id, t); })},
        {"saveReceiptTransactionId",
         refusing<O>([t](qint64 id) { return S::saveReceiptTransactionId(id, t); })},
    };
}

} // namespace

// Record ids that were never read are never sent, and amounts no deal could carry are not
// taken as totals.
class TstCrmServiceIds : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The prefix answers cover any path, with the shape each kind of call expects: an array for
    // reads, an object for POST and PATCH, and an empty 204 for DELETE. The backend comes first
    // because startSession needs it.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        m_backend->onPrefix("GET", QStringLiteral("/api/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("POST", QStringLiteral("/api/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->onPrefix("PATCH", QStringLiteral("/api/"),
                            FakeBackend::json(200, QJsonObject{}));
        m_backend->onPrefix("DELETE", QStringLiteral("/api/"), FakeBackend::empty(204));
    }

    // The session ends while the backend it was started with still exists.
    void cleanup()
    {
        endSession();
        m_backend.reset();
    }

    // An id of 0 or below fails at once with the reason, never ok, and nothing goes out.
    void unreadIdSendsNothing_data()
    {
        // A row holds the position in idCalls(), not the function. The test builds the list again
        // and looks the call up, so the order has to be the same on every call.
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("id");
        const auto calls = idCalls();
        for (int i = 0; i < calls.size(); ++i) {
            // Both values are tried because a check for 0 alone would let -1 through. A row is
            // named like "approveSale -1".
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::addRow("%s %lld", qPrintable(calls.at(i).first), id) << i << id;
        }
    }
    void unreadIdSendsNothing()
    {
        QFETCH(int, index);
        QFETCH(qint64, id);
        const Refused r = idCalls().at(index).second(id);
        QVERIFY(!r.ok);
        // Only the start and end of the text are fixed; what stands between the brackets is left
        // open. On a mismatch the full text is printed.
        QVERIFY2(r.text.startsWith(QStringLiteral("Invalid record id (")), qPrintable(r.text));
        QVERIFY(r.text.endsWith(QStringLiteral("): nothing was sent.")));
        // The backend is new for each row, so the count covers this one call only.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // The same calls with a read id do go out (the guard stops only unread ids).
    void readIdIsSent()
    {
        // Id 1 is the smallest that may pass. This call has to stay first, because the path check
        // below looks at the first recorded request.
        QVERIFY(await(CRMService::approvePurchase(1)).ok);
        QVERIFY(await(CRMService::fetchPurchasePayments(7)).ok);
        QCOMPARE(m_backend->requestCount(), 2);
        QCOMPARE(m_backend->requests().first().path,
                 QStringLiteral("/api/crm/share-purchases/1/approve/"));
    }

    // A total beyond any real amount is a failure, not a figure; one at the bound is read.
    void totalsWithinTheBound_data()
    {
        // The expected figure is the total in hundredths: 1e12 gives 100'000'000'000'000, and
        // "12,50,000.75" loses its commas and gives 125000075. 1e20 in hundredths would not even
        // fit a qint64. -2e12 would fit, so its row shows that the bound, and not the integer
        // type, decides, and that it holds below zero too.
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("at the bound") << QJsonValue(1e12) << true << qint64(100'000'000'000'000);
        QTest::newRow("grouped text") << QJsonValue("12,50,000.75") << true << qint64(125000075);
        QTest::newRow("beyond") << QJsonValue(1e20) << false << qint64(0);
        QTest::newRow("beyond, negative") << QJsonValue("-2e12") << false << qint64(0);
    }
    void totalsWithinTheBound()
    {
        QFETCH(QJsonValue, total);
        QFETCH(bool, ok);
        QFETCH(qint64, paise);
        // This exact path takes precedence over the general GET answer set in init, which would be
        // an array.
        m_backend->on("GET", QStringLiteral("/api/crm/reports/pending-payable/total/"),
                      FakeBackend::json(200, QJsonObject{{"total", total}}));
        const CrmReply<qint64> reply = await(CRMService::fetchPendingPayableTotal());
        QCOMPARE(reply.ok, ok);
        // A refused total leaves value at 0, the same as a true total of nothing, so callers must
        // look at ok before showing the figure.
        QCOMPARE(reply.value, paise);
    }
};

NORVANE_TEST(TstCrmServiceIds)

#include "tst_crm_service_ids.moc"
