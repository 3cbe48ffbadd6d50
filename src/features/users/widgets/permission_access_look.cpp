#include "features/users/widgets/permission_access_look.h"

#include <QHash>

namespace permission_look {

QColor portalColor(const QString &portal)
{
    if (portal == u"HRMS")
        return QColor::fromRgba(hrms);
    if (portal == u"LMS")
        return QColor::fromRgba(lms);
    return QColor::fromRgba(crm);
}

QString portalIcon(const QString &portal)
{
    if (portal == u"HRMS")
        return QStringLiteral("badge");
    if (portal == u"LMS")
        return QStringLiteral("school");
    return QStringLiteral("work");
}

QString areaIcon(const QString &key)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("customers"), QStringLiteral("people")},
        {QStringLiteral("sales"), QStringLiteral("trending_up")},
        {QStringLiteral("purchases"), QStringLiteral("shopping_bag")},
        {QStringLiteral("payments"), QStringLiteral("account_balance_wallet")},
        {QStringLiteral("stock"), QStringLiteral("inventory_2")},
        {QStringLiteral("transfers"), QStringLiteral("local_shipping")},
        {QStringLiteral("recovery"), QStringLiteral("find_in_page")},
        {QStringLiteral("accounts"), QStringLiteral("bar_chart")},
        {QStringLiteral("corrections"), QStringLiteral("undo")},
        {QStringLiteral("catalogue"), QStringLiteral("category")},
        {QStringLiteral("admin"), QStringLiteral("admin_panel_settings")},
        {QStringLiteral("access"), QStringLiteral("admin_panel_settings")},
        {QStringLiteral("workplace"), QStringLiteral("mail")},
        {QStringLiteral("pipeline"), QStringLiteral("filter_alt")},
        {QStringLiteral("campaigns"), QStringLiteral("campaign")},
        {QStringLiteral("messaging"), QStringLiteral("chat_bubble")},
        {QStringLiteral("onboarding"), QStringLiteral("how_to_reg")},
        {QStringLiteral("team"), QStringLiteral("groups")},
        {QStringLiteral("workforce"), QStringLiteral("badge")},
        {QStringLiteral("attendance"), QStringLiteral("fingerprint")},
        {QStringLiteral("leave"), QStringLiteral("event_busy")},
        {QStringLiteral("money"), QStringLiteral("payments")},
        {QStringLiteral("recruitment"), QStringLiteral("person_search")},
        {QStringLiteral("performance"), QStringLiteral("insights")},
        {QStringLiteral("tasks_docs"), QStringLiteral("task_alt")},
        {QStringLiteral("assets"), QStringLiteral("devices")},
    };
    if (key.isEmpty())
        return QStringLiteral("apps");
    return icons.value(key, QStringLiteral("more_horiz"));
}

QString badgeSheet(const QColor &color)
{
    QColor fill = color;
    fill.setAlphaF(0.12);
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; "
                          "padding: 1px 6px; font-size: 10.5px; font-weight: 600; }")
        .arg(color.name(), fill.name(QColor::HexArgb));
}

QString chipSheet(const QColor &color, bool selected)
{
    QColor border = color;
    border.setAlphaF(0.35);
    if (selected)
        return QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1; "
                              "border-radius: 14px; padding: 4px 12px; font-weight: 600; }")
            .arg(color.name());
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                          "border-radius: 14px; padding: 4px 12px; }")
        .arg(QColor::fromRgba(ink).name(), border.name(QColor::HexArgb));
}

} // namespace permission_look
