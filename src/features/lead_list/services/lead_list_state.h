#pragma once

// The state the "My Leads" screen shares between its parts: every lead the user may see,
// loaded in one request and filtered on the device; the lost leads, fetched for an
// administrator only when the status filter first needs them; the selected lead; the lead to
// open once the leads arrive; the new-lead flash.
//
// The screen owns one (it passes itself, so that late answers are dropped once it is gone or
// taken out of view). The body shows a spinner while phase() is Loading, the error with a
// "Retry" while it is Failed (a first load that failed), and the rows once it is Ready; a
// reopened screen of the same user and role is Ready at once with the cached leads.

#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_filter_options.h"
#include "features/lead_list/models/lead_user_counts.h"
#include "features/leads/models/lead.h"

#include "features/lead_list/models/lead_record.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadFilterProxy;
class LeadListModel;
class LiveState;
class QWidget;

class LeadListState : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Loading, Failed, Ready };
    Q_ENUM(Phase)

    // openLeadId: the lead to select (and open) when the leads arrive.
    explicit LeadListState(QWidget *screen, std::optional<qint64> openLeadId = {});
    // Leaves the leads, as changed in place, in the cache for the next screen.
    ~LeadListState() override;

    LeadListModel *model() const { return m_model; }
    // The rows: the leads that pass every filter, newest first.
    LeadFilterProxy *rows() const { return m_rows; }

    Phase phase() const { return m_phase; }
    // The failure of the first load (phase Failed).
    QString errorMessage() const { return m_error; }
    // The failure (phase Failed) is of a reload of the rows an earlier load answered: they are
    // still this view's, only not current.
    bool failedReload() const { return m_failedReload; }
    // Leads of the last answer that could not be read and were left out.
    int skippedCount() const { return m_skipped + m_lostSkipped; }

    std::optional<QString> role() const { return m_role; }
    bool seesLost() const;
    bool needsLost() const;
    // The open leads (no "WON" or "LOST"), newest first, and the lost leads.
    // Each lead decoded from its row: for small lists and tests (the rows are compact).
    QList<Lead> leads() const;
    QList<Lead> lostLeads() const;
    bool hasLostLeads() const;
    QList<Lead> visible() const;
    // The rows before the "today" quick filter (what the stat strip counts).
    QList<Lead> baseFiltered() const;

    const std::optional<Lead> &selected() const { return m_selected; }
    bool mobileDetailOpen() const { return m_mobileDetailOpen; }
    bool lostLoading() const { return m_lostLoading; }

    const LeadFilter &filter() const { return m_filter; }
    // The filter options of the leads as they are now, gathered again when they changed since
    // (only a picker or the filters panel asks, so a change in place never pays for them).
    const LeadFilterOptions &options() const;
    std::optional<QString> campaignName() const { return m_campaignName; }
    int activeFilterCount() const { return m_filter.activeCount(); }

    // The screen's opening: asks the WhatsApp lead alerts to refresh and loads.
    QCoro::Task<> start();
    // Loads every lead; does nothing while a load runs.
    QCoro::Task<> load();
    // After a failed first load: back to the spinner and load again.
    void retry();
    // A lead was added (its id when one was created): clears the search, opens it once loaded.
    QCoro::Task<> onLeadAdded(std::optional<qint64> leadId);
    // Fetches the lost leads again; a failure leaves them as they were.
    QCoro::Task<> refreshLost();
    // Fetches the lost leads once; a failure leaves them as they were.
    QCoro::Task<> fetchLostIfNeeded();
    // A lead changed to "LOST" in place: the next load fetches the lost leads again.
    void markLostStale() { m_lostStale = true; }
    // A lead restored from Lost stays selected across the reload that follows.
    void setRestoredId(std::optional<qint64> id) { m_restoredId = id; }

    // The filter controls: every field but the status filter, the campaign and the picked
    // users, then the rows again. A new team leader also rebuilds the option lists.
    void setFilter(const LeadFilter &filter);
    QCoro::Task<> selectStatusFilter(StatusFilter status);
    // The campaigns panel (none: "All leads"); the name comes first, then the id.
    void setCampaignName(std::optional<QString> name) { m_campaignName = std::move(name); }
    void onCampaignSelected(std::optional<qint64> campaignId);
    void onCampaignUsersChanged(QSet<QString> users);
    void recomputeFilterOptions() const;

    QList<LeadUserCount> campaignUserOptions() const;
    std::optional<int> userLeadTotal() const;
    std::optional<QMap<qint64, int>> userCampaignCounts() const;

    // Puts a lead changed in place (by the rows or the detail pane, after the server accepted
    // the change) into both lists and the selection, then filters again. A lead now "LOST"
    // makes the next load fetch the lost leads again; a patch during a load queues one more.
    void patchLead(const Lead &lead);
    // The same for many leads at once, filtering once.
    void patchLeads(const QList<Lead> &leads);
    // A lead restored from Lost: out of the lost leads, kept open when it is, then a reload.
    void applyRestored(const Lead &restored);
    // The narrow layout's way back from the detail page to the list.
    void closeMobileDetail();
    // Opens lead in the detail pane (compact: the narrow detail page too).
    void openLead(const Lead &lead, bool compact);
    // The loaded lead with id: open leads first, then lost leads, then the selected one.
    std::optional<Lead> leadById(qint64 id) const;

    // The lead still flashes as new on this screen.
    bool flashes(const Lead &lead) const;
    bool flashes(bool isNew, qint64 id) const;
    // Stops the flash and tells the server the lead was seen (once per screen).
    void markOpened(const Lead &lead);

signals:
    void phaseChanged(LeadListState::Phase phase);
    // The selection, the narrow detail page or the filters shown changed.
    void stateChanged();
    void lostLoadingChanged(bool loading);
    // The body fades in (the first list shown, cached or fresh).
    void fadeIn();
    // WhatsApp lead alerts changed without new leads: the rows' marks follow.
    void whatsAppMarksChanged();

private:
    bool isLive() const;
    // Replaces the lost leads by the server's; a failure leaves them as they were.
    QCoro::Task<> fetchLost();
    // Puts in new open leads (or lost leads; none: those loaded stay): the rows are prepared on
    // the thread pool, then replace the model's in one reset. The newest request for the open
    // (or the lost) leads wins: false when a later one came first or the state is gone.
    QCoro::Task<bool> replaceLeads(std::optional<LeadRecords> open,
                                   std::optional<LeadRecords> lost);
    QCoro::Task<> show(LeadRecords leads, bool fromServer, bool fade = true);
    // The open (or lost) leads fetched and read into records on the thread pool as they
    // arrive (throws for a refused answer and one that is not a list); *skipped counts the
    // leads left out. A lead whose bytes are those of one of model's keeps that record (see
    // lead_records::Stream).
    static QCoro::Task<LeadRecords> fetchRecords(bool lost, int *skipped,
                                                 QPointer<LeadListModel> model);
    void applyFilters();
    // applyFilters() unless the rows are already those of the filter.
    void applyChangedFilters();
    void selectFirstVisible();
    std::optional<Lead> findIn(bool lost, qint64 id) const;
    std::optional<Lead> findVisible(qint64 id) const;
    void setPhase(Phase phase);
    void onWhatsAppLeads(const QMap<qint64, qint64> &alerts);

    QWidget *m_screen = nullptr;
    LiveState *m_live = nullptr;
    LeadListModel *m_model = nullptr;
    LeadFilterProxy *m_rows = nullptr;

    Phase m_phase = Phase::Loading;
    QString m_error;
    int m_skipped = 0;
    int m_lostSkipped = 0;
    std::optional<QString> m_role;
    std::optional<QString> m_cacheKey;
    LeadFilter m_filter;
    mutable LeadFilterOptions m_options;
    // What m_options was gathered from: the model's revision and the team leader.
    mutable std::optional<std::pair<quint64, QString>> m_optionsOf;
    int m_openReplaces = 0;
    int m_lostReplaces = 0;
    std::optional<QString> m_campaignName;
    std::optional<Lead> m_selected;
    bool m_mobileDetailOpen = false;
    bool m_lostLoading = false;
    quint64 m_statusPicks = 0; // counts the status picks, the newest fills the pane
    bool m_loadRunning = false;
    bool m_reloadQueued = false;
    bool m_lostStale = false;
    bool m_answered = false;     // the rows held are an answer for the view on show
    bool m_failedReload = false; // the failure is of a reload of those rows
    bool m_storedKey = false; // a load stored this state's key in the cache
    QSet<qint64> m_openedNew;
    QSet<qint64> m_knownWhatsAppLeads;
    std::optional<qint64> m_restoredId;
    std::optional<qint64> m_pendingOpenLeadId;
};
