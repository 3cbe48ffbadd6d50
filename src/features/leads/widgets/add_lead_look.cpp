#include "features/leads/widgets/add_lead_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"

namespace add_lead_look {

QFont font(qreal size, int weight)
{
    return theme::sansFont(qRound(size * textScale), weight);
}

QFont scaled(QFont font, qreal factor)
{
    return theme::scaledFont(std::move(font), factor);
}

QColor cardFillAt(qreal a)
{
    return theme::mix(color(cardFill), color(glowFill), glowFillShare * a);
}

QColor cardBorderAt(qreal a)
{
    return theme::mix(color(cardBorder), color(blue), a);
}

QString badgeSheet()
{
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                          " padding: 0px 4px; font-weight: 700; }")
        .arg(color(surface).name(), color(blue).name());
}

QString errorSheet()
{
    return QStringLiteral("QLabel { color: %1; }").arg(color(errorText).name());
}

QString panelSheet()
{
    return QStringLiteral("#addLeadSheet { background: %1; }").arg(color(surface).name());
}

QString duplicateCardSheet(bool nested)
{
    return QStringLiteral("QFrame#addLeadDuplicateCard { background: %1; border: 1px solid %2;"
                          " border-radius: 8px; }")
        .arg(color(nested ? surface : cardFill).name(), color(cardBorder).name());
}

} // namespace add_lead_look
