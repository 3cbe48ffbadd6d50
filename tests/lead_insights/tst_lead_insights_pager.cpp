#include "support/app_look.h"
#include "support/norvane_test.h"

#include "features/lead_insights/widgets/insights_leads_view.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

// A grab as it shows on a white card (a button's corners are transparent).
QImage onWhite(const QImage &shot)
{
    QImage out(shot.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, shot);
    return out;
}

// Pixels inside the button, away from its edge, that stand out from its fill.
int inkPixels(QPushButton *button)
{
    const QImage shot = onWhite(button->grab().toImage());
    const QColor fill = shot.pixelColor(4, shot.height() / 2);
    int ink = 0;
    for (int x = 4; x < shot.width() - 4; ++x)
        for (int y = 4; y < shot.height() - 4; ++y)
            ink += qAbs(shot.pixelColor(x, y).lightness() - fill.lightness()) > 40;
    return ink;
}

} // namespace

// The leads card's pager draws its page numbers and arrows in a colour of their own on every
// button: enabled, disabled, the current page, and while a load runs.
class TstLeadInsightsPager : public QObject
{
    Q_OBJECT

private slots:
    void everyButtonShowsItsText_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle") << false;
        QTest::newRow("loading") << true;
    }
    void everyButtonShowsItsText()
    {
        QFETCH(bool, busy);
        const AppLookScope look;
        InsightsPager pager(4, 8, 151, 200, 380, busy, [](int) {});
        pager.resize(700, 60);
        pager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pager));
        QCOMPARE(pager.numberTexts(), (QStringList{"1", "…", "3", "4", "5", "…", "8"}));
        QList<QPushButton *> buttons{pager.previous(), pager.next()};
        for (const QString &n : {"1", "3", "4", "5", "8"})
            buttons.append(pager.button(n));
        for (QPushButton *b : buttons) {
            QVERIFY(b);
            QVERIFY2(inkPixels(b) > 6,
                     qPrintable(b->text() + (b->isEnabled() ? " enabled" : " disabled")));
        }
    }
};

NORVANE_TEST(TstLeadInsightsPager)

#include "tst_lead_insights_pager.moc"
