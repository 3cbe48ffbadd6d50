/*
 * Runs HR's approval screen in a host window against a fake backend and checks its claims, cards,
 * figures, phase and requests. The screen starts its first load without the tests calling load(),
 * so each test sets the queue's answer and creates the loadFinished spy before hosting the screen.
 * Decisions are made by clicking a card's buttons, and decisionFinished marks the end of one.
 * Races between loads go through shared helpers or, in one test, through hold and release on the
 * backend.
 */
#include "core/widgets/loaded_state.h"
#include "hrms_client/hr_test_support.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "features/attendance/screens/missed_checkout_approval_screen.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <atomic>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kQueuePath = QStringLiteral("/api/hrms/missed-checkouts/approval-queue/");

// The claims arrive as 9, 7, 8, which is not the order expected on screen. Newest first by
// applied_on gives 7 (4 May), 8 (3 May) and then 9, which has no applied_on. Claim 7 carries the
// full-day, correction and day-off fields together, so its card shows how the warnings combine.
QJsonArray queueAnswer()
{
    return QJsonArray{
        QJsonObject{{"id", 9}, {"full_name", "Undated"}, {"date", "2024-05-01"}},
        QJsonObject{{"id", 7},
                    {"full_name", "Asha Rao"},
                    {"username", "asha@x.in"},
                    {"date", "2024-05-03"},
                    {"is_full_day_claim", true},
                    {"is_correction", true},
                    {"day_off_label", "Weekly off"},
                    {"applied_on", "2024-05-04T10:00:00Z"}},
        QJsonObject{{"id", 8},
                    {"full_name", "Older"},
                    {"date", "2024-05-02"},
                    {"is_correction", true},
                    {"applied_on", "2024-05-03T10:00:00Z"}},
    };
}

// A strip on a hidden scaffold does not count; the search passes over it and goes on.
bool statsShown(const QWidget *screen)
{
    for (auto *scaffold : screen->findChildren<WorkforceScaffold *>())
        if (scaffold->isVisible() && scaffold->statStrip())
            return true;
    return false;
}

// Keeps the queue's order, so comparing the result checks sorting as well as content. toInteger()
// gives 0 for an id that is not a number.
QList<qint64> ids(const QList<QJsonObject> &queue)
{
    QList<qint64> out;
    for (const QJsonObject &c : queue)
        out << c.value("id").toInteger();
    return out;
}

} // namespace

// HR's queue: order, layout, warnings, the two decisions and a failed reload.
class TstMissedCheckoutQueue : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        // Claims on show would stay, not current; the race runs over a failed first load.
        m_backend->on("GET", kQueuePath, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // The reload lambda drops its task at once. A QCoro coroutine keeps running after its Task
        // object is destroyed, so the load still goes on.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", kQueuePath, FakeBackend::json(200, queueAnswer()), screen->state(),
                         [screen] { QCoro::Task<> t = screen->load(); },
                         [screen] {
                             // The late answer holds three good claims, so an empty queue, a
                             // standing error and no cards together show that it was dropped.
                             return screen->queue().isEmpty() && screen->error() &&
                                    screen->findChildren<WfCard *>(QStringLiteral("claimCard"))
                                        .isEmpty();
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        // The first answer belongs to the older reload and holds claims 7, 8 and 9; the second
        // belongs to the newer one and holds claim 31. The last lambda is true once loading is
        // over and 31 stands alone.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kQueuePath, FakeBackend::json(200, queueAnswer()),
             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 31},
                                                           {"full_name", "Newer"},
                                                           {"date", "2024-06-01"}}}),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && ids(screen->queue()) == QList<qint64>{31};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void showsClaimsNewestFirstWithWarnings()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QCOMPARE(ids(screen->queue()), (QList<qint64>{7, 8, 9}));
        // Three claims in two columns take two lines, one with two cards and one with a single
        // card.
        QCOMPARE(screen->columns(), 2);
        QCOMPARE(screen->findChildren<WfLine *>().size(), 2);
        // The cards are expected in queue order, so the first one is claim 7.
        const auto cards = screen->findChildren<WfCard *>(QStringLiteral("claimCard"));
        QCOMPARE(cards.size(), 3);
        // A full-day correction: "Full day" pill and only the red warning, then the day off.
        QVERIFY(showsText(cards.first(), QStringLiteral("FULL DAY")));
        QVERIFY(showsText(cards.first(), QStringLiteral("approving creates the day outright")));
        QVERIFY(!showsText(cards.first(), QStringLiteral("Approving overwrites")));
        QVERIFY(showsText(cards.first(), QStringLiteral("Weekly off — they are claiming hours")));
        QVERIFY(showsText(screen, QStringLiteral("FULL DAYS")));

        window->resize(700, 700);
        // At 700 wide the three claims take a line each. Polled, because the new layout need not
        // be ready when resize() returns.
        QTRY_COMPARE(screen->findChildren<WfLine *>().size(), 3);
    }

    void approveSendsEmptyRemarksAndReloads()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        // The reply's status and hours feed the message checked at the end: 4.5 shows as 4.50h and
        // HALF_DAY as half day.
        m_backend->on("POST", "/api/hrms/missed-checkouts/7/decide/",
                      FakeBackend::json(200, QJsonObject{{"attendance_status", "HALF_DAY"},
                                                         {"attendance_work_hours", 4.5}}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QSignalSpy decided(screen, &MissedCheckoutApprovalScreen::decisionFinished);
        auto *card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("approveButton")));
        QVERIFY(decided.wait());
        const auto posts = m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json().toObject();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("APPROVED"));
        // Checked apart from the value, because a missing key would also read as an empty string.
        QVERIFY(body.contains("remarks"));
        QCOMPARE(body.value("remarks").toString(), QString());
        // One GET from the first load and one from the reload, which has been sent by the time
        // decisionFinished arrives.
        QCOMPARE(m_backend->requests("GET", kQueuePath).size(), 2);
        QVERIFY(showsText(window.get(), QStringLiteral("Approved — 4.50h, day marked half day")));
        QVERIFY(!screen->deciding());
    }

    // Goes through the reject dialog twice on the same claim: cancelled, it leaves no POST behind;
    // submitted, it sends the typed reason with the blanks around it cut.
    void rejectAsksForAReasonAndCancelSendsNothing()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        m_backend->on("POST", "/api/hrms/missed-checkouts/7/decide/",
                      FakeBackend::json(200, QJsonObject{}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        auto *card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("rejectButton")));
        QDialog *dialog = waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("rejectCancel"));
        // Waits until the dialog is gone, so the wait for the next one cannot find the old one.
        QTRY_VERIFY(!openDialog(QStringLiteral("rejectReasonDialog")));
        QVERIFY(!screen->deciding());
        QCOMPARE(m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/").size(), 0);

        QSignalSpy decided(screen, &MissedCheckoutApprovalScreen::decisionFinished);
        // The card is looked up again, so the test does not rely on the old pointer still being
        // valid.
        card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("rejectButton")));
        dialog = waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("rejectReason"), QStringLiteral("  No proof  "));
        click(dialog, QStringLiteral("rejectSubmit"));
        QVERIFY(decided.wait());
        const QJsonObject body = m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/")
                                     .first()
                                     .json()
                                     .toObject();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("REJECTED"));
        QCOMPARE(body.value("remarks").toString(), QStringLiteral("No proof"));
        QVERIFY(showsText(window.get(), QStringLiteral("Rejected")));
    }

    // A failed first load, or one answered in the wrong shape, shows the error alone: no
    // claims, no figures.
    void failedFirstLoadShowsOnlyTheError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Queue is down"}});
        // This row answers 200 with the claims wrapped under results. The screen expects a bare
        // array, so it counts as a failed load and the wrapped claims are not shown.
        QTest::newRow("an object, not a list")
            << 200 << QJsonValue(QJsonObject{{"results", queueAnswer()}});
    }
    void failedFirstLoadShowsOnlyTheError()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend->on("GET", kQueuePath, FakeBackend::json(status, answer));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QVERIFY(screen->error());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->queue().isEmpty());
        QCOMPARE(screen->findChildren<WfCard *>(QStringLiteral("claimCard")).size(), 0);
        QVERIFY(!statsShown(screen));
    }

    // A reload keeps the claims on show while it runs; its failure (or an answer of the wrong
    // shape) keeps them and their figures under the not-current notice; Try again brings them
    // back current.
    void failedReloadKeepsTheQueueNotCurrent_data() { failedFirstLoadShowsOnlyTheError_data(); }
    // Takes the same two bad answers as the first-load test, but over a queue that has loaded, so
    // there are claims to keep.
    void failedReloadKeepsTheQueueNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        // The helper gets a function that finds a card on show, then the bad answer, then the good
        // one for trying again. The reload is started with a click on the reload action, not by
        // calling load().
        heldReloadKeepsRows(
            *m_backend, "GET", kQueuePath, screen->state(),
            [screen] { return findChildWidget(screen, QStringLiteral("claimCard")); },
            FakeBackend::json(status, answer), FakeBackend::json(200, queueAnswer()),
            [screen] { click(screen, QStringLiteral("reloadAction")); },
            [screen] {
                // A failed check here returns from this lambda alone; QtTest still marks the test
                // as failed.
                QCOMPARE(ids(screen->queue()), (QList<qint64>{7, 8, 9}));
                QCOMPARE(screen->findChildren<WfCard *>(QStringLiteral("claimCard")).size(), 3);
                QVERIFY(statsShown(screen));
                QVERIFY(!screen->error());
            });
    }

    // Claims without a readable id cannot be decided: skipped and counted; an older load's
    // late answer is dropped.
    void claimsWithoutAnIdAreCountedAndTheNewestLoadWins()
    {
        // Five claims are sent: three good ones, one with no id and one whose id is text. Three
        // are kept and two counted as skipped.
        QJsonArray answer = queueAnswer();
        answer.append(QJsonObject{{"full_name", "No id"}, {"date", "2024-05-05"}});
        answer.append(QJsonObject{{"id", "seven"}, {"full_name", "Text id"}});
        // std::atomic_int cannot be copied, so the handler lambda holds a shared pointer to it.
        auto served = std::make_shared<std::atomic_int>(0);
        m_backend->onHandler("GET", kQueuePath, [answer, served](const RecordedRequest &) {
            // The count moves when a request is answered, not when it arrives. The held reload
            // arrives second but is answered third, so it gets the full list; the reload after it
            // is answered second and gets the empty one.
            return FakeBackend::json(200, ++*served == 2 ? QJsonArray{} : answer);
        });
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->queue().size(), 3);
        QCOMPARE(screen->state()->skipped(), 2);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(2)));

        // A separate counter, started after the first load, so arrival 1 is the first of the two
        // reloads and is the one held.
        auto arrivals = std::make_shared<std::atomic_int>(0);
        m_backend->hold("GET", kQueuePath,
                        [arrivals](const RecordedRequest &) { return ++*arrivals == 1; });
        screen->load(); // held: answers the full queue once released
        // Waits until the first reload is held; otherwise the second could arrive first and be
        // held in its place.
        QVERIFY(m_backend->waitForHeld("GET", kQueuePath, 1));
        screen->load(); // answers at once: nothing waiting
        QVERIFY(loaded.wait());
        QVERIFY(screen->queue().isEmpty());
        m_backend->release("GET", kQueuePath);
        // The three replies are the first load, the empty reload and the released one. The event
        // loop then runs again so that the screen can deal with the last reply; without this the
        // check could pass before the late answer reached the screen.
        QVERIFY(m_backend->waitForReplies("GET", kQueuePath, 3));
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(screen->queue().isEmpty());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
    }

    void emptyQueue()
    {
        // An empty array is a valid answer and gets a message of its own, unlike the error shown
        // for a wrong shape.
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, QJsonArray{}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QVERIFY(showsText(screen, QStringLiteral("Nothing waiting on a decision")));
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
};

NORVANE_TEST(TstMissedCheckoutQueue)

#include "tst_missed_checkout_queue.moc"
