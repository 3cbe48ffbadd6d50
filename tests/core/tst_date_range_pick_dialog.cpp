/*
 * Drives the range picker through choose() and reads the outcome from start(), end(), the
 * calendar's day formats and the child widgets. Those children are looked up by object name, so
 * the tests depend on the names staying as they are. All but the last test build the dialog
 * directly; the last one awaits date_pick::pickRange in a coroutine over a visible window and ends
 * it with a click on Save or Cancel.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextCharFormat>
#include <QWidget>

// The range picker: two clicks make a range, a day before the start begins again, Save waits
// for both ends, the chosen days are marked, and the task gives the range or none.
class TstDateRangePickDialog : public QObject
{
    Q_OBJECT

private slots:
    void clicksMakeARange()
    {
        const QColor blue(0x00, 0x4B, 0x93);
        // Two invalid dates mean that no range is chosen yet; the next two dates are the first and
        // last day that can be taken.
        DateRangePickDialog d(QDate(), QDate(), QDate(2018, 1, 1), QDate(2027, 12, 31), blue);
        auto *save = d.findChild<QPushButton *>("dateRangeSave");
        QVERIFY(save && !save->isEnabled());
        d.choose(QDate(2024, 3, 7));
        QCOMPARE(d.start(), QDate(2024, 3, 7));
        QVERIFY(!d.end().isValid() && !save->isEnabled());
        d.choose(QDate(2024, 3, 5)); // before the start: the range begins again there
        QCOMPARE(d.start(), QDate(2024, 3, 5));
        QVERIFY(!d.end().isValid());
        d.choose(QDate(2024, 3, 9));
        QCOMPARE(d.end(), QDate(2024, 3, 9));
        QVERIFY(save->isEnabled());
        QCOMPARE(d.findChild<QLabel *>("dateRangeStart")->text(), QStringLiteral("5 Mar 2024"));
        QCOMPARE(d.findChild<QLabel *>("dateRangeEnd")->text(), QStringLiteral("9 Mar 2024"));
        QCalendarWidget *cal = d.calendar();
        QCOMPARE(cal->dateTextFormat(QDate(2024, 3, 5)).background().color(), blue);
        // Days between the ends get a see-through tint, the start the full colour. A day without a
        // brush reports opaque black, so this also fails if 7 March is left unmarked.
        QVERIFY(cal->dateTextFormat(QDate(2024, 3, 7)).background().color().alpha() < 255);
        QCOMPARE(cal->dateTextFormat(QDate(2024, 3, 4)).background().style(), Qt::NoBrush);
        // A third click starts a new range; the old marks go.
        d.choose(QDate(2024, 4, 1));
        QCOMPARE(d.start(), QDate(2024, 4, 1));
        QVERIFY(!d.end().isValid() && !save->isEnabled());
        QCOMPARE(cal->dateTextFormat(QDate(2024, 3, 7)).background().style(), Qt::NoBrush);
        // Days outside the limits are not taken.
        d.choose(QDate(2017, 12, 31));
        // 31 December 2017 is one day under the lower limit. It also lies before the start, so
        // without the limit check the range would have begun again there.
        QCOMPARE(d.start(), QDate(2024, 4, 1));
    }

    void helpConfirmTextsAndToday()
    {
        // The limits are built around India's today, the day the calendar is expected to
        // underline, so the test holds on whatever date it runs.
        const QDate today = date_utils::todayIst();
        DateRangePickDialog plain(QDate(), QDate(), today.addYears(-1), today.addYears(1), Qt::blue);
        QCOMPARE(plain.findChild<QLabel *>("dateRangeHelp")->text(), QStringLiteral("Select range"));
        QCOMPARE(plain.findChild<QPushButton *>("dateRangeSave")->text(), QStringLiteral("Save"));
        QVERIFY(plain.calendar()->dateTextFormat(today).font().underline());
        plain.choose(today.addDays(-1));
        plain.choose(today.addDays(1));
        QVERIFY(!plain.calendar()->dateTextFormat(today).font().underline()); // inside the range
        // The range was complete, so this third choice starts a new one three days ahead and
        // leaves today outside it.
        plain.choose(today.addDays(3));
        QVERIFY(plain.calendar()->dateTextFormat(today).font().underline()); // marked again

        DateRangePickDialog named(QDate(), QDate(), today.addYears(-1), today,
                                  DateRangePickOptions{Qt::blue, QStringLiteral("Salary between two dates"),
                                                       QStringLiteral("Calculate"), 420});
        QCOMPARE(named.findChild<QLabel *>("dateRangeHelp")->text(), QStringLiteral("Salary between two dates"));
        QCOMPARE(named.findChild<QPushButton *>("dateRangeSave")->text(), QStringLiteral("Calculate"));
        QCOMPARE(named.width(), 420);
    }

    // A theme that sets fonts in pixels gives the ends their larger size without a warning.
    void endsGrowUnderAPixelFont()
    {
        const QFont before = QApplication::font();
        // The application font is shared by the whole process, and a failed check returns early,
        // so a guard puts it back.
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        QFont pixels = before;
        pixels.setPixelSize(14);
        QApplication::setFont(pixels);
        // Has to be set before the dialog is built. A font sized in pixels reports a point size of
        // -1, and Qt warns when a size derived from that is set.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
        DateRangePickDialog d(QDate(), QDate(), QDate(2018, 1, 1), QDate(2027, 12, 31), Qt::blue);
        // 17 against the base of 14 shows growth in pixels; a font sized in points would report -1
        // here.
        QCOMPARE(d.findChild<QLabel *>("dateRangeStart")->font().pixelSize(), 17);
    }

    void startsOnTheGivenRangeWithinTheLimits()
    {
        DateRangePickDialog d(QDate(2017, 5, 1), QDate(2018, 2, 3), QDate(2018, 1, 1),
                              QDate(2027, 12, 31), Qt::blue);
        // The given start, 1 May 2017, is moved up to the lower limit, while the end already lies
        // inside and stays.
        QCOMPARE(d.start(), QDate(2018, 1, 1));
        QCOMPARE(d.end(), QDate(2018, 2, 3));
        QCOMPARE(d.calendar()->minimumDate(), QDate(2018, 1, 1));
        QCOMPARE(d.calendar()->maximumDate(), QDate(2027, 12, 31));
        QVERIFY(d.findChild<QPushButton *>("dateRangeSave")->isEnabled());
    }

    void taskGivesTheRangeOrNone()
    {
        QWidget window;
        window.resize(600, 600);
        window.show();
        for (const bool saving : {true, false}) {
            // The outer optional tells that the coroutine has finished, the inner one whether it
            // gave a range. With a single optional, a cancelled dialog would look like one still
            // open.
            std::optional<std::optional<std::pair<QDate, QDate>>> result;
            // The coroutine reaches its captures through this lambda object, so the lambda is a
            // named variable that outlives the await.
            auto run = [&]() -> QCoro::Task<> {
                auto picking = date_pick::pickRange(&window, QDate(2024, 3, 1), QDate(2024, 3, 2),
                                                    QDate(2018, 1, 1), QDate(2027, 12, 31),
                                                    Qt::blue);
                result = co_await std::move(picking);
            };
            auto task = run();
            auto *dialog =
                qobject_cast<DateRangePickDialog *>(norvane::test::waitForDialog("dateRangePickDialog"));
            QVERIFY(dialog);
            // The dialog opens with 1 to 2 March already complete, so the 7th begins a new range
            // and the 9th closes it.
            dialog->choose(QDate(2024, 3, 7));
            dialog->choose(QDate(2024, 3, 9));
            if (saving)
                QTest::mouseClick(dialog->findChild<QPushButton *>("dateRangeSave"), Qt::LeftButton);
            else
                QTest::mouseClick(dialog->findChild<QPushButton *>("dateRangeCancel"), Qt::LeftButton);
            // Keeps the event loop running until the awaiting coroutine has resumed and stored its
            // result.
            QTRY_VERIFY(result.has_value());
            if (saving)
                QCOMPARE(*result, std::make_optional(std::make_pair(QDate(2024, 3, 7), QDate(2024, 3, 9))));
            else
                QVERIFY(!result->has_value());
        }
    }
};

NORVANE_TEST(TstDateRangePickDialog)
#include "tst_date_range_pick_dialog.moc"
