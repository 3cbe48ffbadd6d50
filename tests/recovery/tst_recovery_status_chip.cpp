#include "support/norvane_test.h"

#include "core/widgets/pill.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QHBoxLayout>
#include <QImage>

// The recovery status chip: the pill painter's pill with its dot in the status colours, as
// wide as its label needs however long, never cut while it has its own width.
class TstRecoveryStatusChip : public QObject
{
    Q_OBJECT

    static bool near(QColor a, QColor b, int tolerance = 40)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               tolerance;
    }

private slots:
    void looksAndWidth_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("short") << "REJECTED" << "Rejected";
        QTest::newRow("long")
            << "PENDING" << "Waiting for the second approval of the finance controller";
    }

    void looksAndWidth()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        auto *chip = new RecoveryStatusChip(status, label, &host);
        row->addWidget(chip);
        row->addStretch(1);
        host.resize(160, 60); // narrower than the long label: the layout must not squeeze it
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const pill::Style &style = chip->pillStyle();
        const auto colors = recovery_table_widgets::recoveryStatusColors(status);
        QCOMPARE(chip->textColor(), colors.text);
        QCOMPARE(style.background, colors.background);
        QCOMPARE(style.dot, colors.text);
        QCOMPARE(chip->label(), label);
        QVERIFY(chip->width() >= pill::sizeFor(chip->font(), label, style, chip).width());
        QCOMPARE(pill::shownText(chip->font(), label, style, chip->width(), chip), label);
        QVERIFY(chip->toolTip().isEmpty());

        QImage image(chip->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chip->render(&image);
        QVERIFY(near(image.pixel(chip->width() / 2, 1), colors.background));
        // The dot, before the label.
        QVERIFY(near(image.pixel(style.padding + style.dotSize / 2, chip->height() / 2),
                     colors.text));
    }

    // The painter's room for the dot: a chip with a dot is wider by it, and a squeezed chip
    // keeps the dot's room when it elides.
    void dotRoom()
    {
        QFont font;
        pill::Style plain;
        pill::Style dotted = plain;
        dotted.dot = Qt::red;
        const QString text = QStringLiteral("Approved");
        QCOMPARE(pill::sizeFor(font, text, dotted).width(),
                 pill::sizeFor(font, text, plain).width() + dotted.dotSize + dotted.dotGap);
        const int width = pill::sizeFor(font, text, dotted).width();
        QCOMPARE(pill::shownText(font, text, dotted, width), text);
        QVERIFY(pill::shownText(font, text, dotted, width - 8) != text);
    }
};

NORVANE_TEST(TstRecoveryStatusChip)

#include "tst_recovery_status_chip.moc"
