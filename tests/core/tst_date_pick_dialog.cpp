#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/date_pick_dialog.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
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

    // A help line heads the calendar when one is given, none otherwise; with an allowed test
    // only those days can be picked: the others are greyed, OK is off on them and a double
    // click does not take them.
    void helpLineAndAllowedDays()
    {
        const AppLookScope look;
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1280, 720)));
        const QDate listed(2026, 3, 3);
        const QDate other(2026, 3, 10);
        const QDate unlisted(2026, 3, 4);
        DatePickOptions options;
        options.helpText = QStringLiteral("Pick the day to regularise");
        options.allowed = [=](const QDate &d) { return d == listed || d == other; };
        bool done = false;
        std::optional<QDate> picked;
        QCoro::connect(date_pick::pickDate(fx.window.get(), listed, QDate(2026, 3, 1),
                                           QDate(2026, 3, 31), options),
                       fx.window.get(), [&](std::optional<QDate> d) {
                           picked = d;
                           done = true;
                       });
        auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog->window()));
        QCalendarWidget *calendar = dialog->calendar();
        auto *help = child<QLabel>(dialog, "datePickerHelp");
        QCOMPARE(help->text(), QStringLiteral("Pick the day to regularise"));
        QVERIFY(help->isVisible());
        QVERIFY(help->geometry().bottom() < calendar->geometry().top());
        auto *ok = child<QPushButton>(dialog, "datePickerOk");
        QVERIFY(ok->isEnabled());
        QCOMPARE(calendar->dateTextFormat(listed).foreground().style(), Qt::NoBrush);
        QVERIFY(calendar->dateTextFormat(unlisted).foreground().style() != Qt::NoBrush);

        calendar->setSelectedDate(unlisted);
        QVERIFY(!ok->isEnabled());
        emit calendar->activated(unlisted);
        QCoreApplication::processEvents();
        QVERIFY(!done);
        QVERIFY(dialog->isVisible());

        calendar->setSelectedDate(other);
        QVERIFY(ok->isEnabled());
        click(dialog, "datePickerOk");
        QTRY_VERIFY(done);
        QCOMPARE(picked, std::optional<QDate>(other));

        // Without options there is no help line to leave a band over the calendar.
        const DatePickDialog plain(listed, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(!plain.findChild<QLabel *>("datePickerHelp"));
    }

    // A last day before the first is raised to it: the one day offered is the first.
    void lastBeforeFirstOffersTheFirst()
    {
        const DatePickDialog dialog(QDate(2026, 4, 20), QDate(2026, 5, 10), QDate(2026, 5, 1));
        QCOMPARE(dialog.calendar()->minimumDate(), QDate(2026, 5, 10));
        QCOMPARE(dialog.calendar()->maximumDate(), QDate(2026, 5, 10));
        QCOMPARE(dialog.selectedDate(), QDate(2026, 5, 10));
    }
};

NORVANE_TEST(TstDatePickDialog)

#include "tst_date_pick_dialog.moc"
