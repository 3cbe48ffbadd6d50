#pragma once

// The campaign column of the LMS lead list: "All leads" and the campaigns the user can see
// (picking one narrows the list to it), this month's targets with a small bar chart, and for
// the selected campaign how its leads are shared among their holders. In the wide view it is
// 220 wide and can fold to a 40-wide strip; in the bottom sheet it fills the width and cannot
// fold. It loads when first shown and shows no errors: a failed load keeps what it had.

#include "features/campaigns/services/target_service.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/lead.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class CampaignTileModel;
class HolderDonutChart;
class LiveState;
class LoadedStateView;
class QLabel;
class QListView;
class QScrollArea;
class QStackedWidget;
class Spinner;
class TargetBarChart;

class CampaignsPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<qint64> selectedCampaignId; // none: all leads
        bool inSheet = false;                     // full width, no collapse
        QWidget *headerAction = nullptr;          // shown in the header, owned from now on
        // Given while the lead list is narrowed to some people: their leads per campaign.
        std::optional<QMap<qint64, int>> campaignCounts;
        std::optional<int> allLeadsCount; // shown on "All leads" while counts are given
    };

    // Children: pages "campaignsStrip" (button "expandCampaigns"), "campaignsLoading",
    // "campaignsContent"; in the content the header "campaignsCaption" and "collapseCampaigns",
    // the list "campaignTiles", "noCampaigns", "targetsHeading", "noTargets",
    // "targetsBarChart", "targetRows" (rows "targetRow" with "targetLabel", "targetValues" and
    // "targetShare"), and "assigneeBreakdown" with "statsState", "noStatsLeads",
    // "holderDonut" and "holderLegend" (rows "holderRow" with "holderName", "holderShare").
    explicit CampaignsPanel(Options options, QWidget *parent = nullptr);
    ~CampaignsPanel() override;

    // The lead list's own change of campaign; it does not reload the breakdown.
    void setSelectedCampaignId(std::optional<qint64> id);
    std::optional<qint64> selectedCampaignId() const { return m_selectedId; }
    void setCounts(std::optional<QMap<qint64, int>> counts, std::optional<int> total);

    // Loads the campaigns and targets now, not when first shown: for a panel built hidden
    // that shows later (its answers are then in before it shows).
    void start();

    bool isCollapsed() const { return m_collapsed; }
    bool isLoading() const { return m_loading; }
    bool isLoadingStats() const { return m_loadingStats; }
    CampaignTileModel *tiles() const { return m_tiles; }

signals:
    // On every tile tap, in this order: the campaign's name, then its id (none for "All
    // leads").
    void selectedName(std::optional<QString> name);
    void selected(std::optional<qint64> id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildStrip();
    QWidget *buildContent();
    QWidget *buildTargets(QWidget *parent);
    QWidget *buildBreakdown(QWidget *parent);

    QCoro::Task<> loadCampaigns();
    QCoro::Task<> loadMyTargets();
    QCoro::Task<> loadCampaignStats(qint64 campaignId);
    QCoro::Task<> refresh();
    bool stillShown() const;
    void selectCampaign(int row);
    void setCollapsed(bool collapsed);

    void syncPage();
    void syncTiles();
    void syncTargets();
    void syncBreakdown();

    Options m_options;
    std::optional<qint64> m_selectedId;
    QList<Campaign> m_campaigns;
    bool m_loading = true;
    bool m_campaignsRunning = false;
    bool m_started = false;
    QList<Lead> m_statsLeads;
    bool m_loadingStats = false;
    bool m_collapsed = false;
    QList<LmsTarget> m_myTargets;
    LoadGuard m_campaignLoads;
    LoadGuard m_targetLoads;
    LoadGuard m_statsLoads;
    int m_pull = 0;

    LiveState *m_live = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_strip = nullptr;
    QWidget *m_loadingPage = nullptr;
    QScrollArea *m_content = nullptr;
    CampaignTileModel *m_tiles = nullptr;
    QListView *m_tileView = nullptr;
    LoadedStateView *m_tilesState = nullptr;
    LoadedStateView *m_targetsState = nullptr;
    QLabel *m_noCampaigns = nullptr;
    QLabel *m_targetsHeading = nullptr;
    QLabel *m_noTargets = nullptr;
    TargetBarChart *m_barChart = nullptr;
    QWidget *m_targetRows = nullptr;
    QWidget *m_breakdown = nullptr;
    LoadedStateView *m_statsState = nullptr;
    QLabel *m_noStats = nullptr;
    HolderDonutChart *m_donut = nullptr;
    QWidget *m_legend = nullptr;
};
