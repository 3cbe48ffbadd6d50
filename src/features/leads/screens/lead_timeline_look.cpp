/*
 * Turns the ARGB constants and nominal pixel sizes of the header into the Qt colours, fonts,
 * labels and style sheet that the lead timeline page is built from.
 */
#include "features/leads/screens/lead_timeline_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"

#include <QLabel>

namespace lead_timeline_look {

QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

QFont font(int nominalPx, int weight)
{
    return theme::sansFont(theme::textPx(nominalPx), weight);
}

QLabel *label(const QString &text, QRgb c, int nominalPx, int weight, QWidget *parent)
{
    return theme::plainLabel(text, color(c), font(nominalPx, weight), parent);
}

QLabel *iconLabel(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(name, color(icon), iconSize).pixmap(iconSize, iconSize));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QString styleSheet()
{
    // name() writes the colour as #rrggbb without its alpha, and the rules reach only widgets
    // whose timelineRole property holds these values.
    return QStringLiteral("QWidget[timelineRole=\"page\"] { background: %1; }\n"
                          "QFrame[timelineRole=\"divider\"] { background: %2; border: none; }\n")
        .arg(color(page).name(), color(divider).name());
}

} // namespace lead_timeline_look
