/*
 * Opens the follow-up page in a test window against a fake backend and checks how it moves and
 * where its parts stand. Each test goes through openScreen(), which registers the dashboard reply,
 * pushes the route and waits for the first lead card; the test then drives the page through its
 * controller, by clicks or by resizing the window. Motion is read through running(), which knows
 * an animation by its length alone, and widgets are found by object name, so durations and names
 * are both part of what is tested. The clock is fixed for the whole class, while backend and
 * window are set up and taken down around each test.
 */
#include "followups_fixture.h"
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lead_followups/screens/followup_screen.h"
#include "features/lead_followups/widgets/followup_lead_card.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>

using namespace followups_test;
using norvane::test::signedInBackend;

// How the follow-up page moves and lays itself out: the list switch, the scroll back to the
// results, the card's opening, the filter row's two layouts and the date-range picker.
class TstFollowUpLooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it would be destroyed first even without cleanup(): a screen
    // must not outlive the backend that answers it.
    norvane::test::WindowFixture m_fx;

    // Builds the dashboard reply, with lead ids from 101 up. The offset given to day() runs round
    // from -2 to 2: lead 1 gets -1, lead 4 gets 2, lead 5 gets -2 and lead 6 gets -1 again, so
    // neighbours differ in date.
    static QJsonObject dashboard(int leads)
    {
        QJsonArray list;
        for (int i = 1; i <= leads; ++i) {
            QJsonObject l = lead(100 + i, QStringLiteral("Lead %1").arg(i, 2, 10, QLatin1Char('0')),
                                 day(i % 5 - 2));
            l.insert("assigned_tl_id", 1); // one team: its leader is chosen for the user
            list.append(l);
        }
        // The total has to agree with the length of the list; the three day counters stay 0
        // whatever dates the leads carry.
        return {
            {"today", 0},
            {"overdue", 0},
            {"upcoming", 0},
            {"total", leads},
            {"leads", list},
            {"teams", QJsonArray{QJsonObject{
                          {"tl_id", 1},
                          {"tl", "Ravi"},
                          {"users", QJsonArray{QJsonObject{{"id", 3}, {"full_name", "Meena"}}}}}}}};
    }

    // The reply is registered before the page is pushed, because the page loads as it opens. The
    // result is null when the push fails, so callers check it before use.
    FollowUpScreen *openScreen(QSize size, int leads = 25)
    {
        m_backend->on("GET", kDashboardApi, FakeBackend::json(200, dashboard(leads)));
        m_fx.open(size, [](Navigator &n) { registerLeadFollowUpsRoutes(n); });
        auto *screen = m_fx.push<FollowUpScreen>(lead_followups_routes::followUps);
        if (screen)
            (void)QTest::qWaitFor(
                [&] {
                    // Waits for a card as well as for the end of the load, since the tests look
                    // into the built list. A dashboard without leads would therefore wait out the
                    // full 5 seconds.
                    return !screen->controller()->isLoading() &&
                           screen->findChild<FollowUpLeadCard *>();
                },
                5000);
        return screen;
    }

    // Collects the animations below root, at any depth, that are running now and last exactly the
    // given time. The length is the only mark: two effects of equal length under the same root
    // cannot be told apart.
    static QList<QVariantAnimation *> running(QObject *root, int duration)
    {
        QList<QVariantAnimation *> out;
        for (auto *a : root->findChildren<QVariantAnimation *>())
            if (a->state() == QAbstractAnimation::Running && a->duration() == duration)
                out << a;
        return out;
    }

private slots:
    void initTestCase() { fixClock(); }
    void cleanupTestCase() { date_utils::setClockForTesting({}); }
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The window goes first, so that no page is left to ask a backend that is already gone.
        m_fx.close();
        m_backend.reset();
    }

    void listSwitchFadesAndRises()
    {
        FollowUpScreen *screen = openScreen(QSize(1280, 900));
        QVERIFY(screen);
        // The first filling of the list is no switch: once the page has stood for a moment,
        // nothing of the switch's length may be running. Otherwise the check after the sort would
        // prove nothing.
        QTest::qWait(50);
        QVERIFY(running(screen, FollowUpScreen::kListSwitchMs).isEmpty());
        screen->controller()->setSortBy("NAME");
        // The old page fades out above the new one, which fades in.
        QVERIFY(screen->findChild<QWidget *>("followUpOldPage"));
        QVERIFY(running(screen, FollowUpScreen::kListSwitchMs).size() >= 1);
        QTRY_VERIFY(!screen->findChild<QWidget *>("followUpOldPage"));
        QTRY_VERIFY(running(screen, FollowUpScreen::kListSwitchMs).isEmpty());
        // A change that keeps the key (the search text) switches nothing.
        screen->findChild<QLineEdit *>("followUpSearch")->setText("Lead");
        QVERIFY(!screen->findChild<QWidget *>("followUpOldPage"));
    }

    // Pages count from 0 and hold ten leads, so 25 leads give pages 0 to 2. A page change may
    // scroll up to the results bar, but must leave the view alone when the bar is already in
    // sight.
    void pagesScrollBackOnlyUpwards()
    {
        FollowUpScreen *screen = openScreen(QSize(1280, 700));
        QVERIFY(screen);
        auto *scroll = screen->findChild<QScrollArea *>("followUpScroll");
        QScrollBar *bar = scroll->verticalScrollBar();
        // Without a scroll range, moving the bar to its maximum below would leave it at 0 and
        // there would be no way back up to watch.
        QTRY_VERIFY(bar->maximum() > 0);
        // The results bar in view: no scroll.
        bar->setValue(0);
        screen->controller()->goToPage(1);
        QTest::qWait(30);
        QVERIFY(running(screen, 420).isEmpty());
        QCOMPARE(bar->value(), 0);
        // Far below it: back up to it in 420 ms.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int low = bar->value();
        screen->controller()->goToPage(2);
        QTRY_VERIFY(!running(screen, 420).isEmpty());
        // First the animation must be seen to start, then to end; the position is read only after
        // that, when the bar is at rest.
        QTRY_VERIFY(running(screen, 420).isEmpty());
        QWidget *results = screen->findChild<QWidget *>("followUpResults");
        QVERIFY(bar->value() < low);
        // The offset is taken in the scrolled content, so it does not depend on the scroll
        // position. Equal to the bar's value, it means that the results bar touches the top edge
        // of the view.
        QCOMPARE(bar->value(), results->mapTo(scroll->widget(), QPoint(0, 0)).y());
    }

    void pullingPastTheTopReloads()
    {
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 3);
        QVERIFY(screen);
        QWidget *view = screen->findChild<QScrollArea *>("followUpScroll")->viewport();
        for (int i = 0; i < 3; ++i) {
            // One notch of an ordinary wheel, 120 units upwards, with no pixel distance and no
            // scroll phase. The event is sent straight to the viewport, where the scroll area
            // receives its wheel events.
            QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(view, &wheel);
        }
        // Two requests: one from opening the page and one for the three notches together.
        QTRY_COMPARE(m_backend->requests("GET", kDashboardApi).size(), 2);
    }

    // Opening and closing each rebuild the card's head, so the arrow has to be looked up again
    // after a toggle. The details are animated through their maximum height.
    void cardOpensWithItsArrow()
    {
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 3);
        QVERIFY(screen);
        FollowUpLeadCard *card = screen->findChild<FollowUpLeadCard *>();
        const qint64 id = card->leadId();
        auto *arrow = card->findChild<CardArrow *>("followUpArrow");
        QCOMPARE(arrow->angle(), 0.0);
        screen->controller()->toggleLeadExpanded(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old head goes
        QWidget *details = card->findChild<QWidget *>("followUpDetails");
        QVERIFY(details);
        QVERIFY(details->maximumHeight() < 50); // opening from nothing
        // The arrow found earlier belonged to the head just deleted; its pointer must not be used
        // any more.
        arrow = card->findChild<CardArrow *>("followUpArrow");
        QVERIFY(!running(card, 260).isEmpty());
        QTRY_COMPARE(arrow->angle(), 180.0);
        // At the end the height limit is lifted altogether, so that the details can later grow
        // with their content.
        QTRY_COMPARE(details->maximumHeight(), QWIDGETSIZE_MAX);
        // Closing shrinks the details away, then removes them.
        screen->controller()->toggleLeadExpanded(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A guarded pointer turns null when the widget is destroyed, which is how the removal is
        // noticed below; a plain pointer would dangle.
        QPointer<QWidget> closing(card->findChild<QWidget *>("followUpDetails"));
        QVERIFY(closing && closing->isVisible());
        QTRY_VERIFY(!closing);
        QTRY_COMPARE(card->findChild<CardArrow *>("followUpArrow")->angle(), 0.0);
    }

    // Six status tiles a row from 860 of room, else three in two rows; 10 between them.
    void statusTilesSwitchAt860()
    {
        // Tall enough that no scroll bar takes from the room.
        FollowUpScreen *screen = openScreen(QSize(1400, 2400), 3);
        QVERIFY(screen);
        auto *scroll = screen->findChild<QScrollArea *>("followUpScroll");
        QVERIFY(scroll);
        // What the window's frame and the page around the list take from the width, measured once.
        // With it a window width can be worked out from the room wanted: 860 of room needs a
        // viewport of 892, the page keeping 32 for itself.
        const int extra = m_fx.window->width() - scroll->viewport()->width();
        // Gives the grid row of a tile, counted from 0, in the tile block that is visible, as
        // hidden blocks may exist too. With no grid, or too few tiles in it, the answer is -1,
        // which matches no expected row, so the waiting checks simply try again.
        const auto rowOf = [&](int index) {
            QWidget *tiles = nullptr;
            for (auto *w : screen->findChildren<QWidget *>("followUpTiles"))
                if (w->isVisible())
                    tiles = w;
            auto *grid = tiles ? qobject_cast<QGridLayout *>(tiles->layout()) : nullptr;
            if (!grid || index >= grid->count())
                return -1;
            int row = 0, col = 0, rs = 0, cs = 0;
            grid->getItemPosition(index, &row, &col, &rs, &cs);
            return row;
        };
        // Six tiles: the sixth stays on the first row at 860, the fourth wraps at 859.
        m_fx.window->resize(860 + 32 + extra, 2400);
        QTRY_COMPARE(scroll->viewport()->width() - 32, 860);
        QTRY_COMPARE(rowOf(5), 0);
        m_fx.window->resize(859 + 32 + extra, 2400);
        QTRY_COMPARE(scroll->viewport()->width() - 32, 859);
        // Three to a row at 859: tiles 0 to 2 stand on row 0 and tiles 3 to 5 on row 1.
        QTRY_COMPARE(rowOf(3), 1);
        QCOMPARE(rowOf(2), 0);
        QCOMPARE(rowOf(5), 1);
    }

    void filterRowSwitchesAt900()
    {
        FollowUpScreen *screen = openScreen(QSize(1400, 900), 3);
        QVERIFY(screen);
        auto *scroll = screen->findChild<QScrollArea *>("followUpScroll");
        QVERIFY(screen->filtersWide());
        auto *bar = screen->findChild<CompactFilterBar *>("followUpFilterBar");
        QVERIFY(bar && !bar->isCompact());
        // The content is at most 1200 wide and gives up 56 and 36 before the fields share the
        // rest. From a viewport of 1200 up that leaves 1108, hence 332 for the search, 243 for the
        // dates and 210 for the meeting filter, fractions cut off.
        const int room = std::min(scroll->viewport()->width(), 1200) - 56 - 36;
        QCOMPARE(screen->findChild<QLineEdit *>("followUpSearch")->width(), int(room * 0.30));
        QCOMPARE(screen->findChild<QPushButton *>("followUpDates")->width(), int(room * 0.22));
        QCOMPARE(screen->findChild<QWidget *>("followUpMeetingFilterField")->width(),
                 int(room * 0.19));

        // Narrower: one sideways row at fixed widths.
        m_fx.window->resize(900, 900);
        QTRY_VERIFY(!screen->filtersWide());
        // The bar is looked up afresh on each try, since the change of layout may replace it; the
        // earlier pointer is not relied on.
        QTRY_VERIFY((bar = screen->findChild<CompactFilterBar *>("followUpFilterBar")) &&
                    bar->isCompact());
        QCOMPARE(screen->findChild<QLineEdit *>("followUpSearch")->width(), 180);
        QCOMPARE(screen->findChild<QPushButton *>("meetingDates")->width(), 170);
        QCOMPARE(screen->findChild<QWidget *>("followUpUserFilterField")->width(), 150);
        // One team: the User drop-down shows, the Team Leader one does not.
        QVERIFY(!screen->findChild<QWidget *>("followUpTlFilterField"));
    }

    // The two forms of the pagination meet between 599 and 600 of window width. Seventy leads make
    // seven pages, and index 2 is the page shown as 3.
    void paginationCompactBelow600()
    {
        FollowUpScreen *screen = openScreen(QSize(599, 900), 70);
        QVERIFY(screen);
        screen->controller()->goToPage(2);
        QLabel *pageOf = nullptr;
        QTRY_VERIFY((pageOf = screen->findChild<QLabel *>("pageOfText")) && pageOf->isVisible());
        QCOMPARE(pageOf->text(), QString("Page 3 of 7"));
        QVERIFY(!screen->findChild<QWidget *>("firstPage"));
        QVERIFY(!screen->findChild<QWidget *>("lastPage"));
        QVERIFY(screen->findChild<QWidget *>("previousPage")->isEnabled());

        m_fx.window->resize(600, 900);
        QTRY_VERIFY(!screen->findChild<QLabel *>("pageOfText"));
        QStringList entries;
        // The entries come in the order of the child widgets, so the buttons and the gap must be
        // created from left to right for this list to match.
        for (auto *w :
             screen->findChild<QWidget *>("followUpPagination")->findChildren<QWidget *>())
            if (w->objectName() == "pageEntry")
                entries << static_cast<QPushButton *>(w)->text();
            else if (w->objectName() == "pageGap")
                entries << "…";
        // Shown are the first page, the last one, and the current page 3 with its neighbours 2 and
        // 4; pages 5 and 6 fall into the one gap.
        QCOMPARE(entries, (QStringList{"1", "2", "3", "4", "…", "7"}));
        QVERIFY(screen->findChild<QWidget *>("firstPage")->isEnabled());
    }

    void pageNumbersFitTheirButtons()
    {
        // Under the application's style sheet a page button's padding must leave room for its
        // number, the current page's and the others'.
        const norvane::test::AppLookScope look;
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 70);
        QVERIFY(screen);
        screen->controller()->goToPage(2);
        QList<QPushButton *> entries;
        QTRY_VERIFY((entries = screen->findChild<QWidget *>("followUpPagination")
                                   ->findChildren<QPushButton *>("pageEntry"))
                        .size() > 1);
        for (QPushButton *entry : entries) {
            // Asks the style itself for the area left to the content, with the button's own state
            // and font, so that the padding and border of the style sheet are counted in.
            QStyleOptionButton option;
            option.initFrom(entry);
            option.text = entry->text();
            const QRect room =
                entry->style()->subElementRect(QStyle::SE_PushButtonContents, &option, entry);
            QVERIFY2(room.width() >= entry->fontMetrics().horizontalAdvance(entry->text()),
                     qPrintable(entry->text()));
            // The number stands out from the button: light on the current page's blue, dark on
            // the others' white.
            const bool current = entry->text() == QLatin1String("3");
            // Three pixels are cut from each side to keep the border out of the count.
            const QImage face = entry->grab().toImage().copy(entry->rect().adjusted(3, 3, -3, -3));
            int marked = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x) {
                    const int grey = qGray(face.pixel(x, y));
                    // Each matching pixel adds one. On the current page bright pixels are the
                    // number, on the others dark ones; more than five are wanted, so that a few
                    // stray pixels do not pass for a number.
                    marked += current ? grey > 200 : grey < 140;
                }
            QVERIFY2(marked > 5, qPrintable(entry->text()));
        }
    }

    void clearFiltersReadsRedOnTheBar()
    {
        // The filter bar's Clear is red text on the bar, not on the application's button fill.
        const norvane::test::AppLookScope look;
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 12);
        QVERIFY(screen);
        screen->controller()->setSearchText(QStringLiteral("lead"));
        QPushButton *clear = nullptr;
        QTRY_VERIFY((clear = screen->findChild<QPushButton *>("followUpClear")) && clear->isVisible());
        const QImage face = clear->grab().toImage();
        int red = 0, filled = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                // Text pixels: (220, 38, 38) would count, a pale edge pixel such as (240, 180,
                // 180) would not.
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
                // Pixels of a blue fill: (37, 99, 235) would count. Not one of them is accepted.
                filled += c.blue() > 100 && c.red() < 60;
            }
        QVERIFY2(red > 5, "no red text");
        QCOMPARE(filled, 0);
    }

    // With a single page there is nowhere to go, yet the four step buttons stay in place and are
    // merely disabled.
    void onePageDisablesEveryStep()
    {
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 3);
        QVERIFY(screen);
        const auto entries = screen->findChild<QWidget *>("followUpPagination")
                                 ->findChildren<QPushButton *>("pageEntry");
        QCOMPARE(entries.size(), 1);
        for (const char *name : {"firstPage", "previousPage", "nextPage", "lastPage"})
            QVERIFY2(!screen->findChild<QWidget *>(name)->isEnabled(), name);
    }

    void dateRangeIsOnePick()
    {
        // From the page: the one range picker, 420 wide, both ends, then the follow-ups are
        // filtered; opened again it starts on that range, and Cancel keeps it.
        FollowUpScreen *screen = openScreen(QSize(1280, 900), 3);
        QVERIFY(screen);
        screen->findChild<QPushButton *>("followUpDates")->click();
        DateRangePickDialog *picker = nullptr;
        QTRY_VERIFY((picker = m_fx.window->findChild<DateRangePickDialog *>()) &&
                    picker->isVisible());
        QCOMPARE(picker->width(), 420);
        // Whole years around today: for a day in 2025 the calendar runs from 1 January 2022 to 1
        // January 2027.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(kToday.year() - 3, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(kToday.year() + 2, 1, 1));
        QVERIFY(!picker->start().isValid());
        picker->choose(kToday.addDays(-2));
        picker->choose(kToday.addDays(1));
        picker->findChild<QPushButton *>("dateRangeSave")->click();
        QTRY_COMPARE(screen->controller()->dateFrom(), kToday.addDays(-2));
        QCOMPARE(screen->controller()->dateTo(), kToday.addDays(1));
        QTRY_VERIFY(screen->findChild<QWidget *>("followUpDatesClear"));
        // The first dialog has to be gone before the button is pressed again, or the next lookup
        // could find the old one instead of the new.
        QTRY_VERIFY(!m_fx.window->findChild<DateRangePickDialog *>());
        screen->findChild<QPushButton *>("followUpDates")->click();
        QTRY_VERIFY((picker = m_fx.window->findChild<DateRangePickDialog *>()) &&
                    picker->isVisible());
        QCOMPARE(picker->start(), kToday.addDays(-2));
        QCOMPARE(picker->end(), kToday.addDays(1));
        picker->findChild<QPushButton *>("dateRangeCancel")->click();
        QTRY_VERIFY(!m_fx.window->findChild<DateRangePickDialog *>());
        QCOMPARE(screen->controller()->dateFrom(), kToday.addDays(-2));
    }
};

NORVANE_TEST(TstFollowUpLooks)

#include "tst_followup_looks.moc"
