/*
 * Exercises the dashboard's building blocks by themselves: the counting text, the hover and press
 * feedback of cards, the section label, the hint pill and the wrapper that fades and slides a
 * child in. Input is sent straight to the widgets, and the outcome is read from their state, such
 * as progress, cursor or child position. Animations hang on one switch shared by the whole
 * program, so a test that needs motion, or needs it off, sets the switch before it builds its
 * widget.
 */
#include "support/norvane_test.h"

#include "hrms_home_test.h"

#include "features/hrms/widgets/dashboard_card_kit.h"
#include "features/hrms/widgets/dashboard_kpi_card.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include "core/widgets/pill.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Sends the event directly, so no real pointer or visible window is needed. sendEvent returns
// after the widget has handled the event, which lets a test check the hover state on the next
// line.
void hover(QWidget *w, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }
}

} // namespace

// The card kit: counting numbers, hover lifts and the entrance wrapper.
class TstDashboardKit : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, even when a check has failed and returned
    // early. Without it a test that turned animations on would leave them on for the next one,
    // whose end values would then not be there at once.
    void cleanup() { Dash::setAnimationsEnabled(false); }

    void countFormat_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole end") << 7.0 << 7.0 << "7";
        // The target decides the format: 7 is whole, so 6.5 on the way there is shown without
        // decimals and rounds to 7.
        QTest::newRow("whole mid, half rounds up") << 6.5 << 7.0 << "7";
        QTest::newRow("whole mid, negative half away from zero") << -2.5 << -3.0 << "-3";
        QTest::newRow("decimal end") << 2.5 << 2.5 << "2.5";
        // The target 2.5 has a fraction, so a whole value on the way keeps its decimal and the
        // text does not change width between 1 and 1.1.
        QTest::newRow("decimal mid keeps one decimal") << 1.0 << 2.5 << "1.0";
        QTest::newRow("zero") << 0.0 << 0.0 << "0";
    }

    void countFormat()
    {
        QFETCH(double, current);
        QFETCH(double, target);
        QFETCH(QString, text);
        QCOMPARE(AnimatedCountText::format(current, target), text);
    }

    void countEndsOnItsValue()
    {
        Dash::setAnimationsEnabled(false);
        AnimatedCountText count(7);
        QCOMPARE(count.text(), QStringLiteral("7"));
        count.setValue(2.5);
        QCOMPARE(count.text(), QStringLiteral("2.5"));
        count.setValue(12);
        QCOMPARE(count.text(), QStringLiteral("12"));
    }

    void countStartsFromZeroWhenAnimated()
    {
        Dash::setAnimationsEnabled(true);
        AnimatedCountText count(40);
        // value() is the number being counted to, while text() is what is on show at the moment;
        // the two agree once the count has ended.
        QCOMPARE(count.value(), 40.0);
        QCOMPARE(count.text(), QStringLiteral("0")); // the count has just begun
    }

    void dashCardHoversOnlyWhenTappable()
    {
        DashCard card(new QLabel(QStringLiteral("x")));
        hover(&card, true);
        // An untappable card ignores the enter event altogether: no hover state, no hand cursor
        // and the resting border colour.
        QVERIFY(!card.isHovered());
        QCOMPARE(card.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(card.currentBorder(), QColor(Dash::border));

        card.setTappable(true);
        QCOMPARE(card.cursor().shape(), Qt::PointingHandCursor);
        hover(&card, true);
        QVERIFY(card.isHovered());
        QCOMPARE(card.hoverValue(), 1.0); // animations are off in tests
        hover(&card, false);
        QCOMPARE(card.hoverValue(), 0.0);
    }

    // A press on a tappable card starts its ripple, which ends on its own; an untappable card
    // has none. The workforce card does the same.
    void pressRipplesOnlyWhereTappable()
    {
        DashCard still(new QLabel(QStringLiteral("x")));
        still.resize(200, 80);
        QTest::mousePress(&still, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!still.findChild<hr_look::PressRipple *>());

        DashCard card(new QLabel(QStringLiteral("x")));
        card.setTappable(true);
        card.resize(200, 80);
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(20, 20));
        // The ripple is looked for as a child of the card, so the search finds nothing on a card
        // where no press has started one.
        auto *ripple = card.findChild<hr_look::PressRipple *>();
        QVERIFY(ripple);
        QVERIFY(ripple->isRunning());
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY_WITH_TIMEOUT(!ripple->isRunning(), 2000);
        // The ripple is a running animation that outlives the release; it stops by itself within
        // the time limit and its progress stays at the end value.
        QCOMPARE(ripple->progress(), 1.0);

        WfCard::Options o;
        // For this card a tap handler in the options is what makes it tappable, so an empty
        // handler is enough.
        o.onTap = [] {};
        WfCard tappable(new QLabel(QStringLiteral("y")), o);
        tappable.resize(200, 80);
        QTest::mousePress(&tappable, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(tappable.findChild<hr_look::PressRipple *>());
        QVERIFY(tappable.findChild<hr_look::PressRipple *>()->isRunning());
        QTest::mouseRelease(&tappable, Qt::LeftButton, {}, QPoint(30, 30));
        WfCard plain(new QLabel(QStringLiteral("z")), WfCard::Options{});
        plain.resize(200, 80);
        QTest::mousePress(&plain, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(!plain.findChild<hr_look::PressRipple *>());
    }

    void kpiCardLiftsWithoutTapButKeepsArrow()
    {
        DashboardKpiCard card(QStringLiteral("groups"), QStringLiteral("On work"), 12,
                              QColor(0xFF00B853));
        QCOMPARE(card.cursor().shape(), Qt::ArrowCursor);
        hover(&card, true);
        // Unlike the plain card above, this one reacts to the pointer even when it cannot be
        // tapped; the arrow cursor is what tells the two apart.
        QVERIFY(card.isHovered());
        QCOMPARE(card.countText()->text(), QStringLiteral("12"));
        QCOMPARE(card.hint(), QString());
        card.setHint(QStringLiteral("3 late"));
        QCOMPARE(card.hint(), QStringLiteral("3 late"));

        DashboardKpiCard tappable(QStringLiteral("groups"), QStringLiteral("x"), 1, Qt::red, {},
                                  true);
        QSignalSpy taps(&tappable, &DashCard::tapped);
        // A widget that was never shown has no laid-out size to rely on, so it gets one that
        // surely holds the click at (100, 60).
        tappable.resize(200, 120);
        QTest::mouseClick(&tappable, Qt::LeftButton, {}, QPoint(100, 60));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(tappable.cursor().shape(), Qt::PointingHandCursor);
    }

    void iconBadgeGeometry()
    {
        // For a badge of 34 the radius is 0.32 of the size, 10.88, and the icon is half of it, 17.
        QCOMPARE(DashIconBadge::cornerRadius(34), 10.88);
        QCOMPARE(DashIconBadge::iconSize(34), 17);
    }

    void sectionLabelEndsWithHairline()
    {
        DashSectionLabel plain(QStringLiteral("Celebrations"));
        auto *row = plain.layout();
        // The row holds the text and the hairline; a trailing widget, as below, makes it three
        // items.
        QCOMPARE(row->count(), 2);
        QCOMPARE(row->itemAt(1)->widget()->objectName(), QStringLiteral("sectionHairline"));
        QCOMPARE(plain.findChild<QLabel *>(QStringLiteral("sectionLabelText"))->text(),
                 QStringLiteral("CELEBRATIONS"));
        DashSectionLabel withTrailing(QStringLiteral("x"), new QLabel(QStringLiteral("t")));
        QCOMPARE(withTrailing.layout()->count(), 3);
    }

    void fadeSlideInReplaysOnlyOnNewKey()
    {
        Dash::setAnimationsEnabled(false);
        FadeSlideIn fade(new QLabel(QStringLiteral("child")), 0, QStringLiteral("2026-12-18"));
        fade.show();
        QCOMPARE(fade.progress(), 1.0);
        fade.setReplayKey(QStringLiteral("2026-12-18"), 100);
        QCOMPARE(fade.progress(), 1.0);

        // With motion on and a long delay the child disappears at once and waits.
        Dash::setAnimationsEnabled(true);
        // A changed key starts the entrance over. The delay of a minute cannot run out during the
        // test, so progress 0 and the start offset of 16 pixels stay put while they are checked.
        fade.setReplayKey(QStringLiteral("2026-12-17"), 60000);
        QCOMPARE(fade.progress(), 0.0);
        QCOMPARE(fade.child()->y(), 16);
    }

    // A card whose rows arrive after it was laid out grows in its column.
    void fadeSlideInFollowsAGrowingChild()
    {
        Dash::setAnimationsEnabled(false);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *card = new QWidget;
        auto *rows = new QVBoxLayout(card);
        rows->addWidget(new QLabel(QStringLiteral("one")));
        auto *fade = new FadeSlideIn(card, 0);
        column->addWidget(fade);
        // The stretch takes the spare room of the 600 pixel page. Without it the wrapper could
        // fill the page from the start, and its growth with the child would not show.
        column->addStretch();
        page.resize(300, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int before = fade->height();
        for (int i = 0; i < 5; ++i)
            rows->addWidget(new QLabel(QStringLiteral("more")));
        // The new rows reach the wrapper's height through layout requests that the event loop
        // handles later, so the check waits instead of reading the height at once.
        QTRY_VERIFY(fade->height() > before + 50);
        QCOMPARE(card->height(), fade->height());
    }

    // Inside a widget that has an effect, the entrance only moves: no effect is nested.
    void fadeSlideInNestsNoEffect()
    {
        Dash::setAnimationsEnabled(true);
        QWidget outer;
        auto *dim = new QGraphicsOpacityEffect(&outer);
        outer.setGraphicsEffect(dim);
        auto *column = new QVBoxLayout(&outer);
        auto *fade = new FadeSlideIn(new QLabel(QStringLiteral("c")), 0, {}, 200);
        column->addWidget(fade);
        outer.show();
        // Lets the entrance begin, so that the absence of an effect is checked after its start and
        // not before it.
        QTest::qWait(40);
        QVERIFY(!fade->child()->graphicsEffect());
        QTRY_COMPARE(fade->progress(), 1.0);
        QCOMPARE(fade->child()->y(), 0);
        QVERIFY(fade->child()->isVisible());
    }

    // The hint pill sizes to its text ("11.5 left" was cut although it fits).
    void kpiHintPillShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("hint");
        for (const char *hint : {"11.5 left", "0 left", "120.5 left", "9 left"})
            QTest::newRow(hint) << QString::fromLatin1(hint);
    }
    void kpiHintPillShowsItsWholeText()
    {
        QFETCH(QString, hint);
        DashboardKpiCard card(QStringLiteral("event_available"), QStringLiteral("Annual Leaves"),
                              24, QColor(0xFF004B93), hint);
        card.resize(180, 130);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto *pill = card.findChild<PillLabel *>(QStringLiteral("kpiHint"));
        QVERIFY(pill);
        QCOMPARE(pill->text(), hint);
        // The wanted width is worked out with the pill's own font and style, so the check holds on
        // machines with other fonts.
        QVERIFY(pill->width() >=
                pill::sizeFor(pill->font(), hint, pill->pillStyle(), pill).width());
        QVERIFY(pill->toolTip().isEmpty());
        QCOMPARE(card.hint(), hint);
    }

    void fadeSlideInRemovedBeforeDelayDoesNothing()
    {
        Dash::setAnimationsEnabled(true);
        QPointer<FadeSlideIn> fade = new FadeSlideIn(new QLabel(QStringLiteral("c")), 1);
        fade->show();
        QCOMPARE(fade->progress(), 0.0);
        delete fade;
        // The wait is longer than the 1 ms delay of the deleted wrapper. A delayed start that
        // still reached for the widget would touch freed memory here.
        QTest::qWait(20); // lets the pending start fire into nothing
        QVERIFY(!fade);
    }
};
NORVANE_TEST(TstDashboardKit)

#include "tst_dashboard_kit.moc"
