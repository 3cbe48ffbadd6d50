/*
 * Builds the desk's style sheet as one string, rule by rule, from the named colours and sizes of
 * the look. The rules select on the dynamic property tdsRole, so a widget opts in by setting that
 * property to a role named here, and one without it is left alone. A role string must therefore
 * match in both places; a misspelt one simply gets no styling.
 */
#include "features/payments/widgets/tds_look.h"

namespace tds_look {

QString styleSheet()
{
    // HexArgb writes the alpha first, as #aarrggbb, which Qt style sheets read back the same way;
    // opaque white becomes #ffffffff.
    const auto hex = [](QRgb c) { return color(c).name(QColor::HexArgb); };
    QString s;
    s += QStringLiteral("QWidget[tdsRole=\"page\"] { background: %1; }\n").arg(hex(page));
    s += QStringLiteral("QWidget[tdsRole=\"filterBar\"] { background: %1; }\n").arg(hex(card));
    s += QStringLiteral("QScrollArea[tdsRole=\"scroll\"], QWidget[tdsRole=\"clear\"] "
                        "{ background: transparent; border: none; }\n");
    // Equal minimum and maximum heights pin the frame to one pixel, and its background is the
    // line.
    s += QStringLiteral("QFrame[tdsRole=\"divider\"] { background: %1; border: none; "
                        "max-height: 1px; min-height: 1px; }\n")
             .arg(hex(divider));
    // The two-string arg() fills %1 and %2 in one pass; the next arg() then takes the lowest
    // marker left, %3.
    s += QStringLiteral("QFrame[tdsRole=\"companyCard\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(tint(company, tintOpacity).name(), hex(company))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[tdsRole=\"clientCard\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(tint(client, tintOpacity).name(), hex(client))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[tdsRole=\"amberNote\"] { background: %1; border: none; "
                        "border-radius: %2px; }\n")
             .arg(hex(amberNote))
             .arg(noteRadius);
    s += QStringLiteral("QFrame[tdsRole=\"greyNote\"] { background: %1; border: none; "
                        "border-radius: %2px; }\n")
             .arg(hex(greyNote))
             .arg(noteRadius);
    s += QStringLiteral("QLineEdit[tdsRole=\"search\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 8px; padding: 0 10px; color: %3; }\n")
             .arg(hex(card), hex(divider), hex(ink));
    // %5 stands twice in the checked rule, and one argument fills both places. The rule applies
    // only to buttons made checkable.
    s += QStringLiteral("QPushButton[tdsRole=\"chip\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 14px; padding: 4px 14px; color: %3; }\n"
                        "QPushButton[tdsRole=\"chip\"]:checked { background: %4; "
                        "border-color: %5; color: %5; }\n")
             .arg(hex(card), hex(divider), hex(muted), tint(bar, chipFillOpacity).name(), hex(bar));
    // The disabled rule changes only the background, so text keeps its filled-button colour on a
    // paler green.
    s += QStringLiteral("QPushButton[tdsRole=\"settle\"] { background: %1; color: %2; border: "
                        "none; border-radius: 8px; padding: 6px 16px; font-weight: 600; }\n"
                        "QPushButton[tdsRole=\"settle\"]:disabled { background: %3; }\n")
             .arg(hex(settle), hex(onFilled), tint(settle, 0.4).name());
    s += QStringLiteral("QPushButton[tdsRole=\"record\"] { background: %1; color: %2; border: "
                        "none; border-radius: 8px; padding: 6px 16px; font-weight: 600; }\n"
                        "QPushButton[tdsRole=\"record\"]:disabled { background: %3; }\n")
             .arg(hex(record), hex(onFilled), tint(record, 0.4).name());
    s += QStringLiteral("QPushButton[tdsRole=\"dateField\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 6px; padding: 6px 10px; text-align: left; color: %3; "
                        "}\n")
             .arg(hex(card), hex(divider), hex(ink));
    // The chosen state is a second property, set, and not :checked. Qt does not restyle a shown
    // widget when a dynamic property changes, so code that flips it has to repolish the chip.
    s += QStringLiteral("QPushButton[tdsRole=\"dateChip\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 14px; padding: 4px 12px; color: %3; }\n"
                        "QPushButton[tdsRole=\"dateChip\"][set=\"true\"] { background: %4; "
                        "border-color: %5; color: %5; font-weight: 600; }\n")
             .arg(hex(card), hex(divider), hex(muted), tint(bar, chipFillOpacity).name(), hex(bar));
    return s;
}

} // namespace tds_look
