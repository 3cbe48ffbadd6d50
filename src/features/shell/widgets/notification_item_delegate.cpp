/*
 * Lays out and paints notification rows in four looks: two flat drop-down tiles and two rounded
 * cards. metrics() turns the look and the compact flag into sizes, and layout() turns these and
 * the row's data into wrapped lines and positions. Both sizeHint() and paint() go through
 * layout(), so the height reserved and the things drawn agree as long as both get the same width.
 * Header rows skip all this and have a fixed height. A new element needs its space in layout() and
 * its drawing in paint().
 */
#include "features/shell/widgets/notification_item_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"
#include "features/shell/widgets/notification_texts.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QJsonValue>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kHeaderHeight = 40;
constexpr int kDotGap = 6;
constexpr int kLineGap = 3;
constexpr int kFooterGap = 6;
constexpr int kPillPadH = 8;
// Counted above and below the priority pill, both in layout() and in the footer of paint(); the
// two must stay in step.
constexpr int kPillPadV = 3;
constexpr int kClockSize = 13;

// text laid out in lines of width; with maxLines > 0 the last allowed line takes the rest of
// the text, cut with an ellipsis.
QStringList wrapLines(QString text, const QFont &font, int width, int maxLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    // Swaps one character for one, so the line positions reported by the text layout still fit
    // this string, while the separator forces a line break where the newline was.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2 the first pass adds a normal line; in the second, out.size() is 1, so
        // everything from this line's start is joined into one line and elided. With maxLines 1
        // this happens at once, and with 0 the text runs to its end.
        if (maxLines > 0 && out.size() == maxLines - 1) {
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            out << fm.elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        // The separator and the spaces at the break belong to the line's range but should not be
        // drawn or count in its measured width, which places the unread dot.
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        out << part;
    }
    layout.endLayout();
    return out;
}

int linesHeight(const QStringList &lines, const QFont &font)
{
    // Uses the same line spacing as drawLines(), so the painted lines fill the height reserved
    // here. An empty list gives 0.
    return int(lines.size()) * QFontMetrics(font).lineSpacing();
}

void drawLines(QPainter *p, const QStringList &lines, const QFont &font, const QColor &color,
               QPoint topLeft, int width)
{
    p->setFont(font);
    p->setPen(color);
    const int step = QFontMetrics(font).lineSpacing();
    for (const QString &line : lines) {
        p->drawText(QRect(topLeft.x(), topLeft.y(), width, step), Qt::AlignLeft | Qt::AlignVCenter,
                    line);
        // topLeft is passed by value, so moving it down a line does not touch the caller's point.
        topLeft.ry() += step;
    }
}

void drawIcon(QPainter *p, const QString &name, const QColor &color, const QRect &box, int size)
{
    QString glyph = icons::glyph(name);
    // A name without a glyph falls back to the general notification icon, so the circle does not
    // stay empty.
    if (glyph.isEmpty())
        glyph = icons::glyph(QStringLiteral("notifications_rounded"));
    p->setFont(icons::font(size));
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, glyph);
}

} // namespace

// The sizes of one look. The defaults are those of the drop-down tiles, and metrics() overrides
// them for the cards. A line limit of 0 means no limit, and a radius of 0 means a plain rectangle
// over the full row.
struct NotificationItemDelegate::Metrics
{
    int outerH = 0, outerV = 0;
    int padH = 14, padV = 12;
    int iconBox = notif_look::tileCircle, iconSize = notif_look::tileIcon;
    bool roundedSquare = false;
    int gap = 12;
    qreal titleSize = 13, messageSize = 12, smallSize = 10.5;
    int titleLines = 1, messageLines = 2;
    int radius = 0;
};

// The result of layout(), with coordinates relative to the row's top left corner; paint() moves
// the painter there before using them. typeTop and messageTop stay 0 when the row has no such
// part.
struct NotificationItemDelegate::Parts
{
    QRect card;
    QRect icon;
    int textLeft = 0;
    int textWidth = 0;
    QFont titleFont, messageFont, smallFont;
    QStringList title, message;
    int titleTop = 0, typeTop = 0, messageTop = 0, footerTop = 0;
    int height = 0;
};

NotificationItemDelegate::NotificationItemDelegate(Look look, QObject *parent)
    : QStyledItemDelegate(parent), m_look(look)
{}

QString NotificationItemDelegate::ageText(const QJsonValue &createdAt) const
{
    // A clock set from outside replaces the system time, which makes the age texts repeatable.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    if (m_look == Look::BellTile || m_look == Look::CategoryTile)
        return notification_ui::dropdownAge(createdAt, now);
    return notification_style::relativeTime(createdAt, now);
}

NotificationItemDelegate::Metrics NotificationItemDelegate::metrics() const
{
    Metrics m;
    if (m_look == Look::ScreenCard || m_look == Look::LmsCard) {
        m.outerH = m_compact ? 10 : 16;
        m.outerV = 5;
        m.padH = m_compact ? 10 : 14;
        m.padV = m_compact ? 10 : 14;
        m.iconBox = m_compact ? 34 : 42;
        m.iconSize = m_compact ? 17 : 21;
        m.roundedSquare = m_look == Look::LmsCard;
        m.gap = m_compact ? 10 : 14;
        m.titleSize = m_compact ? 13.5 : 14.5;
        m.messageSize = m_compact ? 12.5 : 13.5;
        m.smallSize = m_compact ? 10.5 : 11.5;
        // The screen card cuts its title after two lines, while the LMS card shows it whole; both
        // show the full message, so card heights vary with the text.
        m.titleLines = m_look == Look::ScreenCard ? 2 : 0;
        m.messageLines = 0;
        m.radius = 14;
    }
    return m;
}

int NotificationItemDelegate::widthFor(const QStyleOptionViewItem &option)
{
    // The viewport's width is preferred because the option's rectangle need not be set yet when a
    // view asks for sizes. paint() lays out with the rectangle it is given, so rows must be as
    // wide as the viewport for the line breaks to match. Without either width, 360 is assumed.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width() > 0 ? option.rect.width() : 360;
}

NotificationItemDelegate::Parts NotificationItemDelegate::layout(const QModelIndex &index,
                                                                 int width) const
{
    const Metrics m = metrics();
    const bool unread = index.data(NotificationListModel::UnreadRole).toBool();
    Parts p;
    // For a roomy card in a width of 400, the card starts at 16 and is 368 wide, the icon covers
    // 30 to 71, the text starts at 86 and is 284 wide. QRect::right() is the last pixel inside,
    // hence the + 1 in the sums. max() keeps the widths at 1 or more in a very narrow view.
    p.card = QRect(m.outerH, m.outerV, std::max(1, width - 2 * m.outerH), 0);
    p.icon = QRect(p.card.x() + m.padH, p.card.y() + m.padV, m.iconBox, m.iconBox);
    p.textLeft = p.icon.right() + 1 + m.gap;
    p.textWidth = std::max(1, p.card.right() + 1 - m.padH - p.textLeft);

    // Titles on the screen card are bold in any case; in the other looks the heavier weight marks
    // unread rows.
    const bool boldTitle = m_look == Look::ScreenCard || unread;
    p.titleFont =
        notif_look::font(m.titleSize, boldTitle ? theme::weightBold : theme::weightSemiBold);
    p.messageFont = notif_look::font(m.messageSize);
    p.smallFont = notif_look::font(m.smallSize, theme::weightSemiBold);

    // Keeps room for the dot and its gap beside the title, so unread titles may wrap earlier than
    // read ones.
    const int titleWidth = p.textWidth - (unread ? notif_look::unreadDot + kDotGap : 0);
    p.title =
        wrapLines(index.data(Qt::DisplayRole).toString(), p.titleFont, titleWidth, m.titleLines);
    // An empty title still takes one line, and paint() needs a first line to place the dot.
    if (p.title.isEmpty())
        p.title << QString();
    p.message = wrapLines(index.data(NotificationListModel::MessageRole).toString(), p.messageFont,
                          p.textWidth, m.messageLines);

    const int smallLine = QFontMetrics(p.smallFont).lineSpacing();
    // y runs down the card. For a roomy screen card with a title line of 20, small lines of 15 and
    // two message lines of 18: title at 19, type at 42, message at 60, footer at 102. The end is
    // 102 + 21 + 14 = 137, so the card is 132 high and the row 142.
    int y = p.card.y() + m.padV;
    p.titleTop = y;
    y += linesHeight(p.title, p.titleFont);
    if (m_look == Look::ScreenCard) {
        y += kLineGap;
        p.typeTop = y;
        y += smallLine;
    }
    if (!p.message.isEmpty()) {
        y += kLineGap;
        p.messageTop = y;
        y += linesHeight(p.message, p.messageFont);
    }
    y += kFooterGap;
    p.footerTop = y;
    y += smallLine + (m_look == Look::ScreenCard ? 2 * kPillPadV : 0);
    y += m.padV;
    // A short text must not cut the icon: a roomy LMS card with a title line of 20, a small line
    // of 15 and no message comes to 69 and is raised to 42 + 28 = 70.
    const int cardHeight = std::max(y - p.card.y(), m.iconBox + 2 * m.padV);
    p.card.setHeight(cardHeight);
    p.height = cardHeight + 2 * m.outerV;
    return p;
}

QSize NotificationItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const int width = widthFor(option);
    if (index.data(NotificationListModel::HeaderRole).toBool())
        return QSize(width, kHeaderHeight);
    return QSize(width, layout(index, width).height);
}

void NotificationItemDelegate::paintHeader(QPainter *painter, const QRect &rect,
                                           const QString &text) const
{
    const Metrics m = metrics();
    painter->setFont(notif_look::font(13.5, 800));
    painter->setPen(notif_look::color(notif_look::textDark));
    // The text sits at the bottom of the header row, close to the items it introduces, and 4
    // pixels in from the cards' left edge.
    painter->drawText(rect.adjusted(m.outerH + 4, 0, -m.outerH, -4),
                      Qt::AlignLeft | Qt::AlignBottom, text);
}

void NotificationItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The pen, brush, font and the translation below must not leak into the next row, so each way
    // out of this method calls restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (index.data(NotificationListModel::HeaderRole).toBool()) {
        // The header is painted before the translation, so it takes the rectangle in the view's
        // coordinates.
        paintHeader(painter, option.rect, index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    const Metrics m = metrics();
    Parts p = layout(index, option.rect.width());
    painter->translate(option.rect.topLeft());

    const bool unread = index.data(NotificationListModel::UnreadRole).toBool();
    const QString type = index.data(NotificationListModel::TypeRole).toString();
    const QColor tone = notification_style::notifTypeColor(type);
    const bool hovered = option.state & QStyle::State_MouseOver;

    // Background
    QPainterPath shape;
    if (m.radius > 0)
        shape.addRoundedRect(QRectF(p.card).adjusted(0.5, 0.5, -0.5, -0.5), m.radius, m.radius);
    else
        shape.addRect(QRectF(0, 0, option.rect.width(), p.height));
    QColor fill = notif_look::color(notif_look::white);
    // Stays invalid for the two tile looks, which is how the outline below is skipped for them.
    QColor border;
    switch (m_look) {
    case Look::BellTile:
    case Look::CategoryTile:
        // A read tile is transparent and lets the view's own background show.
        fill = unread ? notif_look::color(notif_look::unreadRow) : QColor(Qt::transparent);
        break;
    case Look::ScreenCard:
        fill = notif_look::color(unread ? notif_look::unreadCard : notif_look::white);
        border =
            notif_look::color(unread ? notif_look::unreadCardBorder : notif_look::readCardBorder);
        break;
    case Look::LmsCard:
        fill = unread ? notif_look::color(notif_look::lmsUnreadCard, 0.5)
                      : notif_look::color(notif_look::white);
        border = unread ? notif_look::withAlpha(tone, 0.35)
                        : notif_look::color(notif_look::readCardBorder);
        break;
    }
    painter->fillPath(shape, fill);
    if (hovered)
        painter->fillPath(shape, notif_look::color(notif_look::black, 0.03));
    if (border.isValid()) {
        // Drawn after fill and hover so that neither covers it, and before a brush is set for the
        // icon, because drawPath() would also fill the card with that brush.
        painter->setPen(QPen(border, 1));
        painter->drawPath(shape);
    }

    // Icon
    painter->setPen(Qt::NoPen);
    painter->setBrush(notif_look::withAlpha(tone, 0.12));
    if (m.roundedSquare)
        painter->drawRoundedRect(p.icon, 12, 12);
    else
        painter->drawEllipse(p.icon);
    drawIcon(painter, notification_style::notifTypeIcon(type), tone, p.icon, m.iconSize);

    // Title and unread dot
    const QColor dark = notif_look::color(notif_look::textDark);
    const QColor muted = notif_look::color(notif_look::textMuted);
    drawLines(painter, p.title, p.titleFont, dark, QPoint(p.textLeft, p.titleTop), p.textWidth);
    if (unread) {
        const QFontMetrics fm(p.titleFont);
        const int lineWidth = fm.horizontalAdvance(p.title.first());
        // The dot follows the first title line but stays inside the text area. With text from 86,
        // 284 wide, and a dot of 8, a line of 100 puts it at 192, and the longest line, 284 - 14 =
        // 270, at 362, which is also the limit.
        const int x = std::min(p.textLeft + lineWidth + kDotGap,
                               p.textLeft + p.textWidth - notif_look::unreadDot);
        const int y = p.titleTop + (fm.lineSpacing() - notif_look::unreadDot) / 2;
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_look == Look::LmsCard ? tone : notif_look::color(notif_look::red));
        painter->drawEllipse(QRect(x, y, notif_look::unreadDot, notif_look::unreadDot));
    }

    // An LMS row without a type shows no label; the other looks leave a null type to
    // notifTypeLabel().
    const QString typeLabel = type.isNull() && m_look == Look::LmsCard
                                  ? QString()
                                  : notification_style::notifTypeLabel(type);
    const int smallLine = QFontMetrics(p.smallFont).lineSpacing();
    if (m_look == Look::ScreenCard) {
        painter->setFont(p.smallFont);
        painter->setPen(tone);
        painter->drawText(
            QRect(p.textLeft, p.typeTop, p.textWidth, smallLine), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(p.smallFont).elidedText(typeLabel, Qt::ElideRight, p.textWidth));
    }
    if (!p.message.isEmpty())
        drawLines(painter, p.message, p.messageFont, muted, QPoint(p.textLeft, p.messageTop),
                  p.textWidth);

    // Footer
    const QString age =
        ageText(index.data(NotificationListModel::CreatedAtRole).value<QJsonValue>());
    // The same size as smallFont but in the default weight, so the age is lighter than the label
    // and still fits the small line measured above.
    const QFont ageFont = notif_look::font(metrics().smallSize);
    QRect footer(p.textLeft, p.footerTop, p.textWidth, smallLine);
    switch (m_look) {
    case Look::BellTile:
    case Look::LmsCard:
        painter->setFont(p.smallFont);
        painter->setPen(tone);
        // The label may take two thirds of the width, 189 of 284, which leaves 95 for the age
        // drawn from the right on the same line.
        painter->drawText(
            footer, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(p.smallFont).elidedText(typeLabel, Qt::ElideRight, p.textWidth * 2 / 3));
        painter->setFont(ageFont);
        painter->setPen(muted);
        painter->drawText(footer, Qt::AlignRight | Qt::AlignVCenter, age);
        break;
    case Look::CategoryTile:
        painter->setFont(ageFont);
        painter->setPen(muted);
        painter->drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, age);
        break;
    case Look::ScreenCard: {
        // Grows the footer by the pill's padding, as layout() did for this look: 15 + 6 = 21.
        // Clock, age and pill are all centred in that height.
        footer.setHeight(smallLine + 2 * kPillPadV);
        drawIcon(painter, QStringLiteral("schedule_rounded"), muted,
                 QRect(footer.x(), footer.y(), kClockSize, footer.height()), kClockSize);
        painter->setFont(ageFont);
        painter->setPen(muted);
        painter->drawText(footer.adjusted(kClockSize + 4, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, age);
        const QString priority = index.data(NotificationListModel::PriorityRole).toString();
        // Without a priority the footer ends with the age; its height stays the same, since
        // layout() does not look at the priority.
        if (!priority.isEmpty()) {
            const QColor c = notification_ui::priorityColor(priority);
            pill::Style style;
            style.background = notif_look::withAlpha(c, 0.12);
            style.foreground = c;
            style.height = footer.height();
            style.padding = kPillPadH;
            style.radius = 8;
            painter->setFont(notif_look::font(metrics().smallSize - 1, theme::weightBold));
            pill::paint(painter, footer, priority, style, Qt::AlignRight);
        }
        break;
    }
    }

    // Dividers between drop-down rows
    if ((m_look == Look::BellTile || m_look == Look::CategoryTile) &&
        index.row() < index.model()->rowCount() - 1) {
        // The last row gets no line below it. The half pixel centres the pen on the row's bottom
        // pixel, so the line stays sharp and inside the row.
        painter->setPen(QPen(notif_look::color(notif_look::rowDivider), 1));
        painter->drawLine(QPointF(0, p.height - 0.5), QPointF(option.rect.width(), p.height - 0.5));
    }
    painter->restore();
}
