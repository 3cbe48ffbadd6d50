/*
 * Turns badge texts, category keys and a chip's selected state into the colours, icon names and
 * style sheets that the access screens draw with. The functions are independent of each other and
 * change no shared state; the one table they use is constant. Unknown badges and categories get a
 * neutral fallback instead of an error.
 */
#include "features/access/widgets/access_look.h"

#include <QHash>

namespace access_look {

QColor tint(QRgb rgb, qreal alpha)
{
    QColor c = QColor::fromRgba(rgb);
    // Replaces the alpha already in rgb rather than multiplying it: tint(red, 0.1) is D32F2F at
    // about 10% opacity, although the constant itself is opaque.
    c.setAlphaF(float(alpha));
    return c;
}

// Matches the exact, case-sensitive display text, so a badge reworded elsewhere silently drops to
// the blue-grey default until it is changed here too.
QRgb badgeTone(const QString &badge)
{
    if (badge == QLatin1String("High risk") || badge == QLatin1String("Removing"))
        return red;
    if (badge == QLatin1String("Medium"))
        return orange;
    if (badge == QLatin1String("No effect"))
        return grey;
    if (badge == QLatin1String("Admin needs tick"))
        return indigo;
    if (badge == QLatin1String("Adding"))
        return green;
    return blueGrey; // "Menu only" and the Included badge
}

QString categoryIcon(const QString &key)
{
    // Built once on the first call and only read afterwards, which matters because views may ask
    // for icons often.
    static const QHash<QString, QString> icons{
        {QStringLiteral("customers"), QStringLiteral("people_alt_outlined")},
        {QStringLiteral("sales"), QStringLiteral("trending_up")},
        {QStringLiteral("purchases"), QStringLiteral("shopping_bag_outlined")},
        {QStringLiteral("payments"), QStringLiteral("account_balance_wallet_outlined")},
        {QStringLiteral("stock"), QStringLiteral("inventory_2_outlined")},
        {QStringLiteral("transfers"), QStringLiteral("local_shipping_outlined")},
        {QStringLiteral("recovery"), QStringLiteral("find_in_page_outlined")},
        {QStringLiteral("accounts"), QStringLiteral("bar_chart")},
        {QStringLiteral("corrections"), QStringLiteral("undo")},
        {QStringLiteral("catalogue"), QStringLiteral("category_outlined")},
        {QStringLiteral("admin"), QStringLiteral("admin_panel_settings_outlined")},
        {QStringLiteral("workplace"), QStringLiteral("mail_outline")},
        {QStringLiteral("pipeline"), QStringLiteral("filter_alt_outlined")},
        {QStringLiteral("campaigns"), QStringLiteral("campaign_outlined")},
        {QStringLiteral("messaging"), QStringLiteral("chat_outlined")},
        {QStringLiteral("onboarding"), QStringLiteral("how_to_reg_outlined")},
        {QStringLiteral("team"), QStringLiteral("groups_outlined")},
        {QStringLiteral("access"), QStringLiteral("admin_panel_settings_outlined")},
        {QStringLiteral("workforce"), QStringLiteral("badge_outlined")},
        {QStringLiteral("attendance"), QStringLiteral("fingerprint")},
        {QStringLiteral("leave"), QStringLiteral("event_busy_outlined")},
        {QStringLiteral("money"), QStringLiteral("payments_outlined")},
        {QStringLiteral("recruitment"), QStringLiteral("person_search_outlined")},
        {QStringLiteral("performance"), QStringLiteral("insights_outlined")},
        {QStringLiteral("tasks_docs"), QStringLiteral("task_alt")},
        {QStringLiteral("assets"), QStringLiteral("devices_other_outlined")},
    };
    // Null has to be tested before the lookup: it means all categories, and the table has no entry
    // for it, so it would otherwise get the icon for unknown keys. An empty but non-null key does
    // count as unknown.
    if (key.isNull())
        return QStringLiteral("apps");
    return icons.value(key, QStringLiteral("keyboard_control"));
}

// Both variants keep the same border width, radius and padding, so a chip does not change size
// when its selection flips. The selector names both button classes, so one sheet serves either
// kind.
QString chipStyle(bool selected)
{
    // name() gives the colour as #rrggbb without alpha, and the single arg() fills both places
    // marked %1, background and border.
    const QColor a = QColor::fromRgba(accent);
    if (selected)
        return QStringLiteral(
                   "QPushButton,QToolButton{background:%1;color:white;border:1px solid %1;"
                   "border-radius:14px;padding:4px 12px;}")
            .arg(a.name());
    return QStringLiteral("QPushButton,QToolButton{background:white;color:#424242;border:1px solid "
                          "#E0E0E0;border-radius:14px;padding:4px 12px;}");
}

} // namespace access_look
