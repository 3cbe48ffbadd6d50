#include "support/norvane_test.h"

#include "core/theme/color_math.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QSignalSpy>
#include <QTest>

// The theme's colour maths: the cases where a hand-written channel formula goes wrong.
class TstColorMath : public QObject
{
    Q_OBJECT

private slots:
    // Opacity multiplies the colour's own alpha and never leaves 0..1.
    void withAlpha_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<int>("alpha");
        QTest::newRow("opaque at 45 %") << QColor(Qt::red) << 0.45 << 115;
        QTest::newRow("half at half") << QColor(255, 0, 0, 128) << 0.5 << 64;
        QTest::newRow("above 1 is clamped") << QColor(255, 0, 0, 200) << 2.0 << 255;
        QTest::newRow("below 0 is clamped") << QColor(Qt::red) << -1.0 << 0;
    }
    void withAlpha()
    {
        QFETCH(QColor, color);
        QFETCH(qreal, opacity);
        QFETCH(int, alpha);
        const QColor out = theme::withAlpha(color, opacity);
        QCOMPARE(out.alpha(), alpha);
        QCOMPARE(out.rgb(), color.rgb());
        // A named colour is a colour, not a number.
        QCOMPARE(theme::withAlpha(Qt::white, 0.5).rgb(), QColor(Qt::white).rgb());
        // An ARGB token keeps its own alpha in the product.
        QCOMPARE(theme::withAlpha(theme::scrim, 0.5).alpha(), 69);
    }

    // A tint over white stays opaque and lands between the two; mix runs from a to b.
    void blending()
    {
        const QColor blue = theme::color(theme::primary);
        const QColor tint = theme::tintOver(blue, 0.10);
        QCOMPARE(tint.alpha(), 255);
        QCOMPARE(tint, QColor(230, 237, 244));
        QCOMPARE(theme::tintOver(blue, 1.0), blue);
        QCOMPARE(theme::tintOver(blue, 0.0, QColor(Qt::black)), QColor(Qt::black));

        QCOMPARE(theme::mix(QColor(Qt::black), QColor(Qt::white), 0).rgba(),
                 QColor(Qt::black).rgba());
        QCOMPARE(theme::mix(QColor(Qt::black), QColor(Qt::white), 1).rgba(),
                 QColor(Qt::white).rgba());
        QCOMPARE(theme::mix(QColor(Qt::black), QColor(Qt::white), 7).rgba(),
                 QColor(Qt::white).rgba());
        QCOMPARE(theme::mix(QColor(0, 0, 0, 0), QColor(0, 0, 0, 255), 0.5).alpha(), 128);

        QCOMPARE(theme::darken(QColor(200, 100, 50, 128), 0.5), QColor(100, 50, 25, 128));
    }

    // Dark bars get light icons: by relative luminance, and a transparent bar is never dark.
    void darkness_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("dark");
        QTest::newRow("brand blue") << theme::color(theme::primary) << true;
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("light slate") << theme::color(theme::surfaceMuted) << false;
        QTest::newRow("mid grey") << QColor(128, 128, 128) << true;
        QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << false;
    }
    void darkness()
    {
        QFETCH(QColor, color);
        QFETCH(bool, dark);
        QCOMPARE(theme::isDark(color), dark);
    }

    void lightnessIsClamped()
    {
        const QColor blue = theme::color(theme::primary);
        QVERIFY(theme::shiftLightness(blue, 0.05).lightnessF() > blue.lightnessF());
        QVERIFY(theme::shiftLightness(blue, -0.07).lightnessF() < blue.lightnessF());
        QCOMPARE(theme::shiftLightness(blue, 2.0), QColor(Qt::white));
        QCOMPARE(theme::shiftLightness(blue, -2.0), QColor(Qt::black));
        QCOMPARE(theme::shiftLightness(QColor(10, 20, 30, 100), 0.1).alpha(), 100);
    }

    // Compile-time opacity lands on the byte the designs name.
    void paletteOpacity()
    {
        QCOMPARE(qAlpha(palette::withOpacity(palette::black, 0.54)), 0x8A);
        QCOMPARE(qAlpha(palette::withOpacity(palette::black, 0.133)), 0x22);
        QCOMPARE(palette::withOpacity(palette::brandBlue, 0.08), QRgb(0x14004B93));
    }
};

NORVANE_TEST(TstColorMath)
#include "tst_color_math.moc"
