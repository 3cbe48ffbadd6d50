#include "support/norvane_test.h"

#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/screen_layout.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

namespace {

void turnWheelUp(QWidget *viewport, int notches)
{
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
        QCOMPARE(scroll->geometry(), QRect(0, 56, 400, 244));
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        QCOMPARE(scroll->widget(), page);
        QCOMPARE(page->width(), scroll->viewport()->width());

        const int notches = pull_to_refresh::kThreshold / 120;
        turnWheelUp(scroll->viewport(), notches - 1);
        QCOMPARE(reloads, 0);
        turnWheelUp(scroll->viewport(), 1);
        QCOMPARE(reloads, 1);
    }
};

NORVANE_TEST(TstScreenLayout)
#include "tst_screen_layout.moc"
