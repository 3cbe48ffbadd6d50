/*
 * Builds the menu as JSON by walking a literal tree and testing its entries' permission codes.
 * lmsMenusForRole takes the tree from fixedTree, isShown decides entry by entry through LmsAccess,
 * and group wraps again the entries that are left. No result is kept, so a caller has to ask again
 * once LmsAccess holds another set or the role changes. Leaves and groups are told apart by the
 * presence of "route" alone, a rule that leaf and group have to keep.
 */
#include "features/lms/lms_menus.h"

#include "core/session/lms_access.h"
#include "core/session/role_helper.h"

#include <QJsonObject>

namespace {

// These keys are shared by the builders and the filter. A key spelt differently in one of them
// would read as an absent value, and an absent permission counts as shown.
const QString kName = QStringLiteral("name");
const QString kRoute = QStringLiteral("route");
const QString kPerm = QStringLiteral("perm");
const QString kChildren = QStringLiteral("children");

// An empty perm is stored as JSON null, which isShown lets through; this keeps Home and Dashboard
// in the menu whatever the user holds.
QJsonObject leaf(const QString &name, const QString &route, const QString &perm = {})
{
    return QJsonObject{{kName, name},
                       {kRoute, route},
                       {kPerm, perm.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(perm)},
                       {kChildren, QJsonArray()}};
}

// Carries no route, since lmsMenusForRole knows a group by that gap; with one it would be filtered
// as a leaf and its children left untested.
QJsonObject group(const QString &name, const QJsonArray &children)
{
    return QJsonObject{{kName, name}, {kChildren, children}};
}

// The order here is the order the menu keeps. A route has to be a key of the table in
// lms_route_table.cpp, or "/dashboard", which is resolved apart; any other has no target and opens
// the update notice instead of a page.
QJsonArray fixedTree(bool ownLabels)
{
    return QJsonArray{
        leaf(QStringLiteral("Home"), QStringLiteral("/home")),
        leaf(QStringLiteral("Dashboard"), QStringLiteral("/dashboard")),
        leaf(ownLabels ? QStringLiteral("My Leads") : QStringLiteral("Leads"),
             QStringLiteral("/leads"), QStringLiteral("leads")),
        leaf(QStringLiteral("Lead Insights"), QStringLiteral("/lead-insights"),
             QStringLiteral("lead_insights")),
        leaf(ownLabels ? QStringLiteral("My Follow-ups") : QStringLiteral("Follow-ups"),
             QStringLiteral("/followups"), QStringLiteral("followups")),
        leaf(ownLabels ? QStringLiteral("My Meetings") : QStringLiteral("Meetings"),
             QStringLiteral("/meetings"), QStringLiteral("meetings")),
        group(QStringLiteral("Campaigns"),
              {leaf(QStringLiteral("Campaigns"), QStringLiteral("/campaigns"),
                    QStringLiteral("campaigns")),
               leaf(QStringLiteral("Campaign Management"), QStringLiteral("/campaign-management"),
                    QStringLiteral("campaigns:edit"))}),
        leaf(QStringLiteral("Targets"), QStringLiteral("/targets"), QStringLiteral("targets")),
        group(QStringLiteral("WhatsApp API"),
              {leaf(QStringLiteral("WhatsApp Inbox"), QStringLiteral("/whatsapp-inbox"),
                    QStringLiteral("whatsapp_inbox")),
               leaf(QStringLiteral("WhatsApp Templates"), QStringLiteral("/whatsapp-templates"),
                    QStringLiteral("whatsapp_templates")),
               leaf(QStringLiteral("WhatsApp Broadcasts"), QStringLiteral("/whatsapp-broadcasts"),
                    QStringLiteral("whatsapp_broadcasts")),
               leaf(QStringLiteral("WhatsApp Control"), QStringLiteral("/whatsapp-control"),
                    QStringLiteral("whatsapp_control"))}),
        group(
            QStringLiteral("Email"),
            {leaf(QStringLiteral("Email Templates"), QStringLiteral("/email-templates"),
                  QStringLiteral("email_templates")),
             leaf(QStringLiteral("Mail"), QStringLiteral("/mailbox"), QStringLiteral("mailbox"))}),
        group(QStringLiteral("Onboarding"),
              {leaf(QStringLiteral("LMS Onboarding List"), QStringLiteral("/lms-onboarding"),
                    QStringLiteral("onboarding")),
               leaf(QStringLiteral("Pending"), QStringLiteral("/pending-clients"),
                    QStringLiteral("onboarding_clients")),
               leaf(QStringLiteral("Approved"), QStringLiteral("/approved-clients"),
                    QStringLiteral("onboarding_clients")),
               leaf(QStringLiteral("Onboarded BAs"), QStringLiteral("/onboarded-bas"),
                    QStringLiteral("onboarded_bas"))}),
        group(QStringLiteral("Team"),
              {leaf(QStringLiteral("My Team"), QStringLiteral("/team"), QStringLiteral("team")),
               leaf(QStringLiteral("Pipeline"), QStringLiteral("/pipeline"),
                    QStringLiteral("pipeline")),
               leaf(QStringLiteral("Calls"), QStringLiteral("/calls"), QStringLiteral("calls"))}),
        leaf(QStringLiteral("Associate Search"), QStringLiteral("/ba-search"),
             QStringLiteral("ba_search")),
    };
}

} // namespace

// Splits at the first colon: "campaigns:edit" asks for module "campaigns" with action "edit",
// while "leads" has no colon and asks for "leads" with "view".
bool lms_menus::isShown(const QJsonValue &perm)
{
    if (!perm.isString())
        return true;
    const QString code = perm.toString();
    const qsizetype colon = code.indexOf(QLatin1Char(':'));
    const QString module = colon < 0 ? code : code.left(colon);
    QString action = QStringLiteral("view");
    if (colon >= 0) {
        // The second piece only: "a:b:c" acts as "a:b".
        const QString rest = code.mid(colon + 1);
        action = rest.section(QLatin1Char(':'), 0, 0);
    }
    return LmsAccess::can(module, action);
}

QJsonArray lmsMenusForRole(const QString &role)
{
    const QJsonArray tree = fixedTree(RoleHelper::isUser(role));
    QJsonArray menus;
    for (const QJsonValue &value : tree) {
        const QJsonObject item = value.toObject();
        const QJsonArray children = item.value(kChildren).toArray();
        if (!item.contains(kRoute)) {
            QJsonArray shown;
            for (const QJsonValue &child : children) {
                if (lms_menus::isShown(child.toObject().value(kPerm)))
                    shown.append(child);
            }
            // With only "calls" held, the Team group shrinks to its Calls leaf, which takes the
            // group's place. "onboarding_clients" guards both Pending and Approved, so holding it
            // alone leaves two entries and the Onboarding group stays.
            if (shown.size() == 1)
                menus.append(shown.first());
            else if (shown.size() > 1)
                menus.append(group(item.value(kName).toString(), shown));
            // Skips the leaf test below: a group has no perm, so it would pass isShown and be
            // added a second time, unfiltered.
            continue;
        }
        if (lms_menus::isShown(item.value(kPerm)))
            menus.append(item);
    }
    return menus;
}
