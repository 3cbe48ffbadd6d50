/*
 * Builds text styles with and without named arguments and compares family, pixel size, weight and
 * colour with the expected values, one data row per call. It then checks that the font carries no
 * other explicitly set attribute.
 */
#include "support/norvane_test.h"

#include "core/widgets/lms_type.h"

#include <QTest>

// Lets a TextStyle travel through QVariant, which the test's data column and QFETCH rely on.
Q_DECLARE_METATYPE(TextStyle)

// The two LMS text styles: their defaults, and that a named argument changes only itself.
class TstLmsType : public QObject
{
    Q_OBJECT

private slots:
    void styles_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QColor>("color");
        const QColor ink(0x1E, 0x29, 0x3B);
        const QColor blue(0x00, 0x4B, 0x93);
        QTest::newRow("ui, no arguments") << LmsType::ui() << "Inter" << 13 << 500 << ink;
        QTest::newRow("ui, size and weight")
            << LmsType::ui({.size = 12, .weight = 600}) << "Inter" << 12 << 600 << ink;
        QTest::newRow("ui, colour only")
            << LmsType::ui({.color = blue}) << "Inter" << 13 << 500 << blue;
        QTest::newRow("display 20") << LmsType::display(20) << "Lora" << 20 << 700 << ink;
        QTest::newRow("display 26, weight 800")
            << LmsType::display(26, {.weight = 800}) << "Lora" << 26 << 800 << ink;
        // Pixel sizes are whole numbers, so 15.5 is expected to round up to 16; cutting off the
        // fraction would give 15.
        QTest::newRow("display 15.5, colour")
            << LmsType::display(15.5, {.color = blue}) << "Lora" << 16 << 700 << blue;
    }
    void styles()
    {
        QFETCH(TextStyle, style);
        QFETCH(QString, family);
        QFETCH(int, px);
        QFETCH(int, weight);
        QFETCH(QColor, color);
        QCOMPARE(style.font.family(), family);
        QCOMPARE(style.font.pixelSize(), px);
        QCOMPARE(int(style.font.weight()), weight);
        QCOMPARE(style.color, color);
        // Only face, size, weight and colour are set: the rest is inherited.
        QFont set = style.font;
        // The mask has a bit for each attribute set on the font. With the four allowed kinds
        // removed nothing may remain: an italic set explicitly, for instance, would leave its bit
        // and fail.
        QCOMPARE(set.resolveMask() & ~(QFont::FamilyResolved | QFont::FamiliesResolved |
                                       QFont::SizeResolved | QFont::WeightResolved),
                 0u);
    }
};

NORVANE_TEST(TstLmsType)

#include "tst_lms_type.moc"
