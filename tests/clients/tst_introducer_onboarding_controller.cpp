/*
 * Drives the introducer controller against a fake backend and checks its state after loading, the
 * parts of the request it posts, and what it reports on failure. Each test gets a fresh signed-in
 * backend from init(), may replace a canned reply, and then builds a controller that has finished
 * loading. Replies for the load must therefore be in place before loaded() is called. Edits go
 * through the controller or its address block, and saveOnly() is awaited before the recorded POST
 * is examined.
 */
#include "associate_fixture.h"
#include "support/norvane_test.h"

#include "features/clients/models/introducer_onboarding_controller.h"

#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using IOC = IntroducerOnboardingController;
using IT = IntroducerOnboardingController::Text;
using IK = AssociateAddressBlock::Kind;
using IP = AssociateAddressBlock::Part;
using IL = AssociateAddressBlock::List;

// Loading, address choices and the one-request save of the introducer master controller.
class TstIntroducerOnboardingController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Awaits the load before handing the controller over, so tests start from settled state. It
    // does not check for success, which lets the failure test obtain a controller whose load went
    // wrong.
    std::unique_ptr<IOC> loaded()
    {
        auto c = std::make_unique<IOC>(59);
        await(c->load());
        return c;
    }

    // Call this only after an awaited saveOnly() that reached the backend: first() needs a
    // non-empty list.
    RecordedRequest savedRequest() const
    {
        return m_backend->requests("POST", associate_test::kIntroducer).first();
    }

private slots:
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        associate_test::serveIntroducer(*m_backend);
    }

    // Destroys the backend between tests; otherwise the assignment in init() would build the new
    // one while the old one still existed.
    void cleanup() { m_backend.reset(); }

    void leadWithoutRecordIsPrefilledAndCreated()
    {
        // Replaces the reply set up by init(), so it has to come before the controller loads.
        associate_test::serveIntroducer(*m_backend, QJsonValue::Null);
        auto c = loaded();
        QCOMPARE(c->text(IT::Name), "Nila");
        QCOMPARE(c->text(IT::Phone), "9000000001");
        QCOMPARE(c->text(IT::Email), "nila@example.com");
        QCOMPARE(c->text(IT::Pan), QString());
        // Prefilling from the lead must not trigger a district lookup.
        QCOMPARE(m_backend->requests("GET", "/api/crm/geo/districts/").size(), 0);
        QVERIFY(await(c->saveOnly()));
        const RecordedRequest r = savedRequest();
        // A new record: blank fields are left out.
        QStringList sent = client_test::partNames(r);
        // Sorting makes the check independent of the order in which the parts were written.
        sent.sort();
        QCOMPARE(sent, (QStringList{"comm_address_same", "email", "name", "phone"}));
    }

    // The stored record comes back as it was, corrections included; only a file picked here is
    // read and sent, and an emptied field is sent empty.
    void storedRecordRoundTrip()
    {
        // Must outlive the save, because its destructor deletes the directory holding the picked
        // file.
        QTemporaryDir dir;
        const QString aadhaar = client_test::writeFile(dir, "back.pdf", "BACK");
        auto c = loaded();
        QVERIFY(c->loadError().isEmpty());
        QCOMPARE(c->introducerCode(), "IN-7");
        QCOMPARE(c->text(IT::Name), "Nila");          // no "name": the lead's
        QCOMPARE(c->text(IT::Phone), "9123456789");   // stored as a number
        QCOMPARE(c->text(IT::Email), "old@example.com");
        QCOMPARE(c->address()->text(IK::Perm, IP::StateCode), "30");
        QCOMPARE(c->address()->list(IK::Perm, IL::Pincodes), QStringList{"682001"});
        c->setPickedFile("aadhaar_back", aadhaar);
        c->setText(IT::Email, QString());
        QVERIFY(await(c->saveOnly()));
        const RecordedRequest r = savedRequest();
        using client_test::part;
        QCOMPARE(part(r, "record_status"), "2");
        QCOMPARE(part(r, "pan_no"), "ABCDE1234F");
        QCOMPARE(part(r, "email"), QString());
        QCOMPARE(part(r, "perm_state_code"), "30");
        // A null part means the document was left out of the request altogether, not sent empty.
        QCOMPARE(r.part("pan_file"), nullptr);
        QCOMPARE(r.part("aadhaar_front"), nullptr);
        QCOMPARE(r.part("aadhaar_back")->data, QByteArray("BACK"));
    }

    void sameAddressCopiesListsAndFollowsAtSave()
    {
        auto c = loaded();
        c->toggleCommSame(true);
        QCOMPARE(c->address()->text(IK::Comm, IP::State), "Goa");
        QCOMPARE(c->address()->list(IK::Comm, IL::Pincodes), QStringList{"682001"});
        // Edited after the toggle on purpose: the communication address copied earlier is now out
        // of date, and the save has to send the new permanent one.
        c->address()->setText(IK::Perm, IP::Address, "5 Lake View");
        QVERIFY(await(c->saveOnly()));
        const RecordedRequest r = savedRequest();
        QCOMPARE(client_test::part(r, "comm_address"), "5 Lake View");
        QCOMPARE(client_test::part(r, "comm_state"), "Goa");
        QCOMPARE(client_test::part(r, "comm_address_same"), "true");
    }

    void districtChoiceClearsPincode()
    {
        auto c = loaded();
        // Choosing a district also sets the city to its name and empties the pincode loaded with
        // the record.
        await(c->address()->onDistrictChanged(IK::Perm, "South Goa"));
        QCOMPARE(c->address()->text(IK::Perm, IP::City), "South Goa");
        QCOMPARE(c->address()->text(IK::Perm, IP::Pincode), QString());
    }

    void failuresAreShownAndBlockSaving()
    {
        m_backend->on("POST", associate_test::kIntroducer, FakeBackend::bytes(500, "down", "text/plain"));
        auto c = loaded();
        // Attached before the save, since a spy records only signals emitted after its
        // construction.
        QSignalSpy failed(c.get(), &IOC::saveFailed);
        QVERIFY(!await(c->saveOnly()));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), "Introducer submit failed (500)"); // never the raw body
        QVERIFY(!c->isSaving());

        // Affects the next load only; the first controller has already loaded.
        m_backend->on("GET", associate_test::kIntroducer, FakeBackend::bytes(500, "down", "text/plain"));
        auto broken = loaded();
        QCOMPARE(broken->loadError(), "Failed to load introducer data");
        QVERIFY(!await(broken->saveOnly()));
        // The single POST is the first controller's failed attempt, so the save after a failed
        // load sent nothing.
        QCOMPARE(m_backend->requests("POST", associate_test::kIntroducer).size(), 1);
    }
};

NORVANE_TEST(TstIntroducerOnboardingController)

#include "tst_introducer_onboarding_controller.moc"
