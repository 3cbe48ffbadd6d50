/*
 * Draws a search button as a bordered box with an icon and, when expanded, a placeholder text. It
 * takes no typing: clicks and hover come from DockControl, and hovering shifts the colours. The
 * height is fixed while the width follows the surrounding layout.
 */
#include "features/shell/widgets/dock_search_field.h"

#include <QPainter>

using namespace nav_look;

DockSearchField::DockSearchField(QWidget *parent) : DockControl(parent)
{
    setFixedHeight(searchHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Search"));
    setAccessibleName(QStringLiteral("Search"));
}

QString DockSearchField::placeholderText()
{
    return QStringLiteral("Search menu…");
}

// Changes only what is drawn; the width is not touched here.
void DockSearchField::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    update();
}

void DockSearchField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const qreal h = hoverProgress();
    // Half a pixel inwards, so the 1 px border lies fully inside: at a width of 200 its right edge
    // covers 199 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(mix(m_theme.border, withAlpha(m_theme.accent, 0.45), h), 1));
    p.setBrush(mix(m_theme.surfaceMuted, m_theme.surface, h));
    p.drawRoundedRect(box, searchRadius, searchRadius);
    const QColor iconColor = mix(m_theme.textMuted, m_theme.accent, h);
    const QString icon = QStringLiteral("search_rounded");
    if (!m_expanded) {
        paintIcon(p, QRectF(rect()), icon, 19, iconColor);
        return;
    }
    const QRectF iconRect(11, 0, 18, height());
    paintIcon(p, iconRect, icon, 18, iconColor);
    const QFont f = nav_look::font(13, 500);
    p.setFont(f);
    p.setPen(m_theme.textMuted);
    // The icon ends at 29, so the text starts at 37 and keeps 8 px free on the right: a width of
    // 200 leaves 155. At 45 or less the text width is 0, never negative.
    const QRectF textRect(iconRect.right() + 8, 0,
                          std::max<qreal>(0, width() - iconRect.right() - 16), height());
    p.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(f).elidedText(placeholderText(), Qt::ElideRight, int(textRect.width())));
}
