/*
 * Shows notifications as a scrolling list and reports a click on one as its JSON object. The
 * constructor creates the model and the delegate as children of the view and joins them: the model
 * supplies the rows, the delegate measures and paints them. The height methods add up the
 * delegate's size hints over the rows, so a container can fit itself to the list at a cost that
 * grows with the row count.
 */
#include "features/shell/widgets/notification_list_view.h"

#include "features/shell/models/notification_list_model.h"

NotificationListView::NotificationListView(NotificationItemDelegate::Look look, QWidget *parent)
    : QListView(parent), m_model(new NotificationListModel(this)),
      m_delegate(new NotificationItemDelegate(look, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Uniform sizes would let the view apply one row's size to the whole list, but rows are
    // measured one by one.
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    viewport()->setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid() || m_model->isHeader(index.row()))
            return;
        emit itemClicked(m_model->item(index.row()));
    });
}

int NotificationListView::contentHeight() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_delegate->sizeHint(option, m_model->index(row)).height();
    return height;
}

int NotificationListView::contentHeightForWidth(int width) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The requested width travels in the rectangle and no widget is named, so the sum is not tied
    // to the view's present size. A width of 0 or less becomes 1.
    option.widget = nullptr;
    option.rect = QRect(0, 0, std::max(1, width), 0);
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_delegate->sizeHint(option, m_model->index(row)).height();
    return height;
}

QRect NotificationListView::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}
