/*
 * Works out where the parts of a cell lie, paints them and turns clicks and hovers on them into
 * signals and tips. The view enters through paint, editorEvent or helpEvent with the cell's
 * rectangle, and all three ask parts() where the buttons are, so drawing, clicking and tips agree.
 * Nothing is kept between calls: content and state come from the index's roles each time, so
 * changed data counts from the next paint or click. A layout change belongs in layLine, lineAreas
 * or parts, since one made in paint alone would separate the picture from the click areas.
 */
#include "features/sales/widgets/transfer_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/pill.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/transfer_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QToolTip>

using namespace transfer_cells;
using Hit = TransferCellDelegate::Hit;
using Part = TransferCellDelegate::Part;

namespace {

// The padding is applied by inner() and the gap by layLine(); both the painted and the clickable
// rectangles come from those two.
constexpr int kPadH = 8;
constexpr int kPadV = 4;
constexpr int kGap = 4;
constexpr qreal kSecondLineText = 10.5;

// A cell without KindRole counts as Text, so a column that sets no kind is painted by
// ResizableCell and has no clickable parts.
Kind kindOf(const QModelIndex &index)
{
    const QVariant v = index.data(KindRole);
    return v.isValid() ? v.value<Kind>() : Kind::Text;
}

// A cell of 100 by 40 leaves 84 by 32 for its content.
QRect inner(const QRect &rect)
{
    return rect.adjusted(kPadH, kPadV, -kPadH, -kPadV);
}

QFont textFont()
{
    return transfer_look::font(transfer_look::bodyText);
}

QFont linkFont()
{
    QFont f = transfer_look::font(transfer_look::bodyText, theme::weightSemiBold);
    f.setUnderline(true);
    return f;
}

QFont secondFont()
{
    return transfer_look::font(kSecondLineText, theme::weightSemiBold);
}

// A line of text followed by its copy button, laid out in area.
struct TransferLine
{
    // Only as wide as the shown text, so a click in the empty space to the right of a link does
    // not open it.
    QRect text;
    QRect copy; // empty without a button
};

// The text gets its own width, cut to what the button leaves. In an area 100 wide with a 16 px
// icon, 80 px remain after the gap of 4: a text of 50 px puts the button at 54, while one of 120
// px is cut to 80 and puts it at 84.
TransferLine layLine(const QRect &area, const QString &text, const QFont &font, bool withCopy,
                     int icon)
{
    const QFontMetrics fm(font);
    const int room = area.width() - (withCopy ? icon + kGap : 0);
    // In a column narrower than the button the room is negative; qMax lifts it to 0, because
    // qBound needs an upper limit that is not below the lower one.
    const int width = qBound(0, fm.horizontalAdvance(text), qMax(0, room));
    TransferLine line;
    line.text = QRect(area.left(), area.top(), width, area.height());
    if (withCopy)
        line.copy =
            QRect(area.left() + width + kGap, area.top() + (area.height() - icon) / 2, icon, icon);
    return line;
}

// parts() and paint() both take the size from here, so the icon drawn fills the rectangle that
// reacts to the click.
int copyIconOf(Kind kind)
{
    return kind == Kind::Link ? transfer_look::linkCopyIcon : transfer_look::copyIcon;
}

// The font decides the measured width and with it the place of the copy button, so measuring and
// drawing must use the same one.
QFont firstLineFont(Kind kind)
{
    return kind == Kind::Link ? linkFont() : textFont();
}

// Tests for a value, not for text: an empty string in SecondLineRole still splits the cell into
// two lines.
bool hasSecondLine(const QModelIndex &index)
{
    return index.data(SecondLineRole).isValid();
}

// One area, or two for a quantity with a second line. The lower one takes the odd pixel, so a
// content height of 33 becomes 16 and 17 and nothing is lost.
QList<QRect> lineAreas(const QRect &rect, const QModelIndex &index)
{
    const QRect area = inner(rect);
    if (kindOf(index) != Kind::Quantity || !hasSecondLine(index))
        return {area};
    const int half = area.height() / 2;
    return {QRect(area.left(), area.top(), area.width(), half),
            QRect(area.left(), area.top() + half, area.width(), area.height() - half)};
}

// The order here is the order from left to right on the screen. A new action also needs its icon
// in actionIcon() and its text in toolTip().
QList<Hit> actionHits()
{
    return {Hit::Payments, Hit::ViewCml, Hit::UploadDocument, Hit::ConsiderationCopy};
}

QString actionIcon(Hit hit)
{
    switch (hit) {
    case Hit::Payments:
        return QStringLiteral("receipt_long");
    case Hit::ViewCml:
        return QStringLiteral("description");
    case Hit::UploadDocument:
        return QStringLiteral("upload_file");
    case Hit::ConsiderationCopy:
        return QStringLiteral("request_quote");
    default:
        return {};
    }
}

// The text is shortened with the metrics of the font it is drawn in, and TextSingleLine keeps a
// line break in the data from starting a second line.
void drawElided(QPainter *p, const QRect &r, const QString &text, const QFont &font,
                const QColor &color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p->setFont(font);
    p->setPen(color);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width());
    p->drawText(r, int(align) | Qt::TextSingleLine, shown);
}

pill::Style badgeStyle(const QColor &colour)
{
    pill::Style style;
    style.background = transfer_look::tint(colour.rgba(), transfer_look::badgeTint);
    style.foreground = colour;
    // The pill follows the font: a text height of 14 gives a pill of 20.
    style.height =
        QFontMetrics(transfer_look::font(transfer_look::smallText, theme::weightBold)).height() + 6;
    style.padding = 10;
    return style;
}

void drawIcon(QPainter *p, const QString &name, const QRect &r, const QColor &color)
{
    icons::icon(name, color, r.height()).paint(p, r);
}

} // namespace

TransferCellDelegate::TransferCellDelegate(TableColumnSizes *sizes, QObject *parent)
    : ResizableCell(sizes, parent)
{}

// setItemDelegate does not take ownership, so the delegate is a child of owner and is deleted with
// it. The connection hands over the new sizes object whenever the table replaces its own; without
// it the delegate would go on using the one given to the constructor.
TransferCellDelegate *TransferCellDelegate::attach(ResizableDataTable *table, QWidget *owner)
{
    auto *cells = new TransferCellDelegate(table->sizes(), owner);
    table->view()->setItemDelegate(cells);
    connect(table, &ResizableDataTable::sizesReplaced, cells, &TransferCellDelegate::setSizes);
    return cells;
}

TransferCellDelegate *TransferCellDelegate::attachCopying(ResizableDataTable *table, QWidget *owner)
{
    TransferCellDelegate *cells = attach(table, owner);
    // With owner as the context object the connection ends when owner is destroyed, so the
    // captured pointer is not used after that.
    connect(cells, &TransferCellDelegate::triggered, owner,
            [owner](const QModelIndex &index, TransferCellDelegate::Hit hit, const QRect &) {
                if (hit == TransferCellDelegate::Hit::Copy)
                    copyable_code::copyCodeToClipboard(
                        owner, index.data(transfer_cells::CopyRole).toString(),
                        index.data(transfer_cells::CopyLabelRole).toString());
            });
    return cells;
}

// The rectangles are in the coordinates of rect, and a hit occurs at most once in the list. Text
// and Badge cells give an empty list. A part that cannot be used now is still listed, with enabled
// false, so that it can be drawn faint and can swallow its click.
QList<Part> TransferCellDelegate::parts(const QRect &rect, const QModelIndex &index)
{
    QList<Part> out;
    const Kind kind = kindOf(index);
    switch (kind) {
    case Kind::Link:
    case Kind::Copyable:
    case Kind::Quantity: {
        const QList<QRect> areas = lineAreas(rect, index);
        const QString first = index.data(Qt::DisplayRole).toString();
        // The button depends on CopyRole, not on the text shown: a cell may show one text and copy
        // another, and a blank value means no button.
        const bool copy = !index.data(CopyRole).toString().trimmed().isEmpty();
        const TransferLine line =
            layLine(areas.first(), first, firstLineFont(kind), copy, copyIconOf(kind));
        // A link without a positive sale id stays in the list but is disabled, so clicking it
        // emits nothing.
        if (kind == Kind::Link)
            out.append({Hit::Link, line.text, index.data(SaleIdRole).toLongLong() > 0});
        if (copy)
            out.append({Hit::Copy, line.copy, true});
        // Only the button of the second line is clickable; its text is laid out just to find where
        // the button goes.
        if (areas.size() > 1 && !index.data(SecondCopyRole).toString().trimmed().isEmpty()) {
            const TransferLine second = layLine(areas.at(1), index.data(SecondLineRole).toString(),
                                                secondFont(), true, transfer_look::copyIcon);
            out.append({Hit::CopySecond, second.copy, true});
        }
        break;
    }
    case Kind::Dropdown: {
        const QRect area = inner(rect);
        // The box is centred in the row and shrinks with it, so a low row does not let it run over
        // the padding.
        const int h = qMin(transfer_look::dropdownHeight, area.height());
        out.append({Hit::Dropdown,
                    QRect(area.left(), area.top() + (area.height() - h) / 2, area.width(), h),
                    !index.data(BusyRole).toBool()});
        break;
    }
    case Kind::Actions: {
        const QRect area = inner(rect);
        const int flags = index.data(ActionsRole).toInt();
        int x = area.left();
        const int y = area.top() + (area.height() - transfer_look::actionHeight) / 2;
        // Equal slots side by side without a gap: with a width of 30 they start at 0, 30, 60 and
        // 90 from the left padding. ViewCml is the one that can be disabled, when its flag is not
        // set.
        for (Hit hit : actionHits()) {
            const bool enabled = hit != Hit::ViewCml || (flags & CmlAvailable);
            out.append({hit, QRect(x, y, transfer_look::actionWidth, transfer_look::actionHeight),
                        enabled});
            x += transfer_look::actionWidth;
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// Gives an empty rectangle for None too, as no part carries it.
QRect TransferCellDelegate::hitRect(const QRect &rect, const QModelIndex &index, Hit hit)
{
    for (const Part &part : parts(rect, index)) {
        if (part.hit == hit)
            return part.rect;
    }
    return {};
}

// Link and Dropdown have no tip of their own; the empty string lets helpEvent() pass on to the
// base class.
QString TransferCellDelegate::toolTip(const QModelIndex &index, Hit hit)
{
    switch (hit) {
    case Hit::Copy:
        return QStringLiteral("Copy ") + index.data(CopyLabelRole).toString();
    case Hit::CopySecond:
        return QStringLiteral("Copy ") + index.data(SecondLabelRole).toString();
    case Hit::Payments:
        return QStringLiteral("Full Payment Details");
    case Hit::ViewCml:
        return QStringLiteral("View CML");
    case Hit::UploadDocument:
        return QStringLiteral("Upload Document");
    case Hit::ConsiderationCopy:
        return (index.data(ActionsRole).toInt() & ConsiderationUploaded)
                   ? QStringLiteral("Quantity & Consideration Copy (uploaded)")
                   : QStringLiteral("Upload Quantity & Consideration Copy");
    default:
        return {};
    }
}

void TransferCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const Kind kind = kindOf(index);
    if (kind == Kind::Text) {
        ResizableCell::paint(painter, option, index);
        return;
    }
    // The background and the row divider as the table's plain cells have them.
    QStyleOptionViewItem bg = option;
    // Brings in the background brush from the model, which the option handed to paint does not
    // hold yet.
    initStyleOption(&bg, index);
    const DataTableTheme look = TableDensity::dataTableTheme();
    painter->save();
    // The selection goes over a row's own colour. With neither, nothing is filled and what the
    // view painted before stays.
    if (bg.state & QStyle::State_Selected)
        painter->fillRect(bg.rect, look.selectedRowFill);
    else if (bg.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(bg.rect, bg.backgroundBrush);
    painter->setPen(QPen(look.divider, look.dividerWidth));
    // QRect::bottom() is the last pixel row, so adding 0.5 centres the line in it: a cell from 0
    // with height 40 gets its line at 39.5. One is added to right() so that the dividers of
    // neighbouring cells meet.
    painter->drawLine(QPointF(bg.rect.left(), bg.rect.bottom() + 0.5),
                      QPointF(bg.rect.right() + 1, bg.rect.bottom() + 0.5));
    painter->restore();

    // The painter is shared by all cells of the view, so the antialiasing, font and pen set from
    // here on must be undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = transfer_look::color(transfer_look::ink);
    const QColor muted = transfer_look::color(transfer_look::muted);
    const QList<Part> clickable = parts(option.rect, index);
    // Searches the list already computed, where hitRect() would lay out the cell again for each
    // button.
    const auto partRect = [&](Hit hit) {
        for (const Part &p : clickable)
            if (p.hit == hit)
                return p.rect;
        return QRect();
    };

    switch (kind) {
    case Kind::Link:
    case Kind::Copyable:
    case Kind::Quantity: {
        const QList<QRect> areas = lineAreas(option.rect, index);
        const QString first = index.data(Qt::DisplayRole).toString();
        const bool copy = !index.data(CopyRole).toString().trimmed().isEmpty();
        const TransferLine line =
            layLine(areas.first(), first, firstLineFont(kind), copy, copyIconOf(kind));
        const QColor colour = kind == Kind::Link ? transfer_look::color(transfer_look::brand) : ink;
        // One pixel more than measured, so that a text that fits exactly is not shortened by
        // rounding.
        drawElided(painter, line.text.adjusted(0, 0, 1, 0), first, firstLineFont(kind), colour);
        if (copy)
            drawIcon(painter, QStringLiteral("content_copy"), partRect(Hit::Copy), muted);
        if (areas.size() > 1) {
            const QString second = index.data(SecondLineRole).toString();
            const bool secondCopy = !index.data(SecondCopyRole).toString().trimmed().isEmpty();
            const TransferLine l2 =
                layLine(areas.at(1), second, secondFont(), secondCopy, transfer_look::copyIcon);
            drawElided(painter, l2.text.adjusted(0, 0, 1, 0), second, secondFont(),
                       transfer_look::color(transfer_look::remaining));
            // With a second copy button the arguments of layLine are the same as in parts(), so
            // this rectangle is the one that takes the click.
            if (secondCopy)
                drawIcon(painter, QStringLiteral("content_copy"), l2.copy, muted);
        }
        break;
    }
    case Kind::Badge: {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QColor colour = index.data(BadgeColorRole).value<QColor>();
        painter->setFont(transfer_look::font(transfer_look::smallText, theme::weightBold));
        pill::paint(painter, inner(option.rect), text, badgeStyle(colour));
        break;
    }
    case Kind::Dropdown: {
        const QRect box = partRect(Hit::Dropdown);
        const bool busy = index.data(BusyRole).toBool();
        QPainterPath path;
        // Moved in by half a pixel so that the one pixel outline runs through pixel centres and
        // stays sharp.
        path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->fillPath(path, busy ? transfer_look::color(transfer_look::headingFill)
                                     : transfer_look::color(transfer_look::white));
        painter->setPen(transfer_look::color(transfer_look::divider));
        painter->drawPath(path);
        const int arrow = 18;
        // Keeps 8 px free on the left and 22 for the arrow on the right: a box of 100 px leaves 70
        // for the word.
        drawElided(painter, box.adjusted(8, 0, -arrow - 4, 0), QStringLiteral("Change"),
                   transfer_look::font(12.5), muted);
        drawIcon(
            painter, QStringLiteral("arrow_drop_down"),
            QRect(box.right() - arrow - 2, box.top() + (box.height() - arrow) / 2, arrow, arrow),
            busy ? transfer_look::color(transfer_look::faint) : muted);
        break;
    }
    case Kind::Actions: {
        const int flags = index.data(ActionsRole).toInt();
        for (const Part &p : clickable) {
            const int s = transfer_look::actionIcon;
            const QRect r(p.rect.left() + (p.rect.width() - s) / 2,
                          p.rect.top() + (p.rect.height() - s) / 2, s, s);
            QColor colour = transfer_look::color(transfer_look::brand);
            // Disabled is tested first, so a faint icon wins over any state colour.
            if (!p.enabled)
                colour = transfer_look::color(transfer_look::faint);
            else if (p.hit == Hit::ConsiderationCopy && (flags & ConsiderationUploaded))
                colour = transfer_look::color(transfer_look::verified);
            drawIcon(painter, actionIcon(p.hit), r, colour);
        }
        break;
    }
    default:
        break;
    }
    painter->restore();
}

// Acts on the release of the left button. A hit on a disabled part, such as a busy drop-down,
// returns true without a signal, so the click ends here and does not reach the base class; events
// outside the parts go on to it.
bool TransferCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (const Part &part : parts(option.rect, index)) {
                if (part.rect.contains(mouse->position().toPoint())) {
                    if (part.enabled)
                        emit triggered(index, part.hit, option.rect);
                    return true;
                }
            }
        }
    }
    return ResizableCell::editorEvent(event, model, option, index);
}

// A part without a tip, or a position outside the parts, falls through to the base class, which
// may show the cell's own tool tip.
bool TransferCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        for (const Part &part : parts(option.rect, index)) {
            const QString tip = toolTip(index, part.hit);
            if (!tip.isEmpty() && part.rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
        }
    }
    return ResizableCell::helpEvent(event, view, option, index);
}
