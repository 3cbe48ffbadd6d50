/*
 * Checks a list view that works out row positions by arithmetic from one fixed row height. The
 * fixture shows 1000 rows of 40 pixels, and its delegate records what gets painted, so the tests
 * can compare the scroll bar, visualRect, indexAt and the painted rows with the same formula: row
 * times height minus scroll offset. Further tests change the model, scroll to a row and press
 * keys. Expected values use the viewport's real height, which a frame may make smaller than the
 * view's.
 */
#include "support/norvane_test.h"

#include "core/widgets/uniform_rows_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// Notes the rows it paints, and where.
class NotingDelegate : public QStyledItemDelegate
{
public:
    // paint is const in the base class, so the list it appends to has to be mutable.
    mutable QList<std::pair<int, QRect>> painted;
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base paint is not called: the row is noted and filled with a plain colour, and no
        // text is drawn.
        painted << std::pair(index.row(), option.rect);
        p->fillRect(option.rect, index.row() % 2 ? Qt::gray : Qt::white);
    }
};

QStringList rowsOf(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString::number(i);
    return rows;
}

} // namespace

// A list of rows of one height: every row where its number puts it, scrolled by the pixel.
class TstUniformRowsView : public QObject
{
    Q_OBJECT

    static constexpr int kRow = 40;

    struct Fixture
    {
        // Declared before the view, the model is destroyed after it, so the view never outlives
        // its data.
        QStringListModel model{rowsOf(1000)};
        UniformRowsView view;
        NotingDelegate delegate;
        Fixture()
        {
            view.setRowHeight(kRow);
            view.setItemDelegate(&delegate);
            view.setModel(&model);
            view.resize(300, 400);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
        }
        int viewHeight() const { return view.viewport()->height(); }
        QScrollBar *bar() const { return view.verticalScrollBar(); }
        // The rows painted by a paint of the whole view now.
        QList<std::pair<int, QRect>> paintNow()
        {
            delegate.painted.clear();
            // repaint paints before it returns, whereas update would only schedule it, so the list
            // is complete on the next line.
            view.viewport()->repaint();
            return delegate.painted;
        }
    };

private slots:
    void rowsLieByTheirNumberAtAnyScroll()
    {
        Fixture f;
        // With a viewport 400 high the maximum is 40000 - 400 = 39600, which puts the last row's
        // bottom at the viewport's bottom.
        QCOMPARE(f.bar()->maximum(), 1000 * kRow - f.viewHeight());
        QCOMPARE(f.bar()->singleStep(), kRow);
        QCOMPARE(f.bar()->pageStep(), f.viewHeight());
        // The offsets 39 and 40 lie on both sides of a row border: at 39 one pixel of row 0 is
        // still in sight, at 40 row 1 is the first. 12345 starts inside row 308.
        for (const int scrolled : {0, 1, 39, 40, 12345, f.bar()->maximum()}) {
            f.bar()->setValue(scrolled);
            for (const int row : {0, 1, 307, 999}) {
                const QModelIndex index = f.model.index(row);
                // visualRect has to answer for rows out of sight too, with a top that is negative
                // or past the viewport.
                const QRect rect = f.view.visualRect(index);
                QCOMPARE(rect, QRect(0, row * kRow - scrolled, f.view.viewport()->width(), kRow));
                // A row counts as in sight when a single pixel of it shows. At offset 39 row 0
                // runs from y -39 to 0, and indexAt must still find it at its hidden top edge.
                if (rect.bottom() >= 0 && rect.top() < f.viewHeight()) {
                    QCOMPARE(f.view.indexAt(rect.topLeft() + QPoint(5, 0)), index);
                    QCOMPARE(f.view.indexAt(rect.bottomLeft() + QPoint(5, 0)), index);
                }
            }
            // Exactly the rows in sight are painted, each in its place.
            const auto painted = f.paintNow();
            QVERIFY(!painted.isEmpty());
            QCOMPARE(painted.first().first, scrolled / kRow);
            // The last visible pixel decides, hence the - 1. At offset 0 in a 400 high viewport
            // that is 399 / 40 = 9, at offset 1 it is 400 / 40 = 10.
            QCOMPARE(painted.last().first, std::min(999, (scrolled + f.viewHeight() - 1) / kRow));
            for (const auto &[row, rect] : painted)
                QCOMPARE(rect, f.view.visualRect(f.model.index(row)));
        }
        // A taller view: the range and the page follow at once.
        f.view.resize(300, 600);
        QCOMPARE(f.bar()->maximum(), 1000 * kRow - f.viewHeight());
        QCOMPARE(f.bar()->pageStep(), f.viewHeight());
        // Scrolled to the end, a point below the viewport is also past the last row, so no index
        // may come back.
        f.bar()->setValue(f.bar()->maximum());
        QVERIFY(!f.view.indexAt(QPoint(5, f.viewHeight() + 1)).isValid());
        QVERIFY(!f.view.indexAt(QPoint(-1, 5)).isValid());
    }

    // Rows come and go, or a new list replaces them: the scroll range follows on the next turn
    // and the rows shown are painted at once, none past the last.
    void rangeFollowsTheRows()
    {
        Fixture f;
        f.bar()->setValue(f.bar()->maximum());
        // Leaves rows 0 to 9 while the scroll offset still points far beyond them.
        f.model.removeRows(10, 990);
        // Painted before the event loop runs again, so the view has to cope with an offset that no
        // longer fits the rows.
        const auto painted = f.paintNow();
        for (const auto &[row, rect] : painted)
            QVERIFY(row < 10);
        // In a viewport 400 high this is 0, and the five rows added next make it 200.
        QTRY_COMPARE(f.bar()->maximum(), 10 * kRow - f.viewHeight());
        f.model.insertRows(10, 5);
        QTRY_COMPARE(f.bar()->maximum(), 15 * kRow - f.viewHeight());
        f.model.setStringList(rowsOf(3));
        // Three rows take 120 pixels, less than the viewport, so the range stops at 0 and the
        // offset returns to the top.
        QTRY_COMPARE(f.bar()->maximum(), 0);
        QCOMPARE(f.bar()->value(), 0);
        QCOMPARE(f.paintNow().size(), 3);
        f.model.setStringList({});
        QCOMPARE(f.paintNow().size(), 0);
        QVERIFY(!f.view.indexAt(QPoint(5, 5)).isValid());
    }

    // A top of -1 marks a row that should end at the viewport's bottom, since the table cannot
    // know that height; the test turns it into viewHeight() - kRow.
    void scrollToBringsTheRowWhereAsked_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("top"); // where the row's top lies after
        QTest::newRow("below, into sight at the bottom")
            << 0 << 50 << int(QAbstractItemView::EnsureVisible) << -1;
        QTest::newRow("above, into sight at the top")
            << 4000 << 20 << int(QAbstractItemView::EnsureVisible) << 0;
        // Row 12 starts at 480, so at offset 400 it lies at 80, and EnsureVisible must not move
        // it.
        QTest::newRow("in sight, left") << 400 << 12 << int(QAbstractItemView::EnsureVisible) << 80;
        QTest::newRow("at the top") << 0 << 70 << int(QAbstractItemView::PositionAtTop) << 0;
        QTest::newRow("at the bottom") << 0 << 70 << int(QAbstractItemView::PositionAtBottom) << -1;
        QTest::newRow("the first, at the top") << 4000 << 0 << int(QAbstractItemView::PositionAtTop) << 0;
    }
    void scrollToBringsTheRowWhereAsked()
    {
        QFETCH(int, from);
        QFETCH(int, row);
        QFETCH(int, hint);
        QFETCH(int, top);
        Fixture f;
        f.bar()->setValue(from);
        f.view.scrollTo(f.model.index(row), QAbstractItemView::ScrollHint(hint));
        const QRect rect = f.view.visualRect(f.model.index(row));
        QCOMPARE(rect.top(), top < 0 ? f.viewHeight() - kRow : top);
    }

    // The keys move the current row by a row, a page or to either end, and keep it in sight.
    void keysMoveTheCurrentRow()
    {
        Fixture f;
        f.view.setFocus();
        f.view.setCurrentIndex(f.model.index(0));
        // Counts whole rows only: 400 pixels give 10, while 398 would give 9.
        const int page = f.viewHeight() / kRow;
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(&f.view, key);
            const QRect rect = f.view.visualRect(f.view.currentIndex());
            // QVERIFY returns without a value, which press cannot do as it returns a row. The
            // inner lambda takes that return, so a failure is recorded and press still goes on to
            // its result.
            [&] { QVERIFY(rect.top() >= 0 && rect.bottom() < f.viewHeight()); }();
            return f.view.currentIndex().row();
        };
        QCOMPARE(press(Qt::Key_Down), 1);
        QCOMPARE(press(Qt::Key_Up), 0);
        // Steps past either end stay on the end row, here 0 and below 999.
        QCOMPARE(press(Qt::Key_Up), 0);
        QCOMPARE(press(Qt::Key_PageDown), page);
        QCOMPARE(press(Qt::Key_End), 999);
        QCOMPARE(press(Qt::Key_Down), 999);
        QCOMPARE(press(Qt::Key_PageUp), 999 - page);
        QCOMPARE(press(Qt::Key_Home), 0);
        QCOMPARE(press(Qt::Key_PageUp), 0);
        // From 997 a whole page would pass the end, so the move has to stop at row 999.
        f.view.setCurrentIndex(f.model.index(997));
        QCOMPARE(press(Qt::Key_PageDown), 999);
    }
};

NORVANE_TEST(TstUniformRowsView)

#include "tst_uniform_rows_view.moc"
