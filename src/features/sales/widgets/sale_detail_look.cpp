/*
 * Builds one style sheet whose rules select widgets by the dynamic property saleDetailRole, so a
 * widget gets its look from its role and not its object name. Qt evaluates such selectors when a
 * widget is polished, so a role changed later needs a repolish to show.
 */
#include "features/sales/widgets/sale_detail_look.h"

namespace sale_detail_look {

QString styleSheet()
{
    // HexArgb keeps the alpha channel, which Qt style sheets read first: opaque black is
    // "#ff000000".
    const auto hex = [](QRgb c) { return color(c).name(QColor::HexArgb); };
    QString s;
    s += QStringLiteral("QWidget[saleDetailRole=\"page\"] { background: %1; }\n").arg(hex(page));
    s += QStringLiteral("QScrollArea[saleDetailRole=\"scroll\"], QWidget[saleDetailRole=\"clear\"] "
                        "{ background: transparent; border: none; }\n");
    s += QStringLiteral("QFrame[saleDetailRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(card), hex(divider))
             .arg(cardRadius);
    // One arg() fills both %2 marks, giving the band's top corners the card's radius.
    s += QStringLiteral("QFrame[saleDetailRole=\"band\"] { background: %1; border: none; "
                        "border-top-left-radius: %2px; border-top-right-radius: %2px; }\n")
             .arg(hex(band))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[saleDetailRole=\"divider\"] { background: %1; border: none; "
                        "max-height: 1px; min-height: 1px; }\n")
             .arg(hex(divider));
    s += QStringLiteral("QLineEdit[saleDetailRole=\"search\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 8px; padding: 0 10px; color: %3; }\n")
             .arg(hex(card), hex(divider), hex(ink));
    // Both rules share one template: %1 colours the enabled text, %2 the disabled.
    s += QStringLiteral("QPushButton[saleDetailRole=\"open\"] { background: transparent; border: "
                        "none; color: %1; font-weight: 600; padding: 2px 6px; }\n"
                        "QPushButton[saleDetailRole=\"open\"]:disabled { color: %2; }\n")
             .arg(hex(link), hex(faint));
    return s;
}

} // namespace sale_detail_look
