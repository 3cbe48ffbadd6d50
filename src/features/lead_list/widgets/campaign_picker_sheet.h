#pragma once

// The bottom sheet in which the user picks the campaign that leads go into: "Add to campaign",
// the campaigns as the server listed them (name and lead count; a tap picks one) or "No
// campaigns yet", and, for a user who may create campaigns, "New campaign", which turns into
// a name field with "Cancel" and "Create & Add" (Enter as well): the campaign is created and
// picked at once.

#include "features/leads/models/campaign.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace send {
class SendGuard;
}

class CampaignPickerSheet : public QWidget
{
    Q_OBJECT
public:
    // Children: "campaignList" (or the label "noCampaigns"), "newCampaign", "newCampaignName",
    // "cancelNewCampaign", "createCampaign".
    CampaignPickerSheet(QList<Campaign> campaigns, bool mayCreate, QWidget *parent = nullptr);

    // Opens the sheet over context: the campaign picked or created, none when dismissed.
    static QCoro::Task<std::optional<Campaign>> pick(QWidget *context, QList<Campaign> campaigns,
                                                     bool mayCreate);

    bool isCreating() const { return m_creating; }

private:
    void setCreating(bool creating);
    void choose(const Campaign &campaign);
    QCoro::Task<> createAndSelect();

    QList<Campaign> m_campaigns;
    bool m_creating = false;
    send::SendGuard *m_send = nullptr; // the create
    QListView *m_list = nullptr;
    QStackedWidget *m_createPages = nullptr;
    QLineEdit *m_name = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPushButton *m_create = nullptr;
};
