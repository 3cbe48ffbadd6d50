/*
 * Paints each sale as a card and answers clicks on the card's button. Everything shown is read
 * from the model's roles at painting time, and the delegate keeps no state of its own. The text
 * runs down from the top with a moving y, while the button is placed from the card's bottom edge.
 * buttonRect serves both painting and hit testing, so the area that reacts is the one drawn.
 */
#include "features/sales/widgets/sale_approval_card_delegate.h"

#include "core/theme/icons.h"
#include "features/deals/purchase_list_look.h"
#include "features/sales/models/sale_approval_model.h"
#include "features/sales/models/sale_approval_rules.h"
#include "features/sales/sale_approval_look.h"
#include "features/sales/widgets/sale_approval_delegate.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = sale_approval_look;
using namespace sale_approval;

namespace {

constexpr int kIcon = 16;
constexpr int kLine = 22;

// The full gap is left at the sides but half of it above and below, so neighbouring cards stand
// one gap apart: with a gap of 12, 6 px from each.
QRect cardRect(const QRect &item)
{
    return item.adjusted(look::cardGap, look::cardGap / 2, -look::cardGap, -look::cardGap / 2);
}

// One icon line; returns the y under it.
int iconLine(QPainter *painter, int x, int y, int width, const QString &icon, const QString &text,
             const QColor &color, const QFont &font, int lines = 1)
{
    // The icon is centred on the first text line, (22 - 16) / 2 = 3 px below y, even when the text
    // wraps.
    icons::icon(icon, color, kIcon).paint(painter, QRect(x, y + (kLine - kIcon) / 2, kIcon, kIcon));
    painter->setFont(font);
    painter->setPen(color);
    const QRect area(x + kIcon + 8, y, width - kIcon - 8, kLine * lines);
    const QFontMetrics fm(font);
    QString shown = text;
    // Only single-line text is elided; with more lines allowed it wraps within an area of that
    // many 22 px lines.
    if (lines == 1)
        shown = fm.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    // Counts the lines the text really took, held between 1 and lines. Two wrapped lines at a
    // spacing of 17 px give 34 / 17 = 2, so y moves on by 44; empty text still takes one line.
    const int used =
        std::min(lines, std::max(1, fm.boundingRect(area, Qt::TextWordWrap, shown).height() /
                                        fm.lineSpacing()));
    return y + kLine * used;
}

} // namespace

SaleApprovalCardDelegate::SaleApprovalCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize SaleApprovalCardDelegate::sizeHint(const QStyleOptionViewItem &option,
                                         const QModelIndex &) const
{
    // The extra gap is what cardRect takes off again at the top and bottom, which leaves
    // cardHeight for the card itself.
    return {option.rect.width(), look::cardHeight + look::cardGap};
}

QRect SaleApprovalCardDelegate::buttonRect(const QRect &rect)
{
    const QRect card = cardRect(rect);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a bottom of 199, a
    // padding of 12 and a height of 36 the button runs from 152 to 187, 12 px above the card's
    // edge.
    return QRect(card.left() + look::cardPadding,
                 card.bottom() - look::cardPadding - look::buttonHeight + 1,
                 card.width() - 2 * look::cardPadding, look::buttonHeight);
}

// Tests the same condition as the colours in paint and the click in editorEvent; the three have to
// change together.
QString SaleApprovalCardDelegate::buttonText(const QModelIndex &index)
{
    return index.data(StatusKindRole).toInt() == int(StatusKind::Pending)
               ? QStringLiteral("Review & Approve")
               : QStringLiteral("Completed");
}

void SaleApprovalCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    const bool backdated = index.data(BackdatedRole).toBool();
    // An invalid value means that the age is not known. Calling toInt() on it directly would give
    // 0, which reads as a real age.
    const QVariant age = index.data(AgeRole);
    const std::optional<int> ageDays =
        age.isValid() ? std::optional<int>(age.toInt()) : std::nullopt;
    const QString status = index.data(StatusRole).toString();

    painter->setPen(backdated ? QPen(QColor::fromRgba(look::backdatedText), 1.2) : QPen(Qt::NoPen));
    painter->setBrush(QColor::fromRgba(look::white));
    // The inset is half of the 1.2 px pen, so the orange border stays inside the card.
    painter->drawRoundedRect(QRectF(card).adjusted(0.6, 0.6, -0.6, -0.6), look::cardRadius,
                             look::cardRadius);

    const int left = card.left() + look::cardPadding;
    const int width = card.width() - 2 * look::cardPadding;
    int y = card.top() + look::cardPadding;

    // Client, and the status chip (with the badge under it) at the right.
    const QSize chip = sale_approval_paint::statusChipSize(status);
    const QRect chipRect = sale_approval_paint::drawStatusChip(
        painter, QPoint(card.right() - look::cardPadding - chip.width() + 1, y), status);
    // Holds the left edge of whatever reaches furthest left, chip or badge. The client's name is
    // elided 8 px before it, so it runs under neither.
    int right = chipRect.left();
    if (backdated) {
        const QSize badge = sale_approval_paint::backdatedBadgeSize(ageDays);
        const QPoint at(card.right() - look::cardPadding - badge.width() + 1,
                        chipRect.bottom() + 1 + 4);
        sale_approval_paint::drawBackdatedBadge(painter, at, ageDays);
        right = std::min(right, at.x());
    }
    const QFont nameFont = purchase_look::font(look::bodyText + 1, theme::weightBold);
    painter->setFont(nameFont);
    painter->setPen(QColor::fromRgba(look::ink));
    const QRect nameRect(left, y, right - left - 8, look::chipHeight);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data(ClientRole).toString(),
                                                        Qt::ElideRight, nameRect.width()));
    // A backdated card's lines start lower by the badge's height, which keeps them clear of it.
    y += look::chipHeight + (backdated ? look::badgeHeight : 0) + 6;

    const QFont body = purchase_look::font(look::cellText);
    const QColor grey = QColor::fromRgba(look::grey);
    // Each call returns the y for the next line, so a product name that wraps to two lines moves
    // the rest down by another 22 px.
    y = iconLine(painter, left, y, width, QStringLiteral("inventory_2"),
                 index.data(ProductRole).toString(), QColor::fromRgba(look::ink), body, 2);
    y = iconLine(painter, left, y, width, QStringLiteral("calendar_today"),
                 index.data(SaleDateRole).toString(),
                 backdated ? QColor::fromRgba(look::backdatedText) : grey,
                 backdated ? purchase_look::font(look::cellText, theme::weightBold) : body);
    y = iconLine(painter, left, y, width, QStringLiteral("currency_rupee"),
                 index.data(AmountRole).toString(), QColor::fromRgba(look::indigo),
                 purchase_look::font(look::cellText, theme::weightBold));
    iconLine(painter, left, y, width, QStringLiteral("schedule"),
             index.data(RequestedRole).toString(), grey, body);

    // The button.
    const QRect button = buttonRect(option.rect);
    const bool pending = index.data(StatusKindRole).toInt() == int(StatusKind::Pending);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pending ? QColor::fromRgba(look::indigo)
                              : QColor::fromRgba(palette::grey200));
    painter->drawRoundedRect(button, 8, 8);
    painter->setFont(purchase_look::font(look::cellText, theme::weightSemiBold));
    painter->setPen(pending ? QColor::fromRgba(look::white) : grey);
    painter->drawText(button, Qt::AlignCenter, buttonText(index));
    painter->restore();
}

bool SaleApprovalCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool pending =
            index.data(StatusKindRole).toInt() == int(StatusKind::Pending); // else "Completed"
        // Other buttons, releases beside the button and cards that are not pending fall through to
        // the base class.
        if (mouse->button() == Qt::LeftButton && pending &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit openRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
