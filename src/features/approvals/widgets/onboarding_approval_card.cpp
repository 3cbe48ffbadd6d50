/*
 * Turns the cards of a model row into rectangles, paints them, and answers mouse releases from the
 * same rectangles. The path is the same for sizing, painting and clicking: the cards are read from
 * CardsRole, slotRect cuts the row into side-by-side areas, and layoutOf places the parts of one
 * card inside its area. Nothing is cached between calls, so a change of columns, button position
 * or row width takes effect at the next call, but the view has to lay its items out again to pick
 * up new heights. Heights come from the stored row width, while painting and clicking use the
 * rectangle the view passes in, so the two widths have to agree.
 */
#include "features/approvals/widgets/onboarding_approval_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/copyable_code.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kGap = 12;     // between cards, and round the list
constexpr int kPad = 14;     // inside a card
constexpr int kTopLine = 26; // badges, title and pill
constexpr int kAvatar = 36;
constexpr int kLine = 20;
constexpr int kChip = 24;
constexpr int kBand = 32;
constexpr int kButton = 36;
constexpr int kButtonBesideWidth = 170;
constexpr int kRadius = 14;

QFont deskFont(int size, int weight = theme::weightRegular)
{
    return theme::sansFont(size, weight);
}

// Replaces the colour's alpha instead of multiplying it. An invalid colour falls back to grey, so
// a tag or avatar without a colour still gets a visible fill.
QColor tint(const QColor &color, qreal alpha)
{
    QColor c = color.isValid() ? color : QColor::fromRgba(palette::grey600);
    c.setAlphaF(alpha);
    return c;
}

// Measured in the font the tag is painted in (bold when strong), with a little slack: painted
// text can come out a pixel or two wider than measured.
QFont deskTagFont(const DeskTag &tag, const QFont &font)
{
    QFont f = font;
    if (tag.strong)
        f.setWeight(QFont::Bold);
    return f;
}

// The 22 extra pixels cover the 7 pixel inset drawTag takes on each side and leave 8 spare: a text
// measuring 60 gets a tag 82 wide with 68 for the text.
int tagWidth(const DeskTag &tag, const QFont &font)
{
    return QFontMetrics(deskTagFont(tag, font)).horizontalAdvance(tag.text) + 22;
}

} // namespace

// A part the card lacks keeps its default null rectangle, which paint and editorEvent test before
// using it. The badges, lines and chips run parallel to the card's own lists, one rectangle per
// entry in the same order, and are indexed together without a size check.
struct DeskCardDelegate::Layout
{
    QRect card;
    QRect avatar;
    QList<QRect> badges;
    QRect title;
    QRect pill;
    QRect subtitle;
    QList<QRect> lines;
    QList<QRect> chips;
    QRect band;
    QRect button;
    int height = 0; // of the card, padding included
};

DeskCardDelegate::DeskCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// With a row 600 wide and 2 columns, inner is 600 - 24 - 12 = 564 and each card gets 282: slot 0
// starts at 12, slot 1 at 12 + 294 = 306 and ends 12 short of the edge. Half a gap is left above
// and below, so neighbouring rows stand a full gap apart.
QRect DeskCardDelegate::slotRect(const QRect &itemRect, int slot) const
{
    const int inner = itemRect.width() - kGap * 2 - (m_columns - 1) * kGap;
    // setColumns keeps m_columns at 1 or more, so this never divides by zero. The lower bound of 1
    // keeps the width positive when the row is narrower than its gaps.
    const int width = std::max(1, inner / m_columns);
    return QRect(itemRect.left() + kGap + slot * (width + kGap), itemRect.top() + kGap / 2, width,
                 itemRect.height() - kGap);
}

// Walks down the card with y as the cursor, each part present moving it on by its height and
// spacing. The height of rect only ends up in l.card; the needed height is a result, returned in
// l.height. That is why sizeHint can measure with a row of made-up height, and why the parts stay
// put when paint stretches a card.
DeskCardDelegate::Layout DeskCardDelegate::layoutOf(const DeskCard &card, const QRect &rect) const
{
    Layout l;
    l.card = rect;
    const QFont tagFont = deskFont(11, theme::weightMedium);
    const int left = rect.left() + kPad;
    int right = rect.right() - kPad;
    const bool beside = m_buttonBeside && !card.button.isEmpty();
    // A button beside the content narrows everything laid out below, so this has to come before
    // any width is taken from right.
    if (beside)
        right -= kButtonBesideWidth + kPad;
    int y = rect.top() + kPad;

    // Top line.
    int x = left;
    // An avatar raises the top line from 26 to 36. Badges and pill are 22 high and centred in it,
    // 2 pixels down without an avatar and 7 with one.
    const int top = card.avatar.isEmpty() ? kTopLine : kAvatar;
    if (!card.avatar.isEmpty()) {
        l.avatar = QRect(x, y, kAvatar, kAvatar);
        x += kAvatar + 10;
    }
    for (const DeskTag &badge : card.badges) {
        const int w = tagWidth(badge, tagFont);
        l.badges << QRect(x, y + (top - 22) / 2, w, 22);
        x += w + 8;
    }
    int titleRight = right;
    if (!card.pill.text.isEmpty()) {
        const int w = tagWidth(card.pill, tagFont);
        // QRect::right() is left + width - 1, so the + 1 puts the pill's last pixel column exactly
        // on right.
        l.pill = QRect(right - w + 1, y + (top - 22) / 2, w, 22);
        titleRight = l.pill.left() - 8;
    }
    // The title takes what the badges and the pill leave over. When they fill the line its width
    // stops at 0 instead of going negative.
    l.title = QRect(x, y, std::max(0, titleRight - x), top);
    y += top + 4;

    if (!card.subtitle.isEmpty()) {
        l.subtitle = QRect(left, y, right - left, kLine);
        y += kLine + 2;
    }
    // A line with empty text still takes its rectangle and its height, which keeps the indexes in
    // step with card.lines.
    for (int i = 0; i < card.lines.size(); ++i) {
        l.lines << QRect(left, y, right - left, kLine);
        y += kLine + 2;
    }
    if (!card.chips.isEmpty()) {
        y += 4;
        int cx = left;
        for (const DeskTag &chip : card.chips) {
            // A chip wider than the content is cut to the content's width, and drawTag then elides
            // its text.
            const int w = std::min(tagWidth(chip, tagFont), right - left);
            // With content from 14 to 214 and chips 120 and 90 wide, the second would start at 14
            // + 126 = 140 and end at 230, so it moves back to 14 and 30 pixels down.
            if (cx > left && cx + w > right) {
                cx = left;
                y += kChip + 6;
            }
            l.chips << QRect(cx, y, w, kChip);
            cx += w + 6;
        }
        // Inside the loop y stays at the top of the current chip row, so the last row's height is
        // added here.
        y += kChip + 4;
    }
    if (!card.band.isEmpty()) {
        y += 4;
        l.band = QRect(left, y, right - left, kBand);
        y += kBand + 2;
    }
    if (!card.button.isEmpty() && !beside) {
        y += 6;
        l.button = QRect(left, y, right - left, kButton);
        y += kButton;
    }
    // A card with only a title comes to 14 + 26 + 4 + 14 = 58.
    l.height = y - rect.top() + kPad;
    if (beside) {
        // The button beside needs 36 + 28 = 64, so that 58 pixel card grows to 64 and the button
        // sits 14 from its top. The height must be final before the button is centred in it. As
        // right was already moved in by the button's width and one padding, right + kPad starts
        // the button one padding after the content.
        l.height = std::max(l.height, kButton + kPad * 2);
        l.button =
            QRect(right + kPad, rect.top() + (l.height - kButton) / 2, kButtonBesideWidth, kButton);
    }
    return l;
}

// Lays the card out afresh, so the result matches the painted button only if itemRect is the
// rectangle the view paints that row in. A slot outside the row gives a null rectangle.
QRect DeskCardDelegate::buttonRect(const QRect &itemRect, const QModelIndex &index, int slot) const
{
    const DeskCardRow cards = index.data(desk_card::CardsRole).value<DeskCardRow>();
    if (slot < 0 || slot >= cards.size())
        return {};
    return layoutOf(cards.at(slot), slotRect(itemRect, slot)).button;
}

QRect DeskCardDelegate::badgeRect(const QRect &itemRect, const QModelIndex &index, int badge,
                                  int slot) const
{
    const DeskCardRow cards = index.data(desk_card::CardsRole).value<DeskCardRow>();
    if (slot < 0 || slot >= cards.size())
        return {};
    // value() returns a null rectangle for a badge number out of range, negative ones included.
    return layoutOf(cards.at(slot), slotRect(itemRect, slot)).badges.value(badge);
}

// Measures for the width set by setRowWidth and ignores the option, so that width has to be set
// before the view asks for sizes. Cards needing 120 and 150 make a row of 162; slotRect takes the
// 12 off again and leaves 150.
QSize DeskCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const DeskCardRow cards = index.data(desk_card::CardsRole).value<DeskCardRow>();
    const QRect row(0, 0, m_rowWidth, 1000);
    int height = 0;
    for (int slot = 0; slot < cards.size(); ++slot)
        height = std::max(height, layoutOf(cards.at(slot), slotRect(row, slot)).height);
    // No width of its own: the list gives the row its viewport's width, its scroll bar left out.
    return {0, height + kGap};
}

void DeskCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const DeskCardRow cards = index.data(desk_card::CardsRole).value<DeskCardRow>();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont tagFont = deskFont(11, theme::weightMedium);
    const QColor grey = QColor::fromRgba(palette::grey600);
    const QColor dark = QColor::fromRgba(palette::slate800);
    // Cards in a grid row are all drawn as high as the tallest, so their outlines end level while
    // a shorter card's content stays at the top.
    int rowHeight = 0;
    for (int slot = 0; slot < cards.size(); ++slot)
        rowHeight =
            std::max(rowHeight, layoutOf(cards.at(slot), slotRect(option.rect, slot)).height);

    for (int slot = 0; slot < cards.size(); ++slot) {
        const DeskCard &card = cards.at(slot);
        QRect area = slotRect(option.rect, slot);
        area.setHeight(rowHeight);
        const Layout l = layoutOf(card, area);

        QPainterPath shape;
        // A 1 pixel pen is centred on its path. Moving the path in by half a pixel puts the stroke
        // on whole pixels and keeps it inside the card.
        shape.addRoundedRect(QRectF(l.card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter->fillPath(shape, Qt::white);
        painter->setPen(QPen(QColor::fromRgba(palette::mist), 1));
        painter->drawPath(shape);

        if (!l.avatar.isNull()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tint(card.tone, 0.15));
            painter->drawEllipse(l.avatar);
            painter->setPen(card.tone);
            painter->setFont(deskFont(15, theme::weightBold));
            painter->drawText(l.avatar, Qt::AlignCenter, card.avatar);
        }
        // An outlined tag has a border and no fill, a filled one a faint tint and no border; the
        // text takes the tone in both. Badges are always filled, while the pill and chips are
        // outlined unless strong. The font must be the one tagWidth measured with, or a bold text
        // would be elided.
        const auto drawTag = [&](const DeskTag &tag, const QRect &r, bool outlined) {
            const QColor tone = tag.color.isValid() ? tag.color : grey;
            painter->setPen(outlined ? QPen(tone, 1) : QPen(Qt::NoPen));
            painter->setBrush(outlined ? QBrush(Qt::NoBrush) : QBrush(tint(tone, 0.12)));
            painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0,
                                     r.height() / 2.0);
            const QFont f = deskTagFont(tag, tagFont);
            painter->setFont(f);
            painter->setPen(tone);
            const QRect textRect = r.adjusted(7, 0, -7, 0);
            painter->drawText(textRect, Qt::AlignCenter,
                              QFontMetrics(f).elidedText(tag.text, Qt::ElideRight,
                                                         textRect.width() + 2));
        };
        for (int i = 0; i < card.badges.size(); ++i)
            drawTag(card.badges.at(i), l.badges.at(i), false);
        if (!l.pill.isNull())
            drawTag(card.pill, l.pill, !card.pill.strong);

        const QFont titleFont = deskFont(15, theme::weightBold);
        painter->setFont(titleFont);
        painter->setPen(dark);
        painter->drawText(
            l.title, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, l.title.width()));
        const QFont lineFont = deskFont(12);
        painter->setFont(lineFont);
        const QFontMetrics fm(lineFont);
        if (!l.subtitle.isNull()) {
            painter->setPen(grey);
            painter->drawText(l.subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(card.subtitle, Qt::ElideRight, l.subtitle.width()));
        }
        for (int i = 0; i < card.lines.size(); ++i) {
            const DeskLine &line = card.lines.at(i);
            QRect r = l.lines.at(i);
            const QColor color = line.color.isValid() ? line.color : grey;
            if (!line.icon.isEmpty()) {
                // The 14 pixel icon is centred in the 20 pixel line, hence 3 from the top. The
                // text then starts 20 further right, and only a line with an icon is indented.
                icons::icon(line.icon, color, 14)
                    .paint(painter, QRect(r.left(), r.top() + 3, 14, 14));
                r.setLeft(r.left() + 20);
            }
            painter->setFont(lineFont);
            painter->setPen(color);
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(line.text, Qt::ElideRight, r.width()));
        }
        for (int i = 0; i < card.chips.size(); ++i)
            drawTag(card.chips.at(i), l.chips.at(i), !card.chips.at(i).strong);
        if (!l.band.isNull()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(card.bandBackground);
            painter->drawRoundedRect(l.band, 8, 8);
            painter->setPen(card.bandColor);
            painter->setFont(lineFont);
            painter->drawText(l.band.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(card.band, Qt::ElideRight, l.band.width() - 20));
        }
        if (!l.button.isNull()) {
            const QColor brand = QColor::fromRgba(palette::brandBlue);
            const QColor tone = card.buttonEnabled ? brand : QColor::fromRgba(palette::grey500);
            painter->setPen(QPen(tone, 1));
            // An avatar, tag or band drawn before may have left a brush set, and the button would
            // be filled with it.
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(l.button).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            const QFont buttonFont = deskFont(13, theme::weightMedium);
            const int textWidth = QFontMetrics(buttonFont).horizontalAdvance(card.button);
            const int iconSize = card.buttonIcon.isEmpty() ? 0 : 18;
            // Icon, gap and text are centred as one group: a text of 80 with an icon of 18 makes
            // 104, so the icon starts 52 left of the centre and the text 24 after it. The button
            // text is not elided.
            const int start = l.button.center().x() - (textWidth + iconSize + 6) / 2;
            if (iconSize)
                icons::icon(card.buttonIcon, tone, iconSize)
                    .paint(painter, QRect(start, l.button.center().y() - 9, 18, 18));
            painter->setFont(buttonFont);
            painter->setPen(tone);
            painter->drawText(QRect(start + (iconSize ? iconSize + 6 : 0), l.button.top(),
                                    textWidth + 2, l.button.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, card.button);
        }
    }
    painter->restore();
}

// One release leads to one outcome, tried in this order: copy a badge, press the button, click the
// card. A release in the gaps between cards returns false and is left to the view.
bool DeskCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const DeskCardRow cards = index.data(desk_card::CardsRole).value<DeskCardRow>();
    const QPoint at = mouse->position().toPoint();
    for (int slot = 0; slot < cards.size(); ++slot) {
        const QRect area = slotRect(option.rect, slot);
        if (!area.contains(at))
            continue;
        const Layout l = layoutOf(cards.at(slot), area);
        // With 3 columns, slot 1 of row 2 is card 7. This holds only if the model fills each row
        // but the last with exactly m_columns cards.
        const int number = index.row() * m_columns + slot;
        const DeskCard &card = cards.at(slot);
        for (int i = 0; i < card.badges.size(); ++i) {
            const DeskTag &badge = card.badges.at(i);
            if (!badge.copyLabel.isEmpty() && l.badges.at(i).contains(at)) {
                // option.widget points to a const widget, hence the cast.
                copyable_code::copyCodeToClipboard(const_cast<QWidget *>(option.widget), badge.text,
                                                   badge.copyLabel);
                return true;
            }
        }
        // A disabled button still swallows the release: neither signal is sent, so a click on it
        // does not count as a click on the card.
        if (!l.button.isNull() && l.button.contains(at)) {
            if (cards.at(slot).buttonEnabled)
                emit buttonClicked(number);
        } else {
            emit cardClicked(number);
        }
        return true;
    }
    return false;
}
