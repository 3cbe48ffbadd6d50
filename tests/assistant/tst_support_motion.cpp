#include "support/norvane_test.h"

#include "features/assistant/support/support_motion.h"

#include <QAbstractAnimation>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class TstSupportMotion : public QObject
{
    Q_OBJECT
private slots:
    void fadeSlideInRunsOnceAndNeverAfterItsChildWent()
    {
        QWidget host;
        auto *v = new QVBoxLayout(&host);
        auto *now = new QLabel("now", &host);
        auto *later = new QLabel("later", &host);
        v->addWidget(now);
        v->addWidget(later);
        host.show();
        FadeSlideIn::apply(now, 0, 60, -8);
        FadeSlideIn::apply(later, 150, 60, 18);
        // Both are drawn invisible at once; the first is gone from its effect when done.
        QVERIFY(now->graphicsEffect());
        QVERIFY(later->graphicsEffect());
        QTRY_VERIFY(!now->graphicsEffect());
        delete later; // during its delay: its animation goes with it
        QTest::qWait(250);
    }

    // A delayed entrance shows as a running animation from the start (a picture of the settled
    // screen waits for it), until it has ended.
    void delayedEntranceCountsAsRunning()
    {
        QWidget host;
        auto *tile = new QLabel("tile", &host);
        host.show();
        FadeSlideIn::apply(tile, 120, 60, 10);
        const auto running = [tile] {
            for (const QAbstractAnimation *a : tile->findChildren<QAbstractAnimation *>())
                if (a->state() == QAbstractAnimation::Running)
                    return true;
            return false;
        };
        QVERIFY(running());
        QTest::qWait(60);
        QVERIFY(running()); // still in its delay
        QTRY_VERIFY(!running());
        QTRY_VERIFY(!tile->graphicsEffect());
    }

    void pulseFollowsItsActiveFlag()
    {
        QWidget host;
        auto *card = new QWidget(&host);
        card->setGeometry(20, 20, 100, 60);
        host.resize(200, 120);
        host.show();
        auto *idle = new Pulse(card, QColor("#004B93"), false);
        QVERIFY(!idle->isRunning());
        QVERIFY(!idle->glow());

        auto *pulse = new Pulse(card, QColor("#E11D48"), true);
        QVERIFY(pulse->isRunning());
        QVERIFY(pulse->glow());
        QTest::qWait(120);
        QVERIFY(pulse->value() > 0);
        pulse->setActive(false);
        QVERIFY(!pulse->isRunning());
        QVERIFY(!pulse->glow());
        QCOMPARE(pulse->value(), 0.0);
        pulse->setActive(true);
        QVERIFY(pulse->isRunning());
        QVERIFY(pulse->glow());
        QVERIFY(pulse->value() < 0.05);
        delete card; // the pulse and its glow go with the card
    }

    void emptyStateAndSkeleton()
    {
        SupportEmptyState plain("support_agent", "No tickets yet 🎉", "Raise one.");
        QCOMPARE(plain.color(), QColor("#004B93"));
        QVERIFY(!plain.action());
        // Without a button the message is the last thing shown.
        auto *column = plain.findChild<QLabel *>("emptyMessage")->parentWidget();
        auto *layout = static_cast<QVBoxLayout *>(column->layout());
        QCOMPARE(layout->itemAt(layout->count() - 2)->widget()->objectName(), QString("emptyMessage"));

        bool retried = false;
        SupportEmptyState failed("wifi_off", "Could not load tickets", "Server down", QColor("#DC2626"));
        failed.setAction("Retry", "refresh", true, [&] { retried = true; });
        QVERIFY(failed.action());
        QCOMPARE(layout->count(), 5); // the other panel is untouched
        failed.action()->click();
        QVERIFY(retried);
        failed.show();
        QTest::qWait(200);
        QVERIFY(std::abs(failed.floatOffset()) <= 5.0);
        QVERIFY(failed.floatOffset() != 0.0);

        TicketSkeleton skeleton(5);
        QCOMPARE(skeleton.cardCount(), 5);
        QVERIFY(skeleton.isRunning());
        TicketSkeleton two(2);
        auto canvasOf = [](TicketSkeleton &s) {
            for (QWidget *w : s.findChildren<QWidget *>())
                if (w->minimumHeight() > 0 && w->minimumHeight() == w->maximumHeight())
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        // Five cards and the gaps between them, no sixth.
        QCOMPARE(canvasOf(skeleton)->maximumHeight() - canvasOf(two)->maximumHeight(), 3 * (85 + 10));
    }
};
NORVANE_TEST(TstSupportMotion)

#include "tst_support_motion.moc"
