/*
 * Draws inbox rows by hand and turns clicks on two painted areas into signals.
 * InboxRowGeometry::of() works out the rectangles from the row's view data and its cell, and
 * painting, size hints, openRect() and click handling all call it anew instead of storing a
 * result. That keeps the clickable areas on the pixels that were drawn, so a change of layout
 * belongs in of() and not in one of its callers. The view supplies the viewport whose width sets
 * the row height and whose coordinates the rectangles use.
 */
#include "features/approvals/widgets/inbox_row_delegate.h"

#include "core/theme/icons.h"

#include "core/widgets/pill.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/inbox_list_model.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
namespace inbox_row_local {

namespace look = approvals_inbox_look;

constexpr int kLineGap = 6;
constexpr int kBadgePad = 8;
constexpr int kIcon = 14;

QFont badgeFont()
{
    return look::font(look::tinyText, theme::weightBold);
}

pill::Style badgeStyle(QRgb tone)
{
    pill::Style style;
    style.background = look::tint(tone);
    style.foreground = look::color(tone);
    style.padding = kBadgePad;
    style.radius = 6;
    return style;
}

// The tone is 0 because only the width is read here. extra is room for an icon that the pill
// measure knows nothing of.
int badgeWidth(const QString &text, int extra = 0)
{
    return pill::sizeFor(badgeFont(), text, badgeStyle(0)).width() + extra;
}

void drawBadge(QPainter *p, const QRect &r, const QString &text, QRgb tone,
               const QString &icon = {})
{
    // A badge with text alone is left to the pill painter; one with an icon is drawn by hand below
    // with the same padding, radius and colours.
    if (icon.isEmpty()) {
        pill::Style style = badgeStyle(tone);
        style.height = r.height();
        p->setFont(badgeFont());
        pill::paint(p, r, text, style, Qt::AlignLeft);
        return;
    }
    p->setPen(Qt::NoPen);
    p->setBrush(look::tint(tone));
    p->drawRoundedRect(r, 6, 6);
    QRect textRect = r.adjusted(kBadgePad, 0, -kBadgePad, 0);
    {
        const QRect iconRect(textRect.left(), r.center().y() - 6, 12, 12);
        icons::icon(icon, look::color(tone), 12).paint(p, iconRect);
        // right() is the last pixel inside a QRect, so the text starts 15 pixels after the icon's
        // left edge: for a badge at 100 the icon covers 108 to 119 and the text starts at 123. The
        // 16 extra pixels that of() adds to the BACKDATED badge cover this shift.
        textRect.setLeft(iconRect.right() + 4);
    }
    p->setFont(badgeFont());
    p->setPen(look::color(tone));
    p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

int lineHeight(int nominal, int weight = theme::weightRegular)
{
    return QFontMetrics(look::font(nominal, weight)).height();
}

} // namespace inbox_row_local
} // namespace

// Lays the row out from top to bottom, with y as the running position. Only the cell's left, top
// and width are used; the height is a result, so sizeHint() can pass a cell of height 0.
InboxRowGeometry InboxRowGeometry::of(const InboxRowView &view, const QRect &cell)
{
    namespace local = inbox_row_local;
    namespace look = approvals_inbox_look;
    InboxRowGeometry g;
    const int pad = look::rowPadding;
    g.card =
        QRect(cell.left() + look::pagePadding, cell.top(), cell.width() - 2 * look::pagePadding, 0);
    const int left = g.card.left() + pad;
    // This is the last pixel inside the padding, hence the + 1 in widths and right-aligned
    // positions below. With right at 369 and a status 60 wide, the badge starts at 310 and ends on
    // 369.
    const int right = g.card.right() - pad;
    int y = cell.top() + pad;

    // Head line.
    const int bh = look::badgeHeight;
    g.kindBadge = QRect(left, y, local::badgeWidth(view.kindLabel), bh);
    g.status =
        QRect(right - local::badgeWidth(view.status) + 1, y, local::badgeWidth(view.status), bh);
    // headRight is the limit for whatever comes next to the left. It moves further left when a
    // BACKDATED badge takes its place beside the status.
    int headRight = g.status.left() - 6;
    if (view.backdated) {
        const int w = local::badgeWidth(QStringLiteral("BACKDATED"), 16);
        g.backdated = QRect(headRight - w, y, w, bh);
        headRight = g.backdated.left() - 6;
    }
    if (!view.code.isEmpty()) {
        const QFontMetrics fm(look::font(look::bodyText, theme::weightBold));
        const int codeLeft = g.kindBadge.right() + 10;
        // Leaves space for the copy button after the code. With codeLeft at 100 and headRight at
        // 198 the room is 78: a long code ends at 177 and the copy area runs from 181 to 198. The
        // code gives way first, as paint() elides it to this width.
        const int room = qMax(0, headRight - codeLeft - local::kIcon - 6);
        g.code = QRect(codeLeft, y, qMin(fm.horizontalAdvance(view.code) + 2, room), bh);
        g.copy =
            QRect(g.code.right() + 4, y + (bh - local::kIcon) / 2, local::kIcon + 4, local::kIcon);
    }
    y += bh + local::kLineGap;

    const int partyH = local::lineHeight(look::bodyText, theme::weightSemiBold);
    g.party = QRect(left, y, right - left + 1, partyH);
    y += partyH + 2;
    const int detailH = local::lineHeight(look::bodyText, theme::weightBold);
    g.detail = QRect(left, y, right - left + 1, detailH);
    y += detailH + local::kLineGap;
    g.dividerY = y;
    y += local::kLineGap + 2;

    // Meta block, wrapping, with "Open" at the right of its last line.
    const int metaRight = right - look::openWidth - 8;
    int x = left;
    for (int i = 0; i < view.metas.size(); ++i) {
        // The x > left test lets a block that is too wide stay on its line instead of leaving an
        // empty line above it. For example, with left at 30, metaRight at 290 and blocks 100 wide,
        // two fit at 30 and 130; a third would end at 329, so it wraps.
        if (x > left && x + look::metaWidth - 1 > metaRight) {
            x = left;
            y += look::metaHeight + 4;
        }
        g.metas.append(QRect(x, y, look::metaWidth, look::metaHeight));
        x += look::metaWidth;
    }
    // Added even when there are no metas, so one line of height is always kept.
    y += look::metaHeight;
    if (!view.reason.isEmpty()) {
        y += local::kLineGap;
        g.reason = QRect(left, y, right - left + 1, 28);
        y += 28;
    }
    g.open = QRect(right - look::openWidth + 1, y - 30, look::openWidth, 30);
    y += pad;
    // The row is taller than its card by rowGap, which is what separates one card from the next.
    g.height = y - cell.top() + look::rowGap;
    g.card.setHeight(y - cell.top());
    return g;
}

namespace {
// Added by sizeHint() alone. As of() ignores the cell's height, the last card keeps its size and
// the extra stays blank below it.
constexpr int kInboxRoomUnderLastRow = 72;
} // namespace

// The view is also the QObject parent, so it deletes the delegate and m_view does not outlive it.
InboxRowDelegate::InboxRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view)
{}

void InboxRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    namespace local = inbox_row_local;
    namespace look = approvals_inbox_look;
    const auto view = index.data(InboxListModel::ViewRole).value<InboxRowView>();
    const InboxRowGeometry g = InboxRowGeometry::of(view, option.rect);

    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(look::color(look::border), 1));
    p->setBrush(look::color(look::white));
    // Half a pixel inwards puts the middle of the 1 pixel pen on the centre of the edge pixels,
    // which keeps the straight borders sharp under antialiasing.
    p->drawRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), look::rowRadius,
                       look::rowRadius);

    local::drawBadge(p, g.kindBadge, view.kindLabel, view.kindTone);
    if (!view.code.isEmpty()) {
        // Set before the text is elided, because fontMetrics() measures with the painter's current
        // font. drawBadge() changes font and pen too, so each part after it sets its own.
        p->setFont(look::font(look::bodyText, theme::weightBold));
        p->setPen(look::color(look::ink));
        p->drawText(g.code, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(view.code, Qt::ElideRight, g.code.width()));
        icons::icon(QStringLiteral("content_copy"), look::color(look::lightGrey), local::kIcon)
            .paint(p, g.copy);
    }
    if (view.backdated)
        local::drawBadge(p, g.backdated, QStringLiteral("BACKDATED"), look::deepOrange,
                         QStringLiteral("event_busy"));
    local::drawBadge(p, g.status, view.status, look::statusTone(view.status));

    p->setFont(look::font(look::bodyText, theme::weightSemiBold));
    p->setPen(look::color(look::ink));
    p->drawText(g.party, Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(view.party, Qt::ElideRight, g.party.width()));
    p->setFont(
        look::font(look::bodyText, view.detailBold ? theme::weightBold : theme::weightMedium));
    p->setPen(look::color(look::brand));
    p->drawText(g.detail, Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(view.detail, Qt::ElideRight, g.detail.width()));

    p->setPen(QPen(look::color(look::border), 1));
    p->drawLine(g.party.left(), g.dividerY, g.party.right(), g.dividerY);

    // of() adds one rectangle per meta in the same order, so one index serves both lists.
    for (int i = 0; i < g.metas.size(); ++i) {
        const approvals_inbox::InboxMeta &m = view.metas.at(i);
        const QRect r = g.metas.at(i);
        const QRgb tone = m.highlight ? look::orange : look::grey;
        icons::icon(m.icon, look::color(tone), local::kIcon)
            .paint(p, QRect(r.left(), r.top() + 2, local::kIcon, local::kIcon));
        // The text starts 20 pixels in, past the icon and its gap, and stops 8 short of the next
        // block. The label takes the upper half and the value the lower.
        const QRect text = r.adjusted(local::kIcon + 6, 0, -8, 0);
        p->setFont(look::font(look::tinyText));
        p->setPen(look::color(look::lightGrey));
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, m.label);
        p->setFont(
            look::font(look::smallText, m.highlight ? theme::weightBold : theme::weightMedium));
        p->setPen(look::color(m.highlight ? look::orange : look::ink));
        const QRect valueRect(text.left(), text.top() + text.height() / 2, text.width(),
                              text.height() / 2);
        p->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(m.value, Qt::ElideRight, valueRect.width()));
    }

    if (!g.reason.isEmpty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(look::color(look::redFill));
        p->drawRoundedRect(g.reason, 6, 6);
        p->setFont(look::font(look::smallText));
        p->setPen(look::color(look::darkRed));
        const QRect text = g.reason.adjusted(10, 0, -10, 0);
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(QStringLiteral("Reason: ") + view.reason,
                                                Qt::ElideRight, text.width()));
    }

    // State_MouseOver holds for the whole row, so the cursor is also tested against the button,
    // after mapping it to the viewport coordinates that g.open uses.
    const bool hover = (option.state & QStyle::State_MouseOver) &&
                       g.open.contains(m_view->viewport()->mapFromGlobal(QCursor::pos()));
    if (hover) {
        p->setPen(Qt::NoPen);
        p->setBrush(look::tint(look::brand, 0.08));
        p->drawRoundedRect(g.open, 8, 8);
    }
    icons::icon(QStringLiteral("open_in_new"), look::color(look::brand), 16)
        .paint(p, QRect(g.open.left() + 8, g.open.center().y() - 8, 16, 16));
    p->setFont(look::font(look::bodyText, theme::weightSemiBold));
    p->setPen(look::color(look::brand));
    p->drawText(g.open.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                QStringLiteral("Open"));
    p->restore();
}

QSize InboxRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    const auto view = index.data(InboxListModel::ViewRole).value<InboxRowView>();
    // The height depends on the width, since a narrower row wraps its metas onto more lines. The
    // floor of 320 keeps a very narrow viewport from producing an extremely tall row.
    const int width = qMax(320, m_view->viewport()->width());
    int height = InboxRowGeometry::of(view, QRect(0, 0, width, 0)).height;
    // Room under the last row for the floating "Report" button.
    if (index.row() == index.model()->rowCount() - 1)
        height += kInboxRoomUnderLastRow;
    return QSize(width, height);
}

QRect InboxRowDelegate::openRect(const QModelIndex &index) const
{
    // visualRect() gives the cell in viewport coordinates, so the result follows scrolling and
    // should be asked for again after it.
    const QRect cell = m_view->visualRect(index);
    const auto view = index.data(InboxListModel::ViewRole).value<InboxRowView>();
    return InboxRowGeometry::of(view, cell).open;
}

bool InboxRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on the release of the left button. Returning true marks the event as handled; anything
    // else goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const auto view = index.data(InboxListModel::ViewRole).value<InboxRowView>();
            const InboxRowGeometry g = InboxRowGeometry::of(view, option.rect);
            const QPoint pos = mouse->position().toPoint();
            if (g.open.contains(pos)) {
                emit openRequested(index);
                return true;
            }
            // The target is larger than the icon: 18 by 14 pixels become 22 by 20. The isEmpty()
            // test has to come first, because growing a default QRect gives a real area from (-2,
            // -3) to (1, 2), and a row without a code would then answer clicks in the viewport's
            // top left corner.
            if (!g.copy.isEmpty() && g.copy.adjusted(-2, -3, 2, 3).contains(pos)) {
                emit copyRequested(view.code, view.copyLabel);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
