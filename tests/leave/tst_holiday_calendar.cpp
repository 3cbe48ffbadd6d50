/*
 * Checks the reading of holiday records with a fixed date, then the calendar page with its dialogs
 * in a real window against the fake backend. Page tests build their dates in the current year,
 * because the page opens on that year and asks the server for it. The backend and the edit right
 * are set up before each test, replies are registered next, and only then is the page opened,
 * since opening starts the first load. Many tests then count the recorded requests to tell a
 * reload from a page that merely redrew itself.
 */
#include "core/utils/date_utils.h"
#include "leave_calendar_test_support.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/leave_routes.h"
#include "features/leave/models/holiday_record.h"
#include "features/leave/screens/holiday_bulk_edit_screen.h"
#include "features/leave/screens/holiday_calendar_screen.h"
#include "features/leave/widgets/holiday_edit_dialog.h"

#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;

namespace {

const QString kHolidays = QStringLiteral("/api/hrms/holidays/");
// Taken from India's calendar, as the page's own first request is; around midnight a local date
// could name another year. It is read once, when the program starts.
const int kYear = date_utils::todayIst().year();

QJsonObject holiday(qint64 id, const QString &name, const QString &date,
                    const QString &description = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"date", date}, {"description", description}};
}

// A day that does not exist, such as 29 February in a common year, gives an empty string, as QDate
// does for an invalid date.
QString day(int month, int d, int year = kYear)
{
    return QDate(year, month, d).toString(QStringLiteral("yyyy-MM-dd"));
}

// findChildren() does not look at visibility, so an empty list means that the cards are gone and
// not only hidden.
QStringList cardNames(const QWidget *root)
{
    QStringList names;
    for (auto *card : root->findChildren<WfCard *>(QStringLiteral("holidayCard")))
        names << child<QLabel>(card, QStringLiteral("holidayName"))->text();
    return names;
}

} // namespace

// Reading the holiday list: dates, what is still to come and the months.
class TstHolidayRecord : public QObject
{
    Q_OBJECT

private slots:
    void upcomingAndMonths()
    {
        const QDate today(2025, 8, 15);
        // The day before today, today with a time attached, an unreadable date and a date sent as
        // a number cover the edges of both functions. The number is not read as 1 January, or that
        // month would turn up below.
        const QList<QJsonObject> list{holiday(1, "Diwali", "2025-10-20"),
                                      holiday(2, "Today", "2025-08-15T00:00:00Z"),
                                      holiday(3, "Past", "2025-08-14"),
                                      holiday(4, "Undated", "someday"),
                                      holiday(5, "Earlier in October", "2025-10-02"),
                                      QJsonObject{{"name", "Numeric"}, {"date", 20250101}}};
        // Diwali, today's holiday and 2 October count. Today is included, the 14th is not, and the
        // two without a readable date are left out of the count and of the months.
        QCOMPARE(holiday_record::upcomingCount(list, today), 3);
        const auto months = holiday_record::byMonth(list);
        QCOMPARE(months.size(), 2);
        QCOMPARE(months.at(0).month, 8);
        QCOMPARE(months.at(1).month, 10);
        // The server's order inside a month, even when a later card is earlier in the month.
        QCOMPARE(months.at(1).holidays.at(0).value("name").toString(), QStringLiteral("Diwali"));
        // 20 October 2025 is a Monday, and the spaces around the description are cut. With neither
        // a date nor a description the line is empty, with no bullet left over.
        QCOMPARE(holiday_record::cardLine(holiday(1, "Diwali", "2025-10-20", "  Festival ")),
                 QStringLiteral("Monday • Festival"));
        QCOMPARE(holiday_record::cardLine(holiday(1, "x", "bad", "")), QString());
        QCOMPARE(holiday_record::upcomingChip(0, 0), QStringLiteral("Nothing declared"));
        QCOMPARE(holiday_record::upcomingChip(2, 5), QStringLiteral("2 of 5 still to come"));
    }
};
NORVANE_TEST(TstHolidayRecord)

// The holiday calendar page: list, rights, the add/edit dialog, delete, failed loads and the
// year's editor.
class TstHolidayCalendar : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;

    // Register the first reply before calling this, because the page asks for its year while it
    // opens. The default width is enough for two columns of cards. Null means that the window did
    // not open.
    HolidayCalendarScreen *open(QSize size = {1200, 800})
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(size, [](Navigator &n) { registerLeaveCalendarRoutes(n); }))
            return nullptr;
        return m_fx->push<HolidayCalendarScreen>(leave_routes::holidays());
    }

    // Gives null if no dialog appears or if it is of another class, so callers verify the result
    // first.
    HolidayEditDialog *openAddDialog(HolidayCalendarScreen *screen)
    {
        click(screen, QStringLiteral("addHoliday"));
        return qobject_cast<HolidayEditDialog *>(
            waitForDialog(QStringLiteral("holidayEditDialog")));
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // A test that needs fewer rights calls grant() again before it opens the page.
        leave_test::grant({"hrms_holidays_edit"});
    }
    void cleanup()
    {
        // The window is closed before the backend goes, so a page that is still loading does not
        // outlive its server.
        m_fx.reset();
        m_backend.reset();
    }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(1, "Old", day(1, 26))}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->holidays().size(), 1);
        // Stepping to the next year starts the load that runs too long. The late answer holds one
        // holiday, so an empty list shows that it was dropped, and the unset loaded flag shows
        // that the new year does not count as read.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend,
            {"GET", kHolidays, FakeBackend::json(200, QJsonArray{holiday(2, "Late", day(3, 8))}),
             screen->state(), [screen] { screen->stepYear(1); },
             [screen] { return screen->holidays().isEmpty() && !screen->yearLoaded(); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        m_backend->on("GET", kHolidays, FakeBackend::json(200, QJsonArray{}));
        auto *screen = open();
        QVERIFY(screen);
        // The opening load must be over first, or it would be a third answer among the two that
        // the check sets against each other.
        QTRY_VERIFY(!screen->isLoading());
        // The older answer has two holidays and the newer one has one, so a single row named "New"
        // tells which of them the page kept. The page must also have stopped loading.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kHolidays,
             FakeBackend::json(200, QJsonArray{holiday(1, "Old", day(1, 26)),
                                               holiday(2, "Older", day(8, 15))}),
             FakeBackend::json(200, QJsonArray{holiday(3, "New", day(10, 2))}),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && screen->holidays().size() == 1 &&
                        screen->holidays().first().value("name").toString() == QLatin1String("New");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void listsTheYearByMonth()
    {
        const QString today = date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(1, "Later", day(12, 25)),
                                                        holiday(2, "Today", today),
                                                        holiday(3, "Undated", "tbd")}));
        auto *screen = open();
        QVERIFY(screen);
        // The whole query is compared, so the year has to be the only parameter.
        QCOMPARE(m_backend->requests("GET", kHolidays).first().query.toString(),
                 QStringLiteral("year=%1").arg(kYear));
        QVERIFY(showsText(screen, QStringLiteral("DECLARED")));
        // Three holidays are served and two get a card; one without a readable date has no month
        // to stand under.
        QCOMPARE(screen->findChildren<WfCard *>(QStringLiteral("holidayCard")).size(), 2);
        QVERIFY(!cardNames(screen).contains(QStringLiteral("Undated")));
        // Today's holiday is still to come.
        for (auto *card : screen->findChildren<WfCard *>(QStringLiteral("holidayCard")))
            if (showsText(card, QStringLiteral("Today")))
                QVERIFY(card->findChild<QWidget *>(QStringLiteral("upcomingPill")));
        // Two columns at 1200 wide and one at 879, so the change lies between these widths.
        QCOMPARE(screen->columns(), 2);
        m_fx->window->resize(879, 800);
        QTRY_COMPARE(screen->columns(), 1);
    }

    // Typed words are not dropped without asking; an untouched dialog closes at once. A past
    // holiday is shown faded without a graphics effect.
    void holidayDialogAsksBeforeDroppingTypedWords()
    {
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(1, "New Year", day(1, 1))}));
        auto *screen = open();
        QVERIFY(screen);
        // The edit right reaches the page after it opens, so it is waited for before the add
        // button is used.
        QTRY_VERIFY(screen->mayEdit());
        for (auto *card : screen->findChildren<WfCard *>(QStringLiteral("holidayCard"))) {
            QVERIFY(!card->graphicsEffect());
            // New Year's Day is past on every day of the year but 1 January itself. The card's own
            // property is therefore compared with the veil, and no fixed answer is assumed.
            const bool past = card->property("past").toBool();
            QCOMPARE(bool(card->findChild<QWidget *>(QStringLiteral("hrDimVeil"))), past);
        }
        HolidayEditDialog *dialog = openAddDialog(screen);
        QVERIFY(dialog);
        click(dialog, QStringLiteral("wfCancel"));
        QTRY_VERIFY(!openDialog(QStringLiteral("holidayEditDialog")));
        // With nothing typed there is nothing to lose, so the question must not appear at all.
        QVERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));

        dialog = openAddDialog(screen);
        QVERIFY(dialog);
        auto *name = child<QLineEdit>(dialog, QStringLiteral("holidayName"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Holi"));
        click(dialog, QStringLiteral("wfCancel"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardKeep"));
        QTRY_VERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));
        QTest::qWait(50); // the answer reaches the guard
        // Choosing to keep closes only the question; the dialog below it stays open with the typed
        // name.
        QVERIFY(openDialog(QStringLiteral("holidayEditDialog")));
        QCOMPARE(name->text(), QStringLiteral("Holi"));
        click(dialog, QStringLiteral("wfCancel"));
        ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QTRY_VERIFY(!openDialog(QStringLiteral("holidayEditDialog")));
        QCOMPARE(m_backend->requests("POST", kHolidays).size(), 0);
    }

    // Without the edit right the buttons are absent, not just disabled. The empty year is used
    // because that is where an offer to plan the year would be shown.
    void readOnlyWithoutTheRight()
    {
        leave_test::grant({"hrms_holidays_view"});
        m_backend->on("GET", kHolidays, FakeBackend::json(200, QJsonArray{}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(!screen->mayEdit());
        QVERIFY(showsText(screen, QStringLiteral("Nothing has been published for this year yet.")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("addHoliday")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("editAllMonths")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("planYear")));
    }

    // Two refusals come before the save: a name of blanks, then a proper name without a date. Each
    // leaves the dialog open with its entries and sends nothing.
    void refusedEntryKeepsWhatWasTyped()
    {
        m_backend->on("GET", kHolidays, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", kHolidays, FakeBackend::json(201, holiday(9, "Diwali", day(10, 20))));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit());
        HolidayEditDialog *dialog = openAddDialog(screen);
        QVERIFY(dialog);
        // The dates on offer run from the start of the year two before the one shown to the end of
        // the year two after it.
        QCOMPARE(dialog->firstDate(), QDate(kYear - 2, 1, 1));
        QCOMPARE(dialog->lastDate(), QDate(kYear + 2, 12, 31));
        typeText(dialog, QStringLiteral("holidayName"), QStringLiteral("   "));
        typeText(dialog, QStringLiteral("holidayDescription"), QStringLiteral("Lights"));
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Name and date are required")));
        QVERIFY(openDialog(QStringLiteral("holidayEditDialog")));
        // A name but no date is refused the same way, and nothing was sent.
        typeText(dialog, QStringLiteral("holidayName"), QStringLiteral("Diwali"));
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(openDialog(QStringLiteral("holidayEditDialog")));
        QCOMPARE(m_backend->requests("POST", kHolidays).size(), 0);
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("holidayDescription"))->text(),
                 QStringLiteral("Lights"));

        // Created only now, so the refused attempts cannot be mistaken for the finished save.
        QSignalSpy saved(screen, &HolidayCalendarScreen::saveFinished);
        dialog->setDate(QDate(kYear, 10, 20));
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(saved.wait());
        const QJsonObject body = m_backend->requests("POST", kHolidays).first().json().toObject();
        QCOMPARE(body, (QJsonObject{
                           {"name", "Diwali"}, {"date", day(10, 20)}, {"description", "Lights"}}));
        QTRY_VERIFY(!openDialog(QStringLiteral("holidayEditDialog")));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Holiday added")));
        // One request from opening the page and one from reading the year again after the save.
        QCOMPARE(m_backend->requests("GET", kHolidays).size(), 2);
    }

    void savingIntoNextYearShowsThatYear()
    {
        m_backend->on("GET", kHolidays, FakeBackend::json(200, QJsonArray{}));
        // The reply is an empty object, so the year the page moves to can only come from the date
        // entered in the dialog.
        m_backend->on("POST", kHolidays, FakeBackend::json(201, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit());
        HolidayEditDialog *dialog = openAddDialog(screen);
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("holidayName"), QStringLiteral("New Year"));
        dialog->setDate(QDate(kYear + 1, 1, 1));
        QSignalSpy saved(screen, &HolidayCalendarScreen::saveFinished);
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(saved.wait());
        QCOMPARE(screen->year(), kYear + 1);
        QCOMPARE(m_backend->requests("GET", kHolidays).last().query.toString(),
                 QStringLiteral("year=%1").arg(kYear + 1));
    }

    // A refusal by the server is treated like one by the dialog: the changed name stays and the
    // button can be pressed again.
    void failedSaveKeepsTheDialog()
    {
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(4, "Holi", day(3, 14))}));
        // Errors arrive as lists under the name of their field, and the message shown puts that
        // name in front: "date: Already a holiday".
        m_backend->on(
            "PUT", "/api/hrms/holidays/4/",
            FakeBackend::json(400, QJsonObject{{"date", QJsonArray{"Already a holiday"}}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit());
        QSignalSpy saved(screen, &HolidayCalendarScreen::saveFinished);
        screen->openEditor(holiday(4, "Holi", day(3, 14)));
        auto *dialog =
            qobject_cast<HolidayEditDialog *>(waitForDialog(QStringLiteral("holidayEditDialog")));
        QVERIFY(dialog);
        QCOMPARE(child<QPushButton>(dialog, QStringLiteral("wfSubmit"))->text(),
                 QStringLiteral("Save changes"));
        typeText(dialog, QStringLiteral("holidayName"), QStringLiteral("Holi (Dhulandi)"));
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(saved.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("date: Already a holiday")));
        QVERIFY(openDialog(QStringLiteral("holidayEditDialog")));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("holidayName"))->text(),
                 QStringLiteral("Holi (Dhulandi)"));
        QVERIFY(child<QPushButton>(dialog, QStringLiteral("wfSubmit"))->isEnabled());
        // Still only the request from opening, as a failed save changes nothing that would need
        // reading again.
        QCOMPARE(m_backend->requests("GET", kHolidays).size(), 1);
    }

    void deleteAsksThenTakesA204()
    {
        // The first list is for opening the page, the empty one for the reload that follows the
        // delete. The card disappears because of that second answer.
        m_backend->onSequence("GET", kHolidays,
                              {FakeBackend::json(200, QJsonArray{holiday(4, "Holi", day(3, 14))}),
                               FakeBackend::json(200, QJsonArray{})});
        // A 204 has no body, so the delete has to count as done without any JSON to read.
        m_backend->on("DELETE", "/api/hrms/holidays/4/", FakeBackend::empty(204));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit());
        screen->deleteHoliday(holiday(4, "Holi", day(3, 14)));
        QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, QStringLiteral("\"Holi\" will be removed from the calendar.")));
        click(confirm, QStringLiteral("wfCancel"));
        QTRY_VERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        // Cancelling the question must not reach the server; the delete is asked for anew below.
        QCOMPARE(m_backend->requests("DELETE", "/api/hrms/holidays/4/").size(), 0);

        QSignalSpy deleted(screen, &HolidayCalendarScreen::deleteFinished);
        screen->deleteHoliday(holiday(4, "Holi", day(3, 14)));
        confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfConfirmButton"));
        QVERIFY(deleted.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Holiday deleted")));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->findChildren<WfCard *>(QStringLiteral("holidayCard")).size(), 0);
    }

    // The year's editor works from the list the page hands over, so one opened after a failed load
    // would start without the holidays that exist. The page therefore blocks it until the year has
    // been read.
    void failedLoadOffersRetryNeverTheYearEditor()
    {
        m_backend->onSequence("GET", kHolidays,
                              {FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
                               FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14))})});
        auto *screen = open();
        QVERIFY(screen);
        // With the right in place, the missing and disabled buttons below can be put down to the
        // failed load.
        QTRY_VERIFY(screen->mayEdit());
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->state()->message().contains(QStringLiteral("Server down")));
        QVERIFY(screen->error());
        // A year that could not be read must not look like a year with nothing declared.
        QVERIFY(!findChildWidget(screen, QStringLiteral("holidayEmpty")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("planYear")));
        QVERIFY(!child<QWidget>(screen, QStringLiteral("editAllMonths"))->isEnabled());
        // Called directly, past the disabled button, so the method itself has to refuse. The short
        // wait lets queued events run, so that a page change would show.
        screen->openBulkEditor();
        QTest::qWait(0);
        QCOMPARE(m_fx->nav->currentRoute(), leave_routes::holidays());

        QSignalSpy loaded(screen, &HolidayCalendarScreen::loadFinished);
        // Emits the signal the view uses to ask for a retry, without going through its button.
        emit screen->state()->retryRequested();
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<QWidget>(screen, QStringLiteral("editAllMonths"))->isEnabled());
    }

    // A failed or wrongly shaped answer for another year never shows the year loaded before.
    void failureHidesTheEarlierYear_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Down"}});
        // A 200 whose body is not a list is as much a failure as a 500; read as an empty year it
        // would hide that the holidays are unknown.
        QTest::newRow("object, not a list") << 200 << QJsonValue(QJsonObject{{"results", 1}});
        QTest::newRow("text, not a list") << 200 << QJsonValue(QStringLiteral("ok"));
    }
    void failureHidesTheEarlierYear()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend->onSequence("GET", kHolidays,
                              {FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14))}),
                               FakeBackend::json(status, answer)});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(cardNames(screen), QStringList{QStringLiteral("Holi")});
        QSignalSpy loaded(screen, &HolidayCalendarScreen::loadFinished);
        // The first answer belongs to this year and the second to the next, so leaving the old
        // cards on show would put them under the wrong year.
        screen->stepYear(1);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->holidays().isEmpty());
        QVERIFY(cardNames(screen).isEmpty());
        QVERIFY(!screen->yearLoaded());
        QVERIFY(!child<QWidget>(screen, QStringLiteral("editAllMonths"))->isEnabled());
    }

    // A failed reload of the year on show keeps its months and figures under the not-current
    // notice; Try again brings them back current.
    void failedReloadKeepsTheYear()
    {
        // Three answers in turn: the opening load, the failed reload and the retry. The last has
        // one holiday more, so two cards at the end can only come from fresh data.
        m_backend->onSequence(
            "GET", kHolidays,
            {FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14))}),
             FakeBackend::json(500, QJsonObject{{"detail", "Down"}}),
             FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14)),
                                               holiday(2, "Diwali", day(10, 20))})});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(cardNames(screen), QStringList{QStringLiteral("Holi")});
        QSignalSpy loaded(screen, &HolidayCalendarScreen::loadFinished);
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        // Stale and not Failed, because the year on show is the one that was asked for again, so
        // its cards are still the right ones to keep.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(cardNames(screen), QStringList{QStringLiteral("Holi")});
        QVERIFY(showsText(screen, QStringLiteral("DECLARED")));
        QVERIFY(child<QWidget>(screen, QStringLiteral("yearChip"))->isVisible());
        QVERIFY(child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());

        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(cardNames(screen).size(), 2);
        // The notice may be gone or only hidden; either will do.
        QVERIFY(!findChildWidget(screen, QStringLiteral("loadedStateStale")) ||
                !child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        const auto asked = m_backend->requests("GET", kHolidays);
        QCOMPARE(asked.size(), 3);
        // Trying again must ask for the same year as the first load.
        QCOMPARE(asked.at(2).query.query(), asked.at(0).query.query());
    }

    // Holidays without a readable id cannot be edited or deleted: skipped and counted.
    void holidaysWithoutAnIdAreCounted()
    {
        // Three of the four entries cannot be used: one without an id, one whose id is the text
        // "x", and a bare number in place of an object. The page and its state view must both
        // report 3.
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14)),
                                                        QJsonObject{{"name", "No id"},
                                                                    {"date", day(4, 1)}},
                                                        QJsonObject{{"id", "x"},
                                                                    {"name", "Bad id"},
                                                                    {"date", day(4, 2)}},
                                                        QJsonValue(7)}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(cardNames(screen), QStringList{QStringLiteral("Holi")});
        QCOMPARE(screen->skipped(), 3);
        QCOMPARE(screen->state()->skipped(), 3);
        QVERIFY(showsText(screen, LoadedStateView::skippedText(3)));
    }

    // Follows the list from the calendar to the editor and back. The single row in the editor's
    // plan shows that the list was handed over, and the save has to bring the calendar back and
    // make it read the year again.
    void yearEditorGetsTheListAndItsSaveReloads()
    {
        m_backend->on("GET", kHolidays,
                      FakeBackend::json(200, QJsonArray{holiday(1, "Holi", day(3, 14))}));
        m_backend->on("POST", "/api/hrms/holidays/bulk/",
                      FakeBackend::json(200, QJsonObject{{"created", 1}, {"updated", 1}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit());
        click(screen, QStringLiteral("editAllMonths"));
        auto *editor = m_fx->waitForPage<HolidayBulkEditScreen>();
        QVERIFY(editor);
        QCOMPARE(editor->plan().rowCount(), 1);
        // Listens to the calendar page below the editor, and is created after the opening load so
        // that only the reload can set it off.
        QSignalSpy loaded(screen, &HolidayCalendarScreen::loadFinished);
        editor->toggleDay(QDate(kYear, 3, 15));
        click(editor, QStringLiteral("saveYear"));
        QVERIFY(loaded.wait());
        QCOMPARE(m_fx->nav->currentRoute(), leave_routes::holidays());
        // The figures come from the server's reply: one added and one updated, though the test
        // itself only adds 15 March.
        QVERIFY(m_fx->waitForSnack(QStringLiteral("%1: 1 added, 1 updated").arg(kYear)));
        QCOMPARE(m_backend->requests("GET", kHolidays).size(), 2);
    }
};
NORVANE_TEST(TstHolidayCalendar)
#include "tst_holiday_calendar.moc"
