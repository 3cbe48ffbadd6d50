/*
 * Tests the case forms and the logging of Engaged, Prospect and Lost for one lead, in two test
 * classes. The first checks the completeness rules and the loading of both forms. The second runs
 * StatusLogging inside a Pane, which records what the logging hands back: patched leads,
 * refreshes, timeline reloads and follow-ups. A move first passes the case-form gate where one
 * applies, then goes out as a POST, and the answer is copied onto the lead and named in a snack
 * message. Fake dialogs are registered through process-wide openers, so init sets them and cleanup
 * removes them.
 */
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/lead_list/widgets/sub_status_strip.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;

namespace {

// All five paths carry the id 7 that logLead gives its lead; a lead with another id would miss the
// canned answers.
const QString kEngaged = QStringLiteral("/api/leads/7/engaged/");
const QString kProspect = QStringLiteral("/api/leads/7/prospect/");
const QString kLostPath = QStringLiteral("/api/leads/7/lost/");
const QString kUnlisted = QStringLiteral("/api/unlisted-case/7/");
const QString kRecovery = QStringLiteral("/api/recovery/7/");

Lead logLead(const QString &status, const QJsonObject &extra = {})
{
    return lead(7, status, "2025-03-01T10:00:00Z", extra);
}

// Holds just the required answers. "rate" is a number while "quantity" is text, so the
// completeness rule has to accept both kinds.
QJsonObject completeUnlisted()
{
    return {{"company_share_name", "Acme"}, {"quantity", "100"},          {"rate", 12},
            {"investment_amount", "1200"},  {"buying_selling", "BUYING"}, {"city", "Pune"},
            {"state", "Maharashtra"}};
}

// Fills the 20 answers that are required when no follow-up question applies; "x" will do for most,
// as any text counts as an answer.
QJsonObject completeIntake()
{
    QJsonObject o;
    for (const char *key : {"full_name",
                            "mobile",
                            "whatsapp",
                            "city",
                            "state",
                            "companies_count",
                            "companies_involved",
                            "folio_type",
                            "approx_value",
                            "shares_in_name_of",
                            "joint_holder",
                            "certificate_available",
                            "dividend_encashed_7y",
                            "name_changed",
                            "succession_certificate",
                            "legal_heir_certificate",
                            "will_available",
                            "gazette_notification",
                            "old_name_proof",
                            "old_address_proof"})
        o.insert(key, "x");
    // These three answers can bring in further questions, so they get values that add none: with
    // them the form counts 20 of 20.
    o.insert("joint_holder", "NO");
    o.insert("certificate_available", "UNKNOWN");
    o.insert("name_changed", "NO");
    return o;
}

// Gives an empty text when no message is up, so a test can compare with "" to show that nothing
// was said.
QString snackText(QWidget *pane)
{
    SnackBar *bar = SnackBar::current(pane);
    return bar ? bar->text() : QString();
}

// A pane with its logging and what the logging handed to the list.
struct Pane
{
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    QList<Lead> patched;
    int refreshes = 0;
    int timelineReloads = 0;
    QList<QDateTime> followUps;
    // What the followUp callback returns to the logging; true reports the follow-up as saved.
    bool followUpSaves = true;
    // Nothing here deletes it; the pane's widget is passed to its constructor.
    StatusLogging *logging = nullptr;

    // The callbacks keep a pointer to this Pane, so it must stay where it was built. Tests hold it
    // as a local and do not move it.
    explicit Pane(const Lead &lead)
    {
        widget->resize(600, 800);
        widget->show();
        StatusLogging::Actions actions;
        actions.patch = [this](const Lead &l) { patched << l; };
        actions.refreshAfterActivity = [this] { ++refreshes; };
        actions.reloadTimeline = [this] { ++timelineReloads; };
        // A coroutine only to fit the expected signature. It has no co_await, so it notes the due
        // time and finishes in one go.
        actions.followUp = [this](const Lead &, QDateTime due) -> QCoro::Task<bool> {
            followUps << due;
            co_return followUpSaves;
        };
        logging = new StatusLogging(widget.get(), actions);
        // Makes the lead the current one. Later calls to setLead decide whether an answer still
        // belongs to the lead on show.
        logging->setLead(lead);
    }
};

} // namespace

// The completeness rules of the case forms and the loads of the forms.
class TstCaseForms : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // The services run as a signed-in user, so a token and a name are stored before any load.
        LoginRecord login;
        login.accessToken = norvane::test::makeJwt(3600);
        login.username = "lms.officer";
        await(TokenStorage::saveLogin(login));
    }
    void cleanup() { m_backend.reset(); }

    void unlistedComplete_data()
    {
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<bool>("complete");
        QJsonObject blankRate = completeUnlisted();
        // Only spaces count as no answer, the same as the missing key in the next case.
        blankRate["rate"] = "   ";
        QJsonObject noCity = completeUnlisted();
        noCity.remove("city");
        QTest::newRow("all required, optional missing") << completeUnlisted() << true;
        QTest::newRow("blank rate") << blankRate << false;
        QTest::newRow("no city") << noCity << false;
        QTest::newRow("empty") << QJsonObject{} << false;
    }
    void unlistedComplete()
    {
        QFETCH(QJsonObject, answers);
        QFETCH(bool, complete);
        QCOMPARE(unlisted_case_form::unlistedFormComplete(answers), complete);
    }

    void recoveryProgress_data()
    {
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("required");
        QJsonObject joint = completeIntake();
        // A YES here raises the required count to 21, while the new question stays open, so 20 are
        // answered.
        joint["joint_holder"] = "YES"; // asks whether the joint holder is alive
        QJsonObject noCertificate = completeIntake();
        // NO asks for a proof, and the YES given to that asks for its detail. The proof is
        // answered and the detail is not: 21 of 22.
        noCertificate["certificate_available"] = "NO";
        noCertificate["investment_proof_available"] = "YES"; // and then its detail
        QJsonObject lists = completeIntake();
        // An empty list counts as unanswered, whereas the one-element list below counts as an
        // answer, which gives 19 of 20.
        lists["companies_involved"] = QJsonArray{};
        lists["folio_type"] = QJsonArray{"PHYSICAL"};
        QTest::newRow("empty") << QJsonObject{} << 0 << 20;
        QTest::newRow("complete") << completeIntake() << 20 << 20;
        QTest::newRow("joint holder yes") << joint << 20 << 21;
        QTest::newRow("no certificate, proof yes") << noCertificate << 21 << 22;
        QTest::newRow("empty list unanswered") << lists << 19 << 20;
    }
    void recoveryProgress()
    {
        QFETCH(QJsonObject, answers);
        QFETCH(int, answered);
        QFETCH(int, required);
        const auto p = recovery_intake_form::recoveryProgress(answers);
        QCOMPARE(p.answered, answered);
        QCOMPARE(p.required, required);
    }

    void loads()
    {
        // The place is read from the top level of the answer, beside "case_form" and not inside
        // it.
        m_backend->on("GET", kUnlisted,
                      FakeBackend::json(200, QJsonObject{{"case_form", completeUnlisted()},
                                                         {"updated_by", "meena"},
                                                         {"city", "Pune"}}));
        const UnlistedCaseForm form = await(UnlistedCaseService::fetch(7));
        QCOMPARE(form.caseForm, completeUnlisted());
        QCOMPARE(form.updatedBy.value_or(""), "meena");
        QVERIFY(!form.updatedAt);
        QCOMPARE(form.place->city, "Pune");

        // A null "case" means that no case exists yet: the result is empty and no error is raised.
        m_backend->on("GET", kRecovery,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        QVERIFY(!await(RecoveryService::fetchCase(7)));
        m_backend->on(
            "GET", kRecovery,
            FakeBackend::json(
                200,
                QJsonObject{{"case", QJsonObject{{"id", 3}, {"intake_form", completeIntake()}}}}));
        QCOMPARE(await(RecoveryService::fetchCase(7))->intakeForm, completeIntake());

        // Neither body carries an error text, so each service has to supply its own message.
        m_backend->on("GET", kUnlisted, FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", kRecovery, FakeBackend::json(404, QJsonObject{}));
        // std::function gives the two different lambdas one type, so a single loop can run both
        // loads.
        for (const auto &[run, text] :
             {std::pair<std::function<void()>, QString>{
                  [] { await(UnlistedCaseService::fetch(7)); }, "Failed to load the case form"},
              {[] { await(RecoveryService::fetchCase(7)); }, "Failed to load recovery case"}}) {
            try {
                run();
                // Reached only if the load returned normally, which would mean the failed status
                // was swallowed.
                QFAIL("no failure");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), text);
            }
        }
    }
};
NORVANE_TEST(TstCaseForms)

// Logging Engaged, Prospect and Lost from the strip, with the case-form gate.
class TstStatusLogging : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Counts how often the fake dialog was opened, which shows whether the gate asked the user or
    // let the move pass.
    int m_unlistedShown = 0;
    // What the fake dialog returns next; empty stands for a dialog closed without saving.
    std::optional<UnlistedCaseForm> m_unlistedResult;
    int m_recoveryShown = 0;
    std::optional<recovery_intake_form::Saved> m_recoveryResult;

    int sent(const QByteArray &method, const QString &path) const
    {
        return int(m_backend->requests(method, path).size());
    }

private slots:
    // Runs before every test and data row, and one test object serves them all, so backend,
    // counters and dialog results are set anew.
    void init()
    {
        norvane::test::installFakePlatform();
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        LoginRecord login;
        login.accessToken = norvane::test::makeJwt(3600);
        login.username = "lms.officer";
        await(TokenStorage::saveLogin(login));
        // By default both forms are complete on the server, so moves pass the gate without a
        // dialog. A test that wants the dialog registers an incomplete form over this.
        m_backend->on("GET", kUnlisted,
                      FakeBackend::json(200, QJsonObject{{"case_form", completeUnlisted()}}));
        m_backend->on(
            "GET", kRecovery,
            FakeBackend::json(
                200, QJsonObject{{"case", QJsonObject{{"id", 5}, {"intake_form", completeIntake()}}}}));
        m_unlistedShown = m_recoveryShown = 0;
        m_unlistedResult.reset();
        m_recoveryResult.reset();
        // The opener replaces the real dialog for the whole process: it counts the call and
        // returns the prepared result at once, so no window needs to be driven.
        unlisted_case_form::setOpener(
            [this](QWidget *, const Lead &,
                   const QJsonObject &) -> QCoro::Task<std::optional<UnlistedCaseForm>> {
                ++m_unlistedShown;
                // The result is copied out and stays in the member, so a second opening returns
                // the same until the test changes it.
                co_return std::as_const(m_unlistedResult);
            });
        recovery_intake_form::setOpener(
            [this](QWidget *,
                   const Lead &) -> QCoro::Task<std::optional<recovery_intake_form::Saved>> {
                ++m_recoveryShown;
                co_return std::as_const(m_recoveryResult);
            });
    }
    void cleanup()
    {
        // The openers captured this test object, so they must not stay registered after it is
        // gone.
        unlisted_case_form::setOpener({});
        recovery_intake_form::setOpener({});
        // Takes down messages still on show, so the next test does not read an old text.
        SnackBar::hideAll();
        m_backend.reset();
    }

    void engagedCopiesTheAnswer()
    {
        // The lead starts with a contact outcome, two attempts, a next attempt and a prospect
        // product, all of which the move has to clear.
        Pane pane(logLead("NOT_CONNECTED", {{"products", QJsonArray{"UNLISTED"}},
                                            {"contact_outcome", "BUSY"},
                                            {"contact_attempts", 2},
                                            {"next_attempt_at", "2025-03-02T10:00:00Z"},
                                            {"prospect_product", "IEPF"},
                                            {"city", "Old"}}));
        m_backend->on("POST", kEngaged,
                      FakeBackend::json(201, QJsonObject{{"status", "INTERESTED"},
                                                         {"engaged_product", "UNLISTED_SHARE"},
                                                         {"engaged_detail", "REQUIREMENT_CAPTURED"},
                                                         {"city", "Pune"}}));
        // The status picks the endpoint: INTERESTED goes to the engaged path, and the catalogue
        // codes are sent unchanged.
        await(pane.logging->logWithProduct(
            logLead("NOT_CONNECTED", {{"products", QJsonArray{"UNLISTED"}},
                                      {"contact_outcome", "BUSY"},
                                      {"contact_attempts", 2},
                                      {"next_attempt_at", "2025-03-02T10:00:00Z"},
                                      {"prospect_product", "IEPF"},
                                      {"city", "Old"}}),
            "INTERESTED", "UNLISTED_SHARE", "REQUIREMENT_CAPTURED"));
        QCOMPARE(m_backend->requests("POST", kEngaged).first().json().toObject(),
                 (QJsonObject{{"product", "UNLISTED_SHARE"}, {"detail", "REQUIREMENT_CAPTURED"}}));
        QCOMPARE(m_unlistedShown, 0); // the saved form was complete
        QCOMPARE(pane.patched.size(), 1);
        const Lead &l = pane.patched.first();
        QCOMPARE(l.status, "INTERESTED");
        QCOMPARE(l.engagedProduct, "UNLISTED_SHARE");
        QCOMPARE(l.engagedDetail, "REQUIREMENT_CAPTURED");
        // The city comes from the answer and replaces "Old".
        QCOMPARE(l.city.value_or(""), "Pune");
        // The answer says nothing of the contact fields or the prospect product; from here to
        // prospectProduct the checks show that they are emptied, not kept.
        QCOMPARE(l.contactOutcome, "");
        QCOMPARE(l.contactAttempts, 0);
        QVERIFY(!l.nextAttemptAt);
        QCOMPARE(l.prospectProduct, "");
        QCOMPARE(pane.refreshes, 1);
        // The message joins the status word, the product label and the detail label, so
        // UNLISTED_SHARE reads "Unlisted Share".
        QCOMPARE(snackText(pane.widget.get()), "Engaged · Unlisted Share · Requirement Captured");
        QVERIFY(!pane.logging->isBusy());
    }

    void engagedThatTheServerMakesProspect()
    {
        const Lead start = logLead("NEW", {{"products", QJsonArray{"RECOVERY"}}});
        Pane pane(start);
        m_backend->on(
            "POST", kEngaged,
            FakeBackend::json(201, QJsonObject{{"status", "FOLLOW_UP"},
                                               {"engaged_product", "IEPF"},
                                               {"engaged_detail", "INITIAL_DISCUSSION"},
                                               {"prospect_product", "IEPF"},
                                               {"prospect_detail", "PENDING_AT_CLIENT"}}));
        // Engaged is requested, but the server answers FOLLOW_UP. The patched lead and the message
        // must follow the answer, so the text says "Prospect" and uses the prospect detail.
        await(pane.logging->logEngaged(start, "IEPF", "INITIAL_DISCUSSION"));
        QCOMPARE(sent("GET", kRecovery), 0); // initial discussion needs no case form
        QCOMPARE(pane.patched.first().status, "FOLLOW_UP");
        QCOMPARE(pane.patched.first().prospectDetail, "PENDING_AT_CLIENT");
        QCOMPARE(snackText(pane.widget.get()), "Prospect · IEPF · Pending at Client End");
    }

    void documentsAwaitedSuggestsTomorrowsFollowUp()
    {
        const Lead start = logLead("NEW", {{"products", QJsonArray{"RECOVERY"}}});
        Pane pane(start);
        m_backend->on("POST", kEngaged,
                      FakeBackend::json(201, QJsonObject{{"status", "INTERESTED"}}));
        // Taken before the call, so the expected due time has a known starting point.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        await(pane.logging->logEngaged(start, "IEPF", "DOCUMENTS_AWAITED"));
        QCOMPARE(pane.followUps.size(), 1);
        const QDateTime due = pane.followUps.first();
        // 19800 seconds is 5 hours 30 minutes, India's offset from UTC.
        QCOMPARE(due.offsetFromUtc(), 19800);
        // The due time loses its seconds, up to 59, and the call itself takes a moment; two
        // minutes leave room for both.
        QVERIFY(qAbs(due.secsTo(before.addDays(1))) < 120);
        // The followUp callback returned true, and the timeline is reloaded once.
        QCOMPARE(pane.timelineReloads, 1);
    }

    void nextIndiaDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QTimeZone ist(19800);
        // 16:45:30 UTC is 22:15:30 in India. A day is added and the seconds are dropped, which
        // gives 22:15 on the 4th.
        QTest::newRow("22:15 IST on 3 March")
            << QDateTime(QDate(2025, 3, 3), QTime(16, 45, 30), QTimeZone::utc())
            << QDateTime(QDate(2025, 3, 4), QTime(22, 15), ist);
        // 19:00 UTC on 28 February is already 00:30 on 1 March in India, so the next day is 2
        // March and not 1 March.
        QTest::newRow("already the next day in India")
            << QDateTime(QDate(2025, 2, 28), QTime(19, 0), QTimeZone::utc())
            << QDateTime(QDate(2025, 3, 2), QTime(0, 30), ist);
    }
    void nextIndiaDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        // Puts the machine half a day away from India, so any use of local time would move the
        // result.
        MachineZone zone("America/Los_Angeles");
        const QDateTime due = StatusLogging::nextIndiaDay(now);
        QCOMPARE(due, expected);
        // QDateTime compares moments, not the way they are written, so the offset and the clock
        // time need checks of their own.
        QCOMPARE(due.offsetFromUtc(), 19800);
        QCOMPARE(due.time(), expected.time());
    }

    void heldDetailIsNotSentAgain()
    {
        const Lead engaged = logLead("INTERESTED", {{"products", QJsonArray{"UNLISTED"}},
                                                    {"engaged_product", "UNLISTED_SHARE"},
                                                    {"engaged_detail", "AVAILABILITY_CHECK"}});
        Pane pane(engaged);
        // Product and detail are the ones the lead already holds, so the call ends without a
        // request; even the case form is not fetched.
        await(pane.logging->logEngaged(engaged, "UNLISTED_SHARE", "AVAILABILITY_CHECK"));
        const Lead lost =
            logLead("LOST", {{"lost_product", "IEPF"}, {"lost_detail", "FEE_CHARGES"}});
        await(pane.logging->logLost(lost, "IEPF", "FEE_CHARGES"));
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(pane.patched.isEmpty());
    }

    void refusalsAreShown_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("shown");
        // The leading "Exception: " is cut from the server's text before the "Failed: " prefix is
        // added.
        QTest::newRow("error text")
            << 400 << QJsonObject{{"error", "Exception: Not your lead"}} << "Failed: Not your lead";
        QTest::newRow("forbidden") << 403 << QJsonObject{{"error", "You may not change this lead"}}
                                   << "Failed: You may not change this lead";
        // An empty body has no error text, so a general sentence takes its place.
        QTest::newRow("no text") << 500 << QJsonObject{} << "Failed: Failed to set the status";
    }
    void refusalsAreShown()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, shown);
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}}});
        Pane pane(start);
        m_backend->on("POST", kProspect, FakeBackend::json(status, body));
        // An empty detail is accepted; the product alone is enough to send a Prospect move.
        await(pane.logging->logProspect(start, "WEALTH", ""));
        QCOMPARE(snackText(pane.widget.get()), shown);
        // After a refusal the lead stays unpatched and no refresh is asked for.
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.refreshes, 0);
    }

    void aSecondPressWhileOneRunsSendsNothing()
    {
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}}});
        Pane pane(start);
        QSignalSpy busy(pane.logging, &StatusLogging::busyChanged);
        m_backend->on("POST", kProspect,
                      FakeBackend::json(201, QJsonObject{{"status", "FOLLOW_UP"}}));
        m_backend->hold("POST", kProspect);
        // detach starts the move without waiting for it, so the test goes on while the request is
        // under way.
        detach(pane.logging->logWithProduct(start, "FOLLOW_UP", "WEALTH", ""));
        // The logging is busy as soon as the call returns, before the server has seen anything,
        // which leaves no gap for a second press.
        QVERIFY(pane.logging->isBusy());
        detach(pane.logging->logWithProduct(start, "FOLLOW_UP", "WEALTH", ""));
        // A different target is turned away as well: the lock covers the whole logging, not one
        // status.
        detach(pane.logging->logWithProduct(start, "LOST", "WEALTH", ""));
        QVERIFY(m_backend->waitForHeld("POST", kProspect, 1));
        m_backend->release("POST", kProspect);
        QTRY_COMPARE(pane.patched.size(), 1);
        QCOMPARE(sent("POST", kProspect), 1);
        QCOMPARE(sent("POST", kLostPath), 0);
        QVERIFY(!pane.logging->isBusy());
        // One change to busy and one back; the two presses that were turned away add no signal.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(snackText(pane.widget.get()), "Prospect · Wealth");
    }

    void anAnswerForAnotherLeadIsDropped()
    {
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}}});
        Pane pane(start);
        m_backend->on("POST", kProspect,
                      FakeBackend::json(201, QJsonObject{{"status", "FOLLOW_UP"}}));
        m_backend->hold("POST", kProspect);
        detach(pane.logging->logProspect(start, "WEALTH", ""));
        QVERIFY(m_backend->waitForHeld("POST", kProspect, 1));
        // Lead 8 becomes the current one while the answer for lead 7 is still on its way.
        pane.logging->setLead(lead(8, "NEW", "2025-03-01T10:00:00Z"));
        m_backend->release("POST", kProspect);
        // Waits until the reply has gone out. Without this the empty list below could just mean
        // that nothing had arrived yet.
        QVERIFY(m_backend->waitForReplies("POST", kProspect, 1));
        // The late answer is dropped, but it still has to end the busy state, or lead 8 could not
        // be logged.
        QTRY_VERIFY(!pane.logging->isBusy());
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(snackText(pane.widget.get()), "");
    }

    void incompleteUnlistedFormOpensTheDialog()
    {
        const Lead start = logLead("NEW", {{"products", QJsonArray{"UNLISTED"}}});
        // Replaces the complete form from init and stays in place for the whole test, so each of
        // the three attempts finds an empty form and opens the dialog.
        m_backend->on("GET", kUnlisted,
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        m_backend->on("POST", kEngaged,
                      FakeBackend::json(201, QJsonObject{{"status", "INTERESTED"}}));
        Pane pane(start);
        QSignalSpy generations(pane.logging, &StatusLogging::caseFormGenerationChanged);

        // Closed without saving: nothing shown, nothing logged.
        await(pane.logging->logEngaged(start, "UNLISTED_SHARE", "REQUIREMENT_CAPTURED"));
        QCOMPARE(m_unlistedShown, 1);
        QCOMPARE(snackText(pane.widget.get()), "");

        // Saved with a required answer missing: the place is kept, the move refused.
        UnlistedCaseForm partial;
        partial.caseForm = QJsonObject{{"company_share_name", "Acme"}};
        partial.place = LeadPlace{"Pune", "Maharashtra", "411001"};
        m_unlistedResult = partial;
        await(pane.logging->logEngaged(start, "UNLISTED_SHARE", "REQUIREMENT_CAPTURED"));
        QCOMPARE(snackText(pane.widget.get()),
                 "Answer every question of the case form to mark the lead Engaged");
        // The one patch carries the place from the saved form, pincode included, and the status
        // move is not part of it.
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(pane.patched.first().pincode.value_or(""), "411001");
        // Counts saved forms: the first dialog, closed without saving, left it at 0, and the
        // partial save makes it 1.
        QCOMPARE(pane.logging->caseFormGeneration(), 1);
        QCOMPARE(generations.size(), 1);
        QCOMPARE(sent("POST", kEngaged), 0);

        // Saved complete: the move goes ahead on the lead with the saved place.
        UnlistedCaseForm full;
        full.caseForm = completeUnlisted();
        m_unlistedResult = full;
        // The server still returns an empty form, so the move rests on the answers the dialog
        // handed back.
        await(pane.logging->logEngaged(start, "UNLISTED_SHARE", "REQUIREMENT_CAPTURED"));
        QCOMPARE(sent("POST", kEngaged), 1);
        // The first patch came from the partial save, so the move is read from the last one.
        QCOMPARE(pane.patched.last().status, "INTERESTED");
    }

    void prospectForIepfNeedsTheIntakeForm()
    {
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"RECOVERY"}}});
        m_backend->on("GET", kRecovery,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        Pane pane(start);
        // One answer of the intake form and a city: too little for the move, but the place must
        // still reach the lead.
        m_recoveryResult =
            recovery_intake_form::Saved{QJsonObject{{"full_name", "A"}}, LeadPlace{"Pune", "", ""}};
        // The last argument is the word the message uses for the move.
        QVERIFY(!await(pane.logging->caseFormsReady(start, "IEPF", "Prospect")));
        QCOMPARE(m_recoveryShown, 1);
        QCOMPARE(snackText(pane.widget.get()),
                 "Answer every question of the case form to mark the lead Prospect");
        QCOMPARE(pane.patched.last().city.value_or(""), "Pune");

        m_recoveryResult = recovery_intake_form::Saved{completeIntake(), LeadPlace{}};
        QVERIFY(await(pane.logging->caseFormsReady(start, "IEPF", "Prospect")));
        // Associate moves need no case form.
        QVERIFY(await(pane.logging->caseFormsReady(start, "ASSOCIATE", "Engaged")));
        // Both openings belong to the IEPF checks; the ASSOCIATE check added none.
        QCOMPARE(m_recoveryShown, 2);
    }

    void caseFormFailuresAreShown()
    {
        const Lead start = logLead("NEW", {{"products", QJsonArray{"UNLISTED"}}});
        m_backend->on("GET", kUnlisted, FakeBackend::json(500, QJsonObject{}));
        Pane pane(start);
        // With no product given, the lead's own UNLISTED product decides which form is needed.
        QVERIFY(!await(pane.logging->caseFormsReady(start, "", "Engaged")));
        QCOMPARE(snackText(pane.widget.get()), "Failed: Failed to load the case form");

        // No dialog registered: the move fails with a message instead of going ahead.
        m_backend->on("GET", kUnlisted,
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        // An empty opener stands for no dialog at all, while the form on the server is incomplete.
        unlisted_case_form::setOpener({});
        QVERIFY(!await(pane.logging->caseFormsReady(start, "", "Engaged")));
        QVERIFY(snackText(pane.widget.get()).startsWith("Failed: "));
    }

    void lostOtherAsksForTheReason()
    {
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"UNLISTED"}}});
        Pane pane(start);
        m_backend->on("POST", kLostPath,
                      FakeBackend::json(201, QJsonObject{{"status", "LOST"},
                                                         {"lost_product", "UNLISTED_SHARE"},
                                                         {"lost_detail", "OTHER"},
                                                         {"lost_note", "moved abroad"}}));
        // The logging now waits for the user, so awaiting it here would block before the test
        // could type or press anything.
        detach(pane.logging->logLost(start, "UNLISTED_SHARE", "OTHER"));
        auto *save = norvane::test::child<QPushButton>(pane.widget.get(), "lostReasonSave");
        QCOMPARE(save->text(), "Mark as Lost");
        QVERIFY(!save->isEnabled());
        // Three spaces are no reason, so the button stays disabled.
        norvane::test::typeText(pane.widget.get(), "lostReasonText", "   ");
        QVERIFY(!save->isEnabled());
        // The trailing spaces test the trimming: the request below must carry "moved abroad"
        // without them.
        norvane::test::typeText(pane.widget.get(), "lostReasonText", "moved abroad  ");
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(pane.patched.size(), 1);
        // The note travels with product and detail in the same request.
        QCOMPARE(m_backend->requests("POST", kLostPath).first().json().toObject(),
                 (QJsonObject{{"product", "UNLISTED_SHARE"},
                              {"detail", "OTHER"},
                              {"note", "moved abroad"}}));
        const Lead lost = pane.patched.first();
        QCOMPARE(lost.status, "LOST");
        QCOMPARE(lost.lostNote, "moved abroad");
        QCOMPARE(lost.engagedProduct, "");
        QCOMPARE(snackText(pane.widget.get()), "Lost · Unlisted Share · Other");

        // Other again on the lost lead asks once more, with "Save"; closing sends nothing.
        pane.logging->setLead(lost);
        // Product and detail are the ones already held, but for OTHER that does not end the call:
        // the reason can still be changed.
        detach(pane.logging->logLost(lost, "UNLISTED_SHARE", "OTHER"));
        // Looked up again, because the button of the first dialog need not exist any more.
        save = norvane::test::child<QPushButton>(pane.widget.get(), "lostReasonSave");
        QCOMPARE(save->text(), "Save");
        QTest::keyClick(save, Qt::Key_Escape);
        QTRY_VERIFY(!pane.logging->isBusy());
        // The count is still the one from the first reason, so Escape sent nothing.
        QCOMPARE(sent("POST", kLostPath), 1);
    }

    void anAttachedStripLogsItsTaps()
    {
        const Lead start = logLead("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}}});
        Pane pane(start);
        auto *strip = new SubStatusStrip(pane.widget.get());
        // The strip asks this function for the lead at the time of a tap; the copy of start inside
        // it stays valid on its own.
        pane.logging->attach(strip, [start] { return start; });
        // The pick has to be open before the next step, which reads its value without checking for
        // an empty one.
        pane.logging->openSubStatusPick("FOLLOW_UP");
        strip->setContent(start, *pane.logging->openPick());
        strip->show();
        m_backend->on("POST", kProspect,
                      FakeBackend::json(201, QJsonObject{{"status", "FOLLOW_UP"}}));
        m_backend->hold("POST", kProspect);
        auto *wealth = norvane::test::child<QPushButton>(strip, "subStatusChip");
        QTest::mouseClick(wealth, Qt::LeftButton);
        QVERIFY(m_backend->waitForHeld("POST", kProspect, 1));
        // The attached strip follows the logging's busy state, so its chips are disabled while the
        // request is held.
        QVERIFY(strip->isBusy());
        QVERIFY(!wealth->isEnabled());
        m_backend->release("POST", kProspect);
        QTRY_COMPARE(pane.patched.size(), 1);
        QVERIFY(!strip->isBusy());
        // Cancel reaches the logging through the same attachment and closes the pick.
        QTest::mouseClick(norvane::test::child<QPushButton>(strip, "subStatusCancel"),
                          Qt::LeftButton);
        QVERIFY(!pane.logging->openPick());
    }

    void pickFollowsTheLead()
    {
        const Lead start = logLead("INTERESTED");
        Pane pane(start);
        QSignalSpy reveals(pane.logging, &StatusLogging::revealRequested);
        pane.logging->openSubStatusPick("LOST");
        QCOMPARE(pane.logging->openPick().value_or(""), "LOST");
        // The reveal is not emitted within openSubStatusPick but on a later turn of the event
        // loop, so the count is 0 here and 1 after waiting.
        QCOMPARE(reveals.size(), 0);
        QTRY_COMPARE(reveals.size(), 1);
        // Only the city differs, as after a patch of the same lead, and the open pick must survive
        // that.
        pane.logging->setLead(logLead("INTERESTED", {{"city", "Pune"}}));
        QCOMPARE(pane.logging->openPick().value_or(""), "LOST"); // same lead, same status
        pane.logging->setLead(logLead("LOST"));
        QVERIFY(!pane.logging->openPick());
        pane.logging->openSubStatusPick("INTERESTED");
        // The status is LOST as before and the id differs, so a change of lead is enough by itself
        // to close the pick.
        pane.logging->setLead(lead(9, "LOST", "2025-03-01T10:00:00Z"));
        QVERIFY(!pane.logging->openPick());
    }
};
NORVANE_TEST(TstStatusLogging)

#include "tst_status_logging.moc"
