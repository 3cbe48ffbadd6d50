/*
 * Writes the style sheet shared by the accounts sheet and the editor, matching widgets by the
 * dynamic property bankRole. Colours and the handle's size come from the named constants, while
 * paddings and most radii stand in the rules themselves. A widget gets its look by setting the
 * role, so a role renamed here must be renamed where it is set.
 */
#include "features/payments/widgets/company_bank_look.h"

namespace company_bank_look {

QString styleSheet()
{
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[bankRole=\"sheet\"] { background: %1; }\n").arg(hex(surface));
    s += QStringLiteral(
        "QScrollArea[bankRole=\"body\"] { background: transparent; border: none; }\n");
    // Half the height as radius gives round ends: 4 / 2 = 2 pixels.
    s += QStringLiteral("QFrame[bankRole=\"handle\"] { background: %1; border: none; "
                        "border-radius: %2px; }\n")
             .arg(hex(handle))
             .arg(handleHeight / 2);
    s += QStringLiteral("QFrame[bankRole=\"divider\"] { background: %1; border: none; }\n")
             .arg(hex(divider));
    // Both rules sit in one literal, so one arg() call fills the places of both.
    s += QStringLiteral("QPushButton[bankRole=\"add\"] { color: %1; background: transparent; "
                        "border: none; padding: 4px 10px; font-weight: 600; }\n"
                        "QPushButton[bankRole=\"add\"]:hover { background: %2; "
                        "border-radius: 6px; }\n")
             .arg(hex(accent), purchase_look::tint(accent, purchase_look::bannerTint).name());
    // The bare field has no left padding because the rupee sign stands directly before it; its
    // other paddings equal the normal field's, which keeps their heights alike.
    s += QStringLiteral("QLineEdit[bankRole=\"field\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 8px; padding: 8px 12px; color: %3; }\n"
                        "QLineEdit[bankRole=\"field\"]:focus { border-color: %4; }\n"
                        "QLineEdit[bankRole=\"bare\"] { background: transparent; border: none; "
                        "padding: 8px 12px 8px 0; color: %3; }\n")
             .arg(hex(surface), hex(divider), hex(ink), hex(accent));
    s += QStringLiteral("QFrame[bankRole=\"box\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 8px; }\n"
                        "QPushButton[bankRole=\"dateText\"] { background: transparent; border: "
                        "none; text-align: left; padding: 8px 12px; color: %3; }\n")
             .arg(hex(surface), hex(divider), hex(ink));
    // The disabled rule replaces only the background, so the text colour and shape stay while
    // saving.
    s += QStringLiteral("QPushButton[bankRole=\"save\"] { background: %1; color: %2; border: "
                        "none; border-radius: 8px; padding: 8px 20px; font-weight: 600; }\n"
                        "QPushButton[bankRole=\"save\"]:disabled { background: %3; }\n")
             .arg(hex(accent), hex(surface), purchase_look::tint(accent, 0.4).name());
    return s;
}

} // namespace company_bank_look
