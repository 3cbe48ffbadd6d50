/*
 * Draws the status chip and the BACKDATED badge, and uses them to paint the status and action
 * cells of the approval table. Each painter has a matching size function, so a caller can lay out
 * chip and badge before drawing either. Chip colours are derived from the status text, while the
 * action cell goes by the kind stored in the model. openButtonRect places the "Open" button for
 * painting and for clicks alike, and what is not handled here goes to ResizableCell.
 */
#include "features/sales/widgets/sale_approval_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/deals/purchase_list_look.h"
#include "features/sales/models/sale_approval_model.h"
#include "features/sales/models/sale_approval_rules.h"
#include "features/sales/sale_approval_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = sale_approval_look;
using sale_approval::StatusKind;

namespace {

constexpr int kPadH = 10;
constexpr int kChipPadH = 10;
constexpr int kBadgeIcon = 12;
constexpr int kGap = 6;
constexpr int kOpenWidth = 84;
constexpr int kOpenHeight = 30;
constexpr int kOpenIcon = 16;

// Measuring and drawing both take the font from here; a different font in one of them would make
// the chip too narrow or too wide for its text.
QFont chipFont()
{
    return purchase_look::font(look::chipText, theme::weightSemiBold);
}

QFont badgeFont()
{
    return purchase_look::font(look::badgeText, theme::weightBold);
}

// The returns in chipColours fill these by position, so the order fill, border, text matters.
struct ChipColours
{
    QRgb fill, border, text;
};

// Kinds without a case of their own get the neutral colours from the last return.
ChipColours chipColours(const QString &status)
{
    switch (sale_approval::statusKind(status)) {
    case StatusKind::Pending:
        return {look::pendingFill, look::pendingBorder, look::pendingText};
    case StatusKind::Rejected:
        return {look::rejectedFill, look::rejectedBorder, look::rejectedText};
    case StatusKind::Other:
        break;
    }
    return {look::otherFill, look::otherBorder, look::otherText};
}

// The callers pass the status in upper case, so the colours rest on statusKind recognising that
// form.
pill::Style chipStyle(const QString &status)
{
    const ChipColours c = chipColours(status);
    pill::Style style;
    style.background = QColor::fromRgba(c.fill);
    style.border = QColor::fromRgba(c.border);
    style.foreground = QColor::fromRgba(c.text);
    style.height = look::chipHeight;
    style.padding = kChipPadH;
    return style;
}

void badgeFrame(QPainter *painter, const QRect &rect)
{
    painter->setPen(QPen(QColor::fromRgba(look::backdatedBorder), 1));
    painter->setBrush(QColor::fromRgba(look::backdatedFill));
    // Half the height as radius gives fully round ends, and the half-pixel inset below keeps the 1
    // px border inside rect.
    const qreal radius = rect.height() / 2.0;
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace

namespace sale_approval_paint {

QSize statusChipSize(const QString &status)
{
    // The upper-case text is measured because that is what drawStatusChip draws, and it is usually
    // wider.
    const QString text = status.toUpper();
    return pill::sizeFor(chipFont(), text, chipStyle(text));
}

QSize backdatedBadgeSize(std::optional<int> ageDays)
{
    // Beside the text and the slack the width holds the 12 px icon, 4 px after it and 8 px at each
    // end, 32 px in all. drawBackdatedBadge uses the same offsets, so both must change together.
    const QString text = sale_approval::backdatedText(ageDays);
    // The text's measured width with the pill painter's slack, so it is never cut.
    return {pill::textWidth(badgeFont(), text) + pill::kSlack + kBadgeIcon + 4 + 2 * 8,
            look::badgeHeight};
}

QRect drawStatusChip(QPainter *painter, QPoint origin, const QString &status)
{
    const QString text = status.toUpper();
    painter->save();
    painter->setFont(chipFont());
    // Measured for the painter's device, which statusChipSize does not know, so the two sizes can
    // differ. Whatever is placed next to the chip should go by the returned rectangle.
    const QRect rect(origin, pill::sizeFor(chipFont(), text, chipStyle(text), painter->device()));
    pill::paint(painter, rect, text, chipStyle(text));
    painter->restore();
    return rect;
}

QRect drawBackdatedBadge(QPainter *painter, QPoint origin, std::optional<int> ageDays)
{
    const QRect rect(origin, backdatedBadgeSize(ageDays));
    painter->save();
    badgeFrame(painter, rect);
    const QColor ink = QColor::fromRgba(look::backdatedText);
    const QRect icon(rect.left() + 8, rect.top() + (rect.height() - kBadgeIcon) / 2, kBadgeIcon,
                     kBadgeIcon);
    icons::icon(QStringLiteral("event_busy"), ink, kBadgeIcon).paint(painter, icon);
    painter->setFont(badgeFont());
    painter->setPen(ink);
    // The text starts 8 + 12 + 4 = 24 px in, just past the icon and its gap.
    painter->drawText(rect.adjusted(8 + kBadgeIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      sale_approval::backdatedText(ageDays));
    painter->restore();
    return rect;
}

} // namespace sale_approval_paint

SaleApprovalDelegate::SaleApprovalDelegate(TableColumnSizes *sizes, QObject *parent)
    : ResizableCell(sizes, parent)
{}

QRect SaleApprovalDelegate::openButtonRect(const QRect &cell, const QModelIndex &index)
{
    // The empty rectangle contains no point, so editorEvent needs no test of its own for the
    // column or the status.
    if (index.column() != sale_approval::ActionColumn ||
        index.data(sale_approval::StatusKindRole).toInt() != int(StatusKind::Pending))
        return {};
    // The button shrinks with a narrow column: a 90 px cell leaves 90 - 20 = 70 px, while a wide
    // one gets the full 84.
    const int w = std::min(kOpenWidth, cell.width() - 2 * kPadH);
    return QRect(cell.left() + kPadH, cell.top() + (cell.height() - kOpenHeight) / 2, w,
                 kOpenHeight);
}

void SaleApprovalDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const int column = index.column();
    if (column != sale_approval::StatusColumn && column != sale_approval::ActionColumn) {
        ResizableCell::paint(painter, option, index);
        return;
    }
    // The base draws the row's fill and divider; the cell's own text is left out.
    QStyleOptionViewItem blank = option;
    // The index handed over is the action column's even for a status cell, so the base does not
    // read the status text and draw it under the chip. The rectangle in the option is still this
    // cell's.
    ResizableCell::paint(painter, blank, index.siblingAtColumn(sale_approval::ActionColumn));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    if (column == sale_approval::StatusColumn) {
        const QString status = index.data(sale_approval::StatusRole).toString();
        const bool backdated = index.data(sale_approval::BackdatedRole).toBool();
        // An invalid age is passed on as unknown and not as 0 days; the badge's text, and so its
        // width, depends on it.
        const QVariant age = index.data(sale_approval::AgeRole);
        const std::optional<int> ageDays =
            age.isValid() ? std::optional<int>(age.toInt()) : std::nullopt;
        const QSize chip = sale_approval_paint::statusChipSize(status);
        const QSize badge = sale_approval_paint::backdatedBadgeSize(ageDays);
        // Side by side when both fit, else the badge on a line of its own.
        const bool oneLine =
            !backdated || chip.width() + kGap + badge.width() <= cell.width() - 2 * kPadH;
        // The block is centred as a whole: a 24 px chip over an 18 px badge takes 24 + 4 + 18 = 46
        // px, so in a 60 px cell it starts 7 px down.
        const int height =
            backdated && !oneLine ? chip.height() + 4 + badge.height() : chip.height();
        const int top = cell.top() + (cell.height() - height) / 2;
        const QRect drawn =
            sale_approval_paint::drawStatusChip(painter, QPoint(cell.left() + kPadH, top), status);
        if (backdated) {
            // right() and bottom() name the last pixel inside the chip, hence the + 1 before the
            // gap. On one line the badge is centred against the chip's height.
            const QPoint at = oneLine ? QPoint(drawn.right() + 1 + kGap,
                                               top + (chip.height() - badge.height()) / 2)
                                      : QPoint(cell.left() + kPadH, drawn.bottom() + 1 + 4);
            sale_approval_paint::drawBackdatedBadge(painter, at, ageDays);
        }
    } else {
        const auto kind = StatusKind(index.data(sale_approval::StatusKindRole).toInt());
        if (kind == StatusKind::Pending) {
            // Never empty here: this branch runs only for a pending sale in the action column, the
            // two things openButtonRect tests.
            const QRect button = openButtonRect(cell, index);
            const QColor indigo = QColor::fromRgba(look::indigo);
            painter->setPen(QPen(indigo, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            const QRect icon(button.left() + 8, button.top() + (button.height() - kOpenIcon) / 2,
                             kOpenIcon, kOpenIcon);
            icons::icon(QStringLiteral("open_in_new"), indigo, kOpenIcon).paint(painter, icon);
            painter->setFont(purchase_look::font(look::cellText, theme::weightSemiBold));
            painter->drawText(button.adjusted(8 + kOpenIcon + 6, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Open"));
        } else {
            // Closed sales show a bare icon that takes no clicks, since openButtonRect is empty
            // for them.
            const bool rejected = kind == StatusKind::Rejected;
            const int size = rejected ? 28 : 24;
            const QRect icon(cell.left() + kPadH, cell.top() + (cell.height() - size) / 2, size,
                             size);
            icons::icon(rejected ? QStringLiteral("close") : QStringLiteral("check_circle"),
                        QColor::fromRgba(rejected ? look::closedRed : look::doneGreen), size)
                .paint(painter, icon);
        }
    }
    painter->restore();
}

bool SaleApprovalDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect button = openButtonRect(option.rect, index);
        // The click position and option.rect are both in the view's coordinates, so they can be
        // compared directly. Only a hit is consumed; other events keep the table's usual handling.
        if (mouse->button() == Qt::LeftButton && button.contains(mouse->position().toPoint())) {
            emit openRequested(index);
            return true;
        }
    }
    return ResizableCell::editorEvent(event, model, option, index);
}
