/*
 * Turns a portal's JSON menu tree into navigable entries, answers which item or group holds a
 * route, and opens routes as pages with an entrance animation. Menu values pass through readText,
 * so odd types become text instead of failing, and flattenMenus gives each entry its icon from an
 * ordered keyword table. crmNavPageRoute listens for the navigator's push signal, starts the
 * animation when its page appears, and then waits for the page to close. The snack bar helpers at
 * the end report a route that cannot be opened.
 */
#include "features/shell/models/crm_nav.h"

#include "core/widgets/effects.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/nav_look.h"

#include <QEasingCurve>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

namespace crm_nav {
namespace {

// One line of the icon table. Is compares the whole name, Any needs one of the needles somewhere
// in it, and All needs every one. Needles must be lower case, because the name is lowered before
// it gets here.
struct IconRule
{
    enum Kind { Is, Any, All };
    Kind kind;
    QStringList needles;
    QString icon;

    bool holds(const QString &name) const
    {
        switch (kind) {
        case Is:
            // Reads only the first needle, so an Is rule needs at least one and ignores others.
            return name == needles.first();
        case Any:
            return std::any_of(needles.begin(), needles.end(),
                               [&](const QString &n) { return name.contains(n); });
        case All:
            return std::all_of(needles.begin(), needles.end(),
                               [&](const QString &n) { return name.contains(n); });
        }
        return false;
    }
};

// Tried in order; the first rule that holds gives the icon. The order settles overlaps
// ("create user" before "user", "pipeline" before "pip").
const QList<IconRule> &iconRules()
{
    using R = IconRule;
    // Needles match inside words too, so a new rule can take names from those below it. "Team
    // Performance" gets insights because "performance" stands before "team", and "Campaign
    // Management" gets settings_suggest because the All rule stands before plain "campaign". Built
    // once, on first use.
    static const QList<IconRule> rules = {
        {R::Is, {"home"}, "home"},
        {R::Is, {"dashboard"}, "space_dashboard"},
        {R::Any, {"login as"}, "switch_account"},
        {R::Any, {"create user"}, "person_add_alt_1"},
        {R::Any, {"email management"}, "mark_email_read"},
        {R::Any, {"location"}, "location_on"},
        {R::Any, {"performance"}, "insights"},
        {R::Any, {"insight"}, "query_stats"},
        {R::Any, {"client connect"}, "connect_without_contact"},
        {R::Any, {"connect dashboard"}, "space_dashboard"},
        {R::Any, {"contact view"}, "visibility"},
        {R::Any, {"lead"}, "leaderboard"},
        {R::Any, {"status update"}, "update"},
        {R::Any, {"sign up"}, "list_alt"},
        {R::Any, {"courier"}, "local_shipping"},
        {R::Any, {"meeting"}, "groups_2"},
        {R::Any, {"follow"}, "schedule"},
        {R::Any, {"call"}, "call"},
        {R::Any, {"mail"}, "mail"},
        {R::Any, {"pipeline"}, "filter_alt"},
        {R::All, {"campaign", "management"}, "settings_suggest"},
        {R::Any, {"campaign"}, "campaign"},
        {R::Any, {"team", "hierarchy"}, "account_tree"},
        {R::Any, {"user", "client", "customer"}, "people_alt"},
        {R::Any, {"sale", "buy", "trade"}, "trending_up"},
        {R::Any, {"payment", "finance"}, "account_balance_wallet"},
        {R::Any, {"day book", "daybook"}, "auto_stories"},
        {R::Any, {"ledger"}, "menu_book"},
        {R::Any, {"statement"}, "receipt_long"},
        {R::Any, {"product", "inventory"}, "inventory_2"},
        {R::Any, {"vendor", "supplier"}, "storefront"},
        {R::Any, {"role", "admin", "master"}, "admin_panel_settings"},
        {R::Any, {"approval", "verify"}, "verified"},
        {R::Any, {"report", "analytics"}, "pie_chart"},
        {R::Any, {"recruit"}, "work"},
        {R::Any, {"onboard"}, "rocket_launch"},
        {R::Any, {"recovery"}, "restore_page"},
        {R::Any, {"offboard"}, "exit_to_app"},
        {R::Any, {"organi"}, "account_tree"},
        {R::Any, {"asset"}, "devices"},
        {R::Any, {"reimburse"}, "request_quote"},
        {R::Any, {"form", "request"}, "assignment"},
        {R::Any, {"employee doc"}, "folder_shared"},
        {R::Any, {"document", "polic"}, "description"},
        {R::Any, {"holiday"}, "celebration"},
        {R::Any, {"regulari"}, "edit_calendar"},
        {R::Any, {"missed"}, "running_with_errors"},
        {R::Any, {"payslip"}, "receipt"},
        {R::Any, {"kra", "kpi"}, "track_changes"},
        {R::Any, {"learning material"}, "local_library"},
        {R::Any, {"training"}, "event_note"},
        {R::Any, {"learning"}, "school"},
        {R::Any, {"pip"}, "trending_up"},
        {R::Any, {"position"}, "work_outline"},
        {R::Any, {"candidate"}, "person_search"},
        {R::Any, {"interview"}, "record_voice_over"},
        {R::Any, {"activity"}, "monitor_heart"},
        {R::Any, {"employee"}, "badge"},
        {R::Is, {"workforce"}, "badge"},
        {R::Any, {"department"}, "apartment"},
        {R::Any, {"designation"}, "military_tech"},
        {R::Any, {"attendance"}, "event_available"},
        {R::Any, {"leave"}, "beach_access"},
        {R::Any, {"salary", "payroll"}, "payments"},
        {R::Any, {"job"}, "work"},
        {R::Any, {"cycle"}, "insights"},
        {R::Any, {"goal"}, "flag"},
        {R::Any, {"review"}, "rate_review"},
        {R::Any, {"task"}, "checklist"},
        {R::Any, {"profile"}, "person"},
        {R::Any, {"access"}, "vpn_key"},
        {R::Any, {"my space"}, "now_widgets"},
    };
    return rules;
}

// Appended to each icon name, the fallback included, so the table holds the bare names.
const QString kRounded = QStringLiteral("_rounded");

} // namespace

// Objects and arrays become compact JSON, so a name sent as {"en":"Home"} reads as that same text.
// A missing key arrives as Undefined and gives an empty string, which callers treat as having no
// route or no name.
QString readText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return json::text(value);
    }
}

QJsonArray childrenOf(const QJsonValue &item)
{
    // Qt's conversions give an empty object or array for a value of another type, so a malformed
    // item simply has no children.
    return item.toObject().value(QStringLiteral("children")).toArray();
}

// Example: a group "Sales" with the child "Leads" at "/leads", followed by a top-level "Home" at
// "/home", gives Leads with group Sales and then Home with no group.
QList<NavEntry> flattenMenus(const QJsonArray &menus)
{
    const QString nameKey = QStringLiteral("name");
    const QString routeKey = QStringLiteral("route");
    QList<NavEntry> entries;
    for (const QJsonValue &itemValue : menus) {
        const QJsonObject item = itemValue.toObject();
        const QString name = readText(item.value(nameKey));
        const QString route = readText(item.value(routeKey));
        const QJsonArray children = childrenOf(itemValue);
        // Having children decides that an item is a group: its own route is then left out, even
        // when none of its children yields an entry. Children of children are not looked at.
        if (!children.isEmpty()) {
            for (const QJsonValue &childValue : children) {
                if (!childValue.isObject())
                    continue;
                const QJsonObject child = childValue.toObject();
                const QString childRoute = readText(child.value(routeKey));
                // Keeps the rule that an entry's route is never empty; a nested group without a
                // route is dropped here.
                if (childRoute.isEmpty())
                    continue;
                const QString childName = readText(child.value(nameKey));
                // The group is set even when the parent's name is empty, so an empty text means an
                // unnamed group and nullopt a top-level entry.
                entries.append(NavEntry{childName, childRoute, name, navIconForName(childName)});
            }
        } else if (!route.isEmpty()) {
            entries.append(NavEntry{name, route, std::nullopt, navIconForName(name)});
        }
    }
    return entries;
}

// "Create User" is lowered to "create user" and gives person_add_alt_1_rounded. "Home Page" fails
// the exact "home" rule, meets no other, and falls back to folder_rounded.
QString navIconForName(const QString &name)
{
    const QString lower = name.toLower();
    for (const IconRule &rule : iconRules()) {
        if (rule.holds(lower))
            return rule.icon + kRounded;
    }
    return QStringLiteral("folder") + kRounded;
}

// Searches depth first and stops at the first match. The comparison is exact, with no trimming or
// case folding. An item without a route reads as "", so an empty route matches it.
bool menuHoldsRoute(const QJsonValue &item, const QString &route)
{
    const QJsonObject o = item.toObject();
    if (readText(o.value(QStringLiteral("route"))) == route)
        return true;
    const QJsonValue children = o.value(QStringLiteral("children"));
    if (!children.isArray())
        return false;
    for (const QJsonValue &child : children.toArray()) {
        if (child.isObject() && menuHoldsRoute(child, route))
            return true;
    }
    return false;
}

// Looks below each top-level item at any depth, unlike flattenMenus, which stops at the second
// level. The group's own route is not compared, so a route found only on the group itself gives
// none.
std::optional<QString> groupHoldingRoute(const QJsonArray &menus, const QString &route)
{
    for (const QJsonValue &item : menus) {
        const QJsonValue children = item.toObject().value(QStringLiteral("children"));
        if (!children.isArray() || children.toArray().isEmpty())
            continue;
        for (const QJsonValue &child : children.toArray()) {
            if (child.isObject() && menuHoldsRoute(child, route)) {
                const QString name = readText(item.toObject().value(QStringLiteral("name")));
                // Ends the search at the first group that holds the route, even if a later group
                // with a name holds it too.
                if (name.isEmpty())
                    return std::nullopt;
                return name;
            }
        }
    }
    return std::nullopt;
}

} // namespace crm_nav

PageTransition navPageTransition()
{
    // Filled by position: duration first, then slide fraction, as PageTransition declares them.
    return {nav_look::pageForwardMs, nav_look::pageSlideFraction};
}

void playNavPageTransition(QWidget *page, PageTransition transition)
{
    if (!page)
        return;
    // Fades in while it slides up into its place.
    const QPoint origin = page->pos();
    const qreal slide = transition.slideFraction;
    // The page can be deleted while the animation runs; the pointer then turns null and the step
    // does nothing.
    QPointer<QWidget> target(page);
    effects::fade(page, 0, 1, transition.durationMs, QEasingCurve::OutCubic,
                  [target, origin, slide](qreal t) {
                      if (!target)
                          return;
                      // With a fraction of 0.025 and a height of 800 the page starts 20 px low, is
                      // 10 px low at t = 0.5 and in place at t = 1. The height is read at each
                      // step, so a resize meanwhile is followed.
                      const int shift = int(std::lround(slide * target->height() * (1 - t)));
                      target->move(origin.x(), origin.y() + shift);
                  });
}

QCoro::Task<QVariant> crmNavPageRoute(Navigator *navigator, QString route, QVariantMap args,
                                      PageTransition transition)
{
    if (!navigator)
        co_return QVariant();
    // A route with a right opens once the right has been read: the page may come later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(navigator, &Navigator::didPush, navigator,
                         [navigator, route, transition, connection](
                             const QString &pushed, const QString &, Navigator::RouteKind kind) {
                             // Other pushes can happen while this one is waiting; only a page with
                             // this route starts the animation.
                             if (pushed != route || kind != Navigator::RouteKind::Page)
                                 return;
                             // One shot: pushing the same route again while this page is open must
                             // not replay this call's animation.
                             QObject::disconnect(*connection);
                             if (QWidget *page = navigator->currentPage())
                                 playNavPageTransition(page, transition);
                         });
    // The slot is connected before this push, so a didPush emitted during the call is caught as
    // well.
    QCoro::Task<QVariant> pushed = navigator->push(route, args);
    const QVariant result = co_await pushed;
    // Needed when the push ended without a matching page, as the slot would otherwise stay and
    // react to a later push. After a normal opening it is already disconnected and this does
    // nothing.
    QObject::disconnect(*connection);
    co_return result;
}

QString routeNeedsUpdateText(const QString &route)
{
    QString text = QStringLiteral("This screen is not available in your app version. Please "
                                  "update the app from the login screen.");
    // For "/stock" the message ends with "  (/stock)".
    if (!route.isEmpty())
        text += QStringLiteral("  (") + route + QLatin1Char(')');
    return text;
}

void showNavSnack(QWidget *context, const QString &message, const QColor &color)
{
    if (!context)
        return;
    SnackBar::Options options;
    options.background = color;
    options.foreground = QColor::fromRgba(nav_look::white);
    SnackBar::show(context, message, options);
}

void showRouteNeedsUpdate(QWidget *context, const QString &route)
{
    if (!context)
        return;
    showNavSnack(context, routeNeedsUpdateText(route), QColor::fromRgba(nav_look::brandBlue));
}
