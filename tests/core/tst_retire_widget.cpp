#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/retire_widget.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

class TstRetireWidget : public QObject
{
    Q_OBJECT

private slots:
    // A retired page is out of sight and out of reach by name at once, and gone once idle; it
    // stays on its parent meanwhile.
    void retiredPageIsFoundNoMore()
    {
        QWidget screen;
        auto *column = new QVBoxLayout(&screen);
        auto *page = new QWidget(&screen);
        page->setObjectName(QStringLiteral("page"));
        auto *pageColumn = new QVBoxLayout(page);
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("amount"));
        pageColumn->addWidget(field);
        column->addWidget(page);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QPointer<QWidget> guard(page);

        retirePage(page);
        QVERIFY(page->isHidden());
        QCOMPARE(page->parentWidget(), &screen);
        QCOMPARE(column->indexOf(page), -1);
        QVERIFY(!screen.findChild<QWidget *>(QStringLiteral("page")));
        QVERIFY(!screen.findChild<QWidget *>(QStringLiteral("amount")));
        QVERIFY(norvane::test::waitUntil([&] { return guard.isNull(); }));
    }

    // A parent deleted before the event loop turns takes its retired page with it: the page
    // never outlives what its parts call back into.
    void retiredPageGoesWithItsParent()
    {
        auto *screen = new QWidget;
        auto *column = new QVBoxLayout(screen);
        auto *page = new QWidget;
        column->addWidget(page);
        QPointer<QWidget> guard(page);
        retirePage(page);
        delete screen;
        QVERIFY(guard.isNull());
    }
};

NORVANE_TEST(TstRetireWidget)
#include "tst_retire_widget.moc"
