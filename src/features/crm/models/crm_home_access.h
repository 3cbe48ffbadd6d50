#pragma once

// What the CRM home shows for the signed-in user's CRM role and permission codes: the quick
// actions, whether any summary figure is enabled, the business overview's metrics and pills,
// the split of sales against dues, which summary figures are requested and the mini cards.

#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace crm_home {

// The one permission code of the payments figure.
inline const QString kViewPayments = QStringLiteral("view_payments");

struct Access
{
    QString role; // the stored CRM role as stored; empty when none (no rights from the role)
    QStringList permissions;
    bool isSuperUser = false;

    // Only the exact role text "ADMIN" passes every check; otherwise the code must be held.
    bool isAdmin() const;
    bool hasPermission(const QString &code) const;
};

// A screen the home opens by route name.
struct Target
{
    QString route;
    QVariantMap args;
};

struct QuickAction
{
    QString key; // object-name suffix
    QString label;
    QString icon; // Material icon name
    Target target;
};

QList<QuickAction> quickActions(const Access &access);

bool hasAnyDashboardMetric(const Access &access);

struct OverviewMetric
{
    QString key;
    QString icon;
    QString label;
    QString value;
    QString caption;
    Target target;
};

struct OverviewPill
{
    QString key;
    QString icon;
    QString text;
    Target target;
};

// Without statistics (none loaded yet, or the load failed) the figures read "—".
QList<OverviewMetric> overviewMetrics(const Access &access,
                                      const std::optional<QJsonObject> &stats);
QList<OverviewPill> overviewPills(const QJsonObject &stats);
// The sales share of the split bar, 1..99; none when sales and dues are both 0 (no bar).
std::optional<int> salesShare(double sales, double due);

// Which of the four summary figures the user may see (and so are requested).
struct SummaryRequests
{
    bool receivable = false;
    bool payable = false;
    bool clients = false;
    bool vendors = false;
};
SummaryRequests summaryRequests(const Access &access);

// The four figures once loaded; a figure whose request failed stays none.
struct SummaryFigures
{
    std::optional<qint64> receivablePaise;
    std::optional<qint64> payablePaise;
    std::optional<qint64> clients;
    std::optional<qint64> vendors;
};

struct MiniCard
{
    QString key;
    QString icon;
    QString title;
    QString value; // "—" until loaded and for a figure that failed
    QRgb tone = 0;
    Target target;
};

QList<MiniCard> miniCards(const Access &access, const SummaryFigures &figures, bool loaded);

// Columns of a tile grid: floor((width + gap) / step), kept within 1..count.
int gridColumns(double width, int count, int step, int gap = 10);
// The width of one tile for that many columns.
double gridTileWidth(double width, int columns, int gap = 10);

// "SALES_MANAGER" reads "SALES MANAGER".
QString roleLabelOf(const QString &role);

} // namespace crm_home
