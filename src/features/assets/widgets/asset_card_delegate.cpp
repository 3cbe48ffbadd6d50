#include "features/assets/widgets/asset_card_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_list_model.h"
#include "features/assets/models/asset_register.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QDateTime>
#include <QEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace asset_common;

namespace {

void tile(QPainter *p, const QRect &r, const QString &icon, const QColor &tint)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.width() * 0.3, r.width() * 0.3);
    p->fillPath(path, hr_look::at(tint.rgba(), 0.10));
    p->strokePath(path, QPen(hr_look::at(tint.rgba(), 0.16), 1));
    const int s = r.width() / 2;
    p->drawPixmap(r.x() + (r.width() - s) / 2, r.y() + (r.height() - s) / 2,
                  icons::icon(icon, tint, s).pixmap(s, s));
}

QString initials(const QString &name)
{
    QString out;
    for (const QString &w : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        out += w.left(1).toUpper();
        if (out.size() == 2)
            break;
    }
    return out;
}

} // namespace

AssetCardDelegate::AssetCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRect AssetCardDelegate::cardRect(const QRect &item)
{
    return item.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
}

QRect AssetCardDelegate::routeButtonRect(const QRect &card)
{
    return QRect(card.left() + 14, card.bottom() - 14 - 34, card.width() - 28, 34);
}

QSize AssetCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 360, kCardHeight + kGap);
}

void AssetCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QJsonObject a = index.data(AssetListModel::RecordRole).toJsonObject();
    const QString status = text(a.value(QStringLiteral("status")));
    const QColor tint = assetStatusTint(status);
    const QRect card = cardRect(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p->fillPath(body, Qt::white);
    p->strokePath(body, QPen(QColor(0xFFE3E9F2), 1));
    // accent down the left edge
    p->save();
    p->setClipPath(body);
    p->fillRect(QRect(card.left(), card.top(), 4, card.height()), tint);
    p->restore();
    if (option.state & QStyle::State_MouseOver)
        p->strokePath(body, QPen(hr_look::at(tint.rgba(), 0.5), 1.2));

    const int left = card.left() + 16;
    const int right = card.right() - 14;
    int y = card.top() + 14;
    tile(p, QRect(left, y, 40, 40), assetCategoryIcon(text(a.value(QStringLiteral("category")))),
         QColor(0xFF004B93));

    // status pill at the right
    QFont small = option.font;
    small.setPixelSize(11);
    small.setWeight(QFont::DemiBold);
    p->setFont(small);
    pill::Style ps;
    ps.background = hr_look::at(tint.rgba(), 0.12);
    ps.foreground = tint;
    ps.height = 22;
    ps.leading = 16;
    const QString label = assetLabel(status);
    const QSize pillSize = pill::sizeFor(small, label, ps);
    const QRect pillArea(right - pillSize.width(), y, pillSize.width(), 22);
    const QRect pr = pill::paint(p, pillArea, label, ps, Qt::AlignRight);
    p->drawPixmap(pr.left() + 6, pr.top() + 4, icons::icon(assetStatusIcon(status), tint, 14).pixmap(14, 14));

    QFont bold = option.font;
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    p->setFont(bold);
    p->setPen(QColor(0xFF0F172A));
    const QRect nameRect(left + 50, y, pillArea.left() - 8 - (left + 50), 20);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(text(a.value(QStringLiteral("name"))), Qt::ElideRight,
                                              nameRect.width()));
    QFont grey = option.font;
    grey.setPixelSize(12);
    p->setFont(grey);
    p->setPen(QColor(0xFF64748B));
    const QRect subRect(left + 50, y + 20, right - (left + 50), 18);
    p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(grey).elidedText(asset_register::subtitle(a), Qt::ElideRight, subRect.width()));
    y += 50;

    // where it is
    const auto where = asset_register::whereItIs(a, QDate::currentDate());
    const QRect box(left, y, right - left, 52);
    QPainterPath bp;
    bp.addRoundedRect(QRectF(box), 10, 10);
    p->fillPath(bp, hr_look::at(tint.rgba(), 0.07));
    const QString holder = text(a.value(QStringLiteral("assigned_to_name"))).trimmed();
    const QRect badge(box.left() + 8, box.top() + 8, 36, 36);
    if (status == u"ASSIGNED" && !holder.isEmpty()) {
        p->setBrush(hr_look::at(tint.rgba(), 0.18));
        p->setPen(Qt::NoPen);
        p->drawEllipse(badge);
        p->setPen(tint);
        QFont f = bold;
        f.setPixelSize(13);
        p->setFont(f);
        p->drawText(badge, Qt::AlignCenter, initials(holder));
    } else {
        tile(p, badge, assetStatusIcon(status), tint);
    }
    p->setFont(bold);
    p->setPen(QColor(0xFF0F172A));
    const int tx = badge.right() + 10;
    const int tw = box.right() - 8 - tx;
    p->drawText(QRect(tx, box.top() + 7, tw, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(where.title, Qt::ElideRight, tw));
    if (!where.detail.isEmpty()) {
        p->setFont(grey);
        p->setPen(QColor(0xFF64748B));
        p->drawText(QRect(tx, box.top() + 27, tw, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(grey).elidedText(where.detail, Qt::ElideRight, tw));
    }
    y = box.bottom() + 10;

    // fact chips, wrapping
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    p->setFont(chipFont);
    int x = left;
    const bool routable = status == u"RETURNED" && canRoute;
    const int chipBottomLimit = routable ? routeButtonRect(card).top() - 10 : card.bottom() - 10;
    for (const auto &chip : asset_register::factChips(a, QDateTime::currentDateTime())) {
        const QColor c = chip.color.isValid() ? chip.color : QColor(0xFF475569);
        pill::Style cs;
        cs.background = chip.color.isValid() ? hr_look::at(c.rgba(), 0.10) : QColor(0xFFF4F7FC);
        cs.foreground = c;
        cs.border = QColor(0xFFE3E9F2);
        cs.height = 22;
        cs.radius = 7;
        cs.leading = 16;
        const QSize cz = pill::sizeFor(chipFont, chip.text, cs);
        if (x + cz.width() > right && x > left) {
            x = left;
            y += 22 + 7;
        }
        if (y + 22 > chipBottomLimit)
            break;
        const QRect cr = pill::paint(p, QRect(x, y, qMin(cz.width(), right - x), 22), chip.text, cs);
        p->drawPixmap(cr.left() + 6, cr.top() + 4, icons::icon(chip.icon, c, 14).pixmap(14, 14));
        x = cr.right() + 8;
    }

    if (routable) {
        const QColor violet(0xFF7C3AED);
        p->setPen(QPen(QColor(0xFFE3E9F2), 1));
        const QRect btn = routeButtonRect(card);
        p->drawLine(card.left() + 14, btn.top() - 6, card.right() - 14, btn.top() - 6);
        QPainterPath bb;
        bb.addRoundedRect(QRectF(btn), 10, 10);
        p->fillPath(bb, violet);
        QFont bf = bold;
        bf.setPixelSize(13);
        p->setFont(bf);
        p->setPen(Qt::white);
        const QString t = QStringLiteral("Where does it go?");
        const int w = QFontMetrics(bf).horizontalAdvance(t) + 22;
        const int bx = btn.center().x() - w / 2;
        p->drawPixmap(bx, btn.top() + 9, icons::icon(QStringLiteral("alt_route"), Qt::white, 16).pixmap(16, 16));
        p->drawText(QRect(bx + 22, btn.top(), w, btn.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
    p->restore();
}

bool AssetCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QRect card = cardRect(option.rect);
    if (!card.contains(me->position().toPoint()))
        return false;
    const QJsonObject a = index.data(AssetListModel::RecordRole).toJsonObject();
    if (canRoute && text(a.value(QStringLiteral("status"))) == u"RETURNED"
        && routeButtonRect(card).contains(me->position().toPoint())) {
        if (onRoute)
            onRoute(a);
        return true;
    }
    if (onOpen)
        onOpen(a);
    return true;
}
