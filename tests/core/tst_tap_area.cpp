#include "support/norvane_test.h"

#include "core/widgets/tap_area.h"

#include <QTest>

// A tap area runs its action for a left press released inside it, and an action may replace
// itself.
class TstTapArea : public QObject
{
    Q_OBJECT

private slots:
    void runsOnALeftTapInside()
    {
        int taps = 0;
        TapArea area([&taps] { ++taps; });
        area.resize(100, 40);
        area.show();
        QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(50, 20));
        QCOMPARE(taps, 1);
        QTest::mouseClick(&area, Qt::RightButton, {}, QPoint(50, 20));
        QCOMPARE(taps, 1);
        QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(150, 20)); // let go outside
        QCOMPARE(taps, 1);
        QCOMPARE(area.cursor().shape(), Qt::PointingHandCursor);
        area.setOnTap({});
        QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(50, 20));
        QCOMPARE(taps, 1);
        QCOMPARE(area.cursor().shape(), Qt::ArrowCursor);
    }

    // An action that replaces the area's own action (a row rebuilt by what it opened) runs whole.
    void anActionMayReplaceItself()
    {
        TapArea area;
        QString seen;
        area.setOnTap([&area, &seen] {
            area.setOnTap({});
            seen = QStringLiteral("ran to its end");
        });
        area.resize(100, 40);
        area.show();
        QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(seen, QStringLiteral("ran to its end"));
        QVERIFY(!area.hasAction());
    }
};

NORVANE_TEST(TstTapArea)
#include "tst_tap_area.moc"
