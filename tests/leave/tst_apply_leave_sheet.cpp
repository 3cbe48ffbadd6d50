/*
 * Drives the apply-leave sheet as a user would and reads back its labels, its day count and the
 * requests the fake backend recorded. Each test starts with open(), which registers good replies,
 * builds and shows a new sheet and waits for its load; tests of a failure then replace one reply
 * and load or pick dates again. Dates go in through pickRange(), which also waits for the holidays
 * the count depends on, and submitWithReason() types and sends. The sheet and the backend are
 * shared members, and the sheet has to go first when a test ends.
 */
#include "core/utils/date_utils.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "leave_own_backend.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "features/leave/widgets/apply_leave_sheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using leave_own_test::hrms;
using namespace norvane::test;

namespace {

// The id 1 ties three places together: this type, the balance row that open() serves and the
// leave_type expected in the posted body. Both maximum fields are 0, yet an 8-day request goes out
// with no limit line, so zero does not act as a cap of zero days.
QJsonObject annualType()
{
    return {{"id", 1},
            {"name", "Annual Leave"},
            {"accrual", "ANNUAL"},
            {"days_per_year", 18},
            {"is_paid", true},
            {"is_emergency", false},
            {"max_days_per_request", 0},
            {"max_paid_days_per_request", 0}};
}

} // namespace

// The apply-leave sheet against the fake backend: what it counts, explains, refuses and sends.
class TstApplyLeaveSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so plain member destruction would also take the sheet down
    // first, the same order cleanup() keeps.
    std::unique_ptr<ApplyLeaveSheet> m_sheet;

    // Serves one annual type, the given own balance (none: no row) and holidays, then opens
    // and loads the sheet.
    void open(std::optional<QJsonValue> balance, const QHash<int, QJsonArray> &holidays = {},
              const QJsonValue &weekOff = QJsonValue())
    {
        // All replies are in place before the sheet exists, so no request of its load can meet a
        // path without an answer.
        m_backend = signedInBackend();
        m_backend->on("GET", hrms("/leave-types/"),
                      FakeBackend::json(200, QJsonArray{annualType()}));
        // Without a balance the reply is still a 200 with an empty list. That is a different case
        // from a row with balance 0: no row leaves the balance unknown, while 0 makes the sheet
        // refuse the request.
        QJsonArray balances;
        if (balance)
            balances.append(QJsonObject{{"leave_type", 1}, {"balance", *balance}});
        m_backend->on("GET", hrms("/leave-balances/me/"), FakeBackend::json(200, balances));
        leave_own_test::serveHolidaysByYear(*m_backend, holidays);
        // The default week off is a JSON null, and the sheet then treats Sunday as the weekly off:
        // the range into January skips Sunday 3 January with no other reason for it.
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", weekOff}}));
        m_backend->on("POST", hrms("/leave-requests/"),
                      FakeBackend::json(201, QJsonObject{{"id", 9}}));
        m_sheet = std::make_unique<ApplyLeaveSheet>();
        m_sheet->resize(520, 900);
        // The sheet has to be on screen, because isVisible() is false for every child of a window
        // that was not shown, and text() would then return nothing for each label.
        m_sheet->show();
        QSignalSpy loaded(m_sheet.get(), &ApplyLeaveSheet::loaded);
        detachLoad();
        // The count is checked before waiting, since wait() only notices a signal emitted after it
        // starts. A failure here returns from open() alone; the calling test runs on, already
        // marked as failed.
        QVERIFY(loaded.count() || loaded.wait());
    }
    void detachLoad()
    {
        // A QCoro coroutine starts at the call and keeps running after its Task object is gone.
        // Nothing awaits it here, so the loaded signal is the way to learn that it has ended.
        QCoro::Task<> t = m_sheet->load();
        Q_UNUSED(t);
    }
    QString text(const char *name) const
    {
        // A missing label and a hidden one both give an empty string. Comparing with QString()
        // therefore proves that the user sees no such text, not that the label does not exist.
        auto *label = findChildWidget<QLabel>(m_sheet.get(), QString::fromLatin1(name));
        return label && label->isVisible() ? label->text() : QString();
    }
    void pickRange(QDate from, QDate to)
    {
        m_sheet->pickFrom(from);
        m_sheet->pickTo(to);
        // Only the first and the last year are waited for, which is enough for ranges touching at
        // most two calendar years. Use it only where those holidays can load; with a failing
        // holiday reply the wait would run out.
        QVERIFY(waitUntil([&] {
            return m_sheet->holidayYears().contains(from.year()) &&
                   m_sheet->holidayYears().contains(to.year());
        }));
    }
    // Works on m_sheet, so it cannot be used once a test has handed the sheet on. The date fields
    // must be filled before, otherwise the click ends in a refusal instead of a request.
    void submitWithReason(const QString &reason)
    {
        typeText(m_sheet.get(), QStringLiteral("leaveReason"), reason);
        click(m_sheet.get(), QStringLiteral("submitRequest"));
    }

private slots:
    void cleanup()
    {
        // Qt Test calls this after each test and each data row. The sheet goes before the backend,
        // so no widget is left alive while the server it talks to is already gone.
        m_sheet.reset();
        m_backend.reset();
    }

    // A failed load of the types or the own balances shows the failure with Retry: never "No
    // leave types are configured yet." nor a form counting on no balance. Retry loads the form.
    void failedLoadOffersRetry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("types") << hrms("/leave-types/");
        QTest::newRow("balances") << hrms("/leave-balances/me/");
    }
    void failedLoadOffersRetry()
    {
        QFETCH(QString, path);
        // The first load succeeds on purpose: the form has been on show, so the later check that
        // it is hidden proves that a failed load takes it away again.
        open(QJsonValue(10));
        // A later reply for the same method and path takes over from the one open() registered.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        QSignalSpy loaded(m_sheet.get(), &ApplyLeaveSheet::loaded);
        detachLoad();
        QVERIFY(loaded.count() || loaded.wait());
        auto *failure = findChildWidget<QWidget>(m_sheet.get(), "applyLeaveFailure");
        QVERIFY(failure && failure->isVisible());
        QVERIFY(text("noLeaveTypes").isEmpty());
        QVERIFY(!findChildWidget<QWidget>(m_sheet.get(), "applyLeaveScroll")->isVisible());

        // Both paths get their good reply back, so the same lines serve either data row, whichever
        // of the two was broken.
        m_backend->on("GET", hrms("/leave-types/"), FakeBackend::json(200, QJsonArray{annualType()}));
        m_backend->on("GET", hrms("/leave-balances/me/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"leave_type", 1}, {"balance", 10}}}));
        // The search starts at the failure block because the button name is not unique: the
        // holiday and weekly-off failures have an errorRetryButton of their own.
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(m_sheet.get(), "applyLeaveScroll")->isVisible(); }));
        // The pointer found before the retry is read again here, so the block has to be hidden and
        // not deleted when the load succeeds.
        QVERIFY(!failure->isVisible());
    }

    // The five-day rule and the own balance, shown before sending; the request goes as asked.
    void paidAndUnpaidSplit_data()
    {
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("panel");
        // Monday 1 February 2027 onwards: Tuesday the 9th closes 8 working days.
        QTest::newRow("balance 12, 8 days")
            << QJsonValue(12) << QDate(2027, 2, 9) << "8 days"
            << "5 days of this are paid — only 5 continuous days are paid. It stays one request; "
               "once it is approved, the other 3 days go in as unpaid leave and come off your "
               "salary.";
        // The paid part is the smaller of five days and the whole days of the balance. Here 2.5
        // arrives as text and counts as 2, so 4 days split into 2 paid and 2 unpaid; the half day
        // is not used.
        QTest::newRow("balance 2.5 as text, 4 days")
            << QJsonValue("2.5") << QDate(2027, 2, 4) << "4 days"
            << "2 days of this are paid — that's all your balance has left. It stays one "
               "request; once it is approved, the other 2 days go in as unpaid leave and come "
               "off your salary.";
        // With no row the split equals that of balance 12: 5 paid and 3 unpaid out of 8. An
        // unknown balance is not taken for zero, and only the five-day rule applies.
        QTest::newRow("no balance row, 8 days")
            << QJsonValue() << QDate(2027, 2, 9) << "8 days"
            << "5 days of this are paid — only 5 continuous days are paid. It stays one request; "
               "once it is approved, the other 3 days go in as unpaid leave and come off your "
               "salary.";
    }
    void paidAndUnpaidSplit()
    {
        QFETCH(QJsonValue, balance);
        QFETCH(QDate, to);
        QFETCH(QString, chip);
        QFETCH(QString, panel);
        // A null in the data row stands for no balance row at all, so it becomes an empty optional
        // and is never served as a null balance.
        open(balance.isNull() ? std::nullopt : std::optional<QJsonValue>(balance));
        pickRange(QDate(2027, 2, 1), to);
        QCOMPARE(findChildWidget<QPushButton>(m_sheet.get(), "fromField")->text(),
                 QStringLiteral("1 Feb 2027"));
        QCOMPARE(text("leaveDaysChip"), chip);
        QCOMPARE(text("partUnpaidPanel"), panel);
        QCOMPARE(text("leaveLimitLine"), QString());
        submitWithReason(QStringLiteral("  Family trip  "));
        QVERIFY(m_backend->waitForRequests("POST", hrms("/leave-requests/"), 1));
        const QJsonObject body =
            m_backend->requests("POST", hrms("/leave-requests/")).first().json().toObject();
        // The whole object is compared, so an extra or missing key fails too. The range goes out
        // undivided up to the picked end date, the spaces around the reason are cut, and
        // leave_type is 1 though the test picks none, as only one type is served.
        QCOMPARE(body, (QJsonObject{{"leave_type", 1},
                                    {"from_date", "2027-02-01"},
                                    {"to_date", to.toString(Qt::ISODate)},
                                    {"reason", "Family trip"},
                                    {"day_portion", "FULL"}}));
    }

    // A balance row of 0 blocks the request instead of turning it all into unpaid days. The user
    // is told twice: by the limit line as soon as dates are picked, and by the error after the
    // click.
    void noBalanceIsRefused()
    {
        open(QJsonValue(0));
        pickRange(QDate(2027, 2, 1), QDate(2027, 2, 2));
        QCOMPARE(text("leaveLimitLine"),
                 QStringLiteral("No Annual Leave balance left — apply for Unpaid Leave (LWP) "
                                "instead."));
        QCOMPARE(text("partUnpaidPanel"), QString());
        submitWithReason(QStringLiteral("Trip"));
        QTRY_COMPARE(text("applyLeaveError"),
                     QStringLiteral("No Annual Leave balance left. Apply for Unpaid Leave (LWP) "
                                    "instead."));
        QCOMPARE(m_backend->pendingReplies("POST", hrms("/leave-requests/")), 0);
        // Nothing on record shows that the refusal came from the sheet itself and not from the
        // server.
        QCOMPARE(m_backend->requests("POST", hrms("/leave-requests/")).size(), 0);
    }

    // A half day belongs to the first date alone. The range of Monday to Friday picked before is
    // set aside: the count falls to 0.5, the end field hides, and both dates in the body are 1
    // February.
    void halfDaySendsOneDate()
    {
        open(QJsonValue(12));
        pickRange(QDate(2027, 2, 1), QDate(2027, 2, 5));
        click(m_sheet.get(), QStringLiteral("portion_FIRST_HALF"));
        QCOMPARE(m_sheet->leaveDays(), std::optional<double>(0.5));
        QCOMPARE(text("leaveDaysChip"), QStringLiteral("0.5 days"));
        QVERIFY(!findChildWidget<QWidget>(m_sheet.get(), "toField")->isVisible());
        submitWithReason(QStringLiteral("Bank visit"));
        QVERIFY(m_backend->waitForRequests("POST", hrms("/leave-requests/"), 1));
        const QJsonObject body =
            m_backend->requests("POST", hrms("/leave-requests/")).first().json().toObject();
        QCOMPARE(body.value("from_date").toString(), QStringLiteral("2027-02-01"));
        QCOMPARE(body.value("to_date").toString(), QStringLiteral("2027-02-01"));
        QCOMPARE(body.value("day_portion").toString(), QStringLiteral("FIRST_HALF"));
    }

    // Each year a range touches has its own holidays: New Year's Day 2027 is free.
    void rangeIntoJanuaryUsesNextYearsHolidays()
    {
        // The 2027 holiday carries a time and a zone, so the count is right only if the date part
        // is read out of it. Christmas lies outside the picked range and must not change anything.
        const QHash<int, QJsonArray> holidays{
            {2026, QJsonArray{QJsonObject{{"date", "2026-12-25"}}}},
            {2027, QJsonArray{QJsonObject{{"date", "2027-01-01T00:00:00Z"}}}}};
        open(QJsonValue(12), holidays);
        // Six calendar days less Friday the 1st and Sunday the 3rd leave 4. If only the holidays
        // of 2026 were used, the result would be 5.
        pickRange(QDate(2026, 12, 30), QDate(2027, 1, 4));
        // 30 and 31 December, the first Saturday and Monday the 4th; the Friday holiday and the
        // Sunday are not deducted.
        QCOMPARE(m_sheet->leaveDays(), std::optional<double>(4));
        QCOMPARE(text("skippedDaysLine"),
                 QStringLiteral("2 days in this range are weekly off/holiday — not deducted."));
        bool askedFor2027 = false;
        // All recorded holiday requests are searched, so the check does not depend on how many
        // years were asked for or in which order.
        for (const RecordedRequest &r : m_backend->requests("GET", hrms("/holidays/")))
            askedFor2027 |= r.query.queryItemValue("year") == QLatin1String("2027");
        QVERIFY(askedFor2027);
    }

    // A year's holidays fail to load: the failure shows with Retry, never a day count that takes
    // no holiday off as if there were none; Retry loads the year and takes the failure away.
    void failedHolidaysOfferRetry()
    {
        // Next year's holidays, asked for when its dates are picked (the sheet opens with this
        // year's, in India's calendar).
        const int next = date_utils::todayIst().year() + 1;
        const QString newYear = QDate(next, 1, 1).toString(Qt::ISODate);
        open(QJsonValue(12), {{next - 1, QJsonArray{QJsonObject{{"date", QDate(next - 1, 12, 25).toString(Qt::ISODate)}}}}});
        // Replaced only after open(), so the year the sheet starts with is loaded and the failure
        // concerns the picked year alone.
        m_backend->on("GET", hrms("/holidays/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Holidays are down"}}));
        // The dates are set directly because pickRange() would wait for a year that cannot arrive
        // while the reply is a 500.
        m_sheet->pickFrom(QDate(next, 1, 1));
        m_sheet->pickTo(QDate(next, 1, 5));
        auto *failure = findChildWidget<ErrorRetryBlock>(m_sheet.get(), "applyHolidaysFailure");
        QVERIFY(failure);
        QVERIFY(waitUntil([&] { return failure->isVisible(); }));
        QVERIFY(failure->message().contains(QStringLiteral("Holidays are down")));
        // A failed year must not be listed as loaded, as the day count would then treat it as a
        // year without holidays.
        QVERIFY(!m_sheet->holidayYears().contains(next));

        // This handler knows next year only; any other year would be answered with an empty list,
        // not with an error.
        leave_own_test::serveHolidaysByYear(*m_backend,
                                            {{next, QJsonArray{QJsonObject{{"date", newYear}}}}});
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return m_sheet->holidayYears().contains(next); }));
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
    }

    // The own profile fails: the weekly off is told as not loaded with Retry, and no day count
    // shows as if Sunday were the weekly off; Retry reads the Wednesday off and counts again.
    void failedWeekOffOffersRetry()
    {
        const QHash<int, QJsonArray> holidays{{2026, QJsonArray{}}, {2027, QJsonArray{}}};
        open(QJsonValue(12), holidays);
        // Only the profile fails in the second load. The holidays still answer, so pickRange() can
        // finish and a missing day count can be put down to the weekly off.
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Profiles are down"}}));
        QSignalSpy loaded(m_sheet.get(), &ApplyLeaveSheet::loaded);
        detachLoad();
        QVERIFY(loaded.count() || loaded.wait());
        // Monday 1 to Friday 5 February 2027.
        pickRange(QDate(2027, 2, 1), QDate(2027, 2, 5));
        auto *failure = findChildWidget<ErrorRetryBlock>(m_sheet.get(), "applyWeekOffFailure");
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        QVERIFY(failure->message().contains(QStringLiteral("Profiles are down")));
        QVERIFY(text("leaveDaysChip").isEmpty());

        // With Sunday as the weekly off, Monday to Friday would count 5 days. The weekday off that
        // is served now falls inside the range and brings it to 4, so the result shows that the
        // retry's answer was used.
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", 2}}));
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
        QCOMPARE(m_sheet->leaveDays(), std::optional<double>(4));
        QVERIFY(!text("leaveDaysChip").isEmpty());
    }

    // Each step repairs what the step before was refused for, so the next click reaches the next
    // rule. The first click has neither dates nor a reason and is told about the dates, which are
    // therefore checked earlier than the reason.
    void refusalsInOrder()
    {
        open(QJsonValue(12), {{2027, QJsonArray{QJsonObject{{"date", "2027-02-03"}}}}});
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(text("applyLeaveError"), QStringLiteral("Pick a leave type and both dates."));
        // Typing clears the shown error.
        typeText(m_sheet.get(), QStringLiteral("leaveReason"), QStringLiteral("x"));
        QCOMPARE(text("applyLeaveError"), QString());
        // A second Saturday and the Sunday after it cost nothing.
        pickRange(QDate(2027, 2, 13), QDate(2027, 2, 14));
        QCOMPARE(text("skippedDaysLine"),
                 QStringLiteral("2 days in this range are weekly off/holiday — not deducted."));
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(text("applyLeaveError"),
                     QStringLiteral("Those dates are all weekly offs or holidays — nothing to "
                                    "apply for."));
        // On a half day only the first date counts, so changing that date is enough and the old
        // end date plays no part. The refusal is worded for a single date.
        m_sheet->setDayPortion(QStringLiteral("SECOND_HALF"));
        m_sheet->pickFrom(QDate(2027, 2, 3)); // the holiday
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(
            text("applyLeaveError"),
            QStringLiteral("That date is a weekly off or holiday — nothing to apply for."));
        m_sheet->pickFrom(QDate(2027, 2, 4));
        // The blanks take the place of the "x" typed earlier. A reason of spaces alone is treated
        // as none, in line with the trimming seen in the sent body.
        typeText(m_sheet.get(), QStringLiteral("leaveReason"), QStringLiteral("   "));
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(text("applyLeaveError"),
                     QStringLiteral("Give a reason for the leave — your approver decides on it."));
        // Counted once at the end for all four refused clicks.
        QCOMPARE(m_backend->requests("POST", hrms("/leave-requests/")).size(), 0);
    }

    // A refusal by the server is shown; the entries stay and the button comes back. A second
    // click while the request is on its way sends nothing.
    void serverRefusalAndDoubleClick()
    {
        open(QJsonValue(12));
        m_backend->on("POST", hrms("/leave-requests/"),
                      FakeBackend::json(400, QJsonObject{{"error", "Overlaps request #12"}}));
        pickRange(QDate(2027, 2, 1), QDate(2027, 2, 2));
        // Holding the reply keeps the request on its way long enough to look at the button. It has
        // to be set before the click, or the answer could arrive first.
        m_backend->hold("POST", hrms("/leave-requests/"));
        submitWithReason(QStringLiteral("Trip"));
        QVERIFY(m_backend->waitForHeld("POST", hrms("/leave-requests/"), 1));
        auto *submit = findChildWidget<QPushButton>(m_sheet.get(), "submitRequest");
        QVERIFY(!submit->isEnabled());
        QCOMPARE(submit->text(), QStringLiteral("Submitting…"));
        // QAbstractButton::click() does nothing on a disabled button, so the disabled state is
        // what stops a second request.
        QMetaObject::invokeMethod(submit, "click");
        m_backend->release("POST", hrms("/leave-requests/"));
        QTRY_COMPARE(text("applyLeaveError"), QStringLiteral("Overlaps request #12"));
        QVERIFY(submit->isEnabled());
        QCOMPARE(m_backend->requests("POST", hrms("/leave-requests/")).size(), 1);
        QCOMPARE(findChildWidget<QPlainTextEdit>(m_sheet.get(), "leaveReason")->toPlainText(),
                 QStringLiteral("Trip"));
    }

    // Opened in a sheet, a sent request closes it with true.
    void sheetClosesWithTrue()
    {
        open(QJsonValue(12));
        // The window is a local, so it is destroyed when the test returns, before cleanup() drops
        // the backend.
        QWidget window;
        window.resize(900, 900);
        window.show();
        // release() ends the unique_ptr's claim on a sheet that is handed to SheetHost, so
        // cleanup() does not delete it. From here on m_sheet is null, which is why the steps below
        // use the plain pointer and not pickRange() or submitWithReason().
        ApplyLeaveSheet *sheet = m_sheet.release();
        SheetHost *host = SheetHost::open(&window, sheet);
        QSignalSpy finished(host, &SheetHost::finished);
        m_sheet.reset();
        sheet->pickFrom(QDate(2027, 2, 1));
        sheet->pickTo(QDate(2027, 2, 1));
        typeText(sheet, QStringLiteral("leaveReason"), QStringLiteral("Trip"));
        click(sheet, QStringLiteral("submitRequest"));
        QVERIFY(finished.count() || finished.wait());
        // The first argument of the first emission is the sheet's result.
        QCOMPARE(finished.first().first().toBool(), true);
    }
};
NORVANE_TEST(TstApplyLeaveSheet)

#include "tst_apply_leave_sheet.moc"
