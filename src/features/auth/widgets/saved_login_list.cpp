/*
 * Shows saved user names in a list whose rows hold an icon, the name and a remove button that is
 * painted, not a widget. The model supplies the names, the delegate paints each row, and the view
 * works out from the mouse position whether a click means picking or removing. closeRectIn()
 * serves both the painting and the hit test, so the visible button and its clickable area stay
 * together.
 */
#include "features/auth/widgets/saved_login_list.h"

#include "core/theme/icons.h"
#include "features/auth/auth_look.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

const QString kRemoveTooltip = QStringLiteral("Remove saved login");

// The rectangle is in the coordinates of the row passed in. With padding 12 and size 16, a row
// whose right edge is 299 gets its button at x = 299 - 12 - 16 = 271.
QRect closeRectIn(const QRect &row)
{
    const int size = auth_look::savedCloseSize;
    return QRect(row.right() - auth_look::savedRowPadding - size, row.center().y() - size / 2, size,
                 size);
}

class SavedLoginDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A fixed height is what uniform item sizes and the height sum in
        // SavedLoginList::sizeHint() rely on.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     auth_look::savedRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            painter->fillRect(option.rect, theme::color(theme::grey50));

        const int pad = auth_look::savedRowPadding;
        const int iconSize = auth_look::savedIconSize;
        const QRect iconRect(option.rect.left() + pad, option.rect.center().y() - iconSize / 2,
                             iconSize, iconSize);
        icons::icon(QStringLiteral("person"), theme::color(theme::textSecondary), iconSize)
            .paint(painter, iconRect);

        const QRect close = closeRectIn(option.rect);
        icons::icon(QStringLiteral("close"), theme::color(theme::textSecondary),
                    auth_look::savedCloseSize)
            .paint(painter, close);

        // Leaves one padding on each side of the name. With padding 12, the icon's right edge at
        // 31 and the button at 271, the text starts at 43 and is 271 - 12 - 31 - 12 = 216 wide.
        const QRect textRect(iconRect.right() + pad, option.rect.top(),
                             close.left() - pad - iconRect.right() - pad, option.rect.height());
        painter->setPen(theme::color(theme::textPrimary));
        painter->setFont(option.font);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(name, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
};

} // namespace

void SavedLoginModel::setUsernames(const QStringList &usernames)
{
    // An unchanged list causes no reset, which would drop the view's current row.
    if (usernames == m_usernames)
        return;
    beginResetModel();
    m_usernames = usernames;
    endResetModel();
}

int SavedLoginModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_usernames.size());
}

QVariant SavedLoginModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_usernames.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_usernames.at(index.row());
    return {};
}

SavedLoginList::SavedLoginList(QWidget *parent)
    : QListView(parent), m_model(new SavedLoginModel(this))
{
    setObjectName(QStringLiteral("savedLogins"));
    setModel(m_model);
    setItemDelegate(new SavedLoginDelegate(this));
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setMaximumHeight(auth_look::savedListMaxHeight);
    // The preferred height depends on the number of rows, so the surrounding layout must ask again
    // after a reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QWidget::updateGeometry);
}

QRect SavedLoginList::removeButtonRect(int row) const
{
    // visualRect() takes scrolling into account, so the result moves with the row.
    return closeRectIn(visualRect(m_model->index(row, 0)));
}

QSize SavedLoginList::sizeHint() const
{
    const int rows = m_model->rowCount();
    const int frame = 2 * frameWidth();
    // Three rows of 40 with a frame of 1 ask for 3 * 40 + 2 = 122, up to the maximum; beyond that
    // the list scrolls.
    return QSize(QListView::sizeHint().width(),
                 qMin(auth_look::savedListMaxHeight, rows * auth_look::savedRowHeight + frame));
}

void SavedLoginList::mousePressEvent(QMouseEvent *event)
{
    // Kept as a persistent index: a model reset between press and release invalidates it, so the
    // release cannot act on a different login that took the same row.
    m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void SavedLoginList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Press and release must hit the same row. Where in the row the release lands decides between
    // picking and removing.
    const bool sameRow = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!sameRow || event->button() != Qt::LeftButton)
        return;
    // The row may go away with either signal; nothing of this view is touched afterwards.
    if (removeButtonRect(index.row()).contains(pos))
        emit removeRequested(index.row());
    else
        emit picked(index.row());
}

void SavedLoginList::keyPressEvent(QKeyEvent *event)
{
    // Without a current row, Enter goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit picked(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

bool SavedLoginList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && removeButtonRect(index.row()).contains(help->pos()))
            QToolTip::showText(help->globalPos(), kRemoveTooltip, viewport());
        else
            QToolTip::hideText();
        // The event counts as handled even off the button, so the base class shows no tooltip of
        // its own.
        return true;
    }
    return QListView::viewportEvent(event);
}
