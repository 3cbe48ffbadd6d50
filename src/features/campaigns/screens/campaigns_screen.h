#pragma once

// The LMS campaigns page: the campaigns the user may see as cards, searchable by name and
// owner; a card opens the campaign's detail.

#include "features/campaigns/screens/campaign_cards_page.h"

class CampaignsScreen : public CampaignCardsPage
{
    Q_OBJECT
public:
    explicit CampaignsScreen(QWidget *parent = nullptr);

    QCoro::Task<> load() override;
    QList<Campaign> shown() const { return m_filter.apply(m_campaigns); }

private:
    void rebuild() override;
    QWidget *card(const Campaign &campaign) override;
};
