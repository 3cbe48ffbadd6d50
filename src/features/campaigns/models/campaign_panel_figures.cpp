/*
 * Turns campaigns, leads and monthly targets into the numbers, texts and colours of a panel,
 * without keeping state. The optional counts map does two jobs: its keys choose the campaigns
 * listed and its values replace their own lead counts. Holder percentages and target texts share
 * one rounding function, while the bar fill keeps its fraction and is clamped.
 */
#include "features/campaigns/models/campaign_panel_figures.h"

#include "features/campaigns/widgets/campaigns_look.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/lead.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace campaign_figures {

qint64 roundedShare(double count, double whole)
{
    if (whole == 0)
        return 0;
    const double share = count * 100.0 / whole;
    if (!std::isfinite(share))
        return 0;
    // Just inside the range of qint64, because llround has no defined result for a value that does
    // not fit.
    constexpr double limit = 9.0e18;
    return std::llround(std::clamp(share, -limit, limit));
}

QList<Campaign> listedCampaigns(const QList<Campaign> &campaigns,
                                const std::optional<QMap<qint64, int>> &counts)
{
    // No map lists every campaign, whereas an empty map lists none.
    if (!counts)
        return campaigns;
    QList<Campaign> listed;
    for (const Campaign &c : campaigns) {
        if (counts->contains(c.id))
            listed.append(c);
    }
    return listed;
}

QList<CampaignTile> panelTiles(const QList<Campaign> &campaigns,
                               const std::optional<QMap<qint64, int>> &counts,
                               std::optional<int> allLeadsCount)
{
    QList<CampaignTile> tiles;
    std::optional<qint64> allCount;
    if (counts && allLeadsCount)
        allCount = *allLeadsCount;
    tiles.append({std::nullopt, QStringLiteral("All leads"), allCount});
    for (const Campaign &c : listedCampaigns(campaigns, counts))
        tiles.append({c.id, c.name, counts ? qint64(counts->value(c.id)) : c.leadCount});
    return tiles;
}

QList<HolderShare> holderShares(const QList<Lead> &leads)
{
    QList<HolderShare> holders;
    for (const Lead &lead : leads) {
        const QString name = lead.assignedUserName.value_or(QString()).isEmpty()
                                 ? QStringLiteral("Unassigned")
                                 : *lead.assignedUserName;
        // The search by name keeps the holders in the order first met, which the stable sort below
        // relies on for equal counts.
        auto it = std::find_if(holders.begin(), holders.end(),
                               [&name](const HolderShare &h) { return h.name == name; });
        if (it == holders.end())
            holders.append({name, 1});
        else
            ++it->count;
    }
    std::stable_sort(holders.begin(), holders.end(),
                     [](const HolderShare &a, const HolderShare &b) { return a.count > b.count; });
    const int palette = int(std::size(campaigns_look::holderColors));
    for (int i = 0; i < holders.size(); ++i) {
        // Each share is rounded alone, so the sum can miss 100: three holders with one lead each
        // show 33, 33 and 33.
        holders[i].percent = roundedShare(holders[i].count, leads.size());
        holders[i].color = campaigns_look::holderColors[i % palette];
    }
    return holders;
}

QList<LmsTarget> sortedTargets(QList<LmsTarget> targets)
{
    // The order comes from the numeric values of TargetMetric, so reordering that enum reorders
    // the targets.
    std::stable_sort(targets.begin(), targets.end(), [](const LmsTarget &a, const LmsTarget &b) {
        return int(a.metric) < int(b.metric);
    });
    return targets;
}

QString targetsHeading(const QList<LmsTarget> &targets, const QDate &month)
{
    const bool team = std::any_of(targets.begin(), targets.end(), [](const LmsTarget &t) {
        return t.assigneeRole == QLatin1String("TEAM");
    });
    return (team ? QStringLiteral("TEAM TARGETS") : QStringLiteral("MY TARGETS")) +
           QStringLiteral(" · ") + QLocale().toString(month, QStringLiteral("MMM")).toUpper();
}

double barPercent(const LmsTarget &target)
{
    // Written as a negation so that a NaN target also ends here.
    if (!(target.targetValue > 0))
        return 0;
    const double share = target.achievedValue * 100.0 / target.targetValue;
    // std::clamp would hand a NaN back unchanged, since its comparisons are false.
    if (std::isnan(share))
        return 0;
    return std::clamp(share, 0.0, 100.0);
}

QString achievedShareText(const LmsTarget &target)
{
    if (!(target.targetValue > 0))
        return {};
    return QString::number(roundedShare(target.achievedValue, target.targetValue)) +
           QLatin1Char('%');
}

namespace {

// Holds UTF-16 literals instead of QString so that the table can be constexpr; the strings are
// made on each call.
struct MetricLook
{
    const char16_t *label;
    const char16_t *caption;
    QRgb color;
};

// By TargetMetric.
constexpr MetricLook kMetricLooks[] = {
    {u"Revenue", u"₹", campaigns_look::amountColor},
    {u"Converted", u"Conv", campaigns_look::convertedColor},
    {u"Connected", u"Conn", campaigns_look::connectedColor},
};

const MetricLook &metricLook(TargetMetric metric)
{
    // The enum value is the index, so a new metric needs its row at the same position.
    return kMetricLooks[int(metric)];
}

} // namespace

QString metricLabel(TargetMetric metric)
{
    return QString::fromUtf16(metricLook(metric).label);
}

QString metricCaption(TargetMetric metric)
{
    return QString::fromUtf16(metricLook(metric).caption);
}

QRgb metricColor(TargetMetric metric)
{
    return metricLook(metric).color;
}

} // namespace campaign_figures
