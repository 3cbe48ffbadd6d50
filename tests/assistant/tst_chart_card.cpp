/*
 * Checks the chart card at two levels. The first test calls its static rules for numbers, labels,
 * colours, legend and ticks and needs no widget. The second shows real cards, grabs them as images
 * and counts the pixels close to a palette colour, which tells whether a bar or slice was painted
 * and roughly how large it is.
 */
#include "support/norvane_test.h"

#include "features/assistant/widgets/chart_card.h"

#include <QImage>
#include <QTest>

namespace {

AiChart chart(const QString &type, const QStringList &labels, const QList<AiChartSeries> &series)
{
    AiChart c;
    c.type = type;
    c.labels = labels;
    c.series = series;
    return c;
}

// How many pixels of the picture are (nearly) color.
int pixelsOf(const QImage &image, const QColor &color)
{
    // Each channel may be off by up to 7, so a red of 100 matches 93 to 107. Strongly blended edge
    // pixels drop out of the count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 8 && std::abs(c.green() - color.green()) < 8 &&
                std::abs(c.blue() - color.blue()) < 8)
                ++n;
        }
    return n;
}

} // namespace

class TstChartCard : public QObject
{
    Q_OBJECT
private slots:
    void rules()
    {
        QCOMPARE(ChartCard::num(12), QString("12"));
        QCOMPARE(ChartCard::num(12.5), QString("12.5"));
        QCOMPARE(ChartCard::num(0.333), QString("0.3"));
        QCOMPARE(ChartCard::axisLabel("September"), QString("September"));
        // Nine characters fit; the tenth cuts the label to eight plus the ellipsis.
        QCOMPARE(ChartCard::axisLabel("Septembers"), QString("Septembe…"));
        // The index wraps round instead of running off the end.
        QCOMPARE(ChartCard::palette(9), ChartCard::palette(1));
        QCOMPARE(ChartCard::plotKind(chart("column", {"a"}, {{}})), QString("bar"));
        QVERIFY(!ChartCard::draws(chart("bar", {"a"}, {})));
        QVERIFY(!ChartCard::draws(chart("bar", {}, {{"s", {1}}})));
        // A single series needs no legend, while a pie names its slices from the labels.
        QCOMPARE(ChartCard::legend(chart("bar", {"a"}, {{"One", {1}}})), QStringList());
        QCOMPARE(ChartCard::legend(chart("line", {"a"}, {{"One", {1}}, {"Two", {2}}})), QStringList({"One", "Two"}));
        QCOMPARE(ChartCard::legend(chart("pie", {"x", "y"}, {{"One", {1, 2}}})), QStringList({"x", "y"}));
        const QList<double> t = ChartCard::ticks(37);
        QCOMPARE(t.first(), 0.0);
        QVERIFY(t.last() >= 37);
        QVERIFY(t.size() >= 3 && t.size() <= 7);
    }

    // Bars and slices are painted in the series' and slices' colours.
    void paintsThePlots()
    {
        const QColor first = ChartCard::palette(0), second = ChartCard::palette(1);
        // "Lost" has one value for two labels, so a short series must still be drawn.
        ChartCard bars(chart("bar", {"Jan", "Feb"}, {{"Won", {4, 6}}, {"Lost", {3}}}));
        bars.resize(360, 260);
        bars.show();
        QTest::qWait(250); // the 150 ms growth
        QImage picture = bars.grab().toImage();
        QVERIFY(pixelsOf(picture, first) > 100);
        QVERIFY(pixelsOf(picture, second) > 40);

        ChartCard ring(chart("pie", {"A", "B"}, {{"S", {0, 5}}}));
        ring.resize(360, 260);
        ring.show();
        QTest::qWait(250);
        picture = ring.grab().toImage();
        QVERIFY(pixelsOf(picture, second) > 1000);
        QVERIFY(pixelsOf(picture, first) < 150); // its legend swatch; the 0 slice keeps only its place

        ChartCard none(chart("bar", {"a"}, {}));
        QCOMPARE(none.height(), 0);
    }
};
NORVANE_TEST(TstChartCard)

#include "tst_chart_card.moc"
