/*
 * Shows the first column of a model as a vertical list in which all rows have the same height.
 * Nothing is stored per row: positions come from multiplying the row number by the height, and
 * rows under a point from dividing by it. The vertical scroll bar's value is the pixel offset
 * between content and viewport. updateGeometries sets that bar's range from the row count, so
 * changes to rows or height must schedule a layout.
 */
#include "core/widgets/uniform_rows_view.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

UniformRowsView::UniformRowsView(QWidget *parent) : QAbstractItemView(parent)
{
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void UniformRowsView::setRowHeight(int height)
{
    // At least 1, because hit testing, painting and paging divide by this height.
    m_rowHeight = std::max(1, height);
    scheduleDelayedItemsLayout();
}

int UniformRowsView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UniformRowsView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// The result is in viewport coordinates and may lie outside the visible part. With height 24 and
// offset 100, row 10 starts at 240 - 100 = 140.
QRect UniformRowsView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != 0)
        return {};
    return QRect(0, index.row() * m_rowHeight - verticalOffset(), viewport()->width(),
                 m_rowHeight);
}

QModelIndex UniformRowsView::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int y = point.y() + verticalOffset();
    // Integer division rounds towards zero, so without this test a y of -5 would count as row 0.
    if (y < 0)
        return {};
    const int row = y / m_rowHeight;
    if (row >= rowCount())
        return {};
    return model()->index(row, 0, rootIndex());
}

void UniformRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    // A content position, directly comparable with the bar's value. The bar limits what setValue
    // gets to its range, so the first and last rows need no special case.
    const int top = index.row() * m_rowHeight;
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        if (top < bar->value())
            bar->setValue(top);
        else if (top + m_rowHeight > bar->value() + height)
            bar->setValue(top + m_rowHeight - height);
        break;
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(top + m_rowHeight - height);
        break;
    case PositionAtCenter:
        // With height 24 and a viewport of 300, row 50 at 1200 scrolls to 1200 - 138 = 1062,
        // leaving equal space above and below.
        bar->setValue(top - (height - m_rowHeight) / 2);
        break;
    }
}

QModelIndex UniformRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int page = std::max(1, viewport()->height() / m_rowHeight);
    // -1 stands for no current row: moving down then reaches row 0, and the other moves treat it
    // as row 0 too.
    int row = current.isValid() ? current.row() : -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = row + 1;
        break;
    case MovePageUp:
        row = std::max(0, row) - page;
        break;
    case MovePageDown:
        row = std::max(0, row) + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    // The steps above may run past either end. Clamping here stops the cursor at the first or last
    // row.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void UniformRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    if (!selectionModel() || rowCount() == 0)
        return;
    const QRect r = rect.normalized();
    // The rectangle is in viewport coordinates, so the offset is added before dividing. Its
    // horizontal extent plays no part, as a row fills the whole width.
    const int first = std::max(0, (r.top() + verticalOffset()) / m_rowHeight);
    const int last = std::min(rowCount() - 1, (r.bottom() + verticalOffset()) / m_rowHeight);
    if (first > last)
        return;
    const QItemSelection rows(model()->index(first, 0, rootIndex()),
                              model()->index(last, 0, rootIndex()));
    selectionModel()->select(rows, flags);
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        // Ranges under another parent, or ones that do not include column 0, have nothing on
        // screen here.
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        region += QRect(0, range.top() * m_rowHeight - verticalOffset(), viewport()->width(),
                        (range.bottom() - range.top() + 1) * m_rowHeight);
    }
    return region;
}

void UniformRowsView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setSingleStep(m_rowHeight);
    bar->setPageStep(height);
    // 100 rows of 24 in a viewport of 300 scroll from 0 to 2100. When the rows all fit, the range
    // is 0 to 0.
    bar->setRange(0, std::max(0, rowCount() * m_rowHeight - height));
    QAbstractItemView::updateGeometries();
}

void UniformRowsView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect dirty = event->rect();
    const int offset = verticalOffset();
    // Only rows touching the dirty rectangle are painted, so the cost follows the exposed area and
    // not the size of the model.
    const int first = std::max(0, (dirty.top() + offset) / m_rowHeight);
    const int last = std::min(rows - 1, (dirty.bottom() + offset) / m_rowHeight);
    const QItemSelectionModel *selection = selectionModel();
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A fresh copy for each row keeps the selected and focus flags from carrying over to the
        // next.
        QStyleOptionViewItem rowOption = option;
        rowOption.rect = QRect(0, row * m_rowHeight - offset, viewport()->width(), m_rowHeight);
        if (selection && selection->isSelected(index))
            rowOption.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            rowOption.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, rowOption, index);
    }
}

void UniformRowsView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void UniformRowsView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model at this point. The delayed layout runs later, when
    // rowCount() gives the new number.
    scheduleDelayedItemsLayout();
}

QSize UniformRowsView::viewportSizeHint() const
{
    // Asks for the height of all rows together, which counts when the view's size adjust policy
    // fits it to its contents.
    return QSize(QAbstractItemView::viewportSizeHint().width(), rowCount() * m_rowHeight);
}
