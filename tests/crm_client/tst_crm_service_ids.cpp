#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

using namespace crm_test;

namespace {

// What a call given an id that was never read reports.
struct Refused
{
    bool ok = true;
    QString text;
};

template <typename R> Refused refusedOf(const R &reply)
{
    if constexpr (std::is_same_v<R, CrmOutcome>)
        return {reply.ok, reply.message};
    else
        return {reply.ok, reply.error};
}

template <typename R> std::function<Refused()> refusing(std::function<QCoro::Task<R>()> call)
{
    return [call] { return refusedOf(await(call())); };
}

QList<QPair<QString, std::function<Refused()>>> idCalls()
{
    using S = CRMService;
    const QString t = QStringLiteral("x");
    return {
        {"approvePurchase 0", refusing<CrmOutcome>([] { return S::approvePurchase(0); })},
        {"rejectPurchase -1", refusing<CrmOutcome>([t] { return S::rejectPurchase(-1, t); })},
        {"markPurchaseReceived 0",
         refusing<CrmOutcome>([t] { return S::markPurchaseReceived(0, 5, t); })},
        {"updateDeliveryStatus 0",
         refusing<CrmOutcome>([t] { return S::updateDeliveryStatus(0, t); })},
        {"updatePendingBuyCharges 0",
         refusing<CrmObject>([t] { return S::updatePendingBuyCharges(0, t, t); })},
        {"deletePurchase 0", refusing<CrmOutcome>([] { return S::deletePurchase(0); })},
        {"restorePurchase 0", refusing<CrmOutcome>([] { return S::restorePurchase(0); })},
        {"permanentDeletePurchase 0",
         refusing<CrmOutcome>([] { return S::permanentDeletePurchase(0); })},
        {"fetchPurchasePayments 0", refusing<CrmList>([] { return S::fetchPurchasePayments(0); })},
        {"fetchVendorTdsPreview 0",
         refusing<CrmObject>([t] { return S::fetchVendorTdsPreview(0, t, t, t, t, t); })},
        {"approveSale 0", refusing<CrmOutcome>([] { return S::approveSale(0); })},
        {"markSaleDelivered 0",
         refusing<CrmOutcome>([t] { return S::markSaleDelivered(0, 5, t); })},
        {"fetchSaleInvoice 0", refusing<CrmObject>([] { return S::fetchSaleInvoice(0); })},
        {"uploadDeliveryAttachment 0",
         refusing<CrmOutcome>([t] { return S::uploadDeliveryAttachment(0, t); })},
        {"verifySignedDealNote 0", refusing<CrmOutcome>([] { return S::verifySignedDealNote(0); })},
        {"fetchSaleBatches 0", refusing<CrmList>([] { return S::fetchSaleBatches(0); })},
        {"markNotificationRead 0", refusing<CrmOutcome>([] { return S::markNotificationRead(0); })},
        {"approveEditRequest 0", refusing<CrmOutcome>([] { return S::approveEditRequest(0); })},
        {"approveOnboarding 0",
         refusing<CrmReply<QString>>([t] { return S::approveOnboarding(0, t); })},
        {"approveJournalEntry 0",
         refusing<CrmOutcome>([t] { return S::approveJournalEntry(0, t); })},
        {"fetchBAPayableDetail 0",
         refusing<CrmList>([] { return S::fetchBAPayableDetail(0, {}); })},
        {"saveDeliveryTransactionId 0",
         refusing<CrmOutcome>([t] { return S::saveDeliveryTransactionId(0, t); })},
        {"settleTds 0", refusing<CrmOutcome>([t] { return S::settleTds(0, t, t, t, t, t, 1.0); })},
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

    void cleanup()
    {
        endSession();
        m_backend.reset();
    }

    // An id of 0 or below fails at once with the reason, and nothing goes out.
    void unreadIdSendsNothing_data()
    {
        QTest::addColumn<int>("index");
        const auto calls = idCalls();
        for (int i = 0; i < calls.size(); ++i)
            QTest::newRow(qPrintable(calls.at(i).first)) << i;
    }
    void unreadIdSendsNothing()
    {
        QFETCH(int, index);
        const Refused r = idCalls().at(index).second();
        QVERIFY(!r.ok);
        QVERIFY2(r.text.startsWith(QStringLiteral("Invalid record id (")), qPrintable(r.text));
        QVERIFY(r.text.endsWith(QStringLiteral("): nothing was sent.")));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // The same calls with a read id do go out (the guard stops only unread ids).
    void readIdIsSent()
    {
        QVERIFY(await(CRMService::approvePurchase(1)).ok);
        QVERIFY(await(CRMService::fetchPurchasePayments(7)).ok);
        QCOMPARE(m_backend->requestCount(), 2);
        QCOMPARE(m_backend->requests().first().path,
                 QStringLiteral("/api/crm/share-purchases/1/approve/"));
    }

    // A total beyond any real amount is a failure, not a figure; one at the bound is read.
    void totalsWithinTheBound_data()
    {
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
        m_backend->on("GET", QStringLiteral("/api/crm/reports/pending-payable/total/"),
                      FakeBackend::json(200, QJsonObject{{"total", total}}));
        const CrmReply<qint64> reply = await(CRMService::fetchPendingPayableTotal());
        QCOMPARE(reply.ok, ok);
        QCOMPARE(reply.value, paise);
    }
};

NORVANE_TEST(TstCrmServiceIds)

#include "tst_crm_service_ids.moc"
