/*
 * Puts a real tab bar in a row wider than it needs, styles its selected tab wider than the rest,
 * and checks the geometry as the selection and a tab's text change. The one test drives the bar,
 * and checkWhole judges it from outside by its width, its tab rectangles and its arrow buttons.
 */
#include "support/norvane_test.h"

#include "core/widgets/tab_bars.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Every tab of the bar is laid out whole, none behind the scroll arrows.
void checkWhole(QTabBar *bar)
{
    // Posted layout requests have to be handled first, or the checks would measure the geometry
    // from before the change.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY2(bar->width() >= bar->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(bar->width()).arg(bar->sizeHint().width())));
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        QVERIFY2(!arrow->isVisible(), "scroll arrows shown");
}

const QString kLook =
    QStringLiteral("QTabBar::tab { padding: 10px 18px; border: none; }"
                   "QTabBar::tab:selected { font-weight: 800; padding: 10px 30px; }");

} // namespace

// A chosen tab drawn wider than the others leaves every tab whole in a row that has room.
class TstTabBars : public QObject
{
    Q_OBJECT

private slots:
    void choiceLeavesEveryTabWhole()
    {
        QWidget page;
        page.resize(900, 200);
        auto *row = new QHBoxLayout(&page);
        auto *bar = new QTabBar(&page);
        bar->setExpanding(false);
        bar->setStyleSheet(kLook);
        bar->addTab(QStringLiteral("Open Balances (10)"));
        bar->addTab(QStringLiteral("Entries • 3 pending"));
        bar->addTab(QStringLiteral("Reversed"));
        row->addWidget(bar);
        row->addStretch(1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        checkWhole(bar);
        // The selected tab has 30px of padding a side against 18px, so it is 24px wider even
        // before its bolder text counts, and each step moves that extra width to another tab.
        for (int index : {1, 2, 0, 1}) {
            bar->setCurrentIndex(index);
            checkWhole(bar);
            // A failed QVERIFY2 returns only from checkWhole, so the loop asks for the failure
            // itself and stops.
            if (QTest::currentTestFailed())
                return;
        }
        bar->setTabText(1, QStringLiteral("Entries • 4 pending"));
        bar->setCurrentIndex(0);
        checkWhole(bar);
    }
};

NORVANE_TEST(TstTabBars)

#include "tst_tab_bars.moc"
