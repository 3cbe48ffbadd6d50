/*
 * Builds one sheet whose rules select widgets by type and by their transferRole property. A role
 * set after a widget has been styled takes effect only once its style is polished again.
 */
#include "features/sales/transfer_look.h"

namespace transfer_look {

QString styleSheet()
{
    // name() gives #rrggbb without the alpha byte, so 0xFFF4F7FC becomes #f4f7fc.
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[transferRole=\"page\"] { background: %1; }\n")
             .arg(hex(pageBackground));
    // The colours fill %1 and %2 in one call; the radius must follow, since arg fills the lowest
    // marker left, here %3.
    s += QStringLiteral("QFrame[transferRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[transferRole=\"smallCard\"] { background: %1; border: 1px solid "
                        "%2; border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(smallRadius);
    s += QStringLiteral("QFrame[transferRole=\"summary\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(tint(due, summaryTint).name(), tint(due, 0.3).name())
             .arg(smallRadius);
    s += QStringLiteral("QLineEdit[transferRole=\"search\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 10px; padding: 0 8px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    // The second selector reaches past the viewport to the content widget, so the page behind
    // shows through.
    s += QStringLiteral("QScrollArea[transferRole=\"plain\"], QScrollArea[transferRole=\"plain\"] "
                        "> QWidget > QWidget { background: transparent; border: none; }\n");
    return s;
}

} // namespace transfer_look
