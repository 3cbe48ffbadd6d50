/*
 * Checks the count badge on its own and on the icon button that shows it, then the button's own
 * taps and looks. The badge tests cover the text and pill size for a count, the intro and the
 * pulse. The button tests cover how a count creates, updates and removes the badge, and how
 * presses, the disabled state and a replacement icon behave. Each test builds its own widgets, so
 * no state passes from one to the next.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/header_badge.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"

#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

class TstHeaderBadge : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on the limits: 99 is still written out, 100 is the first count shown as "99+".
    void countTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("round"); // a 16 by 16 circle, not a wider pill
        QTest::newRow("one digit") << 7 << "7" << true;
        QTest::newRow("two digits") << 99 << "99" << false;
        QTest::newRow("hundred") << 100 << "99+" << false;
        QTest::newRow("thousands") << 4321 << "99+" << false;
    }

    void countTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(bool, round);
        HeaderBadge badge(count, Qt::red, Qt::white);
        QCOMPARE(badge.text(), text);
        const QSize pill = badge.pillSize();
        QCOMPARE(pill.height(), 16);
        // Works in both directions: a round pill must be exactly 16 wide and any other must not
        // be. The next check then rules out one narrower than its height.
        QCOMPARE(pill.width() == 16, round);
        QVERIFY(pill.width() >= 16);
    }

    void badgeFollowsTheButtonsCount()
    {
        HeaderIconButton button(QStringLiteral("notifications_rounded"));
        QCOMPARE(button.size(), QSize(40, 40));
        QVERIFY(!button.badge()); // 0: no badge
        button.setBadgeCount(7);
        HeaderBadge *badge = button.badge();
        QVERIFY(badge);
        QCOMPARE(badge->text(), QStringLiteral("7"));
        // The badge lies over the button, so without this attribute it would take the clicks made
        // on it.
        QVERIFY(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The pill's top right corner sits 1 from the top and 2 from the right.
        const int m = HeaderBadge::margin();
        // The pill starts one margin inside the badge widget, so its right edge is x + margin +
        // pill width. With a pill 16 wide, x has to be 22 - margin.
        QCOMPARE(badge->x() + m + badge->pillSize().width(), 40 - 2);
        QCOMPARE(badge->y() + m, 1);

        button.setBadgeCount(120);
        QCOMPARE(button.badge(), badge); // the same badge, new count
        QCOMPARE(badge->text(), QStringLiteral("99+"));
        button.setBadgeCount(0);
        QVERIFY(!button.badge());
        // A negative count acts like 0 and must not bring a badge back.
        button.setBadgeCount(-3);
        QVERIFY(!button.badge());
    }

    void badgePopsInAndBreathes()
    {
        HeaderBadge badge(3, Qt::red, Qt::white);
        QCOMPARE(badge.introValue(), 0.0);
        QCOMPARE(badge.scale(), 0.0); // nothing shows before the intro runs
        QVERIFY(badge.isPulsing());
        // The intro has to be over before the pulse is measured, because the scale starts at 0 and
        // would fall below the range checked next.
        QTRY_COMPARE_WITH_TIMEOUT(badge.introValue(), 1.0, 2000);
        QVERIFY(badge.isPulsing());
        // Breathes by 3 % either way, glow between 0.3 and 0.6, through one whole cycle.
        auto *pulse = badge.findChild<QSequentialAnimationGroup *>();
        // With a duration of 0 the loop would sample the same moment eleven times and prove
        // nothing.
        QVERIFY(pulse && pulse->duration() > 0);
        for (int i = 0; i <= 10; ++i) {
            // Setting the time by hand moves the animation at once, so a whole cycle is checked
            // without waiting for it.
            pulse->setCurrentTime(pulse->duration() * i / 10);
            QVERIFY(badge.scale() >= 0.97 - 1e-9 && badge.scale() <= 1.03 + 1e-9);
            QVERIFY(badge.glowOpacity() >= 0.3 - 1e-9 && badge.glowOpacity() <= 0.6 + 1e-9);
            // A pulse value of 0 gives 0.97, 0.5 gives 1 and 1 gives 1.03.
            QCOMPARE(badge.scale(), 1 + 0.03 * (2 * badge.pulseValue() - 1));
        }
        // A new count plays the intro again.
        badge.setCount(4);
        // Read before the event loop runs again, so the restarted intro has had no time to finish.
        QVERIFY(badge.introValue() < 1.0);
        badge.setCount(4); // the same count changes nothing
        QTRY_COMPARE_WITH_TIMEOUT(badge.introValue(), 1.0, 2000);
    }

    void buttonTapsAndLooks()
    {
        // White keeps white ink while the blue gets black, so the ink is chosen from the colour
        // passed in and not simply copied.
        HeaderIconButton light(QStringLiteral("refresh"), Qt::white);
        QCOMPARE(light.inkColor(), QColor(Qt::white));
        HeaderIconButton dark(QStringLiteral("refresh"), QColor::fromRgba(0xFF004B93));
        QCOMPARE(dark.inkColor(), QColor(Qt::black));

        QWidget window;
        auto *button = new HeaderIconButton(QStringLiteral("logout_rounded"), Qt::white, &window);
        button->setToolTip(QStringLiteral("Logout"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        norvane::test::click(button);
        QCOMPARE(clicked.count(), 1);
        button->setEnabled(false);
        norvane::test::click(button);
        QCOMPARE(clicked.count(), 1); // taps pass only when enabled

        // Pressed, it shrinks to 84 % and comes back when released.
        button->setEnabled(true);
        // The button is held down until the scale settles; releasing at once could miss the low
        // point. The point given is the middle of the 40 by 40 button.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(button->pressScale(), 0.84);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(button->pressScale(), 1.0);

        // A spinner in place of the icon while busy.
        auto *spinner = new Spinner;
        // The spinner is made without a parent; the button adopts it and has to place it inside
        // its own area.
        button->setIconWidget(spinner);
        QCOMPARE(spinner->parentWidget(), button);
        QVERIFY(button->rect().contains(spinner->geometry()));
        button->setIconWidget(nullptr);
        QVERIFY(!button->iconWidget());
    }
};

NORVANE_TEST(TstHeaderBadge)
#include "tst_header_badge.moc"
