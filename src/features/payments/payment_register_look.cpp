/*
 * Chooses the colours of status and payee chips by their text and builds the register's style
 * sheet. The sheet sets the pill's shape and weight but no colour, so a pill's colours have to be
 * set apart from it.
 */
#include "features/payments/payment_register_look.h"

#include "core/theme/theme_css.h"
#include "features/payments/payment_status_colors.h"

namespace payment_register_look {

QRgb statusColor(const QString &status)
{
    // Filled by position: the order approved, pending, rejected, reversed, other must stay.
    return paymentStatusColor(status, {approved, pending, rejected, reversed, otherStatus});
}

QRgb payeeColor(const QString &payeeKind)
{
    // Compares whole texts with their case, so "vendor payment" gets the colour for other payees,
    // as an empty text does.
    if (payeeKind == QLatin1String("Vendor Payment"))
        return vendorPayment;
    if (payeeKind == QLatin1String("Associate Payment"))
        return associatePayment;
    if (payeeKind == QLatin1String("TDS Payment"))
        return tdsPayment;
    if (payeeKind == QLatin1String("Stamp Duty"))
        return stampDuty;
    if (payeeKind == QLatin1String("Client Receipt"))
        return clientReceipt;
    return otherPayee;
}

QString styleSheet()
{
    const auto hex = [](QRgb argb) { return color(argb).name(); };
    // The chip's active="true" rules depend on a dynamic property. Qt does not restyle a widget
    // when such a property changes, so it must be polished again after a switch. The arg call
    // binds before the +, so the rule appended for the combo box is not searched for markers.
    return QStringLiteral(
               "[paymentRole=\"page\"] { background: %1; }"
               "QFrame[paymentRole=\"card\"] { background: %2; border: 1px solid %3;"
               " border-radius: 12px; }"
               "QLineEdit[paymentRole=\"search\"] { border: 1px solid %3; border-radius: 8px;"
               " padding: 0 8px; background: %2; color: %4; }"
               "QLineEdit[paymentRole=\"search\"]:focus { border: 1px solid %5; }"
               "QToolButton[paymentRole=\"chip\"], QComboBox[paymentRole=\"chip\"] {"
               " border: 1px solid %3; border-radius: 16px; padding: 0 10px; background: %2;"
               " color: %4; }"
               "QToolButton[paymentRole=\"chip\"][active=\"true\"],"
               " QComboBox[paymentRole=\"chip\"][active=\"true\"] {"
               " border: 1px solid %5; color: %5; font-weight: bold; }"
               "QLabel[paymentRole=\"pill\"] { border-radius: 12px; padding: 4px 10px;"
               " font-weight: 600; }"
               "QLabel[paymentRole=\"help\"] { color: %6; }")
               .arg(hex(page), hex(card), hex(divider), hex(ink), hex(indigo), hex(muted)) +
           theme::offFieldRule(QStringLiteral("QComboBox[paymentRole=\"chip\"]"));
}

} // namespace payment_register_look
