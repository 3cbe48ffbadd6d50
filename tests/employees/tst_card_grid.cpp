#include "support/norvane_test.h"

#include "features/employees/widgets/card_grid_view.h"
#include "features/employees/widgets/card_look.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QPainter>
#include <QSet>
#include <QScrollBar>
#include <QTest>

#include <numeric>

namespace card_grid_test {

// Cards of given heights; a row in `closed` takes no taps.
class Grid : public CardGridView
{
public:
    explicit Grid(Options options, QMargins margins = {}) : CardGridView(options, nullptr), margins(margins) {}

    void setHeights(QList<int> h)
    {
        heights = std::move(h);
        resetRows(int(heights.size()));
        QList<int> all(heights.size());
        std::iota(all.begin(), all.end(), 0);
        setShown(all);
    }

    using CardGridView::liftOf;

    QList<int> heights;
    QMargins margins;
    QSet<int> closed;
    QList<int> taps;
    mutable int measured = 0;

protected:
    int measureCard(int row, int) const override
    {
        ++measured;
        return heights.at(row);
    }
    void paintCard(QPainter &p, int, const QRect &rect) override { p.fillRect(rect, Qt::white); }
    QMargins gridMargins() const override { return margins; }
    bool tappable(int index) const override { return index >= 0 && !closed.contains(rowOf(index)); }
    void tapped(int index, int, int) override { taps << index; }
};

} // namespace card_grid_test

using card_grid_test::Grid;

class TstCardGrid : public QObject
{
    Q_OBJECT

private slots:
    // The cells share the width between the margins whole: equal to a pixel, one gap apart, the
    // last ending on the right margin.
    void columnsShareTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("side");
        QTest::newRow("one") << 400 << 1 << 0;
        QTest::newRow("three, margins") << 1000 << 3 << 16;
        QTest::newRow("four, odd width") << 1001 << 4 << 0;
        QTest::newRow("seven, narrow") << 503 << 7 << 24;
    }
    void columnsShareTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, side);
        Grid grid({}, QMargins(side, 8, side, 8));
        grid.resize(width, 300);
        grid.setColumns(columns);
        grid.setHeights({50});
        const int inner = grid.viewport()->width();
        QCOMPARE(grid.cellX(0), side);
        int least = INT_MAX, most = 0;
        for (int k = 0; k < columns; ++k) {
            least = std::min(least, grid.cellWidth(k));
            most = std::max(most, grid.cellWidth(k));
            if (k > 0)
                QCOMPARE(grid.cellX(k), grid.cellX(k - 1) + grid.cellWidth(k - 1) + hr_look::gridGap);
        }
        QVERIFY(most - least <= 1);
        QCOMPARE(grid.cellX(columns - 1) + grid.cellWidth(columns - 1), inner - side);
    }

    // Gaps, margins, the room under a shorter card and an empty cell take no card; the edges of
    // a card do.
    void hitsOnlyCards_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::newRow("own height") << false;
        QTest::newRow("line height") << true;
    }
    void hitsOnlyCards()
    {
        QFETCH(bool, fill);
        Grid grid({0, fill}, QMargins(20, 10, 20, 10));
        grid.resize(420, 600);
        grid.setColumns(2);
        grid.setHeights({100, 60, 80});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QRect first = grid.cardRect(0), second = grid.cardRect(1), third = grid.cardRect(2);
        QCOMPARE(first.topLeft(), QPoint(20, 10));
        QCOMPARE(second.height(), fill ? 100 : 60);
        QCOMPARE(third.top(), first.bottom() + 1 + hr_look::gridGap);
        const int mid = first.center().y();
        struct Case
        {
            QPoint at;
            int index;
        };
        const QList<Case> cases{
            {first.topLeft(), 0},
            {first.bottomRight(), 0},
            {second.topRight(), 1},
            {QPoint(first.left() - 1, mid), -1},              // left margin
            {QPoint(first.right() + 1, mid), -1},             // between the columns
            {QPoint(second.right() + 1, mid), -1},            // right margin
            {QPoint(first.left(), first.top() - 1), -1},      // top margin
            {QPoint(first.left(), first.bottom() + 1), -1},   // between the lines
            {QPoint(second.center().x(), 90), fill ? 1 : -1}, // under the shorter card
            {QPoint(second.center().x(), third.center().y()), -1}, // the empty cell
            {third.center(), 2},
        };
        for (const Case &c : cases)
            QVERIFY2(grid.indexAt(c.at) == c.index,
                     qPrintable(QStringLiteral("(%1,%2): %3").arg(c.at.x()).arg(c.at.y()).arg(grid.indexAt(c.at))));
    }

    // A tap is a press and release on one card that takes taps; hovering follows the pointer
    // and ends when it leaves; new cards forget the hovered one.
    void tapsAndHover()
    {
        Grid grid({}, QMargins(10, 10, 10, 10));
        grid.resize(420, 400);
        grid.setColumns(2);
        grid.setHeights({80, 80, 80, 80});
        grid.closed = {3};
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget *vp = grid.viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, grid.cardRect(0).center());
        // A release no card took goes on to the parent, as a scroll area's does.
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        QTest::mouseClick(vp, Qt::LeftButton, {}, grid.cardRect(3).center());
        QTest::mousePress(vp, Qt::LeftButton, {}, grid.cardRect(1).center());
        QTest::mouseRelease(vp, Qt::LeftButton, {}, grid.cardRect(2).center());
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(grid.cardRect(0).right() + 3, 30)); // gap
        QCOMPARE(grid.taps, QList<int>{0});

        QTest::mouseMove(vp, grid.cardRect(2).center());
        QCOMPARE(grid.hovered(), 2);
        QCOMPARE(vp->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(vp, grid.cardRect(3).center());
        QCOMPARE(grid.hovered(), 3);
        QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(vp, QPoint(grid.cardRect(0).right() + 3, 30));
        QCOMPARE(grid.hovered(), -1);
        QTest::mouseMove(vp, grid.cardRect(1).center());
        QCOMPARE(grid.hovered(), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&grid, &leave);
        QCOMPARE(grid.hovered(), -1);
        QTest::mouseMove(vp, grid.cardRect(0).center());
        QCOMPARE(grid.hovered(), 0);
        grid.setShown({1, 0});
        QCOMPARE(grid.hovered(), -1);
    }

    // A lifted card rises while hovered and goes down once the pointer moves on.
    void hoverLiftRisesAndFalls()
    {
        Grid grid({2, false});
        grid.resize(420, 300);
        grid.setColumns(2);
        grid.setHeights({80, 80});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTest::mouseMove(grid.viewport(), grid.cardRect(0).center());
        QTRY_COMPARE(grid.liftOf(0), 1.0);
        QTest::mouseMove(grid.viewport(), grid.cardRect(1).center());
        QVERIFY(grid.liftOf(0) > 0);
        QTRY_COMPARE(grid.liftOf(1), 1.0);
        QTRY_COMPARE(grid.liftOf(0), 0.0);
    }

    // Lines are measured as they come into view; the range grows to the exact height of all
    // lines once they are measured, and a scroll back keeps the measured lines.
    void scrollMeasuresLines()
    {
        Grid grid({}, QMargins(0, 8, 0, 24));
        grid.resize(300, 300);
        QList<int> heights(1000, 50);
        heights[999] = 90;
        grid.setHeights(heights);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.measuredLineCount() < 30);
        QVERIFY(grid.measured < 30);
        QScrollBar *bar = grid.verticalScrollBar();
        const int vh = grid.viewport()->height();
        const int exact = 8 + 999 * (50 + hr_look::gridGap) + 90 + 24 - vh;
        QCOMPARE(bar->maximum(), exact - 40); // unmeasured lines count as the last measured one
        while (grid.measuredLineCount() < grid.lineCount()) {
            const int before = grid.measuredLineCount();
            bar->setValue(bar->maximum());
            QVERIFY(grid.measuredLineCount() > before);
        }
        QCOMPARE(bar->maximum(), exact);
        bar->setValue(bar->maximum());
        QCOMPARE(grid.indexAt(QPoint(10, vh - 24 - 45)), 999);
        const int measured = grid.measured;
        bar->setValue(0);
        QCOMPARE(grid.indexAt(QPoint(10, 8)), 0);
        QCOMPARE(grid.measured, measured);
    }

    // A card's picture keeps its shadow off the corners outside its rounding (none to see): at rest, hovered
    // (with the lift's room below) and ticked.
    void surfaceCornersStayClear_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("extra");
        QTest::newRow("rest") << false << false << 0;
        QTest::newRow("hovered") << true << false << 6;
        QTest::newRow("ticked") << false << true << 6;
    }
    void surfaceCornersStayClear()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, ticked);
        QFETCH(int, extra);
        const QSize size(300, 90);
        const QImage picture = card_look::surface(size, hovered, ticked, extra, 1.0).toImage();
        QCOMPARE(picture.size(), QSize(300, 90 + extra));
        for (const QPoint corner : {QPoint(0, 89), QPoint(299, 89), QPoint(1, 88), QPoint(298, 88)})
            QVERIFY2(qAlpha(picture.pixel(corner)) < 4, qPrintable(QString::number(qAlpha(picture.pixel(corner)))));
        // The card itself is drawn, and a lifted card's shadow shows in the room below it.
        QCOMPARE(qAlpha(picture.pixel(150, 45)), 255);
        if (extra > 0)
            QVERIFY(qAlpha(picture.pixel(150, 90 + extra / 2)) > 0);
    }
};

NORVANE_TEST(TstCardGrid)
#include "tst_card_grid.moc"
