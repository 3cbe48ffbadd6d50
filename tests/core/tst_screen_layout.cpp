/*
 * Checks the two ways a screen puts content into a scroll area: a page under a fixed bar that
 * reloads when pulled past the top, and content that scrolls only when it lacks room. Each test
 * builds a real window, waits until it is exposed so that layouts have run, and then compares
 * geometry and scroll ranges. Pulls are made of synthetic wheel events sent straight to the
 * viewport.
 */
#include "support/norvane_test.h"

#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/screen_layout.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QTest>
#include <QWheelEvent>

namespace {

void turnWheelUp(QWidget *viewport, int notches)
{
    // An angle delta of 120 is one notch of a common wheel, and a positive one scrolls up.
    // sendEvent delivers before it returns, so the caller can check the effect at once.
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
}

} // namespace

class TstScreenLayout : public QObject
{
    Q_OBJECT

private slots:
    // The bar spans the top edge to edge; the scrolled page fills the rest at the view's width,
    // and pulling past the top reloads once the pull reaches the threshold.
    void scrolledPageSitsUnderTheBarAndPullsToReload()
    {
        QWidget screen;
        auto *bar = new QWidget(&screen);
        bar->setFixedHeight(56);
        auto *page = new QWidget;
        page->setMinimumHeight(1200);
        int reloads = 0;
        QScrollArea *scroll = screen_layout::barOverScrolledPage(
            &screen, bar, page, [&reloads] { ++reloads; }, QStringLiteral("pageScroll"));
        screen.resize(400, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(screen.findChild<QScrollArea *>(QStringLiteral("pageScroll")), scroll);
        QCOMPARE(bar->geometry(), QRect(0, 0, 400, 56));
        // The bar's 56 pixels are taken off the window's 300, which leaves 244 for the page.
        QCOMPARE(scroll->geometry(), QRect(0, 56, 400, 244));
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        QCOMPARE(scroll->widget(), page);
        QCOMPARE(page->width(), scroll->viewport()->width());

        // Splits the pull just short of the threshold: with a threshold of 360, say, two notches
        // pull 240 and reload nothing, and the third completes it. The division drops any rest, so
        // the threshold has to be a multiple of 120 for the last notch to reach it.
        const int notches = pull_to_refresh::kThreshold / 120;
        turnWheelUp(scroll->viewport(), notches - 1);
        QCOMPARE(reloads, 0);
        turnWheelUp(scroll->viewport(), 1);
        QCOMPARE(reloads, 1);
    }

    // Content that fits takes the view's size, wrapping text and a list that scrolls itself
    // included; content that needs more room keeps its least size and scrolls that way, also
    // when it grows once shown; the area never asks its window for the room.
    void scrollWhenShort_data()
    {
        QTest::addColumn<int>("leastWidth");
        QTest::addColumn<int>("leastHeight");
        QTest::addColumn<bool>("grows");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("downOnly");
        QTest::newRow("fits") << 0 << 0 << false << false << false << false;
        QTest::newRow("taller") << 0 << 900 << false << true << false << false;
        QTest::newRow("taller once shown") << 0 << 900 << true << true << false << false;
        QTest::newRow("wider") << 700 << 0 << false << false << true << false;
        QTest::newRow("wider, scrolling down only") << 700 << 0 << false << false << false << true;
    }
    void scrollWhenShort()
    {
        QFETCH(int, leastWidth);
        QFETCH(int, leastHeight);
        QFETCH(bool, grows);
        QFETCH(bool, down);
        QFETCH(bool, across);
        QFETCH(bool, downOnly);
        QWidget window;
        auto *outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *text =
            new QLabel(QStringLiteral("A long line of text that wraps ").repeated(20), content);
        text->setWordWrap(true);
        column->addWidget(text);
        auto *list = new QListView(content);
        // Two hundred rows are far taller than the window, yet the list scrolls them itself, so
        // they must not add to the height the content asks for.
        list->setModel(new QStringListModel(QStringList(200, QStringLiteral("row")), list));
        column->addWidget(list, 1);
        auto *part = new QWidget(content);
        part->setMinimumSize(leastWidth, leastHeight);
        column->addWidget(part);
        // Layouts leave hidden widgets out, so the 900 pixels do not count until the part is shown
        // after the window is up.
        if (grows)
            part->hide();
        QScrollArea *area = downOnly
                                ? screen_layout::scrollWhenShort(content, &window, Qt::Vertical)
                                : screen_layout::scrollWhenShort(content, &window);
        outer->addWidget(area);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (grows)
            part->show();
        // Waits because the new layout may come only with later events; once the vertical range
        // has settled, the rest is compared directly.
        QTRY_COMPARE(area->verticalScrollBar()->maximum() > 0, down);
        QCOMPARE(area->horizontalScrollBar()->maximum() > 0, across);
        QCOMPARE(window.size(), QSize(400, 300));
        // In the row that scrolls down only, the part's least width of 700 gives way and the
        // content stays as wide as the view.
        QCOMPARE(content->width(),
                 across ? content->minimumSizeHint().width() : area->viewport()->width());
        QCOMPARE(content->height(),
                 down ? content->minimumSizeHint().height() : area->viewport()->height());
    }
};

NORVANE_TEST(TstScreenLayout)
#include "tst_screen_layout.moc"
