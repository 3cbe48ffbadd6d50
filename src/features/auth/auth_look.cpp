/*
 * Assembles one Qt style sheet from theme and auth_look constants. Its rules find widgets by
 * object name, such as #loginCard, or by a dynamic property, such as authField, so a widget gets
 * its look only if it carries the matching name or property. The text is built on first use and
 * shared afterwards.
 */
#include "features/auth/auth_look.h"

#include "core/theme/theme_css.h"

namespace auth_look {

namespace {

// Each arg call fills the lowest numbered placeholder still left, so the order of the calls must
// follow the numbers in the text and not the order in which they appear there.
QString build()
{
    using namespace theme;
    QString s;
    s += QStringLiteral("#loginCard { background: %1; border-radius: %2px; }\n")
             .arg(css(surface))
             .arg(cardRadius);
    s += QStringLiteral("#logoTile { background: %1; border-radius: %2px; }\n")
             .arg(css(surface))
             .arg(logoTileRadius);
    s += QStringLiteral("#brandTitle { color: %1; }\n#brandTagline { color: %2; }\n")
             .arg(css(textPrimary), css(textSecondary));
    s += QStringLiteral("#loginTitle { color: %1; }\n#loginSubtitle { color: %2; }\n")
             .arg(css(textPrimary), css(textSecondary));

    // Here min-height covers the content without the border, so both borders are taken off the
    // height: with a border of 1 the content gets 50 and the whole field is 52.
    s += QStringLiteral("QLineEdit[authField=\"true\"] { background: %1; border: %2px solid %3; "
                        "border-radius: %4px;"
                        " padding: 0 8px; min-height: %5px; color: %6; }\n")
             .arg(css(fieldFill))
             .arg(borderWidth)
             .arg(css(fieldBorder))
             .arg(controlRadius)
             .arg(fieldHeight - 2 * borderWidth)
             .arg(css(textPrimary));
    s += QStringLiteral("QLineEdit[authField=\"true\"]:focus { border: %1px solid %2; }\n")
             .arg(focusBorderWidth)
             .arg(css(primary));

    s += QStringLiteral(
             "#signInButton { background: %1; color: %2; border: none; border-radius: %3px;"
             " min-height: %4px; font-weight: %5; font-size: %6px; }\n")
             .arg(css(primary), css(onPrimary))
             .arg(controlRadius)
             .arg(signInHeight)
             .arg(weightSemiBold)
             .arg(buttonTextSize);
    // The fill stays the same when disabled, so the button keeps its colour while a sign-in runs.
    s += QStringLiteral("#signInButton:disabled { background: %1; }\n").arg(css(primary));
    s += QStringLiteral("#forgotPasswordButton { background: transparent; border: none; color: %1; "
                        "padding: %2px %3px; }\n")
             .arg(css(primary))
             .arg(textButtonPaddingV)
             .arg(textButtonPaddingH);

    s += QStringLiteral("#portalToggle { background: %1; border-radius: %2px; }\n")
             .arg(css(toggleTrack))
             .arg(toggleRadius);
    // The pill lies inside the track, so its corner is tighter: 14 - 4 / 2 gives 12.
    s += QStringLiteral("#portalPill { background: %1; border-radius: %2px; }\n")
             .arg(css(surface))
             .arg(toggleRadius - toggleInset / 2);
    s += QStringLiteral("QPushButton[portalSegment=\"true\"] { background: transparent; border: "
                        "none; color: %1;"
                        " font-weight: %2; }\n")
             .arg(css(toggleText))
             .arg(weightRegular);
    // Overrides the colour and weight of the plain segment rule above; the transparent background
    // still comes from there.
    s += QStringLiteral(
             "QPushButton[portalSegment=\"true\"]:checked { color: %1; font-weight: %2; }\n")
             .arg(css(primary))
             .arg(weightBold);

    s += QStringLiteral(
             "#savedLogins { background: %1; border: %2px solid %3; border-radius: %4px; }\n")
             .arg(css(surface))
             .arg(borderWidth)
             .arg(css(fieldBorder))
             .arg(controlRadius);

    // The first colour fills both uses of %1, the text and the border.
    s += QStringLiteral("QPushButton[downloadButton=\"true\"] { background: transparent; color: %1;"
                        " border: 2px solid %1; border-radius: %2px; padding: %3px %4px; }\n")
             .arg(css(primary))
             .arg(controlRadius)
             .arg(textButtonPaddingV)
             .arg(textButtonPaddingH);
    s += QStringLiteral(
             "#downloadDividerLine { background: %1; }\n#downloadDividerText { color: %2; }\n")
             .arg(css(dividerColor), css(textSecondary));

    s += QStringLiteral("QDialog[authDialog=\"true\"] { background: %1; }\n").arg(css(surface));
    s += QStringLiteral("QLabel[authNote=\"true\"] { color: %1; font-size: %2px; }\n")
             .arg(css(textSecondary))
             .arg(bodySmallSize);
    s += QStringLiteral("QLabel[authCaption=\"true\"] { color: %1; }\n").arg(css(textSecondary));
    return s;
}

} // namespace

const QString &styleSheet()
{
    // Initialised by the first call only; the reference stays valid until the program ends, and
    // later calls do no formatting.
    static const QString sheet = build();
    return sheet;
}

QString transparentScrollSheet()
{
    return QStringLiteral("QScrollArea { background: transparent; }");
}

} // namespace auth_look
