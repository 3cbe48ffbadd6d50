/*
 * Drives the attendance regularisation screen against a fake backend that hands out prepared
 * replies and records the requests it gets. Each test registers its replies first, then builds the
 * screen, puts a spy on loadFinished, hosts the screen in a window and waits, so the first load
 * has an answer and its signal is not missed. After that it acts through named child widgets or
 * the screen's own methods, and checks the screen's state, the texts on show and the recorded
 * requests. The backend is the one member the tests share, and it is made anew for each of them.
 */
#include "core/widgets/loaded_state.h"
#include "hrms_client/hr_test_support.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/widgets/time_picker_dialog.h"
#include "features/attendance/screens/attendance_regularize_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// Loading (GET) and sending a claim (POST) share this path, so replies and request counts are kept
// apart by method. Withdrawing goes to a different path.
const QString kRegPath = QStringLiteral("/api/hrms/attendance-regularizations/");

// Days in the server's order (the page shows them reversed); no max age, no standard hours.
QJsonObject answer(const QJsonArray &days, const QJsonArray &requests = {})
{
    // Both keys are present even when a list is empty, so answer({}) is a well-formed reply with
    // nothing in it, unlike the misshapen replies in failedLoadShowsNoDays_data.
    return QJsonObject{{"days", days}, {"requests", requests}};
}

// One day of each kind: 05-03 needs a fix and has no times, 05-02 is complete. The times are UTC;
// at +05:30 the screen reads 03:35 as 09:05 and 12:45 as 18:15.
QJsonArray twoDays()
{
    return QJsonArray{
        QJsonObject{{"date", "2024-05-03"}, {"needs_fix", true}, {"needs_check_in", true}},
        QJsonObject{{"date", "2024-05-02"},
                    {"is_complete", true},
                    {"check_in", "2024-05-02T03:35:00Z"},
                    {"check_out", "2024-05-02T12:45:00Z"}},
    };
}

// Answers the time picker the screen opens with time; gives the time it opened on.
QTime answerTimePicker(const QTime &time)
{
    // The cast gives null both when no dialog turns up and when the one found is of another type.
    auto *dialog =
        qobject_cast<TimePickerDialog *>(waitForDialog(QStringLiteral("timePickerDialog")));
    // An invalid QTime equals none of the times the callers expect, so their QCOMPARE fails
    // instead of the test crashing on a null dialog.
    if (!dialog)
        return {};
    // Has to be read before setTime overwrites it; callers compare it with the default the screen
    // proposes.
    const QTime opened = dialog->time();
    dialog->setTime(time);
    dialog->accept();
    return opened;
}

} // namespace

// Regularisation: the texts with the server's defaults, picking a day and times, the checks,
// the request sent (an after-midnight departure on the next day) and withdrawing.
class TstAttendanceRegularize : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so request counts start
    // from zero and no reply carries over.
    void init() { m_backend = signedInBackend(); }
    // Runs after the test function has returned, when its local window is already gone, so the
    // backend outlives the window that was using it.
    void cleanup() { m_backend.reset(); }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        // Days on show would stay, not current; the race runs over a failed first load.
        m_backend->on("GET", kRegPath, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Failed);
        // The helper gets a good reply with two days, a way to start a load and a check of the end
        // state. It returns an empty string on success and otherwise a message, which QVERIFY2
        // prints. The check wants no days and an error still set: had the late reply been taken,
        // two days would be listed.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", kRegPath, FakeBackend::json(200, answer(twoDays())),
                         screen->loadState(), [screen] { QCoro::Task<> t = screen->load(); },
                         [screen] { return screen->days().isEmpty() && screen->loadError(); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        // The first load is empty, so neither of the two contested answers is on show before the
        // race starts.
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer({})));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        const QJsonArray newer{QJsonObject{{"date", "2024-06-07"}, {"needs_fix", true}}};
        // The older load is given twoDays and the newer one the single day 06-07, so the result
        // tells which was kept: two days would mean the older answer had won. The lambda starts a
        // load without awaiting it, which lets two run at once.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kRegPath, FakeBackend::json(200, answer(twoDays())),
             FakeBackend::json(200, answer(newer)), [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 // Loading must also be over: an older answer that is dropped may not leave the
                 // screen looking busy.
                 return !screen->isLoading() && screen->days().size() == 1 &&
                        screen->days().first().value("date").toString() ==
                            QLatin1String("2024-06-07");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // An empty but valid answer is a success, so the screen explains itself in words. The calendar
    // button is absent as there is no day to pick, and the requests part has its own empty text.
    void noDaysShowsOnlyTheNothingText()
    {
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer({})));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QVERIFY(
            showsText(screen, QStringLiteral("Nothing to regularise — every day in the last 31 "
                                             "days is either already fixed or waiting on HR.")));
        QVERIFY(!findChildWidget<QPushButton>(screen, QStringLiteral("calendarButton")));
        QVERIFY(showsText(screen, QStringLiteral("Nothing raised yet.")));
    }

    // A first load that fails or answers in the wrong shape shows the failure alone: no days
    // or requests, nor an empty form that reads as "nothing to fix".
    void failedLoadShowsNoDays_data()
    {
        // The column is a QJsonValue so that one table can hold both objects and lists as replies.
        // The rows with status 200 show that a successful status is not enough: the shape is
        // checked too.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("reply");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Down"}});
        QTest::newRow("a list, not an object") << 200 << QJsonValue(twoDays());
        QTest::newRow("days not a list")
            << 200 << QJsonValue(QJsonObject{{"days", QJsonObject{{"a", 1}}}});
        // The days are good here and only the requests are not. The whole answer is still refused,
        // so the test expects no days either.
        QTest::newRow("requests not a list")
            << 200 << QJsonValue(QJsonObject{{"days", twoDays()}, {"requests", "none"}});
    }
    void failedLoadShowsNoDays()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, reply);
        m_backend->on("GET", kRegPath, FakeBackend::json(status, reply));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->loadError());
        QVERIFY(screen->days().isEmpty());
        QVERIFY(screen->requests().isEmpty());
        // The form and both empty texts must be missing: they would tell the user that all is in
        // order when the server's state is in fact unknown.
        QVERIFY(!findChildWidget(screen, QStringLiteral("formCard")));
        QVERIFY(!showsText(screen, QStringLiteral("Nothing raised yet.")));
        QVERIFY(!showsText(screen, QStringLiteral("Nothing to regularise")));
    }

    // A reload keeps the days, requests and the half-typed reason on show while it runs; its
    // failure (or an answer of the wrong shape) keeps them under the not-current notice with
    // the count of unreadable entries; Try again brings them back current.
    void failedReloadKeepsTheDaysNotCurrent_data() { failedLoadShowsNoDays_data(); }
    // Uses the same bad replies as the first-load test, but here each one answers a reload after a
    // good load.
    void failedReloadKeepsTheDaysNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, reply);
        QJsonArray days = twoDays();
        // A bare number is no day object, so it is skipped and counted while its two neighbours
        // stay.
        days.append(7);
        // The second request has no id and is skipped as well. With the 7 among the days that
        // makes the 2 skipped entries checked below, leaving 2 days and 1 request.
        const QJsonArray requests{
            QJsonObject{{"id", 4}, {"date", "2024-05-01"}, {"status", "PENDING"}},
            QJsonObject{{"date", "2024-04-30"}, {"status", "PENDING"}}};
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer(days, requests)));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->loadState()->skipped(), 2);
        click(screen, QStringLiteral("openDayRow"));
        QCOMPARE(screen->selectedDay(), std::optional<QString>(QStringLiteral("2024-05-03")));
        // The form appears some time after the click, so this polls; the reason is typed only once
        // its field can be seen.
        QTRY_VERIFY(screen->reasonField()->isVisible());
        typeText(screen->reasonField(), QStringLiteral("Phone died"));
        // Takes the bad reply first and the good one second, to match a failed reload followed by
        // Try again. The request card is what the helper looks up to see that the rows are still
        // there, and the last lambda checks the rest of the content.
        heldReloadKeepsRows(
            *m_backend, "GET", kRegPath, screen->loadState(),
            [screen] { return findChildWidget(screen, QStringLiteral("requestCard")); },
            FakeBackend::json(status, reply), FakeBackend::json(200, answer(days, requests)),
            [screen] { click(screen, QStringLiteral("reloadAction")); },
            [screen] {
                // Inside a lambda, QVERIFY and QCOMPARE return from the lambda alone: a failure is
                // recorded, but the helper carries on.
                QVERIFY(!screen->loadError());
                QCOMPARE(screen->days().size(), 2);
                QCOMPARE(screen->requests().size(), 1);
                QVERIFY(child<QWidget>(screen, QStringLiteral("formCard"))->isVisible());
                QVERIFY(showsText(screen, LoadedStateView::skippedText(2)));
                QVERIFY(screen->reasonField()->isVisible());
                QCOMPARE(screen->reasonField()->text(), QStringLiteral("Phone died"));
            });
        // The chosen day outlives the reloads too. Otherwise the kept reason would no longer
        // belong to a day.
        QCOMPARE(screen->selectedDay(), std::optional<QString>(QStringLiteral("2024-05-03")));
    }

    // Both ends of the range fall on 05-03: it is the last day sent, and with no maximum age in
    // the answer the start falls back to the first day needing a fix, which the complete 05-02 is
    // not.
    void calendarBoundsAndOpening()
    {
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer(twoDays())));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        // Reversed: 05-02 then 05-03; the fallback is the first that needs a fix.
        QCOMPARE(screen->calendarFirst(), QDate(2024, 5, 3));
        QCOMPARE(screen->calendarLast(), QDate(2024, 5, 3));
        QCOMPARE(screen->calendarOpening(), QDate(2024, 5, 3));
        // A selected day after the last date opens clamped into the range.
        screen->select(QStringLiteral("2024-05-02"));
        // 05-02 lies one day before calendarFirst, so the opening date is moved up to 05-03.
        QCOMPARE(screen->calendarOpening(), QDate(2024, 5, 3));
    }

    // Choosing a day replaces the times with that day's own but leaves the reason alone, as the
    // reason is the user's text and not data of the day.
    void selectingACompleteDayFillsTheTimes()
    {
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer(twoDays())));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        screen->reasonField()->setText(QStringLiteral("kept"));
        screen->select(QStringLiteral("2024-05-02"));
        // 03:35 UTC plus 5:30 gives 09:05, and 12:45 UTC gives 18:15.
        QCOMPARE(screen->arrival(), std::optional<QTime>(QTime(9, 5)));
        QCOMPARE(screen->departure(), std::optional<QTime>(QTime(18, 15)));
        QVERIFY(showsText(screen, QStringLiteral("Send correction")));
        screen->select(QStringLiteral("2024-05-03"));
        // 05-03 has no check_in, so the arrival is emptied. Keeping 09:05 from the day before
        // would put a time into the claim that nobody entered for this day.
        QVERIFY(!screen->arrival());
        QCOMPARE(screen->reasonField()->text(), QStringLiteral("kept"));
    }

    void sendsTheClaimWithAnAfterMidnightDepartureOnTheNextDay()
    {
        // The first reply fills the screen and the second answers the reload after a successful
        // send. It is empty because the claimed day is no longer waiting.
        m_backend->onSequence(
            "GET", kRegPath,
            {FakeBackend::json(200, answer(twoDays())), FakeBackend::json(200, answer({}))});
        m_backend->on("POST", kRegPath, FakeBackend::json(201, QJsonObject{{"id", 3}}));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QVERIFY(showsText(screen, QStringLiteral("DAYS WAITING ON YOU")));
        click(screen, QStringLiteral("openDayRow"));
        QCOMPARE(screen->selectedDay(), std::optional<QString>(QStringLiteral("2024-05-03")));

        // Nothing is filled in yet, and the missing arrival is what gets reported first. The error
        // is polled for, as it may not be set by the time the click returns.
        click(screen, QStringLiteral("sendButton"));
        QTRY_COMPARE(screen->formError(),
                     std::optional<QString>(QStringLiteral("Pick the time you arrived.")));

        click(screen, QStringLiteral("arrivalField"));
        // With no arrival set, the picker proposes 9:30.
        QCOMPARE(answerTimePicker(QTime(22, 30)), QTime(9, 30));
        QTRY_COMPARE(screen->arrival(), std::optional<QTime>(QTime(22, 30)));
        click(screen, QStringLiteral("departureField"));
        // The proposal follows the arrival and wraps round midnight: 22:30 plus 8 hours is 30:30,
        // so 6:30.
        QCOMPARE(answerTimePicker(QTime(2, 15)), QTime(6, 30)); // 22:30 + 8 h
        QTRY_COMPARE(screen->departure(), std::optional<QTime>(QTime(2, 15)));

        // Spaces alone count as no reason. Both times are set by now, so this is the check that
        // stops the send.
        screen->reasonField()->setText(QStringLiteral("   "));
        click(screen, QStringLiteral("sendButton"));
        QTRY_COMPARE(screen->formError(), std::optional<QString>(QStringLiteral(
                                              "Tell us why the day needs regularising.")));
        // Both refused attempts ended on the screen, before any request was made.
        QCOMPARE(m_backend->requests("POST", kRegPath).size(), 0);

        screen->reasonField()->setText(QStringLiteral("  Phone died  "));
        // Created after the refused attempts, so it watches only the two sends that reach the
        // question.
        QSignalSpy sent(screen, &AttendanceRegularizeScreen::submitFinished);
        // A departure before the arrival asks first; "Cancel" sends nothing and keeps the form.
        click(screen, QStringLiteral("sendButton"));
        QDialog *ask = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(ask);
        QVERIFY(showsText(ask, QStringLiteral("Left after midnight?")));
        QVERIFY(showsText(ask, QStringLiteral("leaving on Sat 4 May, the next day")));
        click(ask, QStringLiteral("wfCancel"));
        // submitFinished also ends a cancelled attempt, so it says that sending is over, not that
        // it worked; the request count tells the two apart.
        QVERIFY(sent.wait());
        QCOMPARE(m_backend->requests("POST", kRegPath).size(), 0);
        QCOMPARE(screen->departure(), std::optional<QTime>(QTime(2, 15)));
        click(screen, QStringLiteral("sendButton"));
        // The second send asks again: cancelling is not remembered as an answer. The pointer is
        // fetched anew for the new dialog.
        ask = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("wfConfirmButton"));
        QVERIFY(sent.wait());
        const QJsonObject body = m_backend->requests("POST", kRegPath).first().json().toObject();
        // The claim stays on the day of arrival even though the departure falls on the next date.
        QCOMPARE(body.value("date").toString(), QStringLiteral("2024-05-03"));
        QCOMPARE(body.value("check_in").toString(), QStringLiteral("2024-05-03T22:30:00+05:30"));
        // 02:15 is earlier than 22:30, so the departure moves from 3 to 4 May. Both times carry
        // the +05:30 offset, and the reason is sent without its outer spaces.
        QCOMPARE(body.value("check_out").toString(), QStringLiteral("2024-05-04T02:15:00+05:30"));
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Phone died"));
        QVERIFY(showsText(window.get(), QStringLiteral("Sent for approval")));
        // One load at the start and one after the send. The form is then cleared, so the same
        // claim is not left ready to go again.
        QCOMPARE(m_backend->requests("GET", kRegPath).size(), 2);
        QVERIFY(!screen->selectedDay());
        QCOMPARE(screen->reasonField()->text(), QString());
    }

    // A refusal from the server shows its own error text and leaves day and reason in place, so
    // the user can correct and resend. 05-02 brings its times along, 09:05 to 18:15, so the send
    // passes the checks without the after-midnight question.
    void failedSendKeepsTheForm()
    {
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer(twoDays())));
        m_backend->on("POST", kRegPath,
                      FakeBackend::json(400, QJsonObject{{"error", "Day already claimed"}}));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        screen->select(QStringLiteral("2024-05-02"));
        screen->reasonField()->setText(QStringLiteral("wrong times"));
        QSignalSpy sent(screen, &AttendanceRegularizeScreen::submitFinished);
        click(screen, QStringLiteral("sendButton"));
        QVERIFY(sent.wait());
        QCOMPARE(screen->formError(),
                 std::optional<QString>(QStringLiteral("Day already claimed")));
        QCOMPARE(screen->selectedDay(), std::optional<QString>(QStringLiteral("2024-05-02")));
        QCOMPARE(screen->reasonField()->text(), QStringLiteral("wrong times"));
        // If the sending state stayed on after a failure, the kept form could look busy for good.
        QVERIFY(!screen->isSending());
    }

    // The requests are sent as 6 then 5 and shown reversed, so the pending one comes first. It
    // alone gets a withdraw button, as the approved one has already been applied to the
    // attendance.
    void onlyPendingRequestsWithdraw()
    {
        const QJsonArray requests{
            QJsonObject{{"id", 6},
                        {"status", "APPROVED"},
                        {"date", "2024-05-01"},
                        {"applied_on", "2024-05-02T10:00:00Z"},
                        {"attendance_status", "PRESENT"}},
            QJsonObject{{"id", 5},
                        {"status", "PENDING"},
                        {"date", "2024-05-02"},
                        {"applied_on", "2024-05-03T10:00:00Z"}},
        };
        m_backend->on("GET", kRegPath, FakeBackend::json(200, answer({}, requests)));
        // The request's id is part of the path, so withdrawing the wrong request would not match
        // this reply or the count checked at the end.
        m_backend->on("POST", "/api/hrms/missed-checkouts/5/cancel/",
                      FakeBackend::json(200, QJsonObject{}));
        auto *screen = new AttendanceRegularizeScreen;
        QSignalSpy loaded(screen, &AttendanceRegularizeScreen::loadFinished);
        auto window = hr_test::hostWindow(screen);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->requests().first().value("id").toInt(), 5);
        QCOMPARE(screen->findChildren<QPushButton *>(QStringLiteral("withdrawButton")).size(), 1);
        QVERIFY(showsText(screen, QStringLiteral("Applied to your attendance — Present")));
        QVERIFY(showsText(screen, QStringLiteral("AWAITING HR")));
        QSignalSpy withdrawn(screen, &AttendanceRegularizeScreen::withdrawFinished);
        click(screen, QStringLiteral("withdrawButton"));
        QVERIFY(withdrawn.wait());
        QCOMPARE(m_backend->requests("POST", "/api/hrms/missed-checkouts/5/cancel/").size(), 1);
        QVERIFY(showsText(window.get(), QStringLiteral("Request withdrawn")));
    }

private:
    // Created in init and released in cleanup; the race and reload helpers borrow it by reference
    // for the length of one call.
    std::unique_ptr<FakeBackend> m_backend;
};

NORVANE_TEST(TstAttendanceRegularize)

#include "tst_attendance_regularize.moc"
