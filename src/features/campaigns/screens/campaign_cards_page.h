#pragma once

// The frame both LMS campaign list pages share: the portal frame with the page's title, a
// search bar over the campaign cards in a scroll area under a loaded-state block (Retry and
// pull-to-refresh load again), the empty and no-match notes, the card's shell and the way a
// card opens the campaign's detail. A page adds its own load, card content and extras.

#include "features/campaigns/models/campaign_list_filter.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CampaignSearchBar;
class LoadedStateView;
class PillLabel;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class TapArea;

class CampaignCardsPage : public QWidget
{
    Q_OBJECT
public:
    virtual QCoro::Task<> load() = 0;
    // Opens the campaign's detail, then loads the page again.
    QCoro::Task<> open(Campaign campaign);
    const QList<Campaign> &campaigns() const { return m_campaigns; }

signals:
    void loaded();

protected:
    CampaignCardsPage(const QString &objectName, QWidget *parent);
    // Called by the page's constructor: the frame may build the body at once.
    void installFrame(const QString &title);

    // Makes the body once; bodyBuilt lets a page add to it.
    void buildBody();
    QWidget *bodyOnce(); // the body, made on first use
    virtual void bodyBuilt(QVBoxLayout *) {}
    virtual void rebuild() = 0;
    virtual QWidget *card(const Campaign &campaign) = 0;

    // The card's frame (a tap opens the campaign) with the badge and the bold name; the page
    // adds below the name in text, then calls finishCard.
    struct CardShell
    {
        TapArea *card = nullptr;
        QHBoxLayout *row = nullptr;
        QVBoxLayout *text = nullptr;
    };
    CardShell cardShell(const Campaign &campaign, const QString &background);
    // Closes the card's text column and adds the lead count pill.
    PillLabel *finishCard(const CardShell &shell, const Campaign &campaign);

    void clearCards();
    void note(const QString &text, const char *objectName);
    // The empty notes (with hint under No campaigns yet) or the no-match note, then a card each.
    void addCards(const QList<Campaign> &list, const QString &emptyHint);
    void showCards();

    QList<Campaign> m_campaigns;
    CampaignListFilter m_filter;
    std::optional<QString> m_role;

    QPointer<QWidget> m_body;
    CampaignSearchBar *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
