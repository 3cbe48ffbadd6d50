/*
 * Tests the correction of loss-of-pay days twice: first the plain rules on JSON values, then the
 * page that uses them, driven by clicks and direct calls against a fake backend. The usual path is
 * to set the replies, open the page, tick days, open the remark dialog, submit, and then check the
 * request body, the snack and the ticks that remain. Replies have to be registered before the page
 * opens, because opening it already sends the first load. A tick is held as the key
 * "employee|date", which is what lets it outlive a reload.
 */
#include "leave_calendar_test_support.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "core/widgets/loaded_state.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/net/net.h"
#include "features/leave/leave_routes.h"
#include "features/leave/models/lop_adjust_rules.h"
#include "features/leave/screens/lop_adjust_screen.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kLop = QStringLiteral("/api/hrms/payroll/lop-days/");
const QString kOverride = QStringLiteral("/api/hrms/attendance/override/");

// Adjustable and portion are raw JSON values so that a test can send the wrong type, such as the
// text "true" or "0.5", the way a loose reply might.
QJsonObject lopDay(const QString &date, const QJsonValue &adjustable, const QJsonValue &portion = 1)
{
    return QJsonObject{{"date", date},
                       {"adjustable", adjustable},
                       {"portion", portion},
                       {"reason", "Absent, no leave"}};
}

// The id is passed on as given, number, text or null. The payslip status is left out entirely when
// empty, so the reply then lacks the key instead of holding an empty text.
QJsonObject employee(const QJsonValue &id, const QString &name, const QJsonArray &days,
                     const QString &slip = {})
{
    QJsonObject o{{"employee", id}, {"full_name", name}, {"lop_days", "2.5"}, {"days", days}};
    if (!slip.isEmpty())
        o.insert("payslip_status", slip);
    return o;
}

// Asha: two adjustable days and a locked one; Bina ("12" as text): one adjustable day, a
// finalised payslip.
QJsonObject answer()
{
    // The total also counts the locked day: Asha's 1 + 0.5 + 1 and Bina's 1 make 3.5.
    return QJsonObject{
        {"total_lop_days", 3.5},
        {"employees",
         QJsonArray{
             employee(4, "Asha",
                      QJsonArray{lopDay("2025-03-04", true), lopDay("2025-03-05", true, "0.5"),
                                 lopDay("2025-03-06", "true")}),
             employee("12", "Bina", QJsonArray{lopDay("2025-03-10", true)}, "FINALIZED")}}};
}

} // namespace

// Keys, pruning, bulk ticking and the words of the loss-of-pay page.
class TstLopAdjustRules : public QObject
{
    Q_OBJECT

private slots:
    void keysAndPicks()
    {
        // The keys come out alike for the number 4 and the text "12", so later code need not care
        // how an id was sent.
        const QJsonObject a = answer();
        // Only a day whose "adjustable" is exactly true can be ticked.
        QCOMPARE(lop_adjust::adjustableKeys(a),
                 (QList<QString>{"4|2025-03-04", "4|2025-03-05", "12|2025-03-10"}));
        // One of three keys is ticked, so toggling fills in the missing two. Only when all of them
        // are ticked does the same call clear them, as the second check shows.
        QSet<QString> picked =
            lop_adjust::toggledAll({"4|2025-03-04"}, lop_adjust::adjustableKeys(a));
        QCOMPARE(picked.size(), 3);
        QCOMPARE(lop_adjust::toggledAll(picked, lop_adjust::adjustableKeys(a)), QSet<QString>());
        // With no keys to toggle the ticks come back untouched; an empty list must not be taken
        // for "all are ticked, so clear".
        QCOMPARE(lop_adjust::toggledAll(picked, {}), picked);
        // Days in the answer's order, the employee as received.
        QCOMPARE(lop_adjust::pickedDays(a, {"12|2025-03-10", "4|2025-03-05"}),
                 (QJsonArray{QJsonObject{{"employee", 4}, {"date", "2025-03-05"}},
                             QJsonObject{{"employee", "12"}, {"date", "2025-03-10"}}}));
    }

    void reloadKeepsOnlyDaysStillAdjustable()
    {
        QJsonObject later = answer();
        // Qt's toArray and toObject return copies, so each changed level has to be written back
        // into the one above it; otherwise the reply would stay as it was.
        QJsonArray employees = later["employees"].toArray();
        QJsonObject asha = employees[0].toObject();
        QJsonArray days = asha["days"].toArray();
        days[1] = lopDay("2025-03-05", false);
        asha["days"] = days;
        employees[0] = asha;
        employees.removeAt(1);
        later["employees"] = employees;
        // Four ticks go in and one comes out: 5 March is now locked, Bina has left the reply, and
        // 6 March never counted because its "adjustable" is the text "true".
        QCOMPARE(lop_adjust::pruned(
                     {"4|2025-03-04", "4|2025-03-05", "12|2025-03-10", "4|2025-03-06"}, later),
                 QSet<QString>{"4|2025-03-04"});
    }

    void words()
    {
        // Without a period in the reply the name is made from month and year; a period that was
        // sent is shown word for word.
        QCOMPARE(lop_adjust::period({}, 3, 2025), QStringLiteral("March 2025"));
        QCOMPARE(lop_adjust::period({{"period", "Mar 2025 (1-15)"}}, 3, 2025),
                 QStringLiteral("Mar 2025 (1-15)"));
        // A remark of blanks only counts as none and gives way to the default sentence, while a
        // real one is trimmed and used alone.
        QCOMPARE(lop_adjust::reason("  ", "March 2025"),
                 QStringLiteral("Loss of pay adjusted for March 2025"));
        QCOMPARE(lop_adjust::reason(" Biometric fault ", "March 2025"),
                 QStringLiteral("Biometric fault"));
        // A portion sent as text is read as a number. Exactly 1 takes the singular "day"; a half
        // takes "days".
        QCOMPARE(lop_adjust::portionText(QJsonValue("0.5")), QStringLiteral("-0.5 days"));
        QCOMPARE(lop_adjust::portionText(QJsonValue(1)), QStringLiteral("-1 day"));
        // A readable date gets its weekday, 4 March 2025 being a Tuesday; anything else is shown
        // as received.
        QCOMPARE(lop_adjust::dayLabel("2025-03-04"), QStringLiteral("Tue 4 Mar"));
        QCOMPARE(lop_adjust::dayLabel("someday"), QStringLiteral("someday"));
        QCOMPARE(lop_adjust::outcome({{"updated", 1}}, "Full Day").text,
                 QStringLiteral("1 day set to full day"));
        // Both skipped entries are counted although only one carries a message, and that message
        // is added after the dash. A skipped day makes the outcome an error even though two days
        // were set.
        const auto skipped = lop_adjust::outcome(
            {{"updated", 2},
             {"skipped", QJsonArray{QJsonObject{{"error", "Payroll locked"}}, QJsonObject{}}}},
            "Absent");
        QVERIFY(skipped.error);
        QCOMPARE(skipped.text, QStringLiteral("2 set, 2 skipped — Payroll locked"));
    }
};
NORVANE_TEST(TstLopAdjustRules)

// The loss-of-pay page against the fake backend.
class TstLopAdjust : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Holds the window, and with it the page under test, until cleanup.
    std::unique_ptr<WindowFixture> m_fx;

    // Returns null when the window does not open, so callers check the result before using it. The
    // default arguments ask for March 2025, the month of the days in the sample reply.
    LopAdjustScreen *open(const QVariantMap &args = {{"month", 3}, {"year", 2025}})
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open({1200, 900}, [](Navigator &n) { registerLeaveCalendarRoutes(n); }))
            return nullptr;
        return m_fx->push<LopAdjustScreen>(leave_routes::lopAdjust(), args);
    }

    // Presses the page's button and waits for the remark dialog. Nothing has been sent at this
    // point; the POST follows only on remarkSubmit.
    QDialog *adjust(LopAdjustScreen *screen)
    {
        click(screen, QStringLiteral("adjustButton"));
        return waitForDialog(QStringLiteral("remarkDialog"));
    }

private slots:
    // Runs before each test, so no replies, requests or rights carry over. The edit right is
    // granted here; a test that needs less grants again before it opens the page.
    void init()
    {
        m_backend = signedInBackend();
        leave_test::grant({"hrms_attendance_edit"});
    }
    // The window goes first, so that the page is gone before the backend it talks to.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        // The days on show would stay, not current; the race runs over a failed first load.
        m_backend->on("GET", kLop, FakeBackend::json(500, QJsonObject{{"error", "Down"}}));
        auto *screen = open();
        QVERIFY(screen);
        // The failure has to be on show before the race begins, as the final check relies on there
        // being no data from an earlier load.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // The helper starts a load, lets it run past the limit and then delivers the good reply.
        // The last lambda is the state that must hold afterwards: still no data, still an error.
        // The task returned by load is dropped at once; the load carries on without it.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", kLop, FakeBackend::json(200, answer()), screen->state(),
                         [screen] { QCoro::Task<> t = screen->load(); },
                         [screen] { return !screen->data() && screen->error(); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        auto *screen = open();
        QVERIFY(screen);
        // The opening load must be finished first, or it would be a third runner in the race
        // between the two loads below.
        QTRY_VERIFY(!screen->isLoading());
        // The total of 1 differs from the 3.5 of the older reply, so that figure alone tells which
        // of the two the page kept.
        const QJsonObject newer{
            {"total_lop_days", 1},
            {"employees", QJsonArray{employee(7, "Chitra", QJsonArray{lopDay("2025-03-12", true)})}}};
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kLop, FakeBackend::json(200, answer()), FakeBackend::json(200, newer),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && screen->data() &&
                        screen->data()->value("total_lop_days").toDouble() == 1;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void adjustsTheTickedDaysWithTheDefaultReason()
    {
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        m_backend->on("POST", kOverride, FakeBackend::json(200, QJsonObject{{"updated", 2}}));
        auto *screen = open();
        QVERIFY(screen);
        // Without an employee in the arguments the query names only month and year.
        QCOMPARE(m_backend->requests("GET", kLop).first().query.toString(),
                 QStringLiteral("month=3&year=2025"));
        QVERIFY(screen->mayEdit());
        // The three adjustable days each get a check box; the locked one gets a lock in its place.
        QCOMPARE(screen->findChildren<QCheckBox *>(QStringLiteral("dayCheck")).size(), 3);
        QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("dayLock")).size(), 1);
        // Asha's "All 2", then Half Day.
        click(screen->findChildren<QPushButton *>(QStringLiteral("employeeToggle")).first());
        // The toggle belongs to one employee: both of Asha's open days are ticked and Bina's is
        // not.
        QCOMPARE(screen->picked(), (QSet<QString>{"4|2025-03-04", "4|2025-03-05"}));
        QVERIFY(showsText(screen, QStringLiteral("2 days picked")));
        click(screen, QStringLiteral("status-HALF_DAY"));
        QDialog *dialog = adjust(screen);
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, QStringLiteral("Set 2 days to half day")));
        // The spy is set up before the click; a signal sent earlier than that would be missed and
        // the wait would run out.
        QSignalSpy applied(screen, &LopAdjustScreen::applyFinished);
        click(dialog, QStringLiteral("remarkSubmit"));
        QVERIFY(applied.wait());
        const QJsonObject body = m_backend->requests("POST", kOverride).first().json().toObject();
        // The whole body is compared, so an extra key fails as well. The remark was left empty,
        // hence the default reason and no "remarks" key, and the employee stays a number as it was
        // received.
        QCOMPARE(
            body,
            (QJsonObject{{"days", QJsonArray{QJsonObject{{"employee", 4}, {"date", "2025-03-04"}},
                                             QJsonObject{{"employee", 4}, {"date", "2025-03-05"}}}},
                         {"status", "HALF_DAY"},
                         {"reason", "Loss of pay adjusted for March 2025"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("2 days set to half day")));
        // A success clears the ticks and loads the days again, which is the second GET, but keeps
        // the chosen status for the next round.
        QVERIFY(screen->picked().isEmpty());
        QCOMPARE(m_backend->requests("GET", kLop).size(), 2);
        QCOMPARE(screen->status(), QStringLiteral("HALF_DAY"));
    }

    void releasedPayslipWarnsOfAnArrear()
    {
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        // The employee id narrows the request to employee=12. The fake backend sends its fixed
        // reply whatever the query says, which is why two cards still appear.
        auto *screen =
            open({{"month", 3}, {"year", 2025}, {"employeeId", 12}, {"employeeName", "Bina"}});
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", kLop).first().query.toString(),
                 QStringLiteral("month=3&year=2025&employee=12"));
        const auto cards = screen->findChildren<QWidget *>(QStringLiteral("employeeCard"));
        QCOMPARE(cards.size(), 2);
        // The warning depends on each employee's own payslip status: Asha has none, Bina's is
        // FINALIZED.
        QVERIFY(!findChildWidget(cards.at(0), QStringLiteral("arrearWarning")));
        QVERIFY(findChildWidget(cards.at(1), QStringLiteral("arrearWarning")));
        QVERIFY(
            showsText(cards.at(1), QStringLiteral("This month's payslip is already finalized.")));
        QVERIFY(showsText(cards.at(1), QStringLiteral("FINALIZED")));
        QVERIFY(showsText(screen, QStringLiteral("PERSON")));
    }

    void readOnlyWithoutTheAttendanceRight()
    {
        // Takes the place of the edit right given in init and must come before the page opens.
        leave_test::grant({"hrms_attendance_view"});
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(!screen->mayEdit());
        QCOMPARE(screen->findChildren<QCheckBox *>(QStringLiteral("dayCheck")).size(), 0);
        QVERIFY(!findChildWidget(screen, QStringLiteral("selectAll")));
        // With the controls absent the methods are called directly, to show that they refuse by
        // themselves and do not depend on hidden buttons.
        screen->toggleEverything();
        screen->toggle(QStringLiteral("4|2025-03-04"));
        QVERIFY(screen->picked().isEmpty());
        QVERIFY(showsText(screen, QStringLiteral("needs the attendance edit grant")));
    }

    void reloadPrunesAndSelectAllTogglesBack()
    {
        QJsonObject later = answer();
        QJsonArray employees = later["employees"].toArray();
        employees.removeAt(1);
        later["employees"] = employees;
        // The replies are used up in order: the opening load gets both employees, the reload gets
        // Asha alone.
        m_backend->onSequence("GET", kLop,
                              {FakeBackend::json(200, answer()), FakeBackend::json(200, later)});
        auto *screen = open();
        QVERIFY(screen);
        click(screen, QStringLiteral("selectAll"));
        QCOMPARE(screen->picked().size(), 3);
        // Once everything is ticked the same button offers to clear, so its text follows the
        // ticks.
        QCOMPARE(child<QPushButton>(screen, QStringLiteral("selectAll"))->text(),
                 QStringLiteral("Clear all"));
        QSignalSpy loaded(screen, &LopAdjustScreen::loadFinished);
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        // Bina's tick went with her day. The two left are again all there are, so the next press
        // on the button clears them instead of adding any.
        QCOMPARE(screen->picked(), (QSet<QString>{"4|2025-03-04", "4|2025-03-05"}));
        click(screen, QStringLiteral("selectAll"));
        QVERIFY(screen->picked().isEmpty());
    }

    void failuresAndSkippedDays()
    {
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        m_backend->onSequence(
            "POST", kOverride,
            {FakeBackend::json(400, QJsonObject{{"detail", "Month closed"}}),
             FakeBackend::json(
                 200, QJsonObject{{"updated", 0},
                                  {"skipped", QJsonArray{QJsonObject{{"error", "Locked day"}}}}})});
        auto *screen = open();
        QVERIFY(screen);
        // Bina's id arrives as text, yet the key has the same form as one made from a number.
        screen->toggle(QStringLiteral("12|2025-03-10"));
        // Cancelling the remark sends nothing.
        QDialog *dialog = adjust(screen);
        QVERIFY(dialog);
        click(dialog, QStringLiteral("remarkCancel"));
        QTRY_VERIFY(!openDialog(QStringLiteral("remarkDialog")));
        QCOMPARE(m_backend->requests("POST", kOverride).size(), 0);
        // Cancelling must also end the applying state; the page has to be free again before the
        // dialog is opened a second time below.
        QTRY_VERIFY(!screen->isApplying());

        // One spy serves both submissions, since each wait looks for a new signal.
        QSignalSpy applied(screen, &LopAdjustScreen::applyFinished);
        dialog = adjust(screen);
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("remarkField"), QStringLiteral("  Biometric outage "));
        click(dialog, QStringLiteral("remarkSubmit"));
        QVERIFY(applied.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Month closed")));
        // A refused request leaves the tick in place, so the user can try again without picking
        // the day anew.
        QCOMPARE(screen->picked(), QSet<QString>{"12|2025-03-10"});
        const QJsonObject body = m_backend->requests("POST", kOverride).first().json().toObject();
        // A typed remark is trimmed and sent under both "remarks" and "reason". PRESENT is the
        // status used when no status button was pressed.
        QCOMPARE(body.value("remarks").toString(), QStringLiteral("Biometric outage"));
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Biometric outage"));
        QCOMPARE(body.value("status").toString(), QStringLiteral("PRESENT"));

        dialog = adjust(screen);
        QVERIFY(dialog);
        click(dialog, QStringLiteral("remarkSubmit"));
        QVERIFY(applied.wait());
        // This reply is a success by its code though no day was set. The page reports the skipped
        // day with its reason and, unlike after the refusal above, drops the tick.
        QVERIFY(m_fx->waitForSnack(QStringLiteral("0 set, 1 skipped — Locked day")));
        QVERIFY(screen->picked().isEmpty());
    }

    // A correction that times out is settled by the register: every day in its new status is a
    // success; a day still in its old one offers the correction again. One POST either way.
    void timedOutCorrectionIsCheckedInTheRegister_data()
    {
        QTest::addColumn<QString>("registerStatus");
        QTest::addColumn<bool>("landed");
        // The two rows differ only in what the register says about the day: the wanted PRESENT
        // means the correction arrived, the old ABSENT means it did not.
        QTest::newRow("landed") << "PRESENT" << true;
        QTest::newRow("lost") << "ABSENT" << false;
    }

    void timedOutCorrectionIsCheckedInTheRegister()
    {
        QFETCH(QString, registerStatus);
        QFETCH(bool, landed);
        const QString kAttendance = QStringLiteral("/api/hrms/attendance/");
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        m_backend->on("POST", kOverride, FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        // The register gives the id as the number 12 while the loss-of-pay reply had the text
        // "12"; the two have to be matched all the same.
        m_backend->on("GET", kAttendance,
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{
                                                              {"employee", 12},
                                                              {"date", "2025-03-10"},
                                                              {"status", registerStatus}}}}}));
        auto *screen = open();
        QVERIFY(screen);
        screen->toggle(QStringLiteral("12|2025-03-10"));
        // The POST is received but not answered, so the page can end its wait only through the
        // time limit.
        m_backend->hold("POST", kOverride);
        // A failing QVERIFY returns from the function at once. The guard still puts the shared
        // limit back and lets the held reply go, so that later tests are not run with 200 ms.
        const auto restore = qScopeGuard([this] {
            net::setIdleLimit(net::defaultTimeout);
            m_backend->releaseAll();
        });
        QSignalSpy applied(screen, &LopAdjustScreen::applyFinished);
        QDialog *dialog = adjust(screen);
        QVERIFY(dialog);
        // Shortened only now, so that the page load and the opening of the dialog ran under the
        // normal limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(dialog, QStringLiteral("remarkSubmit"));
        // Covers the timeout and the register check that follows it, so it is given longer than
        // the five seconds QSignalSpy waits by default.
        QVERIFY(applied.wait(10000));
        net::setIdleLimit(net::defaultTimeout);
        // The count must stay at one: the page asks the register what happened and does not send
        // the correction again, which might apply it twice.
        QCOMPARE(m_backend->requests("POST", kOverride).size(), 1);
        const auto checks = m_backend->requests("GET", kAttendance);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.first().query.queryItemValue("employee"), QStringLiteral("12"));
        if (landed) {
            QVERIFY(m_fx->waitForSnack(QStringLiteral("1 day set to")));
            QVERIFY(screen->picked().isEmpty());
        } else {
            // The register still shows the old status, so the tick is kept and the same correction
            // can be offered again.
            QVERIFY(m_fx->waitForSnack(QStringLiteral("was not saved")));
            QCOMPARE(screen->picked(), QSet<QString>{"12|2025-03-10"});
        }
        QVERIFY(!screen->isApplying());
    }

    // The remark dialog asks before a typed remark is dropped.
    void typedRemarkIsNotDroppedWithoutAsking()
    {
        m_backend->on("GET", kLop, FakeBackend::json(200, answer()));
        auto *screen = open();
        QVERIFY(screen);
        screen->toggle(QStringLiteral("12|2025-03-10"));
        QDialog *dialog = adjust(screen);
        QVERIFY(dialog);
        auto *field = child<QPlainTextEdit>(dialog, QStringLiteral("remarkField"));
        // The text is typed as key presses into the focused field, so the dialog has a remark that
        // could be lost.
        field->setFocus();
        QTest::keyClicks(field, "Biometric");
        click(dialog, QStringLiteral("remarkCancel"));
        // Cancel does not close the dialog now but asks first. Only the discard answer closes it,
        // and the page then leaves the applying state with nothing sent.
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QTRY_VERIFY(!openDialog(QStringLiteral("remarkDialog")));
        QTRY_VERIFY(!screen->isApplying());
        QCOMPARE(m_backend->requests("POST", kOverride).size(), 0);
    }

    void failedLoadShowsTheErrorAndNothingIsDocked()
    {
        // The first load fails and the retry succeeds with an empty list, so both ends are seen on
        // one page.
        m_backend->onSequence("GET", kLop,
                              {FakeBackend::json(500, QJsonObject{{"error", "Payroll offline"}}),
                               FakeBackend::json(200, QJsonObject{{"employees", QJsonArray{}}})});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->error(), std::optional<QString>(QStringLiteral("Payroll offline")));
        QCOMPARE(screen->state()->message(), QStringLiteral("Payroll offline"));
        // A failure must not look like an empty month, since the empty text tells the user that
        // everyone is paid in full.
        QVERIFY(!findChildWidget(screen, QStringLiteral("lopEmpty")));
        QSignalSpy loaded(screen, &LopAdjustScreen::loadFinished);
        // Emits the view's own signal in place of a press on its retry button; the page must
        // answer it with a new load.
        emit screen->state()->retryRequested();
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(showsText(screen,
                          QStringLiteral("March 2025 is paid in full for everyone on the roll.")));
    }

    // A reload that fails or answers in the wrong shape keeps the days and ticks on show under
    // the not-current notice; Try again brings them back current.
    void failedReloadKeepsTheDaysNotCurrent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("reply");
        // Each row is a bad second reply. The last two come with status 200, so the page has to
        // check the shape of the body as well as the code.
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"error", "Down"}});
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{answer()});
        QTest::newRow("employees not a list")
            << 200 << QJsonValue(QJsonObject{{"employees", QJsonObject{{"a", 1}}}});
    }
    void failedReloadKeepsTheDaysNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, reply);
        // Good, bad, good: the opening load, the reload that goes wrong and the retry from the
        // notice.
        m_backend->onSequence("GET", kLop,
                              {FakeBackend::json(200, answer()), FakeBackend::json(status, reply),
                               FakeBackend::json(200, answer())});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(showsText(screen, QStringLiteral("Asha")));
        screen->toggle(QStringLiteral("4|2025-03-04"));
        QCOMPARE(screen->picked().size(), 1);
        QSignalSpy loaded(screen, &LopAdjustScreen::loadFinished);
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        // Stale, not Failed: there are earlier days to keep on show. The ticks are not pruned
        // either, as a bad reply says nothing about which days are still adjustable.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(screen->data());
        QCOMPARE(screen->picked().size(), 1);
        QVERIFY(showsText(screen, QStringLiteral("Asha")));
        QVERIFY(child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());

        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(showsText(screen, QStringLiteral("Asha")));
        QVERIFY(!child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        const auto asked = m_backend->requests("GET", kLop);
        QCOMPARE(asked.size(), 3);
        // The retry must ask for the same month and year as the first load did.
        QCOMPARE(asked.at(2).query.query(), asked.at(0).query.query());
    }

    // Employees without a readable id cannot be corrected: skipped and counted.
    void employeesWithoutAnIdAreCounted()
    {
        QJsonObject a = answer();
        QJsonArray list = a.value("employees").toArray();
        // Three entries that cannot be used: a null id, an id that is not a number, and an entry
        // that is no object at all. The first two have an adjustable day, so it is the id alone
        // that rules them out.
        list.append(employee(QJsonValue(), "Nobody", QJsonArray{lopDay("2025-03-11", true)}));
        list.append(employee("x", "Letters", QJsonArray{lopDay("2025-03-12", true)}));
        list.append(QJsonValue(5));
        a["employees"] = list;
        m_backend->on("GET", kLop, FakeBackend::json(200, a));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        // The page and its state view must show the same count, because the notice to the user is
        // drawn from it.
        QCOMPARE(screen->skipped(), 3);
        QCOMPARE(screen->state()->skipped(), 3);
        QVERIFY(showsText(screen, LoadedStateView::skippedText(3)));
        QVERIFY(!showsText(screen, QStringLiteral("Nobody")));
        // Of five entries three are skipped, and the rule function returns the remaining two, Asha
        // and Bina.
        QCOMPARE(lop_adjust::employees(*screen->data()).size(), 2);
    }
};
NORVANE_TEST(TstLopAdjust)
#include "tst_lop_adjust.moc"
