/*
 * Draws the cells of a table according to the kind stored in each index, and turns a click on a
 * code cell's copy icon into a signal. Painting and mouse handling both ask copyButtonRect() where
 * the icon sits, so what is drawn and what reacts cannot drift apart. Kinds other than Highlight
 * and Code go to ResizableCell untouched. The delegate keeps no state of its own; kind, text and
 * copy label are read from the index each time.
 */
#include "features/payments/widgets/payment_group_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/payments/models/payment_group_rows_model.h"
#include "features/payments/payment_approval_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
namespace group_cell_local {

constexpr int kPadding = 8;
constexpr int kCopyIcon = 14;

// An index without this role yields an invalid variant, whose toInt() is 0, so such a cell is
// treated as the kind with value 0.
payment_approval::CellKind kindOf(const QModelIndex &index)
{
    return payment_approval::CellKind(index.data(payment_approval::CellKindRole).toInt());
}

} // namespace group_cell_local
} // namespace

PaymentGroupCellDelegate::PaymentGroupCellDelegate(TableColumnSizes *sizes, QObject *parent)
    : ResizableCell(sizes, parent)
{}

QRect PaymentGroupCellDelegate::copyButtonRect(const QRect &cell, const QModelIndex &index)
{
    namespace local = group_cell_local;
    if (local::kindOf(index) != payment_approval::CellKind::Code ||
        index.data().toString() == QLatin1String("-"))
        return {};
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a cell 100 px wide
    // starting at 0, the icon starts at 99 - 8 - 14 + 1 = 78 and covers 78 to 91, leaving 8 px
    // free.
    return QRect(cell.right() - local::kPadding - local::kCopyIcon + 1,
                 cell.center().y() - local::kCopyIcon / 2, local::kCopyIcon, local::kCopyIcon);
}

void PaymentGroupCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    namespace look = payment_approval_look;
    namespace local = group_cell_local;
    const payment_approval::CellKind kind = local::kindOf(index);
    // This hand-over comes before save(), so the early return leaves no painter state to restore.
    if (kind != payment_approval::CellKind::Highlight && kind != payment_approval::CellKind::Code) {
        ResizableCell::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString text = index.data().toString();
    const QRect cell = option.rect.adjusted(local::kPadding, 0, -local::kPadding, 0);
    if (kind == payment_approval::CellKind::Highlight) {
        pill::Style style;
        style.background = look::color(look::pillFill);
        style.foreground = look::color(look::pillText);
        style.height = 24;
        painter->setFont(look::font(look::smallText + 1, theme::weightBold));
        pill::paint(painter, cell, text, style);
    } else {
        // Takes the full option.rect, not the padded cell: copyButtonRect() subtracts the padding
        // itself, and editorEvent() passes the same rectangle.
        const QRect copy = copyButtonRect(option.rect, index);
        const QFont font = look::font(look::smallText);
        // The text stops 4 px short of the icon. With the icon at 78 and the text starting at 8,
        // the width is 78 - 4 - 8 = 66.
        const QRect textRect = copy.isEmpty() ? cell
                                              : QRect(cell.left(), cell.top(),
                                                      copy.left() - 4 - cell.left(), cell.height());
        painter->setFont(font);
        painter->setPen(look::color(look::ink));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
        if (!copy.isEmpty())
            icons::icon(QStringLiteral("content_copy"), look::color(look::grey), local::kCopyIcon)
                .paint(painter, copy);
    }
    painter->restore();
}

bool PaymentGroupCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect copy = copyButtonRect(option.rect, index);
        // The hit area is the icon grown by 4 px on each side, 22 px square instead of 14. An
        // empty rectangle must be ruled out first, since growing it would make a clickable area
        // near the origin.
        if (mouse->button() == Qt::LeftButton && !copy.isEmpty() &&
            copy.adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint())) {
            // Sends the full text from the model, not the shortened one that paint() may have
            // drawn. Returning true then keeps the click from the base class.
            emit copyRequested(index.data().toString(),
                               index.data(payment_approval::CopyLabelRole).toString());
            return true;
        }
    }
    return ResizableCell::editorEvent(event, model, option, index);
}
