/*
 * Paints the cells of the sale register and tells which part of a cell the mouse is on. The model
 * names a cell's kind through CellKindRole, and other roles supply its text, colours and parts.
 * Small geometry helpers turn the cell's rectangle into the places of those parts, and painting,
 * hit testing and tooltips share them, so a change there moves the picture and the clickable area
 * together. A left click on an active part leaves as the triggered signal; the delegate itself
 * carries out no action.
 */
#include "features/sales/widgets/sale_register_delegate.h"

#include "core/register/register_view.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/sales/sale_register_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using namespace sale_register;
namespace look = sale_register_look;

namespace {

constexpr int kPadH = 8;
constexpr int kGap = 4;
constexpr int kCopyIcon = 14;
constexpr int kChipHeight = 22;
constexpr int kApproveHeight = 26;

// Measuring and painting both get their fonts here, so a width computed by a geometry helper fits
// the text drawn later. The pixel size goes through theme::textPx, so px is the size before
// scaling.
QFont cellFont(int px = 13, int weight = theme::weightRegular, bool italic = false)
{
    QFont f(AppTheme::sansFamily());
    f.setPixelSize(theme::textPx(px));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return register_view::keptCellFont(f);
}

// A model that gives no kind for a cell gets plain text.
CellKind kindOf(const QModelIndex &index)
{
    const QVariant v = index.data(CellKindRole);
    return v.isValid() ? v.value<CellKind>() : CellKind::Text;
}

// The area that content may use. A cell of 100 by 50 at the origin leaves x from 8 to 91 and y
// from 2 to 47, which is 84 by 46.
QRect inner(const QRect &rect)
{
    return rect.adjusted(kPadH, 2, -kPadH, -2);
}

// The fallback covers both a missing role and a QColor that is present but invalid.
QColor colorOr(const QVariant &v, QRgb fallback)
{
    return v.canConvert<QColor>() && v.value<QColor>().isValid() ? v.value<QColor>()
                                                                 : look::color(fallback);
}

// Mixes the accent with white instead of using alpha, so the result is opaque and looks the same
// on a hovered or coloured row. A channel of 0 at opacity 0.12 becomes 0.88.
QColor tinted(const QColor &accent, qreal opacity)
{
    const QColor white(Qt::white);
    return QColor::fromRgbF(float(accent.redF() * opacity + white.redF() * (1 - opacity)),
                            float(accent.greenF() * opacity + white.greenF() * (1 - opacity)),
                            float(accent.blueF() * opacity + white.blueF() * (1 - opacity)));
}

QFont textFontOf(const QModelIndex &index)
{
    const QVariant weight = index.data(WeightRole);
    return cellFont(13, weight.isValid() ? weight.toInt() : theme::weightRegular,
                    index.data(ItalicRole).toBool());
}

// The extra 20 pixels leave 10 on each side of the centred caption.
int approveWidth()
{
    return QFontMetrics(cellFont(12, theme::weightSemiBold))
               .horizontalAdvance(QStringLiteral("Approve")) +
           20;
}

// The places of a Buttons cell's parts, left to right.
QList<QPair<Hit, QRect>> buttonPlaces(const QRect &rect, const QModelIndex &index)
{
    // Walks the parts in the order of ButtonsRole, with x as the left edge of the next one. The
    // order of that list is therefore the order on screen.
    QList<QPair<Hit, QRect>> places;
    const QRect area = inner(rect);
    int x = area.left();
    const QVariantList list = index.data(ButtonsRole).toList();
    for (const QVariant &v : list) {
        const Hit hit = Hit(v.toInt());
        if (hit == Hit::Text) {
            const QString text = index.data(Qt::DisplayRole).toString();
            // Text takes its measured width plus 2 pixels, limited to what is left of the area;
            // max() keeps the width from going negative when nothing is left.
            const int w = std::min(QFontMetrics(textFontOf(index)).horizontalAdvance(text) + 2,
                                   std::max(0, area.right() - x));
            places.append({hit, QRect(x, area.top(), w, area.height())});
            x += w + kGap;
        } else if (hit == Hit::Approve) {
            const int w = approveWidth();
            places.append(
                {hit, QRect(x, area.center().y() - kApproveHeight / 2, w, kApproveHeight)});
            x += w + kGap;
        } else {
            const int s = look::cellButton;
            places.append({hit, QRect(x, area.center().y() - s / 2, s, s)});
            // Icon buttons stand 2 pixels apart, half the gap that follows the text and Approve.
            x += s + kGap / 2;
        }
    }
    return places;
}

// Places the copy icon just behind the code. An empty code gives a null rectangle, which contains
// no point, so such a cell has nothing to click.
QRect copyRect(const QRect &rect, const QModelIndex &index)
{
    const QString code = index.data(Qt::DisplayRole).toString();
    if (code.isEmpty())
        return {};
    const QRect area = inner(rect);
    // The code's width is limited so that the icon stays inside the cell. In an area 84 wide
    // starting at x 8, the text gets at most 84 - 14 - 12 = 58, the icon starts at 8 + 58 + 12 =
    // 78 and ends at 91, the last pixel of the area.
    const int textW =
        std::min(QFontMetrics(cellFont(13, theme::weightBold)).horizontalAdvance(code),
                 std::max(0, area.width() - kCopyIcon - 3 * kGap));
    return QRect(area.left() + textW + 2 * kGap + kGap, area.center().y() - kCopyIcon / 2,
                 kCopyIcon, kCopyIcon);
}

QRect deliveryRect(const QRect &rect)
{
    const QRect area = inner(rect);
    return QRect(area.left(), area.center().y() - 15, std::min(area.width(), 140), 30);
}

// The four payment chips' places.
QList<QRect> paymentPlaces(const QRect &rect)
{
    // Two columns and two rows, filled left to right and then down. An area of 84 by 46 gives
    // chips of 40 by 21, with the second column 44 pixels to the right of the first.
    const QRect area = inner(rect);
    const int w = (area.width() - kGap) / 2;
    const int h = (area.height() - kGap) / 2;
    return {QRect(area.left(), area.top(), w, h), QRect(area.left() + w + kGap, area.top(), w, h),
            QRect(area.left(), area.top() + h + kGap, w, h),
            QRect(area.left() + w + kGap, area.top() + h + kGap, w, h)};
}

// The whole chip comes from one accent: a faint fill, a stronger border and a darkened text colour
// that stays readable on the fill.
pill::Style chipStyle(const QColor &accent, int height)
{
    pill::Style style;
    style.background = tinted(accent, 0.12);
    style.border = tinted(accent, 0.45);
    style.foreground = accent.darker(130);
    style.height = height;
    style.padding = 8;
    style.radius = 6;
    return style;
}

void drawChip(QPainter *p, const QRect &r, const QString &text, const QColor &accent,
              const QFont &font)
{
    p->setFont(font);
    pill::paint(p, r, text, chipStyle(accent, r.height()));
}

// A chip as wide as its text needs on device (the area's width at most).
QRect chipRect(const QRect &area, const QString &text, const QFont &font,
               const QPaintDevice *device, int top = -1)
{
    // Only the width is taken from the measurement; the height is fixed at kChipHeight. The
    // default top of -1 centres the chip vertically.
    const int w = std::min(
        pill::sizeFor(font, text, chipStyle(Qt::black, kChipHeight), device).width(),
        area.width());
    const int y = top >= 0 ? top : area.center().y() - kChipHeight / 2;
    return QRect(area.left(), y, w, kChipHeight);
}

} // namespace

SaleRegisterDelegate::SaleRegisterDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Sets neither font nor pen, so callers put both on the painter first.
void SaleRegisterDelegate::drawLine(QPainter *painter, const QRect &rect, const QString &text,
                                    bool elide) const
{
    m_texts.drawText(painter, rect,
                     Qt::AlignLeft | Qt::AlignVCenter | (elide ? Qt::TextSingleLine : 0), text,
                     elide);
}

void SaleRegisterDelegate::drawWrapped(QPainter *p, const QRect &r, const QString &text,
                                       const QFont &font, const QColor &color, int maxLines) const
{
    const QFontMetrics fm(font);
    // The line count is the smallest of maxLines and what the height holds, but at least one. With
    // a height of 46, a font height of 16 and maxLines 3, 46 / 16 gives 2 lines and a box 32 high.
    // The inner max() guards against dividing by zero.
    const int lines = std::max(1, std::min(maxLines, r.height() / std::max(1, fm.height())));
    const QRect box(r.left(), r.top(), r.width(), lines * fm.height());
    p->setFont(font);
    p->setPen(color);
    // A single line is elided instead of wrapped; simplified() first turns line breaks and runs of
    // spaces into single spaces.
    if (lines == 1) {
        drawLine(p, box, text.simplified(), true);
        return;
    }
    m_texts.drawWrapped(p, box, Qt::AlignLeft, text);
}

// Rows have one fixed height whatever they hold, so long content has to be cut or elided in
// paint().
QSize SaleRegisterDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(100, look::rowHeight);
}

// The reverse of hitAt(): gives the place of a known part, or a null rectangle when this kind of
// cell does not have it. If a part is listed twice, the first place is returned.
QRect SaleRegisterDelegate::hitRect(const QRect &rect, const QModelIndex &index, Hit hit)
{
    switch (kindOf(index)) {
    case CellKind::Code:
        return hit == Hit::CopyCode ? copyRect(rect, index) : QRect();
    case CellKind::Delivery:
        return hit == Hit::Delivery ? deliveryRect(rect) : QRect();
    case CellKind::Buttons:
        for (const auto &[h, r] : buttonPlaces(rect, index)) {
            if (h == hit && h != Hit::Text)
                return r;
        }
        return {};
    default:
        return {};
    }
}

Hit SaleRegisterDelegate::hitAt(const QRect &rect, const QModelIndex &index, const QPoint &pos)
{
    switch (kindOf(index)) {
    case CellKind::Code:
        return copyRect(rect, index).contains(pos) ? Hit::CopyCode : Hit::None;
    case CellKind::Delivery:
        return deliveryRect(rect).contains(pos) ? Hit::Delivery : Hit::None;
    case CellKind::Buttons:
        for (const auto &[h, r] : buttonPlaces(rect, index)) {
            // The text of a Buttons cell takes up room but is not clickable, so a point on it
            // falls through to Hit::None.
            if (h != Hit::Text && r.contains(pos))
                return h;
        }
        return Hit::None;
    default:
        return Hit::None;
    }
}

// Keeps each icon after its first use, since paint() asks for the same few again and again. The
// key joins name, colour with alpha, and size, as in "arrow_drop_down|ff112233|18", so a different
// colour or size gets its own entry. Callers in paint() use the returned reference at once, before
// the next lookup.
const QIcon &SaleRegisterDelegate::icon(const QString &name, const QColor &color, int size) const
{
    const QString key = name + u'|' + QString::number(color.rgba(), 16) + u'|' +
                        QString::number(size);
    auto it = m_icons.find(key);
    if (it == m_icons.end())
        it = m_icons.insert(key, icons::icon(name, color, size));
    return *it;
}

// Draws the whole cell without calling the base class, so selection and focus leave no mark of
// their own. Each case ends in a break and not a return, because the painter saved at the top has
// to be restored at the bottom.
void SaleRegisterDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    painter->save();
    const QRect rect = option.rect;
    QColor fill = colorOr(index.data(Qt::BackgroundRole), look::white);
    // Only the row is compared, so every cell of the hovered row gets the wash. It mixes 5 %
    // indigo into the cell's own background, which keeps a coloured row recognisable.
    if (index.row() == m_hoverRow) {
        const QColor wash = look::color(look::indigo);
        fill = QColor::fromRgbF(float(fill.redF() * 0.95 + wash.redF() * 0.05),
                                float(fill.greenF() * 0.95 + wash.greenF() * 0.05),
                                float(fill.blueF() * 0.95 + wash.blueF() * 0.05));
    }
    painter->fillRect(rect, fill);
    // The row's rule, as a one-pixel line along the bottom draws it (a fill is far cheaper).
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), look::color(look::border));
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QRect area = inner(rect);
    const QString text = index.data(Qt::DisplayRole).toString();
    switch (kindOf(index)) {
    case CellKind::Text: {
        const QFont font = textFontOf(index);
        painter->setFont(font);
        painter->setPen(colorOr(index.data(Qt::ForegroundRole), look::ink));
        drawLine(painter, area, text, true);
        break;
    }
    case CellKind::Lines: {
        const QFont font = textFontOf(index);
        const QString second = index.data(SecondLineRole).toString();
        const QFontMetrics fm(font);
        // A missing MaxLinesRole reads as 0 and becomes one line.
        const int maxLines = std::max(1, index.data(MaxLinesRole).toInt());
        const int textH = fm.height() * maxLines;
        // Text and tag are centred as one block, with room for maxLines even if the text is
        // shorter. Two lines of 16 pixels and a tag make 32 + 22 = 54, so the block starts 27
        // above the centre.
        const int total = textH + (second.isEmpty() ? 0 : kChipHeight);
        QRect box(area.left(), area.center().y() - total / 2, area.width(), textH);
        drawWrapped(painter, box, text, font, colorOr(index.data(Qt::ForegroundRole), look::ink),
                    maxLines);
        if (!second.isEmpty()) {
            const QFont small = cellFont(11, theme::weightSemiBold);
            const QRect tag = chipRect(area, second, small, painter->device(), box.bottom() + 2);
            drawChip(painter, tag.adjusted(0, 1, 0, -1), second,
                     colorOr(index.data(SecondColorRole), look::indigoText), small);
        }
        break;
    }
    case CellKind::Chip: {
        const QFont font = cellFont(12, theme::weightBold);
        const QColor accent = colorOr(index.data(AccentRole), look::grey);
        drawChip(painter, chipRect(area, text, font, painter->device()), text, accent, font);
        break;
    }
    case CellKind::IconText: {
        const QColor accent = colorOr(index.data(AccentRole), look::ink);
        const QRect iconBox(area.left(), area.center().y() - 8, 16, 16);
        icon(index.data(IconRole).toString(), accent, 16).paint(painter, iconBox);
        const QFont font = cellFont(12, theme::weightSemiBold);
        painter->setFont(font);
        painter->setPen(accent);
        // The text starts 20 pixels in: 16 for the icon and 4 of gap.
        drawLine(painter, area.adjusted(20, 0, 0, 0), text, false);
        break;
    }
    case CellKind::Code: {
        const QFont font = cellFont(13, theme::weightBold);
        // Without a code only the grey placeholder is drawn, with no tint and no copy icon, in
        // step with the null rectangle from copyRect().
        if (text.isEmpty()) {
            painter->setFont(font);
            painter->setPen(look::color(look::grey));
            drawLine(painter, area, index.data(PlaceholderRole).toString(), false);
            break;
        }
        const QRect copy = copyRect(rect, index);
        // The tint runs from the left edge of the area to 3 pixels past the copy icon, into the
        // cell's side padding, so code and icon read as one unit.
        const QRect tintBox(area.left(), area.center().y() - 13, copy.right() - area.left() + kGap,
                            26);
        QPainterPath path;
        path.addRoundedRect(QRectF(tintBox), 6, 6);
        painter->fillPath(path, look::color(look::indigoTint));
        painter->setFont(font);
        painter->setPen(look::color(look::indigo));
        // Starts 4 pixels inside the tint and ends 4 before the icon. That leaves the width
        // measured in copyRect() plus 4 pixels, so a code that fits is not elided.
        const QRect textBox(area.left() + kGap, area.top(), copy.left() - area.left() - 2 * kGap,
                            area.height());
        drawLine(painter, textBox, text, true);
        icon(iconOf(Hit::CopyCode), look::color(look::grey), kCopyIcon).paint(painter, copy);
        break;
    }
    case CellKind::Buttons: {
        for (const auto &[hit, r] : buttonPlaces(rect, index)) {
            if (hit == Hit::Text) {
                const QFont font = textFontOf(index);
                painter->setFont(font);
                painter->setPen(colorOr(index.data(Qt::ForegroundRole), look::ink));
                drawLine(painter, r, text, true);
            } else if (hit == Hit::Approve) {
                QPainterPath path;
                path.addRoundedRect(QRectF(r), 6, 6);
                painter->fillPath(path, look::color(look::greenButton));
                painter->setFont(cellFont(12, theme::weightSemiBold));
                painter->setPen(Qt::white);
                painter->drawText(r, Qt::AlignCenter, QStringLiteral("Approve"));
            } else {
                const QColor color = look::color(colorOf(hit));
                // These two get a round tinted ground that sets them apart from the plain icon
                // buttons.
                if (hit == Hit::Reverse || hit == Hit::Delete) {
                    QPainterPath path;
                    path.addEllipse(QRectF(r).adjusted(2, 2, -2, -2));
                    painter->fillPath(path, tinted(color, 0.12));
                }
                const int s = look::cellIcon;
                // QRect::center() rounds down for even sizes, and the 1 added makes up for it: in
                // a 28-pixel button at 0 the centre is 13, so a 16-pixel icon starts at 13 - 8 + 1
                // = 6 and leaves 6 on both sides.
                icon(iconOf(hit), color, s)
                    .paint(painter,
                           QRect(r.center().x() - s / 2 + 1, r.center().y() - s / 2 + 1, s, s));
            }
        }
        break;
    }
    case CellKind::Delivery: {
        const QRect box = deliveryRect(rect);
        const QColor accent = colorOr(index.data(AccentRole), look::amber);
        QPainterPath path;
        // The half-pixel inset puts the one-pixel outline on pixel centres; on whole coordinates
        // antialiasing would spread it over two pixels.
        path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->fillPath(path, tinted(accent, 0.12));
        painter->setPen(QPen(tinted(accent, 0.5), 1));
        painter->drawPath(path);
        painter->setFont(cellFont(12, theme::weightSemiBold));
        painter->setPen(accent.darker(140));
        // The right inset of 24 keeps the text box clear of the arrow, which starts 22 pixels from
        // the right edge.
        drawLine(painter, box.adjusted(10, 0, -24, 0), text, false);
        icon(QStringLiteral("arrow_drop_down"), accent.darker(140), 18)
            .paint(painter, QRect(box.right() - 22, box.center().y() - 9, 18, 18));
        break;
    }
    case CellKind::Payments: {
        const QVariantList chips = index.data(PaymentsRole).toList();
        const QList<QRect> places = paymentPlaces(rect);
        const QFont caption = cellFont(9, theme::weightSemiBold);
        const QFont value = cellFont(11, theme::weightBold);
        // Stops at the shorter of the two lists: chips beyond the fourth are not drawn, and with
        // fewer the remaining places stay blank.
        for (int i = 0; i < chips.size() && i < places.size(); ++i) {
            const QVariantMap chip = chips.at(i).toMap();
            const QColor accent = chip.value(QStringLiteral("color")).value<QColor>();
            const QRect r = places.at(i);
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 5, 5);
            painter->fillPath(path, tinted(accent, 0.15));
            const QString label = chip.value(QStringLiteral("label")).toString().toUpper();
            painter->setFont(caption);
            painter->setPen(look::color(look::grey));
            drawLine(painter, r.adjusted(5, 0, -3, 0), label, false);
            // Measured on the upper-case label, the one that is drawn. The 9 pixels are the
            // label's left inset of 5 and a gap of 4 before the value, which is elided in the room
            // that remains.
            const int labelW = QFontMetrics(caption).horizontalAdvance(label) + 9;
            painter->setFont(value);
            painter->setPen(accent.darker(130));
            const QRect valueBox = r.adjusted(labelW, 0, -3, 0);
            drawLine(painter, valueBox, chip.value(QStringLiteral("value")).toString(), true);
        }
        break;
    }
    case CellKind::Status: {
        const QFont font = cellFont(11, theme::weightBold);
        // The chip is measured and drawn with this same spaced font; measuring without the spacing
        // would make it too narrow for its text.
        QFont spaced = font;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        const QString note = index.data(SecondLineRole).toString();
        const QColor accent = colorOr(index.data(AccentRole), look::green);
        // With a note the chip moves to the top of the cell to make room below; without one it is
        // centred.
        const int top = note.isEmpty() ? -1 : area.top() + 1;
        drawChip(painter, chipRect(area, text, spaced, painter->device(), top), text, accent, spaced);
        if (!note.isEmpty()) {
            const QRect noteBox(area.left(), area.top() + kChipHeight + 3, area.width(),
                                area.height() - kChipHeight - 3);
            // Three lines is the upper limit, and drawWrapped() lowers it to what the rest of the
            // cell holds.
            drawWrapped(painter, noteBox, note, cellFont(10, theme::weightMedium),
                        colorOr(index.data(SecondColorRole), look::deepOrangeText), 3);
        }
        break;
    }
    }
    painter->restore();
}

// Acts on the release of the left button, using the same rectangles that were painted. The cell's
// rectangle goes out with the signal, so a receiver can place something next to the part. Other
// events go to the base class.
bool SaleRegisterDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const Hit hit = hitAt(option.rect, index, mouse->position().toPoint());
            // Verified has a place and a tooltip like the other icons, but a click on it triggers
            // nothing.
            if (hit != Hit::None && hit != Hit::Verified) {
                emit triggered(index, hit, option.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Picks the tip by the part under the pointer, not by the cell alone: a Code cell shows one only
// over its copy icon, and a Payments cell spells out the chip's label and value, which may be cut
// off in the cell.
bool SaleRegisterDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QString tip;
    const QPoint pos = event->pos();
    switch (kindOf(index)) {
    case CellKind::Code:
        if (copyRect(option.rect, index).contains(pos))
            tip = QStringLiteral("Copy ") + index.data(SecondLineRole).toString();
        break;
    case CellKind::Buttons:
        for (const auto &[h, r] : buttonPlaces(option.rect, index)) {
            // The text part shows the cell's own tooltip, while buttons show the fixed tip of
            // their kind.
            if (r.contains(pos))
                tip = h == Hit::Text ? index.data(Qt::ToolTipRole).toString() : tipOf(h);
        }
        break;
    case CellKind::Payments: {
        const QVariantList chips = index.data(PaymentsRole).toList();
        const QList<QRect> places = paymentPlaces(option.rect);
        for (int i = 0; i < chips.size() && i < places.size(); ++i) {
            if (places.at(i).contains(pos)) {
                const QVariantMap chip = chips.at(i).toMap();
                tip = chip.value(QStringLiteral("label")).toString() + QStringLiteral(": ") +
                      chip.value(QStringLiteral("value")).toString();
            }
        }
        break;
    }
    default:
        tip = index.data(Qt::ToolTipRole).toString();
        break;
    }
    // Hides a tip left over from a neighbouring part when the pointer reaches a spot without one.
    // Both ways return true, so the base class shows no tip of its own.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport());
    return true;
}
