/*
 * Draws table cells that carry a code as elided text with a copy icon right after it, and handles
 * clicks and tooltips on that icon. One layout function decides where text and icon go, and
 * painting, clicking and tooltips go through it with the same initialised style option, so the
 * sensitive area matches the drawn icon. The model's value role decides who handles a cell:
 * without it, painting and events pass to ResizableCell. A click copies through copyable_code and
 * then emits copied().
 */
#include "core/widgets/copy_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/copyable_code.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kPadH = 8;
constexpr int kGap = 4;
constexpr int kIcon = 12;

// Tests that the role is present, not that it has text. A blank string is still a valid QVariant,
// so such a cell stays here and gets only its background and divider, while a cell without the
// role goes to the base class.
bool isCodeCell(const QModelIndex &index)
{
    return index.data(copy_cell::ValueRole).isValid();
}

QString codeOf(const QModelIndex &index)
{
    return index.data(copy_cell::ValueRole).toString().trimmed();
}

// The code's text rect and the icon rect, the text elided to leave room for the icon.
struct CodeLayout
{
    QRect text;
    QRect icon;
    QString shown;
};

CodeLayout layOut(const QRect &rect, const QString &code, const QFont &font)
{
    CodeLayout out;
    // The default rects are null and contain no point, so a blank code can be neither clicked nor
    // hovered.
    if (code.isEmpty())
        return out;
    const QRect inner = rect.adjusted(kPadH, 0, -kPadH, 0);
    const QFontMetrics fm(font);
    // In a cell 100 wide at x = 0, inner starts at 8 and is 84 wide, leaving 84 - 12 - 4 = 68 for
    // text. Below a width of 32 the difference turns negative, hence the floor at 0.
    const int room = std::max(0, inner.width() - kIcon - kGap);
    out.shown = fm.elidedText(code, Qt::ElideRight, room);
    const int textWidth = std::min(room, fm.horizontalAdvance(out.shown));
    out.text = QRect(inner.left(), inner.top(), textWidth, inner.height());
    // The icon follows the text rather than the cell's right edge: with text 50 wide in that cell
    // it starts at 8 + 50 + 4 = 62. QRect::center() rounds down for even heights, which the + 1
    // makes up for: at height 40 the centre is 19, so the icon covers rows 14 to 25 with 14 rows
    // free on either side.
    out.icon = QRect(inner.left() + textWidth + kGap, inner.center().y() - kIcon / 2 + 1, kIcon,
                     kIcon);
    return out;
}

} // namespace

CopyCellDelegate::CopyCellDelegate(TableColumnSizes *sizes, QObject *parent)
    : ResizableCell(sizes, parent)
{}

QRect CopyCellDelegate::iconRect(const QRect &rect, const QModelIndex &index, const QFont &font)
{
    if (!isCodeCell(index))
        return {};
    return layOut(rect, codeOf(index), font).icon;
}

void CopyCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!isCodeCell(index)) {
        ResizableCell::paint(painter, option, index);
        return;
    }
    // The passed option lacks the model's data for this index. initStyleOption() fills in such
    // things as the cell's font, which decides the text width and so the icon's place.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Background first, since a later fill would cover the text. It gets the untouched option
    // because it initialises its own copy.
    paintFrame(painter, option, index);
    painter->save();
    const CodeLayout laid = layOut(opt.rect, codeOf(index), opt.font);
    if (!laid.shown.isEmpty()) {
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(laid.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          laid.shown);
        icons::icon(QStringLiteral("content_copy"), QColor(palette::slate500), kIcon)
            .paint(painter, laid.icon);
    }
    painter->restore();
    paintDivider(painter, opt.rect);
}

// Fills the background only; the divider is drawn by paintDivider(). Selection wins over the
// model's background brush, and with neither nothing is filled.
void CopyCellDelegate::paintFrame(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const DataTableTheme theme = TableDensity::dataTableTheme();
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, theme.selectedRowFill);
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
}

void CopyCellDelegate::paintDivider(QPainter *painter, const QRect &rect) const
{
    const DataTableTheme theme = TableDensity::dataTableTheme();
    painter->save();
    painter->setPen(QPen(theme.divider, theme.dividerWidth));
    // QRect::bottom() and right() name the last pixel inside. For a cell with top 0 and height 40
    // the line runs at y = 39.5, the middle of its last row, and right() + 1 takes it across the
    // full width.
    painter->drawLine(QPointF(rect.left(), rect.bottom() + 0.5),
                      QPointF(rect.right() + 1, rect.bottom() + 0.5));
    painter->restore();
}

bool CopyCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on release, and only for the left button over the icon. Any other event continues to
    // the base class at the end.
    if (event->type() == QEvent::MouseButtonRelease && isCodeCell(index)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect icon = iconRect(opt.rect, index, opt.font);
        if (mouse->button() == Qt::LeftButton && icon.contains(mouse->position().toPoint())) {
            const QString value = codeOf(index);
            // If the parent is not a widget the cast gives null: the value is still copied, but no
            // confirmation appears.
            copyable_code::copyCodeToClipboard(qobject_cast<QWidget *>(parent()), value,
                                               index.data(copy_cell::LabelRole).toString());
            emit copied(index, value);
            // Marks the event as handled, so ResizableCell does not see this release.
            return true;
        }
    }
    return ResizableCell::editorEvent(event, model, option, index);
}

bool CopyCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && isCodeCell(index)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Off the icon the request goes on to the base class, which can show the cell's own
        // tooltip.
        if (iconRect(opt.rect, index, opt.font).contains(event->pos())) {
            QToolTip::showText(event->globalPos(),
                               QStringLiteral("Copy ") +
                                   index.data(copy_cell::LabelRole).toString(),
                               view);
            return true;
        }
    }
    return ResizableCell::helpEvent(event, view, option, index);
}
