#include "support/norvane_test.h"

#include "core/theme/app_theme.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>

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
