/*
 * Drives a ShortLeaveSheet against a FakeBackend and checks both what the user sees and what is
 * posted. open() sets the backend's answers, shows the sheet and waits for its first load; pick()
 * sets a date and waits for that year's holidays; error() and dayOffShown() then read the labels.
 * The retry tests replace an answer while the sheet is open, to go from failure to success. An
 * answer must be in place before the load or click that asks for it.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "leave_own_backend.h"

#include "core/widgets/error_retry_block.h"
#include "features/leave/widgets/short_leave_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using leave_own_test::hrms;
using namespace norvane::test;

// The short-leave sheet: working days only, the fixed lengths, and what it sends.
class TstShortLeaveSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is destroyed first and never outlives the server it talks
    // to.
    std::unique_ptr<ShortLeaveSheet> m_sheet;

    // weekOff goes into the profile answer as it stands, and a null value is a profile with no day
    // set. holidays maps a year to the holiday objects served for it.
    void open(const QJsonValue &weekOff, const QHash<int, QJsonArray> &holidays = {})
    {
        m_backend = signedInBackend();
        leave_own_test::serveHolidaysByYear(*m_backend, holidays);
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", weekOff}}));
        m_backend->on("POST", hrms("/short-leaves/"), FakeBackend::json(201, QJsonObject{}));
        m_sheet = std::make_unique<ShortLeaveSheet>();
        m_sheet->resize(520, 700);
        // isVisible() is true only when the parents are shown too; without show() the label checks
        // would find each label hidden.
        m_sheet->show();
        QSignalSpy loaded(m_sheet.get(), &ShortLeaveSheet::loaded);
        QCoro::Task<> load = m_sheet->load();
        // The load may finish before wait() starts, and wait() looks only for a new signal, so the
        // count has to be tested first.
        QVERIFY(loaded.count() || loaded.wait());
    }
    QString error() const
    {
        auto *label = findChildWidget<QLabel>(m_sheet.get(), "shortLeaveError");
        return label->isVisible() ? label->text() : QString();
    }
    bool dayOffShown() const
    {
        return findChildWidget<QLabel>(m_sheet.get(), "dayOffLine")->isVisible();
    }
    // Holidays are kept by year. Waiting until the date's year is listed keeps the caller from
    // checking the day-off line before its holidays are known.
    void pick(const QDate &date)
    {
        m_sheet->pickDate(date);
        QVERIFY(waitUntil([&] { return m_sheet->holidayYears().contains(date.year()); }));
    }

private slots:
    void cleanup()
    {
        m_sheet.reset();
        m_backend.reset();
    }

    void freshSheetAsksForTheDate()
    {
        open(QJsonValue());
        QVERIFY(findChildWidget<QPushButton>(m_sheet.get(), "kind_LATE_ARRIVAL")->isChecked());
        QVERIFY(findChildWidget<QPushButton>(m_sheet.get(), "length_60")->isChecked());
        // Neither a date nor a reason has been given; the date is the one asked for first.
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(error(), QStringLiteral("Pick the date."));
        QCOMPARE(m_backend->requests("POST", hrms("/short-leaves/")).size(), 0);
    }

    // Friday off (the profile's "4"): a Friday is refused, a Sunday goes with 90 minutes.
    void weekOffFromTheProfile()
    {
        // "4" has to come out as Friday, so the profile counts its days from Monday as 0.
        open(QJsonValue("4"), {{2027, QJsonArray{QJsonObject{{"date", "2027-02-10"}}}}});
        typeText(m_sheet.get(), QStringLiteral("shortLeaveReason"), QStringLiteral("Flat tyre"));
        // Each date is refused on its own ground: 5 February 2027 is the Friday off, the 13th is
        // the month's second Saturday, and the 10th is a Wednesday served as a holiday.
        for (const QDate &off : {QDate(2027, 2, 5), QDate(2027, 2, 13), QDate(2027, 2, 10)}) {
            pick(off);
            QVERIFY2(dayOffShown(), qPrintable(off.toString()));
            click(m_sheet.get(), QStringLiteral("submitRequest"));
            QTRY_COMPARE(error(), QStringLiteral("That date is a weekly off or holiday."));
        }
        // The three refusals happen in the sheet itself, before a request is made.
        QCOMPARE(m_backend->requests("POST", hrms("/short-leaves/")).size(), 0);
        pick(QDate(2027, 2, 7)); // a Sunday works for this employee
        QVERIFY(!dayOffShown());
        click(m_sheet.get(), QStringLiteral("kind_EARLY_DEPARTURE"));
        QCOMPARE(findChildWidget<QLabel>(m_sheet.get(), "lengthCaption")->text(),
                 QStringLiteral("Leaving early by"));
        click(m_sheet.get(), QStringLiteral("length_90"));
        QCOMPARE(findChildWidget<QPushButton>(m_sheet.get(), "length_90")->text(),
                 QStringLiteral("1h 30m"));
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QVERIFY(m_backend->waitForRequests("POST", hrms("/short-leaves/"), 1));
        // The whole object is compared, so an extra or missing key fails too. The minutes go out
        // as a number and the date in ISO form.
        QCOMPARE(m_backend->requests("POST", hrms("/short-leaves/")).first().json().toObject(),
                 (QJsonObject{{"date", "2027-02-07"},
                              {"kind", "EARLY_DEPARTURE"},
                              {"minutes", 90},
                              {"reason", "Flat tyre"}}));
    }

    // The own profile fails: the weekly off is told as not loaded with Retry; Retry reads the
    // Friday off and a Friday is refused.
    void failedWeekOffOffersRetry()
    {
        open(QJsonValue(), {{2027, QJsonArray{}}});
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Profiles are down"}}));
        // open() has already completed one good load, so this second load needs a spy of its own
        // to be told apart from it.
        QSignalSpy loaded(m_sheet.get(), &ShortLeaveSheet::loaded);
        QCoro::Task<> load = m_sheet->load();
        QVERIFY(loaded.count() || loaded.wait());
        auto *failure = findChildWidget<ErrorRetryBlock>(m_sheet.get(), "shortWeekOffFailure");
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        QVERIFY(failure->message().contains(QStringLiteral("Profiles are down")));

        // The good answer must be in place before the click, because Retry asks again at once.
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", "4"}}));
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
        pick(QDate(2027, 2, 5));
        QVERIFY(dayOffShown());
    }

    // Holidays that fail to load show their failure with Retry under the date, never a date
    // passed as if there were no holidays; Retry loads them and the refused holiday shows.
    void failedHolidaysOfferRetry()
    {
        // open() is not used here, since it serves the holidays properly from the start and this
        // test needs the first read to fail.
        m_backend = signedInBackend();
        m_backend->on("GET", hrms("/holidays/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Holidays are down"}}));
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", QJsonValue()}}));
        m_sheet = std::make_unique<ShortLeaveSheet>();
        m_sheet->resize(520, 700);
        m_sheet->show();
        QSignalSpy loaded(m_sheet.get(), &ShortLeaveSheet::loaded);
        QCoro::Task<> load = m_sheet->load();
        QVERIFY(loaded.count() || loaded.wait());
        auto *failure = findChildWidget<ErrorRetryBlock>(m_sheet.get(), "shortHolidaysFailure");
        QVERIFY(failure && failure->isVisible());
        QVERIFY2(failure->message().contains(QStringLiteral("Holidays are down")),
                 qPrintable(failure->message()));

        // From here on the holidays can be read, with Wednesday the 10th among them; the profile
        // sets no day off, so the holiday alone can make that date refused.
        leave_own_test::serveHolidaysByYear(
            *m_backend, {{2027, QJsonArray{QJsonObject{{"date", "2027-02-10"}}}}});
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
        pick(QDate(2027, 2, 10));
        QVERIFY(dayOffShown());
    }

    void lengthsAndReason()
    {
        open(QJsonValue());
        m_sheet->setMinutes(150); // not offered: the length stays
        QCOMPARE(m_sheet->minutes(), 60);
        // A Monday with no holidays served, so the date passes and the reason is what gets
        // refused.
        pick(QDate(2027, 2, 8));
        // Spaces alone count as no reason.
        typeText(m_sheet.get(), QStringLiteral("shortLeaveReason"), QStringLiteral("   "));
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        QTRY_COMPARE(error(), QStringLiteral("Short leave is for emergencies — give a reason."));
        // The answer to the POST is changed only now, because the refused click above sends
        // nothing.
        m_backend->on("POST", hrms("/short-leaves/"),
                      FakeBackend::json(401, QJsonObject{{"detail", "x"}}));
        typeText(m_sheet.get(), QStringLiteral("shortLeaveReason"), QStringLiteral("Fever"));
        click(m_sheet.get(), QStringLiteral("submitRequest"));
        // A 401 shows the session text in place of the server's detail "x".
        QTRY_COMPARE(error(), QStringLiteral("Session expired. Please log in again."));
        // The button works again after a failed send, so the user can retry without reopening the
        // sheet.
        QVERIFY(findChildWidget<QPushButton>(m_sheet.get(), "submitRequest")->isEnabled());
    }
};
NORVANE_TEST(TstShortLeaveSheet)

#include "tst_short_leave_sheet.moc"
