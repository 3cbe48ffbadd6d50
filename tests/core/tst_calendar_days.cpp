#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/calendar_days.h"
#include "core/widgets/date_pick_dialog.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>

using namespace norvane::test;

namespace {

QBrush greyed(const QCalendarWidget *calendar)
{
    return calendar->palette().brush(QPalette::Disabled, QPalette::Text);
}

bool looksPickable(const QCalendarWidget *calendar, QDate day)
{
    return calendar->dateTextFormat(day).foreground() != greyed(calendar);
}

// Paints the table of days now, as a shown calendar does.
void paintDays(QCalendarWidget *calendar)
{
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    view->viewport()->repaint();
}

} // namespace

// A month calendar greys the days it does not let one pick, so a click on one (which keeps
// the day selected before) never looks like a choice: a follow-up picker that starts today
// shows the days before today as unavailable.
class TstCalendarDays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { calendar_days::install(); }

    void thePickerGreysTheDaysOutsideItsRange()
    {
        const AppLookScope look;
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1280, 720)));
        bool done = false;
        QCoro::connect(date_pick::pickDate(fx.window.get(), QDate(2026, 12, 30),
                                           QDate(2026, 12, 30), QDate(2027, 1, 5)),
                       fx.window.get(), [&](std::optional<QDate>) { done = true; });
        auto *dialog = waitForDialog("datePickDialog");
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>("datePickerCalendar");
        QVERIFY(calendar);
        QVERIFY(QTest::qWaitForWindowExposed(dialog->window()));
        paintDays(calendar);
        for (const QDate &day : {QDate(2026, 12, 4), QDate(2026, 12, 29), QDate(2026, 11, 30)})
            QVERIFY2(!looksPickable(calendar, day), qPrintable(day.toString(Qt::ISODate)));
        for (const QDate &day : {QDate(2026, 12, 30), QDate(2026, 12, 31), QDate(2027, 1, 5)})
            QVERIFY2(looksPickable(calendar, day), qPrintable(day.toString(Qt::ISODate)));
        calendar->showNextMonth();
        paintDays(calendar);
        QVERIFY(!looksPickable(calendar, QDate(2027, 1, 6)));
        QVERIFY(looksPickable(calendar, QDate(2027, 1, 4)));
        click(dialog, "datePickerCancel");
        QTRY_VERIFY(done);
    }

    // A widened range gives its days back; a day the screen formats itself keeps its look.
    void theRangeChangesWhatIsGreyed()
    {
        const AppLookScope look;
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1280, 720)));
        auto *shown = new QCalendarWidget(fx.window.get());
        QCalendarWidget &calendar = *shown;
        calendar.setDateRange(QDate(2026, 12, 10), QDate(2026, 12, 31));
        calendar.setSelectedDate(QDate(2026, 12, 15));
        QTextCharFormat holiday;
        holiday.setForeground(QColor(Qt::red));
        calendar.setDateTextFormat(QDate(2026, 12, 2), holiday);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.window.get()));
        paintDays(&calendar);
        QVERIFY(!looksPickable(&calendar, QDate(2026, 12, 9)));
        QCOMPARE(calendar.dateTextFormat(QDate(2026, 12, 2)), holiday);

        calendar.setMinimumDate(QDate(2026, 12, 1));
        paintDays(&calendar);
        QVERIFY(looksPickable(&calendar, QDate(2026, 12, 9)));
        QCOMPARE(calendar.dateTextFormat(QDate(2026, 12, 9)), QTextCharFormat());
        QVERIFY(!looksPickable(&calendar, QDate(2026, 11, 30)));
        QCOMPARE(calendar.dateTextFormat(QDate(2026, 12, 2)), holiday);
    }
};

NORVANE_TEST(TstCalendarDays)
#include "tst_calendar_days.moc"
