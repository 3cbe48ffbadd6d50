/*
 * Shows the dashboard calendar in a real window, fed with one fixed December 2026 payload, and
 * judges it by grabbed pixels, child widgets and scroll position. Every test builds its own
 * widget, so apart from the wheel guard installed beforehand nothing carries over between them.
 * Order matters inside a test: the month is set, the window is shown and awaited, and then pixels
 * are read or events sent. Inner parts of the calendar are reached through the object names that
 * Qt gives them.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"

#include "core/widgets/wheel_guard.h"
#include "features/lms_dashboards/widgets/dashboard_calendar_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace norvane::test;

namespace {

// The one dated entry is the 14th, in the row below the 9th that the selection test examines, so
// its counts cannot colour the cells compared there.
QJsonObject december()
{
    return QJsonObject{
        {"calendar",
         QJsonArray{QJsonObject{{"date", "2026-12-14"}, {"followups", 2}, {"meetings", 1}}}},
        {"summary",
         QJsonObject{{"followups", QJsonObject{{"today", 1}, {"this_week", 2}, {"pending", 3}}},
                     {"meetings", QJsonObject{{"today", 0}, {"this_week", 1}, {"pending", 0}}}}}};
}

// QCalendarWidget has no public accessor for its inner table, so it is looked up by object name;
// findChild gives null if no child has that name.
QAbstractItemView *dayTable(QCalendarWidget *calendar)
{
    return calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
}

} // namespace

// The dashboard calendar as drawn: no day is marked as selected, the title is the month and the
// year alone, and the wheel over it scrolls the page instead of paging the month.
class TstLmsDashboardsCalendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { wheel_guard::install(); }

    void noDayIsDrawnSelected()
    {
        const AppLookScope look;
        DashboardCalendarWidget widget(december(), {});
        widget.resize(900, 900);
        DashboardCalendarMonth *calendar = widget.calendar();
        calendar->setCurrentPage(2026, 12);
        calendar->setSelectedDate(QDate(2026, 12, 9)); // a Wednesday of a full week
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QAbstractItemView *view = dayTable(calendar);
        QVERIFY(view);
        view->setFocus(); // focused as after a tap
        QTRY_VERIFY(view->hasFocus());
        // The current index is expected to be the cell of the selected date. Reading 9 from it
        // proves that before any pixel is compared.
        const QModelIndex selected = view->currentIndex();
        QCOMPARE(selected.data().toInt(), 9);
        const QImage shot = view->viewport()->grab().toImage();
        // The selected cell looks like its neighbours: same background, same ink.
        for (int column : {selected.column() - 1, selected.column() + 1}) {
            const QModelIndex other = selected.siblingAtColumn(column);
            const QRect a = view->visualRect(selected);
            const QRect b = view->visualRect(other);
            // The points are offsets from each cell's own corner and stay near the edges, because
            // the numbers 8, 9 and 10 in the middle differ anyway.
            for (const QPoint at :
                 {QPoint(2, 2), QPoint(a.width() - 3, 2), QPoint(2, a.height() / 2)})
                QCOMPARE(shot.pixelColor(a.topLeft() + at), shot.pixelColor(b.topLeft() + at));
        }
    }

    void titleIsMonthAndYearAlone()
    {
        const AppLookScope look;
        DashboardCalendarWidget widget(december(), {});
        widget.resize(900, 900);
        widget.calendar()->setCurrentPage(2026, 12);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto *month =
            widget.calendar()->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("December"));
        // Nothing is drawn after the month's name: no menu arrow beside it.
        const QImage shot = month->grab().toImage();
        // For centred text the right edge is half of button width plus text width: a 100 pixel
        // button with 60 pixels of text ends at 80, and the scan starts at 82.
        const int textRight =
            (month->width() + month->fontMetrics().horizontalAdvance(month->text())) / 2;
        const QColor background = shot.pixelColor(1, 1);
        int marks = 0;
        for (int x = textRight + 2; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                marks += shot.pixelColor(x, y) != background;
        QCOMPARE(marks, 0);
    }

    void wheelScrollsThePageNotTheMonth()
    {
        const AppLookScope look;
        QScrollArea page;
        page.resize(900, 500);
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        auto *widget = new DashboardCalendarWidget(december(), {});
        widget->calendar()->setCurrentPage(2026, 12);
        layout->addWidget(widget);
        // The spacing makes the body taller than the 500 pixel page. Without it there would be no
        // scroll range and the last check could not pass.
        layout->addSpacing(900);
        page.setWidget(body);
        page.setWidgetResizable(true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.setFocus();
        QWidget *days = dayTable(widget->calendar())->viewport();
        const int scrolled = page.verticalScrollBar()->value();
        // Each step is one wheel notch downwards. A calendar that paged on the wheel would stand
        // at February 2027 after two of them.
        for (int step = 0; step < 2; ++step) {
            const QPointF at(days->width() / 2.0, days->height() / 2.0);
            QWheelEvent wheel(at, days->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(days, &wheel);
        }
        QCOMPARE(widget->calendar()->monthShown(), 12);
        QCOMPARE(widget->calendar()->yearShown(), 2026);
        QVERIFY(page.verticalScrollBar()->value() > scrolled);
    }
};

NORVANE_TEST(TstLmsDashboardsCalendar)

#include "tst_lms_dashboards_calendar.moc"
