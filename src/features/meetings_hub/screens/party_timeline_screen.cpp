/*
 * Builds the history view of one client or associate and opens the forms that add to it. The
 * widget tree is made once in the constructor; after that a shared timeline controller carries the
 * state, and its changed signal moves the loading, error or content view. Actions reach the user
 * through the header buttons or the insight card, and they exist only when the user may work the
 * party. Each form or sheet gets a callback that reloads the same controller, so a saved entry
 * comes back through the changed signal.
 */
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "core/widgets/control_look.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_load_state.h"
#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/party_activity.h"
#include "features/meetings_hub/widgets/party_insight_card.h"
#include "features/meetings_hub/meetings_hub_routes.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Builds everything in one pass and ends with rebuild(), so the state view matches the controller
// from the start. An empty onClose means no close button, and an empty openParty means that a
// chosen client is opened through the navigator instead.
CrmPartyTimelineScreen::CrmPartyTimelineScreen(QString partyType, qint64 partyId,
                                               QString partyName, bool mayWork,
                                               std::function<void()> onClose, OpenParty openParty,
                                               QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId),
      m_partyName(std::move(partyName)), m_mayWork(mayWork), m_onClose(std::move(onClose)),
      m_openParty(std::move(openParty))
{
    setObjectName(QStringLiteral("crmPartyTimelineScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("%1{background:#F5F7FA;}").arg(controls::selfSelector(this)));
    m_live = new LiveState(this, this);
    // A tag of this view's own: two views of one party never replace each other's controller.
    m_tag = CrmPartyTimelineController::uniqueTag(m_partyType + QLatin1Char('_') +
                                                  QString::number(m_partyId));
    // Shared ownership matters here: the form callbacks keep their own copy of this pointer, so a
    // save that finishes after the screen is gone still has a controller to refresh.
    m_controller = std::make_shared<CrmPartyTimelineController>(m_partyId, m_partyName, m_partyType);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget *leading = nullptr;
    if (m_onClose) {
        auto *close = hub_kit::closeButton(QStringLiteral("timelineClose"), nullptr, this, [this] {
            if (m_onClose)
                m_onClose();
        });
        leading = close;
    }
    QList<QWidget *> actions;
    // Without the right to work the party the action list stays empty, so the AI menu and the
    // follow-up and meeting buttons are never created, rather than created and disabled.
    if (m_mayWork) {
        auto *ai = new QToolButton;
        ai->setObjectName(QStringLiteral("timelineAi"));
        ai->setToolTip(QStringLiteral("AI"));
        ai->setAutoRaise(true);
        ai->setIcon(icons::icon(QStringLiteral("auto_awesome"), QColor(mtg::brandBlue), 18));
        auto *menu = new QMenu(ai);
        menu->addAction(QStringLiteral("Type a meeting or follow-up"), this,
                        &CrmPartyTimelineScreen::openCompose);
        menu->addAction(QStringLiteral("Draft a WhatsApp / email"), this,
                        &CrmPartyTimelineScreen::openMessage);
        ai->setMenu(menu);
        ai->setPopupMode(QToolButton::InstantPopup);
        ai->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        auto *followUp = new QPushButton(QStringLiteral("Follow-up"));
        followUp->setObjectName(QStringLiteral("timelineFollowUp"));
        crm_meetings_ui::mtgOutlinedButton(followUp);
        connect(followUp, &QPushButton::clicked, this, &CrmPartyTimelineScreen::openFollowUp);
        auto *meeting = new QPushButton(QStringLiteral("Meeting"));
        meeting->setObjectName(QStringLiteral("timelineMeeting"));
        crm_meetings_ui::mtgFilledButton(meeting);
        connect(meeting, &QPushButton::clicked, this, &CrmPartyTimelineScreen::openMeeting);
        // The bar takes its actions as a plain list of widgets, so the spacing between them is
        // made of empty fixed-width widgets placed in that list.
        auto *gap = new QWidget;
        gap->setFixedWidth(6);
        auto *gap2 = new QWidget;
        gap2->setFixedWidth(6);
        auto *gap3 = new QWidget;
        gap3->setFixedWidth(8);
        actions = {ai, gap, followUp, gap2, meeting, gap3};
    }
    outer->addWidget(crm_meetings_ui::mtgAppBar(
        m_partyName,
        m_partyType == QLatin1String("client") ? QStringLiteral("Client · follow-ups and meetings")
                                               : QStringLiteral("Associate · follow-ups and meetings"),
        leading, actions));

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("timelineScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("timelineContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    // The insight card can start work through its action, so it follows the same right as the
    // header buttons. Other users get a notice in its place.
    if (m_mayWork) {
        auto *card = new CrmPartyInsightCard(m_partyType, m_partyId, content);
        connect(card, &CrmPartyInsightCard::actionRequested, this,
                [this](const CrmPartyInsight &insight) {
                    // The action kind picks the form: "meeting" schedules, "followup" logs and
                    // "message" opens the message sheet. Another kind matches no branch, and the
                    // tap does nothing.
                    if (insight.actionKind == QLatin1String("meeting")) {
                        std::optional<CrmAiDraft> draft;
                        // A meeting draft is made only when the insight carries a date. Without
                        // one, draft stays empty and the form is opened with no suggested values.
                        if (insight.actionDate) {
                            CrmAiDraft d;
                            d.kind = QStringLiteral("meeting");
                            d.date = insight.actionDate;
                            d.channel = QStringLiteral("CALL");
                            draft = d;
                        }
                        auto c = m_controller;
                        detach(meeting_forms::scheduleMeeting(
                            this, m_partyType, m_partyId, m_partyName,
                            [c]() { return c->refreshAll(); }, std::nullopt, draft));
                    } else if (insight.actionKind == QLatin1String("followup")) {
                        CrmAiDraft d;
                        d.kind = QStringLiteral("followup");
                        // Two cases end in CALL: value_or covers a channel that is absent, and the
                        // check below covers one that is present but empty.
                        d.channel = insight.actionChannel.value_or(QStringLiteral("CALL"));
                        if (d.channel.isEmpty())
                            d.channel = QStringLiteral("CALL");
                        auto c = m_controller;
                        detach(meeting_forms::logFollowUp(this, m_partyType, m_partyId, m_partyName,
                                                          [c]() { return c->refreshAll(); }, d));
                    } else if (insight.actionKind == QLatin1String("message")) {
                        openMessage();
                    }
                });
        m_insight = card;
    } else {
        m_insight = new CrmTeamPartyNotice(content);
    }
    col->addWidget(m_insight);
    // Any type other than "client" is handled as an associate, the same split the subtitle above
    // makes. For a client m_clients stays null, which openParty() relies on.
    if (m_partyType != QLatin1String("client")) {
        auto *clients = new CrmAssociateClients(m_partyId, std::nullopt, content);
        clients->setOnOpen([this](QString type, qint64 id, QString name) { this->openParty(type, id, name); });
        m_clients = clients;
        col->addWidget(clients);
    }
    col->addWidget(new CrmPartyActivity(m_controller, content));
    col->addStretch(1);
    m_scroll->setWidget(content);
    m_state = new LoadedStateView(m_scroll, this);
    m_state->setObjectName(QStringLiteral("timelineState"));
    // Retry after a failed load calls fetchAll(), while a pull on the list and a saved form call
    // refreshAll().
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(m_controller->fetchAll()); });
    outer->addWidget(m_state, 1);
    pull_to_refresh::attach(m_scroll, [this] { detach(m_controller->refreshAll()); });

    // The signal is connected before the first rebuild(), so a change from here on is followed.
    // Registering under the tag makes the controller findable until the destructor removes it.
    connect(m_controller.get(), &CrmPartyTimelineController::changed, this,
            &CrmPartyTimelineScreen::rebuild);
    CrmPartyTimelineController::put(m_tag, m_controller);
    rebuild();
}

CrmPartyTimelineScreen::~CrmPartyTimelineScreen()
{
    // Drops just the registry's entry. A form still open holds its own shared pointer, so the
    // controller may outlive this screen.
    CrmPartyTimelineController::remove(m_tag);
}

// Runs on each changed signal and touches only the state view. The history itself is left to the
// CrmPartyActivity widget, which was given the same controller.
void CrmPartyTimelineScreen::rebuild()
{
    // One party's timeline: every load after the first is a reload of it.
    hub_load_state::follow(m_state, m_load, m_loadKey, m_controller->loading(), m_controller->error(), 1,
                           m_controller->skipped(), QStringLiteral("timeline"));
}

// The callback captures the controller and not this, because the form may be saved after the
// screen was closed. openMeeting(), openCompose() and openMessage() follow the same pattern.
void CrmPartyTimelineScreen::openFollowUp()
{
    auto c = m_controller;
    detach(meeting_forms::logFollowUp(this, m_partyType, m_partyId, m_partyName,
                                      [c]() { return c->refreshAll(); }));
}

void CrmPartyTimelineScreen::openMeeting()
{
    auto c = m_controller;
    detach(meeting_forms::scheduleMeeting(this, m_partyType, m_partyId, m_partyName,
                                          [c]() { return c->refreshAll(); }));
}

void CrmPartyTimelineScreen::openCompose()
{
    auto c = m_controller;
    CrmAiComposeArgs args;
    args.partyType = m_partyType;
    args.partyId = m_partyId;
    args.partyName = m_partyName;
    detach(openCrmAiCompose(this, [c]() { return c->refreshAll(); }, args));
}

void CrmPartyTimelineScreen::openMessage()
{
    auto c = m_controller;
    detach(crm_ai::openMessageSheet(this, m_partyType, m_partyId, m_partyName, std::nullopt, {},
                                    [c]() { return c->refreshAll(); }));
}

// Called for a row of the associate's client list. The right to work is looked up by the client's
// id and handed on as mayWork, so the next timeline shows or hides its actions by it. The
// m_openParty callback wins over the navigator; with neither present nothing opens.
void CrmPartyTimelineScreen::openParty(const QString &type, qint64 id, const QString &name)
{
    // The client's own right as its row gives it, never a blanket one.
    bool canWork = true;
    // qobject_cast gives null for a null m_clients, so a screen without a client list keeps
    // canWork at true.
    if (auto *clients = qobject_cast<CrmAssociateClients *>(m_clients))
        canWork = clients->loader()->canWorkOn(id);
    if (m_openParty) {
        m_openParty(type, id, name, canWork);
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(meetings_hub_routes::partyTimeline(),
                         {{QStringLiteral("partyType"), type},
                          {QStringLiteral("partyId"), id},
                          {QStringLiteral("partyName"), name},
                          {QStringLiteral("mayWork"), canWork}}));
}
