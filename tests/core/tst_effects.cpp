#include "support/norvane_test.h"

#include "core/preferences.h"
#include "core/widgets/effects.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page of the given size filled white, so that what a fade shows over it can be read off.
void whitePage(QWidget &page, QSize size)
{
    page.resize(size);
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
}

// Counts the paint events its watched widget receives.
class PaintCount : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A box painted in its colour that, like a label given a new text, tells nothing but its
// parent's layout of a new colour (no event of its own).
class ColourBox : public QWidget
{
public:
    QColor colour = Qt::red;
    void setColour(const QColor &c)
    {
        colour = c;
        update();
        updateGeometry();
    }
    QSize sizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

// A page painted white, or in vertical stripes 10 px wide (black from x = 0, then white).
class StripedPage : public QWidget
{
public:
    bool striped = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int x = 0; striped && x < width(); x += 20)
            p.fillRect(QRect(x, 0, 10, height()), Qt::black);
    }
};

} // namespace

// Fades never nest an effect inside another, and shadows are painted without one.
class TstEffects : public QObject
{
    Q_OBJECT

private slots:
    void fadeSkipsWhereAnEffectIsAround_data()
    {
        QTest::addColumn<QString>("effectOn");
        QTest::addColumn<bool>("fades");
        QTest::newRow("none") << "" << true;
        QTest::newRow("an ancestor (an overlay fading in)") << "ancestor" << false;
        QTest::newRow("a widget inside (a panel's effect)") << "child" << false;
    }
    void fadeSkipsWhereAnEffectIsAround()
    {
        QFETCH(QString, effectOn);
        QFETCH(bool, fades);
        QWidget overlay;
        auto *menu = new QWidget(&overlay);
        auto *row = new QWidget(menu);
        if (effectOn == QLatin1String("ancestor"))
            overlay.setGraphicsEffect(new QGraphicsOpacityEffect(&overlay));
        if (effectOn == QLatin1String("child"))
            row->setGraphicsEffect(new QGraphicsOpacityEffect(row));
        QPointer<QAbstractAnimation> fade = effects::fade(menu, 0, 1, 120); // deletes itself
        QCOMPARE(fade != nullptr, fades);
        QCOMPARE(menu->graphicsEffect() != nullptr, fades);
        if (fades) {
            QTRY_COMPARE(fade ? fade->state() : QAbstractAnimation::Stopped,
                         QAbstractAnimation::Stopped);
            QTRY_VERIFY(!menu->graphicsEffect()); // removed once shown
        }
    }

    // A faded widget with opaque parts (a table's viewport, a scroll area) is painted at every
    // point of the fade: the page shows through, never an unpainted (black) block.
    void fadedTableIsPainted_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::newRow("in") << 0.0 << 1.0;
        QTest::newRow("out") << 1.0 << 0.0;
        QTest::newRow("in from half") << 0.5 << 1.0;
    }
    void fadedTableIsPainted()
    {
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        QWidget page;
        page.resize(400, 300);
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::Base, Qt::white);
        page.setPalette(pal);
        auto *layout = new QVBoxLayout(&page);
        auto *table = new QTableWidget(3, 2);
        layout->addWidget(table);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        constexpr int ms = 400;
        QPointer<QAbstractAnimation> fade = effects::fade(table, from, to, ms);
        QVERIFY(fade);
        fade->pause();
        const QPoint inside = table->viewport()->mapTo(&page, QPoint(20, 60));
        for (const int at : {0, ms / 2, ms - 1, ms}) {
            if (fade)
                fade->setCurrentTime(at);
            QCoreApplication::processEvents();
            const QImage shot = page.grab().toImage();
            const QColor pixel = shot.pixelColor(inside * shot.devicePixelRatio());
            QVERIFY2(pixel.lightness() > 200,
                     qPrintable(QStringLiteral("%1 ms: %2").arg(at).arg(pixel.name())));
        }
        QVERIFY(!fade || fade->state() == QAbstractAnimation::Stopped);
        QVERIFY(!effects::hasEffectAround(&page));
        // Nothing is left over the table once it is shown or, faded out, hidden.
        if (to < 1)
            table->hide();
        QTRY_VERIFY(page.findChildren<QWidget *>(QStringLiteral("effectsFadeCover")).isEmpty());
    }

    // A frame of a fade repaints the cover alone, not the faded widget under it, and still
    // shows the widget as it is: a change inside it during the fade is in the next frame.
    void fadeFramesShowTheWidgetWithoutRepaintingIt()
    {
        QWidget page;
        whitePage(page, QSize(300, 200));
        auto *layout = new QVBoxLayout(&page);
        auto *panel = new QWidget;
        auto *inner = new QVBoxLayout(panel);
        auto *swatch = new QWidget;
        swatch->setAutoFillBackground(true); // opaque: faded by the cover
        const auto paintSwatch = [swatch](const QColor &color) {
            QPalette p = swatch->palette();
            p.setColor(QPalette::Window, color);
            swatch->setPalette(p);
        };
        paintSwatch(Qt::red);
        inner->addWidget(swatch);
        layout->addWidget(panel);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PaintCount swatchPaints;
        swatch->installEventFilter(&swatchPaints);

        constexpr int ms = 400;
        QPointer<QAbstractAnimation> fade =
            effects::fade(panel, 0, 1, ms, QEasingCurve::Linear);
        QVERIFY(fade);
        fade->pause();
        const QPoint at = swatch->mapTo(&page, swatch->rect().center());
        // What the window shows (its backing store), not a fresh rendering of the widgets.
        const auto shown = [&] {
            QCoreApplication::processEvents();
            const QImage shot = page.screen()->grabWindow(page.winId()).toImage();
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        // The widget's picture comes in within a few turns (a band a turn), then shows.
        fade->setCurrentTime(ms / 4);
        QColor pixel;
        QTRY_VERIFY2((pixel = shown()).green() < 230, qPrintable(pixel.name()));
        QVERIFY2(pixel.red() > 240 && pixel.green() > 150, qPrintable(pixel.name()));
        // a quarter of the red over the white page
        swatchPaints.paints = 0;
        fade->setCurrentTime(ms / 2);
        pixel = shown();
        QCOMPARE(swatchPaints.paints, 0);
        QVERIFY2(pixel.red() > 240 && pixel.green() > 100 && pixel.green() < 160,
                 qPrintable(pixel.name())); // half of it

        paintSwatch(Qt::blue);
        fade->setCurrentTime(3 * ms / 4);
        pixel = shown();
        QVERIFY2(pixel.blue() > 240 && pixel.red() < 100 && pixel.red() > 30,
                 qPrintable(pixel.name())); // three quarters of the blue
        fade->setCurrentTime(ms);
        QTRY_VERIFY(page.findChildren<QWidget *>(QStringLiteral("effectsFadeCover")).isEmpty());
        pixel = shown();
        QCOMPARE(pixel, QColor(Qt::blue));
    }

    // A change told only by a layout request (a label's new text) shows in the next frame,
    // and the picture is taken again only where it may have changed: not inside a widget
    // with a layout of its own, nor between two changed parts far apart.
    void fadeFramesRetakeOnlyWhatALayoutRequestStandsFor()
    {
        QWidget page;
        whitePage(page, QSize(300, 100));
        auto *outer = new QVBoxLayout(&page);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *panel = new QWidget;
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *left = new ColourBox;
        auto *right = new ColourBox;
        auto *middle = new QWidget; // a widget with a layout of its own, unchanged
        auto *inner = new QVBoxLayout(middle);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *swatch = new QWidget;
        swatch->setAutoFillBackground(true); // opaque: faded by the cover
        QPalette green = swatch->palette();
        green.setColor(QPalette::Window, Qt::green);
        swatch->setPalette(green);
        inner->addWidget(swatch);
        row->addWidget(left);
        row->addWidget(middle, 1);
        row->addWidget(right);
        outer->addWidget(panel);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PaintCount swatchPaints;
        swatch->installEventFilter(&swatchPaints);

        constexpr int ms = 400;
        QPointer<QAbstractAnimation> fade = effects::fade(panel, 0, 1, ms, QEasingCurve::Linear);
        QVERIFY(fade);
        fade->pause();
        const auto shown = [&](QWidget *w) {
            QCoreApplication::processEvents();
            const QImage shot = page.screen()->grabWindow(page.winId()).toImage();
            const QPoint at = w->mapTo(&page, w->rect().center());
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        fade->setCurrentTime(ms / 4);
        QColor pixel;
        QTRY_VERIFY2((pixel = shown(left)).green() < 230, qPrintable(pixel.name()));
        fade->setCurrentTime(ms / 2);
        QVERIFY2(shown(right).red() > 240, qPrintable(shown(right).name()));

        left->setColour(Qt::blue);
        right->setColour(Qt::blue);
        QCoreApplication::processEvents(); // the layout request
        swatchPaints.paints = 0;
        fade->setCurrentTime(3 * ms / 4);
        for (QWidget *box : {left, right}) {
            pixel = shown(box);
            QVERIFY2(pixel.blue() > 240 && pixel.red() < 100 && pixel.red() > 30,
                     qPrintable(pixel.name())); // three quarters of the blue
        }
        QCOMPARE(swatchPaints.paints, 0);
        fade->setCurrentTime(ms);
        QTRY_VERIFY(page.findChildren<QWidget *>(QStringLiteral("effectsFadeCover")).isEmpty());
        QCOMPARE(shown(left), QColor(Qt::blue));
    }

    // Half way through a fade in, a panel shows half of itself over what lies under it, and
    // only that where it paints nothing: over a plain page (painted as its colour, without a
    // picture of it) and over a drawn one alike.
    void fadeShowsWhatLiesUnder_data()
    {
        QTest::addColumn<bool>("striped");
        QTest::newRow("plain page") << false;
        QTest::newRow("striped page") << true;
    }
    void fadeShowsWhatLiesUnder()
    {
        QFETCH(bool, striped);
        StripedPage page;
        page.striped = striped;
        page.resize(300, 200);
        auto *holder = new QWidget(&page); // unfilled: the page shows through it
        holder->setGeometry(20, 20, 260, 160);
        auto *panel = new QWidget(holder);
        panel->setGeometry(0, 0, 260, 160);
        auto *swatch = new QWidget(panel); // opaque: faded by the cover
        swatch->setAutoFillBackground(true);
        QPalette red = swatch->palette();
        red.setColor(QPalette::Window, Qt::red);
        swatch->setPalette(red);
        swatch->setGeometry(0, 0, 130, 160);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        constexpr int ms = 400;
        QPointer<QAbstractAnimation> fade = effects::fade(panel, 0, 1, ms, QEasingCurve::Linear);
        QVERIFY(fade);
        fade->pause();
        fade->setCurrentTime(ms / 2);
        // The swatch over a black stripe (x 40 to 49 of the page), beside it a white one (190
        // to 199): a plain colour taken for the whole page would show black there.
        const QPoint onSwatch(45, 100);
        const QPoint beside(195, 100);
        const auto under = [striped](QPoint at) {
            return striped && (at.x() / 10) % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white);
        };
        const auto shown = [&](QPoint at) {
            QCoreApplication::processEvents();
            const QImage shot = page.screen()->grabWindow(page.winId()).toImage();
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
                   std::abs(a.blue() - b.blue()) <= 8;
        };
        const QColor below = under(onSwatch);
        const QColor half((255 + below.red()) / 2, below.green() / 2, below.blue() / 2);
        QColor pixel;
        QTRY_VERIFY2(near(pixel = shown(onSwatch), half), qPrintable(pixel.name()));
        QVERIFY2(near(pixel = shown(beside), under(beside)), qPrintable(pixel.name()));
        fade->setCurrentTime(ms);
        QTRY_VERIFY(holder->findChildren<QWidget *>(QStringLiteral("effectsFadeCover")).isEmpty());
        QCOMPARE(shown(onSwatch), QColor(Qt::red));
        QCOMPARE(shown(beside), under(beside));
    }

    // Under reduced motion a revealed panel shows whole at once, after its first paint was
    // done a band at a time under a cover of what lies under it; with motion it fades in.
    void revealUnderReducedMotionPaintsInBands()
    {
        effects::setReduceMotion(true);
        const auto restore = qScopeGuard([] { effects::clearReduceMotion(); });
        QWidget page;
        whitePage(page, QSize(300, 200));
        auto *panel = new QWidget(&page);
        panel->setAutoFillBackground(true);
        QPalette red = panel->palette();
        red.setColor(QPalette::Window, Qt::red);
        panel->setPalette(red);
        panel->setGeometry(20, 20, 260, 160);
        panel->hide();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const auto covered = [&] {
            return !page.findChildren<QWidget *>(QStringLiteral("effectsFadeCover")).isEmpty();
        };
        // The panel's paints while covered, and after.
        struct Paints : QObject
        {
            std::function<bool()> covered;
            QList<QRect> under, after;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    (covered() ? under : after) << static_cast<QPaintEvent *>(event)->rect();
                return false;
            }
        } paints;
        paints.covered = covered;
        panel->installEventFilter(&paints);
        const auto shown = [&](QPoint at) {
            QCoreApplication::processEvents();
            const QImage shot = page.screen()->grabWindow(page.winId()).toImage();
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        const QPoint inside(150, 100);

        panel->show();
        effects::revealIn(panel, 300);
        QVERIFY(covered());
        QCOMPARE(shown(inside), QColor(Qt::white));
        QTRY_VERIFY(!covered());
        QCOMPARE(shown(inside), QColor(Qt::red));
        QVERIFY(!paints.under.isEmpty());
        QRegion taken;
        for (const QRect &band : paints.under) {
            QVERIFY2(band.height() < panel->height(), qPrintable(QString::number(band.height())));
            taken |= band;
        }
        QCOMPARE(taken.boundingRect(), panel->rect());
        QVERIFY(!paints.after.isEmpty());

        effects::setReduceMotion(false);
        panel->hide();
        panel->show();
        effects::revealIn(panel, 300);
        QVERIFY(panel->findChild<QAbstractAnimation *>(QStringLiteral("effectsFade")));
    }

    // A shadow is a widget of ours behind the panel that follows it, painted without an effect.
    void shadowFollowsThePanel()
    {
        QWidget page;
        whitePage(page, QSize(400, 300));
        auto *panel = new QWidget(&page);
        panel->setAutoFillBackground(true);
        panel->setGeometry(100, 80, 200, 120);
        QWidget *shadow = effects::addShadow(panel);
        QVERIFY(shadow);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!effects::hasEffectAround(&page));
        QVERIFY(shadow->geometry().contains(panel->geometry()));
        panel->move(120, 90);
        QVERIFY(shadow->geometry().contains(panel->geometry()));
        const QImage shot = page.grab().toImage();
        // Darker just under the panel than far from it; the panel itself is painted.
        const QColor under = shot.pixelColor(200, 90 + 120 + 6);
        const QColor far = shot.pixelColor(10, 10);
        QVERIFY2(under.lightness() < far.lightness(), "no shadow under the panel");
        panel->hide();
        QVERIFY(!shadow->isVisible());
        delete panel;
        QTRY_VERIFY(page.findChildren<QWidget *>(QStringLiteral("effectsShadow")).isEmpty());
    }

    // A panel made on its own, then laid out and hidden before its page shows (a bar a wide
    // page does not use): its shadow stays hidden with it, never a grey box where the panel
    // stood unplaced. Shown later, the shadow comes back around it.
    void shadowOfAPanelHiddenBeforeItsPageShows()
    {
        QWidget page;
        whitePage(page, QSize(800, 600));
        auto *panel = new QWidget;
        panel->setAutoFillBackground(true);
        QWidget *shadow = effects::addShadow(panel);
        auto *column = new QVBoxLayout(&page);
        column->addStretch(1);
        column->addWidget(panel);
        panel->setVisible(false);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(shadow->parentWidget() == &page);
        QVERIFY2(!shadow->isVisible(), qPrintable(QStringLiteral("shadow shown at %1,%2 %3x%4")
                                                      .arg(shadow->x())
                                                      .arg(shadow->y())
                                                      .arg(shadow->width())
                                                      .arg(shadow->height())));
        panel->setVisible(true);
        QTRY_VERIFY(shadow->isVisible());
        QTRY_VERIFY(shadow->geometry().contains(panel->geometry()));
    }

    // Reduced motion, from the preference or the environment, makes every fade and entrance
    // instant: nothing runs and the widget ends where the animation would have left it.
    void reducedMotionMakesFadesInstant()
    {
        const auto restore = qScopeGuard([] {
            effects::clearReduceMotion();
            Preferences::instance().remove(QStringLiteral("accessibility/reduce_motion"));
            qunsetenv("NORVANE_REDUCE_MOTION");
        });
        QVERIFY(!effects::reduceMotion()); // unknown is off
        QCOMPARE(effects::duration(220), 220);
        Preferences::instance().setBool(QStringLiteral("accessibility/reduce_motion"), true);
        QVERIFY(effects::reduceMotion());
        QCOMPARE(effects::duration(220), 0);
        Preferences::instance().remove(QStringLiteral("accessibility/reduce_motion"));
        qputenv("NORVANE_REDUCE_MOTION", "1");
        QVERIFY(effects::reduceMotion());
        qputenv("NORVANE_REDUCE_MOTION", "0");
        QVERIFY(!effects::reduceMotion());
        effects::setReduceMotion(true); // the switch holds over both
        QVERIFY(effects::reduceMotion());

        QWidget page;
        auto *panel = new QWidget(&page);
        qreal reached = -1;
        QCOMPARE(effects::fade(panel, 0, 1, 300, QEasingCurve::OutCubic, [&](qreal t) { reached = t; }),
                 nullptr);
        QCOMPARE(reached, 1.0); // a motion with the fade lands at its end at once
        QVERIFY(!panel->graphicsEffect());
        effects::enter(panel, 0, 300, QPoint(0, 12));
        QVERIFY(!panel->graphicsEffect());

        effects::setReduceMotion(false);
        QPointer<QAbstractAnimation> running = effects::fade(panel, 0, 1, 300);
        QVERIFY(running);
        QCOMPARE(running->duration(), 300);
    }
};

NORVANE_TEST(TstEffects)

#include "tst_effects.moc"
