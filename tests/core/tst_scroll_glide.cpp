#include "support/norvane_test.h"

#include "core/widgets/scroll_glide.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TstScrollGlide : public QObject
{
    Q_OBJECT

private slots:
    // The bar eases to where it is sent and ends exactly there, its animation gone with it.
    void glidesToTheEndAndBack()
    {
        QScrollArea area;
        auto *page = new QWidget;
        page->setMinimumHeight(2000);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);

        scroll_glide::toEnd(bar, 80);
        QCOMPARE(bar->value(), 0); // on its way, not jumped
        QTRY_COMPARE(bar->value(), bar->maximum());
        QTRY_VERIFY(bar->findChildren<QPropertyAnimation *>().isEmpty());

        scroll_glide::to(bar, 0, 80);
        QTRY_COMPARE(bar->value(), 0);
        QTRY_VERIFY(bar->findChildren<QPropertyAnimation *>().isEmpty());
    }
};

NORVANE_TEST(TstScrollGlide)
#include "tst_scroll_glide.moc"
