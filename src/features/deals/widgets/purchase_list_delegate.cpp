/*
 * Paints the cells of the purchase list and turns clicks and hovering over them into actions and
 * tool tips. Each cell's kind and contents are read from the model's roles, and both paintCell and
 * hitRect switch on that kind. No button position is stored: hitRect works it out anew from the
 * cell rectangle and the index, for drawing as well as for hitAt, so a change of layout there
 * moves picture and click area together. editorEvent and helpEvent pass the mouse position to
 * hitAt and act on the button it names. Wrapped text is the exception to recomputing, as it goes
 * through a cache.
 */
#include "features/deals/widgets/purchase_list_delegate.h"

#include "core/register/register_view.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_row_entrance.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <utility>

using namespace purchase_list;
using Hit = PurchaseListDelegate::Hit;

namespace {

// Pixel distances shared by drawing and hit testing. Changing one here moves both; a number
// written into only one of them would shift the picture away from its click area.
constexpr int kPadH = 8;
constexpr int kPadV = 4;
constexpr int kGap = 4;
constexpr int kCopyIcon = 14;
constexpr int kButtonHeight = 24;

QRect inner(const QRect &rect)
{
    return rect.adjusted(kPadH, kPadV, -kPadH, -kPadV);
}

// An index without a kind counts as plain text, which the base class paints and which has no
// clickable part.
CellKind kindOf(const QModelIndex &index)
{
    const QVariant v = index.data(CellKindRole);
    return v.isValid() ? v.value<CellKind>() : CellKind::Text;
}

// The purchase look's font as register cell text.
QFont cellFont(int nominalPx, int weight = theme::weightRegular)
{
    return register_view::keptCellFont(purchase_look::font(nominalPx, weight));
}

// hitRect measures the code with this font and drawCode writes with it. They must stay the same,
// or the copy icon would overlap the code or drift away from it.
QFont codeFont()
{
    return cellFont(purchase_look::bodyText, theme::weightBold);
}

// Likewise shared by the width measured in hitRect and the label drawn in paintCell, for the
// Button and DealNote cells.
QFont noteFont()
{
    return cellFont(purchase_look::bodyText, theme::weightSemiBold);
}

// Centres vertically only. A 14 pixel square in an area 24 high starts 5 pixels down; a square
// higher than the area sticks out above and below it.
QRect centredSquare(int left, const QRect &area, int size)
{
    return QRect(left, area.top() + (area.height() - size) / 2, size, size);
}

// The shown buttons of an Actions cell, in their order.
QList<Hit> actionButtons(const QModelIndex &index)
{
    // A bit mask. A missing role reads as 0 and so gives no buttons.
    const int flags = index.data(ActionsRole).toInt();
    QList<Hit> buttons;
    if (flags & ReverseAction)
        buttons << Hit::Reverse;
    if (flags & DeleteAction)
        buttons << Hit::Delete;
    if (flags & RestoreAction)
        buttons << Hit::Restore;
    if (flags & PurgeAction)
        buttons << Hit::Purge;
    return buttons;
}

// Trims in the same way as hasCode, so the placeholder appears exactly when hasCode is false, and
// then there is no copy button either.
QString codeText(const QModelIndex &index)
{
    const QString code = index.data(Qt::DisplayRole).toString().trimmed();
    return code.isEmpty() ? index.data(PlaceholderRole).toString() : code;
}

bool hasCode(const QModelIndex &index)
{
    return !index.data(Qt::DisplayRole).toString().trimmed().isEmpty();
}

// The text laid out in lines of width, at most maxLines, the last one cut with an ellipsis.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines)
{
    const QFontMetrics fm(font);
    QStringList shown;
    // QTextLayout does not start a new line at a newline character, so each paragraph is laid out
    // on its own. Empty text still gives one empty paragraph, so the result has at least one line.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it has to be set before the start
            // and length are read. A column narrower than its padding can give zero or less, hence
            // the minimum of 1.
            line.setLineWidth(std::max(1, width));
            shown << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            any = true;
        }
        layout.endLayout();
        // Keeps a blank line for a paragraph that yielded no line.
        if (!any)
            shown << QString();
    }
    // With maxLines 2, five lines become two and the second gets the ellipsis. At least one line
    // is kept even for a limit of 0, since last() needs one.
    if (shown.size() > maxLines) {
        shown = shown.mid(0, std::max(1, maxLines));
        shown.last() += QStringLiteral("…");
    }
    // Lines break between words only, so a single word wider than the column still overflows and
    // is cut here. The same step shortens a last line that the added ellipsis made too wide.
    for (QString &line : shown)
        line = fm.elidedText(line, Qt::ElideRight, std::max(0, width));
    return shown;
}

// Draws lines from the top of area; returns the height used.
int drawLines(QPainter *painter, const ShapedTexts &texts, const QRect &area,
              const QStringList &lines, const QFont &font, const QColor &color)
{
    const int h = QFontMetrics(font).height();
    painter->setFont(font);
    painter->setPen(color);
    int y = area.top();
    for (const QString &line : lines) {
        texts.drawText(painter, QRect(area.left(), y, area.width(), h),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line, false);
        y += h;
    }
    return y - area.top();
}

// The tool tip of a cell button; empty elsewhere.
QString tipFor(Hit hit)
{
    // Hits not listed here have no tip of their own, and helpEvent then leaves them to the base
    // class. A new entry also needs the array size raised.
    const std::array<std::pair<Hit, const char *>, 5> tips{{{Hit::Reverse, "Reverse buy"},
                                                            {Hit::Delete, "Delete"},
                                                            {Hit::CopyCode, "Copy Deal code"},
                                                            {Hit::Restore, "Restore"},
                                                            {Hit::Purge, "Delete permanently"}}};
    for (const auto &[button, tip] : tips) {
        if (button == hit)
            return QString::fromLatin1(tip);
    }
    return {};
}

// The deal code (indigo; grey when there is none) in the top height pixels of area, then the
// cell's copy button when it has one.
void drawCode(QPainter *painter, const ShapedTexts &texts, const QRect &cell,
              const QModelIndex &index, const QRect &area, int height)
{
    const QFont font = codeFont();
    // hitRect takes the padding off itself, so it needs the full cell and not the already reduced
    // area.
    const QRect copy = PurchaseListDelegate::hitRect(cell, index, Hit::CopyCode);
    // The text stops where the copy icon starts, so a long code is never drawn under it.
    const int textW = copy.isNull() ? area.width() : copy.left() - area.left();
    painter->setFont(font);
    painter->setPen(
        purchase_look::color(hasCode(index) ? purchase_look::indigo : purchase_look::grey));
    texts.drawText(painter, QRect(area.left(), area.top(), textW, height),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, codeText(index), true);
    if (!copy.isNull())
        icons::icon(QStringLiteral("content_copy"), purchase_look::color(purchase_look::grey),
                    kCopyIcon)
            .paint(painter, copy);
}

} // namespace

PurchaseListDelegate::PurchaseListDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_theme(TableDensity::dataTableTheme())
{}

// Takes the whole cell rectangle and answers in its coordinates. A null rectangle means that the
// cell does not have this button now; drawCode, the DealNote drawing and hitAt rely on that.
QRect PurchaseListDelegate::hitRect(const QRect &rect, const QModelIndex &index, Hit hit)
{
    const QRect area = inner(rect);
    switch (kindOf(index)) {
    case CellKind::Code: {
        if (hit != Hit::CopyCode || !hasCode(index))
            return {};
        // The icon follows the code but stays inside the cell. In an area 100 wide, a code of 60
        // gives min(64, 82) = 64 and puts the icon at 68; a code of 120 gives 82 and puts it at
        // 86, so its 14 pixels end flush with the right edge.
        const int textW =
            std::min(QFontMetrics(codeFont()).horizontalAdvance(codeText(index)) + kGap,
                     std::max(0, area.width() - kCopyIcon - kGap));
        return centredSquare(area.left() + textW + kGap, area, kCopyIcon);
    }
    case CellKind::CodeLines: {
        if (hit != Hit::CopyCode || !hasCode(index))
            return {};
        const int lineH = QFontMetrics(codeFont()).height();
        const int textW =
            std::min(QFontMetrics(codeFont()).horizontalAdvance(codeText(index)) + kGap,
                     std::max(0, area.width() - kCopyIcon - kGap));
        return QRect(area.left() + textW + kGap, area.top() + (lineH - kCopyIcon) / 2, kCopyIcon,
                     kCopyIcon);
    }
    case CellKind::Button: {
        if (hit != Hit::Button)
            return {};
        // The four extra gaps are the side margins: paintCell starts the icon two gaps from the
        // left, which leaves two after the label. Change the offsets there together with this sum.
        const int w = purchase_look::iconSmall + kGap +
                      QFontMetrics(noteFont()).horizontalAdvance(index.data().toString()) +
                      4 * kGap;
        return QRect(area.left(), area.top() + (area.height() - kButtonHeight) / 2,
                     std::min(w, area.width()), kButtonHeight);
    }
    case CellKind::Delivery:
        // A locked delivery offers nothing to click; paintCell shows it with a lock and without
        // the arrow.
        if (hit != Hit::Delivery || index.data(LockedRole).toBool())
            return {};
        return QRect(area.left(), area.top(),
                     std::min(area.width(), purchase_look::deliveryWidth - 2 * kPadH),
                     area.height());
    case CellKind::DealNote: {
        // Without a note there is no button, and paintCell writes the cell's text in grey instead.
        if (hit != Hit::ViewDealNote || index.data(DealNoteRole).toString().isEmpty())
            return {};
        const int w = purchase_look::iconSmall + kGap +
                      QFontMetrics(noteFont()).horizontalAdvance(QStringLiteral("View")) + 2 * kGap;
        return QRect(area.left(), area.top() + (area.height() - kButtonHeight) / 2, w,
                     kButtonHeight);
    }
    case CellKind::Actions: {
        const QList<Hit> buttons = actionButtons(index);
        const int position = int(buttons.indexOf(hit));
        if (position < 0)
            return {};
        // The place depends on the shown buttons only, so a hidden one leaves no hole. With just
        // Delete and Purge flagged, Purge has position 1 and sits one button width plus 4 pixels
        // from the left.
        return centredSquare(area.left() + position * (purchase_look::iconButton + kGap), area,
                             purchase_look::iconButton);
    }
    default:
        return {};
    }
}

// The first rectangle holding the point wins; null rectangles contain no point, so buttons the
// cell lacks drop out by themselves. A new Hit value must join this list, or clicks and tool tips
// will not find it.
Hit PurchaseListDelegate::hitAt(const QRect &rect, const QModelIndex &index, const QPoint &pos)
{
    static const QList<Hit> all{Hit::CopyCode, Hit::Delivery, Hit::ViewDealNote, Hit::Reverse,
                                Hit::Delete,   Hit::Restore,  Hit::Purge,        Hit::Button};
    for (Hit hit : all) {
        if (hitRect(rect, index, hit).contains(pos))
            return hit;
    }
    return Hit::None;
}

void PurchaseListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const PurchaseRowEntrance::Frame frame =
        m_entrance ? m_entrance->frame(index.row()) : PurchaseRowEntrance::Frame{};
    // A default frame means no shift and no fading, so the cell is painted directly. This is also
    // the path when no entrance is set.
    if (frame == PurchaseRowEntrance::Frame{}) {
        paintCell(painter, option, index);
        return;
    }
    painter->save();
    painter->translate(0, frame.offset);
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * frame.opacity);
    paintCell(painter, option, index);
    painter->restore();
}

void PurchaseListDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const CellKind kind = kindOf(index);
    const bool selected = option.state & QStyle::State_Selected;
    if (kind == CellKind::Text) {
        // The tint of a selected row, then the text in its own colour.
        if (selected)
            painter->fillRect(option.rect, m_theme.selectedRowFill);
        // Without these two flags the base class draws neither the style's own highlight over the
        // tint nor a focus frame.
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        drawDivider(painter, option.rect);
        return;
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (selected)
        painter->fillRect(option.rect, m_theme.selectedRowFill);

    // Set after the selection tint, which therefore keeps its full strength. editorEvent reads the
    // same role and triggers nothing while it is set.
    if (index.data(BusyRole).toBool() &&
        (kind == CellKind::Actions || kind == CellKind::Delivery || kind == CellKind::Button))
        painter->setOpacity(theme::disabledTextOpacity);
    const QRect area = inner(option.rect);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QColor accent = index.data(AccentRole).value<QColor>();
    const QFont body = cellFont(purchase_look::bodyText);
    const QFont small = cellFont(purchase_look::smallText, theme::weightBold);
    // The role can only narrow the text: limited is never wider than the padded area, and without
    // the role it is the full width.
    const int maxWidth =
        index.data(MaxWidthRole).isValid() ? index.data(MaxWidthRole).toInt() : area.width();
    const QRect limited(area.left(), area.top(), std::min(area.width(), maxWidth), area.height());

    switch (kind) {
    case CellKind::Badge: {
        const QFontMetrics fm(small);
        // Fill, border and text share the accent; only the fill is made translucent, so the text
        // stays readable on it.
        QColor fill = accent;
        fill.setAlphaF(purchase_look::badgeTint);
        pill::Style style;
        style.background = fill;
        style.foreground = accent;
        style.border = accent;
        style.height = fm.height() + 6;
        style.padding = 8;
        style.radius = purchase_look::badgeRadius;
        painter->setFont(small);
        pill::paint(painter, area, text, style);
        break;
    }
    case CellKind::Lines: {
        const QString second = index.data(SecondLineRole).toString();
        // A foreground colour from the model wins over the accent, and the accent over the ink
        // colour.
        QColor color = accent.isValid() ? accent : purchase_look::color(purchase_look::ink);
        if (const QVariant fg = index.data(Qt::ForegroundRole); fg.isValid())
            color = fg.value<QColor>();
        const QFont secondFont = cellFont(purchase_look::smallText);
        const int lineH = QFontMetrics(body).height();
        const int secondH = second.isEmpty() ? 0 : QFontMetrics(secondFont).height();
        // Counts the whole lines that fit above the second line. An area 64 high with a second
        // line of 14 and lines of 18 has room for 50 / 18 = 2. MaxLinesRole can lower this but not
        // raise it, and one line is always kept.
        int room = std::max(1, (area.height() - secondH) / lineH);
        if (const QVariant most = index.data(MaxLinesRole); most.isValid())
            room = std::min(room, std::max(1, most.toInt()));
        const QFont mainFont =
            index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : body;
        const QStringList lines = wrapped(text, mainFont, limited.width(), room);
        const int total = int(lines.size()) * lineH + secondH;
        QRect block = limited;
        // Centres the main lines and the second line as one block: 2 lines of 18 plus 14 make 50,
        // which starts 7 pixels down in 64. A block too high for the cell starts at the top, so
        // its beginning stays visible.
        block.setTop(area.top() + std::max(0, (area.height() - total) / 2));
        const int used = drawLines(painter, m_texts, block, lines, mainFont, color);
        if (!second.isEmpty())
            drawLines(painter, m_texts, block.adjusted(0, used, 0, 0),
                      wrapped(second, secondFont, limited.width(), 1), secondFont,
                      index.data(SecondColorRole).value<QColor>());
        break;
    }
    case CellKind::IconText:
    case CellKind::PaymentChip: {
        const QString iconName = index.data(IconRole).toString();
        const QFont font = kind == CellKind::PaymentChip
                               ? cellFont(purchase_look::smallText + 1, theme::weightMedium)
                               : body;
        const QFontMetrics fm(font);
        QRect box = area;
        if (kind == CellKind::PaymentChip) {
            // The 16 are the 8 pixels on each side that the box loses again after the chip is
            // drawn.
            const int content = purchase_look::iconSmall + kGap + fm.horizontalAdvance(text) + 16;
            const int w =
                std::clamp(content, purchase_look::chipMinWidth, purchase_look::chipMaxWidth);
            // The cell width is applied after the clamp, so in a narrow column the chip may fall
            // below its minimum width but does not leave the cell. The corner radius of 12 is half
            // the height of 24, which makes the ends round.
            box = QRect(area.left(), area.top() + (area.height() - 24) / 2,
                        std::min(w, area.width()), 24);
            QColor fill = accent;
            fill.setAlphaF(purchase_look::badgeTint);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, 12, 12);
            box.adjust(8, 0, -8, 0);
        }
        const QRect iconRect = centredSquare(box.left(), box, purchase_look::iconSmall);
        icons::icon(iconName, accent, purchase_look::iconSmall).paint(painter, iconRect);
        // QRect::right() is the last pixel inside, hence the added 1. In a box from 0 to 99 with
        // an icon 16 wide, the text starts at 20 and is 99 - 15 - 4 = 80 wide, ending at 99.
        const QRect textRect(iconRect.right() + 1 + kGap, box.top(),
                             std::max(0, box.right() - iconRect.right() - kGap), box.height());
        painter->setFont(font);
        painter->setPen(accent);
        m_texts.drawText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text, true);
        break;
    }
    case CellKind::CodeLines: {
        const int lineH = QFontMetrics(codeFont()).height();
        drawCode(painter, m_texts, option.rect, index, area, lineH);
        // Regular weight; inside this case it hides the bold font of the same name declared above
        // the switch.
        const QFont small = cellFont(purchase_look::smallText);
        const int smallH = QFontMetrics(small).height();
        const QStringList lines = index.data(SecondLineRole).toString().split(QLatin1Char('\n'));
        const QString iconName = index.data(IconRole).toString();
        int y = area.top() + lineH;
        for (int i = 0; i < lines.size(); ++i) {
            int left = area.left();
            // The icon belongs to the last line only. It is 2 pixels lower than the line, one
            // above and one below, and the text after it moves right by smallH + 2, which leaves a
            // gap of 4.
            if (i == lines.size() - 1 && !iconName.isEmpty()) {
                icons::icon(iconName, purchase_look::color(purchase_look::slate), smallH - 2)
                    .paint(painter, QRect(left, y + 1, smallH - 2, smallH - 2));
                left += smallH + 2;
            }
            const QRect r(left, y, area.right() - left, smallH);
            painter->setFont(small);
            painter->setPen(purchase_look::color(purchase_look::slate));
            m_texts.drawText(painter, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             lines.at(i), true);
            y += smallH;
        }
        break;
    }
    case CellKind::Button: {
        const QRect button = hitRect(option.rect, index, Hit::Button);
        const QColor color = theme::color(theme::primary);
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        // The half pixel inset puts the middle of the 1 pixel pen on pixel centres, so the
        // antialiased outline stays sharp and inside the button.
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        icons::icon(index.data(IconRole).toString(), color, purchase_look::iconSmall)
            .paint(painter,
                   centredSquare(button.left() + 2 * kGap, button, purchase_look::iconSmall));
        painter->setFont(noteFont());
        m_texts.drawText(painter,
                         button.adjusted(2 * kGap + purchase_look::iconSmall + kGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, false);
        break;
    }
    case CellKind::Code: {
        drawCode(painter, m_texts, option.rect, index, area, area.height());
        break;
    }
    case CellKind::Delivery: {
        const bool locked = index.data(LockedRole).toBool();
        // The same box as in hitRect, worked out again because hitRect returns nothing for a
        // locked cell, which still has to be drawn. Keep the two formulas equal.
        const QRect box(area.left(), area.top(),
                        std::min(area.width(), purchase_look::deliveryWidth - 2 * kPadH),
                        area.height());
        const QColor color =
            purchase_look::color(locked ? purchase_look::grey : purchase_look::ink);
        int left = box.left();
        if (locked) {
            icons::icon(QStringLiteral("lock"), color, purchase_look::iconSmall)
                .paint(painter, centredSquare(left, box, purchase_look::iconSmall));
            left += purchase_look::iconSmall + kGap;
        }
        // Room for the arrow is kept only when it is drawn, so a locked text can run to the end of
        // the box.
        const int arrow = locked ? 0 : purchase_look::iconSmall + kGap;
        const QRect textRect(left, box.top(), std::max(0, box.right() - left - arrow),
                             box.height());
        painter->setFont(body);
        painter->setPen(color);
        m_texts.drawText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text, true);
        if (!locked)
            icons::icon(QStringLiteral("arrow_drop_down"), color, purchase_look::iconSmall)
                .paint(painter, centredSquare(box.right() - purchase_look::iconSmall, box,
                                              purchase_look::iconSmall));
        break;
    }
    case CellKind::DealNote: {
        const QRect button = hitRect(option.rect, index, Hit::ViewDealNote);
        if (button.isNull()) {
            painter->setFont(body);
            painter->setPen(purchase_look::color(purchase_look::grey));
            m_texts.drawText(painter, area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             text, false);
            break;
        }
        const QColor color = theme::color(theme::primary);
        icons::icon(QStringLiteral("picture_as_pdf"), color, purchase_look::iconSmall)
            .paint(painter, centredSquare(button.left() + kGap, button, purchase_look::iconSmall));
        painter->setFont(noteFont());
        painter->setPen(color);
        m_texts.drawText(painter, button.adjusted(kGap + purchase_look::iconSmall + kGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, false);
        break;
    }
    case CellKind::Actions: {
        const QList<Hit> buttons = actionButtons(index);
        for (Hit hit : buttons) {
            // The defaults serve Delete, and Purge changes only the icon and stays red.
            QString icon = QStringLiteral("delete");
            QRgb color = purchase_look::red;
            if (hit == Hit::Reverse) {
                icon = QStringLiteral("undo");
                color = purchase_look::deepOrange;
            } else if (hit == Hit::Restore) {
                icon = QStringLiteral("restore");
                color = purchase_look::green;
            } else if (hit == Hit::Purge) {
                icon = QStringLiteral("delete_forever");
            }
            const QRect r = hitRect(option.rect, index, hit);
            // The icon is drawn 5 pixels inside its square, so the click area is larger than the
            // picture.
            icons::icon(icon, purchase_look::color(color), purchase_look::iconSmall + 2)
                .paint(painter, r.adjusted(5, 5, -5, -5));
        }
        break;
    }
    // Plain text has already returned above; the case only completes the switch.
    case CellKind::Text:
        break;
    }

    // Restoring first ends the dimming of a busy cell, so its divider looks like those of its
    // neighbours.
    painter->restore();
    drawDivider(painter, option.rect);
}

QStringList PurchaseListDelegate::wrapped(const QString &text, const QFont &font, int width,
                                          int maxLines) const
{
    // The key holds all four inputs of wrapLines. Anything else that comes to influence the
    // wrapping has to join it, or lines wrapped under other conditions could be shown.
    return m_wraps.get(WrapKey{text, font, width, maxLines},
                       [&] { return wrapLines(text, font, width, maxLines); });
}

void PurchaseListDelegate::drawDivider(QPainter *painter, const QRect &rect) const
{
    painter->save();
    painter->setPen(QPen(m_theme.divider, m_theme.dividerWidth));
    // The half pixel is the centre of the cell's last pixel row: a cell from 0 with height 40 has
    // bottom 39 and its line at 39.5. Ending at right() + 1, the cell's outer edge, lets the lines
    // of adjoining cells meet.
    painter->drawLine(QPointF(rect.left(), rect.bottom() + 0.5),
                      QPointF(rect.right() + 1, rect.bottom() + 0.5));
    painter->restore();
}

QSize PurchaseListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only a minimum: a taller hint from the base class is kept, and the width is untouched.
    size.setHeight(std::max(size.height(), purchase_look::rowHeight));
    return size;
}

bool PurchaseListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on the release of the left button. A busy cell, another button or a release beside the
    // clickable parts goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && !index.data(BusyRole).toBool()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const Hit hit = hitAt(option.rect, index, mouse->position().toPoint());
            if (hit != Hit::None) {
                emit triggered(index, hit, option.rect);
                // Marks the click as used, so the base class does not handle it as well.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PurchaseListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const QString tip = tipFor(hitAt(option.rect, index, event->pos()));
        // Where no button has a tip, the base class gets the event and can show the model's own
        // tool tip. BusyRole is not asked here, so tips also appear on busy cells.
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
