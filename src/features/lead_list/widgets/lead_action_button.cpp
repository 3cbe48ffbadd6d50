/*
 * Paints a button by hand from a Style copied at construction. The constructor fixes the height,
 * the two size hints tell the layout how much width the label would like and how little will do,
 * and paintEvent picks the colours from the enabled, primary and hovered state. sizeHint,
 * shownLabel and paintEvent measure the label with the same font and the same padding, icon and
 * gap sizes, so a change to one has to be made in the others too.
 */
#include "features/lead_list/widgets/lead_action_button.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "features/lead_list/widgets/lead_activity_look.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace look = lead_activity_look;

LeadActionButton::LeadActionButton(const Style &style, QWidget *parent)
    : QAbstractButton(parent), m_style(style)
{
    setText(style.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(style.label);
    if (!style.tooltip.isEmpty())
        setToolTip(style.tooltip);
    setFixedHeight(style.height);
    if (style.iconOnly)
        setFixedWidth(style.height);
    setSizePolicy(style.iconOnly ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LeadActionButton::sizeHint() const
{
    if (m_style.iconOnly)
        return {m_style.height, m_style.height};
    // The label's exact advance, rounded up: a rounded-down width had the label cut ("St…").
    const QFontMetricsF fm(look::font(look::buttonTextSize, theme::weightSemiBold));
    // A label 50.2 wide gives 14 * 2 + 16 + 7 + 51 = 102.
    const int width = look::buttonPaddingH * 2 + look::buttonIconSize + look::buttonGap +
                      int(std::ceil(fm.horizontalAdvance(m_style.label)));
    return {width, m_style.height};
}

QString LeadActionButton::shownLabel() const
{
    const QFontMetricsF fm(look::font(look::buttonTextSize, theme::weightSemiBold));
    const int room = width() - look::buttonPaddingH * 2 - look::buttonIconSize - look::buttonGap;
    // The room is the width less what sizeHint adds around the label, so at the hinted width
    // nothing is cut. The lower bound of 0 matters for a button at its minimum width, where the
    // room comes out as -7.
    return fm.elidedText(m_style.label, Qt::ElideRight, std::max(0, room));
}

QSize LeadActionButton::minimumSizeHint() const
{
    if (m_style.iconOnly)
        return sizeHint();
    // Padding and icon only, 44 wide: a tight layout may squeeze the label away before the icon
    // suffers.
    return {look::buttonPaddingH * 2 + look::buttonIconSize, m_style.height};
}

void LeadActionButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // The fill depends on m_hovered, so the change shows only after a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void LeadActionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LeadActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1 wide outline on pixel centres, which keeps it sharp
    // and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, look::buttonRadius, look::buttonRadius);

    QColor fill, border, iconColor, textColor;
    // Only this exact ARGB value is swapped for the deeper green, and only the primary branch
    // below uses base.
    const QColor base =
        m_style.color.rgba() == look::green ? look::color(look::greenFilled) : m_style.color;
    // Disabled is tested first, so it wins over primary and over a hover that is still set.
    if (!isEnabled()) {
        fill = look::color(look::disabledFill);
        border = look::color(look::rule);
        iconColor = textColor = look::color(look::faint);
    } else if (m_style.primary) {
        fill = m_hovered ? theme::tintOver(QColor(Qt::white), look::hoverPrimary, base) : base;
        border = base;
        iconColor = textColor = Qt::white;
    } else {
        fill = m_hovered ? theme::tintOver(m_style.color, look::hoverTint) : Qt::white;
        border = m_style.iconOnly ? theme::withAlpha(m_style.color, look::iconOnlyBorder)
                                  : look::color(look::outline);
        iconColor = m_style.color;
        textColor = look::color(look::ink);
    }
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);

    const QIcon icon = icons::icon(m_style.icon, iconColor, look::buttonIconSize);
    if (m_style.iconOnly) {
        const QRect r(0, 0, look::buttonIconSize, look::buttonIconSize);
        // Shifts the icon's square by the distance between the two centres.
        icon.paint(&p, r.translated(rect().center() - r.center()));
        return;
    }
    const QFont f = look::font(look::buttonTextSize, theme::weightSemiBold);
    const QFontMetricsF fm(f);
    const QString text = shownLabel();
    const int contentWidth =
        look::buttonIconSize + look::buttonGap + int(std::ceil(fm.horizontalAdvance(text)));
    // Icon, gap and label are centred as one block. At width 120 with a label 50.2 wide the block
    // is 16 + 7 + 51 = 74, so the icon starts at 23.
    int x = (width() - contentWidth) / 2;
    icon.paint(&p, QRect(x, (height() - look::buttonIconSize) / 2, look::buttonIconSize,
                         look::buttonIconSize));
    x += look::buttonIconSize + look::buttonGap;
    p.setFont(f);
    p.setPen(textColor);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
