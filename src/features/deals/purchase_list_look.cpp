/*
 * Builds the Qt style sheets of the purchase desk as text, filling named colours and sizes into
 * rule templates. The main sheet picks widgets by object name and by the dynamic property
 * "purchaseRole", with "active" and "tone" choosing variants. A property changed after a widget
 * was polished needs a repolish before its rule applies. The side panel's Cancel button and the
 * application bar have small sheets of their own.
 */
#include "features/deals/purchase_list_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"
#include "core/theme/theme_css.h"
#include "features/sheet_kit/recovery_look.h"

namespace purchase_look {

QString panelCancelSheet()
{
    // HexArgb writes #AARRGGBB, so the opacity set by withAlpha survives. The plain name() would
    // drop it and draw the 0.70 outline solid.
    const auto css = [](const QColor &c) { return c.name(QColor::HexArgb); };
    const QColor light = color(white);
    QString s;
    // The first arg() call fills %1 and %2 together, and each later one fills the lowest marker
    // left, so the order of the calls matters. In a style sheet min-height covers the content
    // only; the 2 taken off make up for the top and bottom border of 1px each.
    s += QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                        "border-radius: %3px; min-height: %4px; padding: 0 %5px; "
                        "font-weight: 600; }\n")
             .arg(css(light), css(theme::withAlpha(light, panelCancelBorder)))
             .arg(recovery_look::submitRadius)
             .arg(recovery_look::submitHeight - 2)
             .arg(recovery_look::submitPadH);
    s += QStringLiteral("QPushButton:hover { background: %1; }\n")
             .arg(css(theme::withAlpha(light, panelCancelHover)));
    // One argument fills both uses of %1, so the text and the outline fade alike.
    s += QStringLiteral("QPushButton:disabled { color: %1; border-color: %1; }\n")
             .arg(css(theme::withAlpha(light, panelCancelDisabled)));
    return s;
}

QString styleSheet()
{
    const auto hex = [](QRgb c) { return color(c).name(QColor::HexArgb); };
    QString s;
    // A subclass of QWidget paints this background only with Qt::WA_StyledBackground set, as
    // BuyShareListScreen does.
    s += QStringLiteral("QWidget[purchaseRole=\"page\"] { background: %1; }\n")
             .arg(hex(pageBackground));
    // The scroll area, its direct child widgets and the chip holder must all be transparent; one
    // opaque layer would hide the page colour.
    s += QStringLiteral("QScrollArea#filterChipScroll, QScrollArea#filterChipScroll > QWidget, "
                        "QWidget#filterChips { background: transparent; border: none; }\n");
    s += QStringLiteral("QLineEdit[purchaseRole=\"search\"], QComboBox[purchaseRole=\"filter\"], "
                        "QPushButton[purchaseRole=\"dateButton\"] { background: %1; border: 1px "
                        "solid %2; border-radius: 8px; padding: 0 10px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    s += theme::offFieldRule(QStringLiteral("QComboBox[purchaseRole=\"filter\"]"));
    // Overrides parts of the date button's base rule above: border-color changes only the colour
    // and leaves the 1px solid line. The fill is indigo at 0.10 over white, so it is opaque.
    s += QStringLiteral("QPushButton[purchaseRole=\"dateButton\"][active=\"true\"] { background: "
                        "%1; color: %2; font-weight: 600; border-color: %2; }\n")
             .arg(tint(indigo, dateTint).name(), hex(indigo));
    s += QStringLiteral("QFrame[purchaseRole=\"chip\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 14px; }\n")
             .arg(hex(white), hex(divider));
    s += QStringLiteral("QFrame[purchaseRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[purchaseRole=\"greyCard\"] { background: %1; border: none; "
                        "border-radius: %2px; }\n")
             .arg(hex(lightGrey))
             .arg(cardRadius);
    s += QStringLiteral("QPushButton[purchaseRole=\"danger\"] { background: %1; color: %2; "
                        "border: none; border-radius: 8px; padding: 8px 16px; }\n")
             .arg(hex(red), hex(white));
    s += QStringLiteral("QPushButton[purchaseRole=\"reverse\"] { background: %1; color: %2; "
                        "border: none; border-radius: 8px; padding: 8px 16px; font-weight: 600; }\n"
                        "QPushButton[purchaseRole=\"reverse\"]:disabled { background: %3; }\n")
             .arg(hex(deepOrange), hex(white), tint(deepOrange, 0.55).name());
    s += QStringLiteral("QPushButton[purchaseRole=\"fab\"] { background: %1; color: %2; border: "
                        "none; border-radius: 22px; padding: 10px 20px; font-weight: 600; }\n")
             .arg(color(theme::primary).name(), hex(white));
    // Tinted boxes of the reversal sheet, by tone.
    const QList<QPair<QString, QRgb>> tones{{QStringLiteral("red"), red},
                                            {QStringLiteral("indigo"), indigo},
                                            {QStringLiteral("blueGrey"), blueGrey},
                                            {QStringLiteral("orange"), orange},
                                            {QStringLiteral("teal"), teal}};
    // Makes one rule for each tone. A tinted frame needs both properties, and a tone that is not
    // in the list matches no rule here and gets no fill.
    for (const auto &tone : tones)
        s += QStringLiteral("QFrame[purchaseRole=\"tinted\"][tone=\"%1\"] { background: %2; "
                            "border: none; border-radius: 8px; }\n")
                 .arg(tone.first, tint(tone.second, bannerTint).name());
    s += QStringLiteral("QWidget[purchaseRole=\"sheet\"] { background: %1; }\n").arg(hex(white));
    return s;
}

QString appBarSheet(const QColor &background, bool bottomLine)
{
    // name() without a format leaves out the alpha, so the bar is opaque whatever background
    // holds. The block stays open until the closing brace is added below; further declarations
    // belong before it.
    QString sheet = QStringLiteral("PurchaseAppBar { background: %1; ").arg(background.name());
    if (bottomLine)
        sheet += QStringLiteral("border-bottom: 1px solid %1; ").arg(color(divider).name());
    sheet += QLatin1Char('}');
    return sheet;
}

} // namespace purchase_look
