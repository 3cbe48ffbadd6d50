#pragma once

// What the campaigns panel shows, worked out apart from its widgets: the campaigns listed and
// their counts, the holder breakdown of a campaign's leads and the monthly target figures.

#include "features/campaigns/services/target_service.h"

#include <QList>
#include <QMap>
#include <QRgb>
#include <QString>
#include <optional>

class QDate;
struct Campaign;
struct Lead;

namespace campaign_figures {

// count × 100 / whole to the nearest whole number, halves away from zero; 0 for a whole of 0.
qint64 roundedShare(double count, double whole);

// Every campaign without counts; with counts only those whose id is a key. Server order.
QList<Campaign> listedCampaigns(const QList<Campaign> &campaigns,
                                const std::optional<QMap<qint64, int>> &counts);

// One tile of the campaign list: "All leads" has no id.
struct CampaignTile
{
    std::optional<qint64> id;
    QString name;
    std::optional<qint64> count; // none: no count shown
};
// "All leads" (with allLeadsCount while counts are given, else no count), then the listed
// campaigns, each with its entry in counts when they are given, else its lead_count.
QList<CampaignTile> panelTiles(const QList<Campaign> &campaigns,
                               const std::optional<QMap<qint64, int>> &counts,
                               std::optional<int> allLeadsCount);

struct HolderShare
{
    QString name;
    int count = 0;
    qint64 percent = 0;
    QRgb color = 0;
};
// The leads per holder (the assignee's user name, "Unassigned" for none), most leads first,
// equal counts in the order first met; colours cycle through the chart colours by position.
QList<HolderShare> holderShares(const QList<Lead> &leads);

// By metric: amount, converted, connected (stable within a metric).
QList<LmsTarget> sortedTargets(QList<LmsTarget> targets);
// "TEAM TARGETS" when any target is a team target, else "MY TARGETS"; then " · " and the
// month's short name in capitals ("MY TARGETS · MAR").
QString targetsHeading(const QList<LmsTarget> &targets, const QDate &month);
// The bar's fill, 0 to 100: achieved against target; 0 when the target is 0 or below.
double barPercent(const LmsTarget &target);
// "150%" (not clamped) when the target is above 0, else empty.
QString achievedShareText(const LmsTarget &target);

QString metricLabel(TargetMetric metric);   // "Revenue", "Converted", "Connected"
QString metricCaption(TargetMetric metric); // "₹", "Conv", "Conn"
QRgb metricColor(TargetMetric metric);

} // namespace campaign_figures
