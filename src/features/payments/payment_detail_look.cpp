/*
 * Gives payment statuses their colours and chip style, and builds the style sheet that selects
 * widgets by "paymentRole". The chip starts from statusColor and derives both its text colour and
 * its paler background from that one value, so the two stay matched.
 */
#include "features/payments/payment_detail_look.h"

#include "features/payments/payment_status_colors.h"

#include <QFontMetrics>

namespace payment_detail_look {

using purchase_look::color;
using purchase_look::tint;

QRgb statusColor(const QString &status)
{
    // The colours are matched by position, and all are plain QRgb values, so a swapped pair would
    // compile and show the wrong colour.
    return paymentStatusColor(status, {approved, pending, rejected, reversed, otherStatus});
}

pill::Style statusChipStyle(const QString &status, const QFont &font)
{
    const QRgb c = statusColor(status);
    pill::Style style;
    style.foreground = color(c);
    style.background = tint(c, chipTint);
    style.padding = 10;
    // The font must be the one the chip's text is drawn with: a font 15 px high gives a chip of 21
    // px, and a larger one would be cut.
    style.height = QFontMetrics(font).height() + 6; // 3 px above and below the text
    style.radius = chipRadius;
    return style;
}

QString styleSheet()
{
    const auto hex = [](QRgb c) { return color(c).name(); };
    QString s;
    s += QStringLiteral("QWidget[paymentRole=\"sheet\"] { background: %1; }\n")
             .arg(hex(purchase_look::white));
    s += QStringLiteral("QFrame[paymentRole=\"handle\"] { background: %1; border: none; "
                        "border-radius: %2px; }\n")
             .arg(hex(handle))
             .arg(handleHeight / 2);
    s += QStringLiteral("QFrame[paymentRole=\"divider\"] { background: %1; border: none; }\n")
             .arg(hex(purchase_look::divider));
    // One argument fills each %1, so text and outline share the colour; %2 is the hover fill.
    s += QStringLiteral("QPushButton[paymentRole=\"reverse\"] { background: transparent; color: "
                        "%1; border: 1px solid %1; border-radius: 8px; padding: 0 16px; "
                        "font-weight: 600; }\n"
                        "QPushButton[paymentRole=\"reverse\"]:hover { background: %2; }\n")
             .arg(hex(reverseColor), tint(reverseColor, purchase_look::bannerTint).name());
    s += QStringLiteral("QWidget[paymentRole=\"viewer\"], QGraphicsView[paymentRole=\"viewer\"] "
                        "{ background: %1; border: none; }\n")
             .arg(hex(viewerBackground));
    s += QStringLiteral("QLabel[paymentRole=\"viewerText\"] { color: %1; }\n")
             .arg(hex(purchase_look::white));
    return s;
}

} // namespace payment_detail_look
