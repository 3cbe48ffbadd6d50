/*
 * Drives the reviews screen in a window against a scripted server, from opening it to
 * acknowledging, reloading and failing. A test first queues the server's answers, then makes the
 * window and pushes the screen, since the first load starts from there. It acts through the
 * screen's buttons, dialogs and signals and checks the texts on show as well as the requests the
 * server recorded. To look at a state that lasts only while a request runs, a test holds that
 * request, checks the screen and then releases it. The server and the window are members shared by
 * the slots and dropped between them.
 */
#include "performance/performance_test_support.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/performance/screens/my_reviews_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// Makes one review as the server sends it. The cycle name is built from the id, so the text on a
// card tells which review it is: review(2, "SUBMITTED") shows as "FY 2". The tests rely on this to
// tell one answer's rows from another's.
QJsonObject review(int id, const QString &status, const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id}, {"status", status}, {"cycle_name", QStringLiteral("FY %1").arg(id)},
                  {"overall_rating", 4}, {"strengths", "Steady"}, {"improvement_areas", ""}};
    // insert() replaces the value of a key that is already there, so extra can override a default
    // as well as add a field such as "acknowledged_on".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// Each test slot makes its own server and window, so the order in which the slots run does not
// matter.
class TstMyReviews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, also when a failed QVERIFY has made it return
    // early, so a test that stops halfway leaves no window and no held request to the next one.
    void cleanup()
    {
        // The window goes before the server: its screen may still have a request open, and the
        // server has to outlive it.
        m_fx.reset();
        m_backend.reset();
    }

    // Follows one acknowledgement through the question, the locked buttons and the reread. Two
    // reviews are needed so that the lock can also be seen on the card that was not clicked.
    void acknowledgingAsksAndLocksEveryButton()
    {
        m_backend = perf_test::backend();
        // The answers are given in turn: the first to the opening load, the second to the reread
        // after the POST. Review 1 changes between them and the POST answers with an empty object,
        // so the acknowledgement date can reach the screen through the second read only.
        m_backend->onSequence(
            "GET", hrms("/performance-reviews/me/"),
            {FakeBackend::json(200, QJsonArray{review(1, "SUBMITTED"), review(2, "SUBMITTED")}),
             FakeBackend::json(200, QJsonArray{review(1, "ACKNOWLEDGED",
                                                      {{"acknowledged_on", "2025-03-05T06:00:00Z"}}),
                                               review(2, "SUBMITTED")})});
        m_backend->on("POST", hrms("/performance-reviews/1/acknowledge/"),
                      FakeBackend::json(200, QJsonObject{}));
        // Held before the window exists, so the POST cannot be answered before the checks on the
        // running state are through.
        m_backend->hold("POST", hrms("/performance-reviews/1/acknowledge/"));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "2 reviews are waiting for you to read and acknowledge."));
        QList<QPushButton *> buttons = screen->findChildren<QPushButton *>("acknowledgeReview");
        QCOMPARE(buttons.size(), 2);
        // The first button belongs to review 1; the question that opens has to name its cycle, "FY
        // 1".
        click(buttons.first());
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "This records that you have read the review for FY 1."));
        click(ask, "wfConfirmButton");
        // From here until the release the server has the POST and does not answer, so the screen
        // stays in its running state for the checks below.
        QVERIFY(m_backend->waitForHeld("POST", hrms("/performance-reviews/1/acknowledge/"), 1));
        // Looks the buttons up anew in each round, as a redraw may have replaced them, and skips
        // hidden ones. Two visible buttons are demanded, so that a moment with no button on show
        // does not pass for "none is enabled".
        QVERIFY(waitUntil([&] {
            const auto now = screen->findChildren<QPushButton *>("acknowledgeReview");
            int shown = 0;
            for (QPushButton *b : now) {
                if (!b->isVisible())
                    continue;
                ++shown;
                if (b->isEnabled())
                    return false;
            }
            return shown == 2;
        }));
        // The running card's button spins; the other has none.
        const QList<Spinner *> spinners = screen->findChildren<Spinner *>("acknowledgeSpinner");
        // findChildren() counts hidden spinners too, so this says that the card of review 2 has
        // none at all, not merely one out of sight.
        QCOMPARE(spinners.size(), 1);
        QVERIFY(spinners.first()->isVisible() && spinners.first()->isSpinning());
        // The spy has to exist before the release; a signal sent earlier would be missed and
        // wait() would run to its limit.
        QSignalSpy done(screen, &MyReviewsScreen::acknowledgeFinished);
        m_backend->release("POST", hrms("/performance-reviews/1/acknowledge/"));
        QVERIFY(done.wait());
        // The body sent is an empty JSON object, not an empty body.
        QCOMPARE(m_backend->requests("POST", hrms("/performance-reviews/1/acknowledge/")).first().json(),
                 QJsonValue(QJsonObject{}));
        // 06:00 UTC still falls on 5 March in zones from UTC-6 eastwards, so the day shown does
        // not hinge on a usual office time zone.
        QVERIFY(waitForText(screen, "You acknowledged this on 5 Mar 2025."));
        // Of the two reviews only number 2 is still SUBMITTED, which also switches the line from
        // "2 reviews are" to "One review is".
        QVERIFY(waitForText(screen, "One review is waiting for you to read and acknowledge."));
        QVERIFY(!screen->acknowledging());
    }

    // No answer in time: told as not confirmed (never as a failure) and the reviews read
    // again, which show it acknowledged; one POST.
    void acknowledgeTimeOutReadsTheReviewsAgain()
    {
        m_backend = perf_test::backend();
        // The second answer has the review acknowledged although the POST got no reply in time:
        // the server did the work, and only a reread can tell the user so.
        m_backend->onSequence(
            "GET", hrms("/performance-reviews/me/"),
            {FakeBackend::json(200, QJsonArray{review(1, "SUBMITTED")}),
             FakeBackend::json(200, QJsonArray{review(1, "ACKNOWLEDGED",
                                                      {{"acknowledged_on", "2025-03-05T06:00:00Z"}})})});
        const QString ack = hrms("/performance-reviews/1/acknowledge/");
        m_backend->on("POST", ack, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", ack);
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "One review is waiting for you to read and acknowledge."));
        // Shortened only after the first load is in, so a slow machine cannot time that load out.
        // From here a held request gives up after 200 ms.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // A failing check returns from the function at once, so the limit is put back by a guard
        // and not by a last statement; it is not part of the fixture and would otherwise stay
        // short for later tests.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QSignalSpy done(screen, &MyReviewsScreen::acknowledgeFinished);
        click(screen->findChild<QPushButton *>("acknowledgeReview"));
        click(waitForDialog("wfConfirmDialog"), "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the review may or may not "
                                   "have been acknowledged."));
        QVERIFY(done.wait());
        // Lets go of the POST that the screen has already given up on, so that nothing stays held
        // on the server.
        m_backend->releaseAll();
        QVERIFY(waitForText(screen, "You acknowledged this on 5 Mar 2025."));
        // One POST shows that the time-out did not lead to a second send. The two GETs are the
        // opening load and the reread.
        QCOMPARE(m_backend->requests("POST", ack).size(), 1);
        QCOMPARE(m_backend->requests("GET", hrms("/performance-reviews/me/")).size(), 2);
    }

    // Opens with a review that lacks most fields, to see what the card falls back to, then goes on
    // to an empty list reached by the reload button and by a pull.
    void cardTextsAndEmptyList()
    {
        m_backend = perf_test::backend();
        m_backend->onSequence(
            "GET", hrms("/performance-reviews/me/"),
            {FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"status", "SUBMITTED"},
                                                           {"reviewer_name", " "},
                                                           {"reviewer_username", "  lead@x.in "}}}),
             FakeBackend::json(200, QJsonArray{}), FakeBackend::json(200, QJsonArray{})});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "Performance review"));
        QCOMPARE(child<QLabel>(screen, "myReviewBy")->text(), QStringLiteral("By lead@x.in"));
        QVERIFY(showsText(screen, "Nothing written."));
        QSignalSpy loaded(screen, &MyReviewsScreen::loaded);
        click(screen, "myReviewsReload");
        QVERIFY(loaded.wait());
        QVERIFY(waitForText(screen, "No reviews yet"));
        // Pulling the empty view down loads again.
        perf_test::pullDown(child<QScrollArea>(screen, "myReviewsScroll"));
        // The third answer looks just like the second, so the recorded request is the one thing
        // that proves the pull loaded again.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/performance-reviews/me/"), 3));
    }

    // The "detail" text of the error body has to reach the user as it stands, without an
    // "Exception: " in front.
    void failedLoadShowsTheServersText()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/performance-reviews/me/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Reviews are offline."}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "Reviews are offline."));
        QVERIFY(!showsText(screen, "Exception: "));
    }

    // A reload keeps the reviews on show while it runs; a failed one keeps them and their
    // counts under the notice that they are not current, with Try again, which brings the
    // reviews of its answer and takes the notice away.
    void failedReloadKeepsTheReviews()
    {
        m_backend = perf_test::backend();
        const QString path = hrms("/performance-reviews/me/");
        // The first and the last answer hold different reviews, FY 1 and FY 2, so the rows kept
        // after the failure cannot be mistaken for the rows Try again brings.
        m_backend->onSequence(
            "GET", path,
            {FakeBackend::json(200, QJsonArray{review(1, "SUBMITTED")}),
             FakeBackend::json(500, QJsonObject{{"detail", "Reviews are offline."}}),
             FakeBackend::json(200, QJsonArray{review(2, "ACKNOWLEDGED")})});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "FY 1"));
        // Set after the opening load is done, so that it is the reload that gets held.
        m_backend->hold("GET", path);
        click(screen, "myReviewsReload");
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        // Gives queued redraws time to run; without it the next check might see the page as it was
        // before the reload touched it.
        QTest::qWait(20);
        QVERIFY(showsText(screen, "FY 1"));
        m_backend->releaseAll();
        QVERIFY(waitForText(screen, "Reviews are offline."));
        // Stale stands for a failed load over an earlier answer, unlike Failed, where there is
        // nothing to keep.
        QCOMPARE(child<LoadedStateView>(screen, "myReviewsState")->phase(),
                 LoadedStateView::Phase::Stale);
        QVERIFY(showsText(screen, "Not current: the last load failed"));
        QVERIFY(showsText(screen, "FY 1"));
        QVERIFY(showsText(screen, "One review is waiting for you to read and acknowledge."));
        // Looks for a strip that is visible, since findChildren() also returns hidden ones.
        const auto statsShown = [screen] {
            for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("wfStatStrip")))
                if (w->isVisible())
                    return true;
            return false;
        };
        QVERIFY(statsShown());
        QCOMPARE(screen->reviews().size(), 1);
        // The retry button of the plain failure must be missing or hidden. The notice over kept
        // rows has a button of its own, loadedStateStaleRetry, which is clicked next.
        QVERIFY(!findChildWidget(screen, "errorRetryButton") ||
                !findChildWidget(screen, "errorRetryButton")->isVisible());
        click(screen, "loadedStateStaleRetry");
        QVERIFY(waitForText(screen, "FY 2"));
        QVERIFY(!showsText(screen, "Reviews are offline."));
        QVERIFY(!showsText(screen, "Not current: the last load failed"));
        QVERIFY(!showsText(screen, "FY 1"));
    }

    // An answer with no reviews is an answer of the view too: Try again that fails keeps its
    // empty view under the notice that it is not current, not the failure alone.
    void failedRetryKeepsAnEmptyAnswer()
    {
        m_backend = perf_test::backend();
        const QString path = hrms("/performance-reviews/me/");
        m_backend->onSequence(
            "GET", path,
            {FakeBackend::json(200, QJsonArray{}),
             FakeBackend::json(500, QJsonObject{{"detail", "Reviews are offline."}}),
             FakeBackend::json(200, QJsonArray{review(2, "ACKNOWLEDGED")})});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "No reviews yet"));
        // The page is drawn anew on each change: the block on show.
        const auto phase = [screen] {
            for (LoadedStateView *s : screen->findChildren<LoadedStateView *>("myReviewsState"))
                if (s->isVisible())
                    return s->phase();
            // Idle here means that no block is on show. The comparisons below wait for Rows or
            // Stale, so this value cannot satisfy them.
            return LoadedStateView::Phase::Idle;
        };
        // An empty list still counts as an answer: the phase is Rows, with no rows in it.
        QTRY_COMPARE(phase(), LoadedStateView::Phase::Rows);
        // The signal is sent straight from the visible block, as the notice with its button is not
        // up at this point.
        for (LoadedStateView *s : screen->findChildren<LoadedStateView *>("myReviewsState"))
            if (s->isVisible())
                emit s->retryRequested();
        QVERIFY(waitForText(screen, "Reviews are offline."));
        QTRY_COMPARE(phase(), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "No reviews yet"));
        QVERIFY(!showsText(screen, "Could not load this"));
        click(screen, "loadedStateStaleRetry");
        QVERIFY(waitForText(screen, "FY 2"));
        QVERIFY(!showsText(screen, LoadedStateView::staleText()));
    }

    // A failed first load shows the failure alone; Try again loads.
    void failedFirstLoadShowsTheFailureAlone()
    {
        m_backend = perf_test::backend();
        m_backend->onSequence(
            "GET", hrms("/performance-reviews/me/"),
            {FakeBackend::json(500, QJsonObject{{"detail", "Reviews are offline."}}),
             FakeBackend::json(200, QJsonArray{review(2, "ACKNOWLEDGED")})});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "Reviews are offline."));
        // No answer has come yet, so there is nothing to mark as out of date and the phase is
        // Failed rather than Stale.
        QCOMPARE(child<LoadedStateView>(screen, "myReviewsState")->phase(),
                 LoadedStateView::Phase::Failed);
        QVERIFY(!showsText(screen, "Not current: the last load failed"));
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "FY 2"));
    }

    // Lets two loads overlap and has the older answer arrive last. The three answers carry ids 1,
    // 2 and 3, so the row on show tells which one won: 3, the newer of the two.
    void newestLoadWins()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/performance-reviews/me/"),
                      FakeBackend::json(200, QJsonArray{review(1, "SUBMITTED")}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<MyReviewsScreen>(performance_routes::myReviews());
        QVERIFY(waitForText(screen, "FY 1"));
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/performance-reviews/me/"),
                         FakeBackend::json(200, QJsonArray{review(2, "SUBMITTED")}),
                         FakeBackend::json(200, QJsonArray{review(3, "SUBMITTED")}),
                         [&] { detach(screen->load()); },
                         [&] {
                             // Asks for the end of loading, the stored reviews and the text on
                             // show together, so that an old answer that reached just one of them
                             // is noticed too.
                             return !screen->isLoading() && screen->reviews().size() == 1 &&
                                    screen->reviews().first().toObject().value("id") == 3 &&
                                    showsText(screen, "FY 3");
                         }});
        // The helper returns an empty text when the newer answer held, else what went wrong.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    // Declared before the window so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The class has Q_OBJECT inside a .cpp file, so moc's output has to be included below it; without
// that the meta-object code would be missing at link time.
NORVANE_TEST(TstMyReviews)
#include "tst_my_reviews.moc"
