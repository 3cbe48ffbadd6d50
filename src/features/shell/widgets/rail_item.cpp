/*
 * Paints one rail entry in two shapes: collapsed, a centred icon with the label as tooltip;
 * expanded, icon, label and optional chevron in a row. The setters store state and request a
 * repaint, and a change of expansion also goes through refresh(), which updates the zoom and
 * tooltip that depend on it.
 */
#include "features/shell/widgets/rail_item.h"

#include <QPainter>
#include <QPainterPath>

using namespace nav_look;

RailItem::RailItem(const QString &icon, const QString &label, QWidget *parent)
    : DockControl(parent), m_icon(icon), m_label(label)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(railItemHeight + 2 * railItemGap));
    // Needed here because setExpanded(false) on a new item returns early and would leave the
    // collapsed zoom and tooltip unset.
    refresh();
}

void RailItem::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    refresh();
}

void RailItem::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void RailItem::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

void RailItem::setHasChildren(bool hasChildren)
{
    m_hasChildren = hasChildren;
    update();
}

// Only a collapsed item has a tooltip, since an expanded one already shows its label.
void RailItem::refresh()
{
    setHoverZoom(m_expanded ? railZoomExpanded : railZoomCollapsed);
    setToolTip(m_expanded ? QString() : m_label);
    update();
}

QSize RailItem::sizeHint() const
{
    return {railIconSlot, int(railItemHeight + 2 * railItemGap)};
}

QSize RailItem::minimumSizeHint() const
{
    return {railIconSlot, int(railItemHeight + 2 * railItemGap)};
}

void RailItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        p.setOpacity(theme::disabledTextOpacity);
    // Opacity and zoom are set before any drawing so that they apply to background, icon and label
    // alike.
    applyZoom(p);

    const qreal h = hoverProgress();
    const QColor dangerColor = QColor::fromRgba(danger);
    QColor iconColor, labelColor, background;
    // Danger is tested before active, so an entry with both flags keeps its red icon and label.
    if (m_danger) {
        iconColor = labelColor = dangerColor;
        background = withAlpha(dangerColor, 0.1 * h);
    } else if (m_active) {
        iconColor = labelColor = m_theme.accent;
        background = withAlpha(m_theme.accentSoft, 1 + 0.6 * h);
    } else {
        iconColor = mix(m_theme.textMuted, m_theme.text, h);
        labelColor = mix(mix(m_theme.text, m_theme.textMuted, 0.3), m_theme.text, h);
        background = withAlpha(m_theme.surfaceMuted, h);
    }

    // The gap above and below the box is part of the widget's fixed height, so stacked items look
    // separated without layout spacing.
    const QRectF box(0, railItemGap, width(), railItemHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, railItemRadius, railItemRadius);

    if (m_active && m_expanded) {
        p.setBrush(m_theme.accent);
        p.drawRoundedRect(QRectF(5, box.top() + 12, 3, box.height() - 24), 2, 2);
    }

    // Collapsed, the icon slot is centred, and clamped to 0 when the widget is narrower than the
    // slot. Expanded, it stays at the left edge so that icons line up.
    const qreal slotLeft = m_expanded ? 0 : std::max<qreal>(0, (width() - railIconSlot) / 2.0);
    paintIcon(p, QRectF(slotLeft, box.top(), railIconSlot, box.height()), m_icon, railIconSize,
              iconColor);
    if (!m_expanded)
        return;

    // The label runs from the icon slot to this edge: 192 in an item 200 wide, less the chevron's
    // width for a group. In a very narrow item the width becomes 0, never negative.
    qreal right = width() - 8;
    if (m_hasChildren) {
        const QRectF chevron(right - railChevronSize, box.top(), railChevronSize, box.height());
        paintIcon(p, chevron, QStringLiteral("chevron_right_rounded"), railChevronSize,
                  m_active ? m_theme.accent : withAlpha(m_theme.textMuted, 0.7));
        right = chevron.left();
    }
    const QFont f = nav_look::font(13, m_active ? 700 : 600);
    p.setFont(f);
    p.setPen(labelColor);
    const QRectF textRect(railIconSlot, box.top(), std::max<qreal>(0, right - railIconSlot),
                          box.height());
    // Measured with the font that is drawn, because the bolder active weight can elide earlier.
    const QString shown =
        QFontMetrics(f).elidedText(m_label, Qt::ElideRight, int(textRect.width()));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
}
