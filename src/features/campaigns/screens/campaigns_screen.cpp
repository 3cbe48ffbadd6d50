/*
 * Reads the LMS role and the campaign list and shows the campaigns as cards, in the order the
 * service gave them and without any editing. load() keeps its answers in locals until it has
 * proved to be the current load, then fills the members, and rebuild() draws the filtered cards
 * from them.
 */
#include "features/campaigns/screens/campaigns_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/screen_openers.h"
#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/tap_area.h"
#include "features/campaigns/screens/campaign_errors.h"
#include "features/campaigns/widgets/campaign_search_bar.h"
#include "features/leads/services/campaign_service.h"

#include <QLabel>
#include <QVBoxLayout>

CampaignsScreen::CampaignsScreen(QWidget *parent)
    : CampaignCardsPage(QStringLiteral("campaignsScreen"), parent)
{
    screen_openers::declare(this, QStringLiteral("first campaign"), [this] {
        // first() needs a list that is not empty, so the opener does nothing until a load has
        // brought campaigns. It takes the first of the full list, whatever the search shows.
        if (!m_campaigns.isEmpty())
            detach(open(m_campaigns.first()));
    });
    installFrame(QStringLiteral("Campaigns"));
    detach(load());
}

QCoro::Task<> CampaignsScreen::load()
{
    QPointer<CampaignsScreen> self(this);
    if (!m_body)
        buildBody();
    QPointer<LoadedStateView> state(m_state);
    // Every load is of the same list (the search narrows it on screen): a failed one keeps the
    // cards on show, not current.
    const int load = state->beginReload();
    std::optional<QString> role;
    json::ListResult<Campaign> list;
    try {
        role = co_await TokenStorage::getLMSRole();
        co_await LmsAccess::load();
        auto task = CampaignService::fetchCampaigns();
        json::ListResult<Campaign> fetched = co_await std::move(task);
        list = std::move(fetched);
    } catch (const std::exception &e) {
        // Nothing is stored on failure: a role read before the error is dropped with the other
        // locals, and the members keep the values of the last good load.
        if (self && state && state->isCurrent(load))
            state->fail(load, QStringLiteral("Failed to load campaigns: ") + campaign_errors::text(e));
        co_return;
    }
    // The newest load wins: an older answer is dropped.
    if (!self || !state || !state->isCurrent(load))
        co_return;
    m_role = role;
    m_campaigns = list.items;
    m_search->setCampaigns(m_campaigns);
    m_search->setVisible(!m_campaigns.isEmpty());
    m_state->succeed(load, 1, list.skipped);
    rebuild();
    emit loaded();
}

QWidget *CampaignsScreen::card(const Campaign &campaign)
{
    const CardShell shell = cardShell(campaign, QStringLiteral("white"));
    if (!campaign.assignedUserNames.isEmpty()) {
        const QString owners =
            QStringLiteral("Owners: ") + campaign.assignedUserNames.join(QStringLiteral(", "));
        auto *line = new QLabel(shell.card);
        line->setObjectName(QStringLiteral("campaignOwners"));
        line->setStyleSheet(QStringLiteral("color:#64748B;"));
        line->setText(owners);
        line->setToolTip(owners);
        line->setMinimumWidth(0);
        // With its width ignored and no minimum, a long line of owners is cut off instead of
        // widening the card; the tooltip holds the whole text.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        shell.text->addWidget(line);
    }
    finishCard(shell, campaign)->setObjectName(QStringLiteral("campaignLeadCount"));
    return shell.card;
}

void CampaignsScreen::rebuild()
{
    if (!m_cards)
        return;
    clearCards();
    addCards(shown(), RoleHelper::canManageCampaigns(m_role)
                          ? QStringLiteral("Create one from Campaign Management")
                          : QStringLiteral("Ask your Admin to assign you a campaign"));
    showCards();
}
