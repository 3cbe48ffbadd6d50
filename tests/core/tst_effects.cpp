#include "support/norvane_test.h"

#include "core/widgets/effects.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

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

    // A shadow is a widget of ours behind the panel that follows it, painted without an effect.
    void shadowFollowsThePanel()
    {
        QWidget page;
        page.resize(400, 300);
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::white);
        page.setPalette(pal);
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
};

NORVANE_TEST(TstEffects)

#include "tst_effects.moc"
