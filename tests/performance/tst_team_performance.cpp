/*
 * Drives the team performance page against a fake backend: pick a member, read the goals, review
 * and tiles, then set goals or write and submit a review. The page loads in two steps, first the
 * team and the cycles, then the chosen person's goals and reviews, and each step has its own state
 * view that can fail and be retried alone. Held and sequenced answers bring about the awkward
 * cases: time-outs, late replies and failed reloads.
 */
#include "performance/performance_test_support.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/send/send_guard.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/performance/screens/team_performance_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// Builds a team member; the employee code follows from the id, so 7 gives E7.
QJsonObject person(int id, const QString &name)
{
    return {{"id", id}, {"full_name", name}, {"username", name.toLower() + "@x.in"},
            {"employee_code", QStringLiteral("E%1").arg(id)}};
}

// Without a rating the key holds a JSON null, which the page counts as not rated.
QJsonObject goal(int id, const QString &title, QJsonValue weight, QJsonValue rating = {})
{
    return {{"id", id}, {"title", title}, {"status", "IN_PROGRESS"}, {"weight", weight},
            {"manager_rating", rating}};
}

// Status and dates disagree on purpose. Cycle 1 says ACTIVE but ended in 2024, while cycle 2 says
// PLANNED but runs from 20 days ago to 40 days ahead. The page should open on cycle 2.
const QJsonArray kCycles{
    QJsonObject{{"id", 1}, {"name", "FY 2023"}, {"status", "ACTIVE"},
                {"start_date", "2023-04-01"}, {"end_date", "2024-03-31"}},
    QJsonObject{{"id", 2}, {"name", "H2 now"}, {"status", "PLANNED"},
                {"start_date", perf_test::day(-20)}, {"end_date", perf_test::day(40)}},
};

} // namespace

// Most tests go through open() and then pick(); the two members at the end are filled anew by each
// test.
class TstTeamPerformance : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // A test that stopped at a failed check may leave a dialog open. It is closed before the
        // window beneath it is destroyed.
        if (QWidget *d = QApplication::activeModalWidget())
            d->close();
        m_fx.reset();
        m_backend.reset();
    }

    // The dates decide the cycle, not its status, and the tiles sum up the goals of the person
    // picked in that cycle.
    void runningCycleWinsAndTilesAddUp()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 40, 4), goal(12, "Renewals", 30, 3.0),
                                       goal(13, "Training", 30)});
        QCOMPARE(screen->chosenCycle(), std::optional<qint64>(2));
        QVERIFY(!screen->chosenPerson());
        // With nobody picked there is nothing to sum up, so there are no tiles rather than tiles
        // of zeros.
        QVERIFY(screen->tiles().isEmpty());
        pick(screen, 7);
        const auto goals = m_backend->requests("GET", hrms("/goals/team/"));
        // The goals are asked for by person and by cycle, here 7 and the cycle 2 chosen on
        // opening.
        QCOMPARE(goals.last().query.queryItemValue("employee"), QStringLiteral("7"));
        QCOMPARE(goals.last().query.queryItemValue("cycle"), QStringLiteral("2"));
        const QList<TeamPerformanceScreen::Tile> t = screen->tiles();
        QCOMPARE(t.size(), 4);
        QCOMPARE(t[0].value + " " + t[0].label, QStringLiteral("3 goals"));
        QVERIFY(!t[0].highlighted);
        // Two of the three goals carry a rating, 4 and 3.0; the third holds null and is not
        // counted.
        QCOMPARE(t[1].value + " " + t[1].label, QStringLiteral("2 rated"));
        QVERIFY(t[1].highlighted);
        // 40 + 30 + 30 makes 100, the full weight.
        QCOMPARE(t[2].value + " " + t[2].label, QStringLiteral("100% weight"));
        QVERIFY(!t[2].highlighted);
        // The backend returned no reviews, so the tile shows a dash in place of a rating.
        QCOMPARE(t[3].value + " " + t[3].label, QStringLiteral("— no review"));
        QVERIFY(waitForText(screen, "2 of 3 rated · weights total 100%"));
    }

    // A new goal is offered the weight still free. Going past 100% brings a warning but does not
    // stop the goal from being set.
    void goalDialogFillsTheRestAndWarnsPastHundred()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 40), goal(12, "Renewals", 30)});
        pick(screen, 7);
        m_backend->on("POST", hrms("/goals/team/"), FakeBackend::json(201, QJsonObject{{"id", 99}}));
        // Not awaited: the call ends only after the dialog it opens has been answered below.
        detach(screen->addGoal());
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        auto *weight = child<QLineEdit>(dialog, "goalWeight");
        // 40 and 30 are taken, which leaves 100 - 70 = 30 as the suggestion.
        QCOMPARE(weight->text(), QStringLiteral("30"));
        auto *submit = static_cast<WfFormDialog *>(dialog)->submitButton();
        QVERIFY(!submit->isEnabled()); // no goal text yet
        // Blanks alone don't count as a goal text, so the button stays off.
        typeText(dialog, "goalTitle", "   ");
        QVERIFY(!submit->isEnabled());
        child<QLineEdit>(dialog, "goalTitle")->setText(QStringLiteral("  Close 12 new mandates "));
        weight->setText(QStringLiteral("50"));
        // 70 + 50 gives the 120% in the note.
        QVERIFY(waitForText(dialog, "70% is already set across 2 goals — this one takes it to 120%."));
        QCOMPARE(findChildWidget<WfNote>(dialog, "goalWeightNote")->tone(), WfTone::Warn);
        QVERIFY(submit->isEnabled());
        click(submit);
        QVERIFY(m_backend->waitForRequests("POST", hrms("/goals/team/"), 1));
        const QJsonObject body = m_backend->requests("POST", hrms("/goals/team/")).first().json().toObject();
        // The title goes out trimmed and the weight as a number. An empty description is sent as
        // an empty text, not left out.
        QCOMPARE(body, (QJsonObject{{"employee", 7}, {"cycle", 2}, {"title", "Close 12 new mandates"},
                                    {"description", ""}, {"weight", 50}}));
        // The first read came with the pick; the second follows the created goal, so the page
        // shows what the server holds.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/goals/team/"), 2));
    }

    // A goal set under the screen's send guard: the page is locked while it runs, a second
    // set sends nothing, the create carries a key, and a time-out is told as not confirmed
    // and the person's page read again.
    void goalTimeOutIsNotConfirmed()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 40)});
        pick(screen, 7);
        const QString goals = hrms("/goals/team/");
        m_backend->on("POST", goals, FakeBackend::json(201, QJsonObject{{"id", 99}}));
        // With the reply held back, the POST is on its way for as long as the test needs it to be,
        // until the idle limit runs out.
        m_backend->hold("POST", goals);
        // Counted before the goal is sent, so that the reload after the time-out can be told from
        // the read made by the pick.
        const int loads = int(m_backend->requests("GET", goals).size());
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is shared by the whole process; the guard restores it on each way out of the
        // test, failed checks included.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        detach(screen->addGoal());
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "goalTitle")->setText(QStringLiteral("Renewals"));
        child<QLineEdit>(dialog, "goalWeight")->setText(QStringLiteral("20"));
        click(static_cast<WfFormDialog *>(dialog)->submitButton());
        // The request must have reached the backend before the lock is checked, or the check could
        // run before the sending starts.
        QVERIFY(m_backend->waitForHeld("POST", goals, 1));
        QVERIFY(!screen->state()->isEnabled());
        // A different change on purpose: the guard belongs to the screen and not to one kind of
        // request.
        const auto rating = [](QString) {
            return send::outcomeOf(HrmsService::setManagerRating(11, 3));
        };
        // False comes back because the goal is still being sent. The rating's request is never
        // made, as the missing PUT at the end confirms.
        QVERIFY(!await(screen->sendOnce("rate", rating, "Rated")));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the change may or may not "
                                   "have been saved."));
        // The goal may have been saved after all, so the page asks the server instead of trusting
        // its own view.
        QVERIFY(m_backend->waitForRequests("GET", goals, loads + 1));
        m_backend->releaseAll();
        // The lock has to end after a time-out too, or the page would stay unusable.
        QVERIFY(waitUntil([&] { return screen->state()->isEnabled(); }));
        const QList<RecordedRequest> posts = m_backend->requests("POST", goals);
        QCOMPARE(posts.size(), 1);
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE(m_backend->requests("PUT", hrms("/goals/11/")).size(), 0);
    }

    // A review is submitted only after a yes: the first round cancels and must send nothing, the
    // second confirms.
    void submittingAsksFirst()
    {
        // The review belongs to cycle 2, the one the page opens on, so it is taken as the person's
        // current review.
        const QJsonArray reviews{QJsonObject{{"id", 31}, {"cycle", 2}, {"overall_rating", 4}}};
        auto *screen = open(QJsonArray{goal(11, "Mandates", 100, 4)}, reviews);
        pick(screen, 7);
        m_backend->on("POST", hrms("/performance-reviews/31/submit/"), FakeBackend::json(200, QJsonObject{}));
        click(screen, "submitReview");
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Submit this review?"));
        click(ask, "wfCancel");
        // Gives a request that should not exist time to show up before the count is taken.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", hrms("/performance-reviews/31/submit/")).size(), 0);
        click(screen, "submitReview");
        ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForRequests("POST", hrms("/performance-reviews/31/submit/"), 1));
        // The submit carries an empty JSON object; the review is named by the address alone.
        QCOMPARE(m_backend->requests("POST", hrms("/performance-reviews/31/submit/")).first().json(),
                 QJsonValue(QJsonObject{}));
    }

    // Picks 7 and then 8 while the answer for 7 is held back. When that late answer comes, it must
    // not replace the page of 8.
    void laterPickOwnsThePage()
    {
        auto *screen = open({});
        // The answer depends on who is asked for, so the title tells whose reply the page took:
        // "Goal of 7" or "Goal of 8".
        m_backend->on("GET", hrms("/goals/team/"), [](const RecordedRequest &r) {
            const QString who = r.query.queryItemValue("employee");
            return FakeBackend::json(200, QJsonArray{goal(who.toInt() * 10, "Goal of " + who, 100)});
        });
        // Holds only the requests for 7; those for 8 are answered at once.
        m_backend->hold("GET", hrms("/goals/team/"),
                        [](const RecordedRequest &r) { return r.query.queryItemValue("employee") == "7"; });
        // pick() can't be used here, as it waits for a load that is held back.
        detach(screen->choosePerson(7));
        QVERIFY(m_backend->waitForHeld("GET", hrms("/goals/team/"), 1));
        QSignalSpy done(screen, &TeamPerformanceScreen::selectionLoaded);
        detach(screen->choosePerson(8));
        QVERIFY(done.wait());
        // Now the older answer arrives, after the newer one is already on show.
        m_backend->release("GET", hrms("/goals/team/"));
        QVERIFY(m_backend->waitForReplies("GET", hrms("/goals/team/"), 2));
        // The reply has been sent by now; this wait lets the page handle it, so that a wrong
        // overwrite would be seen.
        QTest::qWait(100);
        QCOMPARE(screen->goals().size(), 1);
        QCOMPARE(screen->goals().first().toObject().value("title").toString(), QStringLiteral("Goal of 8"));
        QCOMPARE(screen->chosenPerson(), std::optional<qint64>(8));
        // The dropped load must not leave the page marked as busy.
        QVERIFY(!screen->isBusy());
    }

    // A failed reload of the person's page keeps the goals, the review and the tiles under the
    // notice that they are not current; its Try again reloads them and takes the notice away.
    void failedReloadKeepsThePersonsPage()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 100, 4)});
        pick(screen, 7);
        QVERIFY(waitForText(screen, "Mandates"));
        // The answer changes after the first good load, so only the reload fails.
        m_backend->on("GET", hrms("/goals/team/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Goals are offline."}}));
        QSignalSpy done(screen, &TeamPerformanceScreen::selectionLoaded);
        perf_test::pullDown(child<QScrollArea>(screen, "teamPersonScroll"));
        QVERIFY(done.wait());
        QTest::qWait(30);
        QCOMPARE(screen->selectionError(), std::optional<QString>("Goals are offline."));
        // Stale means that rows are still shown along with the failure, whereas Failed would show
        // the failure alone.
        QCOMPARE(selectionPhase(screen), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(screen, "Mandates"));
        QVERIFY(showsText(screen, "Not current: the last load failed"));
        QVERIFY(showsText(screen, "Goals are offline."));
        QCOMPARE(screen->goals().size(), 1);
        QCOMPARE(screen->tiles().size(), 4);
        // Other goals than before, so the text on show tells whether the reload really took
        // effect.
        m_backend->on("GET", hrms("/goals/team/"),
                      FakeBackend::json(200, QJsonArray{goal(12, "Renewals", 100)}));
        const qsizetype asked = m_backend->requests("GET", hrms("/goals/team/")).size();
        click(visible(screen, "loadedStateStaleRetry"));
        // The same spy serves both loads, as each wait() asks for a new signal.
        QVERIFY(done.wait());
        QTest::qWait(30);
        // Exactly one more request: a retry must not ask twice.
        QCOMPARE(m_backend->requests("GET", hrms("/goals/team/")).size(), asked + 1);
        QVERIFY(waitForText(screen, "Renewals"));
        QVERIFY(!showsText(screen, "Mandates"));
        QVERIFY(!showsText(screen, "Not current: the last load failed"));
        QCOMPARE(selectionPhase(screen), LoadedStateView::Phase::Rows);
    }

    // Try again over the team on show is the team again: the member picker stays on show while
    // it runs and under the not-current notice when it fails; Try again brings it back current.
    void failedTeamRetryKeepsTheTeam()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 100, 4)});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "teamState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(visible(screen, "teamMemberPicker"));
        // Fails the first reload and answers the second, both set off by the retry signal. The
        // picker being visible is the sign that the rows are still there.
        heldReloadKeepsRows(
            *m_backend, "GET", hrms("/employees/team/"), state,
            [screen] { return visible(screen, "teamMemberPicker"); },
            FakeBackend::json(500, QJsonObject{{"detail", "The team is offline."}}),
            FakeBackend::json(200, QJsonArray{person(8, "Zoya Khan"), person(7, "Arjun Rao")}),
            [state] { emit state->retryRequested(); },
            [screen] { QVERIFY(showsText(screen, "Pick a team member")); });
    }

    // Another person whose page fails to load shows the failure with Try again, never the
    // goals or the tiles of the person shown before.
    void failedOtherPersonShowsTheFailureAlone()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 100, 4)});
        pick(screen, 7);
        QVERIFY(waitForText(screen, "Mandates"));
        // From here on the goals fail for everybody, so the load for 8 has nothing to show.
        m_backend->on("GET", hrms("/goals/team/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Goals are offline."}}));
        pick(screen, 8);
        QCOMPARE(screen->chosenPerson(), std::optional<qint64>(8));
        // Failed and not Stale: the rows left over belong to person 7, and keeping them would show
        // one person's goals under another's name.
        QCOMPARE(selectionPhase(screen), LoadedStateView::Phase::Failed);
        QVERIFY(showsText(screen, "Goals are offline."));
        QVERIFY(!showsText(screen, "Mandates"));
        QVERIFY(!showsText(screen, "Not current: the last load failed"));
        QVERIFY(screen->goals().isEmpty());
        QVERIFY(screen->tiles().isEmpty());
        m_backend->on("GET", hrms("/goals/team/"),
                      FakeBackend::json(200, QJsonArray{goal(12, "Renewals", 100)}));
        QSignalSpy done(screen, &TeamPerformanceScreen::selectionLoaded);
        click(visible(screen, "errorRetryButton"));
        QVERIFY(done.wait());
        QVERIFY(waitForText(screen, "Renewals"));
        // The retry asks for the person now chosen, 8, and not for the last one that loaded well.
        QCOMPARE(m_backend->requests("GET", hrms("/goals/team/")).last().query.queryItemValue("employee"),
                 QStringLiteral("8"));
    }

    // A new review is saved in two steps, a POST that creates it and a PUT that fills it in. When
    // the PUT is refused, the next save must go on with the review already created and not make a
    // second one.
    void failedUpdateThenSaveUpdatesTheSameReview()
    {
        auto *screen = open(QJsonArray{goal(11, "Mandates", 100, 4)});
        pick(screen, 7);
        m_backend->on("POST", hrms("/performance-reviews/"), FakeBackend::json(201, QJsonObject{{"id", 55}, {"cycle", 2}}));
        // The first save is refused and the second accepted, both on review 55.
        m_backend->onSequence("PUT", hrms("/performance-reviews/55/"),
                              {FakeBackend::json(400, QJsonObject{{"detail", "Strengths are too long."}}),
                               FakeBackend::json(200, QJsonObject{{"id", 55}})});
        // Both rounds do the same in the dialog; the difference lies in the answer and in whether
        // a POST comes first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            click(screen, "writeReview");
            QDialog *dialog = waitForDialog("perfDialog");
            QVERIFY(dialog);
            click(dialog, "ratingCell3");
            child<QPlainTextEdit>(dialog, "reviewStrengths")->setPlainText(QStringLiteral(" Calm "));
            click(static_cast<WfFormDialog *>(dialog)->submitButton());
            QVERIFY(m_backend->waitForRequests("PUT", hrms("/performance-reviews/55/"), attempt + 1));
            if (attempt == 0)
                QVERIFY(waitForText(screen->window(), "Strengths are too long."));
            QVERIFY(!showsText(screen->window(), "Exception: "));
        }
        // The reviews list is still answered as empty, so the second save can know number 55 only
        // from the create's reply.
        QCOMPARE(m_backend->requests("POST", hrms("/performance-reviews/")).size(), 1);
        const QJsonObject put = m_backend->requests("PUT", hrms("/performance-reviews/55/")).last().json().toObject();
        // The strengths are sent trimmed, and the field left blank goes out as an empty text.
        QCOMPARE(put, (QJsonObject{{"overall_rating", 3}, {"strengths", "Calm"}, {"improvement_areas", ""}}));
    }

    // The opening is refused by the server, whose own words are shown without a technical prefix,
    // and a retry then loads the page.
    void openingFailureShowsTheServersText()
    {
        m_backend = perf_test::backend();
        m_backend->onSequence("GET", hrms("/employees/team/"),
                              {FakeBackend::json(403, QJsonObject{{"detail", "Managers only."}}),
                               FakeBackend::json(200, QJsonArray{person(7, "Arjun Rao")})});
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, kCycles));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<TeamPerformanceScreen>(performance_routes::teamPerformance());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Managers only."));
        QVERIFY(!showsText(screen, "Exception: "));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // With no team loaded there is nobody to pick from, so the picker is absent and not just
        // empty.
        QVERIFY(!findChildWidget<QWidget>(screen, "teamMemberPicker"));
        // Retry runs the opening again.
        emit screen->state()->retryRequested();
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, "Pick a team member"));
    }

    void serverTextsShowAsTheyStand()
    {
        // Markup in a record is text, never formatting.
        QJsonObject g = goal(21, "<b>Close</b> 12 mandates", 100);
        g["description"] = "<i>Signed</i> in the CRM";
        auto *screen = open(QJsonArray{g});
        QVERIFY(screen);
        pick(screen, 7);
        QVERIFY(waitForText(screen, "<b>Close</b> 12 mandates"));
        QVERIFY(showsText(screen, "<i>Signed</i> in the CRM"));
        // Pulling the person's page down reloads the goals and reviews.
        const int before = int(m_backend->requests("GET", hrms("/goals/team/")).size());
        perf_test::pullDown(child<QScrollArea>(screen, "teamPersonScroll"));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/goals/team/"), before + 1));
    }

private:
    // Opens the page with a team of two and waits until it has loaded, with nobody picked yet. The
    // goals and reviews given are served for whoever is asked about; a test can script other
    // answers afterwards. Null when the page can't be pushed.
    TeamPerformanceScreen *open(const QJsonArray &goals, const QJsonArray &reviews = {})
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/employees/team/"),
                      FakeBackend::json(200, QJsonArray{person(8, "Zoya Khan"), person(7, "Arjun Rao")}));
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, kCycles));
        m_backend->on("GET", hrms("/goals/team/"), FakeBackend::json(200, goals));
        m_backend->on("GET", hrms("/performance-reviews/"), FakeBackend::json(200, reviews));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<TeamPerformanceScreen>(performance_routes::teamPerformance());
        if (!screen)
            return nullptr;
        QSignalSpy loaded(screen, &TeamPerformanceScreen::loaded);
        // Waits only while loading still runs: a page that had finished before the spy was set
        // would send no further signal.
        if (screen->isLoading())
            loaded.wait();
        return screen;
    }

    // The shown one of the widgets of that name (a redrawn page leaves its old ones behind).
    static QWidget *visible(QWidget *root, const char *name)
    {
        for (QWidget *w : root->findChildren<QWidget *>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The phase of the person's page on show; Idle when none is.
    static LoadedStateView::Phase selectionPhase(QWidget *root)
    {
        // With no such view on show the cast gets null and gives null, which leads to Idle.
        auto *state = qobject_cast<LoadedStateView *>(visible(root, "teamSelectionState"));
        return state ? state->phase() : LoadedStateView::Phase::Idle;
    }

    // Chooses a person and returns once the load has ended. The signal comes for a failed load as
    // well, so callers that expect a failure can use this too.
    void pick(TeamPerformanceScreen *screen, qint64 id)
    {
        QSignalSpy done(screen, &TeamPerformanceScreen::selectionLoaded);
        detach(screen->choosePerson(id));
        QVERIFY(done.wait());
        // The page's new widgets show on the next turn of the event loop.
        QTest::qWait(30);
    }

    // Declared before the window so that it is destroyed after it, in the same order as in
    // cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstTeamPerformance)
#include "tst_team_performance.moc"
