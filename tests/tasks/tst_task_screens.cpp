/*
 * Drives the task card, the tasks screen with its detail page and sheets, and the assign-task form
 * against a fake backend. Screens are opened through a navigator in a real window, then clicked
 * and typed into, and the checks read both what shows and which requests were recorded. Holding a
 * request keeps a load unfinished so that the state in between can be seen; releasing it lets the
 * answer through. Work is asynchronous, so most checks after an action retry until they hold or
 * time out. Settings shared by the whole process, such as reduced motion, the idle limit and the
 * clock, must be put back after use.
 */
#include "core/async.h"
#include "core/net/net.h"
#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/tasks/forms/all_requests.h"
#include "features/tasks/tasks/assign_task_form.h"
#include "features/tasks/tasks/assign_task_screen.h"
#include "features/tasks/tasks/edit_task_sheet.h"
#include "features/tasks/tasks/task_dashboard_card.h"
#include "features/tasks/tasks/task_detail_screen.h"
#include "features/tasks/tasks/task_list.h"
#include "features/tasks/tasks/task_service.h"
#include "features/tasks/tasks/task_ui.h"
#include "features/tasks/tasks/tasks_screen.h"
#include "features/tasks/tasks_routes.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tasks_test_support.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QVariantAnimation>
#include <QTimer>

using namespace norvane::test;
using tasks_test::clickShown;
using tasks_test::keepsRowsNotCurrent;
using tasks_test::showsFailureAlone;

namespace {

// Builds a task as the server sends it. Keys in extra replace the defaults, so task(7, {{"title",
// "Older"}}) keeps id 7 and the other defaults but not "Task 7". There is no status and no right
// among the defaults; a test that needs them passes them.
QJsonObject task(qint64 id, QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"title", QStringLiteral("Task %1").arg(id)}, {"assigned_to_name", "Ravi"},
                  {"assigned_to", 3}, {"priority", "HIGH"}, {"priority_display", "High"}};
    // insert replaces the value of a key that is already there, which is what lets extra win over
    // the defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The body of a task list. canAssign decides more than the list: the screen takes from it whether
// to show its tabs and the Assign button.
QJsonObject listOf(bool canAssign, QJsonArray results)
{
    return QJsonObject{{"can_assign", canAssign}, {"results", results}};
}

// The three counts have the same type, so the compiler does not notice two of them swapped; keep
// to the order pending, new, updates.
TaskSummary summary(qint64 pending, qint64 fresh, qint64 updates, bool canAssign, bool reminder)
{
    TaskSummary s;
    s.receivedPending = pending;
    s.receivedNew = fresh;
    s.assignedUpdates = updates;
    s.canAssign = canAssign;
    s.receivedReminder = reminder;
    return s;
}

// The empty state shown under root.
QString shownEmpty(QWidget *root)
{
    // isVisible is false for a widget with a hidden parent, so the empty states of tabs not on
    // show are passed over. An empty text means that none is showing.
    for (TaskEmptyState *e : root->findChildren<TaskEmptyState *>())
        if (e->isVisible())
            return e->text();
    return {};
}

} // namespace

// The task card's modes, sentences and refresh.
class TstTaskCard : public QObject
{
    Q_OBJECT
private slots:
    // Fixes which state of the card wins when several apply: a reminder, then new tasks, then
    // updates on assigned tasks, and otherwise idle.
    void modes()
    {
        using M = TaskDashboardCard::Mode;
        QCOMPARE(TaskDashboardCard::modeFor(summary(2, 3, 0, false, true)), M::Remind); // reminder beats new
        QCOMPARE(TaskDashboardCard::modeFor(summary(0, 1, 4, true, false)), M::Pulse);
        QCOMPARE(TaskDashboardCard::modeFor(summary(0, 0, 4, false, false)), M::Idle); // no right to assign
        // The same counts as the line before, with the right to assign: the right alone turns Idle
        // into Sweep.
        QCOMPARE(TaskDashboardCard::modeFor(summary(0, 0, 4, true, false)), M::Sweep);
    }
    // Covers singular, plural and zero, and which count the sentence speaks of.
    void sentences_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("fresh");
        QTest::addColumn<int>("updates");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << 0 << 0 << false << "No pending tasks";
        QTest::newRow("one pending") << 1 << 0 << 0 << false << "1 pending task";
        // A reminder is told even with nothing pending, and zero takes the plural form.
        QTest::newRow("reminder 0") << 0 << 0 << 0 << true << "0 tasks are still pending — tap to view";
        QTest::newRow("reminder 1") << 1 << 0 << 0 << true << "1 task is still pending — tap to view";
        // Three are pending but the sentence tells the two new ones, in line with the order of the
        // modes.
        QTest::newRow("new") << 3 << 2 << 0 << false << "You have 2 new tasks — tap to view";
        QTest::newRow("updates") << 0 << 0 << 1 << false << "1 assigned task completed / reviewed";
    }
    void sentences()
    {
        QFETCH(int, pending);
        QFETCH(int, fresh);
        QFETCH(int, updates);
        QFETCH(bool, reminder);
        QFETCH(QString, expected);
        // The summary is always built with the right to assign here, since the "updates" row would
        // otherwise read as idle.
        QCOMPARE(TaskDashboardCard::sentenceFor(summary(pending, fresh, updates, true, reminder), true), expected);
    }

    // Walks one card through four answers: new tasks, more new tasks, a reminder and a failure.
    // Each step depends on the mode and the summary left by the one before.
    void refreshAndAnimation()
    {
        auto backend = signedInBackend();
        // The hold has to be in place before the card is built, because building it starts the
        // first load and "Loading…" shows just until that is answered.
        backend->hold("GET", "/api/tasks/summary/");
        // One answer is used up per request, in this order. A request the test did not plan would
        // shift the rest, hence the interval of an hour given to the card.
        backend->onSequence("GET", "/api/tasks/summary/",
                            {FakeBackend::json(200, QJsonObject{{"received_new", 1}, {"received_pending", 0}}),
                             FakeBackend::json(200, QJsonObject{{"received_new", 2}}),
                             FakeBackend::json(200, QJsonObject{{"received_reminder", true}}),
                             FakeBackend::json(500, QJsonObject{})});
        TaskDashboardCard::setReduceMotion(false);
        TaskDashboardCard card(QStringLiteral("hrms"), nullptr, 3600000);
        QCOMPARE(card.sentence(), QStringLiteral("Loading…"));
        backend->release("GET", "/api/tasks/summary/");
        QTRY_VERIFY(card.isLoaded());
        // The first answer has one new task and none pending, which is the Pulse mode with its
        // "New" badge and its period of 1400 ms.
        QCOMPARE(card.badgeText(), QStringLiteral("New"));
        QVERIFY(card.isAnimating());
        QCOMPARE(card.animationPeriod(), 1400);
        QVERIFY(card.countText().isEmpty()); // pending 0: no count
        // Lets the animation run on from 0, so that a later look at its time has something to see.
        QTest::qWait(100);
        // The same mode again: the running animation is left alone.
        const int before = card.findChild<QVariantAnimation *>() ? card.findChild<QVariantAnimation *>()->currentTime() : -1;
        QTest::qWait(50);
        QCOMPARE(card.animationMode(), TaskDashboardCard::Mode::Pulse);
        // A new interval restarts a running QTimer, so the next tick is a full hour away from
        // here.
        card.findChild<QTimer *>()->setInterval(3600000);
        // -1 would mean that the card has no animation to look at.
        QVERIFY(before >= 0);
        // Started from the event loop, with the card as context so that it is dropped if the card
        // is gone. The coroutine runs on although its Task object ends with the lambda.
        QTimer::singleShot(0, &card, [&card] { QCoro::Task<> t = card.refresh(); });
        // One new task becomes two while the mode stays Pulse.
        QTRY_COMPARE(card.summary().receivedNew, 2);
        QVERIFY(card.findChild<QVariantAnimation *>()->currentTime() > 0);
        QTimer::singleShot(0, &card, [&card] { QCoro::Task<> t = card.refresh(); });
        // The third answer has just the reminder, so the mode changes and the period drops from
        // 1400 to 750 ms.
        QTRY_COMPARE(card.animationMode(), TaskDashboardCard::Mode::Remind);
        QCOMPARE(card.animationPeriod(), 750);
        // A failed refresh keeps the last summary.
        QTimer::singleShot(0, &card, [&card] { QCoro::Task<> t = card.refresh(); });
        // Four requests mean that the failing one has gone out. Nothing on the card is sure to
        // change after it, so the request count is what can be waited for.
        QTRY_COMPARE(backend->requests("GET", "/api/tasks/summary/").size(), 4);
        // Gives the failed answer time to reach the card before the mode is checked.
        QTest::qWait(50);
        QCOMPARE(card.shownMode(), TaskDashboardCard::Mode::Remind);

        // Reduce-motion: the badge and sentence, nothing moving.
        TaskDashboardCard::setReduceMotion(true);
        // Takes the place of the used-up sequence and answers as often as it is asked.
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(200, QJsonObject{{"received_new", 1}}));
        TaskDashboardCard still(QStringLiteral("crm"), nullptr, 3600000);
        QTRY_VERIFY(still.isLoaded());
        QCOMPARE(still.badgeText(), QStringLiteral("New"));
        QVERIFY(still.sentence().startsWith(QStringLiteral("You have ")));
        // The mode is the same as on the first card, but with reduced motion it shows in the badge
        // and the sentence alone.
        QVERIFY(!still.isAnimating());
        QCOMPARE(still.faceScale(), 1.0); // keeps its size
        // The setting is static and so shared by all cards of the process; left on, it would stop
        // the animations that later tests wait for.
        TaskDashboardCard::setReduceMotion(false);
    }

    // A failed first load tells the failure at once, never "Loading…" until the next tick, and
    // a tap tries again; a failed refresh keeps the counters under "Not current".
    void failedLoads()
    {
        auto backend = signedInBackend();
        // One answer at a time: the card also refreshes when the application comes to the front.
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        TaskDashboardCard::setReduceMotion(true);
        // A failing check returns from the test at once, so the shared setting is put back by a
        // guard and not by a last line.
        auto restore = qScopeGuard([] { TaskDashboardCard::setReduceMotion(false); });
        // The card needs a shown parent: the tap below is a real mouse event on a visible widget.
        QWidget host;
        host.resize(480, 160);
        auto *card = new TaskDashboardCard(QStringLiteral("hrms"), &host, 3600000);
        card->setGeometry(20, 20, 400, card->minimumHeight());
        host.show();
        QTRY_VERIFY(card->isFailed());
        // Failed and loaded are separate states; a card that failed its first load has no summary
        // to show.
        QVERIFY(!card->isLoaded());
        QCOMPARE(card->sentence(), TaskDashboardCard::failedText());
        // No count and no badge: either one would pass off missing data as a real zero.
        QVERIFY(card->countText().isEmpty());
        QVERIFY(card->badgeText().isEmpty());

        // The tap on the failure loads again (it does not open the tasks screen).
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(200, QJsonObject{{"received_pending", 2}}));
        // Compared with "more than" and not with an exact number, because the card may also have
        // refreshed itself in the meantime.
        const qsizetype asked = backend->requests("GET", "/api/tasks/summary/").size();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QTRY_VERIFY(card->isLoaded());
        QVERIFY(!card->isFailed());
        QCOMPARE(card->sentence(), QStringLiteral("2 pending tasks"));
        QVERIFY(backend->requests("GET", "/api/tasks/summary/").size() > asked);

        // A failed refresh: the counters stay, marked not current.
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(503, QJsonObject{}));
        QTimer::singleShot(0, card, [card] { QCoro::Task<> t = card->refresh(); });
        // Stale is the third state beside loaded and failed: the last refresh failed but an
        // earlier summary is there.
        QTRY_VERIFY(card->isStale());
        QCOMPARE(card->sentence(), QStringLiteral("2 pending tasks"));
        // The 2 comes from the last good answer, not from the 503, which has no counts.
        QCOMPARE(card->countText(), QStringLiteral("2"));
        QCOMPARE(card->badgeText(), QStringLiteral("Not current"));
        QVERIFY(card->toolTip().contains(LoadedStateView::staleText()));
        // The next good answer clears the notice.
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(200, QJsonObject{{"received_new", 1}}));
        QTimer::singleShot(0, card, [card] { QCoro::Task<> t = card->refresh(); });
        // The failure has to be cleared along with the notice; otherwise a tap would go on loading
        // again instead of opening the tasks.
        QTRY_VERIFY(!card->isFailed());
        QCOMPARE(card->badgeText(), QStringLiteral("New"));
    }

    // The glow is a shadow behind the card whose blur and strength follow the animation; the
    // breathing card scales as a whole.
    void glowAndBreathe_data()
    {
        // Each row gives the counts that lead to one animated mode, then what that mode looks like
        // at rest and at its top.
        QTest::addColumn<QJsonObject>("counts");
        QTest::addColumn<qreal>("scaleAtTop");
        QTest::addColumn<qreal>("alphaAtRest");
        QTest::addColumn<qreal>("alphaAtTop");
        QTest::addColumn<QString>("count");
        // Two new tasks choose the mode but the count shown is the three pending ones. This is the
        // one mode that grows the card, by 1.5 percent.
        QTest::newRow("pulse") << QJsonObject{{"received_new", 2}, {"received_pending", 3}} << 1.015 << 0.15 << 0.50 << "3";
        // The card keeps its size and the glow does the work, with the widest span of the three
        // modes, from 0.10 to 0.55.
        QTest::newRow("remind") << QJsonObject{{"received_reminder", true}} << 1.0 << 0.10 << 0.55 << "";
        // Updates count for the mode together with the right to assign, so both are needed in the
        // answer.
        QTest::newRow("sweep") << QJsonObject{{"can_assign", true}, {"assigned_updates", 1}} << 1.0 << 0.15 << 0.50 << "";
    }

    void glowAndBreathe()
    {
        QFETCH(QJsonObject, counts);
        QFETCH(qreal, scaleAtTop);
        QFETCH(qreal, alphaAtRest);
        QFETCH(qreal, alphaAtTop);
        QFETCH(QString, count);
        auto backend = signedInBackend();
        backend->on("GET", "/api/tasks/summary/", FakeBackend::json(200, counts));
        TaskDashboardCard::setReduceMotion(false);
        QWidget host;
        host.resize(480, 160);
        auto *card = new TaskDashboardCard(QStringLiteral("hrms"), &host, 3600000);
        card->setGeometry(20, 20, 400, card->minimumHeight());
        host.show();
        // Waiting for the animation also waits for the summary, since the mode is known from the
        // answer.
        QTRY_VERIFY(card->isAnimating());
        QCOMPARE(card->countText(), count);
        auto *anim = card->findChild<QVariantAnimation *>();
        // Qt reports a total duration of -1 for an animation that loops for ever.
        QCOMPARE(anim->totalDuration(), -1); // one endless animation: nothing waits for its end
        // Paused so that the time set below stands still while the sizes, colours and pixels are
        // read.
        anim->pause();
        anim->setCurrentTime(0);
        // At time 0 each mode is at rest: normal size, blur 18 and the weaker glow.
        QCOMPARE(card->faceScale(), 1.0);
        QCOMPARE(card->glowBlur(), 18);
        QVERIFY(qAbs(card->glowColor().alphaF() - alphaAtRest) < 0.01);
        // For Pulse this is 1400 ms, where the scale reaches 1.015, the blur 28 and the strength
        // 0.50.
        anim->setCurrentTime(card->animationPeriod()); // the top: one period out, then back
        QVERIFY(qAbs(card->faceScale() - scaleAtTop) < 1e-6);
        QCOMPARE(card->glowBlur(), 28);
        QVERIFY(qAbs(card->glowColor().alphaF() - alphaAtTop) < 0.01);
        // The glow reaches into the card's margin and fades out before its edge; it reaches
        // further and stronger at the top of the animation.
        const auto glowAlpha = [card, &host] {
            // Draws the card into an image and samples the middle row at two places: halfway into
            // the margin on the left and at the outermost column. The animation must be set before
            // each call.
            const QImage image = card->grab().toImage();
            const QColor back = host.palette().color(QPalette::Window);
            const int y = image.height() / 2;
            // Sums how far red, green and blue lie from the window's own colour, so 0 is bare
            // background and 765 the largest possible.
            const auto tint = [&](int x) {
                const QColor c = image.pixelColor(x, y);
                return qAbs(c.red() - back.red()) + qAbs(c.green() - back.green()) + qAbs(c.blue() - back.blue());
            };
            return std::pair{tint(TaskDashboardCard::kGlowMargin / 2), tint(0)};
        };
        // Taken while the animation still stands at its top; the rest values need the time set
        // back to 0 first.
        const auto [topMid, topEdge] = glowAlpha();
        anim->setCurrentTime(0);
        const auto [restMid, restEdge] = glowAlpha();
        // The glow has to be there at rest as well, hence the check against 0 beside the
        // comparison of the two.
        QVERIFY2(topMid > restMid && restMid > 0, qPrintable(QStringLiteral("%1 %2").arg(topMid).arg(restMid)));
        // A tint under 12 of 765 at the outer column keeps the glow from ending in a visible hard
        // edge.
        QVERIFY2(topEdge < 12 && restEdge <= topEdge, qPrintable(QStringLiteral("%1 %2").arg(topEdge).arg(restEdge)));
        // The card is drawn by itself (no child widgets to leave out of the scale).
        QVERIFY(card->findChildren<QWidget *>().isEmpty());
    }
};
NORVANE_TEST(TstTaskCard)

// The tasks screen, its lists and the task detail page.
class TstTasksScreen : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is destroyed first; screens in the window talk to the
    // backend.
    WindowFixture m_fx;

    // Opens the window with the task routes known to its navigator. It returns success instead of
    // checking it, because a failed check in a helper would leave the helper and not the test.
    bool openWindow()
    {
        return m_fx.open(QSize(1200, 800), [](Navigator &n) { registerTaskRoutes(n); });
    }

private slots:
    void init() { m_backend = signedInBackend(); }
    // The window goes before the backend, so that no screen is left waiting for answers from a
    // backend that is gone.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
    }

    // A user who may not assign gets the received list and the digest, with no tabs and no Assign
    // button.
    void withoutRightToAssign()
    {
        m_backend->on("GET", "/api/tasks/tasks/",
                      FakeBackend::json(200, listOf(false, {task(1, {{"assigned_by_name", ""}})})));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "hrms"}});
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(!screen->tabBar()->isVisible());
        QVERIFY(!screen->assignButton()->isVisible());
        QVERIFY(screen->digestButton()->isVisible());
        // A single request shows that the right is learnt from the received list and the other
        // scopes are not even asked for without it.
        QCOMPARE(m_backend->requests("GET", "/api/tasks/tasks/").size(), 1);
        // A blank name of the assigner gives an empty line, not a "From" with nothing after it.
        QCOMPARE(TaskListModel::partyLine(screen->receivedList()->model()->at(0), TaskListModel::Party::From), QString());
    }

    // Without the right and without tasks: the task-done icon over "No tasks assigned to you yet.".
    void noRightEmpty()
    {
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::json(200, listOf(false, {})));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "hrms"}});
        // The load being over does not mean that the empty state is on show yet, so its text is
        // waited for in the next step.
        QTRY_VERIFY(!screen->isLoading());
        QTRY_COMPARE(shownEmpty(screen), QStringLiteral("No tasks assigned to you yet."));
    }

    // With the right to assign and no tasks, each of the three lists has its own empty text, and
    // the All tasks tab tells an empty list from a search without results.
    void withRightEmptyTabs()
    {
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::json(200, listOf(true, {})));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "crm"}});
        QTRY_VERIFY(!screen->isLoading());
        // The tab is made once the right is known, so the pointer is checked before it is used.
        QTRY_VERIFY(screen->allTab() && !screen->allTab()->isLoading());
        QCOMPARE(screen->tabBar()->count(), 3);
        // Assign floats in the bottom right corner, 24 px in.
        QTRY_VERIFY(screen->assignButton()->isVisible());
        // The same off-by-one of QRect::bottomRight is on both sides and cancels out, leaving the
        // true distance of 24 pixels each way.
        QCOMPARE(screen->rect().bottomRight() - screen->assignButton()->geometry().bottomRight(), QPoint(24, 24));
        QVERIFY(screen->assignButton()->width() >= 120 && screen->assignButton()->height() >= 44);
        QCOMPARE(screen->receivedList()->emptyText(), QStringLiteral("No tasks assigned to you yet."));
        QCOMPARE(screen->assignedList()->emptyText(), QStringLiteral("You haven't assigned any tasks yet."));
        QCOMPARE(screen->allTab()->list()->emptyText(), QStringLiteral("No tasks anywhere yet."));
        QStringList scopes;
        for (const auto &r : m_backend->requests("GET", "/api/tasks/tasks/"))
            scopes << r.query.queryItemValue("scope");
        // The lists may be asked for in any order; what counts is one request for each of the
        // three scopes.
        scopes.sort();
        QCOMPARE(scopes, (QStringList{"all", "assigned", "received"}));
        // A search of blanks still reads as no search.
        screen->tabBar()->setCurrentIndex(2);
        typeText(screen->allTab()->searchField(), "   ");
        QTest::keyClick(screen->allTab()->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!screen->allTab()->isLoading());
        QCOMPARE(screen->allTab()->list()->emptyText(), QStringLiteral("No tasks anywhere yet."));
        // The blanks are trimmed away and an empty search sends no "q" at all, rather than an
        // empty one.
        QVERIFY(!m_backend->requests("GET", "/api/tasks/tasks/").last().query.hasQueryItem("q"));
        // What shows is the task-done icon over the text, for the search too.
        QTRY_COMPARE(shownEmpty(screen->allTab()), QStringLiteral("No tasks anywhere yet."));
        typeText(screen->allTab()->searchField(), "zzz");
        QTest::keyClick(screen->allTab()->searchField(), Qt::Key_Return);
        // The same empty answer reads differently now, since a real search term was sent.
        QTRY_COMPARE(shownEmpty(screen->allTab()), QStringLiteral("Nothing matches that search."));
        // Closing the assign page without a task does not reload.
        const int before = m_backend->requests("GET", "/api/tasks/tasks/").size();
        // The assign page loads the people as it opens, so the path needs an answer although the
        // test is not about it.
        m_backend->on("GET", "/api/tasks/assignable-users/", FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        click(screen->assignButton());
        QTRY_VERIFY(m_fx.nav->currentRoute() == tasks_routes::assignTask);
        m_fx.nav->back();
        QTRY_VERIFY(m_fx.nav->currentRoute() == tasks_routes::tasks);
        // Gives an unwanted reload time to reach the backend; without the wait the count could be
        // compared too early.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/tasks/tasks/").size(), before);
    }

    // Unreadable tasks of both lists are counted over the lists; the readable ones show.
    void unreadableTasksAreCounted()
    {
        // Answers by scope, with one unreadable item in each list: an id that is text, a review
        // that is no object, and a bare 5.
        m_backend->on("GET", "/api/tasks/tasks/", [](const RecordedRequest &r) {
            const QString scope = r.query.queryItemValue("scope");
            if (scope == u"received")
                return FakeBackend::json(200, listOf(true, {task(1), QJsonObject{{"id", "abc"}}}));
            if (scope == u"assigned")
                return FakeBackend::json(200, listOf(true, {task(2), task(3, {{"reviews", QJsonArray{"bad"}}})}));
            return FakeBackend::json(200, listOf(true, {task(4), 5}));
        });
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "crm"}});
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->receivedList()->model()->rowCount(), 1);
        QCOMPARE(screen->assignedList()->model()->rowCount(), 1);
        // One from the received and one from the assigned list. The two share one loaded state, so
        // the notice gives their sum.
        QCOMPARE(screen->state()->skipped(), 2);
        QVERIFY(waitForText(screen, "2 items could not be read and are not shown."));
        QTRY_VERIFY(screen->allTab() && !screen->allTab()->isLoading());
        QCOMPARE(screen->allTab()->list()->model()->rowCount(), 1);
        // The All tasks tab has a state of its own, and its bad item is not added to the 2 above.
        QCOMPARE(screen->allTab()->state()->skipped(), 1);
    }

    // A reload (back from a task, pull to refresh) keeps the lists, tabs, digest and Assign on
    // show until it answers; a failed reload keeps them all under the not-current notice, and
    // its Try again reloads with them on show.
    void reloadKeepsThePageOnShow()
    {
        const QString list = QStringLiteral("/api/tasks/tasks/");
        // Kept in a variable because the same one-task answer is needed again for Try again, after
        // the list has grown to two.
        const auto one = FakeBackend::json(200, listOf(true, {task(1)}));
        m_backend->on("GET", list, one);
        // Opening the row below leads to the detail page, which loads its task from here.
        m_backend->on("GET", "/api/tasks/tasks/1/", FakeBackend::json(200, task(1)));
        QVERIFY(openWindow());
        m_fx.pushRoute(tasks_routes::tasks, {{tasks_routes::argPortal, "crm"}});
        TasksScreen *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<TasksScreen *>(m_fx.nav->currentPage())));
        QTRY_VERIFY(!screen->isLoading());
        QTRY_VERIFY(screen->allTab() && !screen->allTab()->isLoading());
        // Found once and kept, so that the checks can tell that the full-page spinner stays hidden
        // during reloads.
        QWidget *spinner = findChildWidget<QWidget>(screen->state(), "loadedStateLoading");
        QVERIFY(spinner);
        // The whole page on show: tabs, Assign, digest and list are visible and the spinner is
        // not. It is read again after each step.
        const auto onShow = [&] {
            return screen->tabBar()->isVisible() && screen->assignButton()->isVisible() &&
                   screen->digestButton()->isVisible() && screen->receivedList()->isVisible() &&
                   !spinner->isVisible();
        };
        QTRY_VERIFY(onShow());
        // Holds the received list alone. That is enough to keep the page loading, while the other
        // scopes answer freely.
        const auto received = [](const RecordedRequest &r) { return r.query.queryItemValue("scope") == "received"; };

        // Back from a task.
        m_backend->hold("GET", list, received);
        // Acts like a tap on the first row and leaves the tasks page, so that coming back to it
        // starts a reload.
        screen->receivedList()->activateRow(0);
        QTRY_COMPARE(m_fx.nav->currentRoute(), tasks_routes::taskDetail);
        m_fx.nav->back();
        QTRY_COMPARE(m_fx.nav->currentRoute(), tasks_routes::tasks);
        QVERIFY(m_backend->waitForHeld("GET", list, 1));
        // The page must be loading and still show its rows; either half alone would not prove that
        // the reload is a quiet one.
        QVERIFY(screen->isLoading());
        // A spinner might come a moment after the load starts, so it gets 30 ms to appear before
        // its absence counts.
        QTest::qWait(30);
        QVERIFY(onShow());
        QCOMPARE(screen->receivedList()->model()->rowCount(), 1);
        // Changed while the request is held; the released request gets the new answer, so one row
        // becomes two.
        m_backend->on("GET", list, FakeBackend::json(200, listOf(true, {task(1), task(2)})));
        m_backend->release("GET", list);
        QTRY_COMPARE(screen->receivedList()->model()->rowCount(), 2);
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(onShow());

        // Pull to refresh, answered with a failure: the two tasks stay, not current.
        m_backend->on("GET", list, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        // The signal stands for the pull gesture, which needs no pointer movements this way.
        emit screen->receivedList()->refreshRequested();
        QTRY_VERIFY(keepsRowsNotCurrent(screen->state(), screen->receivedList(), "Server down"));
        // The two rows of the last good answer are still there after the failure.
        QCOMPARE(screen->receivedList()->model()->rowCount(), 2);
        QVERIFY(onShow());

        // Try again: the lists stay on show while it runs, then the answer's rows, current.
        m_backend->on("GET", list, one);
        // Held before the click, or the retry could be answered before the state in between is
        // looked at.
        m_backend->hold("GET", list, received);
        // Searches direct children only, so that a block with the same name in a state nested
        // deeper is not taken by mistake.
        click(screen->state()->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly),
              "loadedStateStaleRetry");
        QVERIFY(m_backend->waitForHeld("GET", list, 1));
        QVERIFY(screen->isLoading());
        QTest::qWait(30);
        QVERIFY(onShow());
        // Still the two old rows; the one-task answer must not show before it has arrived.
        QCOMPARE(screen->receivedList()->model()->rowCount(), 2);
        m_backend->release("GET", list);
        // The phase goes back to plain Rows, which also takes the not-current notice away.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->receivedList()->model()->rowCount(), 1);
        QVERIFY(!screen->state()->findChild<QWidget *>("loadedStateStale")->isVisible());
        QVERIFY(onShow());

        // Back from a task opened on All tasks: that tab keeps its list on show too.
        screen->tabBar()->setCurrentIndex(2);
        AllTasksTab *all = screen->allTab();
        // The reloads above may have touched this tab too, so it is left to settle before its own
        // reload is watched.
        QTRY_VERIFY(!all->isLoading() && all->list()->isVisible());
        QWidget *allSpinner = findChildWidget<QWidget>(all->state(), "loadedStateLoading");
        // This time the "all" scope is held, so the wait below is for this tab's request and not
        // for the page's.
        m_backend->hold("GET", list, [](const RecordedRequest &r) { return r.query.queryItemValue("scope") == "all"; });
        all->list()->activateRow(0);
        QTRY_COMPARE(m_fx.nav->currentRoute(), tasks_routes::taskDetail);
        m_fx.nav->back();
        QTRY_COMPARE(m_fx.nav->currentRoute(), tasks_routes::tasks);
        QVERIFY(m_backend->waitForHeld("GET", list, 1));
        QTest::qWait(30);
        QVERIFY(all->isLoading());
        QVERIFY(all->list()->isVisible() && !allSpinner->isVisible());
        m_backend->release("GET", list);
        QTRY_VERIFY(!all->isLoading());
    }

    // All tasks: a failed reload of the search on show keeps its tasks not current; a failed
    // load of another search shows the failure alone, never the earlier search's tasks.
    void allTasksKeepOnlyTheSearchOnShow()
    {
        const QString list = QStringLiteral("/api/tasks/tasks/");
        // The same two tasks answer each scope, so the page and the tab both have rows to begin
        // with.
        m_backend->on("GET", list, FakeBackend::json(200, listOf(true, {task(1), task(2)})));
        QVERIFY(openWindow());
        auto *screen =
            m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "crm"}});
        QTRY_VERIFY(screen->allTab() && !screen->allTab()->isLoading());
        screen->tabBar()->setCurrentIndex(2);
        AllTasksTab *all = screen->allTab();
        QTRY_VERIFY(all->list()->isVisible());

        m_backend->on("GET", list, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        // Return on the unchanged search loads the same one again, which is why its rows may stay
        // under the notice.
        QTest::keyClick(all->searchField(), Qt::Key_Return);
        QTRY_VERIFY(keepsRowsNotCurrent(all->state(), all->list(), "Server down"));
        QCOMPARE(all->list()->model()->rowCount(), 2);

        typeText(all->searchField(), "zzz");
        QTest::keyClick(all->searchField(), Qt::Key_Return);
        // "zzz" is another search than the one the rows came from, so keeping them would show
        // tasks that do not match it.
        QTRY_VERIFY(showsFailureAlone(all->state(), all->list()));
        QVERIFY(showsText(all, "Server down"));

        // Retry of that search brings its answer.
        m_backend->on("GET", list, FakeBackend::json(200, listOf(true, {task(3)})));
        click(all->state()->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        QTRY_COMPARE(all->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(all->list()->model()->rowCount(), 1);
        // The retry repeats the search that failed, with its term, and does not fall back to the
        // full list.
        QCOMPARE(m_backend->requests("GET", list).last().query.queryItemValue("q"),
                 QStringLiteral("zzz"));

        // Clearing the search asks for another one: its failure keeps nothing of "zzz".
        m_backend->on("GET", list, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        // Clearing the field starts a load by itself; no Return is pressed here.
        all->searchField()->clear();
        QTRY_VERIFY(showsFailureAlone(all->state(), all->list()));
    }

    // A failed first load shows the failure alone; Retry shows the full-page spinner without
    // tabs, Assign or digest, then the lists.
    void failedLoadShowsTheMessage()
    {
        // The body is an HTML page with nothing to quote, so the message is made from the status:
        // "Loading tasks failed (502)".
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::bytes(502, "<html/>", "text/html"));
        QVERIFY(openWindow());
        // Opened without the portal argument, which the route can do without.
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->error(), QStringLiteral("Loading tasks failed (502)"));
        QVERIFY(!screen->digestButton()->isVisible());
        QVERIFY(showsText(screen, "Loading tasks failed (502)"));
        // There were no rows before, so this is the plain failure block and not the not-current
        // notice over a list.
        QVERIFY(showsFailureAlone(screen->state(), screen->receivedList()));

        const QString list = QStringLiteral("/api/tasks/tasks/");
        m_backend->on("GET", list, FakeBackend::json(200, listOf(true, {task(1)})));
        // The good answer is already set; holding the received list keeps the retry unfinished so
        // that the spinner can be seen.
        m_backend->hold("GET", list, [](const RecordedRequest &r) {
            return r.query.queryItemValue("scope") == "received";
        });
        click(screen->state()->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        QVERIFY(m_backend->waitForHeld("GET", list, 1));
        QWidget *spinner = findChildWidget<QWidget>(screen->state(), "loadedStateLoading");
        QTRY_VERIFY(spinner->isVisible());
        // Unlike a reload with rows on show, a retry after a failed first load has nothing to
        // keep, so the page is empty but for the spinner.
        QVERIFY(!screen->tabBar()->isVisible() && !screen->assignButton()->isVisible() &&
                !screen->digestButton()->isVisible());
        m_backend->release("GET", list);
        QTRY_VERIFY(screen->receivedList()->isVisible() && screen->tabBar()->isVisible() &&
                    screen->assignButton()->isVisible() && screen->digestButton()->isVisible());
        QCOMPARE(screen->receivedList()->model()->rowCount(), 1);
    }

    // The tasks page, its All tasks tab and a task's detail each load through the loaded-state
    // block: loading while held, rows, a failed reload (its rows, or the task, kept not
    // current), Retry.
    void loadsGoThroughTheLoadedStateBlock()
    {
        const QString list = QStringLiteral("/api/tasks/tasks/");
        const auto mine = FakeBackend::json(200, listOf(false, {task(1)}));
        m_backend->on("GET", list, mine);
        // Held before the page is opened, because the walk below begins with the first load still
        // running.
        m_backend->hold("GET", list);
        QVERIFY(openWindow());
        m_fx.pushRoute(tasks_routes::tasks, {{tasks_routes::argPortal, "hrms"}});
        TasksScreen *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<TasksScreen *>(m_fx.nav->currentPage())));
        // Takes the page through its phases and starts its reloads with the function passed in.
        // KeepsRows says that a failed reload must leave the rows.
        walkLoadedStatePhases(
            *m_backend, "GET", list, screen->state(), screen->receivedList(), mine,
            [screen] { detach(screen->load()); }, FailedReload::KeepsRows);
        // A failed check in the helper ends the helper alone, so the test has to look for it and
        // stop itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(screen->digestButton()->isVisible());

        // The right to assign is given now, so the next load of the page brings in the All tasks
        // tab.
        const auto all = FakeBackend::json(200, listOf(true, {task(2)}));
        m_backend->on("GET", list, all);
        // Replaces waiting on the whole path: the page's own lists answer while the tab's first
        // load stays held for the walk.
        m_backend->hold("GET", list, [](const RecordedRequest &r) { return r.query.queryItemValue("scope") == "all"; });
        detach(screen->load());
        QTRY_VERIFY(screen->allTab());
        screen->tabBar()->setCurrentIndex(2);
        AllTasksTab *tab = screen->allTab();
        walkLoadedStatePhases(
            *m_backend, "GET", list, tab->state(), tab->list(), all, [tab] { detach(tab->load()); },
            FailedReload::KeepsRows);
        if (QTest::currentTestFailed())
            return;

        const QString one = QStringLiteral("/api/tasks/tasks/7/");
        // Assignee and pending, which gives the two actions that are checked after the walk.
        const auto seven = FakeBackend::json(200, task(7, {{"is_assignee", true}, {"status", "PENDING"}}));
        m_backend->on("GET", one, seven);
        m_backend->hold("GET", one);
        m_fx.pushRoute(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        TaskDetailScreen *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<TaskDetailScreen *>(m_fx.nav->currentPage())));
        // The detail page has no list; its named content widget takes the place of the rows.
        walkLoadedStatePhases(
            *m_backend, "GET", one, detail->state(), findChildWidget(detail, "taskDetailContent"),
            seven, [detail] { detach(detail->load()); }, FailedReload::KeepsRows);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(detail->actionTexts(), (QStringList{"Start", "Mark done"}));
        // The task itself stays on show under the notice, its actions with it.
        m_backend->on("GET", one, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        // detach starts the load without waiting for it, so the test can watch the page meanwhile.
        detach(detail->load());
        QTRY_VERIFY(keepsRowsNotCurrent(
            detail->state(), findChildWidget(detail, "taskDetailContent"), "Server down"));
        QVERIFY(showsText(detail, QStringLiteral("Task 7"), TextMatch::Exact));
        // The actions stay usable under the notice, since the task they act on is still known.
        QCOMPARE(detail->actionTexts(), (QStringList{"Start", "Mark done"}));
        m_fx.nav->back();
        QTRY_VERIFY(m_fx.nav->currentRoute() == tasks_routes::tasks);

        const QString digest = QStringLiteral("/api/tasks/ai/digest/");
        const auto text = FakeBackend::json(200, QJsonObject{{"digest", "Two tasks are due today."}});
        m_backend->on("GET", digest, text);
        m_backend->hold("GET", digest);
        screen->openDigest();
        TaskDigestSheet *sheet = nullptr;
        // The sheet is looked for under the window because openDigest hands back no pointer to it.
        QTRY_VERIFY((sheet = m_fx.window->findChild<TaskDigestSheet *>()));
        // For the sheet the loaded state's own content widget is what must appear, stay or hide.
        walkLoadedStatePhases(
            *m_backend, "GET", digest, sheet->state(), sheet->state()->content(), text,
            [sheet] { detach(sheet->load()); }, FailedReload::KeepsRows);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sheet->shownText(), QStringLiteral("Two tasks are due today."));

        // Refresh failing: the digest stays, not current, with Refresh and Try again.
        m_backend->on("GET", digest, FakeBackend::json(500, QJsonObject{{"detail", "AI is busy"}}));
        // The sheet's own Refresh starts the load here, where the walk above called load directly.
        click(sheet, "digestRefresh");
        QTRY_VERIFY(keepsRowsNotCurrent(sheet->state(), sheet->state()->content(), "AI is busy"));
        // The text is that of the last good digest; the failure adds a notice but does not clear
        // it.
        QCOMPARE(sheet->shownText(), QStringLiteral("Two tasks are due today."));
        QVERIFY(findChildWidget<QWidget>(sheet, "digestRefresh")->isVisible());
    }

    // The task list and a task's detail: an older load answering after a newer one changes
    // nothing.
    void newestLoadWins()
    {
        const QString list = QStringLiteral("/api/tasks/tasks/");
        m_backend->on("GET", list, FakeBackend::json(200, listOf(false, {task(1)})));
        QVERIFY(openWindow());
        m_fx.pushRoute(tasks_routes::tasks, {{tasks_routes::argPortal, "hrms"}});
        TasksScreen *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<TasksScreen *>(m_fx.nav->currentPage())));
        QTRY_VERIFY(!screen->isLoading());
        // Reads the ids in list order, so a wrong row and a wrong number of rows both show.
        const auto ids = [screen] {
            QList<qint64> out;
            for (const TaskItem &t : screen->receivedList()->model()->tasks())
                out << t.id;
            return out;
        };
        // Starts two loads and has the older one answer last with tasks 2 and 4. What must be left
        // is task 3 of the newer load. An empty text means that it went well.
        QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", list, FakeBackend::json(200, listOf(false, {task(2), task(4)})),
             FakeBackend::json(200, listOf(false, {task(3)})), [&] { detach(screen->load()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{3}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString one = QStringLiteral("/api/tasks/tasks/7/");
        m_backend->on("GET", one, FakeBackend::json(200, task(7)));
        m_fx.pushRoute(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        TaskDetailScreen *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<TaskDetailScreen *>(m_fx.nav->currentPage())));
        QTRY_VERIFY(!detail->isLoading());
        // The same race for one task, told apart by title. The task is checked for being there
        // first, as it is an optional.
        failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", one, FakeBackend::json(200, task(7, {{"title", "Older"}})),
             FakeBackend::json(200, task(7, {{"title", "Newer"}})), [&] { detach(detail->load()); },
             [&] { return !detail->isLoading() && detail->task() && detail->task()->title == "Newer"; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Task times are India's on any machine zone: the card, the detail, a review's time and
    // the edit sheet show 11:00 AM for a task due at 11:00 India time, and saving the sheet
    // unchanged sends the same day and "11:00" back.
    void indiaTimeOnAnyMachineZone_data()
    {
        // Crosses machine zones with ways of writing one moment; each row must come out as 11:00
        // in India.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("dueAt");
        // 05:30 UTC plus India's 5 hours 30 minutes is 11:00.
        QTest::newRow("new york, utc text") << QByteArray("America/New_York") << "2026-12-27T05:30:00Z";
        QTest::newRow("new york, india offset") << QByteArray("America/New_York") << "2026-12-27T11:00:00+05:30";
        // Without an offset the time is already India's; read as New York time it would come out
        // 10 hours 30 minutes later.
        QTest::newRow("new york, no offset") << QByteArray("America/New_York") << "2026-12-27T11:00:00";
        // As the first row, but with milliseconds in the text.
        QTest::newRow("utc, utc text") << QByteArray("UTC") << "2026-12-27T05:30:00.000Z";
        QTest::newRow("utc, no offset") << QByteArray("UTC") << "2026-12-27T11:00:00";
    }
    void indiaTimeOnAnyMachineZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, dueAt);
        // Set before the window opens, so that the times shown below are worked out under this
        // zone.
        const tasks_test::MachineZone machine(zone);
        // One task for the list, the detail and the edit sheet. The rights are there so that the
        // page lets it be edited.
        const QJsonObject due = task(31, {{"title", "Call the registrar about folio 2231"},
                                          {"due_at", dueAt},
                                          {"assigned_by_name", "Meera"},
                                          {"can_manage", true},
                                          {"is_assigner", true},
                                          {"reviews", QJsonArray{QJsonObject{{"author_name", "Ravi"},
                                                                             {"comment", "Called once"},
                                                                             {"created_at", "2026-12-26T04:30:00Z"}}}}});
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::json(200, listOf(false, {due})));
        m_backend->on("GET", "/api/tasks/tasks/31/", FakeBackend::json(200, due));
        // Answers with the unchanged task, so the page must show the same deadline after saving as
        // before it.
        m_backend->on("PATCH", "/api/tasks/tasks/31/", FakeBackend::json(200, due));
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}}}}}));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TasksScreen>(tasks_routes::tasks, {{tasks_routes::argPortal, "crm"}});
        QTRY_VERIFY(!screen->isLoading());
        // The list leaves out the year; the detail page below shows it.
        QVERIFY(TaskListModel::facts(screen->receivedList()->model()->at(0), TaskListModel::Party::From)
                    .contains(QStringLiteral("Due 27 Dec, 11:00 AM")));

        auto *detail = m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 31}});
        QTRY_VERIFY(!detail->isLoading());
        QVERIFY(waitForText(detail, "Due 27 Dec 2026, 11:00 AM"));
        // The review was written at 04:30 UTC, which is 10:00 AM in India on the same day.
        QVERIFY(waitForText(detail, "26 Dec, 10:00 AM"));
        detach(detail->edit());
        EditTaskSheet *sheet = nullptr;
        // The sheet is found as soon as it exists, but it is still loading its people then; the
        // test waits for both.
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        QCOMPARE(findChildWidget<QPushButton>(sheet, "editDue")->text(), QStringLiteral("27 Dec 2026, 11:00 AM"));
        // Nothing was changed, so a shift of even one zone step between reading and writing would
        // show in the body.
        click(sheet, "saveTask");
        QTRY_COMPARE(m_backend->requests("PATCH", "/api/tasks/tasks/31/").size(), 1);
        const QJsonObject body = m_backend->requests("PATCH", "/api/tasks/tasks/31/").first().json().toObject();
        // Day and time go out as two plain texts without an offset, so they have to be India's
        // already.
        QCOMPARE(body.value("due_date").toString(), QStringLiteral("2026-12-27"));
        QCOMPARE(body.value("time").toString(), QStringLiteral("11:00"));
        QTRY_VERIFY(!m_fx.window->findChild<EditTaskSheet *>());
        QVERIFY(waitForText(detail, "Due 27 Dec 2026, 11:00 AM"));

        // A request raised late on 31 December India time belongs to 2026 there.
        FormSubmission raised;
        // Read as New York time, 23:30 would be 10:00 AM on 1 January in India and the request
        // would move to the next year.
        raised.submittedOn = QStringLiteral("2026-12-31T23:30:00");
        QCOMPARE(all_requests::raisedIst(raised).value_or(QDateTime()).date(), QDate(2026, 12, 31));
    }

    // Checks the small texts of a task row without a window: who it is from and to, how it repeats
    // and how late it is.
    void cardFacts()
    {
        // The assigner's name is blank, so the line for both parties has just the "To" half.
        TaskItem t = TaskItem::fromJson(task(1, {{"assigned_by_name", ""}, {"recurrence", "WEEKLY"}, {"status", ""}}));
        QCOMPARE(TaskListModel::partyLine(t, TaskListModel::Party::Both), QStringLiteral("To Ravi"));
        QCOMPARE(task_ui::repeatText(t), QStringLiteral("Weekly"));
        // Days are India's, whatever the machine's zone: 20:00 UTC on 9 March is 10 March there.
        const QTimeZone ist(19800);
        // One minute before midnight still counts as a whole day on the 10th: days on the calendar
        // are counted, not spans of 24 hours.
        const QDateTime yesterday(QDate(2026, 3, 9), QTime(23, 59), ist);
        QCOMPARE(task_ui::overdueLabel(yesterday, QDate(2026, 3, 10)), QStringLiteral("Overdue by 1 day"));
        // Due earlier the same day: late, but with no day to count.
        QCOMPARE(task_ui::overdueLabel(QDateTime(QDate(2026, 3, 10), QTime(1, 0), ist), QDate(2026, 3, 10)), QStringLiteral("Overdue"));
        // 20:00 UTC is 1:30 AM on the 10th in India, so this is the same day and not one day late.
        QCOMPARE(task_ui::overdueLabel(QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::UTC), QDate(2026, 3, 10)),
                 QStringLiteral("Overdue"));
        // From the 5th to the 10th, in the plural.
        QCOMPARE(task_ui::overdueLabel(QDateTime(QDate(2026, 3, 5), QTime(1, 0), ist), QDate(2026, 3, 10)), QStringLiteral("Overdue by 5 days"));
    }

    // A self-assigned pending task: Start, Mark done and Cancel, no Edit button.
    void detailActionsAndReview()
    {
        // Assignee, assigner and manager at once, as when people give themselves a task.
        m_backend->on("GET", "/api/tasks/tasks/7/",
                      FakeBackend::json(200, task(7, {{"status", "PENDING"}, {"is_assignee", true},
                                                      {"is_assigner", true}, {"can_manage", true}})));
        // The answer drops the assigner and manager rights, which is why the actions shrink to
        // "Mark done" at the end.
        m_backend->on("POST", "/api/tasks/tasks/7/status/",
                      FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}, {"is_assignee", true}})));
        m_backend->on("POST", "/api/tasks/tasks/7/review/", FakeBackend::json(200, task(7, {{"review_count", 1}, {"is_assignee", true}})));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        QTRY_VERIFY(!screen->isLoading());
        // Edit is missing from the buttons although the task can be managed; for one's own task it
        // is reached through the menu.
        QCOMPARE(screen->actionTexts(), (QStringList{"Start", "Mark done", "Cancel"}));
        QVERIFY(screen->menuButton()->isVisible()); // the menu still offers Edit task
        QVERIFY(screen->menuButton()->menu());
        QVERIFY(!tasks_test::drawsMoreThanItsIcon(screen->menuButton())); // no drop-down arrow
        // Nothing typed and no stars: nothing is sent.
        click(screen, "sendReview");
        QVERIFY(m_fx.waitForSnack("Write a review or give a rating first."));
        // The check is made on the page: a review with neither words nor stars causes no request.
        QVERIFY(m_backend->requests("POST", "/api/tasks/tasks/7/review/").isEmpty());
        // The third star twice leaves no rating; once more and a rating alone is sent.
        screen->tapStar(3);
        // Tapping the star that is already set takes the rating back to 0.
        screen->tapStar(3);
        QCOMPARE(screen->rating(), 0);
        screen->tapStar(4);
        click(screen, "sendReview");
        QTRY_COMPARE(m_backend->requests("POST", "/api/tasks/tasks/7/review/").size(), 1);
        // A rating alone still sends "comment", as an empty text.
        QCOMPARE(m_backend->requests("POST", "/api/tasks/tasks/7/review/").first().json().toObject(),
                 (QJsonObject{{"comment", ""}, {"rating", 4}}));
        QTRY_VERIFY(!screen->isBusy());
        // The stars are cleared once the review is saved, so the next review does not start with
        // the old rating.
        QCOMPARE(screen->rating(), 0);
        click(screen->actionButton("Start"));
        // The GET path would still answer PENDING, so the new status is taken from the answer to
        // the POST.
        QTRY_COMPARE(screen->task()->status, QStringLiteral("IN_PROGRESS"));
        QCOMPARE(screen->actionTexts(), (QStringList{"Mark done"}));
    }

    // A task deleted meanwhile: its reload answers 404 and the page shows the failure alone,
    // no task and no actions on it, never the task under the not-current notice.
    void reloadOfADeletedTaskShowsItGone()
    {
        m_backend->on(
            "GET", "/api/tasks/tasks/7/",
            FakeBackend::json(200, task(7, {{"status", "PENDING"}, {"is_assignee", true}})));
        QVERIFY(openWindow());
        auto *screen =
            m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        QTRY_VERIFY(!screen->isLoading());
        // Makes sure that the title was on show, or its absence after the reload would prove
        // nothing.
        QTRY_VERIFY(showsText(screen, QStringLiteral("Task 7"), TextMatch::Exact));
        m_backend->on("GET", "/api/tasks/tasks/7/",
                      FakeBackend::json(404, QJsonObject{{"detail", "Task not found."}}));
        detach(screen->load());
        // Failed, not Rows under a notice: a 404 says that the task is gone, while a 500 leaves
        // the old one worth showing.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(showsText(screen->state(), QStringLiteral("Task not found.")));
        QVERIFY(!showsText(screen, QStringLiteral("Task 7"), TextMatch::Exact));
        QVERIFY(!showsText(screen, LoadedStateView::staleText()));
        // The task is dropped from the page itself, so nothing can act on it any more.
        QVERIFY(!screen->task());
        QVERIFY(screen->actionTexts().isEmpty());
    }

    // A status change that gets no answer in time is told as not confirmed, never as a
    // failure, and the task is read again; a refusal shows the server's text.
    void statusTimeOutIsNotConfirmed()
    {
        const QString path = QStringLiteral("/api/tasks/tasks/7/");
        // Two reads are planned: the opening of the page, and the read after the unconfirmed
        // change, which finds that it was saved after all.
        m_backend->onSequence("GET", path,
                              {FakeBackend::json(200, task(7, {{"status", "PENDING"}, {"is_assignee", true}})),
                               FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}, {"is_assignee", true}}))});
        const QString status = QStringLiteral("/api/tasks/tasks/7/status/");
        m_backend->on("POST", status, FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}})));
        // The change is recorded but never answered in time, which is the doubtful case under
        // test.
        m_backend->hold("POST", status);
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        QTRY_VERIFY(!screen->isLoading());
        // Set after the page has loaded, so the short limit of 200 ms cuts off the status change
        // and not the opening read.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit holds for all requests of the process, so the guard puts it back even when a
        // check fails.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QTRY_VERIFY(screen->actionButton("Start") && screen->actionButton("Start")->isVisible());
        click(screen->actionButton("Start"));
        QVERIFY(m_backend->waitForHeld("POST", status, 1));
        // The page is busy while the change is under way.
        QVERIFY(screen->isBusy());
        QVERIFY(m_fx.waitForSnack("No answer from the server in time: the change may or may not have been saved."));
        // The POST has given no answer, so this status can come only from the second read.
        QTRY_COMPARE(screen->task()->status, QStringLiteral("IN_PROGRESS"));
        QCOMPARE(m_backend->requests("GET", path).size(), 2);
        // The change is not sent a second time: the first may already have been saved.
        QCOMPARE(m_backend->requests("POST", status).size(), 1);
        // Put back now and not just by the guard, so that the next change is not cut off after 200
        // ms as well.
        net::setIdleLimit(net::defaultTimeout);
        m_backend->releaseAll();
        m_backend->on("POST", status, FakeBackend::json(400, QJsonObject{{"detail", "Already done."}}));
        QTRY_VERIFY(!screen->isBusy());
        // The button belongs to the task as read again; it has to be on show before it can be
        // clicked.
        QTRY_VERIFY(screen->actionButton("Mark done") && screen->actionButton("Mark done")->isVisible());
        click(screen->actionButton("Mark done"));
        QVERIFY(m_fx.waitForSnack("Already done."));
        // The server's sentence is shown bare, without the name of an error type before it.
        QVERIFY(!showsText(m_fx.window.get(), "Exception: "));
    }

    // A status change, a review and an edit answered 204 without a body are saved: no error
    // is shown, the review field empties, and the task is read again to show its new state.
    void writesAnsweredWithoutABody()
    {
        const QString path = QStringLiteral("/api/tasks/tasks/7/");
        // Four reads in this order: opening, after the status change, after the review and after
        // the edit. Each differs from the one before in the field that its step waits for.
        m_backend->onSequence("GET", path,
                              {FakeBackend::json(200, task(7, {{"status", "PENDING"}, {"is_assignee", true}, {"can_manage", true}})),
                               FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}, {"is_assignee", true}, {"can_manage", true}})),
                               FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}, {"is_assignee", true}, {"can_manage", true},
                                                               {"review_count", 1}})),
                               FakeBackend::json(200, task(7, {{"status", "IN_PROGRESS"}, {"is_assignee", true}, {"can_manage", true},
                                                               {"title", "Renamed"}}))});
        m_backend->on("POST", "/api/tasks/tasks/7/status/", FakeBackend::empty(204));
        m_backend->on("POST", "/api/tasks/tasks/7/review/", FakeBackend::empty(204));
        m_backend->on("PATCH", path, FakeBackend::empty(204));
        m_backend->on("GET", "/api/tasks/assignable-users/", FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        QVERIFY(openWindow());
        auto *screen = m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 7}});
        QTRY_VERIFY(!screen->isLoading());
        QTRY_VERIFY(screen->actionButton("Start") && screen->actionButton("Start")->isVisible());
        click(screen->actionButton("Start"));
        // The number of requests is waited for first, to show that the page does read again when
        // the 204 brings no task.
        QTRY_COMPARE(m_backend->requests("GET", path).size(), 2);
        // The task is an optional; value_or gives an empty one to compare while none is there, so
        // the retries do not read a missing value.
        QTRY_COMPARE(screen->task().value_or(TaskItem{}).status, QStringLiteral("IN_PROGRESS"));
        QTRY_VERIFY(!screen->isBusy());

        typeText(screen->reviewField(), "Called the registrar");
        click(screen, "sendReview");
        QTRY_COMPARE(m_backend->requests("GET", path).size(), 3);
        QTRY_COMPARE(screen->task().value_or(TaskItem{}).reviewCount, 1);
        // Emptied because the review counts as saved; after a failure the words would still be
        // needed.
        QCOMPARE(screen->reviewField()->toPlainText(), QString());

        // edit runs until the sheet is closed, so it is started without waiting and the test goes
        // on to use the sheet.
        detach(screen->edit());
        EditTaskSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        typeText(sheet->titleField(), "Renamed");
        click(sheet, "saveTask");
        QVERIFY(m_fx.waitForSnack("Task updated."));
        QTRY_COMPARE(screen->task().value_or(TaskItem{}).title, QStringLiteral("Renamed"));
        QTRY_VERIFY(!m_fx.window->findChild<EditTaskSheet *>());
        // One for the opening and one after each of the three writes.
        QCOMPARE(m_backend->requests("GET", path).size(), 4);
        QVERIFY(!showsText(m_fx.window.get(), "failed", TextMatch::Contains));
    }

    // Without a deadline the pickers start a day from now in India: on a New York machine at
    // 20:00 UTC on 27 December that is 29 December, 1:30 AM; the pick is sent as it was shown.
    void editSheetPickersStartOnIndiaTime()
    {
        // A zone far from India's, so that a picker starting on the machine's own time would show
        // another day and hour.
        const tasks_test::MachineZone machine("America/New_York");
        // 20:00 UTC on the 27th is 1:30 AM on the 28th in India; one day on gives 29 December,
        // 1:30 AM.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2026, 12, 27), QTime(20, 0), Qt::UTC); });
        // An empty function takes the fixed clock away again; other tests rely on the real time.
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        m_backend->on("GET", "/api/tasks/assignable-users/", FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        m_backend->on("PATCH", "/api/tasks/tasks/9/", FakeBackend::json(200, task(9)));
        QVERIFY(openWindow());
        // The sheet needs a page to stand on, and a blank one keeps other loads out of the test.
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        // Shows the sheet without waiting for its result, which this test does not need. The page
        // is the context, so the callback is dropped if the page goes first.
        QCoro::connect(EditTaskSheet::show(m_fx.nav->currentPage(), TaskItem::fromJson(task(9))),
                       m_fx.nav->currentPage(), [](EditTaskSheet::Result) {});
        EditTaskSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        click(sheet, "editDue");
        // The day is asked for first and the time after it, in two dialogs.
        auto *day = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(day);
        QCOMPARE(day->calendar()->selectedDate(), QDate(2026, 12, 29));
        click(day, "datePickerOk");
        auto *time = qobject_cast<TimePickerDialog *>(waitForDialog("timePickerDialog"));
        QVERIFY(time);
        // Both pickers are accepted as they open, so what is sent is exactly the suggested start.
        QCOMPARE(time->time(), QTime(1, 30));
        click(time, "timePickerOk");
        QTRY_COMPARE(findChildWidget<QPushButton>(sheet, "editDue")->text(), QStringLiteral("29 Dec 2026, 1:30 AM"));
        click(sheet, "saveTask");
        QTRY_COMPARE(m_backend->requests("PATCH", "/api/tasks/tasks/9/").size(), 1);
        const QJsonObject body = m_backend->requests("PATCH", "/api/tasks/tasks/9/").first().json().toObject();
        QCOMPARE(body.value("due_date").toString(), QStringLiteral("2026-12-29"));
        // The button shows "1:30 AM", but the server gets the 24-hour form with a leading zero.
        QCOMPARE(body.value("time").toString(), QStringLiteral("01:30"));
    }

    // Clearing the deadline sends "due_date" as "" and no time; the same assignee sends none.
    void editSheetClearsTheDeadline()
    {
        // Two people, so that the assignee can be changed to another one and back again.
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}},
                                                                               QJsonObject{{"id", 5}, {"name", "Asha"}}}}}));
        m_backend->on("PATCH", "/api/tasks/tasks/9/", FakeBackend::json(200, task(9)));
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        // Starts with a deadline and a weekly repeat; the first is to be cleared and the second
        // left alone.
        TaskItem t = TaskItem::fromJson(task(9, {{"due_at", "2026-04-02T10:30:00+05:30"}, {"recurrence", "WEEKLY"}}));
        // Declared before the callback that fills it by reference, together with the flag that
        // says the sheet has closed.
        EditTaskSheet::Result result;
        bool done = false;
        QCoro::connect(EditTaskSheet::show(m_fx.nav->currentPage(), t), m_fx.nav->currentPage(),
                       [&](EditTaskSheet::Result r) { result = r; done = true; });
        EditTaskSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        // The blanks around the title are there to be trimmed; the body below has "Renamed".
        typeText(sheet->titleField(), "  Renamed  ");
        sheet->setAssignee(5, "Asha");
        QVERIFY(sheet->assigneeChanged());
        // Ravi, id 3, is the task's own assignee, so going back to him counts as no change at all.
        sheet->setAssignee(3, "Ravi");
        QVERIFY(!sheet->assigneeChanged());
        click(sheet, "clearDue");
        click(sheet, "saveTask");
        QTRY_VERIFY(done);
        QVERIFY(result.saved && result.task.has_value());
        const QJsonObject body = m_backend->requests("PATCH", "/api/tasks/tasks/9/").first().json().toObject();
        // The whole body is compared, so it also shows that the assignee, the time and the repeat
        // are left out.
        QCOMPARE(body, (QJsonObject{{"title", "Renamed"}, {"description", ""}, {"priority", "HIGH"}, {"due_date", ""}}));
    }

    // The people fail to load: the failure shows under the assignee with Retry and the
    // assignee cannot be picked from nobody; Retry brings the picker back.
    void editSheetPeopleFailureOffersRetry()
    {
        m_backend->on("GET", "/api/tasks/assignable-users/", FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        QCoro::connect(EditTaskSheet::show(m_fx.nav->currentPage(), TaskItem::fromJson(task(9))),
                       m_fx.nav->currentPage(), [](EditTaskSheet::Result) {});
        EditTaskSheet *sheet = nullptr;
        // A failed load ends the loading too, so this wait does not tell success from failure.
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        auto *failure = findChildWidget<ErrorRetryBlock>(sheet, "assigneesFailure");
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(!failure->message().isEmpty());
        // With no people loaded the picker would open on an empty list, so its button is held.
        QVERIFY(!findChildWidget<QPushButton>(sheet, "editAssignee")->isEnabled());

        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}}}}}));
        click(failure, "errorRetryButton");
        // Loading over and failure hidden together mean that the retry worked; after a second
        // failure the block would be back.
        QTRY_VERIFY(!sheet->isLoadingUsers() && !failure->isVisible());
        QVERIFY(findChildWidget<QPushButton>(sheet, "editAssignee")->isEnabled());
        click(sheet, "editAssignee");
        PeoplePickerSheet *picker = nullptr;
        // The enabled button is not taken on trust: the picker must really open.
        QVERIFY(waitUntil([&] { return (picker = m_fx.window->findChild<PeoplePickerSheet *>()) && picker->isVisible(); }));
    }

    // Save twice while the first runs: one PATCH; no answer in time is told as not
    // confirmed and the sheet stays open.
    void editSheetSavesOnce()
    {
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}}}}}));
        m_backend->on("PATCH", "/api/tasks/tasks/9/", FakeBackend::json(200, task(9)));
        // Keeps the first save under way for as long as the test needs, which also makes it run
        // into the time limit.
        m_backend->hold("PATCH", "/api/tasks/tasks/9/");
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        bool done = false;
        QCoro::connect(EditTaskSheet::show(m_fx.nav->currentPage(), TaskItem::fromJson(task(9))),
                       m_fx.nav->currentPage(), [&](EditTaskSheet::Result) { done = true; });
        EditTaskSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        typeText(sheet->titleField(), "Renamed");
        // Set after the people have loaded, so that the limit of 300 ms concerns the save alone.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        detach(sheet->save());
        // The first save must have reached the backend before the second starts, or the two would
        // not overlap.
        QVERIFY(m_backend->waitForHeld("PATCH", "/api/tasks/tasks/9/", 1));
        // Calls save directly, so that the sheet's own check against a second run is tested and
        // not a disabled button.
        detach(sheet->save());
        QVERIFY(m_fx.waitForSnack("No answer from the server in time: the task may or may not have been saved."));
        m_backend->releaseAll();
        // Counted after the held request is let go, so a second one that was waiting behind it
        // would show as well.
        QCOMPARE(m_backend->requests("PATCH", "/api/tasks/tasks/9/").size(), 1);
        // No result is handed back while it is not known whether the task was saved, so the caller
        // does not take it for done.
        QVERIFY(!done);
        QVERIFY(m_fx.window->findChild<EditTaskSheet *>());
    }

    // The assignee comes from the people picker: an unreadable person is counted under its
    // list, and a tap picks one and closes it.
    void editSheetPicksTheAssignee()
    {
        // The third person has no id and cannot be picked, so the entry is counted and not listed.
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}},
                                                         QJsonObject{{"id", 5}, {"name", "Meena"}},
                                                         QJsonObject{{"name", "No id"}}}}}));
        m_backend->on("PATCH", "/api/tasks/tasks/9/", FakeBackend::json(200, task(9)));
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        QCoro::connect(EditTaskSheet::show(m_fx.nav->currentPage(), TaskItem::fromJson(task(9))),
                       m_fx.nav->currentPage(), [](EditTaskSheet::Result) {});
        EditTaskSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<EditTaskSheet *>()) && !sheet->isLoadingUsers(); }));
        clickShown(sheet, "editAssignee");
        PeoplePickerSheet *picker = nullptr;
        // The sheet exists before it is on show, so the test waits for both before clicking in it.
        QVERIFY(waitUntil([&] { return (picker = m_fx.window->findChild<PeoplePickerSheet *>()) && picker->isVisible(); }));
        QVERIFY(child<QLabel>(picker, "peopleSkipped")->isVisible());
        // One person is picked here, so there is no Done button; the tap itself is the choice.
        QVERIFY(!findChildWidget<QWidget>(picker, "peopleDone"));
        // The rows are named by the person's id, so this is Meena, id 5.
        clickShown(picker, "person_5");
        QTRY_VERIFY(!m_fx.window->findChild<PeoplePickerSheet *>());
        click(sheet, "saveTask");
        QTRY_COMPARE(m_backend->requests("PATCH", "/api/tasks/tasks/9/").size(), 1);
        // Sent because 5 differs from the task's assignee 3; an unchanged assignee is left out of
        // the body.
        QCOMPARE(m_backend->requests("PATCH", "/api/tasks/tasks/9/").first().json()["assigned_to"].toInt(), 5);
    }

    // Deletes a daily task together with its repeat, by way of the tick box in the question that
    // comes first.
    void deletingARepeatingTask()
    {
        m_backend->on("GET", "/api/tasks/tasks/8/",
                      FakeBackend::json(200, task(8, {{"recurrence", "DAILY"}, {"can_manage", true}})));
        m_backend->on("DELETE", "/api/tasks/tasks/8/", FakeBackend::empty(204));
        QVERIFY(openWindow());
        // A page below the detail, so that there is somewhere to return to once the task is gone.
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *screen = m_fx.push<TaskDetailScreen>(tasks_routes::taskDetail, {{tasks_routes::argTaskId, 8}});
        QTRY_VERIFY(!screen->isLoading());
        // A manager who is neither assignee nor assigner can cancel and edit but not start or
        // finish the task.
        QCOMPARE(screen->actionTexts(), (QStringList{"Cancel", "Edit"}));
        // Stays suspended while the question is open; the test answers the dialog and the deletion
        // goes on from there.
        QCoro::Task<> del = screen->deleteTask();
        QDialog *dialog = waitForDialog("deleteTaskDialog");
        QVERIFY(dialog);
        // Shown before the box is ticked: by default the repeat carries on.
        QVERIFY(showsText(dialog, "Only today's copy goes; the repeat carries on."));
        child<QCheckBox>(dialog, "stopRepeat")->setChecked(true);
        click(dialog, "confirmDelete");
        QTRY_COMPARE(m_backend->requests("DELETE", "/api/tasks/tasks/8/").size(), 1);
        // The tick box becomes this query, which tells the server to end the whole series and not
        // just today's copy.
        QCOMPARE(m_backend->requests("DELETE", "/api/tasks/tasks/8/").first().query.toString(), QStringLiteral("series=1"));
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
    }
};
NORVANE_TEST(TstTasksScreen)

// The assign-task form: its bodies, checks and AI help.
class TstAssignTask : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend so that it is destroyed before it.
    WindowFixture m_fx;

private slots:
    void init() { m_backend = signedInBackend(); }
    // Closes the window while the backend still exists, since a page may have a request under way.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
    }

    // Takes one form through the kinds of repeat without a window. Values picked for one kind stay
    // in the form while another is chosen, and each body must send those of its own kind only.
    void bodiesByKind()
    {
        AssignTaskForm f = AssignTaskForm::startingOn(QDate(2026, 3, 11)); // a Wednesday
        f.title = " Pay GST ";
        f.assignees = {4};
        // Weekdays count from Monday as 0, so the Wednesday of the start date is 2.
        QCOMPARE(f.weekdays, QList<int>{2});
        QJsonObject b = f.toNewTask().toJson();
        QCOMPARE(b.value("title").toString(), QStringLiteral("Pay GST"));
        // A task that does not repeat and has no deadline sends neither date, not even the day the
        // form was started on.
        QVERIFY(!b.contains("due_date") && !b.contains("start_date"));
        f.dueDate = QDate(2026, 3, 20);
        QCOMPARE(f.toNewTask().toJson().value("due_date").toString(), QStringLiteral("2026-03-20"));
        // Yearly on the last day.
        f.recurrence = "YEARLY";
        f.monthlyAnchor = "LAST";
        b = f.toNewTask().toJson();
        // The last day of a month needs the month but no day number. The deadline of 20 March is
        // still in the form and is held back.
        QVERIFY(b.value("last_day_of_month").toBool() && b.contains("month"));
        QVERIFY(!b.contains("day_of_month") && !b.contains("week_of_month") && !b.contains("due_date"));
        // Monthly on the last Friday.
        f.recurrence = "MONTHLY";
        f.monthlyAnchor = "NTH";
        // -1 means the last week of the month and 4 is Friday, so together they give the last
        // Friday.
        f.weekOfMonth = -1;
        f.weekdayOfMonth = 4;
        b = f.toNewTask().toJson();
        QCOMPARE(b.value("week_of_month").toInt(), -1);
        QCOMPARE(b.value("weekday").toInt(), 4);
        // An end date picked, then After N: count and no end date.
        f.endMode = "ON";
        // check gives a text when something is missing and nothing when the form can be sent;
        // value_or turns nothing into an empty text for the comparison.
        QCOMPARE(f.check().value_or(""), QStringLiteral("Pick an end date, or choose Never / After."));
        f.endDate = QDate(2026, 12, 1);
        f.endMode = "AFTER";
        b = f.toNewTask().toJson();
        // The end date of 1 December stays in the form but must not go out beside the count, or
        // there would be two ends.
        QVERIFY(b.contains("count") && !b.contains("end_date"));
        // Limits and the last weekday.
        f.interval = 99;
        // 99 is the upper limit of the interval; a step beyond it changes nothing.
        f.stepInterval(1);
        QCOMPARE(f.interval, 99);
        f.count = 1;
        // The count does not go below 1.
        f.stepCount(-1);
        QCOMPARE(f.count, 1);
        // Wednesday is the last weekday chosen. It cannot be switched off, since a weekly task
        // needs at least one day.
        f.toggleWeekday(2);
        QCOMPARE(f.weekdays, QList<int>{2});
        f.quickSet("WEEKLY", 1);
        // The shortcut sets the interval as well as the kind of repeat, taking the 99 from above
        // back to 1.
        QCOMPARE(f.interval, 1);
        f.recurrence = "NONE";
        // The deadline set near the start has been kept through all the repeats and is sent again
        // once the task does not repeat.
        QCOMPARE(f.toNewTask().toJson().value("due_date").toString(), QStringLiteral("2026-03-20"));
    }

    // How a draft from the AI is taken into the form: bad times and unknown people must not
    // overwrite what is there.
    void draftTimesAndPeople()
    {
        const QList<AssignableUser> people{{1, "Asha", "HR"}, {2, "Ravi", "Sales"}};
        AssignTaskForm f = AssignTaskForm::startingOn(QDate(2026, 3, 11));
        f.assignees = {2};
        TaskAiSuggestion d;
        d.time = "9:30";
        // 77 is not among the people, so this draft names nobody who can be chosen.
        d.assignees = {77};
        QVERIFY(f.applyDraft(d, true, people)); // nobody matched: the choice stays
        // One digit for the hour is accepted.
        QCOMPARE(f.time, QTime(9, 30));
        QCOMPARE(f.assignees, QList<qint64>{2});
        // An hour that does not exist, a missing minute, seconds and plain words: each leaves the
        // 9:30 from before in place.
        for (const QString bad : {"24:00", "9", "9:30:00", "abc"}) {
            d.time = bad;
            f.applyDraft(d, true, people);
            QCOMPARE(f.time, QTime(9, 30));
        }
        // One known and one unknown person: 77 is dropped and Asha replaces Ravi, and the answer
        // is now false because someone matched.
        d.assignees = {77, 1};
        // No time at all in the draft, which differs from a bad one but leaves the form's time
        // alone in the same way.
        d.time.reset();
        QVERIFY(!f.applyDraft(d, true, people));
        QCOMPARE(f.assignees, QList<qint64>{1});
        // A confidence of 0 is taken as not given, so the note has no brackets rather than "0%
        // sure".
        d.confidence = 0;
        QCOMPARE(assign_task_text::parseNote(d), QStringLiteral("AI filled the form — review before assigning."));
        d.confidence = 85;
        // With an assumption as well, both stand in the brackets with a dot between them.
        d.assumptions = "10am";
        QCOMPARE(assign_task_text::parseNote(d),
                 QStringLiteral("AI filled the form (85% sure · assumed 10am) — review before assigning."));
        QCOMPARE(assign_task_text::everyUnit("MONTHLY", 3), QStringLiteral("months"));
    }

    // Typed into Assign task, going back asks before the words go; untouched it leaves at once.
    void typedTaskAsksBeforeLeaving_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("untouched") << false;
    }
    void typedTaskAsksBeforeLeaving()
    {
        QFETCH(bool, typed);
        // The page loads its people as it opens; an empty list is enough, as nobody is assigned
        // here.
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerTaskRoutes(n); }));
        // The page that going back must lead to in both rows.
        m_fx.addBlankRoute("/start");
        m_fx.pushRoute("/start");
        QVERIFY(m_fx.waitForRoute("/start"));
        auto *screen = m_fx.push<AssignTaskScreen>(tasks_routes::assignTask);
        QVERIFY(screen);
        // Waits for the people, so that the untouched row leaves a page that has settled.
        QTRY_VERIFY(!screen->isLoadingPeople());
        if (typed) {
            auto *title = child<QLineEdit>(screen, "taskTitleField");
            // keyClicks sends real key presses, so the words arrive as typed input and not as a
            // text set by code.
            title->setFocus();
            QTest::keyClicks(title, "Call the bank");
        }
        m_fx.nav->back();
        if (typed) {
            // Going back does not leave the page here: it waits for the answer to this question.
            QDialog *ask = waitForDialog("leaveGuardDialog");
            QVERIFY(ask);
            click(ask, "leaveGuardDiscard");
        }
        QVERIFY(m_fx.waitForRoute("/start"));
        // In the untouched row this shows that no question was asked; in the other that it has
        // closed.
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

    // Assignees are ticked in the people picker and taken with Done; an unreadable person is
    // counted under its list. While the task is sent its button is held and says so.
    void screenPicksAssigneesAndHoldsSubmit()
    {
        // The task is refused in the end, so that the page stays open and its button can be seen
        // coming back.
        m_backend->on("POST", "/api/tasks/tasks/", FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        // Keeps the request under way, which is the moment in which the button must be held.
        m_backend->hold("POST", "/api/tasks/tasks/");
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}},
                                                         QJsonObject{{"id", 5}, {"name", "Meena"}},
                                                         QJsonObject{{"name", "No id"}}}}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerTaskRoutes(n); }));
        auto *screen = m_fx.push<AssignTaskScreen>(tasks_routes::assignTask);
        QTRY_VERIFY(!screen->isLoadingPeople());
        clickShown(screen, "assigneeTile");
        PeoplePickerSheet *picker = nullptr;
        QVERIFY(waitUntil([&] { return (picker = m_fx.window->findChild<PeoplePickerSheet *>()) && picker->isVisible(); }));
        QVERIFY(child<QLabel>(picker, "peopleSkipped")->isVisible());
        clickShown(picker, "person_3");
        clickShown(picker, "person_5");
        // With several people to pick, a tap just ticks; the choice is taken over with Done,
        // unlike the edit sheet, where the first tap closes the picker.
        clickShown(picker, "peopleDone");
        QTRY_VERIFY(!m_fx.window->findChild<PeoplePickerSheet *>());
        QCOMPARE(screen->form().assignees, (QList<qint64>{3, 5}));
        // The tile gives the number of people, not their names.
        QCOMPARE(screen->assigneeTileText(), QStringLiteral("2 selected"));

        typeText(screen->titleField(), "Standup");
        click(screen, "assignSubmit");
        // The button is looked at only after the request has reached the backend, so the state
        // seen is that of sending.
        QVERIFY(m_backend->waitForHeld("POST", "/api/tasks/tasks/", 1));
        QCOMPARE(screen->submitButton()->text(), QStringLiteral("Assigning…"));
        // Disabled as well as renamed, so that a second click cannot send the task twice.
        QVERIFY(!screen->submitButton()->isEnabled());
        m_backend->releaseAll();
        QTRY_COMPARE(screen->submitButton()->text(), QStringLiteral("Assign task"));
        // Usable again after the failure, so that the same form can be sent once more.
        QVERIFY(screen->submitButton()->isEnabled());
    }

    // Generate with "9:30" sets 09:30; a weekly task every 2 weeks goes out as such.
    void screenGenerateAndSubmit()
    {
        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 4}, {"name", "Asha"}}}}}));
        // What the AI makes of the sentence typed below. The hour has one digit and weekday 0 is
        // Monday.
        m_backend->on("POST", "/api/tasks/ai/parse/",
                      FakeBackend::json(200, QJsonObject{{"title", "Standup"}, {"time", "9:30"},
                                                         {"recurrence", "WEEKLY"}, {"assignees", QJsonArray{4}},
                                                         {"weekday", 0}}));
        m_backend->on("POST", "/api/tasks/tasks/", FakeBackend::json(201, QJsonObject{{"id", 1}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerTaskRoutes(n); }));
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *screen = m_fx.push<AssignTaskScreen>(tasks_routes::assignTask);
        QTRY_VERIFY(!screen->isLoadingPeople());
        // Sent with an empty form first. The single request counted near the end shows that this
        // click was stopped on the page.
        click(screen, "assignSubmit");
        QVERIFY(m_fx.waitForSnack("Please give the task a title."));
        typeText(screen->promptField(), "every monday standup at 9:30 with Asha");
        click(screen, "aiGenerate");
        // The note appears once the draft has been taken into the form, so it is the sign to wait
        // for.
        QTRY_VERIFY(!screen->aiNote().isEmpty());
        QCOMPARE(screen->form().time, QTime(9, 30));
        QCOMPARE(screen->titleField()->text(), QStringLiteral("Standup"));
        QCOMPARE(screen->assigneeTileText(), QStringLiteral("1 selected"));
        screen->form().weekdays = {0, 2};
        // The form was changed behind the page's back, so the page has to be told to show it
        // again.
        screen->refresh();
        clickShown(screen, "ends_AFTER");
        // Five taps take the count down to the 5 that is checked in the body.
        for (int i = 0; i < 5; ++i)
            clickShown(screen, "countMinus");
        // A monthly schedule's day comes from the day-of-month sheet.
        clickShown(screen, "quick_MONTHLY:1");
        clickShown(screen, "row_Day");
        // The sheet opens after the click, and its days are looked up under the window and not
        // under the page.
        QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(m_fx.window.get(), "day_17") != nullptr; }));
        clickShown(m_fx.window.get(), "day_17");
        QTRY_COMPARE(screen->form().dayOfMonth, 17);
        // Back to weekly after the visit to monthly: the weekdays and the count set before must
        // still be there, and day 17 must play no part.
        clickShown(screen, "quick_WEEKLY:1");
        // The shortcut has set the interval to 1, and this step makes it every 2 weeks.
        clickShown(screen, "everyPlus");
        click(screen, "assignSubmit");
        QTRY_COMPARE(m_backend->requests("POST", "/api/tasks/tasks/").size(), 1);
        const QJsonObject body = m_backend->requests("POST", "/api/tasks/tasks/").first().json().toObject();
        QCOMPARE(body.value("interval").toInt(), 2);
        // Monday and Wednesday, as set in the form, not just the Monday of the draft.
        QCOMPARE(body.value("weekdays").toArray(), (QJsonArray{0, 2}));
        QCOMPARE(body.value("count").toInt(), 5);
        // The draft said "9:30"; the server gets two digits for the hour.
        QCOMPARE(body.value("time").toString(), QStringLiteral("09:30"));
        QVERIFY(!body.contains("end_date"));
        // A task that was accepted closes the page and leads back to the one below it.
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
    }
};
NORVANE_TEST(TstAssignTask)

#include "tst_task_screens.moc"
