/*
 * Draws a card of the approval queue from the model's roles and turns a left-button release on it
 * into a copy or an open signal. The text column holds four lines of equal height; a strip of
 * fixed width at the right holds the amount, the stamp text and the chevron. Painting and clicking
 * share their geometry: paint() and editorEvent() both ask cardRect() and copyButtonRect(), so
 * what is clicked is what was drawn. The delegate keeps no state between calls.
 */
#include "features/payments/widgets/payment_group_card_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/payments/models/payment_group_list_model.h"
#include "features/payments/payment_approval_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
namespace group_card_local {

// Height of one text line. paint() moves down by it from line to line, and codeTextRect() counts
// in it too.
constexpr int kLine = 22;
constexpr int kCopyIcon = 16;
// Kept free of text lines: textRight() ends the text column this far before the card's right
// padding.
constexpr int kRightWidth = 170;
constexpr int kChevron = 20;

QRgb partyColor(int kind)
{
    // The model gives the kind as a plain number. Party leaves the switch, so it shares the grey
    // with numbers that match no kind; partyIcon() falls back in the same way.
    switch (payment_approval::PartyKind(kind)) {
    case payment_approval::PartyKind::Client:
        return palette::indigoDeep;
    case payment_approval::PartyKind::Vendor:
        return payment_approval_look::cyan;
    case payment_approval::PartyKind::Associate:
        return payment_approval_look::magenta;
    case payment_approval::PartyKind::Party:
        break;
    }
    return payment_approval_look::grey;
}

QString partyIcon(int kind)
{
    switch (payment_approval::PartyKind(kind)) {
    case payment_approval::PartyKind::Client:
        return QStringLiteral("person");
    case payment_approval::PartyKind::Vendor:
        return QStringLiteral("storefront");
    case payment_approval::PartyKind::Associate:
        return QStringLiteral("handshake");
    case payment_approval::PartyKind::Party:
        break;
    }
    return QStringLiteral("account_circle");
}

int textLeft(const QRect &card)
{
    return card.left() + payment_approval_look::cardPadding + payment_approval_look::partyIcon + 12;
}

int textRight(const QRect &card)
{
    return card.right() - payment_approval_look::cardPadding - kRightWidth;
}

// Both painted and measured: copyButtonRect() places the icon by the width of this same string.
QString codeLine(const QModelIndex &index)
{
    return index.data(payment_approval::CodeLabelRole).toString() + QStringLiteral(": ") +
           index.data(payment_approval::DealCodeRole).toString();
}

// paint() and copyButtonRect() must use the same font, or the copy icon would drift away from the
// end of the text.
QFont bodyFont()
{
    return payment_approval_look::font(payment_approval_look::smallText + 1);
}

// The text rectangle of the code line: after its tag icon.
QRect codeTextRect(const QRect &card)
{
    // The deal code is the third line, below group code and party. Adding or moving a line in
    // paint() means changing this factor as well.
    const int top = card.top() + payment_approval_look::cardPadding + 2 * kLine;
    const int left = textLeft(card) + payment_approval_look::lineIcon + 6;
    // Leaves 16 + 8 = 24 pixels after the text. The copy icon needs 6 + 16 = 22 of them, so it
    // stays within the column even beside a text of full width.
    return QRect(left, top, textRight(card) - left - kCopyIcon - 8, kLine);
}

} // namespace group_card_local
} // namespace

PaymentGroupCardDelegate::PaymentGroupCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize PaymentGroupCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: the list gives the card its viewport's width, its scroll bar left out.
    return {0, payment_approval_look::cardHeight};
}

QRect PaymentGroupCardDelegate::cardRect(const QRect &item)
{
    // Half the gap goes above the card and half below, so neighbouring cards stand a whole gap
    // apart. An odd gap loses one pixel to the integer division.
    const int half = payment_approval_look::cardGap / 2;
    return item.adjusted(0, half, 0, -half);
}

QRect PaymentGroupCardDelegate::copyButtonRect(const QRect &item, const QModelIndex &index)
{
    // The model's "-" stands for a missing deal code. The empty rectangle tells paint() to draw no
    // icon and editorEvent() to treat the click as an open.
    if (index.data(payment_approval::DealCodeRole).toString() == QLatin1String("-"))
        return {};
    const QRect text = group_card_local::codeTextRect(cardRect(item));
    const QFontMetrics fm(group_card_local::bodyFont());
    // paint() elides a line that is too long, so the measured width is capped at the room there
    // is. With room for 200 pixels, a text of 80 puts the icon 86 from the left edge of the text,
    // and a text of 300 puts it at 206.
    const int width =
        std::min(fm.horizontalAdvance(group_card_local::codeLine(index)), text.width());
    const int size = group_card_local::kCopyIcon;
    return QRect(text.left() + width + 6, text.top() + (text.height() - size) / 2, size, size);
}

void PaymentGroupCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    namespace look = payment_approval_look;
    namespace local = group_card_local;
    // The view paints other items with the same painter; restore() at the end undoes the pens,
    // brushes, fonts and render hint set here, so a return in between would leak them.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    painter->setPen(QPen(look::color(look::divider), 1));
    painter->setBrush(option.state & QStyle::State_MouseOver ? look::tint(look::indigo, 0.03)
                                                             : look::color(look::white));
    // The inset of half a pixel puts the one-pixel border on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), look::cardRadius,
                             look::cardRadius);

    // The party icon.
    const int kind = index.data(payment_approval::PartyKindRole).toInt();
    const QColor partyColor = look::color(local::partyColor(kind));
    const QRect iconCircle(card.left() + look::cardPadding, card.top() + look::cardPadding,
                           look::partyIcon, look::partyIcon);
    painter->setPen(Qt::NoPen);
    painter->setBrush(look::tint(local::partyColor(kind), 0.14));
    painter->drawEllipse(iconCircle);
    icons::icon(local::partyIcon(kind), partyColor, 22)
        .paint(painter, iconCircle.adjusted(9, 9, -9, -9));

    const int left = local::textLeft(card);
    const int right = local::textRight(card);
    int y = card.top() + look::cardPadding;

    // Group code and the count chip.
    const QString status = index.data(payment_approval::StatusRole).toString();
    const QColor statusColor = look::color(look::statusColor(status));
    const QFont chipFont = look::font(look::smallText - 1, theme::weightSemiBold);
    const QString count = index.data(payment_approval::CountTextRole).toString();
    pill::Style chipStyle;
    chipStyle.background = look::tint(look::statusColor(status), 0.15);
    chipStyle.foreground = statusColor.darker(115);
    chipStyle.height = local::kLine - 6;
    chipStyle.padding = 7;
    // Measured before the group code is elided, because the code gets only what the chip leaves:
    // in a column of 300 pixels, a chip of 60 and the gap of 8 leave 232.
    const int chipWidth = pill::sizeFor(chipFont, count, chipStyle, painter->device()).width();
    const QFont codeFont = look::font(look::bodyText, theme::weightBold);
    const QFontMetrics codeMetrics(codeFont);
    const QString code =
        codeMetrics.elidedText(index.data(payment_approval::GroupCodeRole).toString(),
                               Qt::ElideRight, right - left - chipWidth - 8);
    painter->setFont(codeFont);
    painter->setPen(look::color(look::ink));
    // Only as wide as the elided code, so that the chip follows the text directly instead of
    // standing at the end of the column.
    const QRect codeRect(left, y, codeMetrics.horizontalAdvance(code), local::kLine);
    painter->drawText(codeRect, Qt::AlignLeft | Qt::AlignVCenter, code);
    const QRect chip(codeRect.right() + 8, y, chipWidth, local::kLine);
    painter->setFont(chipFont);
    pill::paint(painter, chip, count, chipStyle);
    y += local::kLine;

    // Party.
    const QFont body = local::bodyFont();
    const QFontMetrics bodyMetrics(body);
    painter->setFont(body);
    painter->setPen(look::color(look::ink));
    painter->drawText(QRect(left, y, right - left, local::kLine), Qt::AlignLeft | Qt::AlignVCenter,
                      bodyMetrics.elidedText(index.data(payment_approval::PartyNameRole).toString(),
                                             Qt::ElideRight, right - left));
    y += local::kLine;

    // Deal code, with its copy button.
    const QColor grey = look::color(look::grey);
    const int iconTop = (local::kLine - look::lineIcon) / 2;
    icons::icon(QStringLiteral("sell"), grey, look::lineIcon)
        .paint(painter, QRect(left, y + iconTop, look::lineIcon, look::lineIcon));
    // Taken from the shared function and not from y, to match the copy button. The tag icon still
    // goes by y, which has to equal this rectangle's top here.
    const QRect codeText = local::codeTextRect(card);
    painter->setPen(grey);
    painter->drawText(
        codeText, Qt::AlignLeft | Qt::AlignVCenter,
        bodyMetrics.elidedText(local::codeLine(index), Qt::ElideRight, codeText.width()));
    const QRect copy = copyButtonRect(option.rect, index);
    if (!copy.isEmpty())
        icons::icon(QStringLiteral("content_copy"), grey, local::kCopyIcon).paint(painter, copy);
    y += local::kLine;

    // Request time.
    icons::icon(QStringLiteral("schedule"), grey, look::lineIcon)
        .paint(painter, QRect(left, y + iconTop, look::lineIcon, look::lineIcon));
    const QRect requested(left + look::lineIcon + 6, y, right - left - look::lineIcon - 6,
                          local::kLine);
    painter->drawText(requested, Qt::AlignLeft | Qt::AlignVCenter,
                      bodyMetrics.elidedText(index.data(payment_approval::RequestedRole).toString(),
                                             Qt::ElideRight, requested.width()));

    // Amount, stamp and chevron.
    const QRect chevron(card.right() - look::cardPadding - local::kChevron,
                        card.center().y() - local::kChevron / 2, local::kChevron, local::kChevron);
    icons::icon(QStringLiteral("chevron_right"), grey, local::kChevron).paint(painter, chevron);
    // Starts 8 pixels after the text column and ends 6 before the chevron, hence the 14 taken off
    // the width.
    const QRect amounts(right + 8, card.top(), chevron.left() - right - 14, card.height());
    const QString stamp = index.data(payment_approval::StampTextRole).toString();
    const QFont amountFont = look::font(look::titleText, theme::weightBold);
    const int amountHeight = QFontMetrics(amountFont).height();
    // Amount and stamp are centred as one block. With heights of 24 and 16 it starts 20 pixels
    // above the middle; without a stamp the height is 0 and the amount alone starts 12 above.
    const int stampHeight = stamp.isEmpty() ? 0 : bodyMetrics.height();
    const int top = amounts.center().y() - (amountHeight + stampHeight) / 2;
    painter->setFont(amountFont);
    painter->setPen(look::color(look::indigo));
    painter->drawText(QRect(amounts.left(), top, amounts.width(), amountHeight),
                      Qt::AlignRight | Qt::AlignVCenter,
                      index.data(payment_approval::AmountTextRole).toString());
    if (!stamp.isEmpty()) {
        painter->setFont(look::font(look::smallText - 1));
        painter->setPen(grey);
        painter->drawText(QRect(amounts.left(), top + amountHeight, amounts.width(), stampHeight),
                          Qt::AlignRight | Qt::AlignVCenter, stamp);
    }
    painter->restore();
}

bool PaymentGroupCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // The strips above and below the card belong to the item but not to the card; a release
        // there opens nothing and goes on to the base class.
        if (mouse->button() == Qt::LeftButton && cardRect(option.rect).contains(at)) {
            const QRect copy = copyButtonRect(option.rect, index);
            // The hit area is 4 pixels larger on each side, so the 16-pixel icon takes clicks over
            // 24 by 24. The test for empty has to come first: grown by 4, an empty rectangle turns
            // into a real one at the viewport's origin, where a click would copy instead of open.
            if (!copy.isEmpty() && copy.adjusted(-4, -4, 4, 4).contains(at))
                emit copyRequested(index.data(payment_approval::DealCodeRole).toString(),
                                   index.data(payment_approval::CodeLabelRole).toString());
            else
                emit openRequested(index);
            // Tells the view that the release has been dealt with, and keeps it from the base
            // class.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
