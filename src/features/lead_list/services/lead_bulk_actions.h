#pragma once

// The actions of the "My Leads" screen that act on many leads at once: one colour label on
// every selected lead, every selected lead into a campaign, and every lead that matches the
// filters panel's picks into a campaign (the server finds those). A campaign is picked in the
// campaign sheet, where an administrator may also create one.
//
// Nothing changes on the device before the server has answered. A label set in bulk reaches
// every list the lead is in (open, lost and the open detail); campaign membership shows after
// the next load. While one action runs the others do nothing and the selection bar's buttons
// are disabled.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadFilterControls;
class LeadRows;
class LeadRowsController;
class LiveState;

class QWidget;
struct Campaign;
struct CampaignFilter;
struct LeadFilter;

class LeadBulkActions : public QObject
{
    Q_OBJECT
public:
    // screen: the list screen (sheets open over it; messages are shown only while it is).
    LeadBulkActions(QWidget *screen, LeadRowsController *rows);

    // Runs the selection bar's actions and the filters panel's "Add filtered leads to
    // campaign", and keeps the bar's buttons disabled while an action runs. Either may be null.
    void connectTo(LeadRows *rows, LeadFilterControls *controls);

    bool isBusy() const { return m_busy; }

    // The label sheet, then the label (or none for "Clear label") on every selected lead.
    QCoro::Task<> bulkSetLabel();
    // A campaign, then every selected lead into it; leaves selection mode.
    QCoro::Task<> bulkAddToCampaign();
    // A campaign, then every lead matching the filters panel's picks into it.
    QCoro::Task<> addFilteredLeadsToCampaign();
    // The campaigns, then the sheet: the campaign picked or created, none when dismissed or
    // when the campaigns could not be loaded (that is shown).
    QCoro::Task<std::optional<Campaign>> pickOrCreateCampaign();

    // What add-by-filter sends: the panel's onboarding types, categories, stars, products,
    // labels, team leader and user; never the search, status, sources, dates or campaign.
    static CampaignFilter campaignFilter(const LeadFilter &filter);

signals:
    void busyChanged(bool busy);

private:
    // Sends step once through the guard; a failure shows as failure and its text.
    QCoro::Task<bool> sendOnce(QByteArray fingerprint, send::SendStep step, QString failure);
    bool isLive() const;
    void setBusy(bool busy);
    void showMessage(const QString &text, bool failure);

    QWidget *m_screen = nullptr;
    LeadRowsController *m_rows = nullptr;
    LiveState *m_live = nullptr;
    bool m_busy = false;
    send::SendGuard *m_send = nullptr;
    QJsonObject m_lastReply; // of the last send
};
