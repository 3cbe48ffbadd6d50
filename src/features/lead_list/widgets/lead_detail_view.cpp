#include "features/lead_list/widgets/lead_detail_view.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_list/widgets/contact_outcome_logger.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_detail_actions.h"
#include "features/lead_list/widgets/lead_detail_header.h"
#include "features/lead_list/widgets/lead_fact_edits.h"
#include "features/lead_list/widgets/lead_overview.h"
#include "features/lead_list/widgets/lead_status_menu.h"
#include "features/lead_list/widgets/lead_timeline_view.h"
#include "features/lead_list/widgets/number_check_bar.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/lead_list/widgets/sub_status_strip.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The time between the steps of filling a shown pane for another lead: a frame.
constexpr int kFillStepMs = 16;

namespace pane_look {
inline constexpr int sidePadding = 16;
inline constexpr int topPadding = 14;
inline constexpr int overviewToTimeline = 24;
inline constexpr int bottomPadding = 20;
} // namespace pane_look

// The meetings of a lead, or the failure of their load (never read as no meetings).
struct LeadMeetings
{
    QList<DashboardMeeting> rows;
    std::optional<QString> failure;
};

QCoro::Task<LeadMeetings> meetingsOf(qint64 leadId)
{
    try {
        // Awaited apart: a co_await inside a braced initializer destroys its value twice (GCC 12).
        QList<DashboardMeeting> rows = co_await MeetingsDashboardService::fetchForLead(leadId);
        co_return LeadMeetings{std::move(rows), std::nullopt};
    } catch (const std::exception &e) {
        co_return LeadMeetings{{}, app_messages::describeApiError(e)};
    }
}

// Meetings by id, in load order: a repeated id keeps its first place and its last value.
QList<DashboardMeeting> byId(const QList<DashboardMeeting> &meetings)
{
    QList<DashboardMeeting> out;
    QHash<qint64, qsizetype> at;
    for (const DashboardMeeting &m : meetings) {
        const auto it = at.constFind(m.id);
        if (it != at.constEnd()) {
            out[*it] = m;
            continue;
        }
        at.insert(m.id, out.size());
        out << m;
    }
    return out;
}

} // namespace

LeadDetailView::LeadDetailView(const Lead &lead, Inputs inputs, QWidget *parent)
    : LeadDetailView(std::move(inputs), parent)
{
    m_lead = lead;
    finishBuilding();
    detach(loadTimeline());
}

LeadDetailView::LeadDetailView(Inputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leadDetailView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, lead_activity_look::color(lead_activity_look::surface));
    setPalette(pal);
}

LeadDetailView *LeadDetailView::blank(Inputs inputs, QWidget *parent)
{
    return new LeadDetailView(std::move(inputs), parent);
}

bool LeadDetailView::buildNextPart()
{
    switch (m_builtParts) {
    case 0:
        buildHeader();
        break;
    case 1:
        // The overview, then its facts grid a few rows a part.
        if (!m_overview) {
            buildOverview();
            return false;
        }
        if (!m_overview->buildStep())
            return false;
        m_overview->setLead(m_lead);
        break;
    case 2:
        buildTimeline();
        break;
    case 3:
        buildActions();
        break;
    default:
        return true;
    }
    ++m_builtParts;
    return isBuilt();
}

void LeadDetailView::finishBuilding()
{
    while (!buildNextPart()) {
    }
}

LeadDetailView::~LeadDetailView() = default;

bool LeadDetailView::isLive() const
{
    return m_live->isLive();
}

void LeadDetailView::patch(const Lead &lead)
{
    if (m_inputs.onPatch)
        m_inputs.onPatch(lead);
}

void LeadDetailView::refreshAfterActivity()
{
    detach(loadTimeline());
    if (m_inputs.onReload)
        m_inputs.onReload();
}

void LeadDetailView::buildHeader()
{
    QPointer<LeadDetailView> self(this);
    const auto currentLead = [this] { return m_lead; };
    const auto reloadTimeline = [self] {
        if (self)
            detach(self->loadTimeline());
    };
    const auto refresh = [self] {
        if (self)
            self->refreshAfterActivity();
    };
    // The list's own action: an edit the server took after the pane closed still reaches it.
    const auto patchList = [onPatch = m_inputs.onPatch](const Lead &lead) {
        if (onPatch)
            onPatch(lead);
    };

    StatusLogging::Actions logging;
    logging.patch = patchList;
    logging.refreshAfterActivity = refresh;
    logging.reloadTimeline = reloadTimeline;
    logging.followUp = [self](const Lead &lead, QDateTime due) -> QCoro::Task<bool> {
        if (!self || !self->m_inputs.onFollowUp)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->m_inputs.onFollowUp(lead, due);
    };
    m_logging = new StatusLogging(this, logging, this);
    m_logging->setLead(m_lead);

    LeadStatusMover::Actions moves;
    moves.patch = patchList;
    moves.refreshAfterActivity = refresh;
    moves.revealSubStatus = [self] {
        if (self && self->m_overview && self->m_overview->strip())
            sub_status_strip::reveal(self->m_overview->strip());
    };
    m_mover = new LeadStatusMover(this, m_logging, moves, this);
    m_mover->setLead(m_lead);

    ContactOutcomeLogger::Pane outcomeHooks;
    outcomeHooks.lead = [self]() -> std::optional<Lead> {
        return self ? std::optional<Lead>(self->m_lead) : std::nullopt;
    };
    outcomeHooks.patchLead = patchList;
    outcomeHooks.reloadTimeline = reloadTimeline;
    outcomeHooks.reloadList = [self] {
        if (self && self->m_inputs.onReload)
            self->m_inputs.onReload();
    };
    m_outcomes = new ContactOutcomeLogger(this, outcomeHooks);

    LeadFactEdits::Hooks editHooks;
    editHooks.lead = outcomeHooks.lead;
    editHooks.patch = patchList;
    editHooks.reloadTimeline = reloadTimeline;
    editHooks.refreshAfterActivity = refresh;
    editHooks.openEditForm = [self](LeadEditForm::Section section) {
        if (self)
            self->openEditForm(section);
    };
    m_edits = new LeadFactEdits(this, m_logging, editHooks);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    LeadDetailHeader::Actions headerActions;
    // A missing action stays missing: the header shows its button disabled.
    const auto withLead =
        [self](const std::function<void(const Lead &)> &action) -> std::function<void()> {
        if (!action)
            return {};
        return [self, action] {
            if (self)
                action(self->m_lead);
        };
    };
    headerActions.call = withLead(m_inputs.onCall);
    headerActions.whatsApp = withLead(m_inputs.onWhatsApp);
    headerActions.mail = withLead(m_inputs.onEmail);
    headerActions.label = withLead(m_inputs.onPickLabel);
    headerActions.back = m_inputs.onClose;
    m_header = new LeadDetailHeader(std::move(headerActions), this);
    m_mover->attach(m_header, currentLead);
    connect(m_header, &LeadDetailHeader::editToggled, this, [this] {
        if (m_editing)
            closeEditForm();
        else
            showEditForm(std::nullopt);
    });
    connect(m_header, &LeadDetailHeader::categoryMenuRequested, this,
            [this](const QPoint &pos) { detach(m_edits->openCategoryMenu(pos)); });
    m_layout->addWidget(m_header);
}

void LeadDetailView::buildOverview()
{
    m_modes = new QStackedWidget(this);
    m_layout->addWidget(m_modes, 1);

    m_normal = new QWidget(m_modes);
    m_normalLayout = new QVBoxLayout(m_normal);
    m_normalLayout->setContentsMargins(0, 0, 0, 0);
    m_normalLayout->setSpacing(0);
    auto *divider = new QWidget(m_normal);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette rulePal = divider->palette();
    rulePal.setColor(QPalette::Window, lead_activity_look::color(lead_activity_look::rule));
    divider->setPalette(rulePal);
    m_normalLayout->addWidget(divider);

    m_scroll = new QScrollArea(m_normal);
    m_scroll->setObjectName(QStringLiteral("leadDetailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("leadDetailContent"));
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(pane_look::sidePadding, pane_look::topPadding,
                               pane_look::sidePadding, pane_look::bottomPadding);
    column->setSpacing(0);
    // In the scroll area before anything is built in it: moved there once built, every widget
    // in it would take its style, font and palette again.
    m_scroll->setWidget(content);
    m_normalLayout->addWidget(m_scroll, 1);
    m_overview = new LeadOverview(this, m_logging, m_edits, content, true);
    connect(m_overview, &LeadOverview::leadPatched, this, &LeadDetailView::patch);
    connect(m_overview, &LeadOverview::activityLogged, this, &LeadDetailView::refreshAfterActivity);
    column->addWidget(m_overview);
    column->addSpacing(pane_look::overviewToTimeline);
}

void LeadDetailView::buildTimeline()
{
    QWidget *content = m_content;
    auto *column = static_cast<QVBoxLayout *>(content->layout());
    m_timelineView = new LeadTimelineView(content);
    m_timelineView->setLead(m_lead);
    m_timelineView->setLoading(true);
    connect(m_timelineView, &LeadTimelineView::activityLogged, this,
            &LeadDetailView::refreshAfterActivity);
    // The timeline shows its own loading; a failed read of another lead's covers it with the
    // failure and Retry, a failed reload of the lead's own keeps it, not current.
    m_timelineState = new LoadedStateView(m_timelineView, content);
    m_timelineState->setObjectName(QStringLiteral("leadTimelineState"));
    m_timelineState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_timelineState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadTimeline()); });
    column->addWidget(m_timelineState);
    column->addStretch(1);

    // A contact outcome from the Attempted strip.
    if (SubStatusStrip *strip = m_overview->strip()) {
        connect(strip, &SubStatusStrip::outcomeTapped, this, [this](const QString &outcome) {
            detach(m_outcomes->logContactOutcome(m_lead, outcome));
        });
    }
    connect(m_outcomes, &ContactOutcomeLogger::runningChanged, this, [this](bool running) {
        if (SubStatusStrip *strip = m_overview->strip())
            strip->setBusy(running || m_logging->isBusy());
    });
}

void LeadDetailView::buildActions()
{
    QPointer<LeadDetailView> self(this);

    LeadDetailActions::FollowUpAction followUp =
        [self](Lead lead, std::optional<QDateTime> due) -> QCoro::Task<bool> {
        if (!self || !self->m_inputs.onFollowUp)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->m_inputs.onFollowUp(std::move(lead), due);
    };
    // Given whatever the lead: the actions offer it only while the lead shown is lost.
    m_actions =
        new LeadDetailActions(m_lead, m_inputs.isLost, followUp, m_inputs.onRestore, m_normal);
    connect(m_actions, &LeadDetailActions::activityLogged, this,
            &LeadDetailView::refreshAfterActivity);
    connect(m_actions, &LeadDetailActions::timelineReloadRequested, this,
            [this] { detach(loadTimeline()); });
    connect(m_actions, &LeadDetailActions::subStatusPickRequested, m_logging,
            &StatusLogging::openSubStatusPick);
    connect(m_logging, &StatusLogging::busyChanged, m_actions,
            &LeadDetailActions::setStatusLogging);
    m_actions->setStatusLogging(m_logging->isBusy());
    m_normalLayout->addWidget(m_actions);

    m_modes->addWidget(m_normal);
    m_modes->setCurrentWidget(m_normal);

    syncLead();
}

void LeadDetailView::syncLead()
{
    m_header->setState({m_lead, LedgerColors::forStatus(m_lead.status), m_inputs.isLost, m_editing,
                        m_timelineLoading, m_timeline});
    syncNumberCheck();
}

void LeadDetailView::syncNumberCheck()
{
    const bool wanted = m_lead.numberCheckPending && !m_inputs.isLost;
    if (m_numberCheck) {
        // A bar whose answer runs stays until it is done: it reports the outcome itself.
        if (m_numberCheck->isAnswering())
            return;
        m_numberCheck->deleteLater();
        m_numberCheck = nullptr;
    }
    if (!wanted)
        return;
    m_numberCheck = new NumberCheckBar(m_lead, m_inputs.role, m_normal);
    connect(m_numberCheck, &NumberCheckBar::leadPatched, this, &LeadDetailView::patch);
    connect(m_numberCheck, &NumberCheckBar::activityLogged, this,
            &LeadDetailView::refreshAfterActivity);
    // Between the scrolling column and the action bar.
    m_normalLayout->insertWidget(m_normalLayout->indexOf(m_actions), m_numberCheck);
}

bool LeadDetailView::canShowAnother() const
{
    if (!m_logging) // a blank pane, not begun
        return true;
    return !m_logging->isBusy() && !m_outcomes->isRunning() && !m_mover->isBusy() &&
           !(m_numberCheck && m_numberCheck->isAnswering());
}

void LeadDetailView::setLead(const Lead &lead, bool isLost)
{
    fill(lead, isLost, lead.id != m_lead.id);
}

void LeadDetailView::showLead(const Lead &lead, bool isLost, bool inSteps)
{
    fill(lead, isLost, true, inSteps);
}

void LeadDetailView::fill(const Lead &lead, bool isLost, bool afresh, bool inSteps)
{
    finishBuilding();
    const bool sameLead = !afresh;
    const bool statusChanged = lead.status != m_lead.status;
    m_lead = lead;
    m_inputs.isLost = isLost;
    if (!sameLead) {
        closeEditForm();
        m_logging->clearSubStatusPick();
        m_timeline.clear();
        m_timelineOf = 0;
        m_meetings.clear();
        m_timelineView->clearForLoading();
        // The notice over the earlier lead's timeline goes with it.
        if (m_timelineState->phase() == LoadedStateView::Phase::Stale)
            m_timelineState->succeed(m_timelineState->begin(), 1);
        m_scroll->verticalScrollBar()->setValue(0);
    } else if (statusChanged) {
        m_logging->clearSubStatusPick();
    }
    m_logging->setLead(m_lead);
    m_mover->setLead(m_lead);
    m_actions->setLead(m_lead, isLost);
    if (m_editForm && !sameLead)
        closeEditForm();
    syncLead();
    const int run = ++m_fillRun;
    const bool wasFilling = std::exchange(m_filling, !sameLead);
    if (sameLead) {
        m_overview->setLead(m_lead);
        m_timelineView->setLead(m_lead);
        // A fill still to come is done with it.
        if (wasFilling)
            emit filled();
        return;
    }
    if (isHidden() && !inSteps) {
        // Nothing of a hidden pane is painted: filled at once, it shows whole.
        m_overview->setLead(m_lead);
        m_timelineView->setLead(m_lead);
        m_filling = false;
        detach(loadTimeline());
        emit filled();
        return;
    }
    // Another lead: the header and the actions now, the facts over the next frames and the
    // timeline a frame later, so that no one turn fills (and lays out and paints) the whole
    // pane: a step and the paint of the step before never share a turn.
    QTimer::singleShot(kFillStepMs, this, [this, run] { fillOverview(run, true); });
    detach(loadTimeline());
}

void LeadDetailView::fillOverview(int run, bool begin)
{
    if (run != m_fillRun)
        return;
    // The facts' cells that change shape a few a frame, then the timeline.
    if (!(begin ? m_overview->beginLead(m_lead) : m_overview->buildStep())) {
        QTimer::singleShot(kFillStepMs, this, [this, run] { fillOverview(run, false); });
        return;
    }
    QTimer::singleShot(kFillStepMs, this, [this, run] {
        if (run != m_fillRun)
            return;
        m_timelineView->setLead(m_lead);
        m_filling = false;
        emit filled();
    });
}


void LeadDetailView::openEditForm(std::optional<LeadEditForm::Section> section)
{
    showEditForm(section);
}

void LeadDetailView::showEditForm(std::optional<LeadEditForm::Section> section)
{
    if (m_editForm) {
        m_modes->removeWidget(m_editForm);
        m_editForm->deleteLater();
        m_editForm = nullptr;
    }
    m_editing = true;
    m_editForm = new LeadEditForm(m_lead, section, m_modes);
    connect(m_editForm, &LeadEditForm::cancelled, this, &LeadDetailView::closeEditForm);
    connect(m_editForm, &LeadEditForm::saved, this, [this](const Lead &lead) {
        closeEditForm();
        patch(lead);
        detach(loadTimeline());
    });
    // A products change the server took is in the list even when the case post failed.
    connect(m_editForm, &LeadEditForm::patched, this, &LeadDetailView::patch);
    m_modes->addWidget(m_editForm);
    m_modes->setCurrentWidget(m_editForm);
    m_header->setEditing(true);
}

void LeadDetailView::closeEditForm()
{
    m_editing = false;
    if (m_editForm) {
        m_modes->removeWidget(m_editForm);
        m_editForm->deleteLater();
        m_editForm = nullptr;
    }
    m_modes->setCurrentWidget(m_normal);
    m_header->setEditing(false);
}

QCoro::Task<> LeadDetailView::loadTimeline()
{
    QPointer<LeadDetailView> self(this);
    const int run = ++m_timelineRun;
    m_timelineLoading = true;
    m_timelineView->setLoading(true);
    m_header->setTimeline(true, m_timeline);
    const qint64 leadId = m_lead.id;

    // Both requests run together; the timeline is on show only with its meetings.
    QCoro::Task<LeadMeetings> meetingsTask = meetingsOf(leadId);
    QList<LeadTimelineEntry> timeline;
    bool failed = false;
    bool refused = false;
    QString failure;
    try {
        timeline = co_await LeadsService::fetchLeadTimeline(leadId);
    } catch (const LeadAccessDenied &e) {
        failed = refused = true;
        failure = app_messages::describeApiError(e);
    } catch (const std::exception &e) {
        failed = true;
        failure = app_messages::describeApiError(e);
    }
    const LeadMeetings meetings = co_await meetingsTask;
    if (!self || !isLive())
        co_return;
    if (!failed && meetings.failure) {
        failed = true;
        failure = *meetings.failure;
    }
    const bool newest = run == m_timelineRun;
    if (failed) {
        // The lead's own timeline stays under the not-current notice; none of another lead's
        // is this answer, and a refused one is no longer the user's: the failure and Retry
        // cover it.
        if (newest) {
            m_timelineLoading = false;
            m_timelineView->setLoading(false);
            m_header->setTimeline(false, m_timeline);
            const bool sameLead = m_timelineOf == leadId && m_lead.id == leadId && !refused;
            const int shown =
                m_timelineState->begin(sameLead ? LoadedStateView::LoadKind::SameView
                                                : LoadedStateView::LoadKind::OtherView);
            m_timelineState->fail(shown, failure);
        }
        co_return;
    }
    if (!newest || m_lead.id != leadId)
        co_return;
    if (m_timelineState->phase() != LoadedStateView::Phase::Rows) {
        const int shown = m_timelineState->begin();
        m_timelineState->succeed(shown, 1);
    }
    m_timeline = timeline;
    m_timelineOf = leadId;
    m_meetings = byId(meetings.rows);
    m_timelineLoading = false;
    m_timelineView->setContent(m_timeline, m_meetings);
    m_timelineView->setLoading(false);
    m_header->setTimeline(false, m_timeline);
}
