/*
 * Drives the login access advisor against a fake backend: score colours, confirming and saving a
 * fix, a save that times out, failed and overlapping loads, and the animations. The sheet tests
 * share one order: sign in, register the answers, open a window, then start AdvisorSheet::open as
 * a detached coroutine and wait for the sheet to appear under the window. Where the outcome
 * matters, that coroutine writes it into locals of the test when the sheet closes. Backend and
 * window are members that cleanup drops between tests.
 */
#include "employees/employees_test_support.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "features/employees/access/access_advisor.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QScopeGuard>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

using namespace norvane::test;

class TstAccessAdvisor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and data row, also when a check failed halfway.
    // The window goes first, so its widgets do not outlive the backend they talk to.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void scoreBands()
    {
        // 85 and 84 lie on either side of the step from green to amber; 59 is already red.
        QCOMPARE(access_advisor::bandColor(85), QColor(0x00B853));
        QCOMPARE(access_advisor::bandColor(84), QColor(0xD97706));
        QCOMPARE(access_advisor::bandColor(59), QColor(0xDC2626));
        QCOMPARE(access_advisor::rulesText({}), QStringLiteral("none — every machine lock is removed"));
    }

    void fixAsksFirstAndRunsOneAtATime()
    {
        m_backend = employees_test::backendWith({}, "root.admin", true);
        // The empty mac_rules list is the fix itself: it asks for the user's machine locks to be
        // removed, not for nothing to change.
        const QJsonObject finding{{"severity", "high"}, {"user_id", 5}, {"user", "Ravi"}, {"title", "Locked out"},
                                  {"detail", "d"}, {"action", QJsonObject{{"label", "Unlock"}, {"mac_rules", QJsonArray{}}}}};
        // The same finding is sent twice so that a second Apply button exists to be blocked while
        // the first fix waits.
        m_backend->on("GET", "/api/auth/login-access/insights/",
                      FakeBackend::json(200, QJsonObject{{"score", 59}, {"summary", "s"}, {"findings", QJsonArray{finding, finding}}}));
        // PATCH, POST and PUT all get an answer, so this test does not depend on the verb the save
        // uses; the count below goes by path.
        m_backend->on("PATCH", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_backend->on("POST", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_backend->on("PUT", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_fx = employees_test::window();
        QVERIFY(m_fx);
        // The confirm dialog takes its "Machine lock now" text from this record, as the finding
        // carries only the new rules.
        LoginAccessUser ravi;
        ravi.id = 5;
        MacRule r;
        r.mac = "AA:BB:CC:DD:EE:FF";
        ravi.macRules = {r};
        std::optional<SaveResult> got;
        bool done = false;
        // The lambda gets everything as parameters because a coroutine keeps those in its frame,
        // while captures would die with the temporary closure. The pointers lead to locals of this
        // slot, which have to outlive the coroutine.
        detach([](QWidget *ctx, LoginAccessUser ravi, std::optional<SaveResult> *got, bool *done) -> QCoro::Task<> {
            auto open = AdvisorSheet::open(ctx, true, {ravi});
            *got = co_await std::move(open);
            *done = true;
        }(m_fx->window.get(), ravi, &got, &done));
        AdvisorSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = m_fx->window->findChild<AdvisorSheet *>();
            return sheet && sheet->insights();
        }));
        QVERIFY(waitForText(sheet, "2 finding(s)"));
        // apply waits for the user's answer in the dialog, so it is detached; the test itself has
        // to go on and click.
        detach(sheet->apply(sheet->insights()->findings.first()));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Machine lock now: AA:BB:CC:DD:EE:FF"));
        QVERIFY(showsText(ask, "After this fix: none — every machine lock is removed"));
        // While one fix waits, the other finding's button is off and a second apply does nothing.
        QCOMPARE(sheet->running(), std::optional<qint64>(5));
        for (QPushButton *b : sheet->findChildren<QPushButton *>("advisorApply"))
            if (b->isVisible())
                QVERIFY(!b->isEnabled());
        click(ask, "wfConfirmButton");
        // done turns true without the test closing anything: a successful fix closes the sheet and
        // hands back its result.
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(got);
        int saves = 0;
        for (const auto &req : m_backend->requests())
            if (req.path == "/api/auth/login-access/5/") {
                ++saves;
                // The body must hold mac_rules and nothing else, so a fix cannot overwrite the
                // user's other settings.
                QCOMPARE(QJsonDocument::fromJson(req.body).object(), (QJsonObject{{"mac_rules", QJsonArray{}}}));
            }
        QCOMPARE(saves, 1);
    }

    // A fix whose save gets no answer in time is read back before it may be applied again.
    void fixAfterATimeOutIsCheckedFirst_data()
    {
        // Tells whether the server carried out the save although its answer did not arrive.
        QTest::addColumn<bool>("applied");
        QTest::newRow("the lock was removed") << true;
        QTest::newRow("the lock is still there") << false;
    }
    void fixAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, applied);
        m_backend = employees_test::backendWith({}, "root.admin", true);
        const QString save = "/api/auth/login-access/5/";
        const QJsonObject finding{{"severity", "high"}, {"user_id", 5}, {"user", "Ravi"}, {"title", "Locked out"},
                                  {"detail", "d"}, {"action", QJsonObject{{"label", "Unlock"}, {"mac_rules", QJsonArray{}}}}};
        m_backend->on("GET", "/api/auth/login-access/insights/",
                      FakeBackend::json(200, QJsonObject{{"score", 59}, {"summary", "s"}, {"findings", QJsonArray{finding}}}));
        const QJsonArray lock{QJsonObject{{"mac", "AA:BB:CC:DD:EE:FF"}}};
        // This list is what the read-back sees. Empty rules match what the fix asked for; the old
        // lock means that the save did not take effect.
        m_backend->on("GET", "/api/auth/login-access/",
                      FakeBackend::json(200, QJsonObject{{"users", QJsonArray{QJsonObject{
                                                                   {"id", 5}, {"username", "ravi"},
                                                                   {"mac_rules", applied ? QJsonArray{} : lock}}}}}));
        m_backend->on("POST", save, FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        // The POST arrives but its answer is kept back, which is what makes the client run into
        // its idle limit.
        m_backend->hold("POST", save);
        m_fx = employees_test::window();
        QVERIFY(m_fx);
        LoginAccessUser ravi;
        ravi.id = 5;
        std::optional<SaveResult> got;
        bool done = false;
        detach([](QWidget *ctx, LoginAccessUser ravi, std::optional<SaveResult> *got, bool *done) -> QCoro::Task<> {
            auto open = AdvisorSheet::open(ctx, true, {ravi});
            *got = co_await std::move(open);
            *done = true;
        }(m_fx->window.get(), ravi, &got, &done));
        AdvisorSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = m_fx->window->findChild<AdvisorSheet *>();
            return sheet && sheet->insights();
        }));
        // Shortened only after the insights are in, so that the first load runs under the normal
        // limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is shared by the whole process. The guard puts it back even when a QVERIFY
        // returns early, so later tests do not inherit 200 ms.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        detach(sheet->apply(sheet->insights()->findings.first()));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        // Makes sure that the save reached the backend, so the timeout concerns a request whose
        // outcome is in doubt.
        QVERIFY(m_backend->waitForHeld("POST", save, 1));
        QVERIFY(m_backend->waitForRequests("GET", "/api/auth/login-access/", 1)); // the check
        // The check has been sent by now; what follows should not run under the short limit.
        net::setIdleLimit(net::defaultTimeout);
        if (applied) {
            QVERIFY(waitUntil([&] { return done; }));
            // The result is built from the read-back, since the POST has still not been answered.
            QVERIFY(got);
            QCOMPARE(got->user.id, qint64(5));
        } else {
            // An empty running() frees the fix to be applied again, and the sheet stays open for
            // that.
            QVERIFY(waitUntil([&] { return !sheet->running(); }));
            QVERIFY(m_fx->waitForSnack("was not applied"));
            QVERIFY(!done);
            SheetHost::of(sheet)->done(QVariant()); // closed before got and done go away
            QVERIFY(waitUntil([&] { return done; }));
            // Closing the sheet with an empty QVariant ends open without a result, so the caller
            // sees no change.
            QVERIFY(!got);
        }
        // Holds for both rows: a timed-out save is read back and not sent a second time on its
        // own.
        QCOMPARE(m_backend->requests("POST", save).size(), 1);
        m_backend->releaseAll();
    }

    // A failed assessment says so with Retry, never an earlier one; only the newest run shows.
    void failureRetryAndNewestRun()
    {
        m_backend = employees_test::backendWith({}, "root.admin", true);
        const QString path = "/api/auth/login-access/insights/";
        // The detail text of this answer is the message the sheet is expected to show.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Policy store down"}}));
        m_fx = employees_test::window();
        QVERIFY(m_fx);
        detach([](QWidget *ctx) -> QCoro::Task<> {
            auto open = AdvisorSheet::open(ctx, true, {});
            co_await std::move(open);
        }(m_fx->window.get()));
        AdvisorSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx->window->findChild<AdvisorSheet *>()); }));
        LoadedStateView *state = sheet->loadedState();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(state->message(), QStringLiteral("Policy store down"));
        // Besides Retry, the rerun button has to stay usable after a failure.
        QVERIFY(child<QWidget>(sheet, "advisorRerun")->isEnabled());
        // Replaces the 500 for the same path, so the click on Retry meets a working backend.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonObject{{"score", 90}, {"summary", "s"}}));
        click(state, "errorRetryButton");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(sheet->insights()->score, 90);

        // Sets two runs of load against each other: score 40 belongs to the older and 88 to the
        // newer, and the sheet has to end on 88. An empty string means that it did.
        const QString failure = olderAnswerLoses(*m_backend, {
            "GET", path, FakeBackend::json(200, QJsonObject{{"score", 40}, {"summary", "old"}}),
            FakeBackend::json(200, QJsonObject{{"score", 88}, {"summary", "new"}}),
            [&] { detach(sheet->load()); },
            [&] {
                // The phase is checked along with the score, so a sheet holding the right data
                // while showing an error or skeleton does not pass.
                return state->phase() == LoadedStateView::Phase::Rows && sheet->insights() &&
                       sheet->insights()->score == 88;
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void pulseRingAndEntrances()
    {
        AdvisorButton button;
        button.setInputs(2, true, true);
        QVERIFY(button.isPulsing());
        // A scale above 1.02 proves that the animation moves and is not merely flagged as running;
        // the next check caps it at 1.1.
        QVERIFY(waitUntil([&] { return button.pulseScale() > 1.02; }, 2000));
        QVERIFY(button.pulseScale() <= 1.1);
        // With the first input at 0 and the flags unchanged, the pulse stops, the scale returns to
        // exactly 1.0 and the badge hides.
        button.setInputs(0, true, true);
        QVERIFY(!button.isPulsing());
        QCOMPARE(button.pulseScale(), 1.0);
        QVERIFY(button.badge()->isHidden());

        // The entrance takes 300 ms plus 60 per position, capped from position 6: position 2 gives
        // 420 and 6 gives 660, while 11 would give 960 but stays at 660.
        QCOMPARE(access_advisor::findingEntranceMs(0), 300);
        QCOMPARE(access_advisor::findingEntranceMs(2), 420);
        QCOMPARE(access_advisor::findingEntranceMs(6), 660);
        QCOMPARE(access_advisor::findingEntranceMs(11), 660);

        m_backend = employees_test::backendWith({}, "root.admin", true);
        const QString path = "/api/auth/login-access/insights/";
        m_backend->on("GET", path, FakeBackend::json(200, QJsonObject{{"score", 84}, {"summary", "s"}}));
        // Holding the answer freezes the sheet in its loading state, so the skeleton can be
        // examined without a race.
        m_backend->hold("GET", path);
        m_fx = employees_test::window();
        QVERIFY(m_fx);
        detach([](QWidget *ctx) -> QCoro::Task<> {
            auto open = AdvisorSheet::open(ctx, true, {});
            co_await std::move(open);
        }(m_fx->window.get()));
        // The request comes from the sheet, so once it is held the sheet exists and can be looked
        // up without waiting.
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        AdvisorSheet *sheet = m_fx->window->findChild<AdvisorSheet *>();
        QVERIFY(sheet);
        // The skeleton shimmers between 35 % and 70 % while the assessment loads.
        QWidget *skeleton = nullptr;
        QVERIFY(waitUntil([&] { return (skeleton = sheet->findChild<QWidget *>("advisorSkeleton")); }));
        auto *shimmer = skeleton->findChild<QVariantAnimation *>("advisorShimmer");
        QVERIFY(shimmer && shimmer->state() == QAbstractAnimation::Running);
        QCOMPARE(shimmer->duration(), 2200);
        // The sheet opens at 85 % of the window.
        SheetHost *host = SheetHost::of(sheet);
        // The one pixel of slack covers rounding: a host 800 high gives a panel of 680.
        QVERIFY(std::abs(host->panel()->height() - int(host->height() * 0.85)) <= 1);
        // Dragging can resize the sheet between half and 95 % of the height, so the opening size
        // lies inside the range.
        QCOMPARE(sheet->findChild<SheetDragHandle *>()->minFactor(), 0.5);
        QCOMPARE(sheet->findChild<SheetDragHandle *>()->maxFactor(), 0.95);

        m_backend->release("GET", path);
        QVERIFY(waitUntil([&] { return sheet->insights().has_value(); }));
        // The next check has to come straight after the insights arrive; later the count may
        // already have reached 84.
        QWidget *ring = child<QWidget>(sheet, "advisorScore");
        // The number counts up with the fill and ends on the score.
        QVERIFY(ring->property("shownNumber").toInt() < 84); // climbing from 0
        QVERIFY(sheet->findChild<QVariantAnimation *>("advisorRingFill"));
        // The fill animation is gone from the ring's children once it ends, so its absence marks
        // the moment when the final number can be read.
        QVERIFY(waitUntil([&] { return !sheet->findChild<QVariantAnimation *>("advisorRingFill"); }, 3000));
        QCOMPARE(ring->property("shownNumber").toInt(), 84);
        // The colour belongs to the final score of 84, amber, one point short of green.
        QCOMPARE(ring->property("bandColor").value<QColor>(), QColor(0xD97706));
    }

private:
    // Declared before the window: members are destroyed in reverse order, so the window goes first
    // here too, as in cleanup.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstAccessAdvisor)
#include "tst_access_advisor.moc"
