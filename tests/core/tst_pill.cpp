#include "support/norvane_test.h"

#include "core/theme/app_theme.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <cmath>

// Pills, badges and chips size to their text and never cut a text that fits.
class TstPill : public QObject
{
    Q_OBJECT

    static QList<QFont> fonts()
    {
        QList<QFont> out;
        for (const int px : {11, 12, 13, 14}) {
            for (const int weight :
                 {QFont::Normal, QFont::DemiBold, QFont::Bold, QFont::ExtraBold}) {
                QFont f = theme::sansFont(px, weight);
                out << f;
                f.setStyleStrategy(QFont::PreferNoShaping); // as register cells draw
                out << f;
            }
        }
        return out;
    }

private slots:
    void initTestCase() { AppTheme::loadFonts(); }

    void textsThatFitAreWhole_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"D-77", "Verified", "TDS Payment", "Client Receipt", "Product",
                              "11.5 left", "WWWWWW", "iiiii", "₹1,50,000.00"})
            QTest::newRow(t) << QString::fromUtf8(t);
        QTest::newRow("Devanagari") << QStringLiteral("स्वीकृत");
    }
    void textsThatFitAreWhole()
    {
        QFETCH(QString, text);
        const pill::Style style;
        QImage canvas(400, 40, QImage::Format_ARGB32_Premultiplied);
        for (const QFont &font : fonts()) {
            const QSize size = pill::sizeFor(font, text, style, &canvas);
            QVERIFY(size.width() >= pill::textWidth(font, text, &canvas) + 2 * style.padding);
            QCOMPARE(pill::shownText(font, text, style, size.width(), &canvas), text);
            // Painted on a device of its own, at its own size: still whole, and it returns the
            // box it drew.
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            p.setFont(font);
            const QRect box = pill::paint(&p, QRect(0, 0, 400, 40), text, style);
            p.end();
            QCOMPARE(box.width(), size.width());
            // Squeezed below its need, it is cut with an ellipsis, never silently clipped.
            constexpr int kSqueeze = pill::kSlack + 2;
            const QString squeezed =
                pill::shownText(font, text, style, size.width() - kSqueeze, &canvas);
            QVERIFY2(squeezed != text && squeezed.endsWith(QChar(0x2026)), qPrintable(squeezed));
        }
    }

    // Widths measured for a device are kept: each is the one measured afresh, whatever font,
    // text or resolution was measured before, and after more texts than the kept pages hold.
    void keptWidthsAreTheMeasuredOnes()
    {
        const auto measured = [](const QFont &font, const QString &text, const QImage &device) {
            const QFontMetricsF m(font, &device);
            return int(std::ceil(std::max(m.horizontalAdvance(text), m.boundingRect(text).width())));
        };
        QImage at96(10, 10, QImage::Format_ARGB32_Premultiplied);
        QImage at192 = at96;
        at192.setDotsPerMeterX(7559); // 192 dpi
        at192.setDotsPerMeterY(7559);
        QFont points = theme::sansFont(12, QFont::Normal);
        points.setPointSize(10); // sized by the device's resolution
        QFont bold = points;
        bold.setBold(true);
        const QString text = QStringLiteral("Approved Wwww");
        for (int pass = 0; pass < 2; ++pass) {
            for (const QFont &font : {points, bold}) {
                for (const QImage *device : {&at96, &at192})
                    QCOMPARE(pill::textWidth(font, text, device), measured(font, text, *device));
            }
            // Past the kept pages, the first texts are measured again alike.
            for (int i = 0; i < 700; ++i)
                pill::textWidth(points, QString::number(i), &at96);
        }
        QVERIFY(pill::textWidth(points, text, &at192) > pill::textWidth(points, text, &at96) * 3 / 2);
        QVERIFY(pill::textWidth(bold, text, &at96) > pill::textWidth(points, text, &at96));
    }

    // A pill's ground (its fill, outline and dot) painted from the kept picture of its size and
    // style is the one painted afresh (as recorded for a printout and played back), but for the
    // rounding of an outline's blend, a level or two: on whole pixels, at twice the
    // resolution, over white and over a tint, for grounds of one size in other colours.
    // Between pixels it is painted afresh, alike. (Its text is the shaped texts' drawText.)
    void keptGroundsPaintAsPaintedAfresh_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<pill::Style>("style");
        QTest::addColumn<int>("areaWidth");
        pill::Style chip;
        chip.background = QColor(0xFE, 0xF3, 0xC7);
        chip.border = QColor(0xF5, 0x9E, 0x0B, 0xB0);
        chip.radius = 6;
        pill::Style otherChip = chip;
        otherChip.border = QColor(0x25, 0x63, 0xEB);
        pill::Style dotted;
        dotted.dot = QColor(0x16, 0xA3, 0x4A);
        dotted.height = 26;
        dotted.trailing = 12;
        QTest::newRow("plain") << QStringLiteral("Approved") << pill::Style{} << 200;
        QTest::newRow("outlined") << QStringLiteral("Approved") << chip << 200;
        QTest::newRow("outlined, another colour") << QStringLiteral("Approved") << otherChip << 200;
        QTest::newRow("a dot, trailing room") << QStringLiteral("Reversed") << dotted << 200;
        QTest::newRow("squeezed") << QStringLiteral("Client Receipt") << chip << 60;
        QTest::newRow("no room") << QStringLiteral("Client Receipt") << chip << 0;
    }
    void keptGroundsPaintAsPaintedAfresh()
    {
        QFETCH(QString, text);
        QFETCH(pill::Style, style);
        QFETCH(int, areaWidth);
        style.foreground = Qt::transparent; // the ground alone
        const QFont font = theme::sansFont(12, QFont::DemiBold);
        for (const qreal ratio : {1.0, 2.0}) {
            for (const QColor &ground : {QColor(Qt::white), QColor(0xEE, 0xF2, 0xFF)}) {
                for (const QPointF at : {QPointF(7, 5), QPointF(7.5, 5.25)}) {
                    const auto painted = [&](bool recorded) {
                        QImage image(QSize(220, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(ratio);
                        image.fill(ground);
                        const auto draw = [&](QPainter &p) {
                            p.translate(at);
                            p.setFont(font);
                            pill::paint(&p, QRect(0, 0, areaWidth, 30), text, style);
                        };
                        QPainter p(&image);
                        if (recorded) {
                            QPicture picture;
                            QPainter recorder(&picture);
                            draw(recorder);
                            recorder.end();
                            p.drawPicture(0, 0, picture);
                        } else {
                            draw(p);
                        }
                        return image;
                    };
                    const QImage afresh = painted(true);
                    const bool kept = (at * ratio).toPoint() == at * ratio;
                    const QString where = QStringLiteral("ratio %1, at %2,%3 over %4")
                                              .arg(ratio)
                                              .arg(at.x())
                                              .arg(at.y())
                                              .arg(ground.name());
                    for (int pass = 0; pass < 2; ++pass) { // made, then from the kept one
                        const QImage image = painted(false);
                        int worst = 0;
                        for (int y = 0; y < image.height(); ++y) {
                            for (int x = 0; x < image.width(); ++x) {
                                const QRgb a = image.pixel(x, y);
                                const QRgb b = afresh.pixel(x, y);
                                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                                  std::abs(qGreen(a) - qGreen(b)),
                                                  std::abs(qBlue(a) - qBlue(b))});
                            }
                        }
                        QVERIFY2(worst <= (kept ? 2 : 0),
                                 qPrintable(where + QStringLiteral(": ") + QString::number(worst)));
                    }
                }
            }
        }
    }

    // A painter not begun paints nothing (Qt warns of each call) and takes the pill's place.
    void painterNotBegunPaintsNothing()
    {
        QPainter idle;
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &) {});
        const QRect box =
            pill::paint(&idle, QRect(0, 0, 200, 30), QStringLiteral("Approved"), pill::Style{});
        qInstallMessageHandler(before);
        QCOMPARE(box.height(), pill::Style{}.height);
        QVERIFY(box.width() > 0);
    }

    // A pill label in a tight row keeps its size; squeezed by hand it shows the whole text as
    // its tool tip.
    void labelKeepsItsSize()
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *label = new PillLabel(QStringLiteral("TDS Payment"));
        layout->addWidget(label);
        layout->addWidget(new PillLabel(QStringLiteral("Client Receipt")));
        row.resize(40, 30);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(label->width(), label->sizeHint().width());
        QVERIFY(label->toolTip().isEmpty());
        label->setFixedWidth(30);
        QCOMPARE(label->toolTip(), QStringLiteral("TDS Payment"));
    }
};

NORVANE_TEST(TstPill)

#include "tst_pill.moc"
