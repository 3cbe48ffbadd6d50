/*
 * Drives the vendor count through a fake backend that answers the vendor list path, first with two
 * rows and then with a 500, and reads ok, value and status from the awaited reply. init() and
 * cleanup() give every test its own backend and session.
 */
#include "support/crm_service_fixture.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

using namespace crm_test;

// The vendor count of the CRM home's summary cards (the client count is tested with the
// client service).
class TstCrmVendorCount : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        // The session was started on a reference to the backend, so it ends while that object
        // still exists.
        endSession();
        m_backend.reset();
    }

    void vendorCountCountsTheList()
    {
        const QString path = QStringLiteral("/api/crm/crm-vendors/");
        m_backend->on(
            "GET", path,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}));
        const CrmReply<qint64> counted = await(CRMService::fetchVendorCount());
        QVERIFY(counted.ok);
        QCOMPARE(counted.value, qint64(2));

        // The new answer for the same path replaces the 200, so the next fetch has to report the
        // failure and not the earlier 2.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        const CrmReply<qint64> failed = await(CRMService::fetchVendorCount());
        QVERIFY(!failed.ok);
        QCOMPARE(failed.status, 500);
    }
};

NORVANE_TEST(TstCrmVendorCount)
#include "tst_crm_vendor_count.moc"
