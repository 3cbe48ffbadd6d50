/*
 * Turns the user's role and permissions, together with the loaded figures, into the lists the CRM
 * home displays: quick actions, overview metrics, pills and small cards. Each function works only
 * from its arguments and keeps no state, so the lists can be rebuilt whenever access or figures
 * change. Permission checks go through Access, where the ADMIN role stands in for every code,
 * while isSuperUser is a separate flag. Figures that have not arrived appear as a dash, which
 * keeps them distinct from a real zero. The last functions work out the tile grid and the role
 * label.
 */
#include "features/crm/models/crm_home_access.h"

#include "core/theme/palette.h"
#include "core/utils/currency_format.h"
#include "features/crm/crm_home_routes.h"
#include "features/payments/payments_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/notification_ui_routes.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace crm_home {

namespace {

// Only a JSON number counts: a missing key, null or a number sent as text such as "12" gives 0.
double statReal(const QJsonObject &stats, const QString &key)
{
    const QJsonValue v = stats.value(key);
    return v.isDouble() ? v.toDouble() : 0.0;
}

// A whole-number statistic, its fraction dropped.
qint64 statWhole(const QJsonObject &stats, const QString &key)
{
    return static_cast<qint64>(std::trunc(statReal(stats, key)));
}

// A statistic shown as its number's text ("0" when missing).
QString statText(const QJsonObject &stats, const QString &key)
{
    return QString::number(statReal(stats, key), 'g', 15);
}

QString money(double value)
{
    return currency_format::formatInrSymbol(value);
}

} // namespace

// The comparison is exact, so "admin" in lower case is not an administrator.
bool Access::isAdmin() const
{
    return role == u"ADMIN";
}

// An administrator passes for any code, even one absent from permissions. Where the code itself
// must have been granted, test permissions directly, as quickActions does for the BA document
// status.
bool Access::hasPermission(const QString &code) const
{
    return isAdmin() || permissions.contains(code);
}

// The order of the appends is the order of the returned list. Tasks is added for everyone, so the
// list is never empty.
QList<QuickAction> quickActions(const Access &access)
{
    namespace hr = crm_home_routes;
    QList<QuickAction> actions;
    actions.append(
        {QStringLiteral("tasks"),
         QStringLiteral("Tasks"),
         QStringLiteral("task_alt"),
         {notification_routes::tasks, {{notification_routes::argPortal, QStringLiteral("crm")}}}});
    if (access.isAdmin())
        actions.append({QStringLiteral("notificationSettings"),
                        QStringLiteral("Notification Settings"),
                        QStringLiteral("notifications_active"),
                        {notification_ui_routes::settings, {}}});
    if (access.isSuperUser || access.hasPermission(QStringLiteral("manage_products")))
        actions.append({QStringLiteral("productMaster"),
                        QStringLiteral("Product Master"),
                        QStringLiteral("inventory_2"),
                        {hr::productMaster, {}}});
    // The code itself: the ADMIN role alone does not show it.
    if (access.permissions.contains(QStringLiteral("view_ba_document_status")))
        actions.append({QStringLiteral("baDocumentStatus"),
                        QStringLiteral("BA Document Status"),
                        QStringLiteral("fact_check"),
                        {hr::baDocumentStatus, {}}});
    // The ADMIN role does not open these three; only the super user flag does.
    if (access.isSuperUser) {
        actions.append({QStringLiteral("broadcast"),
                        QStringLiteral("Broadcast Message"),
                        QStringLiteral("campaign"),
                        {hr::broadcast, {}}});
        actions.append({QStringLiteral("loginAsUser"),
                        QStringLiteral("Login as User"),
                        QStringLiteral("switch_account"),
                        {hr::impersonation, {}}});
        actions.append({QStringLiteral("activityMonitor"),
                        QStringLiteral("Activity Monitor"),
                        QStringLiteral("monitor_heart"),
                        {hr::activityMonitor, {}}});
    }
    return actions;
}

// The codes are the ones that overviewMetrics and summaryRequests test. A code added there has to
// be added here too, or a user holding only that code would be told there is nothing to display.
bool hasAnyDashboardMetric(const Access &access)
{
    if (access.isAdmin())
        return true;
    const QStringList codes{QStringLiteral("view_stock"),
                            QStringLiteral("view_sales"),
                            QStringLiteral("create_payment"),
                            kViewPayments,
                            QStringLiteral("view_pending_receivable_report"),
                            QStringLiteral("view_customers")};
    for (const QString &code : codes) {
        if (access.hasPermission(code))
            return true;
    }
    return false;
}

// loaded without a value means the figures have not arrived, whereas an empty object counts as
// loaded and displays zeros. Which metrics appear depends on access alone, so the same tiles are
// there before and after loading.
QList<OverviewMetric> overviewMetrics(const Access &access,
                                      const std::optional<QJsonObject> &loaded)
{
    const QJsonObject stats = loaded.value_or(QJsonObject());
    QList<OverviewMetric> metrics;
    if (access.hasPermission(QStringLiteral("view_stock")))
        metrics.append(
            {QStringLiteral("stocks"),
             QStringLiteral("inventory"),
             QStringLiteral("Stocks"),
             statText(stats, QStringLiteral("allocated_products")),
             statText(stats, QStringLiteral("available_stock")) + QStringLiteral(" available"),
             {crm_desk_routes::stockDesk, {}}});
    if (access.hasPermission(QStringLiteral("view_sales")))
        metrics.append({QStringLiteral("sales"),
                        QStringLiteral("trending_up"),
                        QStringLiteral("My Sales"),
                        statText(stats, QStringLiteral("sales_count")),
                        money(statReal(stats, QStringLiteral("sales_amount"))),
                        {sales_routes::salesList(), {}}});
    // Either code is enough, and a user with both still gets one tile.
    if (access.hasPermission(QStringLiteral("create_payment")) ||
        access.hasPermission(kViewPayments))
        metrics.append({QStringLiteral("duePayments"),
                        QStringLiteral("payments"),
                        QStringLiteral("Due Payments"),
                        statText(stats, QStringLiteral("payment_count")),
                        money(statReal(stats, QStringLiteral("payment_amount"))),
                        {sales_routes::pendingReceivables(), {}}});
    // Reading the empty object above has produced texts such as "0" and "0 available"; both lines
    // of each tile are replaced so they do not pass for real figures.
    if (!loaded) {
        for (OverviewMetric &metric : metrics)
            metric.value = metric.caption = QStringLiteral("—");
    }
    return metrics;
}

// A pill appears only for a count of at least 1, so the list is empty when nothing is pending.
// Fractions are dropped first: 0.9 counts as 0 and gives no pill.
QList<OverviewPill> overviewPills(const QJsonObject &stats)
{
    QList<OverviewPill> pills;
    const qint64 approvals = statWhole(stats, QStringLiteral("approval_pending"));
    const qint64 stamps = statWhole(stats, QStringLiteral("stamp_pending"));
    const double stampAmount = statReal(stats, QStringLiteral("stamp_pending_amount"));
    if (approvals > 0) {
        QString text = QString::number(approvals) + QStringLiteral(" pending approval");
        // 1 gives "1 pending approval", 3 gives "3 pending approvals".
        if (approvals != 1)
            text += QLatin1Char('s');
        pills.append({QStringLiteral("approvals"),
                      QStringLiteral("priority_high"),
                      text,
                      {crm_desk_routes::approvalsInbox, {}}});
    }
    if (stamps > 0) {
        QString text = QString::number(stamps) + QStringLiteral(" stamp duty");
        // The count decides whether the pill exists; the amount is an addition, left out when
        // missing or zero.
        if (stampAmount > 0)
            text += QStringLiteral(" · ") + money(stampAmount);
        pills.append({QStringLiteral("stampDuty"),
                      QStringLiteral("approval"),
                      text,
                      {payments_routes::stampSettlement(), {}}});
    }
    return pills;
}

// The percentage of sales in sales plus due, or nothing when neither is above zero. For example,
// 300 and 100 give 300 / 400 = 75.
std::optional<int> salesShare(double sales, double due)
{
    if (!(sales > 0) && !(due > 0))
        return std::nullopt;
    const double total = sales + due;
    // With one negative amount the total can be zero or less, as with 10 and -30; an even 50 then
    // avoids dividing by it.
    int share = total > 0 ? static_cast<int>(std::round(sales / total * 100.0)) : 50;
    // Keeps at least one percent for either side: 500 and 0 would give 100 and become 99, while 1
    // and 999 round to 0 and become 1.
    return std::clamp(share, 1, 99);
}

// Also decides which cards miniCards creates, so a card and the request for its figure depend on
// the same rule. Payables and vendors are for administrators alone, with no permission code that
// opens them.
SummaryRequests summaryRequests(const Access &access)
{
    SummaryRequests r;
    r.receivable = access.hasPermission(QStringLiteral("view_pending_receivable_report"));
    r.payable = access.isAdmin();
    r.clients = access.hasPermission(QStringLiteral("view_customers")) ||
                access.hasPermission(QStringLiteral("view_sales"));
    r.vendors = access.isAdmin();
    return r;
}

QList<MiniCard> miniCards(const Access &access, const SummaryFigures &figures, bool loaded)
{
    namespace hr = crm_home_routes;
    const QString dash = QStringLiteral("—");
    // Gives the dash both before loading has finished and when a single figure is absent
    // afterwards, so one missing figure leaves the other cards intact. A figure of 0 is present
    // and is formatted as a number.
    const auto shown = [&](const std::optional<qint64> &figure, auto format) {
        return loaded && figure ? format(*figure) : dash;
    };
    // These amounts are whole paise and need the paise formatter; money() above takes a double
    // from the statistics instead.
    const auto paise = [](qint64 v) { return currency_format::formatPaiseSymbol(v); };
    const auto count = [](qint64 v) { return QString::number(v); };
    const SummaryRequests r = summaryRequests(access);
    QList<MiniCard> cards;
    if (r.receivable)
        cards.append({QStringLiteral("receivables"),
                      QStringLiteral("account_balance_wallet"),
                      QStringLiteral("Pending Receivables"),
                      shown(figures.receivablePaise, paise),
                      palette::emerald500,
                      {hr::pendingReceivableSummary, {}}});
    if (r.payable)
        cards.append({QStringLiteral("payables"),
                      QStringLiteral("outbox"),
                      QStringLiteral("Pending Payables"),
                      shown(figures.payablePaise, paise),
                      palette::rose500,
                      {hr::pendingPayableSummary, {}}});
    if (r.clients)
        cards.append(
            {QStringLiteral("clients"),
             QStringLiteral("groups"),
             access.isAdmin() ? QStringLiteral("Total Clients") : QStringLiteral("My Clients"),
             shown(figures.clients, count),
             palette::indigo500,
             {hr::customerSearch, {}}});
    if (r.vendors)
        cards.append({QStringLiteral("vendors"),
                      QStringLiteral("storefront"),
                      QStringLiteral("Total Vendors"),
                      shown(figures.vendors, count),
                      palette::sky500,
                      {hr::vendorList, {}}});
    return cards;
}

// A step covers a tile and the gap after it. The last tile has no gap, so one is added to the
// width before dividing: width 330, step 106 and gap 10 give 340 / 106, hence 3 columns. There are
// no more columns than tiles, and at least one however narrow the width.
int gridColumns(double width, int count, int step, int gap)
{
    // Besides giving an empty grid one column, this keeps std::clamp valid below, as its upper
    // bound must not be less than 1.
    if (count <= 0)
        return 1;
    const int columns = static_cast<int>(std::floor((width + gap) / step));
    return std::clamp(columns, 1, count);
}

// Shares what the gaps leave equally: width 330 with 3 columns and gap 10 gives (330 - 20) / 3,
// about 103.3. Zero or negative columns count as one, which avoids a division by zero.
double gridTileWidth(double width, int columns, int gap)
{
    columns = std::max(columns, 1);
    return (width - (columns - 1) * gap) / columns;
}

QString roleLabelOf(const QString &role)
{
    // replace() changes the string in place, so it works on a copy; "sales_head" becomes "SALES
    // HEAD".
    QString label = role;
    return label.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

} // namespace crm_home
