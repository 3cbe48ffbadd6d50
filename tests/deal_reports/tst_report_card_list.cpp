#include "support/norvane_test.h"

#include "features/deal_reports/frame/report_card_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A card of ten lines and a "Select Action" button, titled by the row's number.
ReportCard tallCard(const QJsonObject &row)
{
    ReportCard c;
    c.title = QString::number(row.value(QLatin1String("n")).toInt());
    for (int i = 0; i < 10; ++i)
        c.lines << ReportCard::Line{QStringLiteral("line %1").arg(i)};
    c.figures = {{QStringLiteral("Paid"), QStringLiteral("1.00")}};
    c.action = true;
    return c;
}

struct Page
{
    QScrollArea scroll;
    ReportCardList *list = nullptr;

    explicit Page(int rows)
    {
        scroll.setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 200, 0, 0); // the page's bars above the list
        list = new ReportCardList(&tallCard, page);
        column->addWidget(list);
        column->addStretch(1);
        scroll.setWidget(page);
        list->setScroller(&scroll);
        QList<QJsonObject> data;
        data.reserve(rows);
        for (int i = 0; i < rows; ++i)
            data << QJsonObject{{"n", i}};
        list->setRows(std::move(data));
        scroll.resize(600, 800);
        scroll.show();
    }
};

} // namespace

// The painted list of report cards when its cards together are taller than a widget can be:
// it stays below that height and maps the part in sight, so the first and the last cards can
// both be reached, drawn and clicked.
class TstReportCardList : public QObject
{
    Q_OBJECT

private slots:
    void tallerThanAWidgetCanBe()
    {
        Page page(100000);
        ReportCardList *list = page.list;
        QVERIFY(QTest::qWaitForWindowExposed(&page.scroll));
        QScrollBar *bar = page.scroll.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 15'000'000);
        QVERIFY(list->height() < QWIDGETSIZE_MAX - 1000);
        QTRY_COMPARE(list->paintedRange().first, 0);
        QCOMPARE(list->cardRect(0).top(), 0);

        bar->setValue(bar->maximum());
        QTRY_COMPARE(list->paintedRange().second, 100000);
        const QRect last = list->cardRect(99999);
        // The last card ends at the bottom of the list, in sight.
        QCOMPARE(last.bottom(), list->height() - 1);
        QVERIFY(list->visibleRegion().boundingRect().contains(last));
        QCOMPARE(list->card(99999).title, QStringLiteral("99999"));
        QSignalSpy actions(list, &ReportCardList::actionClicked);
        QTest::mouseClick(list, Qt::LeftButton, {}, list->actionRect(99999).center());
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first().first().value<qsizetype>(), qsizetype(99999));

        // Halfway down, the cards in sight are those halfway through the rows.
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(qAbs(list->paintedRange().first - 50000) < 200);
        const qsizetype middle = list->paintedRange().first + 1;
        QVERIFY(list->visibleRegion().boundingRect().intersects(list->cardRect(middle)));
    }

    // Short lists keep one pixel of the list to one pixel of the cards.
    void shortListsAreNotMapped()
    {
        Page page(50);
        ReportCardList *list = page.list;
        QCOMPARE(list->height(), list->cardRect(49).bottom() + 1);
        QCOMPARE(list->cardRect(1).top(), list->cardRect(0).bottom() + 1 + 12);
        QScrollBar *bar = page.scroll.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(list->cardRect(1).top(), list->cardRect(0).bottom() + 1 + 12);
    }
};

NORVANE_TEST(TstReportCardList)

#include "tst_report_card_list.moc"
