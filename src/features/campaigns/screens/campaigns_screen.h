#pragma once

// The LMS campaigns page: the campaigns the user may see as cards, searchable by name and
// owner; a card opens the campaign's detail.

#include "features/campaigns/models/campaign_list_filter.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CampaignSearchBar;
class LoadedStateView;
class QScrollArea;
class QVBoxLayout;

class CampaignsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CampaignsScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> open(Campaign campaign);
    const QList<Campaign> &campaigns() const { return m_campaigns; }
    QList<Campaign> shown() const { return m_filter.apply(m_campaigns); }

signals:
    void loaded();

private:
    void buildBody();
    void rebuild();
    QWidget *card(const Campaign &campaign);

    QList<Campaign> m_campaigns;
    CampaignListFilter m_filter;
    std::optional<QString> m_role;

    QPointer<QWidget> m_body;
    CampaignSearchBar *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
