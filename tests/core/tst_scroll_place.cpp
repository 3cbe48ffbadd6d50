#include "support/norvane_test.h"

#include "core/widgets/scroll_place.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TstScrollPlace : public QObject
{
    Q_OBJECT

    struct Page
    {
        QScrollArea area;
        QWidget *body = new QWidget;
        Page()
        {
            body->setMinimumHeight(400);
            area.setWidget(body);
            area.setWidgetResizable(true);
            area.resize(300, 200);
            area.show();
        }
        QScrollBar *bar() { return area.verticalScrollBar(); }
        void grow(int height)
        {
            body->setMinimumHeight(height);
            QTRY_COMPARE(bar()->maximum(), height - area.viewport()->height());
        }
    };

private slots:
    // The place is put back as the page grows to hold it, and only until then.
    void putBackAsThePageGrows()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        scroll_place::restore(page.bar(), 900);
        QCOMPARE(page.bar()->value(), page.bar()->maximum());
        page.grow(800);
        QCOMPARE(page.bar()->value(), page.bar()->maximum());
        page.grow(2000);
        QCOMPARE(page.bar()->value(), 900);
        page.bar()->setValue(100);
        page.grow(3000);
        QCOMPARE(page.bar()->value(), 100);
    }

    // The wait ends when the reader scrolls, or a newer place (the top included) takes over:
    // a page that grows later keeps where the reader is (it jumped to the old place).
    void theReaderOrANewerPlaceEndsTheWait_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("reader scrolls") << "reader";
        QTest::newRow("newer place") << "newer";
        QTest::newRow("back to the top") << "top";
    }
    void theReaderOrANewerPlaceEndsTheWait()
    {
        QFETCH(QString, then);
        Page page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        scroll_place::restore(page.bar(), 1500);
        int expected = 0;
        if (then == QLatin1String("reader")) {
            page.bar()->triggerAction(QAbstractSlider::SliderToMinimum);
            expected = 0;
        } else if (then == QLatin1String("newer")) {
            scroll_place::restore(page.bar(), 50);
            expected = 50;
        } else {
            scroll_place::restore(page.bar(), 0);
            page.bar()->setValue(0);
            expected = 0;
        }
        page.grow(3000);
        QCOMPARE(page.bar()->value(), expected);
    }
};

NORVANE_TEST(TstScrollPlace)
#include "tst_scroll_place.moc"
