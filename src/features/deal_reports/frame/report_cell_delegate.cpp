/*
 * Draws the report table's special cells and handles clicks on them, with the model's roles
 * deciding what a cell is. paint tries wrapped text, then stacked lines, then a badge, then an
 * action button, and leaves anything else to CopyCellDelegate; the first role that matches wins.
 * editorEvent knows only the lines and the button and passes other events to the base class. Both
 * take their rectangles from layLines and buttonRect, so a click lands on what was drawn. The
 * delegate keeps no state per cell, and results leave through the copied, expandToggled and
 * actionClicked signals.
 */
#include "features/deal_reports/frame/report_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/pill.h"
#include "features/deal_reports/frame/report_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Sizes in pixels. The button sizes are upper limits, which buttonRect reduces in small cells.
constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 132;
constexpr int kPadH = 8;
constexpr int kLineHeight = 18;
constexpr int kCopyIcon = 12;
constexpr int kArrow = 16;
// Wrapped text breaks at this width even when the column is wider.
constexpr int kWrapWidth = 240;

bool isAction(const QModelIndex &index)
{
    return index.data(report_cells::ActionRole).toBool();
}

} // namespace

ReportCellDelegate::ReportCellDelegate(TableColumnSizes *sizes, QObject *parent)
    : CopyCellDelegate(sizes, parent)
{}

// Left-aligned and centred in height. A cell 200 by 40 gets a button of 132 by 28 with 6 free
// above and below; the + 1 makes up for QRect::center() rounding down. A cell 100 wide leaves 84,
// and one narrower than the padding gives a width of 0.
QRect ReportCellDelegate::buttonRect(const QRect &rect)
{
    const int width = std::min(kButtonWidth, rect.width() - 2 * kPadH);
    const int height = std::min(kButtonHeight, rect.height() - 4);
    return {rect.left() + kPadH, rect.center().y() - height / 2 + 1, std::max(0, width), height};
}

// Gives one entry per string in LinesRole, in the same order, so callers can index both together.
// The font has to be the same in paint and editorEvent, because the position of each copy icon
// follows from the measured text width.
QList<ReportCellDelegate::LineLayout>
ReportCellDelegate::layLines(const QRect &rect, const QModelIndex &index, const QFont &font)
{
    const QStringList lines = index.data(report_cells::LinesRole).toStringList();
    const QVariantList copies = index.data(report_cells::LineCopyRole).toList();
    const bool arrow = index.data(report_cells::ExpandRole).toInt() != 0;
    const QFontMetrics fm(font);
    // An expandable cell keeps 20 pixels free at the right on every line, so neither text nor copy
    // icons reach the arrow.
    const int right = rect.right() - kPadH - (arrow ? kArrow + 4 : 0);
    const int total = int(lines.size()) * kLineHeight;
    // Centres the block: three lines take 54, so in a cell 72 high they start 9 down. If the lines
    // are taller than the cell, they start at its top edge and the first ones stay visible.
    int top = rect.top() + std::max(0, (rect.height() - total) / 2);
    QList<LineLayout> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // LineCopyRole may be shorter than the lines, and a missing entry means no icon. A blank
        // line gets none either, as there is nothing to copy.
        const bool copy = i < copies.size() && copies.at(i).toBool() &&
                          !lines.at(i).trimmed().isEmpty();
        const int room = std::max(0, right - rect.left() - kPadH - (copy ? kCopyIcon + 4 : 0));
        const int width = std::min(room, fm.horizontalAdvance(lines.at(i)));
        LineLayout l;
        l.text = QRect(rect.left() + kPadH, top, width, kLineHeight);
        // right() is the last pixel of the text, so + 5 leaves a gap of 4, the same 4 that room
        // set aside.
        if (copy)
            l.copy = QRect(l.text.right() + 5, top + (kLineHeight - kCopyIcon) / 2, kCopyIcon,
                           kCopyIcon);
        out << l;
        top += kLineHeight;
    }
    return out;
}

void ReportCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Comes first, so a cell with this role is drawn as wrapped text even if it also has lines, a
    // badge or an action.
    if (index.data(report_cells::WrapRole).toBool()) {
        paintFrame(painter, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect inner = opt.rect.adjusted(kPadH, 2, -kPadH, -2);
        const int width = std::min(inner.width(), kWrapWidth);
        const QFontMetrics fm(opt.font);
        // Two lines at most, the second cut with an ellipsis.
        QTextLayout layout(opt.text, opt.font);
        // Qt requires lines to be created between beginLayout() and endLayout(), and each line
        // needs its width set before its text length is known.
        layout.beginLayout();
        QStringList lines;
        int at = 0;
        for (int n = 0; n < 2; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // After the loop this is the start of the last line made, which the elision below
            // relies on.
            at = line.textStart();
            lines << opt.text.mid(at, line.textLength()).trimmed();
        }
        layout.endLayout();
        if (lines.size() == 2)
            lines[1] = fm.elidedText(opt.text.mid(at).simplified(), Qt::ElideRight, width);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Text));
        const int total = int(lines.size()) * fm.height();
        // Text taller than the cell starts at the inner top edge rather than above it.
        int top = inner.top() + std::max(0, (inner.height() - total) / 2);
        for (const QString &line : std::as_const(lines)) {
            painter->drawText(QRect(inner.left(), top, width, fm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            top += fm.height();
        }
        painter->restore();
        paintDivider(painter, opt.rect);
        return;
    }
    const QVariant linesValue = index.data(report_cells::LinesRole);
    // Tests for a value, not for content: an empty list still counts as a lines cell, as it does
    // in editorEvent.
    if (linesValue.isValid()) {
        paintFrame(painter, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList lines = linesValue.toStringList();
        const QVariantList colours = index.data(report_cells::LineColorsRole).toList();
        const QList<LineLayout> laid = layLines(opt.rect, index, opt.font);
        painter->save();
        for (qsizetype i = 0; i < lines.size() && i < laid.size(); ++i) {
            // Colours go by line index. A line with no entry or an invalid colour uses the cell's
            // normal text colour and weight, while a coloured one is also drawn semi-bold.
            const QColor colour = i < colours.size() ? colours.at(i).value<QColor>() : QColor();
            QFont font = opt.font;
            if (colour.isValid())
                font.setWeight(QFont::DemiBold);
            painter->setFont(font);
            painter->setPen(colour.isValid() ? colour : opt.palette.color(QPalette::Text));
            // The 2 extra pixels, given to the text box below as well, come out of the 4 before
            // the copy icon.
            const QString shown = QFontMetrics(font).elidedText(lines.at(i), Qt::ElideRight,
                                                                laid.at(i).text.width() + 2);
            painter->drawText(laid.at(i).text.adjusted(0, 0, 2, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            if (!laid.at(i).copy.isEmpty())
                icons::icon(QStringLiteral("content_copy"), report_look::color(report_look::muted),
                            kCopyIcon)
                    .paint(painter, laid.at(i).copy);
        }
        const int expand = index.data(report_cells::ExpandRole).toInt();
        if (expand != 0) {
            // Purely a sign: editorEvent takes a click anywhere in the cell as a toggle, so this
            // rectangle isn't needed there.
            const QRect arrow(opt.rect.right() - kPadH - kArrow, opt.rect.center().y() - kArrow / 2,
                              kArrow, kArrow);
            icons::icon(expand == 1 ? QStringLiteral("expand_more") : QStringLiteral("expand_less"),
                        report_look::color(report_look::muted), kArrow)
                .paint(painter, arrow);
        }
        painter->restore();
        paintDivider(painter, opt.rect);
        return;
    }
    if (index.data(report_cells::BadgeRole).toBool()) {
        paintFrame(painter, option, index);
        const QVariant tone = index.data(report_cells::ToneRole);
        const QVariant colour = index.data(report_cells::PillColorRole);
        const QRect inner = option.rect.adjusted(8, 0, -8, 0);
        painter->save();
        // An explicit pill colour takes precedence over the tone. Without either, the cell shows a
        // dash and its display text is not used.
        if (colour.isValid()) {
            const QColor ink = colour.value<QColor>();
            pill::Style style;
            style.foreground = ink;
            // 31 of 255 is about 0.12, the share that the tone pill below uses for its background.
            style.background = QColor(ink.red(), ink.green(), ink.blue(), 31);
            painter->setFont(report_look::font(report_look::badgeText, theme::weightBold));
            pill::paint(painter, inner, index.data().toString(), style);
        } else if (!tone.isValid()) {
            painter->setFont(report_look::font(report_look::cellText));
            painter->setPen(report_look::color(report_look::faint));
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
        } else {
            // Only the sign counts: -5 and -1 both give the loss colour, 0 the muted one and 3 the
            // profit one.
            const int t = tone.toInt();
            pill::Style style;
            const QRgb ink = t < 0 ? report_look::loss : t > 0 ? report_look::profit
                                                               : report_look::muted;
            style.foreground = report_look::color(ink);
            style.background = theme::color(ink, 0.12);
            painter->setFont(report_look::font(report_look::badgeText, theme::weightBold));
            pill::paint(painter, inner, index.data().toString(), style);
        }
        painter->restore();
        paintDivider(painter, option.rect);
        return;
    }
    if (!isAction(index)) {
        CopyCellDelegate::paint(painter, option, index);
        return;
    }
    paintFrame(painter, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A disabled button is still drawn, only fainter, and editorEvent still takes its clicks
    // without acting on them.
    const bool enabled = index.data(report_cells::EnabledRole).toBool();
    const QColor ink = report_look::color(enabled ? report_look::brand : report_look::faint);
    const QRect button = buttonRect(opt.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->setFont(report_look::font(report_look::cellText, theme::weightSemiBold));
    // A menu of actions ends in an arrow; a single action starts with its icon instead.
    const QString icon = index.data(report_cells::ActionIconRole).toString();
    // Leaves room on the side where the icon goes: 24 at the right for the arrow, or 30 at the
    // left for a leading icon that spans 9 to 25.
    const QRect textRect = icon.isEmpty() ? button.adjusted(10, 0, -24, 0)
                                          : button.adjusted(30, 0, -8, 0);
    QString label = index.data(report_cells::ActionTextRole).toString();
    if (label.isEmpty())
        label = QStringLiteral("Select Action");
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(label, Qt::ElideRight, textRect.width()));
    if (icon.isEmpty()) {
        const QRect arrow(button.right() - 20, button.center().y() - 8, 16, 16);
        icons::icon(QStringLiteral("arrow_drop_down"), ink, 16).paint(painter, arrow);
    } else {
        const QRect lead(button.left() + 9, button.center().y() - 8, 16, 16);
        icons::icon(icon, ink, 16).paint(painter, lead);
    }
    painter->restore();
    paintDivider(painter, opt.rect);
}

// Returning true tells the view that the event is dealt with. A left or other release on a lines
// cell never reaches the base class, whose own handling would not know the separate lines; other
// event types there still go on to it.
bool ReportCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.data(report_cells::LinesRole).isValid() &&
        event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList lines = index.data(report_cells::LinesRole).toStringList();
        // Laid out again with the same font and rectangle as in paint, since no positions are kept
        // between the two.
        const QList<LineLayout> laid = layLines(opt.rect, index, opt.font);
        for (qsizetype i = 0; i < laid.size() && i < lines.size(); ++i) {
            // Checked before the toggle below, because an expandable cell answers a click anywhere
            // and would otherwise swallow the copy icons.
            if (laid.at(i).copy.contains(mouse->position().toPoint())) {
                // A one-line cell of several items copies all of them.
                const QString all = index.data(report_cells::CopyAllRole).toString();
                // With CopyAllRole set to "A1, B2, C3" and one line showing, all three are copied.
                // With several lines, each icon copies its own line.
                const QString value = !all.isEmpty() && lines.size() == 1 ? all : lines.at(i);
                // The delegate's parent serves as the widget for the copy; the cast gives null if
                // the parent is not a widget.
                copyable_code::copyCodeToClipboard(qobject_cast<QWidget *>(parent()), value,
                                                   index.data(report_cells::CopyLabelRole).toString());
                emit copied(index, value);
                return true;
            }
        }
        if (index.data(report_cells::ExpandRole).toInt() != 0) {
            emit expandToggled(index);
            return true;
        }
        return false;
    }
    if (isAction(index) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect button = buttonRect(option.rect);
        // A left release beside the button, or one with another mouse button, falls through to the
        // base class.
        if (mouse->button() == Qt::LeftButton && button.contains(mouse->position().toPoint())) {
            if (index.data(report_cells::EnabledRole).toBool())
                emit actionClicked(index, button);
            // Also reached for a disabled button, so that clicking it does nothing instead of
            // starting the base class's handling.
            return true;
        }
    }
    return CopyCellDelegate::editorEvent(event, model, option, index);
}
