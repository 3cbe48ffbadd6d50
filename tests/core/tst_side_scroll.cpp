#include "support/norvane_test.h"

#include "core/widgets/side_scroll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A wheel turned over `over`, true when something took it.
bool turn(QWidget *over, QPoint angle, QPoint pixels = {})
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
    return wheel.isAccepted();
}

} // namespace

// A strip that scrolls sideways with no bar: the wheel brings its far end into view; a strip
// that fits, or one at its end, leaves the wheel to the page under it.
class TstSideScroll : public QObject
{
    Q_OBJECT

private slots:
    void wheelMovesTheStrip_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::newRow("wheel down") << QPoint(0, -120) << QPoint();
        QTest::newRow("wheel sideways") << QPoint(-120, 0) << QPoint();
        QTest::newRow("touchpad") << QPoint(0, -120) << QPoint(0, -40);
    }
    void wheelMovesTheStrip()
    {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QWidget page;
        page.resize(300, 60);
        auto *column = new QVBoxLayout(&page);
        auto *strip = new QScrollArea;
        strip->setWidgetResizable(true);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *row = new QWidget;
        row->setMinimumWidth(900);
        strip->setWidget(row);
        column->addWidget(strip);
        side_scroll::wheelMoves(strip);
        QVERIFY(side_scroll::wheelMovesSideways(strip));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollBar *bar = strip->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i)
            QVERIFY(turn(strip->viewport(), angle, pixels));
        QCOMPARE(bar->value(), bar->maximum());
        // At its end the wheel goes on; turned back it moves the strip back.
        QVERIFY(!turn(strip->viewport(), angle, pixels));
        QVERIFY(turn(strip->viewport(), -angle, -pixels));
        QVERIFY(bar->value() < bar->maximum());
    }

    void stripThatFitsPassesTheWheelOn()
    {
        QScrollArea strip;
        strip.resize(300, 60);
        strip.setWidgetResizable(true);
        strip.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip.setWidget(new QWidget);
        side_scroll::wheelMoves(&strip);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QCOMPARE(strip.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!turn(strip.viewport(), QPoint(0, -120)));
    }
};

NORVANE_TEST(TstSideScroll)

#include "tst_side_scroll.moc"
