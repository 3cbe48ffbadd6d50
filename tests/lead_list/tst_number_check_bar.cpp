/*
 * Drives the number check band from its role-dependent look to the end of an answer. The static
 * helpers answered and successText are called on plain leads, while the flow tests show the band
 * in a PaneFixture whose fake backend answers the number-check POST. A press leads to a request
 * carrying a decision, with a confirmation dialog first for a wrong number; success then gives a
 * leadPatched signal with the updated copy, an activityLogged signal and a snack message. A
 * refusal gives the message alone, and the buttons come back.
 */
#include "lead_check_fixture.h"
#include "lead_list_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/number_check_bar.h"

#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace lead_check_test;
using namespace norvane::test;

namespace {

// The 41 is the id pendingLead gives its lead; the two must change together, or the canned answers
// no longer match the request.
const QString kCheck = QStringLiteral("/api/leads/41/number-check/");

// Builds the lead most tests start from: three attempts, an outcome, a next attempt time and an
// assignee, so that clearing any of them is visible.
Lead pendingLead(const QJsonObject &extra = {})
{
    QJsonObject keys{{"contact_outcome", "INVALID_NUMBER"},
                     {"contact_attempts", 3},
                     {"number_check_pending", true},
                     {"next_attempt_at", "2025-06-05T10:30:00Z"},
                     {"assigned_to", QJsonObject{{"id", 9}, {"username", "ravi"}}}};
    // insert replaces the value of a key already there, so extra can override a default, for
    // example a null "assigned_to" for a lead without assignee.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return lead_list_test::lead(41, "NOT_CONNECTED", "2025-03-01T10:00:00Z", keys);
}

} // namespace

// The number check band: who may answer, the copy of the lead after an answer, and the
// answer flows (confirmation, one answer at a time, refusals).
class TstNumberCheckBar : public QObject
{
    Q_OBJECT

private slots:
    void headlineAndButtonsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("answers");
        QTest::newRow("TL") << "TL" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("OFFICER") << "OFFICER" << false;
        QTest::newRow("USER") << "USER" << false;
    }
    void headlineAndButtonsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, answers);
        NumberCheckBar bar(pendingLead(), role);
        QCOMPARE(child<QLabel>(&bar, "numberCheckText")->text(),
                 answers
                     ? QStringLiteral("Invalid Number: check the number")
                     : QStringLiteral("Invalid Number: waiting for your TL to check the number"));
        // For a role that may not answer, the buttons do not exist at all, which is why the lookup
        // is compared with null and not with a disabled state.
        QCOMPARE(findChildWidget<LeadActionButton>(&bar, "wrongNumberButton") != nullptr, answers);
        QCOMPARE(findChildWidget<LeadActionButton>(&bar, "numberFineButton") != nullptr, answers);
    }

    void answerCopiesTheServersView()
    {
        const Lead lead = pendingLead();
        // Without outcome, attempts as text and no next attempt.
        Lead a = NumberCheckBar::answered(
            lead, QJsonObject{{"status", "NEW"}, {"contact_attempts", "5"}});
        QCOMPARE(a.status, QStringLiteral("NEW"));
        // The answer has no "contact_outcome", and that clears the old INVALID_NUMBER instead of
        // keeping it.
        QCOMPARE(a.contactOutcome, QString());
        // The attempts came as the text "5", not as a JSON number, so the lead keeps its own 3.
        QCOMPARE(a.contactAttempts, 3);
        QVERIFY(!a.nextAttemptAt);
        // The pending mark goes although the answer does not mention it.
        QVERIFY(!a.numberCheckPending);
        QVERIFY(!a.isNurture);
        // With everything given; no status keeps the old one.
        Lead b = NumberCheckBar::answered(lead, QJsonObject{{"contact_outcome", "BUSY"},
                                                            {"contact_attempts", 0},
                                                            {"next_attempt_at", QJsonValue::Null}});
        QCOMPARE(b.status, QStringLiteral("NOT_CONNECTED"));
        QCOMPARE(b.contactOutcome, QStringLiteral("BUSY"));
        // A numeric 0 is a real value and replaces the 3; it is not treated as missing.
        QCOMPARE(b.contactAttempts, 0);
        // A JSON null has the same effect as the absent key above: the June time is removed.
        QVERIFY(!b.nextAttemptAt);
    }

    void successNamesTheAssignee()
    {
        QCOMPARE(NumberCheckBar::successText(pendingLead(), true),
                 QStringLiteral("Sent back to ravi as New"));
        // With no assignee to name, the sentence uses a general word in place of "ravi".
        QCOMPARE(
            NumberCheckBar::successText(pendingLead({{"assigned_to", QJsonValue::Null}}), true),
            QStringLiteral("Sent back to the assignee as New"));
        QCOMPARE(NumberCheckBar::successText(pendingLead(), false),
                 QStringLiteral("Lead marked lost: wrong number"));
    }

    void fineIsSentAtOnceAndOnlyOnce()
    {
        PaneFixture fx;
        fx.backend->on("POST", kCheck,
                       FakeBackend::json(201, QJsonObject{{"status", "NEW"},
                                                          {"contact_outcome", QJsonValue::Null}}));
        // Holding the reply keeps the answer under way, so the busy state can be examined before
        // anything completes.
        fx.backend->hold("POST", kCheck);
        auto *bar = fx.show(new NumberCheckBar(pendingLead(), "TL"));
        QSignalSpy patched(bar, &NumberCheckBar::leadPatched);
        QSignalSpy logged(bar, &NumberCheckBar::activityLogged);
        auto *fine = child<LeadActionButton>(bar, "numberFineButton");
        auto *wrong = child<LeadActionButton>(bar, "wrongNumberButton");
        click(fine);
        // Waits until the request has reached the backend; the checks that follow then describe a
        // band in mid-answer.
        QVERIFY(fx.backend->waitForHeld("POST", kCheck, 1));
        QVERIFY(openDialog() == nullptr);
        QVERIFY(!fine->isEnabled());
        QVERIFY(!wrong->isEnabled());
        QVERIFY(bar->isAnswering());
        fine->click(); // a disabled button takes no press
        fx.backend->release("POST", kCheck);
        // activityLogged marks the end of the answer, so the request count after it covers the
        // second press too.
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        QCOMPARE(fx.backend->requests("POST", kCheck).size(), 1);
        QCOMPARE(fx.backend->requests("POST", kCheck).first().json()["decision"].toString(),
                 QStringLiteral("VALID"));
        QCOMPARE(patched.size(), 1);
        // The spy stores signal arguments as QVariant, so the patched lead has to be unpacked.
        const Lead sent = patched.first().first().value<Lead>();
        QCOMPARE(sent.status, QStringLiteral("NEW"));
        QVERIFY(!sent.numberCheckPending);
        QVERIFY(fx.window.waitForSnack("Sent back to ravi as New"));
        QVERIFY(fine->isEnabled());
    }

    void wrongNumberIsSentOnlyAfterConfirmation()
    {
        PaneFixture fx;
        fx.backend->on("POST", kCheck, FakeBackend::json(201, QJsonObject{{"status", "LOST"}}));
        auto *bar = fx.show(new NumberCheckBar(pendingLead(), "ADMIN"));
        QSignalSpy logged(bar, &NumberCheckBar::activityLogged);
        click(bar, "wrongNumberButton");
        QDialog *dialog = waitForDialog("wrongNumberDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Mark lead as Lost?"));
        click(dialog, "cancelButton");
        QVERIFY(waitUntil([] { return openDialog("wrongNumberDialog") == nullptr; }));
        // Gives a request sent by mistake time to arrive; a count of zero taken right after the
        // dialog closed would prove little.
        QTest::qWait(50);
        QCOMPARE(fx.backend->requests("POST", kCheck).size(), 0);

        // The same band is used again, so a cancelled confirmation must leave it ready for another
        // press.
        click(bar, "wrongNumberButton");
        dialog = waitForDialog("wrongNumberDialog");
        QVERIFY(dialog);
        click(dialog, "markLostButton");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        // The "wrong number" button sends INVALID where the "fine" button sends VALID, both to the
        // same path.
        QCOMPARE(fx.backend->requests("POST", kCheck).first().json()["decision"].toString(),
                 QStringLiteral("INVALID"));
        QVERIFY(fx.window.waitForSnack("Lead marked lost: wrong number"));
    }

    void refusalIsShownAndTheButtonsReturn()
    {
        PaneFixture fx;
        fx.backend->on("POST", kCheck,
                       FakeBackend::json(403, QJsonObject{{"error", "Only the TL may check"}}));
        auto *bar = fx.show(new NumberCheckBar(pendingLead(), "TL"));
        QSignalSpy patched(bar, &NumberCheckBar::leadPatched);
        click(bar, "numberFineButton");
        // The server's own "error" text is shown behind the "Failed: " prefix.
        QVERIFY(fx.window.waitForSnack("Failed: Only the TL may check"));
        // The message and the end of the busy state need not come in the same moment, so the
        // buttons are checked after waiting for both.
        QVERIFY(waitUntil([&] { return !bar->isAnswering(); }));
        QVERIFY(child<LeadActionButton>(bar, "numberFineButton")->isEnabled());
        // A refused answer must leave the list's copy of the lead as it was.
        QCOMPARE(patched.size(), 0);
    }
};
NORVANE_TEST(TstNumberCheckBar)

#include "tst_number_check_bar.moc"
