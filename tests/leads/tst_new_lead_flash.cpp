/*
 * Checks the amber pulse drawn over a lead's row, and the small tag that goes with it. The tests
 * switch the flash on and off, read the animation's state, and grab the widget to compare two
 * pixels: one in the bar at the left edge, one in the middle of the row.
 */
#include "support/norvane_test.h"

#include "features/leads/widgets/new_lead_flash.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Auto-fill makes the row paint its Window colour, which gives the pixel checks a known base. The
// fixed 200 x 40 size keeps the points (1, 20) and (100, 20) inside it.
QWidget *flashRow(QColor color)
{
    auto *row = new QWidget;
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, color);
    row->setPalette(pal);
    row->setFixedSize(200, 40);
    return row;
}

} // namespace

class TstNewLeadFlash : public QObject
{
    Q_OBJECT

private slots:
    void neverActiveHasNoPulse()
    {
        NewLeadFlash flash(flashRow(Qt::white));
        flash.show();
        // Switching off a flash that was never on must not create the animation as a side effect.
        flash.setActive(false);
        QVERIFY(!flash.pulse());
        const QImage shot = flash.grab().toImage();
        QCOMPARE(shot.pixelColor(1, 20), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(100, 20), QColor(Qt::white));
    }

    void pulsesInFrontOfTheRow()
    {
        // A dark row: the amber shows over its own background.
        NewLeadFlash flash(flashRow(QColor(0x10, 0x20, 0x30)), true);
        flash.resize(200, 40);
        flash.show();
        QVERIFY(flash.pulse());
        QCOMPARE(flash.pulse()->state(), QAbstractAnimation::Running);
        QVERIFY(flash.tintOpacity() >= 0.05 - 1e-9 && flash.tintOpacity() <= 0.25 + 1e-9);
        const QImage shot = flash.grab().toImage();
        QCOMPARE(shot.pixelColor(1, 20), QColor(0xB4, 0x53, 0x09)); // the bar
        const QColor tinted = shot.pixelColor(100, 20);
        // Red is 16 in the row and 180 in the amber. A 5 % tint gives about 24 and a 25 % tint
        // about 57, so the pixel lies between the two colours at any point of the pulse.
        QVERIFY(tinted.red() > 0x10); // amber laid over the row
        QVERIFY(tinted != QColor(0xB4, 0x53, 0x09));
        // The tint follows the pulse: the full swing reaches 25 %.
        flash.pulse()->setCurrentTime(650);
        // No event loop runs between setting the time and reading the tint, so the animation
        // cannot move on in between.
        QCOMPARE(flash.tintOpacity(), 0.25);
        flash.pulse()->setCurrentTime(0);
        QCOMPARE(flash.tintOpacity(), 0.05);
    }

    void stopsAndResumesWithTheSamePulse()
    {
        NewLeadFlash flash(flashRow(Qt::white), true);
        flash.show();
        QVariantAnimation *pulse = flash.pulse();
        QVERIFY(pulse);
        flash.setActive(false);
        QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
        const QImage shot = flash.grab().toImage();
        QCOMPARE(shot.pixelColor(1, 20), QColor(Qt::white)); // the child unchanged
        QCOMPARE(shot.pixelColor(100, 20), QColor(Qt::white));
        flash.setActive(true);
        // Stopping keeps the animation object, and resuming restarts that same one, so a pointer
        // taken earlier stays valid.
        QCOMPARE(flash.pulse(), pulse);
        QCOMPARE(pulse->state(), QAbstractAnimation::Running);
    }

    void tag()
    {
        NewLeadTag tag;
        QCOMPARE(tag.text(), QStringLiteral("NEW"));
        QCOMPARE(tag.toolTip(), QStringLiteral("New lead -- open it to stop the blinking"));
        QCOMPARE(tag.textFormat(), Qt::PlainText);
    }
};

NORVANE_TEST(TstNewLeadFlash)
#include "tst_new_lead_flash.moc"
