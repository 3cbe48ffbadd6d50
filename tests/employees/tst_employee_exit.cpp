/*
 * Drives an employee's exit against a fake backend: the notice card's texts, the offboard dialog
 * that a status change opens, and the dialog that revises a last working day. Tests that need a
 * page call open(), which fixes the clock, serves a starting record and pushes the detail screen;
 * a test then swaps or holds replies to steer what the next request gets. The outcome is read from
 * snack messages, the form's status and the requests the backend recorded. cleanup() takes clock,
 * window and backend down again after each test.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "features/employees/exit/exit_dialogs.h"
#include "features/employees/exit/notice_card.h"
#include "features/employees/screens/employee_detail_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <QLabel>

using namespace norvane::test;
using employees_test::hrms;

namespace employee_exit_test {

// The id of 7 must agree with the paths in serve() and the route argument in open(). There is no
// last working day, so the record starts without an exit.
QJsonObject record(const QString &status = "ACTIVE")
{
    return QJsonObject{{"id", 7}, {"username", "asha@norvane.test"}, {"full_name", "Asha Rao"},
                       {"employee_code", "E007"}, {"employment_type", "FULL_TIME"}, {"status", status},
                       {"date_of_joining", "2024-03-07"}};
}

// Has to run before the page is pushed, because the page starts loading as soon as it opens.
void serve(FakeBackend &backend, const QJsonObject &rec)
{
    backend.on("GET", hrms("/employees/7/"), FakeBackend::json(200, rec));
    backend.on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", hrms("/designations/"), FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
}

} // namespace employee_exit_test


class TstEmployeeExit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also when a failed check returned early, so a
    // fixed clock cannot leak into the next test. The window goes before the backend, so the page
    // is gone while the backend it talks to still exists.
    void cleanup()
    {
        date_utils::setClockForTesting({});
        m_fx.reset();
        m_backend.reset();
    }

    // Needs neither window nor backend. The object r is changed step by step, so each check rests
    // on the keys set above it.
    void cardTexts()
    {
        QJsonObject r{{"last_working_day", "2024-04-30"}, {"is_serving_notice", true},
                      {"notice_days_remaining", 1}, {"notice_start_date", "2024-03-01T00:00:00Z"}};
        QCOMPARE(notice_card::title(r), QStringLiteral("Serving notice - 1 day left"));
        r["notice_days_remaining"] = 0;
        QCOMPARE(notice_card::title(r), QStringLiteral("Serving notice - 0 days left"));
        // The start carries a time and a zone, yet only its day is shown. The length of the notice
        // is missing from the record and becomes a bare "-" before "days".
        QCOMPARE(notice_card::period(r), QStringLiteral("1 Mar 2024  to  30 Apr 2024   -   - days"));
        // Without a shortfall in the record there is no line at all, rather than one that says 0
        // days.
        QVERIFY(notice_card::shortfall(r).isEmpty());
        r["notice_shortfall_days"] = 1;
        r["agreed_last_working_day"] = "2024-05-01";
        r["exit_revision_type"] = "ABSCONDED";
        // The revision type picks the ending: ABSCONDED gives the recovery wording, WAIVED below
        // gives ", waived".
        QCOMPARE(notice_card::shortfall(r),
                 QStringLiteral("Agreed to 1 May 2024 - 1 day of notice not served, recovered in the final settlement"));
        r["exit_revision_type"] = "WAIVED";
        QVERIFY(notice_card::shortfall(r).endsWith(", waived"));
        r["is_serving_notice"] = false;
        // The 0 days remaining are still in the record here; the serving flag alone decides
        // between the two titles.
        QCOMPARE(notice_card::title(r), QStringLiteral("Offboarded"));
        // Text that is not a date comes back unchanged instead of blank.
        QCOMPARE(notice_card::prettyIso("soon"), QStringLiteral("soon"));
        // An empty last working day means there is no exit to show, and build() then returns null.
        QVERIFY(!notice_card::build(QJsonObject{{"last_working_day", ""}}, true, {}));
        // Revisions come under "Earlier dates", one line each; none give no label.
        for (const bool revised : {true, false}) {
            QJsonObject rec{{"last_working_day", "2024-04-30"}, {"is_serving_notice", true}};
            if (revised)
                rec["exit_revisions"] = QJsonArray{QJsonObject{{"previous_last_working_day", "2024-04-30"},
                                                               {"new_last_working_day", "2024-04-20"},
                                                               {"revision_type_display", "Shortened"},
                                                               {"revised_by", "Asha"}}};
            // The card is built without a parent, so the test owns it and frees it on each pass.
            std::unique_ptr<QWidget> card(notice_card::build(rec, false, {}));
            QVERIFY(card);
            QStringList titles;
            for (auto *l : card->findChildren<QLabel *>(QStringLiteral("wfSectionTitle")))
                titles << l->text();
            QCOMPARE(titles.contains(QStringLiteral("EARLIER DATES")), revised);
            const auto lines = card->findChildren<QLabel *>(QStringLiteral("noticeRevision"));
            QCOMPARE(lines.size(), revised ? 1 : 0);
            if (revised)
                QCOMPARE(lines.first()->text(), QStringLiteral("30 Apr 2024 -> 20 Apr 2024  -  Shortened  -  Asha"));
        }
        QCOMPARE(revise_exit_dialog::confirmation(QDate(2024, 4, 20), 10),
                 QStringLiteral("Last working day is now 20 Apr 2024 - 10 days short of the agreed notice"));
        // The 60 days are valid, so the refusal comes from the reason alone: blanks count as none.
        QCOMPARE(offboard_dialog::refusal(" ", "60"), QStringLiteral("Give a reason -- it's what explains this later."));
        // 366 is the first value past the upper limit.
        QCOMPARE(offboard_dialog::refusal("x", "366"), QStringLiteral("Notice period must be 0 to 365 days."));
        // "1.5" is not a whole number of days, so no date can be worked out.
        QCOMPARE(offboard_dialog::lastDayText(QDate(2024, 3, 1), "1.5"), QStringLiteral("--"));
    }

    // Follows a whole exit: the status change opens the dialog, the submit posts, and the record
    // read afterwards feeds the card.
    void resignationPostsAndReports()
    {
        auto *screen = open();
        QVERIFY(screen);
        QJsonObject after = employee_exit_test::record("RESIGNED");
        after["last_working_day"] = "2024-04-30";
        after["is_serving_notice"] = true;
        after["notice_days_remaining"] = 1;
        // Replaced only after open(), so the page has loaded ACTIVE and the notice can come only
        // from a later read.
        m_backend->on("GET", hrms("/employees/7/"), FakeBackend::json(200, after));
        m_backend->on("POST", hrms("/employees/7/offboard/"), FakeBackend::json(201, QJsonObject{}));
        QSignalSpy done(screen, &EmployeeDetailScreen::exitFinished);
        screen->setStatus("RESIGNED");
        QDialog *dialog = fillDialog("Moving abroad", "60");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Record resignation"));
        // Counted from the test clock's 1 March: 30 days lead to 31 March, 30 more to 30 April.
        QVERIFY(showsText(dialog, "Last working day: 30 Apr 2024"));
        click(dialog, "wfSubmit");
        QVERIFY(m_fx->waitForSnack("Notice recorded - last working day 30 Apr 2024"));
        // The signal may already have come while the snack was awaited. wait() counts new signals
        // only, so the spy's size is checked as well.
        QVERIFY(done.wait(5000) || done.size() == 1);
        const auto posts = m_backend->requests("POST", hrms("/employees/7/offboard/"));
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so an extra key would fail too. The days typed as text must
        // arrive as a number.
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(),
                 (QJsonObject{{"status", "RESIGNED"}, {"reason", "Moving abroad"}, {"notice_period_days", 60},
                              {"notice_start_date", "2024-03-01"}}));
        QVERIFY(waitForText(screen, "Serving notice - 1 day left"));
        QCOMPARE(screen->form().status, QStringLiteral("RESIGNED"));
    }

    void refusalRestoresTheStatus()
    {
        auto *screen = open();
        QVERIFY(screen);
        m_backend->on("POST", hrms("/employees/7/offboard/"),
                      FakeBackend::json(400, QJsonObject{{"error", "An exit is already recorded."}}));
        // Holding the request keeps the saving state open long enough to look at the locked field.
        m_backend->hold("POST", hrms("/employees/7/offboard/"));
        screen->setStatus("TERMINATED");
        // Zero is the lowest notice the dialog accepts.
        QDialog *dialog = fillDialog("Misconduct", "0");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Terminate employment"));
        click(dialog, "wfSubmit");
        QVERIFY(m_backend->waitForHeld("POST", hrms("/employees/7/offboard/"), 1));
        // The Status field is locked while the request runs.
        QVERIFY(waitUntil([&] { return !child<QWidget>(screen, "status")->isEnabled(); }));
        m_backend->release("POST", hrms("/employees/7/offboard/"));
        QVERIFY(m_fx->waitForSnack("An exit is already recorded."));
        QVERIFY(waitUntil([&] { return screen->form().status == QStringLiteral("ACTIVE") && !screen->isSaving(); }));
        // The single read is the one from opening: a plain refusal does not fetch the record
        // again.
        QCOMPARE(m_backend->requests("GET", hrms("/employees/7/")).size(), 1);
    }

    // A time-out is told as not confirmed, never as a failure, and the record read again shows
    // the exit the server holds; a second change while it runs sends nothing.
    void offboardTimeOutReadsTheRecordAgain()
    {
        auto *screen = open();
        QVERIFY(screen);
        const QString post = hrms("/employees/7/offboard/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", post);
        // The page has already loaded ACTIVE, so a RESIGNED status without a reply to the post can
        // come only from the second read.
        m_backend->onSequence("GET", hrms("/employees/7/"), {FakeBackend::json(200, employee_exit_test::record("RESIGNED"))});
        // Shortened after open(), so the first load still runs under the usual limit. The guard
        // puts the limit back even when a check returns early.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        screen->setStatus("RESIGNED");
        QDialog *dialog = fillDialog("Moving abroad", "30");
        QVERIFY(dialog);
        click(dialog, "wfSubmit");
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        // The first post is still held here; this second change must not open another dialog.
        screen->setStatus("TERMINATED");
        QVERIFY(!openDialog("offboardDialog"));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the exit may or may not have been recorded."));
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", hrms("/employees/7/")).size() == 2 && !screen->isSaving(); }));
        QCOMPARE(screen->form().status, QStringLiteral("RESIGNED"));
        // Lets the late reply go, after which there must still be one post and no success message.
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        QVERIFY(!showsText(m_fx->window.get(), "Notice recorded"));
    }

    // Save date under a time-out: the record is read; the date found there closes the dialog as
    // saved, a date not found there offers Save again (the same request once more).
    void reviseTimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("the date was taken") << true;
        QTest::newRow("it was not") << false;
    }
    void reviseTimeOutIsCheckedFirst()
    {
        QFETCH(bool, taken);
        auto *screen = open();
        QVERIFY(screen);
        const QString post = hrms("/employees/7/exit/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{{"notice_shortfall_days", 3}}));
        m_backend->hold("POST", post);
        QJsonObject after = employee_exit_test::record("RESIGNED");
        // The dialog is submitted with the date it proposes, the clock's 1 March. A record with
        // that day counts as saved, one with 1 April as not saved.
        after["last_working_day"] = taken ? "2024-03-01" : "2024-04-01";
        m_backend->on("GET", hrms("/employees/7/"), FakeBackend::json(200, after));
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // The outer optional tells whether the dialog has ended, the inner one is what it
        // returned. It is shared so that the coroutine can still write to it after the test has
        // returned.
        auto result = std::make_shared<std::optional<std::optional<QString>>>();
        // The values come in as parameters because a coroutine copies those into its frame, while
        // captures would stay in the lambda object.
        auto revise = [](QWidget *ctx, std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<> {
            auto ask = revise_exit_dialog::showReviseExitDialog(ctx, 7, QStringLiteral("Asha"));
            *out = co_await std::move(ask);
        };
        detach(revise(screen, result));
        QDialog *dialog = waitForDialog("reviseExitDialog");
        QVERIFY(dialog);
        child<QPlainTextEdit>(dialog, "reviseReason")->setPlainText("Released early");
        auto *save = child<QPushButton>(dialog, "wfSubmit");
        click(save);
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        QVERIFY(!save->isEnabled());
        click(save); // a second press while it runs
        if (taken) {
            QVERIFY(waitUntil([&] { return result->has_value(); }));
            // No shortfall is named, since the reply that carries the 3 days never arrived.
            QCOMPARE(**result, std::optional<QString>(QStringLiteral("Last working day is now 1 Mar 2024")));
            QCOMPARE(m_backend->requests("POST", post).size(), 1);
            return;
        }
        QVERIFY(waitForText(dialog, "was not saved. You can try again."));
        QVERIFY(waitUntil([&] { return save->isEnabled(); }));
        QVERIFY(!result->has_value());
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        // The hold and the short limit both have to go before the second press, or the retry would
        // time out as well.
        m_backend->releaseAll();
        net::setIdleLimit(net::defaultTimeout);
        click(save);
        QVERIFY(waitUntil([&] { return result->has_value(); }));
        // This time the reply is read, so its shortfall of 3 days reaches the message.
        QCOMPARE(**result, std::optional<QString>(QStringLiteral("Last working day is now 1 Mar 2024 - 3 days short of the agreed notice")));
        QCOMPARE(m_backend->requests("POST", post).size(), 2);
    }

    void cancellingKeepsTheStatus()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setStatus("RESIGNED");
        QDialog *dialog = waitForDialog("offboardDialog");
        QVERIFY(dialog);
        dialog->reject();
        QVERIFY(waitUntil([&] { return screen->form().status == QStringLiteral("ACTIVE"); }));
        QVERIFY(m_backend->requests("POST", hrms("/employees/7/offboard/")).isEmpty());
    }

    void aClickBesideClosesNeitherExitDialog()
    {
        auto *screen = open();
        QVERIFY(screen);
        const auto clickBeside = [](QDialog *dialog) {
            // The dialog lies inside a backdrop widget of its own, which is not the top-level
            // window.
            QWidget *backdrop = dialog->parentWidget();
            QVERIFY(backdrop && backdrop != dialog->window());
            const QPoint corner(4, 4);
            // geometry() is in the parent's coordinates, the same as the click below, so this
            // proves that the point lies outside the dialog.
            QVERIFY(!dialog->geometry().contains(corner));
            QTest::mouseClick(backdrop, Qt::LeftButton, {}, corner);
            // Gives a wrongly triggered close time to happen before the dialog is checked.
            QTest::qWait(50);
            QVERIFY(dialog->isVisible());
        };
        screen->setStatus("RESIGNED");
        QDialog *offboard = waitForDialog("offboardDialog");
        QVERIFY(offboard);
        clickBeside(offboard);
        QCOMPARE(screen->form().status, QStringLiteral("RESIGNED")); // still asking
        offboard->reject();
        QVERIFY(waitUntil([&] { return screen->form().status == QStringLiteral("ACTIVE"); }));

        bool finished = false;
        auto revise = [](QWidget *ctx, bool *done) -> QCoro::Task<> {
            auto ask = revise_exit_dialog::showReviseExitDialog(ctx, 7, QStringLiteral("Asha"));
            // The returned text is dropped; only the fact that the dialog ended matters here.
            co_await std::move(ask);
            *done = true;
        };
        QCoro::connect(revise(screen, &finished), screen, [] {});
        QDialog *reviseDialog = waitForDialog("reviseExitDialog");
        QVERIFY(reviseDialog);
        clickBeside(reviseDialog);
        QVERIFY(!finished);
        reviseDialog->reject();
        QVERIFY(waitUntil([&] { return finished; }));
        QVERIFY(m_backend->requests("POST", hrms("/employees/7/offboard/")).isEmpty());
    }

private:
    // Returns null when the page does not become ready, so callers check the pointer before they
    // use it. The clock is set first because the dates the dialogs propose come from it.
    EmployeeDetailScreen *open()
    {
        // Six in the morning UTC is 1 March in every zone from UTC-6 to UTC+14, so the machine's
        // own zone does not shift the day.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC); });
        m_backend = employees_test::backendWith({"hrms_employees_edit", "hrms_offboarding_edit"}, "x@x.in");
        employee_exit_test::serve(*m_backend, employee_exit_test::record());
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDetailScreen>(employees_routes::employee(), {{"employeeId", 7}});
        if (!screen || !waitUntil([&] { return !screen->isLoading() && screen->canRecordExit(); }))
            return nullptr;
        return screen;
    }
    // Fills the fields but does not submit, so a test can look at the dialog first.
    QDialog *fillDialog(const QString &reason, const QString &days)
    {
        QDialog *dialog = waitForDialog("offboardDialog");
        if (!dialog)
            return nullptr;
        child<QPlainTextEdit>(dialog, "offboardReason")->setPlainText(reason);
        child<QLineEdit>(dialog, "offboardDays")->setText(days);
        return dialog;
    }

    // Members are destroyed in reverse order, so the window goes before the backend here too.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstEmployeeExit)
#include "tst_employee_exit.moc"
