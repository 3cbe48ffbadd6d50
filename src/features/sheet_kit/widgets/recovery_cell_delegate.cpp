/*
 * Measures and paints table cells according to a kind stored in each index's CellKindRole.
 * sizeHint() adds padding and a minimum row height around contentSize(), and paint() removes the
 * same padding before it draws. The two sides share fonts, width limits and placeholder texts by
 * convention only, so a change to how a kind is drawn usually needs a matching change in
 * contentSize(). The delegate's only own state is the minimum row height.
 */
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"

#include "core/theme/icons.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPainterPath>

using namespace recovery_look;
using recovery_table_widgets::CellKind;

namespace {

constexpr int kPadV = 8;
constexpr int kIconGap = 6;

// Cells whose model sets no kind are treated as plain text.
CellKind kindOf(const QModelIndex &index)
{
    const QVariant v = index.data(recovery_table_widgets::CellKindRole);
    return v.isValid() ? static_cast<CellKind>(v.toInt()) : CellKind::Text;
}

QFont cellFont(const QFont &base, qreal size, int weight)
{
    QFont f = base;
    f.setPixelSize(fontPx(size));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// Inner edges get half of the column gap, so two neighbouring cells together make up a whole one.
// The first column's left edge gets the table's outer margin instead.
int padLeft(const QModelIndex &index)
{
    return index.column() == 0 ? tableOuterMargin : tableColumnGap / 2;
}

// The last column is found from the model's column count; an index without a model is handled as
// if column 0 were the last.
int padRight(const QModelIndex &index)
{
    const int last = index.model() ? index.model()->columnCount(index.parent()) - 1 : 0;
    return index.column() == last ? tableOuterMargin : tableColumnGap / 2;
}

QString cellText(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString();
}

// Size of the content (without padding) at the given width limit.
QSize contentSize(const QStyleOptionViewItem &option, const QModelIndex &index, int limit)
{
    // The limit matters only for WrapText; the other kinds are measured on their natural width,
    // and TwoLine is then capped.
    const QString text = cellText(index);
    switch (kindOf(index)) {
    case CellKind::WrapText: {
        // Blank text is measured as the dash that paint() draws in its place.
        const QString shown = text.trimmed().isEmpty() ? QStringLiteral("-") : text;
        const QFontMetrics fm(cellFont(option.font, textCell, QFont::Normal));
        const int width = qMin(limit, wrapTextMaxWidth);
        // The height of 100000 is just room enough for the text to wrap freely; the rectangle
        // returned has the height really needed.
        const QRect r = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, shown);
        return r.size();
    }
    case CellKind::TwoLine: {
        const QFontMetrics main(cellFont(option.font, textCell, QFont::Medium));
        const QFontMetrics second(cellFont(option.font, textError, QFont::Normal));
        const QString sub = index.data(recovery_table_widgets::SecondLineRole).toString();
        int w = main.horizontalAdvance(text);
        int h = main.height();
        // The second line and its 2 pixel gap count only when there is one, matching the total
        // worked out in paint().
        if (!sub.isEmpty()) {
            w = qMax(w, second.horizontalAdvance(sub));
            h += 2 + second.height();
        }
        // Longer lines are capped here and cut with an ellipsis in paint().
        return {qMin(w, twoLineMaxWidth), h};
    }
    case CellKind::Code:
    case CellKind::PellitonCode: {
        const QFontMetrics fm(cellFont(option.font, textCell, QFont::Bold));
        return {fm.horizontalAdvance(text) + 2, fm.height()};
    }
    case CellKind::DocumentsStatus: {
        const QFontMetrics fm(cellFont(option.font, textSmall, QFont::Medium));
        // The display value of this kind is a boolean, not a text, so the word has to be chosen
        // here as it is in paint().
        const QString word =
            index.data().toBool() ? QStringLiteral("Attached") : QStringLiteral("Not yet");
        return {docStatusIcon + kIconGap + fm.horizontalAdvance(word),
                qMax(fm.height(), docStatusIcon)};
    }
    case CellKind::StatusChip: {
        const QFont f = cellFont(option.font, textSmall, QFont::DemiBold);
        // The style is passed the same font as the measurement, and paint() repeats both so that
        // the chip fits the size reported.
        return pill::sizeFor(f, text,
                             recovery_table_widgets::recoveryStatusChipStyle(
                                 index.data(recovery_table_widgets::StatusRole).toString(), f));
    }
    case CellKind::Text:
        // Plain text leaves the switch and is measured below, on one line without a width cap.
        break;
    }
    const QFontMetrics fm(cellFont(option.font, textCell, QFont::Normal));
    return {fm.horizontalAdvance(text), fm.height()};
}

} // namespace

RecoveryCellDelegate::RecoveryCellDelegate(int minRowHeight, QObject *parent)
    : QStyledItemDelegate(parent), m_minRowHeight(minRowHeight)
{}

QSize RecoveryCellDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int pads = padLeft(index) + padRight(index);
    // A view may ask for a size before the cell has a usable width. Wrapping then assumes the
    // widest allowed text, as subtracting the padding would leave zero or less.
    const int limit = option.rect.width() > pads ? option.rect.width() - pads : wrapTextMaxWidth;
    const QSize content = contentSize(option, index, limit);
    // The minimum applies to the padded height. With a minimum of 40, content 17 high gives 17 +
    // 16 = 33 and so 40, while content 30 high gives 46.
    return {content.width() + pads, qMax(m_minRowHeight, content.height() + 2 * kPadV)};
}

void RecoveryCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // Pen, font, clip and render hint all change below and the painter is shared with other cells,
    // so each case must leave by break and reach restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Plain text and codes are drawn without an ellipsis, so the clip is what keeps a long value
    // out of the next column.
    painter->setClipRect(option.rect);
    // Filled before the divider, which would otherwise vanish under the hover colour.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, color(choiceFill));
    // Divider under the row.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      color(quietBorder));

    // Uses the same padding as sizeHint(), so a cell given its hinted size has room for its
    // content.
    const QRect area = option.rect.adjusted(padLeft(index), kPadV, -padRight(index), -kPadV);
    const QString text = cellText(index);
    switch (kindOf(index)) {
    case CellKind::Text:
        painter->setFont(cellFont(option.font, textCell, QFont::Normal));
        painter->setPen(color(ink));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case CellKind::WrapText: {
        const bool blank = text.trimmed().isEmpty();
        painter->setFont(cellFont(option.font, textCell, QFont::Normal));
        painter->setPen(color(blank ? hintGrey : ink));
        QRect r = area;
        // Repeats the width cap from contentSize(). A wider rectangle would break the lines
        // elsewhere than they were measured.
        r.setWidth(qMin(area.width(), wrapTextMaxWidth));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          blank ? QStringLiteral("-") : text);
        break;
    }
    case CellKind::TwoLine: {
        const QFont mainFont = cellFont(option.font, textCell, QFont::Medium);
        const QFont subFont = cellFont(option.font, textError, QFont::Normal);
        const QString sub = index.data(recovery_table_widgets::SecondLineRole).toString();
        const int width = qMin(area.width(), twoLineMaxWidth);
        const QFontMetrics mf(mainFont);
        const QFontMetrics sf(subFont);
        const int total = mf.height() + (sub.isEmpty() ? 0 : 2 + sf.height());
        // Centres both lines as one block. With an area 40 high and lines of 18 and 14, total is
        // 34, so the first line starts 3 below the top and the second 3 + 18 + 2 = 23 below it.
        int y = area.top() + (area.height() - total) / 2;
        painter->setFont(mainFont);
        painter->setPen(color(ink));
        painter->drawText(QRect(area.left(), y, width, mf.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          mf.elidedText(text, Qt::ElideRight, width));
        if (!sub.isEmpty()) {
            y += mf.height() + 2;
            painter->setFont(subFont);
            painter->setPen(color(slate));
            painter->drawText(QRect(area.left(), y, width, sf.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              sf.elidedText(sub, Qt::ElideRight, width));
        }
        break;
    }
    case CellKind::Code:
    case CellKind::PellitonCode: {
        // The two code kinds share the drawing and differ only in weight, letter spacing and
        // colour.
        const bool teal = kindOf(index) == CellKind::PellitonCode;
        QFont f = cellFont(option.font, textCell, teal ? QFont::DemiBold : QFont::Bold);
        if (teal)
            f.setLetterSpacing(QFont::AbsoluteSpacing, pellitonCodeSpacing);
        painter->setFont(f);
        painter->setPen(color(teal ? pellitonTeal : brandBlue));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case CellKind::DocumentsStatus: {
        const bool attached = index.data().toBool();
        const QColor tint = color(attached ? statusGreen : slate);
        // Only the vertical position is centred; the icon stays at the left edge and the word
        // starts after it and the gap.
        const QRect iconRect(area.left(), area.center().y() - docStatusIcon / 2, docStatusIcon,
                             docStatusIcon);
        painter->setFont(icons::font(docStatusIcon));
        // When nothing is attached the icon is paler than the word, which keeps the slate tint;
        // when attached both are green.
        painter->setPen(attached ? tint : color(hintGrey));
        painter->drawText(
            iconRect, Qt::AlignCenter,
            icons::glyph(attached ? QStringLiteral("check_circle") : QStringLiteral("schedule")));
        painter->setFont(cellFont(option.font, textSmall, QFont::Medium));
        painter->setPen(tint);
        painter->drawText(area.adjusted(docStatusIcon + kIconGap, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          attached ? QStringLiteral("Attached") : QStringLiteral("Not yet"));
        break;
    }
    case CellKind::StatusChip: {
        const QFont f = cellFont(option.font, textSmall, QFont::DemiBold);
        painter->setFont(f);
        // The chip is aligned left in the padded area, in line with the text of the other kinds.
        pill::paint(painter, area, text,
                    recovery_table_widgets::recoveryStatusChipStyle(
                        index.data(recovery_table_widgets::StatusRole).toString(), f),
                    Qt::AlignLeft);
        break;
    }
    }
    painter->restore();
}
