/*
 * Runs a table of keyed calls against a fake backend and looks at the request each one leaves
 * there. The data function turns every table entry into two rows, one with a key and one without;
 * the test then looks the entry up by name, makes the call and compares the recorded header with
 * the key. What a call returns plays no part, so one plain answer can serve them all.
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

// One call under a key; its outcome is not read here, only what reached the server.
using KeyedCall = std::function<void(const QString &key)>;

// Waits until the task is done and drops its result. Exceptions derived from std::exception are
// swallowed, because the shared {"id": 1} answer need not suit the call, while the request has
// been recorded by then. It is a template because the calls return tasks of different types.
template <typename T> void settle(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &) {
    }
}

// Lives at namespace scope, so the lambdas below can use it without a capture.
const ClientService::Fields kFields{{"name", "Asha"}};

// One table entry: how to make the call, and the method and path its request is looked up by
// afterwards.
struct KeyedSend
{
    QByteArray method;
    QString path;
    KeyedCall call;
};

// The creates and decisions of onboarding, approvals and the stock desk.
QHash<QString, KeyedSend> keyedSends()
{
    // The name is both the row label and the lookup key, so it must be unique. The id in a path
    // has to agree with the id the lambda passes: saveClientMaster(4, ...) is looked up under
    // ".../4/". A new entry gets its two test rows without further changes.
    return {
        {"saveClientMaster",
         {"POST", "/api/client-master-onboarding/4/",
          [](const QString &k) { settle(ClientService::saveClientMaster(4, kFields, {"MF"}, {}, k)); }}},
        {"createAssociate",
         {"POST", "/api/associate-onboarding/4/",
          [](const QString &k) {
              settle(ClientService::createAssociate(kFields, 4, ClientService::Blanks::Skip, k));
          }}},
        {"submitAssociateOnboardingWithFiles",
         {"POST", "/api/associate-onboarding-submit/9/",
          [](const QString &k) {
              settle(ClientService::submitAssociateOnboardingWithFiles(9, {}, {}, k));
          }}},
        {"submitIntroducerOnboarding",
         {"POST", "/api/introducer-onboarding/4/",
          [](const QString &k) {
              settle(ClientService::submitIntroducerOnboarding(4, kFields, {},
                                                              ClientService::Blanks::Skip, k));
          }}},
        {"rejectMasterOnboarding",
         {"POST", "/api/master-onboarding/4/reject/",
          [](const QString &k) {
              settle(ClientService::rejectMasterOnboarding(4, "Blurred", {}, k));
          }}},
        {"submitLMSOnboarding",
         {"POST", "/api/lms/client/4/",
          [](const QString &k) {
              settle(ClientService::submitLMSOnboarding(4, "CLIENT", kFields, {}, k));
          }}},
        {"createDirectOnboarding",
         {"POST", "/api/direct-onboarding/",
          [](const QString &k) { settle(ClientService::createDirectOnboarding(kFields, {}, k)); }}},
        {"approveOnboarding",
         {"POST", "/api/admin/clients/4/approve/",
          [](const QString &k) {
              settle(CRMService::approveOnboarding(4, "CLIENT", QString("MF"), {}, k));
          }}},
        {"rejectOnboarding",
         {"POST", "/api/admin/clients/4/reject/",
          [](const QString &k) {
              settle(CRMService::rejectOnboarding(4, "CLIENT", QString("MF"), "Blurred", k));
          }}},
        {"approveEditRequest",
         {"POST", "/api/crm/edit-requests/4/approve/",
          [](const QString &k) { settle(CRMService::approveEditRequest(4, k)); }}},
        {"rejectEditRequest",
         {"POST", "/api/crm/edit-requests/4/reject/",
          [](const QString &k) { settle(CRMService::rejectEditRequest(4, "Wrong PAN", k)); }}},
        {"allocateBatch",
         {"POST", "/api/crm/stock/allocate/",
          [](const QString &k) {
              settle(CRMService::allocateBatch(QJsonObject{{"batch", 1}, {"user", 2}}, k));
          }}},
        {"transferStock",
         {"POST", "/api/crm/stock-transfer/",
          [](const QString &k) {
              settle(CRMService::transferStock(QJsonObject{{"batch", 1}, {"to_user", 2}}, k));
          }}},
        {"returnStock",
         {"POST", "/api/crm/stock-return/",
          [](const QString &k) {
              settle(CRMService::returnStock(QJsonObject{{"batch", 1}, {"user_id", 2}}, k));
          }}},
    };
}

} // namespace

// The key a send guard offers reaches the server as the "Idempotency-Key" header; without one
// no such header goes.
class TstIdempotencyKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The single answer covers every path under /api/, so a call that goes to another path than
    // its entry names still gets a reply and then fails on the request count.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        m_backend->onPrefix("*", "/api/", FakeBackend::json(200, QJsonObject{{"id", 1}}));
    }
    void cleanup() { m_backend.reset(); }

    void keyTravelsAsHeader_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("key");
        // QHash gives its keys in no fixed order, so the rows may run in a different order from
        // run to run. That does no harm, as init() makes a fresh backend for every row.
        for (const QString &name : keyedSends().keys()) {
            QTest::addRow("%s, keyed", qPrintable(name)) << name << QString("key-7f3a");
            // A null QString is the "no key" case, for which the test expects the header to be
            // absent.
            QTest::addRow("%s, no key", qPrintable(name)) << name << QString();
        }
    }
    void keyTravelsAsHeader()
    {
        QFETCH(QString, call);
        QFETCH(QString, key);
        // The names come from the same table, so the lookup finds its entry; an unknown name would
        // give a KeyedSend with an empty function, which throws when called.
        const KeyedSend send = keyedSends().value(call);
        send.call(key);
        const QList<RecordedRequest> sent = m_backend->requests(send.method, send.path);
        // The first count wants one request at the expected method and path, and makes first()
        // below valid. The second wants one request in total, so a repeated send or an extra call
        // elsewhere fails too.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(m_backend->requestCount(), 1);
        // Presence needs its own check: with no key, a header sent with empty text would still
        // pass the comparison of values that follows.
        QCOMPARE(sent.first().hasHeader("Idempotency-Key"), !key.isEmpty());
        QCOMPARE(QString::fromUtf8(sent.first().header("Idempotency-Key")), key);
        // The key is a header, never a field of the body.
        QVERIFY(!sent.first().part("idempotency_key"));
        // The line above looks at multipart parts, this one at a JSON body. If the body is no JSON
        // object, toObject() is empty and the check holds.
        QVERIFY(!sent.first().json().toObject().contains("idempotency_key"));
    }
};

NORVANE_TEST(TstIdempotencyKeys)
#include "tst_idempotency_keys.moc"
