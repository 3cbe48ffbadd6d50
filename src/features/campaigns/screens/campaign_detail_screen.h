#pragma once

// One campaign's pool: its leads split into "Not assigned" and "Assigned", ticked and handed
// to a person, sent back to the pool, moved to another campaign or taken out of it.

#include "features/campaigns/models/campaign_lead_filter.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/campaign_people.h"
#include "features/leads/models/lead.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
namespace send {
class SendGuard;
struct Outcome;
using SendStep = std::function<QCoro::Task<Outcome>(QString idempotencyKey)>;
} // namespace send
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;
class FlowLayout;

class CampaignDetailScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Pool { All, NotAssigned, Assigned };

    explicit CampaignDetailScreen(Campaign campaign, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> assign(QList<qint64> leadIds);
    QCoro::Task<> autoAssign();
    QCoro::Task<> importExcel();
    QCoro::Task<> downloadTemplate();
    QCoro::Task<> transferLead(Lead lead);
    QCoro::Task<> removeFromCampaign(Lead lead);

    const QList<Lead> &leads() const { return m_leads; }
    QList<Lead> shown() const;
    const QList<qint64> &selected() const { return m_selected; }
    Pool pool() const { return m_pool; }
    void setPool(Pool pool);
    const CampaignLeadFilter &filter() const { return m_filter; }
    // Applies a filter: the ticks are cleared, and the campaign reloads when the filter newly
    // asks for converted or lost leads.
    void setFilter(const CampaignLeadFilter &filter);
    QList<Lead> filtered() const;
    bool isBusy() const { return m_busy; }

signals:
    void loaded();
    void changed();

private:
    void buildBody();
    QWidget *bodyOnce(); // the body, made on first use
    void rebuild();
    void toggle(qint64 leadId);
    QList<Campaign> moveTargets() const;
    std::optional<Campaign> bucket() const;
    void setBusy(bool busy);
    // Busy, or the leads held are not current or hidden behind a failure: no write acts on them.
    bool locked() const;
    QWidget *leadRow(const Lead &lead);
    QCoro::Task<bool> ensurePeople();
    // The people list's failure under the toolbar with Retry, or no line.
    void refreshPeopleFailure();
    // Without the people (failed, or on their way) the hand-out controls are off.
    bool peopleMissing() const { return m_peopleLoading || !m_peopleFailure.isEmpty(); }
    // Runs one write through the screen's guard; the failure text (prefix + message) is shown
    // here, and true is returned only when it was done.
    QCoro::Task<bool> sendWrite(QJsonObject what, send::SendStep step, QString failurePrefix);
    // Moves the lead to campaign campaignId through sendWrite; once done the lead leaves this list.
    QCoro::Task<bool> moveLeadTo(qint64 leadId, qint64 campaignId, QString failurePrefix);

    Campaign m_campaign;
    QList<Lead> m_leads;
    QList<Campaign> m_campaigns;
    QSet<qint64> m_poolIds;
    QSet<qint64> m_waitingIds;
    bool m_canAssign = false;
    bool m_canImport = false;
    bool m_busy = false;
    bool m_otherView = false; // the next load is of another view (a filter's closed leads)
    std::optional<QString> m_role;
    Pool m_pool = Pool::All;
    CampaignLeadFilter m_filter;
    QList<qint64> m_selected; // in ticking order
    std::optional<CampaignPeople> m_people;
    bool m_peopleLoading = false;
    QString m_peopleFailure;
    class ErrorRetryBlock *m_peopleFailureLine = nullptr;

    QPointer<QWidget> m_body;
    LoadedStateView *m_state = nullptr;
    FlowLayout *m_toolbar = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_overlay = nullptr;
    send::SendGuard *m_send = nullptr;
};
