/*
 * Paints the TDS table's cells itself, without the base delegate's painting, and turns left-button
 * releases into signals. What it needs to know about a row comes through the index's roles; the
 * one thing it stores is the switch for the row buttons. paint picks the tag columns first, then
 * the settler box, then the action button, and leaves the rest as elided text. Painting and mouse
 * handling take their rectangles from the same helpers, so a click counts exactly where the part
 * is drawn. Change a size there and both follow.
 */
#include "features/payments/widgets/tds_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "features/payments/models/tds_settlement_model.h"
#include "features/payments/widgets/tds_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace look = tds_look;
using namespace tds;

namespace {

constexpr int kTdsButtonPadding = 10;
constexpr int kTdsIconGap = 6;
constexpr int kTdsTextSlack = 4;

int tdsCellPadding()
{
    return TableDensity::dataTableTheme().cellPaddingH;
}

QRect tdsCellInner(const QRect &cell)
{
    return cell.adjusted(tdsCellPadding(), 0, -tdsCellPadding(), 0);
}

QFont tdsButtonFont()
{
    return look::font(look::bodyText, theme::weightSemiBold);
}

bool tdsIsPending(const QModelIndex &index)
{
    return index.data(StateRole).toInt() == int(TdsRow::State::Pending);
}

// A settled row, or a pending one without options, gets no box: its settler cell falls through to
// plain text in paint and yields an empty rectangle in hitRect.
bool tdsHasSettlerBox(const QModelIndex &index)
{
    return index.column() == SettledByColumn && tdsIsPending(index) &&
           !index.data(SettlerOptionsRole).toStringList().isEmpty();
}

QRect tdsButtonRect(const QRect &cell, const QString &label)
{
    const QRect area = tdsCellInner(cell);
    // The fixed parts add up to 10 * 2 + 16 + 6 + 4 = 46 pixels, so a label 40 pixels wide asks
    // for a button of 86. A narrower column cuts the button to the cell's inner width.
    const int width = kTdsButtonPadding * 2 + look::cellIcon + kTdsIconGap +
                      QFontMetrics(tdsButtonFont()).horizontalAdvance(label) + kTdsTextSlack;
    const int height = look::cellButtonHeight;
    // QRect::center() rounds down, hence the + 1. In a cell with top 0 and height 44 the centre is
    // 21, so the button starts at 21 - 14 + 1 = 8 and leaves 8 pixels above and below.
    return QRect(area.left(), cell.center().y() - height / 2 + 1, std::min(width, area.width()),
                 height);
}

QRect tdsSettlerRect(const QRect &cell)
{
    const QRect area = tdsCellInner(cell);
    const int height = look::cellButtonHeight;
    return QRect(area.left(), cell.center().y() - height / 2 + 1,
                 std::min(look::settlerWidth, area.width()), height);
}

void tdsChip(QPainter *p, const QRect &cell, const QString &text, QRgb fill, QRgb ink)
{
    const QFont f = look::font(look::smallText, theme::weightBold);
    const QFontMetrics fm(f);
    pill::Style style;
    // Equal colours ask for a one-tone tag: the background is then a tint of the text's own
    // colour. Two different colours, as for CLIENT, give a solid background.
    style.background = fill == ink ? look::tint(fill, look::chipFillOpacity) : look::color(fill);
    style.foreground = look::color(ink);
    style.height = fm.height() + 6;
    style.radius = look::badgeRadius;
    p->setFont(f);
    pill::paint(p, tdsCellInner(cell), text, style);
}

} // namespace

TdsCellDelegate::TdsCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Both paint and editorEvent ask here. An absent part gives an empty rectangle, which contains no
// point, so callers need no separate test for it.
QRect TdsCellDelegate::hitRect(const QRect &cell, const QModelIndex &index, Hit hit)
{
    switch (hit) {
    case Hit::Settler:
        return tdsHasSettlerBox(index) ? tdsSettlerRect(cell) : QRect();
    case Hit::Action: {
        // The button is measured from the ActionRole text, while paint writes the DisplayRole text
        // into it; the two need the same wording for the text to fit.
        const QString label = index.data(ActionRole).toString();
        if (index.column() != ActionColumn || label.isEmpty())
            return {};
        return tdsButtonRect(cell, label);
    }
    case Hit::None:
        break;
    }
    return {};
}

void TdsCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The view hands the same painter on to other cells, so the hint, pen and font set below must
    // be undone. The branches therefore all run down to restore() and none returns early.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect cell = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();

    if (index.column() == KindColumn) {
        if (text == QLatin1String("NIL"))
            tdsChip(painter, cell, text, look::nil, look::nil);
        else if (text == QLatin1String("CLIENT"))
            tdsChip(painter, cell, text, look::clientChipFill, look::clientChipText);
        else
            tdsChip(painter, cell, text, look::company, look::company);
    } else if (index.column() == TypeColumn) {
        // Any text other than BUY takes the sale colour.
        const QRgb tone = text == QLatin1String("BUY") ? look::buy : look::sale;
        tdsChip(painter, cell, text, tone, tone);
    } else if (tdsHasSettlerBox(index)) {
        const QRect box = tdsSettlerRect(cell);
        QPainterPath path;
        // The half-pixel inset puts the centre of the one-pixel outline on pixel centres, which
        // keeps it sharp with antialiasing on.
        path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), look::badgeRadius,
                            look::badgeRadius);
        painter->fillPath(path, look::color(look::card));
        painter->setPen(look::color(look::divider));
        painter->drawPath(path);
        const QRect arrow(box.right() - look::cellIcon - 6, box.center().y() - look::cellIcon / 2,
                          look::cellIcon, look::cellIcon);
        icons::icon(QStringLiteral("arrow_drop_down"), look::color(look::muted), look::cellIcon)
            .paint(painter, arrow);
        const QFont f = look::font(look::smallText);
        painter->setFont(f);
        painter->setPen(look::color(look::ink));
        // Keeps the text clear of the arrow: in a box from 0 to 149 the arrow starts at 149 - 16 -
        // 6 = 127 and the text ends at 149 - 24 = 125.
        const QRect textRect = box.adjusted(8, 0, -(look::cellIcon + 8), 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(f).elidedText(text, Qt::ElideRight, textRect.width()));
    } else if (!hitRect(cell, index, Hit::Action).isEmpty()) {
        const bool record = index.data(ClientRole).toBool();
        // The switch outranks the kind of row: with actions off, both sorts of button are muted.
        const QRgb tone = !m_actionsEnabled ? look::muted : record ? look::record : look::settle;
        const QRect button = hitRect(cell, index, Hit::Action);
        QPainterPath path;
        path.addRoundedRect(QRectF(button), look::badgeRadius, look::badgeRadius);
        painter->fillPath(path, look::color(tone));
        const QRect iconRect(button.left() + kTdsButtonPadding,
                             button.center().y() - look::cellIcon / 2 + 1, look::cellIcon,
                             look::cellIcon);
        icons::icon(record ? QStringLiteral("note_alt") : QStringLiteral("check"),
                    look::color(look::onFilled), look::cellIcon)
            .paint(painter, iconRect);
        painter->setFont(tdsButtonFont());
        painter->setPen(look::color(look::onFilled));
        // The text starts 10 + 16 + 6 = 32 pixels in, the same parts that tdsButtonRect adds up
        // for the width.
        painter->drawText(button.adjusted(kTdsButtonPadding + look::cellIcon + kTdsIconGap, 0,
                                          -kTdsButtonPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        // The model may set its own font and colour for a cell; the desk's body font and ink stand
        // in where it gives none.
        const QVariant font = index.data(Qt::FontRole);
        const QFont f = font.isValid() ? font.value<QFont>() : look::font(look::bodyText);
        const QVariant fg = index.data(Qt::ForegroundRole);
        painter->setFont(f);
        painter->setPen(fg.isValid() ? fg.value<QColor>() : look::color(look::ink));
        const QRect area = tdsCellInner(cell);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(area, align,
                          QFontMetrics(f).elidedText(text, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

QSize TdsCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The row height is a minimum: a cell that needs more than 44 pixels keeps its own height.
    size.setHeight(std::max(size.height(), look::rowHeight));
    return size;
}

bool TdsCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Both signals go out on release, not on press. Other events and other mouse buttons go to the
    // base delegate.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint pos = mouse->position().toPoint();
            const QRect settler = hitRect(option.rect, index, Hit::Settler);
            if (settler.contains(pos)) {
                emit settlerPressed(index, settler);
                return true;
            }
            if (hitRect(option.rect, index, Hit::Action).contains(pos)) {
                if (m_actionsEnabled)
                    emit actionPressed(index.data(KeyRole).toString());
                // A click on a muted button is still reported as handled, though no signal is
                // sent.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
