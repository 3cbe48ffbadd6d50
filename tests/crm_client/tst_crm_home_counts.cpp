/*
 * Scripts answers on a fake backend and checks the two counts that the services derive from them.
 * The client count adds the "count" fields of two endpoints, while the vendor count is the length
 * of a returned list. The backend is built anew for each test and each data row, so scripted
 * routes and recorded requests never carry over.
 */
#include "support/crm_service_fixture.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "features/crm_client/services/client_service.h"

using namespace crm_test;

namespace {
const QString kClientsPath = QStringLiteral("/api/crm/clients/");
const QString kAssociatesPath = QStringLiteral("/api/crm/associate-clients/");
} // namespace

// The client and vendor counts of the CRM home's summary cards.
class TstCrmHomeCounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        // The fake platform goes in first, then the backend, because the session is started on
        // that backend.
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        // The session was started on this backend, so it ends while the backend still exists.
        endSession();
        m_backend.reset();
    }

    // Both counts are asked for together; either one failing fails the sum.
    void clientCountSumsBothAnswers_data()
    {
        QTest::addColumn<int>("clientsStatus");
        QTest::addColumn<QJsonObject>("associates");
        QTest::addColumn<int>("associatesStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("count");
        // The clients endpoint answers 10 in every row, so 10 + 5 gives 15.
        QTest::newRow("both") << 200 << QJsonObject{{"count", 5}} << 200 << true << qint64(15);
        // An empty object adds 0 and leaves 10; the 201 shows that success isn't tied to 200.
        QTest::newRow("a count missing is 0") << 200 << QJsonObject() << 201 << true << qint64(10);
        // A failed sum reports 0, not the 5 that did arrive.
        QTest::newRow("clients refused")
            << 403 << QJsonObject{{"count", 5}} << 200 << false << qint64(0);
        QTest::newRow("associates refused")
            << 200 << QJsonObject{{"detail", "no"}} << 500 << false << qint64(0);
        QTest::newRow("count not a number")
            << 200 << QJsonObject{{"count", "many"}} << 200 << false << qint64(0);
    }

    void clientCountSumsBothAnswers()
    {
        QFETCH(int, clientsStatus);
        QFETCH(QJsonObject, associates);
        QFETCH(int, associatesStatus);
        QFETCH(bool, ok);
        QFETCH(qint64, count);
        m_backend->on("GET", kClientsPath,
                      FakeBackend::json(clientsStatus, QJsonObject{{"count", 10}}));
        m_backend->on("GET", kAssociatesPath, FakeBackend::json(associatesStatus, associates));
        const CrmReply<qint64> reply = await(ClientService::fetchClientCount());
        QCOMPARE(reply.ok, ok);
        QCOMPARE(reply.value, count);
        // Holds for the failing rows too: a refusal on one side neither suppresses nor repeats the
        // other request.
        for (const QString &path : {kClientsPath, kAssociatesPath}) {
            const auto sent = m_backend->requests("GET", path);
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().query.queryItemValue("count"), QStringLiteral("1"));
        }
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

        // Scripting the same route again replaces the list answer for the next call.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        const CrmReply<qint64> failed = await(CRMService::fetchVendorCount());
        QVERIFY(!failed.ok);
        QCOMPARE(failed.status, 500);
    }
};

NORVANE_TEST(TstCrmHomeCounts)
#include "tst_crm_home_counts.moc"
