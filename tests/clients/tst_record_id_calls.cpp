/*
 * Drives client and CRM service calls with bad record ids against a fake backend and checks that
 * they neither report success nor send a request. A table maps each call's name to a lambda taking
 * only the id, and small coroutine adapters reduce the differing results to one bool, so a single
 * data-driven test can run them all. The data function builds its bad-id rows from that table, so
 * a new entry is covered without further edits. The test then compares both the bool and the
 * backend's recorded requests with what the row expects.
 */
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonObject>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace {

// Whether a call reported success: it returned, or its result says ok.
using Call = std::function<QCoro::Task<bool>(qint64 id)>;

// The answer is dropped, so a normal return counts as success whatever the map holds. Only
// std::exception and types derived from it become false; anything else thrown passes on to the
// awaiting test.
QCoro::Task<bool> returned(QCoro::Task<QVariantMap> call)
{
    try {
        const QVariantMap answer = co_await std::move(call);
        Q_UNUSED(answer);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> returnedId(QCoro::Task<qint64> call)
{
    try {
        const qint64 answer = co_await std::move(call);
        Q_UNUSED(answer);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> returnedVoid(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

// There is no try block here: these calls carry their failure in ok, so an exception would leave
// through the task instead of counting as a refused id.
template <typename Reply> QCoro::Task<bool> replyOk(QCoro::Task<Reply> call)
{
    const Reply reply = co_await std::move(call);
    co_return reply.ok;
}

// Lives at namespace scope, so it outlasts the tasks that are given it, even while they are
// suspended.
const ClientService::Fields kFields{{"name", "Asha"}};

// The calls of the onboarding forms, the approval queues and the edit approvals that name a
// record in their path.
QHash<QString, Call> calls()
{
    // Each lambda fixes every argument but the id, so the id is the only input that differs
    // between the rows of one call. The lambdas capture nothing and are not coroutines themselves;
    // they hand back the adapter's task, which does not depend on the std::function that made it.
    return {
        {"fetchClientMaster",
         [](qint64 id) { return returned(ClientService::fetchClientMaster(id)); }},
        {"saveClientMaster",
         [](qint64 id) {
             return returnedId(ClientService::saveClientMaster(id, kFields, {"MF"}, {}));
         }},
        {"fetchAssociateMaster",
         [](qint64 id) { return returned(ClientService::fetchAssociateMaster(id)); }},
        {"createAssociate",
         [](qint64 id) { return returned(ClientService::createAssociate(kFields, id)); }},
        {"submitAssociateOnboardingWithFiles",
         [](qint64 id) {
             return returned(ClientService::submitAssociateOnboardingWithFiles(id, {}, {}));
         }},
        {"fetchIntroducerMaster",
         [](qint64 id) { return returned(ClientService::fetchIntroducerMaster(id)); }},
        {"submitIntroducerOnboarding",
         [](qint64 id) {
             return returned(ClientService::submitIntroducerOnboarding(id, kFields, {}));
         }},
        {"rejectMasterOnboarding",
         [](qint64 id) {
             return returnedVoid(ClientService::rejectMasterOnboarding(id, "Blurred"));
         }},
        {"fetchLMSOnboarding",
         [](qint64 id) { return returned(ClientService::fetchLMSOnboarding(id)); }},
        {"fetchLMSAssociate",
         [](qint64 id) { return returned(ClientService::fetchLMSAssociate(id)); }},
        {"saveLMSOnboardingType",
         [](qint64 id) { return returned(ClientService::saveLMSOnboardingType(id, "CLIENT")); }},
        {"submitLMSOnboarding",
         [](qint64 id) {
             return returnedVoid(ClientService::submitLMSOnboarding(id, "CLIENT", kFields, {}));
         }},
        {"fetchDirectDetail",
         [](qint64 id) { return returned(ClientService::fetchDirectDetail(id, "CLIENT")); }},
        {"updateDirectOnboarding",
         [](qint64 id) {
             return returned(ClientService::updateDirectOnboarding(kFields, {}, id, "CLIENT"));
         }},
        {"fetchCustomerFullDetail",
         [](qint64 id) { return returned(ClientService::fetchCustomerFullDetail(id, "CLIENT")); }},
        {"setCustomerActive",
         [](qint64 id) {
             return returned(ClientService::setCustomerActive(id, "CLIENT", false, "Closed"));
         }},
        {"fetchAdminClientProductDetail",
         [](qint64 id) { return returned(ClientService::fetchAdminClientProductDetail(id, "MF")); }},
        {"approveProduct",
         [](qint64 id) { return returnedVoid(ClientService::approveProduct(id, "MF")); }},
        {"rejectProduct",
         [](qint64 id) { return returnedVoid(ClientService::rejectProduct(id, "MF")); }},
        {"updateBaDocumentStatus",
         [](qint64 id) {
             return returned(ClientService::updateBaDocumentStatus(id, {{"pan", "OK"}}));
         }},
        {"approveOnboarding",
         [](qint64 id) {
             return replyOk(CRMService::approveOnboarding(id, "CLIENT", QString("MF"), {}));
         }},
        {"rejectOnboarding",
         [](qint64 id) {
             return replyOk(CRMService::rejectOnboarding(id, "CLIENT", QString("MF"), "Blurred"));
         }},
        {"fetchEditRequest", [](qint64 id) { return replyOk(CRMService::fetchEditRequest(id)); }},
        {"approveEditRequest",
         [](qint64 id) { return replyOk(CRMService::approveEditRequest(id)); }},
        {"rejectEditRequest",
         [](qint64 id) { return replyOk(CRMService::rejectEditRequest(id, "Wrong PAN")); }},
    };
}

} // namespace

// A record id that is not a whole number above 0 (0 for an unread one, -1) never reaches the
// server: the call fails before anything is sent and never reports success.
class TstRecordIdCalls : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test runs this before each data row, not once per function, so requests recorded in one
    // row cannot count in the next.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        // Whatever reaches the server succeeds, so only the id check can fail a call.
        m_backend->onPrefix("*", "/api/", FakeBackend::json(200, QJsonObject{{"id", 1}}));
    }
    void cleanup() { m_backend.reset(); }

    void badIdSendsNothing_data()
    {
        // The column names and types must match the QFETCH lines of the test function.
        QTest::addColumn<QString>("call");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("sent");
        // QHash keeps no fixed key order, so the rows may run in a different order each time; the
        // row name tells which call failed.
        for (const QString &name : calls().keys()) {
            // The cast matters: QTest checks a streamed value's type against its column, and a
            // bare 0 would be an int.
            QTest::addRow("%s, unread (0)", qPrintable(name)) << name << qint64(0) << false;
            QTest::addRow("%s, -1", qPrintable(name)) << name << qint64(-1) << false;
        }
        // The same calls with a real id do reach the server.
        QTest::newRow("fetchLMSOnboarding, 7") << "fetchLMSOnboarding" << qint64(7) << true;
        // Rows that expect success guard the test itself: without them, calls failing for some
        // unrelated reason would satisfy every bad-id row.
        QTest::newRow("approveOnboarding, 7") << "approveOnboarding" << qint64(7) << true;
        QTest::newRow("setCustomerActive, 7") << "setCustomerActive" << qint64(7) << true;
        QTest::newRow("submitLMSOnboarding, 7") << "submitLMSOnboarding" << qint64(7) << true;
    }
    void badIdSendsNothing()
    {
        QFETCH(QString, call);
        QFETCH(qint64, id);
        QFETCH(bool, sent);
        // value() gives an empty std::function for an unknown name, and calling that throws, so a
        // row must use a table key exactly.
        const bool ok = await(calls().value(call)(id));
        QCOMPARE(ok, sent);
        // For id 0, sent is false, so ok must be false and the request list empty (true against
        // true). For id 7, ok must be true and the list filled (false against false). The check on
        // ok alone would miss a call that sent its request and then reported failure.
        QCOMPARE(m_backend->requests().isEmpty(), !sent);
    }
};

NORVANE_TEST(TstRecordIdCalls)
#include "tst_record_id_calls.moc"
