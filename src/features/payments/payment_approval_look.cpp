/*
 * Builds the colours, fonts, labels and style sheet from the constants of the header. color and
 * font are the base that label, tint and styleSheet draw on, so a change there reaches all of
 * them. The sheet picks widgets by the dynamic property "approvalRole"; a widget without a listed
 * value, or of another class than the selector names, keeps its usual look.
 */
#include "features/payments/payment_approval_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"

#include <QLabel>

namespace payment_approval_look {

QColor color(QRgb argb)
{
    // fromRgba keeps the alpha byte, whereas the QColor constructor that takes a QRgb ignores it
    // and gives an opaque colour.
    return QColor::fromRgba(argb);
}

QColor tint(QRgb argb, qreal opacity)
{
    return theme::tintOver(color(argb), opacity);
}

QFont font(int nominalPx, int weight)
{
    QFont f(AppTheme::sansFamily());
    // The nominal size goes through the theme's text scale here, so callers pass unscaled pixels;
    // scaling beforehand would apply it twice.
    f.setPixelSize(theme::textPx(nominalPx));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The parent owns the label; with a null parent the caller does, until a layout or widget adopts
// it. The colour parameter is called c because the name color would hide the function used in the
// body.
QLabel *label(const QString &text, QRgb c, int nominalPx, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like HTML would be rendered as
    // markup instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(nominalPx, weight));
    // Only the text role of the label's own palette changes. A style sheet rule that sets a colour
    // for the label, such as those for "badge" and "chip", takes precedence over it.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color(c));
    l->setPalette(p);
    return l;
}

QRgb statusColor(const QString &status)
{
    // The comparison is exact and case-sensitive: "Approved" ends up grey, like an empty status.
    if (status == QLatin1String("PENDING"))
        return amber;
    if (status == QLatin1String("APPROVED"))
        return green;
    if (status == QLatin1String("REJECTED"))
        return red;
    return grey;
}

QString styleSheet()
{
    // Writes #AARRGGBB, so the alpha byte survives: amber becomes #ffffa000. The tints below use
    // plain name(), which writes #RRGGBB and carries no alpha.
    const auto hex = [](QRgb c) { return color(c).name(QColor::HexArgb); };
    QString s;
    s += QStringLiteral("QWidget[approvalRole=\"page\"] { background: %1; }\n").arg(hex(lightGrey));
    s += QStringLiteral("QFrame[approvalRole=\"band\"] { background: %1; border-radius: %2px; }\n")
             .arg(hex(indigo))
             .arg(cardRadius);
    // 46 of 255 is about 18 % white, which lets the band's indigo show through behind the
    // segments.
    s += QStringLiteral("QFrame[approvalRole=\"segments\"] { background: rgba(255, 255, 255, 46); "
                        "border-radius: 10px; }\n");
    // The checked state swaps the pair: %1 (white) is the text colour at first and the fill when
    // checked, and %2 (indigo) becomes the text.
    s += QStringLiteral("QPushButton[approvalRole=\"segment\"] { background: transparent; color: "
                        "%1; border: none; border-radius: 8px; padding: 6px; font-weight: 600; }\n"
                        "QPushButton[approvalRole=\"segment\"]:checked { background: %1; color: "
                        "%2; }\n")
             .arg(hex(white), hex(indigo));
    s += QStringLiteral("QLineEdit[approvalRole=\"search\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 10px; padding: 0 10px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    // The first arg call fills %1 and %2; the next fills the lowest marker left, %3, with the
    // radius 12. The order of the calls therefore matters.
    s += QStringLiteral("QFrame[approvalRole=\"card\"] { background: %1; border: 1px solid %2; "
                        "border-radius: %3px; }\n")
             .arg(hex(white), hex(divider))
             .arg(cardRadius);
    s += QStringLiteral("QFrame[approvalRole=\"note\"] { background: %1; border-radius: 8px; }\n")
             .arg(hex(noteFill));
    s += QStringLiteral("QLabel[approvalRole=\"badge\"] { background: %1; color: %2; "
                        "border-radius: 9px; padding: 2px 8px; }\n")
             .arg(tint(indigo, 0.12).name(), hex(indigo));
    s += QStringLiteral("QLabel[approvalRole=\"chip\"] { background: %1; color: %2; border: 1px "
                        "solid %3; border-radius: 10px; padding: 2px 8px; }\n")
             .arg(tint(amber, 0.15).name(), hex(ink), hex(amber));
    s += QStringLiteral("QLineEdit[approvalRole=\"field\"] { background: %1; border: 1px solid %2; "
                        "border-radius: 8px; padding: 4px 8px; color: %3; }\n")
             .arg(hex(white), hex(divider), hex(ink));
    // Both buttons share the first rule, so the white text also holds when disabled; the :disabled
    // rules replace just the fill, with the same colour at 0.45.
    s += QStringLiteral("QPushButton[approvalRole=\"approve\"], QPushButton[approvalRole="
                        "\"reject\"] { color: %1; border: none; border-radius: 8px; padding: 8px "
                        "20px; font-weight: 700; }\n"
                        "QPushButton[approvalRole=\"approve\"] { background: %2; }\n"
                        "QPushButton[approvalRole=\"reject\"] { background: %3; }\n"
                        "QPushButton[approvalRole=\"approve\"]:disabled { background: %4; }\n"
                        "QPushButton[approvalRole=\"reject\"]:disabled { background: %5; }\n")
             .arg(hex(white), hex(green), hex(red), tint(green, 0.45).name(),
                  tint(red, 0.45).name());
    s += QStringLiteral("QToolButton[approvalRole=\"thumb\"] { background: %1; border: 1px solid "
                        "%2; border-radius: 6px; padding: 0; }\n")
             .arg(hex(lightGrey), hex(divider));
    return s;
}

} // namespace payment_approval_look
