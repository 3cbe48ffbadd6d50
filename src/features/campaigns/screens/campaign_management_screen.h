#pragma once

// The LMS campaign management page: campaigns sorted with the No Campaign bucket first, created,
// given a new name and given owners (admins only); a card opens the campaign's detail.

#include "features/campaigns/screens/campaign_cards_page.h"
#include "features/leads/models/campaign_people.h"

#include <QSet>

class QPushButton;

class CampaignManagementScreen : public CampaignCardsPage
{
    Q_OBJECT
public:
    explicit CampaignManagementScreen(QWidget *parent = nullptr);

    QCoro::Task<> load() override;
    QCoro::Task<> createCampaign();
    QCoro::Task<> renameCampaign(Campaign campaign);
    QCoro::Task<> manageOwners(Campaign campaign);

    bool isAdmin() const;

    // The bucket first, the rest by lower-case name.
    static QList<Campaign> sorted(QList<Campaign> campaigns);

private:
    void bodyBuilt(QVBoxLayout *v) override;
    void rebuild() override;
    QWidget *card(const Campaign &campaign) override;

    CampaignPeople m_people;
    bool m_loading = true;
    bool m_renameReading = false; // a rename is reading the campaign's detail

    QPushButton *m_newButton = nullptr;
};
