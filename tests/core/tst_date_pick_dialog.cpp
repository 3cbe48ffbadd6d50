#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/date_pick_dialog.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace norvane::test;

namespace {

QTableView *dayTable(QCalendarWidget *calendar)
{
    return calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
}

// The day number in the highlighted cell of the calendar's table.
int highlightedDay(QCalendarWidget *calendar)
{
    QTableView *view = dayTable(calendar);
    return view ? view->currentIndex().data(Qt::DisplayRole).toInt() : -1;
}

// As in the application: the window was made before the India locale became the default, so a
// dialog is built in a locale whose weeks start on Sunday and shown over a window whose weeks
// start on Monday.
class IndiaDefaultLocale
{
public:
    explicit IndiaDefaultLocale(QWidget *window) : m_before(QLocale())
    {
        window->setLocale(QLocale::c());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
    }
    ~IndiaDefaultLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

} // namespace

// The shared date picker: it opens on the day it is given, that day is the highlighted cell,
// the arrow keys move from it and OK gives what is highlighted.
class TstDatePickDialog : public QObject
{
    Q_OBJECT

private slots:
    void highlightsTheGivenDay_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("28 December") << QDate(2026, 12, 28) << QDate(2020, 1, 1)
                                     << QDate(2030, 12, 31) << QDate(2026, 12, 28);
        QTest::newRow("first of a month")
            << QDate(2026, 3, 1) << QDate(2020, 1, 1) << QDate(2030, 12, 31) << QDate(2026, 3, 1);
        QTest::newRow("last of a year") << QDate(2026, 12, 31) << QDate(2020, 1, 1)
                                        << QDate(2030, 12, 31) << QDate(2026, 12, 31);
        QTest::newRow("before the first day")
            << QDate(2019, 5, 5) << QDate(2024, 2, 10) << QDate(2030, 12, 31) << QDate(2024, 2, 10);
        QTest::newRow("none given")
            << QDate() << QDate(2025, 7, 14) << QDate(2030, 12, 31) << QDate(2025, 7, 14);
    }
    void highlightsTheGivenDay()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, shown);
        const AppLookScope look;
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1280, 720)));
        const IndiaDefaultLocale india(fx.window.get());
        bool done = false;
        std::optional<QDate> picked;
        QCoro::connect(date_pick::pickDate(fx.window.get(), initial, first, last), fx.window.get(),
                       [&](std::optional<QDate> d) {
                           picked = d;
                           done = true;
                       });
        auto *dialog = waitForDialog("datePickDialog");
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>("datePickerCalendar");
        QVERIFY(calendar);
        QVERIFY(QTest::qWaitForWindowExposed(dialog->window()));
        QCOMPARE(calendar->selectedDate(), shown);
        QCOMPARE(highlightedDay(calendar), shown.day());
        click(dialog, "datePickerOk");
        QTRY_VERIFY(done);
        QCOMPARE(picked, std::optional<QDate>(shown));
    }

    void arrowKeysMoveFromTheGivenDay_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("right") << int(Qt::Key_Right) << QDate(2026, 12, 29);
        QTest::newRow("left") << int(Qt::Key_Left) << QDate(2026, 12, 27);
        QTest::newRow("up") << int(Qt::Key_Up) << QDate(2026, 12, 21);
        QTest::newRow("down") << int(Qt::Key_Down) << QDate(2027, 1, 4);
    }
    void arrowKeysMoveFromTheGivenDay()
    {
        QFETCH(int, key);
        QFETCH(QDate, expected);
        const AppLookScope look;
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1280, 720)));
        const IndiaDefaultLocale india(fx.window.get());
        bool done = false;
        std::optional<QDate> picked;
        QCoro::connect(date_pick::pickDate(fx.window.get(), QDate(2026, 12, 28), QDate(2020, 1, 1),
                                           QDate(2030, 12, 31)),
                       fx.window.get(), [&](std::optional<QDate> d) {
                           picked = d;
                           done = true;
                       });
        auto *dialog = waitForDialog("datePickDialog");
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>("datePickerCalendar");
        QTableView *view = dayTable(calendar);
        QVERIFY(view);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(calendar->selectedDate(), expected);
        QCOMPARE(highlightedDay(calendar), expected.day());
        click(dialog, "datePickerOk");
        QTRY_VERIFY(done);
        QCOMPARE(picked, std::optional<QDate>(expected));
    }
};

NORVANE_TEST(TstDatePickDialog)

#include "tst_date_pick_dialog.moc"
