/*
 * Checks that FitLabel lowers its font size to fit its width and offers the full text as a tool
 * tip once it has shrunk.
 */
#include "support/norvane_test.h"

#include "core/widgets/fit_label.h"

#include <QFontMetricsF>
#include <QTest>

// A figure that shrinks to its place instead of being cut.
class TstFitLabel : public QObject
{
    Q_OBJECT

private slots:
    void shrinksOnlyWhenItMustAndNeverCuts()
    {
        FitLabel label(QStringLiteral("₹12,34,56,789.00"));
        QFont font = label.font();
        font.setPixelSize(32);
        label.setFont(font);
        // Ten pixels to spare, so the 32 pixel font must stay as set.
        label.resize(label.sizeHint().width() + 10, 40);
        label.show();
        QCOMPARE(label.fittedFont().pixelSize(), 32);
        QVERIFY(label.toolTip().isEmpty());
        label.resize(label.sizeHint().width() / 2, 40);
        QVERIFY(label.fittedFont().pixelSize() < 32);
        // Measured with the fitted font: a smaller size is not enough, the whole text must fit.
        QVERIFY(QFontMetricsF(label.fittedFont()).horizontalAdvance(label.text()) <= label.width());
        QCOMPARE(label.toolTip(), label.text());
        label.resize(2, 40); // far too narrow: stops at the floor
        QVERIFY(label.fittedFont().pixelSize() >= 9);
    }
};
NORVANE_TEST(TstFitLabel)

#include "tst_fit_label.moc"
