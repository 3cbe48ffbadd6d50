/*
 * Checks where FlowLayout puts its items when lines wrap, align or follow a width rule. Most tests
 * give blocks of a known size to a layout on a hidden host and call setGeometry() by hand, so the
 * expected positions are plain sums. The last one uses a wrapping label, whose height depends on
 * the width it gets.
 */
#include "support/norvane_test.h"

#include "core/widgets/flow_layout.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fixed size keeps the layout from stretching the block, so geometry can be compared exactly.
QWidget *block(QWidget *parent, int width, int height)
{
    auto *w = new QWidget(parent);
    w->setFixedSize(width, height);
    return w;
}

} // namespace

class TstFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void wrapsWhenTheNextItemDoesNotFit()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 6);
        QWidget *a = block(&host, 40, 20);
        QWidget *b = block(&host, 50, 30);
        QWidget *c = block(&host, 60, 20);
        for (QWidget *w : {a, b, c})
            flow->addWidget(w);

        // a, the gap and b take 40 + 10 + 50 = 100 of 110; c would need 170, so it wraps.
        flow->setGeometry(QRect(0, 0, 110, 200));
        QCOMPARE(a->geometry(), QRect(0, 5, 40, 20)); // centred on the taller b
        QCOMPARE(b->geometry(), QRect(50, 0, 50, 30));
        QCOMPARE(c->geometry(), QRect(0, 36, 60, 20)); // next line: 30 + 6
        // Two lines and the gap between them: 30 + 6 + 20.
        QCOMPARE(flow->heightForWidth(110), 56);
        QCOMPARE(flow->heightForWidth(400), 30);
        // The hint is for one unbroken line: 40 + 10 + 50 + 10 + 60 wide and as high as b.
        QCOMPARE(flow->sizeHint(), QSize(170, 30));

        c->hide(); // a hidden item takes no room
        QCOMPARE(flow->heightForWidth(110), 30);
    }

    void linesAlignAsAsked_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("first"); // top-left of the 40 x 20 item
        QTest::addColumn<QPoint>("second");
        QTest::newRow("default: left, centred")
            << int(Qt::AlignLeft | Qt::AlignVCenter) << QPoint(0, 5) << QPoint(50, 0);
        // The line is 100 wide in 200, so it starts at 50 when centred and at 100 when right. b
        // fills the line's height, so its y stays 0.
        QTest::newRow("centred line")
            << int(Qt::AlignHCenter | Qt::AlignVCenter) << QPoint(50, 5) << QPoint(100, 0);
        QTest::newRow("right, bottom edge")
            << int(Qt::AlignRight | Qt::AlignBottom) << QPoint(100, 10) << QPoint(150, 0);
        QTest::newRow("left, top edge")
            << int(Qt::AlignLeft | Qt::AlignTop) << QPoint(0, 0) << QPoint(50, 0);
    }
    void linesAlignAsAsked()
    {
        QFETCH(int, alignment);
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 6);
        QWidget *a = block(&host, 40, 20);
        QWidget *b = block(&host, 50, 30);
        flow->addWidget(a);
        flow->addWidget(b);
        // The default row leaves the setter out, so it tests the layout's own default.
        if (alignment != int(Qt::AlignLeft | Qt::AlignVCenter))
            flow->setLineAlignment(Qt::Alignment(alignment));
        flow->setGeometry(QRect(0, 0, 200, 100));
        QCOMPARE(a->pos(), first);
        QCOMPARE(b->pos(), second);
    }

    void widthRuleSizesEveryWidget()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 10);
        // Of 210 this gives (210 - 10) / 2 = 100: two cells and their gap fill the line exactly.
        flow->setWidthRule([](int available, QWidget *) { return (available - 10) / 2; });
        QList<QWidget *> cells;
        for (int i = 0; i < 3; ++i) {
            cells << block(&host, 0, 0);
            // Lifts the zero maximum set by block(), so the rule is free to choose the width.
            cells.last()->setMinimumSize(0, 24);
            cells.last()->setMaximumSize(QWIDGETSIZE_MAX, 24);
            flow->addWidget(cells.last());
        }
        flow->setGeometry(QRect(0, 0, 210, 100));
        QCOMPARE(cells.at(0)->geometry(), QRect(0, 0, 100, 24));
        QCOMPARE(cells.at(1)->geometry(), QRect(110, 0, 100, 24));
        QCOMPARE(cells.at(2)->geometry(), QRect(0, 34, 100, 24));
        // The rule decides the widths, so the layout asks for no minimum width of its own.
        QVERIFY(flow->minimumSize().width() <= 0);
    }

    void wideWrappingTextGetsTheHeightForItsWidth()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host);
        auto *text = new QLabel(QStringLiteral("word ").repeated(60).trimmed(), &host);
        text->setWordWrap(true);
        flow->addWidget(text);
        flow->setGeometry(QRect(0, 0, 120, 1000));
        QCOMPARE(text->width(), 120);
        QCOMPARE(text->height(), flow->itemAt(0)->heightForWidth(120));
        // Guards against a layout that keeps the hint's height and cuts the wrapped text.
        QVERIFY(text->height() > text->sizeHint().height());
        QCOMPARE(flow->heightForWidth(120), text->height());
    }
};

NORVANE_TEST(TstFlowLayout)
#include "tst_flow_layout.moc"
