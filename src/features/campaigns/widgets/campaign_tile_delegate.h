#pragma once

// Paints a campaign tile: icon, name cut with an ellipsis, count on the right; the selected
// tile in blue on a light blue fill.

#include <QStyledItemDelegate>

class CampaignTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
