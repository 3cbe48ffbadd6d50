#include "features/campaigns/widgets/campaigns_look.h"

#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

namespace campaigns_look {

namespace {

QString pixels(qreal nominal)
{
    return QString::number(nominal * theme::textScale, 'f', 1) + QStringLiteral("px");
}

} // namespace

QString panelSheet(bool inSheet)
{
    QString sheet = QStringLiteral("#campaignsPanel { background: %1; }").arg(theme::css(surface));
    if (!inSheet)
        sheet += QStringLiteral("#campaignsPanel { border-right: 1px solid %1; }")
                     .arg(theme::css(border));
    return sheet;
}

QString captionSheet()
{
    return QStringLiteral("color: %1; font-size: %2; font-weight: %3; letter-spacing: %4px;")
        .arg(theme::css(muted), pixels(captionSize), QString::number(theme::weightBold),
             QString::number(captionSpacing));
}

QString emptySheet()
{
    return textSheet(emptyTextSize, muted);
}

QString textSheet(qreal size, QRgb rgb, bool bold)
{
    return QStringLiteral("color: %1; font-size: %2; font-weight: %3;")
        .arg(theme::css(rgb), pixels(size),
             QString::number(bold ? theme::weightBold : theme::weightMedium));
}

} // namespace campaigns_look
