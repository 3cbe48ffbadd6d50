#include "features/campaigns/screens/campaigns_screen.h"

#include "features/campaigns/widgets/campaigns_look.h"
#include "core/app_error.h"
#include "features/campaigns/screens/campaign_errors.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/tap_area.h"
#include "features/campaigns/campaigns_routes.h"
#include "features/campaigns/widgets/campaign_search_bar.h"
#include "features/leads/services/campaign_service.h"
#include "features/campaigns/screens/campaign_page_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

CampaignsScreen::CampaignsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("campaignsScreen"));
    QPointer<CampaignsScreen> self(this);
    screen_openers::declare(this, QStringLiteral("first campaign"), [this] {
        if (!m_campaigns.isEmpty())
            detach(open(m_campaigns.first()));
    });
    campaign_page_frame::install(
        this, QStringLiteral("Campaigns"),
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->load();
        },
        [self]() -> QWidget * {
            if (!self)
                return nullptr;
            if (!self->m_body)
                self->buildBody();
            return self->m_body;
        });
    detach(load());
}

void CampaignsScreen::buildBody()
{
    QPointer<CampaignsScreen> self(this);
    m_body = new QWidget;
    auto *v = new QVBoxLayout(m_body);
    v->setContentsMargins(16, 12, 16, 12);
    m_search = new CampaignSearchBar(m_body);
    m_search->hide();
    connect(m_search, &CampaignSearchBar::filterChanged, this,
            [this](const CampaignListFilter &f) {
                m_filter = f;
                rebuild();
            });
    v->addWidget(m_search);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *cardsHost = new QWidget;
    m_cards = new QVBoxLayout(cardsHost);
    m_cards->setContentsMargins(0, 4, 0, 0);
    m_cards->setSpacing(8);
    m_scroll->setWidget(cardsHost);
    m_state = new LoadedStateView(m_scroll, m_body);
    m_state->setFailureTitle(QStringLiteral("Couldn't load campaigns"));
    connect(m_state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });
    pull_to_refresh::attach(m_scroll, [self] {
        if (self)
            detach(self->load());
    });
    v->addWidget(m_state, 1);
}

QCoro::Task<> CampaignsScreen::load()
{
    QPointer<CampaignsScreen> self(this);
    if (!m_body)
        buildBody();
    QPointer<LoadedStateView> state(m_state);
    const int load = state->begin();
    std::optional<QString> role;
    json::ListResult<Campaign> list;
    try {
        role = co_await TokenStorage::getLMSRole();
        co_await LmsAccess::load();
        auto task = CampaignService::fetchCampaigns();
        json::ListResult<Campaign> fetched = co_await std::move(task);
        list = std::move(fetched);
    } catch (const std::exception &e) {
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
    QPointer<CampaignsScreen> self(this);
    auto *card = new TapArea([self, campaign] {
        if (self)
            detach(self->open(campaign));
    });
    card->setObjectName(QStringLiteral("campaignCard"));
    card->setProperty("campaignId", campaign.id);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral(
        "#campaignCard{background:white;border:1px solid #E2E8F0;border-radius:10px;}"));
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(campaigns_look::campaignBadge(campaign.isNoCampaignBucket, card));
    auto *text = new QVBoxLayout;
    auto *name = new QLabel(campaign.name, card);
    name->setObjectName(QStringLiteral("campaignName"));
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    text->addWidget(name);
    if (!campaign.assignedUserNames.isEmpty()) {
        const QString owners =
            QStringLiteral("Owners: ") + campaign.assignedUserNames.join(QStringLiteral(", "));
        auto *line = new QLabel(card);
        line->setObjectName(QStringLiteral("campaignOwners"));
        line->setStyleSheet(QStringLiteral("color:#64748B;"));
        line->setText(owners);
        line->setToolTip(owners);
        line->setMinimumWidth(0);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(line);
    }
    h->addLayout(text, 1);
    pill::Style grey;
    grey.background = QColor(0xF1, 0xF5, 0xF9);
    grey.foreground = QColor(0x47, 0x55, 0x69);
    auto *count = new PillLabel(QString::number(campaign.leadCount), grey, card);
    count->setObjectName(QStringLiteral("campaignLeadCount"));
    h->addWidget(count);
    return card;
}

void CampaignsScreen::rebuild()
{
    if (!m_cards)
        return;
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QList<Campaign> list = shown();
    const auto note = [this](const QString &text, const char *objectName) {
        auto *l = new QLabel(text);
        l->setObjectName(QString::fromLatin1(objectName));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color:#64748B;"));
        m_cards->addWidget(l);
    };
    if (m_campaigns.isEmpty()) {
        m_cards->addWidget(campaigns_look::noteIcon(QStringLiteral("campaign"),
                                                    QStringLiteral("noCampaignsIcon")));
        note(QStringLiteral("No campaigns yet"), "noCampaigns");
        note(RoleHelper::canManageCampaigns(m_role)
                 ? QStringLiteral("Create one from Campaign Management")
                 : QStringLiteral("Ask your Admin to assign you a campaign"),
             "noCampaignsHint");
    } else if (list.isEmpty()) {
        m_cards->addWidget(campaigns_look::noteIcon(QStringLiteral("search_off"),
                                                    QStringLiteral("noMatchIcon")));
        note(QStringLiteral("No campaigns match your search"), "noMatch");
    }
    for (const Campaign &c : list)
        m_cards->addWidget(card(c));
    m_cards->addStretch(1);
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget *w = m_cards->itemAt(i)->widget())
            w->show();
}

QCoro::Task<> CampaignsScreen::open(Campaign campaign)
{
    QPointer<CampaignsScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(campaigns_routes::campaignDetail))
        co_return;
    const QVariantMap args{{campaigns_routes::argCampaignId, campaign.id},
                           {campaigns_routes::argCampaignName, campaign.name},
                           {campaigns_routes::argIsBucket, campaign.isNoCampaignBucket}};
    co_await nav->push(campaigns_routes::campaignDetail, args);
    if (self)
        co_await load();
}
