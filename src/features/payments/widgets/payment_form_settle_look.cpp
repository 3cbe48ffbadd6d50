/*
 * Turns the colour, size and text constants of its header into Qt objects: labels whose pixel size
 * follows the theme's text scale, and a style sheet that adds the cell button's rules to the stamp
 * desk's.
 */
#include "features/payments/widgets/payment_form_settle_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"
#include "features/payments/stamp_look.h"

#include <QLabel>

namespace settle_look {

QColor color(QRgb argb)
{
    return theme::color(argb);
}

QLabel *label(const QString &text, QRgb c, qreal nominalPx, int weight, QWidget *parent,
              bool italic)
{
    QFont font = theme::sansFont(qRound(nominalPx * theme::textScale), weight);
    font.setItalic(italic);
    return theme::plainLabel(text, color(c), font, parent);
}

QString styleSheet()
{
    QString s = stamp_look::styleSheet();
    // Half of the 28-pixel cell button gives a radius of 14, so its hover fill is a full circle.
    s += QStringLiteral("QToolButton[settleRole=\"cell\"] { background: transparent; border: "
                        "none; border-radius: %1px; }\n")
             .arg(cellButton / 2);
    s += QStringLiteral("QToolButton[settleRole=\"cell\"]:hover { background: %1; }\n")
             .arg(theme::tintOver(color(action), 0.12).name());
    return s;
}

} // namespace settle_look
