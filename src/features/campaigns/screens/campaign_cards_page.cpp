/*
 * Builds the shared part of a campaign list page and leaves loading, card content and rebuilding
 * to the derived page. The body is made on first request, and the search bar stores its filter in
 * m_filter before it calls rebuild(). The card helpers all work on m_cards, and a tap on a card
 * leads through open() to the detail route and back to load().
 */
#include "features/campaigns/screens/campaign_cards_page.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/tap_area.h"
#include "features/campaigns/campaigns_routes.h"
#include "features/campaigns/screens/campaign_page_frame.h"
#include "features/campaigns/widgets/campaign_search_bar.h"
#include "features/campaigns/widgets/campaigns_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

CampaignCardsPage::CampaignCardsPage(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
}

void CampaignCardsPage::installFrame(const QString &title)
{
    campaign_page_frame::installPage(this, title, &CampaignCardsPage::bodyOnce);
}

QWidget *CampaignCardsPage::bodyOnce()
{
    // m_body is a QPointer, so it turns null if the widget is destroyed, and the next request
    // builds a new body.
    if (!m_body)
        buildBody();
    return m_body;
}

void CampaignCardsPage::buildBody()
{
    QPointer<CampaignCardsPage> self(this);
    m_body = new QWidget;
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(16, 12, 16, 12);
    m_search = new CampaignSearchBar(m_body);
    // Nothing in this class shows the search bar again; that is left to the derived page.
    m_search->hide();
    connect(m_search, &CampaignSearchBar::filterChanged, this, [this](const CampaignListFilter &f) {
        m_filter = f;
        rebuild();
    });
    v->addWidget(m_search);
    const auto list = campaign_page_frame::scrolledRows(m_body, 4, 8, QStringLiteral("Couldn't load campaigns"), [self] {
        if (self)
            detach(self->load());
    });
    m_scroll = list.scroll;
    m_cards = list.rows;
    m_state = list.state;
    v->addWidget(m_state, 1);
    // Called last, so an override finds the search bar, state view and card layout already set.
    bodyBuilt(v);
}

CampaignCardsPage::CardShell CampaignCardsPage::cardShell(const Campaign &campaign,
                                                          const QString &background)
{
    QPointer<CampaignCardsPage> self(this);
    CardShell shell;
    // The campaign is copied into the handler, so a tap does not depend on m_campaigns, which a
    // later load may replace.
    shell.card = new TapArea([self, campaign] {
        if (self)
            detach(self->open(campaign));
    });
    TapArea *card = shell.card;
    card->setObjectName(QStringLiteral("campaignCard"));
    card->setProperty("campaignId", campaign.id);
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector uses the object name set above, which keeps the border and background off the
    // card's child widgets.
    card->setStyleSheet(QStringLiteral("#campaignCard{background:%1;border:1px solid #E2E8F0;"
                                       "border-radius:10px;}")
                            .arg(background));
    shell.row = new QHBoxLayout(card);
    shell.row->setContentsMargins(12, 10, 12, 10);
    shell.row->addWidget(campaigns_look::campaignBadge(campaign.isNoCampaignBucket, card));
    shell.text = new QVBoxLayout;
    auto *name = new QLabel(campaign.name, card);
    name->setObjectName(QStringLiteral("campaignName"));
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    shell.text->addWidget(name);
    return shell;
}

PillLabel *CampaignCardsPage::finishCard(const CardShell &shell, const Campaign &campaign)
{
    // Until this call shell.text belongs to no layout, so each shell has to be finished. The
    // stretch gives the text the spare width and pushes the pill to the right edge.
    shell.row->addLayout(shell.text, 1);
    pill::Style grey;
    grey.background = QColor(0xF1, 0xF5, 0xF9);
    grey.foreground = QColor(0x47, 0x55, 0x69);
    auto *count = new PillLabel(QString::number(campaign.leadCount), grey, shell.card);
    shell.row->addWidget(count);
    return count;
}

void CampaignCardsPage::clearCards()
{
    clearLayout(m_cards, LayoutClear::Retire);
}

void CampaignCardsPage::note(const QString &text, const char *objectName)
{
    auto *l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(objectName));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color:#64748B;"));
    m_cards->addWidget(l);
}

void CampaignCardsPage::addCards(const QList<Campaign> &list, const QString &emptyHint)
{
    // Tests m_campaigns and not the list passed in, to tell "there are none" from "the search
    // found none".
    if (m_campaigns.isEmpty()) {
        m_cards->addWidget(campaigns_look::noteIcon(QStringLiteral("campaign"),
                                                    QStringLiteral("noCampaignsIcon")));
        note(QStringLiteral("No campaigns yet"), "noCampaigns");
        note(emptyHint, "noCampaignsHint");
    } else if (list.isEmpty()) {
        m_cards->addWidget(
            campaigns_look::noteIcon(QStringLiteral("search_off"), QStringLiteral("noMatchIcon")));
        note(QStringLiteral("No campaigns match your search"), "noMatch");
    }
    for (const Campaign &c : list)
        m_cards->addWidget(card(c));
}

void CampaignCardsPage::showCards()
{
    // Comes after the last card: the stretch takes the spare height, and cards added later would
    // land below it. The loop skips it, as a stretch item has no widget.
    m_cards->addStretch(1);
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget *w = m_cards->itemAt(i)->widget())
            w->show();
}

// The campaign is taken by value because the coroutine goes on after the caller's reference may
// have ended.
QCoro::Task<> CampaignCardsPage::open(Campaign campaign)
{
    QPointer<CampaignCardsPage> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(campaigns_routes::campaignDetail))
        co_return;
    const QVariantMap args{{campaigns_routes::argCampaignId, campaign.id},
                           {campaigns_routes::argCampaignName, campaign.name},
                           {campaigns_routes::argIsBucket, campaign.isNoCampaignBucket}};
    // The page loads again after the detail, since leads may have been moved or imported there and
    // the counts on the cards changed. The page itself can be gone by then, hence the check.
    co_await nav->push(campaigns_routes::campaignDetail, args);
    if (self)
        co_await self->load();
}
