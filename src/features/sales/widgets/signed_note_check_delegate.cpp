/*
 * Draws the cells of the signed-note table and turns clicks and hovers on them into actions.
 * hitRect() is the shared source of geometry: paint() places links and buttons by it, and hitAt()
 * searches the same rectangles for editorEvent() and helpEvent(), so what is seen and what reacts
 * stay aligned. Cell state is read from the model's roles on each call. A click reaches the
 * triggered signal only when hitAt() finds a target and, for verification, verifyEnabled() agrees.
 */
#include "features/sales/widgets/signed_note_check_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "features/sales/models/signed_note_check_model.h"
#include "features/sales/widgets/sale_detail_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QToolTip>

namespace look = sale_detail_look;
using namespace signed_note_check;

namespace {

constexpr int kSignedCellButtonPadding = 10;
constexpr int kSignedCellIconGap = 6;
constexpr int kSignedCellTextSlack = 4; // keeps a label from eliding on rounding

QFont signedCellFont()
{
    return look::font(look::bodyText);
}
QFont signedCellLinkFont()
{
    QFont f = look::font(look::bodyText, theme::weightSemiBold);
    f.setUnderline(true);
    return f;
}
QFont signedCellButtonFont()
{
    return look::font(look::bodyText, theme::weightSemiBold);
}
QFont signedCellSmallFont()
{
    return look::font(look::smallText);
}

// Asked afresh on each call instead of being kept, so drawing and hit testing use the same current
// padding.
int signedCellPadding()
{
    return TableDensity::dataTableTheme().cellPaddingH;
}

QRect signedCellInner(const QRect &cell)
{
    return cell.adjusted(signedCellPadding(), 0, -signedCellPadding(), 0);
}

// A button of label (with an icon before it) at the left of the cell, centred across.
QRect signedCellButtonRect(const QRect &cell, const QString &label)
{
    const QRect area = signedCellInner(cell);
    // Paddings, gap and slack come to 20 + 6 + 4 = 30 pixels, to which the icon and the label are
    // added. The label must be measured in the font signedCellButton() draws with. In a narrow
    // column the button is cut to the inner width.
    const int width = kSignedCellButtonPadding * 2 + look::cellIcon + kSignedCellIconGap +
                      QFontMetrics(signedCellButtonFont()).horizontalAdvance(label) +
                      kSignedCellTextSlack;
    const int height = look::cellButtonHeight;
    // For an even height QRect::center() is the upper of the two middle pixels, hence the + 1. A
    // cell 40 high from y 0 has its centre at 19, and a button of 28 starts at 19 - 14 + 1 = 6,
    // leaving 6 pixels above and below.
    return QRect(area.left(), cell.center().y() - height / 2 + 1, std::min(width, area.width()),
                 height);
}

QFont signedCellBadgeFont()
{
    return look::font(look::smallText, theme::weightBold);
}

// One tone gives both colours: a faint tint of it behind and the full tone for the text.
pill::Style signedCellBadgeStyle(QRgb tone)
{
    pill::Style style;
    style.background = look::tint(tone, look::chipFillOpacity);
    style.foreground = look::color(tone);
    style.height = QFontMetrics(signedCellSmallFont()).height() + 6;
    style.padding = 8;
    style.radius = look::badgeRadius;
    return style;
}

// The badge's rectangle, as wide as its text needs in the badge's own font.
QRect signedCellBadgeRect(const QRect &cell, const QString &text, int top)
{
    // The tone affects only the colours of the style, so the size found with this one fits a badge
    // of any other tone.
    const QSize size =
        pill::sizeFor(signedCellBadgeFont(), text, signedCellBadgeStyle(look::verifiedBadge));
    return QRect(QPoint(signedCellInner(cell).left(), top), size);
}

void signedCellBadge(QPainter *p, const QRect &r, const QString &text, QRgb tone)
{
    p->setFont(signedCellBadgeFont());
    pill::paint(p, r, text, signedCellBadgeStyle(tone));
}

void signedCellButton(QPainter *p, const QRect &r, const QString &label, const QString &icon,
                      QRgb fill, QRgb foreground, bool enabled, bool busy)
{
    p->save();
    // Set before anything is drawn, so fill, icon and label fade together; restore() brings the
    // old opacity back.
    if (!enabled)
        p->setOpacity(look::disabledOpacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(r), look::buttonRadius, look::buttonRadius);
    // A fill of 0 means no background, as for the "View" button, which is just an icon and a
    // label.
    if (fill != 0)
        p->fillPath(path, look::color(fill));
    const QRect iconRect(r.left() + kSignedCellButtonPadding,
                         r.center().y() - look::cellIcon / 2 + 1, look::cellIcon, look::cellIcon);
    if (busy) {
        // A turning arc in place of the icon.
        const int angle = -(QTime::currentTime().msecsSinceStartOfDay() % 1000) * 360 / 1000;
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(look::color(foreground), 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, and negative angles run clockwise. The start
        // follows the clock, one turn a second: 250 ms into a second gives -90 degrees. The arc
        // moves only when the cell is painted again.
        p->drawArc(iconRect.adjusted(2, 2, -2, -2), angle * 16, 270 * 16);
    } else {
        icons::icon(icon, look::color(foreground), look::cellIcon).paint(p, iconRect);
    }
    p->setPen(look::color(foreground));
    p->setFont(signedCellButtonFont());
    // In a button of full width this leaves the label's width plus the 4 slack pixels, so the
    // label is elided only once the cell has cut the button.
    const QRect text = r.adjusted(kSignedCellButtonPadding + look::cellIcon + kSignedCellIconGap, 0,
                                  -kSignedCellButtonPadding, 0);
    p->drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(signedCellButtonFont()).elidedText(label, Qt::ElideRight, text.width()));
    p->restore();
}

} // namespace

SignedNoteCheckDelegate::SignedNoteCheckDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Gives an empty rectangle when the column has no such target or the row's data does not offer it.
// An empty rectangle contains no point, so hitAt() passes over it, and paint() takes it as the
// sign to draw something else or nothing.
QRect SignedNoteCheckDelegate::hitRect(const QRect &cell, const QModelIndex &index, Hit hit)
{
    switch (index.column()) {
    case DealCodeColumn: {
        const QString code = index.data(SaleCodeRole).toString();
        if (code.trimmed().isEmpty())
            return {};
        const QRect area = signedCellInner(cell);
        const QFontMetrics fm(signedCellLinkFont());
        const int copyBox = look::copyIcon + 8;
        // The copy box keeps its full size and the code gets what is left. With an inner width of
        // 100 and a box of, say, 22, a code 90 wide is cut to 78, while one 50 wide keeps its 50.
        // The inner max stops the width from going negative in a very narrow column.
        const int textWidth =
            std::min(fm.horizontalAdvance(code), std::max(0, area.width() - copyBox));
        const QRect text(area.left(), cell.center().y() - fm.height() / 2, textWidth, fm.height());
        if (hit == Hit::DealCode)
            return text;
        // QRect::right() is the last pixel inside, so + 1 sets the box directly after the code
        // without overlap.
        if (hit == Hit::CopyCode)
            return QRect(text.right() + 1, cell.center().y() - copyBox / 2, copyBox, copyBox);
        return {};
    }
    case DealNoteColumn:
    case SignedNoteColumn:
        if (hit != Hit::OpenDocument || index.data(DocumentRole).toString().isEmpty())
            return {};
        return signedCellButtonRect(cell, QStringLiteral("View"));
    case VerifyColumn:
        // Only a verified row has no button. A disabled or busy one keeps its rectangle, because
        // it is still drawn, still shows a tool tip and still takes the click.
        if (hit != Hit::Verify || index.data(VerifiedRole).toBool())
            return {};
        return signedCellButtonRect(cell, index.data().toString());
    default:
        return {};
    }
}

SignedNoteCheckDelegate::Hit
SignedNoteCheckDelegate::hitAt(const QRect &cell, const QModelIndex &index, const QPoint &pos)
{
    // The targets of one cell do not overlap, so the order of this list does not affect the
    // answer.
    for (Hit hit : {Hit::DealCode, Hit::CopyCode, Hit::OpenDocument, Hit::Verify}) {
        if (hitRect(cell, index, hit).contains(pos))
            return hit;
    }
    return Hit::None;
}

// The signed flag is left out on purpose of the test: a row that is allowed, not verified and not
// busy can be verified even when the client has not signed, as toolTip() tells the user.
bool SignedNoteCheckDelegate::verifyEnabled(const QModelIndex &index)
{
    return !index.data(VerifiedRole).toBool() && index.data(AllowedRole).toBool() &&
           !index.data(BusyRole).toBool();
}

// An empty result means no tip. For an unsigned note the allowed flag picks the wording; a signed
// one needs no hint.
QString SignedNoteCheckDelegate::toolTip(const QModelIndex &index, Hit hit)
{
    if (hit == Hit::CopyCode)
        return QStringLiteral("Copy Deal code");
    if (hit == Hit::Verify && !index.data(SignedRole).toBool())
        return index.data(AllowedRole).toBool()
                   ? QStringLiteral("Client has not signed yet -- you can still verify")
                   : QStringLiteral("Client has not signed the deal note yet");
    return {};
}

void SignedNoteCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const DataTableTheme theme = TableDensity::dataTableTheme();
    const QRect cell = option.rect;
    painter->save();
    // The base class does not paint here, so the selection has to be filled in, and before the
    // contents that lie over it.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, theme.selectedRowFill);
    painter->setRenderHint(QPainter::Antialiasing);

    switch (index.column()) {
    case DealCodeColumn: {
        const QRect text = hitRect(cell, index, Hit::DealCode);
        if (!text.isEmpty()) {
            painter->setFont(signedCellLinkFont());
            painter->setPen(look::color(look::link));
            painter->drawText(
                text, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(signedCellLinkFont())
                    .elidedText(index.data().toString(), Qt::ElideRight, text.width()));
            const QRect copy = hitRect(cell, index, Hit::CopyCode);
            // The click box is 8 pixels larger each way than the glyph centred in it, which gives
            // the pointer more to hit.
            const QRect glyph(copy.center().x() - look::copyIcon / 2 + 1,
                              copy.center().y() - look::copyIcon / 2 + 1, look::copyIcon,
                              look::copyIcon);
            icons::icon(QStringLiteral("content_copy"), look::color(look::faint), look::copyIcon)
                .paint(painter, glyph);
        }
        break;
    }
    case DealNoteColumn:
    case SignedNoteColumn: {
        const QRect button = hitRect(cell, index, Hit::OpenDocument);
        if (button.isEmpty()) {
            const QString text = index.data().toString();
            // Built at top 0 first, because the badge's height is needed to centre it.
            QRect badge = signedCellBadgeRect(cell, text, 0);
            badge.moveTop(cell.center().y() - badge.height() / 2 + 1);
            signedCellBadge(painter, badge, text, look::missingDocument);
        } else {
            signedCellButton(painter, button, QStringLiteral("View"),
                             QStringLiteral("picture_as_pdf"), 0, look::link, true, false);
        }
        break;
    }
    case VerifyColumn: {
        if (index.data(VerifiedRole).toBool()) {
            const QFontMetrics small(signedCellSmallFont());
            const QString label = QStringLiteral("Verified");
            QRect badge = signedCellBadgeRect(cell, label, 0);
            // Badge and caption are centred as one block with 2 pixels between them. With a badge
            // of 24 and a caption of 14 the total is 40; in a cell 60 high from y 0 the badge
            // takes rows 9 to 32, and the caption starts at 32 + 3 = 35.
            const int total = badge.height() + 2 + small.height();
            badge.moveTop(cell.center().y() - total / 2);
            signedCellBadge(painter, badge, label, look::verifiedBadge);
            const QRect caption(signedCellInner(cell).left(), badge.bottom() + 3,
                                signedCellInner(cell).width(), small.height());
            painter->setFont(signedCellSmallFont());
            painter->setPen(look::color(look::faint));
            painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                              small.elidedText(index.data(VerifiedTextRole).toString(),
                                               Qt::ElideRight, caption.width()));
        } else {
            // Signed or not changes only the fill colour; whether the button looks enabled is up
            // to verifyEnabled(), the same test a click must pass.
            const bool isSigned = index.data(SignedRole).toBool();
            signedCellButton(painter, hitRect(cell, index, Hit::Verify), index.data().toString(),
                             QStringLiteral("verified"),
                             isSigned ? look::verifySigned : look::verifyUnsigned, look::onFilled,
                             verifyEnabled(index), index.data(BusyRole).toBool());
        }
        break;
    }
    default: {
        painter->setFont(signedCellFont());
        painter->setPen(theme.cellTextColor);
        const QRect area = signedCellInner(cell);
        const QString text = index.column() == SnoColumn ? index.data(SerialRole).toString()
                                                         : index.data().toString();
        painter->drawText(
            area, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(signedCellFont()).elidedText(text, Qt::ElideRight, area.width()));
        break;
    }
    }

    // Drawn last, over the selection fill. The half pixel puts the line in the middle of the
    // cell's bottom pixel row, so antialiasing does not smear a line one pixel wide over two rows,
    // and right() + 1 lets the lines of neighbouring cells meet.
    painter->setPen(QPen(theme.divider, theme.dividerWidth));
    painter->drawLine(QPointF(cell.left(), cell.bottom() + 0.5),
                      QPointF(cell.right() + 1, cell.bottom() + 0.5));
    painter->restore();
}

QSize SignedNoteCheckDelegate::sizeHint(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    Q_UNUSED(option);
    // A text 80 wide with a padding of 12 asks for 104; the height is the same for every cell.
    const int width = QFontMetrics(signedCellFont()).horizontalAdvance(index.data().toString());
    return {width + 2 * signedCellPadding(), look::tableRowHeight};
}

bool SignedNoteCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Hit hit = hitAt(option.rect, index, mouse->position().toPoint());
    if (hit == Hit::None)
        return false;
    // True reports the release as handled, so a click on a disabled or busy button ends here
    // without a signal.
    if (hit == Hit::Verify && !verifyEnabled(index))
        return true;
    emit triggered(index, hit);
    return true;
}

bool SignedNoteCheckDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!event || !view)
        return false;
    const QString tip = toolTip(index, hitAt(option.rect, index, event->pos()));
    // A tip left from another target is taken down when there is nothing to say here. The base
    // class, which would show the model's own tool tip, is not asked.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
