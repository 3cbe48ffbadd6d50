/*
 * Draws one row of the tile list from the model's roles and the sizes and colours in
 * campaigns_look, keeping no state between calls. The count is drawn before the name, because the
 * name gets only the width the count leaves.
 */
#include "features/campaigns/widgets/campaign_tile_delegate.h"

#include "core/theme/icons.h"
#include "features/campaigns/models/campaign_tile_model.h"
#include "features/campaigns/widgets/campaigns_look.h"

#include <QPainter>
#include <QPainterPath>

namespace look = campaigns_look;

QSize CampaignTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), look::tileHeight};
}

void CampaignTileDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool selected = index.data(CampaignTileModel::SelectedRole).toBool();
    // One pixel off the top and bottom keeps the fills of neighbouring tiles 2 px apart.
    const QRectF box = QRectF(option.rect).adjusted(0, 1, 0, -1);
    if (selected || (option.state & QStyle::State_MouseOver)) {
        QPainterPath shape;
        shape.addRoundedRect(box, look::tileRadius, look::tileRadius);
        p->fillPath(shape, look::color(selected ? look::tileSelectedFill : look::tileHover));
    }
    const QColor ink = look::color(selected ? look::tileSelectedInk : look::ink);
    const QColor quiet = look::color(selected ? look::tileSelectedInk : look::muted);
    const QRect r = option.rect.adjusted(look::tilePaddingH, 0, -look::tilePaddingH, 0);

    const int s = look::tileIconSize;
    // The 1 makes up for center() rounding down: in a 40 px row starting at 0 the centre is 19, so
    // the 18 px icon starts at 11 and leaves 11 px on both sides.
    icons::icon(index.data(CampaignTileModel::IconRole).toString(), selected ? ink : quiet, s)
        .paint(p, QRect(r.left(), r.center().y() - s / 2 + 1, s, s));

    int countWidth = 0;
    const QVariant count = index.data(CampaignTileModel::CountRole);
    // An invalid value means no count and gives its room to the name; a count of 0 is valid and
    // drawn.
    if (count.isValid()) {
        const QString text = QString::number(count.toLongLong());
        p->setFont(ledger::uiFont(look::tileCountSize,
                                  selected ? theme::weightBold : theme::weightMedium));
        countWidth = p->fontMetrics().horizontalAdvance(text) + look::tileGap;
        p->setPen(quiet);
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // For a 200 px row and a 30 px count: 180 inside the padding, less 18, 10 and 40, leaves 112
    // for the name.
    const QRect nameBox(r.left() + s + look::tileGap, r.top(),
                        std::max(0, r.width() - s - look::tileGap - countWidth), r.height());
    p->setFont(
        ledger::uiFont(look::tileNameSize, selected ? theme::weightSemiBold : theme::weightMedium));
    p->setPen(ink);
    p->drawText(
        nameBox, Qt::AlignLeft | Qt::AlignVCenter,
        p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, nameBox.width()));
    p->restore();
}
