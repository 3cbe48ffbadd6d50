/*
 * Exercises the programme screen as a manager uses it: its panels, marking the attendance roll,
 * and cancelling, deleting or rescheduling a programme. Requests go to a fake backend that can
 * hold a reply, so the tests can look at the screen while a save is still running. Many checks
 * count requests, since a missing or extra GET shows whether the screen reloaded, took the answer
 * it was given, or did nothing. Spies and counts are set up before the step they watch, and where
 * nothing should happen a short wait comes before the count.
 */
#include "training/training_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_screen.h"
#include "features/training/widgets/training_roll_view.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using training_test::hrms;
using training_test::shown;
using training_test::programme;
using training_test::seat;

namespace {

// Every day runs from 10:00 to 13:00 India time; keys in extra are merged over these.
QJsonObject dayRow(const QString &date, bool started, int pending, const QJsonObject &extra = {})
{
    return training_test::merged(QJsonObject{{"date", date}, {"started", started}, {"pending_count", pending},
                                             {"start_at", date + "T10:00:00+05:30"}, {"end_at", date + "T13:00:00+05:30"}},
                                 extra);
}

// A three-day programme: days 1 and 2 started, day 3 not; Asha marked on day 1 only.
QJsonObject rollRecord()
{
    // Each seat's marks are keyed by date. On 3 June, the day the roll opens on, Ravi is PRESENT
    // while Asha and Zoya have no mark; the counts expected in the roll tests follow from that.
    const QJsonObject mark{{"attendance", "PRESENT"}, {"remarks", "On time"}};
    return programme(7, {{"phase", "ONGOING"},
                         {"can_manage", true},
                         {"can_mark_attendance", true},
                         {"start_at", "2025-06-02T10:00:00+05:30"},
                         {"end_at", "2025-06-04T13:00:00+05:30"},
                         {"days", QJsonArray{dayRow("2025-06-02", true, 1), dayRow("2025-06-03", true, 2),
                                             dayRow("2025-06-04", false, 2)}},
                         {"participants", QJsonArray{seat(11, "Asha", {{"days", QJsonObject{{"2025-06-02", mark}}}}),
                                                     seat(12, "Ravi", {{"days", QJsonObject{{"2025-06-03",
                                                                                               QJsonObject{{"attendance", "PRESENT"},
                                                                                                           {"remarks", "Late"}}}}}}),
                                                     seat(13, "Zoya")}}});
}

} // namespace

class TstTrainingProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
        // An empty function takes the test clock away again, so the next test runs on real time
        // even if this one stopped at a failed check.
        date_utils::setClockForTesting({});
    }

    // An empty reports array still brings the report panel with its "No report filed" line, while
    // the roll, feedback and material panels must be absent altogether, not merely hidden, as
    // findChild would find a hidden one too.
    void panelsFollowTheRecordsKeys()
    {
        m_backend = training_test::backend();
        // The trainer's email is the text "null" and the phone is an empty string. Both have to
        // count as no contact, so no contact widget is expected although the keys are present. The
        // second answer is the failure for the reload.
        m_backend->onSequence("GET", hrms("/training/programs/5/"),
                              {FakeBackend::json(200, programme(5, {{"reports", QJsonArray{}}, {"mode", "ONLINE"},
                                                                    {"trainers", QJsonArray{QJsonObject{{"name", "Dev"},
                                                                                                        {"is_employee", true},
                                                                                                        {"email", "null"},
                                                                                                        {"phone", ""}}}}})),
                               FakeBackend::json(500, QJsonObject{{"detail", "Training is offline."}})});
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(),
                                                         {{training_routes::argProgramId, 5}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "No report filed on this program."));
        QVERIFY(!screen->findChild<QWidget *>("trainingRollPanel"));
        QVERIFY(!screen->findChild<QWidget *>("trainingFeedbackPanel"));
        QVERIFY(!screen->findChild<QWidget *>("trainingMaterialPanel"));
        QVERIFY(showsText(screen, "TRAINER"));
        QVERIFY(!screen->findChild<QWidget *>("trainingTrainerContact"));
        QVERIFY(showsText(screen, "Not set yet — it is mailed once it is"));
        // A failed reload keeps the programme's panels on show under the not-current notice.
        QSignalSpy loaded(screen, &TrainingProgramScreen::loaded);
        click(shown(screen, "trainingProgramReload"));
        // loaded is also emitted when the reload fails, which is why it can be waited for before
        // looking for the notice.
        QVERIFY(loaded.wait());
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "Training is offline."));
        QVERIFY(showsText(screen, "No report filed on this program."));
        QVERIFY(showsText(screen, "TRAINER"));
    }

    // A mark chip changes its look over 140 ms, from the mark it had; 0 changes it at once.
    void markChipsChangeTheirLookOver140ms()
    {
        // Pins the default first, as the rest of the test relies on a change that takes time.
        QCOMPARE(TrainingRollModel::changeMs(), 140);
        TrainingRollModel model;
        model.setSeats({{11, "Asha", "E11", "A"}, {12, "Ravi", "E12", "R"}});
        model.setMarks({{11, QStringLiteral("PRESENT")}});
        const QModelIndex asha = model.index(0), ravi = model.index(1);
        // The first marks may still be changing when they are set. Waiting for 1.0 makes sure that
        // a value below 1.0 further down belongs to the change from PRESENT to ABSENT.
        QVERIFY(waitUntil([&] { return model.data(asha, TrainingRollModel::ChangeRole).toDouble() == 1.0; }));
        model.setMark(11, QStringLiteral("ABSENT"));
        // Read with no event loop in between, so the 140 ms cannot have passed yet.
        QVERIFY(model.data(asha, TrainingRollModel::ChangeRole).toDouble() < 1.0);
        QCOMPARE(model.data(asha, TrainingRollModel::FromRole).toString(), QStringLiteral("PRESENT"));
        QCOMPARE(model.data(ravi, TrainingRollModel::ChangeRole).toDouble(), 1.0); // untouched row
        QVERIFY(waitUntil([&] { return model.data(asha, TrainingRollModel::ChangeRole).toDouble() == 1.0; }, 2000));
        // Once the change is over, the mark it came from equals the mark it has, so the next
        // change starts from ABSENT.
        QCOMPARE(model.data(asha, TrainingRollModel::FromRole).toString(), QStringLiteral("ABSENT"));
        // The duration is static and shared by all models, so it is put back to 140 below for the
        // tests that follow.
        TrainingRollModel::setChangeMs(0);
        model.setMark(12, QStringLiteral("PRESENT"));
        QCOMPARE(model.data(ravi, TrainingRollModel::ChangeRole).toDouble(), 1.0);
        TrainingRollModel::setChangeMs(140);
    }

    // Of the three seats only Asha (11) and Zoya (13) change when all are set present, since Ravi
    // (12) is PRESENT already. So the save bar counts 2 people and the request has 2 marks.
    void rollOpensOnLastStartedDayAndSendsOnlyChangedSeats()
    {
        m_backend = training_test::backend();
        // The save's answer is the same record as before, without the new marks. It is enough for
        // this test, which checks afterwards that the roll counts as saved and not what the marks
        // are.
        QJsonObject saved = rollRecord();
        m_backend->on("GET", hrms("/training/programs/7/"), FakeBackend::json(200, rollRecord()));
        m_backend->on("POST", hrms("/training/programs/7/attendance/"), FakeBackend::json(200, saved));
        m_fx = training_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(),
                                                         {{training_routes::argProgramId, 7}});
        QVERIFY(screen);
        QCOMPARE(screen->rollDay(), std::optional<QString>(QStringLiteral("2025-06-03")));
        QCOMPARE(screen->marks().value(12), QStringLiteral("PRESENT"));
        click(shown<QPushButton>(screen, "trainingAllPresent"));
        QVERIFY(waitUntil([&] { return screen->rollDirty(); }));
        auto *bar = shown<PerfSaveBar>(screen, "trainingRollSaveBar");
        QVERIFY(bar);
        QCOMPARE(bar->note(), QStringLiteral("Attendance changed for 2 people — not saved yet."));
        // Holding the reply keeps the save running long enough to check the disabled roll and the
        // ignored tap.
        m_backend->hold("POST", hrms("/training/programs/7/attendance/"));
        click(bar->button());
        QVERIFY(m_backend->waitForHeld("POST", hrms("/training/programs/7/attendance/"), 1));
        QVERIFY(waitUntil([&] { return screen->isSavingRoll(); }));
        QVERIFY(!screen->rollView()->isEnabled());
        // Calls the screen directly, which a disabled view would not stop, so the screen itself
        // has to refuse the tap. Zoya stays PRESENT as set by the button.
        screen->tapMark(13, "ABSENT");
        QCOMPARE(screen->marks().value(13), QStringLiteral("PRESENT")); // taps wait for the save
        // Set up before the release, so the signal cannot be sent before anyone listens.
        QSignalSpy saveDone(screen, &TrainingProgramScreen::rollSaved);
        m_backend->release("POST", hrms("/training/programs/7/attendance/"));
        QVERIFY(saveDone.wait());
        const QJsonObject body = m_backend->requests("POST", hrms("/training/programs/7/attendance/")).first().json().toObject();
        QCOMPARE(body.value("day").toString(), QStringLiteral("2025-06-03"));
        const QJsonArray marks = body.value("marks").toArray();
        QCOMPARE(marks.size(), 2);
        // The whole object is compared: remarks is sent as an empty string even where nothing was
        // written. The marks keep the order of the seats, 11 and then 13.
        QCOMPARE(marks.at(0).toObject(), (QJsonObject{{"employee", 11}, {"attendance", "PRESENT"}, {"remarks", ""}}));
        QCOMPARE(marks.at(1).toObject().value("employee").toInt(), 13);
        QVERIFY(m_fx->waitForSnack("Attendance saved."));
        QVERIFY(!screen->rollDirty());
    }

    // Goes from a refused save to a refused reload with the same unsaved mark, to show that
    // neither loses it. The loaded day is 3 June, where Zoya has no mark, so one tap makes exactly
    // one changed seat.
    void failedSaveKeepsMarksAndReloadAsksFirst()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/training/programs/7/"), FakeBackend::json(200, rollRecord()));
        m_backend->on("POST", hrms("/training/programs/7/attendance/"),
                      FakeBackend::json(400, QJsonObject{{"detail", "Day 3 has not started."}}));
        m_fx = training_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(),
                                                         {{training_routes::argProgramId, 7}});
        QVERIFY(screen);
        screen->tapMark(13, "ABSENT");
        QCOMPARE(screen->changedSeats(), 1);
        QVERIFY(waitForText(screen, "Attendance changed for 1 person — not saved yet."));
        QSignalSpy saveDone(screen, &TrainingProgramScreen::rollSaved);
        click(shown<PerfSaveBar>(screen, "trainingRollSaveBar")->button());
        // rollSaved is emitted for a refused save as well; it tells that the save has ended, not
        // that it worked.
        QVERIFY(saveDone.wait());
        QVERIFY(m_fx->waitForSnack("Day 3 has not started."));
        QCOMPARE(screen->marks().value(13), QStringLiteral("ABSENT"));
        // The bar is looked up again on each try, since it may be redrawn after the save. Its
        // button must come back to life so that the user can send the marks again.
        QVERIFY(waitUntil([&] { auto *b = shown<PerfSaveBar>(screen, "trainingRollSaveBar"); return b && b->button()->isEnabled(); }));
        // Reload with unsaved marks asks; Cancel keeps them and loads nothing.
        const int gets = int(m_backend->requests("GET", hrms("/training/programs/7/")).size());
        click(shown(screen, "trainingProgramReload"));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "The attendance you marked on this screen has not been saved."));
        ask->reject();
        // Time for a reload that should not come; without it the count would be compared before a
        // request could have been sent.
        QTest::qWait(50);
        QCOMPARE(int(m_backend->requests("GET", hrms("/training/programs/7/")).size()), gets);
        QCOMPARE(screen->marks().value(13), QStringLiteral("ABSENT"));
        // Tapping the same chip again takes it back to not marked: nothing changed any more.
        screen->tapMark(13, "ABSENT");
        QVERIFY(!screen->rollDirty());
    }

    void switchingDayAsksAndDiscardShowsTheNewDay()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/training/programs/7/"), FakeBackend::json(200, rollRecord()));
        m_fx = training_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(),
                                                         {{training_routes::argProgramId, 7}});
        QVERIFY(screen);
        // Ravi goes from PRESENT to ABSENT on 3 June. Without an unsaved change there would be
        // nothing to ask about.
        screen->tapMark(12, "ABSENT");
        QSignalSpy loaded(screen, &TrainingProgramScreen::loaded);
        // The task is kept and not awaited: it cannot finish until the question is answered, and
        // the test has to answer it in the lines below.
        auto switching = screen->pickRollDay("2025-06-02");
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        // The day changes after the confirmation and not with the press, so it is waited for.
        QVERIFY(waitUntil([&] { return screen->rollDay() == std::optional<QString>(QStringLiteral("2025-06-02")); }));
        // The marks are now those of 2 June: Asha's PRESENT from the record, and Ravi without one.
        // His discarded ABSENT from 3 June must not come along to the new day.
        QCOMPARE(screen->marks().value(11), QStringLiteral("PRESENT"));
        QCOMPARE(screen->marks().value(12), QStringLiteral("PENDING"));
        QVERIFY(!screen->rollDirty());
    }

    // Deletes the programme twice, by two ways in. The first screen is pushed by the test, so its
    // closing result can be read; the second is opened from the calendar's card, so the calendar's
    // own reload can be seen. The backend's list never changes, so the card is still there for the
    // second round.
    void deleteClosesWithTrueAndTheCalendarReloads()
    {
        m_backend = training_test::backend();
        // Placed on today's India date so that the calendar, which opens on the running month, has
        // a card for it.
        const QJsonObject p = programme(9, {{"can_manage", true}, {"title", "POSH"},
                                            {"start_at", date_utils::todayIst().toString(Qt::ISODate) + "T10:00:00+05:30"},
                                            {"end_at", date_utils::todayIst().toString(Qt::ISODate) + "T13:00:00+05:30"}});
        m_backend->on("GET", hrms("/training/programs/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{p}}, {"can_view_all", true}, {"can_edit", true}}));
        m_backend->on("GET", hrms("/training/programs/9/"), FakeBackend::json(200, p));
        m_backend->on("DELETE", hrms("/training/programs/9/"), FakeBackend::empty(204));
        m_fx = training_test::window(QSize(1300, 900));
        auto *calendar = m_fx->push<TrainingCalendarScreen>(training_routes::calendar());
        QVERIFY(calendar);
        QVERIFY(waitForText(calendar, "POSH"));
        QVERIFY(m_fx->nav);
        QSignalSpy back(calendar, &TrainingCalendarScreen::returned);
        // The push task ends when the page closes and carries the value it closed with. It is
        // awaited further down, after the deletion has been confirmed.
        QCoro::Task<QVariant> opened = m_fx->nav->push(training_routes::program(), {{training_routes::argProgramId, 9}});
        auto *screen = m_fx->waitForPage<TrainingProgramScreen>();
        QVERIFY(screen);
        QMenu *menu = screen->findChild<QMenu *>("trainingMoreMenu");
        QVERIFY(menu);
        QAction *del = nullptr;
        // The entry is found by its text, so a change in the menu's order does not matter but a
        // change of wording does.
        for (QAction *a : menu->actions())
            if (a->text() == u"Delete program")
                del = a;
        QVERIFY(del);
        del->trigger();
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "“POSH” is taken off the calendar for everyone named on it. This can't be undone."));
        click(ask, "wfConfirmButton");
        const QVariant result = await(std::move(opened));
        QCOMPARE(result.toBool(), true);
        QCOMPARE(m_backend->requests("DELETE", hrms("/training/programs/9/")).size(), 1);
        // Opened from the calendar's card, the calendar loads again once the screen closes.
        QVERIFY(m_fx->waitForRoute(training_routes::calendar()));
        // Counted after the first deletion, so requests from that round are left out and one more
        // than this must come from the card's round.
        const int before = int(m_backend->requests("GET", hrms("/training/programs/")).size());
        QWidget *inner = shown(calendar, "trainingProgramCard");
        QVERIFY(inner);
        // The named widget lies inside the card; the click has to go to its parent, which is the
        // part that opens the programme.
        click(inner->parentWidget());
        auto *again = m_fx->waitForPage<TrainingProgramScreen>();
        QVERIFY(again);
        for (QAction *a : again->findChild<QMenu *>("trainingMoreMenu")->actions())
            if (a->text() == u"Delete program")
                a->trigger();
        QDialog *ask2 = waitForDialog("wfConfirmDialog");
        QVERIFY(ask2);
        click(ask2, "wfConfirmButton");
        // returned tells that the calendar has got control back from the page it opened; the
        // reload is then looked for separately.
        QVERIFY(back.wait());
        QVERIFY(m_backend->waitForRequests("GET", hrms("/training/programs/"), before + 1));
    }

    void cancelSendsTheReasonTrimmedAndTakesTheRecord()
    {
        m_backend = training_test::backend();
        const QJsonObject p = programme(4, {{"can_manage", true}, {"phase", "UPCOMING"}});
        m_backend->on("GET", hrms("/training/programs/4/"), FakeBackend::json(200, p));
        // The answer says CANCELLED, and nothing else does: the GET still gives UPCOMING. The
        // cancelled text can therefore only come from the POST's answer.
        m_backend->on("POST", hrms("/training/programs/4/cancel/"),
                      FakeBackend::json(200, training_test::merged(p, {{"phase", "CANCELLED"}, {"cancel_reason", ""}})));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 4}});
        QVERIFY(screen);
        // Seen here first, so that its absence at the end means that cancelling took it away.
        QVERIFY(screen->findChild<QWidget *>("trainingEdit"));
        QMenu *menu = screen->findChild<QMenu *>("trainingMoreMenu");
        for (QAction *a : menu->actions())
            if (a->text() == u"Cancel program")
                a->trigger();
        QDialog *dialog = waitForDialog("trainingCancelDialog");
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit *>("trainingCancelReason")->setPlainText("   ");
        QSignalSpy done(screen, &TrainingProgramScreen::actionDone);
        dialog->accept();
        QVERIFY(done.wait());
        // Three spaces are trimmed to nothing, and the reason is still sent, as an empty string.
        QCOMPARE(m_backend->requests("POST", hrms("/training/programs/4/cancel/")).first().json().toObject(),
                 (QJsonObject{{"reason", ""}}));
        QVERIFY(waitForText(screen, "This program was cancelled."));
        // A cancelled programme can no longer be edited, although can_manage is still true in the
        // answer.
        QVERIFY(!screen->findChild<QWidget *>("trainingEdit"));
    }

    // Cancel and delete under a time-out: told as not confirmed, never as a failure; a second
    // press while one runs asks nothing; cancel reads the programme again, delete looks it up
    // (gone is deleted and closes the screen, still there offers Delete again).
    void cancelAndDeleteAfterATimeOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("lookup"); // what the programme's GET answers afterwards
        QTest::newRow("cancel") << "Cancel program" << 200;
        QTest::newRow("delete, gone") << "Delete program" << 404;
        QTest::newRow("delete, still there") << "Delete program" << 200;
    }
    // The request is held and never answered in time, so the screen cannot know whether the server
    // acted. The data row then decides what it finds on looking: for a deletion, 404 means it went
    // through and 200 that it did not.
    void cancelAndDeleteAfterATimeOut()
    {
        QFETCH(QString, action);
        QFETCH(int, lookup);
        const bool cancel = action == u"Cancel program";
        m_backend = training_test::backend();
        const QJsonObject p = programme(4, {{"can_manage", true}, {"phase", "UPCOMING"}});
        const QString path = hrms("/training/programs/4/");
        m_backend->on("GET", path, FakeBackend::json(200, p));
        const QByteArray method = cancel ? "POST" : "DELETE";
        // A deletion uses the same path as the programme's GET and differs by its method alone, so
        // holding DELETE does not block the reads.
        const QString send = cancel ? hrms("/training/programs/4/cancel/") : path;
        m_backend->on(method, send, cancel ? FakeBackend::json(200, p) : FakeBackend::empty(204));
        m_backend->hold(method, send);
        m_fx = training_test::window();
        QCoro::Task<QVariant> opened = m_fx->nav->push(training_routes::program(), {{training_routes::argProgramId, 4}});
        auto *screen = m_fx->waitForPage<TrainingProgramScreen>();
        QVERIFY(screen);
        // The first load must be over before the GET answer is changed below, or the screen would
        // open on a 404 and have no menu to press.
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("trainingEdit") != nullptr; }));
        if (lookup == 404)
            m_backend->on("GET", path, FakeBackend::json(404, QJsonObject{{"detail", "Not found."}}));
        // Shortens the wait for a silent server to 300 ms. It is lowered after the page has loaded
        // and restored by the guard on every way out, including the early return of a failed
        // check.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // The menu is looked up on each press, as the screen may have built a new one since the
        // last.
        const auto press = [&] {
            for (QAction *a : screen->findChild<QMenu *>("trainingMoreMenu")->actions())
                if (a->text() == action)
                    a->trigger();
        };
        press();
        QDialog *dialog = waitForDialog(cancel ? "trainingCancelDialog" : "wfConfirmDialog");
        QVERIFY(dialog);
        if (cancel)
            dialog->accept();
        else
            click(dialog, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld(method, send, 1));
        // The first request is still held here, so this press falls into a running action. It must
        // open no second dialog, and the request count at the end confirms that nothing more was
        // sent.
        press();
        QVERIFY(!openDialog(cancel ? "trainingCancelDialog" : "wfConfirmDialog"));
        QVERIFY(m_fx->waitForSnack(cancel ? "the program may or may not have been cancelled"
                                          : "the program may or may not have been deleted"));
        if (lookup == 404) {
            // Found gone, the programme counts as deleted, and the screen closes with true just as
            // after a confirmed deletion.
            const QVariant result = await(std::move(opened));
            QCOMPARE(result.toBool(), true);
        } else {
            // One GET from opening and one from the check after the time-out. Only a deletion adds
            // a message that it can be tried again.
            QVERIFY(m_backend->waitForRequests("GET", path, 2));
            if (!cancel)
                QVERIFY(m_fx->waitForSnack("The program was not deleted. You can try again."));
        }
        // The held reply is let go at the end; a request that has timed out must not bring up a
        // success message afterwards.
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests(method, send).size(), 1);
        QVERIFY(!showsText(m_fx->window.get(), "Program cancelled."));
    }

    // The submit button stays disabled until new dates are picked. Closing the dialog still emits
    // actionDone, but since nothing was sent there is neither a POST nor a second GET, unlike the
    // test below.
    void rescheduleWaitsForNewDates()
    {
        m_backend = training_test::backend();
        const QJsonObject p = programme(3, {{"can_reschedule", true}, {"can_manage", true}});
        m_backend->on("GET", hrms("/training/programs/3/"), FakeBackend::json(200, p));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 3}});
        QVERIFY(screen);
        QSignalSpy done(screen, &TrainingProgramScreen::actionDone);
        click(shown(screen, "trainingReschedule"));
        QDialog *dialog = waitForDialog("trainingRescheduleDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Now: 4 Jun 2025 · 10:00 AM – 1:00 PM"));
        QVERIFY(showsText(dialog, "Pick the new dates."));
        QVERIFY(!dialog->findChild<QPushButton *>("wfSubmit")->isEnabled());
        dialog->reject();
        QVERIFY(done.wait());
        QCOMPARE(m_backend->requests("POST", hrms("/training/programs/3/reschedule/")).size(), 0);
        QCOMPARE(m_backend->requests("GET", hrms("/training/programs/3/")).size(), 1);
    }

    // Closed while the new schedule is on its way: the screen reads the programme again once the
    // server has answered, so the move it took is shown.
    void rescheduleClosedWhileSendingReloadsTheProgramme()
    {
        m_backend = training_test::backend();
        const QJsonObject p = programme(3, {{"can_reschedule", true}, {"can_manage", true}});
        // Moved from 4 to 10 June with the hours unchanged. The first GET gives the old dates and
        // the second these, so the new date on the screen goes with the reload.
        const QJsonObject moved = training_test::merged(
            p, {{"start_at", "2025-06-10T10:00:00+05:30"}, {"end_at", "2025-06-10T13:00:00+05:30"}});
        m_backend->onSequence("GET", hrms("/training/programs/3/"), {FakeBackend::json(200, p), FakeBackend::json(200, moved)});
        m_backend->on("POST", hrms("/training/programs/3/reschedule/"), FakeBackend::json(200, moved));
        m_backend->hold("POST", hrms("/training/programs/3/reschedule/"));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 3}});
        QVERIFY(screen);
        click(shown(screen, "trainingReschedule"));
        QDialog *dialog = waitForDialog("trainingRescheduleDialog");
        QVERIFY(dialog);
        click(dialog, "trainingStartDay");
        auto *pick = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(pick);
        // Picks a day and leaves the time alone. The request must then join the new date with the
        // old hour: 2025-06-10 and 10:00 at +05:30.
        pick->calendar()->setSelectedDate(QDate(2025, 6, 10));
        click(pick, "datePickerOk");
        auto *submit = dialog->findChild<QPushButton *>("wfSubmit");
        QVERIFY(waitUntil([&] { return submit && submit->isEnabled(); }));
        dialog->findChild<QPlainTextEdit *>("trainingRescheduleReason")->setPlainText("Trainer away");
        click(submit);
        // The send has to be under way before the dialog is closed; closing it earlier would be
        // the plain cancel of the test above.
        QVERIFY(m_backend->waitForHeld("POST", hrms("/training/programs/3/reschedule/"), 1));
        const QJsonObject body = m_backend->requests("POST", hrms("/training/programs/3/reschedule/")).first().json().toObject();
        QCOMPARE(body.value("start_at").toString(), QStringLiteral("2025-06-10T10:00:00+05:30"));
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Trainer away"));
        dialog->reject();
        QTest::qWait(50);
        // No reload while the server has not answered, because a read at this point could still
        // return the old dates.
        QCOMPARE(m_backend->requests("GET", hrms("/training/programs/3/")).size(), 1);
        m_backend->release("POST", hrms("/training/programs/3/reschedule/"));
        // The dialog is gone by now, so it is the screen that has to wait for the POST and then
        // read the programme again.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/training/programs/3/"), 2));
        QVERIFY(waitForText(screen, "10 Jun 2025"));
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstTrainingProgram)
#include "tst_training_program.moc"
