/*
 * Loads the current India month's meetings and shows the counts and the next few meetings. The
 * constructor starts the first load(); a retry, a change made on a card or in the detail sheet,
 * and the return from the full dashboard start another. On success load() stores the answer and
 * calls rebuild(), which replaces the whole content with a new body() read from m_dashboard. Loads
 * may overlap, so each carries the request number from begin() and drops its answer when that is
 * no longer current.
 */
#include "features/lead_meetings/widgets/meetings_summary_card.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/app_error.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/lms_kpi_stat.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/lms_section_card.h"
#include "features/lead_meetings/lead_meetings_routes.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MeetingsSummaryCard::MeetingsSummaryCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingsSummaryCard"));
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *holder = new QWidget;
    m_content = new QVBoxLayout(holder);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(holder, this);
    m_state->setObjectName(QStringLiteral("summaryState"));
    m_state->setMinimumHeight(120);
    m_state->setFailureTitle(QStringLiteral("Could not load meetings"));
    // A reload keeps the figures on show, without a spinner, until it ends; a failed reload of
    // the month on show keeps them under the not-current notice.
    m_state->setKeepsRowsWhileLoading(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(new LmsSectionCard(QStringLiteral("Meetings This Month"),
                                       QStringLiteral("event_note"), m_state));
    detach(load());
}

// The two filter rights decide the scope: no user filter gives the person's own meetings, a user
// filter without a team leader filter the team's, both everyone's. With both, month 3 and a total
// of 12 the line reads "Everyone's meetings in March · 12 in all".
QString MeetingsSummaryCard::scopeLine(const MeetingsDashboard &d, int month)
{
    const QString scope = !d.canFilterUsers ? QStringLiteral("Your meetings")
                          : !d.canFilterTl  ? QStringLiteral("Your team's meetings")
                                            : QStringLiteral("Everyone's meetings");
    return scope + QStringLiteral(" in ") +
           QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) +
           QStringLiteral(" · ") + QString::number(d.summary.total) + QStringLiteral(" in all");
}

QCoro::Task<> MeetingsSummaryCard::load()
{
    QPointer<MeetingsSummaryCard> self(this);
    // Read once, so the month asked for and the month recorded afterwards agree even if midnight
    // passes during the fetch.
    const QDate today = date_utils::todayIst();
    // Figures loaded on 31 March and reloaded on 1 April count as another view, not as a refresh
    // of the month on show.
    const bool sameMonth =
        m_dashboard && m_loadedYear == today.year() && m_loadedMonth == today.month();
    const int request = m_state->begin(sameMonth ? LoadedStateView::LoadKind::SameView
                                                 : LoadedStateView::LoadKind::OtherView);
    std::optional<MeetingsDashboard> answer;
    QString failure;
    try {
        QCoro::Task<MeetingsDashboard> fetching =
            MeetingsDashboardService::fetch(today.year(), today.month());
        MeetingsDashboard got = co_await std::move(fetching);
        answer = std::move(got);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The widget may have been destroyed during the wait, so self is tested before any member is
    // touched. An outdated request leaves without emitting loaded().
    if (!self || !m_live->isLive() || !m_state->isCurrent(request))
        co_return;
    if (answer) {
        m_dashboard = std::move(answer);
        // The month is stored before rebuild(), because body() names it in the scope line.
        m_loadedMonth = today.month();
        m_loadedYear = today.year();
        rebuild();
        // The counts always show, with their own "no upcoming" line.
        m_state->succeed(request, 1);
    } else {
        m_state->fail(request, failure.isEmpty() ? QStringLiteral("Could not load meetings") : failure);
        // The old figures are dropped only when the view ends up in Failed. After a failed reload
        // of the same month they stay, so m_dashboard must stay with them.
        if (m_state->phase() == LoadedStateView::Phase::Failed) {
            m_dashboard.reset();
            rebuild();
        }
    }
    // Sent after success and failure alike, so a listener must look at state() or dashboard() for
    // the outcome.
    emit loaded();
}

// Idle counts as loading, so the time before the first begin() does not look finished.
bool MeetingsSummaryCard::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

QCoro::Task<> MeetingsSummaryCard::openDashboard()
{
    QPointer<MeetingsSummaryCard> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(lead_meetings_routes::dashboard))
        co_return;
    QCoro::Task<QVariant> opening = nav->push(lead_meetings_routes::dashboard);
    co_await std::move(opening);
    if (self && m_live->isLive())
        co_await load();
}

void MeetingsSummaryCard::rebuild()
{
    clearLayout(m_content, LayoutClear::Retire);
    m_content->addWidget(body());
}

QWidget *MeetingsSummaryCard::body()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    if (!m_dashboard)
        return box;
    const MeetingsDashboard &d = *m_dashboard;
    // Uses the loaded month, not today's, so figures left open past the end of a month keep their
    // right name.
    auto *scope = lm_look::label(scopeLine(d, m_loadedMonth), lm_look::ui(12.5, 500),
                                 lm_look::muted, box, QStringLiteral("summaryScope"));
    scope->setWordWrap(true);
    col->addWidget(scope);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(8);
    const auto stat = [&](const QString &label, int value, QRgb color) {
        auto *s = new LmsKpiStat(label, value, QColor::fromRgba(color), box);
        // Ignoring the width hint lets the equal stretch give all four figures the same width,
        // whatever their labels need.
        s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        stats->addWidget(s, 1);
    };
    stat(QStringLiteral("Upcoming"), d.summary.upcoming, 0xFF0369A1);
    stat(QStringLiteral("Today"), d.summary.today, 0xFF004B93);
    stat(QStringLiteral("Missed"), d.summary.missed, 0xFFB45309);
    stat(QStringLiteral("Completed"), d.summary.completed, 0xFF00B853);
    col->addLayout(stats);
    col->addWidget(
        lm_look::label(QStringLiteral("Next up"), lm_look::ui(12.5, 700), lm_look::ink, box));
    if (d.upcoming.isEmpty()) {
        col->addWidget(lm_look::label(QStringLiteral("No upcoming meetings this month."),
                                      lm_look::ui(12.5, 500), lm_look::muted, box,
                                      QStringLiteral("summaryNoUpcoming")));
    }
    // The detail sheet is handed this callback too and may call it after the card is gone, hence
    // the weak pointer.
    QPointer<MeetingsSummaryCard> self(this);
    const auto reload = [self] {
        if (self)
            detach(self->load());
    };
    // Five upcoming meetings give three cards, one gives one, and none leaves just the line above.
    for (int i = 0; i < d.upcoming.size() && i < 3; ++i) {
        // Copied because the tap handler keeps it, while a reload replaces the dashboard that d
        // refers to.
        const DashboardMeeting m = d.upcoming.at(i);
        auto *card = new DashboardMeetingCard(m, d.canFilterUsers, box);
        const bool owner = d.canFilterUsers;
        connect(card, &DashboardMeetingCard::tapped, this, [this, m, owner, reload] {
            detach(meetings_dashboard_widgets::showMeetingDetails(
                this, m, [reload](const QString &) { reload(); }, true, reload, owner));
        });
        // The new bucket is ignored: counts and list both come from the reload.
        connect(card, &DashboardMeetingCard::moved, this, [reload](const QString &) { reload(); });
        col->addWidget(card);
    }
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *open =
        lm_look::button(QStringLiteral("Open meetings dashboard"), QStringLiteral("dashboard"),
                        lm_look::brandBlue, false, box, QStringLiteral("openMeetingsDashboard"));
    open->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;"
                       "padding:7px 14px;font-weight:600;}")
            .arg(lm_look::css(lm_look::tonal), lm_look::css(lm_look::brandBlue)));
    connect(open, &QPushButton::clicked, this, [this] { detach(openDashboard()); });
    row->addWidget(open);
    col->addLayout(row);
    return box;
}
