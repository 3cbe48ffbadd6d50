/*
 * Paints each cell itself rather than through the base class, so no selection or focus look is
 * drawn: the model's background fills the whole cell, one elided line of text goes inside the
 * padding, and the divider comes last, over the fill.
 */
#include "features/accounting/ledger/book_cell_delegate.h"

#include <QPainter>

BookCellDelegate::BookCellDelegate(int left, int right, int dividerRole, QObject *parent)
    : QStyledItemDelegate(parent), m_left(left), m_right(right), m_dividerRole(dividerRole)
{}

void BookCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QVariant fill = index.data(Qt::BackgroundRole);
    if (fill.canConvert<QBrush>())
        painter->fillRect(option.rect, fill.value<QBrush>());
    QStyleOptionViewItem inset(option);
    initStyleOption(&inset, index);
    inset.rect = option.rect.adjusted(m_left, 0, -m_right, 0);
    painter->save();
    painter->setFont(inset.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(inset.rect, int(inset.displayAlignment) | Qt::TextSingleLine,
                      inset.fontMetrics.elidedText(inset.text, Qt::ElideRight, inset.rect.width()));
    painter->restore();
    // Zero is Qt::DisplayRole, so this test keeps a cell's own text from being read as the divider
    // flag.
    if (m_dividerRole && index.data(m_dividerRole).toBool()) {
        painter->save();
        painter->setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->restore();
    }
}
