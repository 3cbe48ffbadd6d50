/*
 * Maps approval kinds and statuses to colours, and builds the one style sheet that the inbox and
 * the report share. The small helpers feed each other: tint and label both go through color, and
 * label goes through font, so a change to either reaches the labels as well. styleSheet matches
 * widgets by the inboxRole property rather than by class, so a widget gets its look by carrying
 * the right role. No state is kept, and each call to styleSheet builds the text anew.
 */
#include "features/approvals/approvals_inbox_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"


namespace approvals_inbox_look {

// Uses fromRgba so that the top byte counts as alpha. The tones must therefore carry it, as in
// 0xFF5E35B1; a value written without the leading FF would come out fully transparent.
QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

QColor tint(QRgb argb, qreal opacity)
{
    return theme::tintOver(color(argb), opacity);
}

QFont font(int nominalPx, int weight)
{
    return theme::sansFont(theme::textPx(nominalPx), weight);
}

QLabel *label(const QString &text, QRgb c, int nominalPx, int weight, QWidget *parent)
{
    return theme::plainLabel(text, color(c), font(nominalPx, weight), parent);
}

// Codes match exactly, case included, so an empty or lower-case kind also ends in the deep purple
// fallback.
QRgb kindTone(const QString &kind)
{
    if (kind == QLatin1String("SALE"))
        return indigo;
    if (kind == QLatin1String("PURCHASE"))
        return teal;
    if (kind == QLatin1String("ONBOARDING"))
        return blueGrey;
    if (kind == QLatin1String("PROFILE_EDIT"))
        return darkCyan;
    if (kind == QLatin1String("STAMP_DUTY"))
        return brown;
    if (kind == QLatin1String("TDS"))
        return pink;
    return deepPurple;
}

// PENDING has no branch of its own: it shares orange with an empty or unknown status.
QRgb statusTone(const QString &status)
{
    if (status == QLatin1String("APPROVED") || status == QLatin1String("SETTLED"))
        return green;
    if (status == QLatin1String("REJECTED"))
        return red;
    return orange;
}

// Qt reads property selectors when it polishes a widget, so a widget whose inboxRole or chosen
// changes after it is shown must be unpolished and polished again to pick up the other rule.
QString styleSheet()
{
    // HexArgb writes #AARRGGBB, which keeps the alpha. The tints below use plain name(), which
    // drops it, so they have to be blended to an opaque colour already.
    const auto hex = [](QRgb c) { return color(c).name(QColor::HexArgb); };
    QString s;
    s += QStringLiteral("QWidget[inboxRole=\"page\"] { background: %1; }\n").arg(hex(page));
    // These two are matched by object name; being transparent, they let the background behind them
    // show through.
    s += QStringLiteral("QWidget#sidewaysViewport, QWidget#sidewaysContent { background: "
                        "transparent; }\n");
    s += QStringLiteral("QFrame[inboxRole=\"bar\"] { background: %1; border-bottom: 1px solid %2; }\n")
             .arg(hex(white), hex(border));
    s += QStringLiteral("QPushButton[inboxRole=\"chip\"] { background: %1; color: %2; border: 1px "
                        "solid %3; border-radius: 14px; padding: 4px 12px; }\n")
             .arg(hex(white), hex(ink), hex(border));
    // Sets just the colours; the border width, radius and padding still come from the unchecked
    // chip rule above. Text and outline share %2, so both turn to the brand colour.
    s += QStringLiteral("QPushButton[inboxRole=\"chip\"]:checked { background: %1; color: %2; "
                        "border-color: %2; }\n")
             .arg(tint(brand, 0.12).name(), hex(brand));
    s += QStringLiteral("QPushButton[inboxRole=\"segment\"] { background: %1; color: %2; border: "
                        "1px solid %3; padding: 5px 12px; }\n")
             .arg(hex(white), hex(grey), hex(border));
    s += QStringLiteral("QPushButton[inboxRole=\"segment\"]:checked { background: %1; color: %2; "
                        "border-color: %2; }\n")
             .arg(tint(brand, 0.12).name(), hex(brand));
    s += QStringLiteral("QPushButton[inboxRole=\"field\"] { background: %1; color: %2; border: 1px "
                        "solid %3; border-radius: 10px; padding: 6px 10px; text-align: left; }\n")
             .arg(hex(white), hex(ink), hex(border));
    s +=
        QStringLiteral("QPushButton[inboxRole=\"field\"][chosen=\"true\"] { font-weight: 600; }\n");
    // This rule and the :disabled one that follows have equal specificity, so the later one wins.
    // Keep that order, or a disabled field with nothing chosen would show this grey instead of the
    // disabled text colour.
    s += QStringLiteral("QPushButton[inboxRole=\"field\"][chosen=\"false\"] { color: %1; }\n")
             .arg(hex(lightGrey));
    // Off (its list has not come): a quiet fill and outline, the text greyed.
    s += QStringLiteral("QPushButton[inboxRole=\"field\"]:disabled { background: %1; color: %2; "
                        "border-color: %3; }\n")
             .arg(hex(theme::disabledFieldFill),
                  theme::color(ink, theme::disabledTextOpacity).name(QColor::HexArgb),
                  hex(theme::disabledFieldBorder));
    s += QStringLiteral("QPushButton[inboxRole=\"removable\"] { background: %1; color: %2; border: "
                        "none; border-radius: 13px; padding: 3px 10px; }\n")
             .arg(tint(brand, 0.10).name(), hex(brand));
    s += QStringLiteral("QFrame[inboxRole=\"banner\"] { background: %1; border-radius: 8px; }\n")
             .arg(hex(amberFill));
    s += QStringLiteral("QFrame[inboxRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 12px; }\n")
             .arg(hex(white), hex(border));
    s += QStringLiteral("QPushButton[inboxRole=\"fab\"] { background: %1; color: %2; border: none; "
                        "border-radius: 22px; padding: 10px 20px; font-weight: 600; }\n")
             .arg(hex(brand), hex(white));
    return s;
}

} // namespace approvals_inbox_look
