#pragma once

// The LMS campaign management page: campaigns sorted with the No Campaign bucket first, created,
// given a new name and given owners (admins only); a card opens the campaign's detail.

#include "features/campaigns/models/campaign_list_filter.h"
#include "features/leads/models/campaign_people.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CampaignSearchBar;
class LoadedStateView;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class CampaignManagementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CampaignManagementScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> createCampaign();
    QCoro::Task<> renameCampaign(Campaign campaign);
    QCoro::Task<> manageOwners(Campaign campaign);

    const QList<Campaign> &campaigns() const { return m_campaigns; }
    bool isAdmin() const;

    // The bucket first, the rest by lower-case name.
    static QList<Campaign> sorted(QList<Campaign> campaigns);

signals:
    void loaded();

private:
    void buildBody();
    void rebuild();
    QWidget *card(const Campaign &campaign);

    QList<Campaign> m_campaigns;
    CampaignListFilter m_filter;
    CampaignPeople m_people;
    std::optional<QString> m_role;
    bool m_loading = true;
    bool m_renameReading = false; // a rename is reading the campaign's detail

    QPointer<QWidget> m_body;
    CampaignSearchBar *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QPushButton *m_newButton = nullptr;
};
