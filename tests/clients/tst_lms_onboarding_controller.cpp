/*
 * Tests the client onboarding controller for lead 7, and the loader of the associate form, against
 * a fake backend with no window. init() sets answers for a load and submit that succeed, loaded()
 * builds a controller and runs its first load, and each test then changes an answer or the state
 * and awaits the next call. Results are read from the controller's state, its signals through
 * QSignalSpy, and the recorded requests. Several tests depend on order: the load comes first, then
 * the altered answer or time limit, then the call under test.
 */
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/clients/models/lms_onboarding_controller.h"
#include "features/crm_client/services/client_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

// The client form is loaded from and submitted to the same path, while a client brought by an
// associate has a path of its own. A test for that type must look at the third one.
const QString kLmsRecord = QStringLiteral("/api/lms/client/7/");
const QString kLmsClientPost = QStringLiteral("/api/lms/client/7/");
const QString kLmsAssocClientPost = QStringLiteral("/api/lms/associate-client/7/");

QJsonObject lmsClientRecord(const QString &status = "won")
{
    // The four server paths are stored documents that let the form pass its checks without a new
    // pick. cml_file is a path on a local disk and must not reach the request. The phone carries a
    // country prefix and a dash, "+91 98765-43210", from which the form is to keep "9876543210".
    return QJsonObject{
        {"lead", QJsonObject{{"name", "Neha Rao"},
                             {"email", "neha@example.com"},
                             {"phone", "+91 98765-43210"},
                             {"source", "Google"},
                             {"occupation", "builder / developer"},
                             {"status", status},
                             {"client_type", "CLIENT"}}},
        {"client", QJsonObject{{"products", QJsonArray{"mf"}},
                               {"rm_name", "4"},
                               {"prefill",
                                QJsonObject{{"category", "individual"},
                                            {"sub_category", "individual"},
                                            {"files", QJsonObject{{"pan_card", "/media/pan.pdf"},
                                                                  {"aadhar_front", "/media/af.pdf"},
                                                                  {"aadhar_back", "/media/ab.pdf"},
                                                                  {"bank_proof", "/media/bp.pdf"},
                                                                  {"cml_file", "C:\\x.exe"}}}}}}}};
}

QStringList lmsPartNames(const RecordedRequest &r)
{
    // Unlike a list of uploads, this takes text fields too, so a name missing here was not sent in
    // either form.
    QStringList out;
    for (const auto &p : r.parts)
        out.append(p.name);
    return out;
}

} // namespace

// Load, type change and submission of the LMS client form against the fake backend.
class TstLmsOnboardingController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    std::unique_ptr<LmsOnboardingController> loaded()
    {
        // load() also returns normally when the answer was unusable, so a controller from here is
        // not necessarily loaded. Tests of failing loads rely on that and check loaded()
        // themselves. The pointer is needed because a QObject can be neither copied nor moved.
        auto c = std::make_unique<LmsOnboardingController>(7);
        await(c->load());
        return c;
    }

private slots:
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        m_backend->on("GET", kLmsRecord, FakeBackend::json(200, lmsClientRecord()));
        m_backend->on(
            "GET", "/api/assignable-users/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"value", "Meera"}}}));
        m_backend->on("POST", kLmsClientPost, FakeBackend::json(201, QJsonObject{}));
    }

    void cleanup()
    {
        // Clears the shortened limit some tests set through a static call, as it would otherwise
        // reach into the next test or the next data row.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(0));
        m_backend.reset();
    }

    void submitsCleanedForm()
    {
        auto c = loaded();
        QVERIFY(c->loaded());
        // The number is already cleaned in the state right after loading, not only when the
        // request is built.
        QCOMPARE(c->state().contactNumber, "9876543210");
        QCOMPARE(c->rmChoices().size(), 1);
        QSignalSpy done(c.get(), &LmsOnboardingController::submitted);
        await(c->submit());
        QCOMPARE(done.size(), 1);
        const auto posts = m_backend->requests("POST", kLmsClientPost);
        QCOMPARE(posts.size(), 1);
        const RecordedRequest &r = posts.first();
        QCOMPARE(r.part("contact_number")->data, "9876543210");
        QCOMPARE(r.part("occupation")->data, "Builder / Developer");
        QCOMPARE(r.part("category")->data, "individual");
        QCOMPARE(r.part("products")->data, "MF");
        QCOMPARE(r.part("rm_name")->data, "4");
        QVERIFY(!r.header("Idempotency-Key").isEmpty());
        // The key travels as a header alone. As a form field it would become part of the submitted
        // data.
        QVERIFY(!r.part("idempotency_key"));
        QVERIFY(!r.part("sales_person_name"));
        // Stored documents stay on the server: no file part at all.
        for (const auto &p : r.parts)
            QVERIFY2(p.filename.isEmpty(), qPrintable(p.name));
        QVERIFY(!lmsPartNames(r).contains("cml_file"));
    }

    void nonIndividualCode()
    {
        auto c = loaded();
        c->state().chooseCategory("Non Individual");
        c->state().chooseSubCategory("Partnership");
        // The record names a stored pan_card, yet after the change of category the form asks for
        // the PAN CARD again, so the stored entry does not count for the new category.
        QCOMPARE(c->state().firstProblem(), "PAN CARD is required");
        const auto fields = c->state().textFields();
        // The labels are turned into codes: "Non Individual" becomes "non_individual" and
        // "Partnership" becomes "partnership". The checks go by position, so category and
        // sub-category have to stay the first two pairs in textFields().
        QCOMPARE(fields.at(0).second.toString(), "non_individual");
        QCOMPARE(fields.at(1).second.toString(), "partnership");
    }

    // A failed search says why and drops the results of the query before; a search again
    // fills the list.
    void failedAssociateSearchSaysWhy()
    {
        const QString path = "/api/associates/search/";
        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "Old"}}}));
        auto c = loaded();
        await(c->searchAssociates("old"));
        QCOMPARE(c->searchResults().size(), 1);
        QCOMPARE(c->searchFailure(), QString());

        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"detail", "Search is down"}}));
        await(c->searchAssociates("new"));
        // The result for "old" must not remain under the query "new", where a user could pick an
        // associate that the search did not return.
        QVERIFY(c->searchResults().isEmpty());
        QVERIFY2(c->searchFailure().contains("Search is down"), qPrintable(c->searchFailure()));

        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "New"}}}));
        await(c->searchAssociates("new"));
        QCOMPARE(c->searchResults().size(), 1);
        QCOMPARE(c->searchFailure(), QString());
    }

    // The associate list that fails to load is told, not left as none; loading it again
    // fills it and the failure goes.
    void failedAssociateListSaysWhy()
    {
        const QString path = "/api/crm/reonboard/associates/";
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "List is down"}}));
        auto c = loaded();
        await(c->fetchAssociates());
        QVERIFY(c->state().associates.isEmpty());
        // Here the message is a fixed text and the server's "List is down" is not passed on,
        // unlike the search, whose failure contains the server's words.
        QCOMPARE(c->associatesFailure(), "Failed to load associates");

        m_backend->on(
            "GET", path,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "Prakash"}}}));
        await(c->fetchAssociates());
        QCOMPARE(c->state().associates.size(), 1);
        QCOMPARE(c->associatesFailure(), QString());
    }

    void associateClientNeedsAssociate()
    {
        auto c = loaded();
        // Set in the state directly, which skips changeType() and its save on the server. No
        // associate has been chosen, so submit() has to stop with one problem before anything is
        // sent.
        c->state().onboardingType = "ASSOCIATE_CLIENT";
        QSignalSpy problems(c.get(), &LmsOnboardingController::problem);
        await(c->submit());
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().first().toString(), "Please select an Associate");
        QVERIFY(m_backend->requests("POST", kLmsAssocClientPost).isEmpty());
    }

    void typeChange()
    {
        // The first half covers a type that belongs to the other form: it is saved once and then
        // announced through switchToAssociateForm. The second half covers a save that fails.
        m_backend->on("POST", "/api/lms/onboarding-type/7/",
                      FakeBackend::json(200, QJsonObject{{"onboarding_type", "associate"}}));
        auto c = loaded();
        QSignalSpy swap(c.get(), &LmsOnboardingController::switchToAssociateForm);
        await(c->changeType("ASSOCIATE"));
        QCOMPARE(swap.size(), 1);
        const auto saved = m_backend->requests("POST", "/api/lms/onboarding-type/7/");
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().json()["onboarding_type"].toString(), "ASSOCIATE");

        m_backend->on("POST", "/api/lms/onboarding-type/7/", FakeBackend::json(500, QJsonObject{}));
        QSignalSpy problems(c.get(), &LmsOnboardingController::problem);
        await(c->changeType("INTRODUCER"));
        // CLIENT holds after both calls: ASSOCIATE was handed over to the other form, and
        // INTRODUCER was never stored.
        QCOMPARE(c->state().onboardingType, "CLIENT");
        QVERIFY(
            problems.first().first().toString().startsWith("Could not change onboarding type: "));
        QVERIFY(!c->isChangingType());
    }

    // A submission that times out is settled by reloading the lead: onboarding on record is a
    // success with the one POST; a lead still won offers the submit again, and the resend
    // carries the same key.
    void timeoutSettledByReload_data()
    {
        // Qt Test runs the test once for each row, with init() and cleanup() around each run, so
        // the rows share no backend and no time limit.
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<bool>("onRecord");
        QTest::newRow("found: pending onboarding") << "PENDING_ONBOARDING" << true;
        QTest::newRow("not found: still won") << "won" << false;
    }
    void timeoutSettledByReload()
    {
        QFETCH(QString, statusAfter);
        QFETCH(bool, onRecord);
        auto c = loaded();
        // The normal limit applies to the load above; only the submission and its check run under
        // 300 ms. hold() then keeps the POST unanswered, and the new record is what the check
        // after the time-out will find.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(300));
        m_backend->hold("POST", kLmsClientPost);
        m_backend->on("GET", kLmsRecord, FakeBackend::json(200, lmsClientRecord(statusAfter)));
        QSignalSpy done(c.get(), &LmsOnboardingController::submitted);
        QSignalSpy notices(c.get(), &LmsOnboardingController::notice);
        QSignalSpy problems(c.get(), &LmsOnboardingController::problem);
        await(c->submit());
        QVERIFY(!c->isSubmitting());
        QVERIFY(!notices.isEmpty());
        QVERIFY(notices.first().first().toString().startsWith("No answer from the server in time"));
        QCOMPARE(m_backend->requests("GET", kLmsRecord).size(), 2); // load, then the check
        QCOMPARE(m_backend->requests("POST", kLmsClientPost).size(), 1);
        if (onRecord) {
            QCOMPARE(done.size(), 1);
            // The lead is found waiting for onboarding, so the form locks and cannot be sent a
            // second time.
            QVERIFY(c->state().locked);
            QVERIFY(problems.isEmpty());
            m_backend->releaseAll();
            return;
        }
        QCOMPARE(done.size(), 0);
        QVERIFY(c->canSubmit());
        // The resend needs a backend that answers again and a limit that no longer cuts it short,
        // so both are restored before submit(). The count below is the total for both attempts:
        // the late answer to the first POST must not add a second success.
        m_backend->releaseAll();
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(0));
        await(c->submit());
        QCOMPARE(done.size(), 1);
        const auto posts = m_backend->requests("POST", kLmsClientPost);
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    }

    // A 5xx keeps the key for the resend of the same form; a 400 ends it, so the corrected
    // form goes with a new one.
    void keyFollowsTheAnswer_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<bool>("sameKey");
        // A 502 does not say whether the form was stored, so the key stays. A 400 is a definite
        // refusal, and the corrected form is a new submission with a key of its own.
        QTest::newRow("502, same form") << 502 << false << true;
        QTest::newRow("400, corrected form") << 400 << true << false;
    }
    void keyFollowsTheAnswer()
    {
        QFETCH(int, firstStatus);
        QFETCH(bool, correct);
        QFETCH(bool, sameKey);
        auto c = loaded();
        m_backend->onSequence("POST", kLmsClientPost,
                              {FakeBackend::json(firstStatus, QJsonObject{{"name", "Too short"}}),
                               FakeBackend::json(201, QJsonObject{})});
        QSignalSpy problems(c.get(), &LmsOnboardingController::problem);
        QSignalSpy done(c.get(), &LmsOnboardingController::submitted);
        await(c->submit());
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().first().toString().startsWith("Error: "));
        QCOMPARE(done.size(), 0);
        // Stands for the user's correction. In the 502 row the form stays untouched, which makes
        // the second request a true repeat.
        if (correct)
            c->state().name = "Neha Rao Sharma";
        await(c->submit());
        QCOMPARE(done.size(), 1);
        const auto posts = m_backend->requests("POST", kLmsClientPost);
        QCOMPARE(posts.size(), 2);
        // In the 400 row an empty second key would also differ from the first, so its presence is
        // checked apart from the comparison.
        QVERIFY(!posts[1].header("Idempotency-Key").isEmpty());
        // Comparing the equality with sameKey lets one line demand equal keys in the first row and
        // different keys in the second.
        QCOMPARE(posts[0].header("Idempotency-Key") == posts[1].header("Idempotency-Key"), sameKey);
        QCOMPARE(m_backend->requests("GET", kLmsRecord).size(), 1); // no check without a time-out
    }

    void failedLoadThenRetryOnce()
    {
        // The first answer has status 200 but holds neither lead nor client, so the content and
        // not the status makes the load fail. The second answer is for the retry.
        m_backend->onSequence("GET", kLmsRecord,
                              {FakeBackend::json(200, QJsonObject{{"detail", "x"}}),
                               FakeBackend::json(200, lmsClientRecord())});
        auto c = loaded();
        QVERIFY(!c->loaded());
        QVERIFY(!c->loadError().isEmpty());
        QVERIFY(!c->canSubmit());
        await(c->load());
        QVERIFY(c->loaded());
        c->state().name = "Typed";
        await(c->load()); // loaded once: typing is never overwritten
        QCOMPARE(c->state().name, "Typed");
        // Three calls to load() but two requests: the last call returned without asking the
        // server, which is how the typed name survived.
        QCOMPARE(m_backend->requests("GET", kLmsRecord).size(), 2);
    }

    void lockedLeadCannotSubmit()
    {
        // The status is written in mixed case here and in capitals in the time-out test; both must
        // lock the form.
        m_backend->on("GET", kLmsRecord,
                      FakeBackend::json(200, lmsClientRecord("Pending_Onboarding")));
        auto c = loaded();
        QVERIFY(c->state().locked);
        QVERIFY(!c->canSubmit());
        // canSubmit() only informs the caller. submit() is called anyway to show that it refuses a
        // locked lead by itself.
        await(c->submit());
        QVERIFY(m_backend->requests("POST", kLmsClientPost).isEmpty());
    }

    // The associate form: a wrong-kind prefill is an error with a retry; loaded once.
    void associateLoaderRetriesOnce()
    {
        const QString path = "/api/lms/associate/7/";
        const QJsonObject good{
            {"lead", QJsonObject{{"name", "Ravi"}, {"client_type", "ASSOCIATE"}}},
            {"associate", QJsonObject{{"rm_name", 4}}}};
        // A copy, so good stays intact for the second answer. The whole associate object is
        // replaced, and the name in its prefill is an array where text is expected.
        QJsonObject bad = good;
        bad["associate"] = QJsonObject{{"prefill", QJsonObject{{"name", QJsonArray{"x"}}}}};
        m_backend->onSequence("GET", path,
                              {FakeBackend::json(200, bad), FakeBackend::json(200, good)});
        LmsAssociateFormLoader loader(7);
        await(loader.load());
        QVERIFY(!loader.loaded());
        QVERIFY(loader.loadError().contains("name"));
        // The managers are available although the record was refused, so the two loads do not
        // depend on each other.
        QCOMPARE(loader.rmChoices().size(), 1);
        await(loader.load());
        QVERIFY(loader.loaded());
        // rm_name is the number 4 here, while the client record has it as the text "4".
        QCOMPARE(loader.state().rmId, 4);
        loader.state().name = "Typed";
        await(loader.load());
        QCOMPARE(loader.state().name, "Typed");
        QCOMPARE(m_backend->requests("GET", path).size(), 2);
    }
};

NORVANE_TEST(TstLmsOnboardingController)
#include "tst_lms_onboarding_controller.moc"
