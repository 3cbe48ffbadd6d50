/*
 * Checks the year's holiday editor on two levels: the plan that holds the rows and builds the
 * request, and the page that shows month grids and posts the plan. The plan tests need neither
 * window nor server and pass today's date in, so their results do not change with the calendar.
 * The page tests open a window with a home route below the editor, act on buttons and fields, and
 * compare the posted body with what the plan tests lead one to expect. Both use the same list of
 * known holidays for 2025.
 */
#include "leave_calendar_test_support.h"
#include "support/app_look.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/leave_guard.h"
#include "features/leave/leave_routes.h"
#include "features/leave/models/holiday_bulk_plan.h"
#include "features/leave/screens/holiday_bulk_edit_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kBulk = QStringLiteral("/api/hrms/holidays/bulk/");

// The id is a JSON value so that a test can send it as text. A description left undefined omits
// the key altogether, which is not the same as sending an empty one.
QJsonObject holiday(const QJsonValue &id, const QString &name, const QString &date,
                    const QJsonValue &description = QJsonValue::Undefined)
{
    QJsonObject o{{"id", id}, {"name", name}, {"date", date}};
    if (!description.isUndefined())
        o.insert("description", description);
    return o;
}

// Five entries of which three belong to a 2025 plan: Diwali, Holi and Gandhi Jayanti. The one from
// 2024 and the one dated "tbd" have to be left out. The October entries are listed out of date
// order on purpose.
QList<QJsonObject> known()
{
    return {holiday(7, "Diwali", "2025-10-20", "Lights"), holiday("5", "Holi", "2025-03-14"),
            holiday(9, "Old", "2024-12-25"), holiday(10, "Undated", "tbd"),
            holiday(11, "Gandhi Jayanti", "2025-10-02T00:00:00Z")};
}

} // namespace

// What the year's editor holds and the request it builds.
class TstHolidayBulkPlan : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheYearFromTheKnownList()
    {
        const HolidayBulkPlan plan(2025, known(), QDate(2025, 6, 1));
        QCOMPARE(plan.rowCount(), 3);
        // The months open at the start are those that have a holiday of the year.
        QCOMPARE(plan.openMonths(), (QSet<int>{3, 10}));
        // Sorted by date inside the month; an id sent as text still counts.
        QCOMPARE(plan.rows(10).first().name, QStringLiteral("Gandhi Jayanti"));
        QCOMPARE(plan.rows(3).first().id, std::optional<qint64>(5));
        // Leaving out foreign and undated entries, sorting, and reading the text id as a number do
        // not count as edits.
        QVERIFY(!plan.isChanged());
        const QJsonArray payload = plan.payload();
        QCOMPARE(payload.size(), 3);
        // Rows go out in date order over the whole year, so Holi in March is first and Diwali on
        // 20 October last. The text id "5" is sent as the number 5, and a missing description as
        // an empty string.
        QCOMPARE(payload.at(0).toObject(),
                 (QJsonObject{
                     {"id", 5}, {"name", "Holi"}, {"date", "2025-03-14"}, {"description", ""}}));
        QCOMPARE(payload.at(2).toObject().value("description").toString(),
                 QStringLiteral("Lights"));
    }

    // With no holiday to open a month for, the plan still opens one: the month of today if the
    // year is the current one, otherwise January. With today at 1 June 2025 that gives 6 for 2025
    // and 1 for 2026.
    void openMonthWithNothingDeclared_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("open");
        QTest::newRow("this year opens today's month") << 2025 << 6;
        QTest::newRow("another year opens January") << 2026 << 1;
    }
    void openMonthWithNothingDeclared()
    {
        QFETCH(int, year);
        QFETCH(int, open);
        const HolidayBulkPlan plan(year, {}, QDate(2025, 6, 1));
        QCOMPARE(plan.openMonths(), QSet<int>{open});
    }

    // Follows one plan through a series of edits, so each check builds on the rows left by the
    // steps before it.
    void editsAndDeletedIds()
    {
        HolidayBulkPlan plan(2025, known(), QDate(2025, 6, 1));
        plan.toggleDay(QDate(2025, 1, 26));
        // The arguments are the month, the row's place within that month and the new name. A blank
        // name is not refused; it is sent as "Holiday".
        plan.setName(1, 0, "   ");
        // January sorts before March, so the new row is first. It has no id key, which marks it as
        // new for the server.
        QCOMPARE(plan.payload().first().toObject(),
                 (QJsonObject{{"name", "Holiday"}, {"date", "2025-01-26"}, {"description", ""}}));
        // A date added here and removed again leaves no trace.
        plan.toggleDay(QDate(2025, 1, 26));
        QVERIFY(plan.deletedIds().isEmpty());
        // A server holiday removed and tapped again: its id is deleted, the date comes back new.
        plan.toggleDay(QDate(2025, 3, 14));
        plan.toggleDay(QDate(2025, 3, 14));
        // Tapping the date a second time does not revive the old row: id 5 stays on the list to
        // delete, and the row for 14 March is sent without an id.
        QCOMPARE(plan.deletedIds(), QList<qint64>{5});
        QVERIFY(!plan.payload().first().toObject().contains("id"));
        plan.clearMonth(10);
        // Clearing October adds its ids behind the 5 already there, in date order: 11 for the 2nd,
        // then 7 for the 20th. The row left over is the one added again in March.
        QCOMPARE(plan.deletedIds(), (QList<qint64>{5, 11, 7}));
        QCOMPARE(plan.rowCount(), 1);
        QVERIFY(plan.isChanged());
        // Other years are never touched.
        plan.toggleDay(QDate(2024, 12, 25));
        QCOMPARE(plan.rowCount(), 1);
    }

    // Counts that are zero or missing are left out of the sentence, and if none remains it says
    // that there was nothing to save. Only the count 1 takes the singular.
    void wording()
    {
        QCOMPARE(HolidayBulkPlan::outcome(2025, {{"created", 2}, {"updated", 0}, {"deleted", 1}}),
                 QStringLiteral("2025: 2 added, 1 removed"));
        QCOMPARE(HolidayBulkPlan::outcome(2025, {{"created", 0}}),
                 QStringLiteral("Nothing to save"));
        QCOMPARE(HolidayBulkPlan::selectedText(0), QStringLiteral("0 holidays selected"));
        QCOMPARE(HolidayBulkPlan::selectedText(1), QStringLiteral("1 holiday selected"));
    }
};
NORVANE_TEST(TstHolidayBulkPlan)

// The year's editor page: grids, saving, leaving.
class TstHolidayBulkEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;

    // Returns null when the window cannot be opened, so callers check the result before using it.
    // The year is fixed at 2025, and the holidays passed in should be of that year, since a plan
    // leaves out others.
    HolidayBulkEditScreen *open(const QList<QJsonObject> &holidays)
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(
                {1100, 900},
                [](Navigator &n) {
                    registerLeaveCalendarRoutes(n);
                    // The home route gives back and a finished save a page to return to.
                    n.registerRoute("/home", [](const QVariantMap &) { return new QWidget; });
                },
                "/home"))
            return nullptr;
        QJsonArray list;
        for (const QJsonObject &h : holidays)
            list.append(h);
        return m_fx->push<HolidayBulkEditScreen>(
            HolidayBulkEditScreen::route(),
            {{"year", 2025}, {"holidays", QVariant::fromValue(list)}});
    }

private slots:
    void init()
    {
        // A new backend for each test also means an empty record, so the counts of posted requests
        // start from zero.
        m_backend = signedInBackend();
        leave_test::grant({"hrms_holidays_edit"});
    }
    void cleanup()
    {
        // The window with its pages goes first, while the backend they may still be using is
        // alive.
        m_fx.reset();
        m_backend.reset();
    }

    // The expected blanks fill whole weeks: June has 0 before, 30 days and 5 after, and February
    // has 6 before, 28 days and 1 after, 35 cells each.
    void gridStartsOnSunday()
    {
        // One holiday in each of the two months makes both start open, so that their grids are
        // there to be looked at.
        auto *screen = open({holiday(1, "A", "2025-06-10"), holiday(2, "B", "2025-02-10")});
        QVERIFY(screen);
        // June 2025 begins on a Sunday, February 2025 on a Saturday.
        QWidget *june = child<QWidget>(screen, QStringLiteral("month-6"));
        QWidget *february = child<QWidget>(screen, QStringLiteral("month-2"));
        QCOMPARE(child<QWidget>(june, QStringLiteral("monthGrid"))
                     ->findChildren<QWidget *>(QStringLiteral("blankCell"))
                     .size(),
                 5); // none before the 1st, five after the 30th
        QCOMPARE(child<QWidget>(february, QStringLiteral("monthGrid"))
                     ->findChildren<QWidget *>(QStringLiteral("blankCell"))
                     .size(),
                 6 + 1); // six before the 1st, one after the 28th
        // 8 and 22 February are the second and fourth Saturdays; the 1st and 15th are not off.
        QVERIFY(
            child<QPushButton>(february, QStringLiteral("day-8"))->property("weekOff").toBool());
        QVERIFY(
            child<QPushButton>(february, QStringLiteral("day-22"))->property("weekOff").toBool());
        QVERIFY(
            !child<QPushButton>(february, QStringLiteral("day-15"))->property("weekOff").toBool());
        QVERIFY(
            child<QPushButton>(february, QStringLiteral("day-10"))->property("selected").toBool());
    }

    // Under the application's button padding each kind of day cell (plain, week-off, chosen)
    // has room for its number.
    void dayCellsHaveRoomForTheirNumber()
    {
        // The look has to be in force before the page is built and until the last cell is
        // measured, so it is a local that lives as long as the test.
        const norvane::test::AppLookScope look;
        auto *screen = open({holiday(2, "B", "2025-02-10")});
        QVERIFY(screen);
        QWidget *february = child<QWidget>(screen, QStringLiteral("month-2"));
        // In February 2025 the 15th is a third Saturday and so a plain day, the 8th is a second
        // Saturday and the 10th is the served holiday.
        for (const char *day : {"day-15", "day-8", "day-10"}) {
            const QString fault = norvane::test::buttonTextRoomFault(
                child<QPushButton>(february, QString::fromLatin1(day)));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(day, fault)));
        }
    }

    // A refused save must lose nothing: the page stays, the button works again and a second click
    // sends the same year once more. Only the successful save leaves the page.
    void savesTheWholeYearAndKeepsEditsWhenItFails()
    {
        m_backend->onSequence(
            "POST", kBulk,
            {FakeBackend::json(500, QJsonObject{{"error", "Year is locked"}}),
             FakeBackend::json(200, QJsonObject{{"created", 1}, {"deleted", 1}})});
        auto *screen = open(known());
        QVERIFY(screen);
        click(child<QWidget>(screen, QStringLiteral("month-3")), QStringLiteral("removeRow"));
        QWidget *october = child<QWidget>(screen, QStringLiteral("month-10"));
        click(october, QStringLiteral("day-21"));
        // The month is looked up again after the click, because its widgets may have been built
        // anew and the old pointer would then be stale.
        october = child<QWidget>(screen, QStringLiteral("month-10"));
        auto names = october->findChildren<QLineEdit *>(QStringLiteral("rowName"));
        QCOMPARE(names.size(), 3);
        // The rows are in date order, the 2nd, 20th and 21st, so index 2 is the date just added.
        // The total stays at 3: three known, one removed, one added.
        typeText(names.at(2), QStringLiteral("Govardhan Puja"));
        QVERIFY(showsText(screen, QStringLiteral("3 holidays selected")));

        QSignalSpy saved(screen, &HolidayBulkEditScreen::saveFinished);
        click(screen, QStringLiteral("saveYear"));
        QVERIFY(saved.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Year is locked")));
        QVERIFY(child<QPushButton>(screen, QStringLiteral("saveYear"))->isEnabled());
        QCOMPARE(screen->plan().deletedIds(), QList<qint64>{5});

        click(screen, QStringLiteral("saveYear"));
        QVERIFY(saved.wait());
        const auto posts = m_backend->requests("POST", kBulk);
        QCOMPARE(posts.size(), 2);
        // Equal bytes in both bodies prove that the failure changed neither the rows nor the ids
        // to delete.
        QCOMPARE(posts.at(0).body, posts.at(1).body);
        const QJsonObject body = posts.last().json().toObject();
        QCOMPARE(body.value("year").toInt(), 2025);
        QCOMPARE(body.value("delete_ids").toArray(), (QJsonArray{5}));
        const QJsonArray sent = body.value("holidays").toArray();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(
            sent.at(2).toObject(),
            (QJsonObject{{"name", "Govardhan Puja"}, {"date", "2025-10-21"}, {"description", ""}}));
        QTRY_COMPARE(m_fx->nav->currentRoute(), QStringLiteral("/home"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("2025: 1 added, 1 removed")));
    }

    // Goes through the three ways out: without edits at once, with edits and the answer to stay,
    // with edits and the answer to discard.
    void leavingAsksOnlyAfterEdits()
    {
        auto *screen = open(known());
        QVERIFY(screen);
        QVERIFY(m_fx->nav->back());
        QTRY_COMPARE(m_fx->nav->currentRoute(), QStringLiteral("/home"));

        // Pushed into the window that is already open; calling open() again would build a second
        // fixture and replace the first.
        screen = m_fx->push<HolidayBulkEditScreen>(HolidayBulkEditScreen::route(),
                                                   {{"year", 2025}, {"holidays", QJsonArray{}}});
        QVERIFY(screen);
        screen->toggleDay(QDate(2025, 1, 26));
        QVERIFY(screen->leaveGuard()->isDirty());
        m_fx->nav->back();
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardKeep"));
        QTRY_VERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));
        QTest::qWait(50); // the answer reaches the guard
        QCOMPARE(m_fx->nav->currentRoute(), HolidayBulkEditScreen::route());
        // Choosing to stay settles only that one attempt, so going back again has to ask again.
        m_fx->nav->back();
        ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QTRY_COMPARE(m_fx->nav->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(m_backend->requests("POST", kBulk).size(), 0);
    }
};
NORVANE_TEST(TstHolidayBulkEdit)
#include "tst_holiday_bulk_edit.moc"
