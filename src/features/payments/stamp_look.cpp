/*
 * Builds the text of one Qt style sheet in which widgets are matched by their dynamic property
 * stampRole, not by class alone. Rules are appended one after another, with their %n places filled
 * from the named colours, tints and radius. State rules such as picked, checked, bound and
 * disabled follow their base rule and restate only what changes, so padding and corner radius
 * carry over from the base.
 */
#include "features/payments/stamp_look.h"

namespace stamp_look {

QString styleSheet()
{
    // Turns a colour constant into the "#rrggbb" text that a style sheet reads.
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[stampRole=\"page\"] { background: %1; }\n")
             .arg(hex(pageBackground));
    // The two-string arg() fills %1 and %2 in one pass; the later arg(radius) then takes the
    // lowest place left, %3.
    s += QStringLiteral("QFrame[stampRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(radius);
    // Matches only the text "true" in the property picked, and changes the border alone.
    s += QStringLiteral("QFrame[stampRole=\"card\"][picked=\"true\"] { border: 2px solid %1; }\n")
             .arg(hex(brand));
    s += QStringLiteral("QFrame[stampRole=\"summary\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(tint(pending, summaryTint).name(), tint(pending, 0.3).name())
             .arg(radius);
    s += QStringLiteral("QFrame[stampRole=\"note\"] { background: %1; border-radius: 8px; }\n")
             .arg(tint(nil, 0.12).name());
    s += QStringLiteral("QFrame[stampRole=\"bar\"] { background: %1; border-top: 1px solid %2; }\n")
             .arg(hex(white), hex(divider));
    s += QStringLiteral("QLineEdit[stampRole=\"search\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 10px; padding: 0 8px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    s += QStringLiteral("QPushButton[stampRole=\"chip\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 14px; padding: 4px 12px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    // %2 stands twice, and arg() replaces both, so border and text share one colour.
    s += QStringLiteral("QPushButton[stampRole=\"chip\"]:checked { background: %1; border-color: "
                        "%2; color: %2; }\n")
             .arg(tint(brand, 0.12).name(), hex(brand));
    s += QStringLiteral("QPushButton[stampRole=\"chip\"][bound=\"true\"] { background: %1; "
                        "border-color: %2; color: %2; }\n")
             .arg(tint(brand, 0.12).name(), hex(brand));
    s += QStringLiteral("QPushButton[stampRole=\"payerChip\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 12px; padding: 3px 10px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    s += QStringLiteral("QPushButton[stampRole=\"payerChip\"]:checked { background: %1; "
                        "border-color: %2; color: %2; }\n")
             .arg(tint(chosen, 0.14).name(), hex(chosen));
    s += QStringLiteral("QPushButton[stampRole=\"settle\"] { background: %1; color: %2; border: "
                        "none; border-radius: 8px; padding: 6px 14px; font-weight: 600; }\n")
             .arg(hex(settled), hex(white));
    s += QStringLiteral("QPushButton[stampRole=\"settle\"]:disabled { background: %1; color: %2; "
                        "}\n")
             .arg(tint(settled, 0.35).name(), hex(white));
    // The child selectors reach the scroll area's viewport and then the widget inside it; both
    // would otherwise paint their own background over the page.
    s += QStringLiteral("QScrollArea[stampRole=\"plain\"], QScrollArea[stampRole=\"plain\"] > "
                        "QWidget > QWidget { background: transparent; border: none; }\n");
    return s;
}

} // namespace stamp_look
