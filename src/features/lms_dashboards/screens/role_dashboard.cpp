/*
 * Builds one dashboard page whose wording, margins and some sections depend on m_kind, with the
 * data held by a controller. The controller's changed signal runs render(), which picks a stack
 * page (loader, error or scrolled column) and, for the column, rebuilds the sections from the
 * controller's current answers. The AI card and the meetings card are made once and put back at a
 * rebuild, while the other sections are made anew. lms_frame gets its body from frameBody(), which
 * moves the same content widget into a new holder. Retry and pulling down use refreshAll(); other
 * reloads refresh the controller's data alone.
 */
#include "features/lms_dashboards/screens/role_dashboard.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/lms_kpi_stat.h"
#include "core/widgets/lms_section_card.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meetings_summary_card.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/widgets/ai_insight_card.h"
#include "features/lms_dashboards/widgets/dashboard_calendar_widget.h"
#include "features/lms_dashboards/widgets/dashboard_nav.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/lms_dashboards/widgets/pipeline_charts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace role_dash {

// Centres child in a box that becomes its parent through the layout. A height of 0 leaves the box
// free to take the room it is given, as for the full-page loader; the sections pass 200 to keep a
// placeholder from collapsing. With a null parent the box belongs to nobody until a card or layout
// takes it.
QWidget *centred(QWidget *child, QWidget *parent, int height = 0)
{
    auto *box = new QWidget(parent);
    if (height > 0)
        box->setFixedHeight(height);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child, 0, Qt::AlignCenter);
    return box;
}
} // namespace role_dash

// The stack, the column and both cards must exist before the frame gets its builder, because
// frameBody() can call render(), which uses them. The explicit render() near the end gives the
// stack a valid page before the loads are started.
RoleDashboard::RoleDashboard(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Admin        ? QStringLiteral("adminDashboard")
                  : kind == Kind::TeamLeader ? QStringLiteral("tlDashboard")
                                             : QStringLiteral("userDashboard"));
    m_live = new LiveState(this, this);
    m_controller = new DashboardController(kind, this);
    connect(m_controller, &DashboardController::changed, this, &RoleDashboard::render);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("dashboardContent"));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_content);
    contentLayout->addWidget(m_stack);
    // The order in which pages join the stack matters: render() selects them by index, 0 for the
    // loader, 1 for the error block and 2 for the scrolled column.
    m_stack->addWidget(role_dash::centred(new AppLoader(40), m_stack));
    m_error = new ErrorRetryBlock;
    m_error->setObjectName(QStringLiteral("dashboardError"));
    m_error->setTitle(QStringLiteral("Error loading data"));
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { refreshAll(); });
    m_stack->addWidget(role_dash::centred(m_error, m_stack));
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:#F8F9FA;}"));
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("dashboardColumn"));
    inner->setStyleSheet(QStringLiteral("QWidget#dashboardColumn{background:#F8F9FA;}"));
    m_column = new QVBoxLayout(inner);
    m_scroll->setWidget(inner);
    m_stack->addWidget(m_scroll);
    pull_to_refresh::attach(m_scroll, [this] { refreshAll(); });

    // The card and the frame keep these callbacks, so they hold a QPointer: a plain this would
    // dangle if one were called after the dashboard is destroyed.
    QPointer<RoleDashboard> self(this);
    m_aiCard = new AiInsightCard(
        [self] {
            if (self)
                self->m_controller->refreshData();
        },
        inner);
    m_meetingsCard = new MeetingsSummaryCard(inner);

    lms_frame::Options o;
    o.title = pageTitle();
    o.builder = [this](bool wide) { return frameBody(wide); };
    o.onReturn = [self] {
        if (self)
            self->m_controller->refreshData();
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));

    // Becoming active again reloads the figures, but not while LiveState says this screen is no
    // longer live. Passing this as the context ends the connection together with the dashboard.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && m_live->isLive())
            m_controller->refreshData();
    });
    render();
    // Neither load is waited for. Until the controller has a user name, greeting() falls back to
    // its own wording, so the figures need not wait for it.
    detach(m_controller->loadUser());
    m_controller->refreshData();
}

QString RoleDashboard::pageTitle() const
{
    switch (m_kind) {
    case Kind::Admin:
        return QStringLiteral("Admin Dashboard");
    case Kind::TeamLeader:
        return QStringLiteral("Team Dashboard");
    case Kind::User:
        break;
    }
    return QStringLiteral("My Dashboard");
}

// The team leader gets the bare name, since heading() draws "Welcome back," on a line of its own.
// The others get the whole sentence, with a stand-by for an empty name: "Welcome back, Admin" or
// "Welcome back, there".
QString RoleDashboard::greeting() const
{
    const QString name = m_controller->userName();
    switch (m_kind) {
    case Kind::Admin:
        return QStringLiteral("Welcome back, ") + (name.isEmpty() ? QStringLiteral("Admin") : name);
    case Kind::TeamLeader:
        return name;
    case Kind::User:
        break;
    }
    return QStringLiteral("Welcome back, ") + (name.isEmpty() ? QStringLiteral("there") : name);
}

// Called by the frame with the current width class. m_content is moved into the new holder, so the
// stack, the scroll area and both cards keep their state across calls. The column is rebuilt only
// when the width class differs from the last one, as margins, chart height and the chart
// arrangement depend on it.
QWidget *RoleDashboard::frameBody(bool wide)
{
    auto *holder = new QWidget;
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    m_content->setParent(holder);
    l->addWidget(m_content);
    // setParent() hides a widget, so the content has to be shown again after the move.
    m_content->show();
    if (m_wide != wide) {
        m_wide = wide;
        render();
    }
    return holder;
}

// Starts two independent loads and waits for neither. The card is held in a QPointer, so the
// figures still reload if it has been destroyed.
void RoleDashboard::refreshAll()
{
    m_controller->refreshData();
    if (m_aiCard)
        detach(m_aiCard->load(true));
}

// The entry is taken by value so that the coroutine has its own copy: the calendar that passed it
// can be deleted by a render() while the follow-up page is open.
QCoro::Task<> RoleDashboard::openEntry(QJsonObject entry)
{
    QPointer<RoleDashboard> self(this);
    const dashboard_rules::EntryFlags flags = dashboard_rules::entryFlags(entry);
    QCoro::Task<> opening = dashboard_nav::openFollowUps(this, dashboard_rules::entryLeadId(entry),
                                                         flags.meeting, flags.followUp);
    co_await std::move(opening);
    // The dashboard may have been destroyed during the wait, so self is tested before
    // m_controller, a member, is read.
    if (self)
        m_controller->refreshData();
}

// Safe to call repeatedly: the page shown depends just on the controller's state, with loading
// tested before missing figures. Each of the three ways out emits rendered(), so a listener hears
// of the loader and the error page too.
void RoleDashboard::render()
{
    const DashboardController *c = m_controller;
    if (c->isLoadingKpis()) {
        m_stack->setCurrentIndex(0);
        emit rendered();
        return;
    }
    // No figures at all takes the whole page, whether the load failed or the answer was empty. A
    // failure with earlier figures still held passes this test and is shown above the snapshot
    // instead.
    if (c->kpis().isEmpty()) {
        m_error->setMessage(
            c->kpisError().value_or(QStringLiteral("The dashboard sent no figures.")));
        m_stack->setCurrentIndex(1);
        emit rendered();
        return;
    }
    QWidget *inner = m_scroll->widget();
    // The two cards are named so that they survive the clearing and can be added again below. The
    // other sections are hidden now and deleted later, which matters because a Retry button inside
    // one of them may be the very thing that led here.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater, {m_aiCard, m_meetingsCard});
    // Wide margins as left, top, right, bottom: 32, 32, 32, 32 for Admin, 24, 16, 24, 24 for User
    // and 16, 16, 16, 24 for TeamLeader. The narrow layout is the same for all kinds, with 110
    // kept free at the bottom.
    if (m_wide)
        m_column->setContentsMargins(m_kind == Kind::User ? 24 : (m_kind == Kind::Admin ? 32 : 16),
                                     m_kind == Kind::Admin ? 32 : 16,
                                     m_kind == Kind::User ? 24 : (m_kind == Kind::Admin ? 32 : 16),
                                     m_kind == Kind::Admin ? 32 : 24);
    else
        m_column->setContentsMargins(16, 16, 16, 110);
    const int gap = m_kind == Kind::TeamLeader ? 20 : 24;
    m_column->setSpacing(gap);
    m_column->addWidget(heading(inner));
    if (m_aiCard) {
        m_column->addWidget(m_aiCard);
        m_aiCard->show();
    }
    // answered can be true here because empty figures have already returned above; a failure
    // therefore leaves the last snapshot visible under its notice.
    m_column->addWidget(
        withFailure(c->kpisError(), true, snapshot(inner), QStringLiteral("kpisError")));
    if (m_meetingsCard) {
        m_column->addWidget(m_meetingsCard);
        m_meetingsCard->show();
    }
    m_column->addWidget(charts(inner));
    m_column->addWidget(calendarSection(inner));
    m_column->addStretch(1);
    m_stack->setCurrentIndex(2);
    emit rendered();
}

QWidget *RoleDashboard::heading(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dashboardHeading"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    if (m_kind == Kind::TeamLeader) {
        col->setSpacing(0);
        col->addWidget(lm_look::label(QStringLiteral("Welcome back,"), lm_look::ui(14, 500),
                                      lm_look::muted, box));
        col->addWidget(lm_look::label(greeting(), lm_look::display(24), lm_look::ink, box,
                                      QStringLiteral("dashboardGreeting")));
        col->addSpacing(4);
        auto *pill = lm_look::label(m_controller->role().toUpper(), lm_look::ui(11, 700),
                                    lm_look::brandBlue, box, QStringLiteral("dashboardRolePill"));
        pill->setStyleSheet(QStringLiteral("background:#E1EAF3;border-radius:10px;padding:2px 10px;"));
        col->addWidget(pill, 0, Qt::AlignLeft);
        return box;
    }
    col->setSpacing(6);
    auto *hello = lm_look::label(greeting(), lm_look::display(22), lm_look::ink, box,
                                 QStringLiteral("dashboardGreeting"));
    hello->setWordWrap(true);
    col->addWidget(hello);
    col->addWidget(lm_look::label(m_kind == Kind::Admin
                                      ? QStringLiteral("Here is what's happening with your business today.")
                                      : QStringLiteral("Here's your personal pipeline at a glance."),
                                  lm_look::ui(14, 500), lm_look::muted, box));
    return box;
}

// The three counters come from the KPI answer for every kind. The extra line for Admin comes from
// the separate breakdown answer and is left out when that holds neither figure.
QWidget *RoleDashboard::snapshot(QWidget *parent)
{
    const QJsonObject kpis = m_controller->kpis();
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *stats = new QWidget;
    auto *row = new QHBoxLayout(stats);
    row->setContentsMargins(0, 0, 0, 0);
    const bool admin = m_kind == Kind::Admin;
    // Adds one counter to the row. The JSON key doubles as the widget's object name, and the equal
    // stretch of 1 gives the three the same share of the width.
    const auto stat = [&](const QString &label, const QString &key, QRgb color) {
        auto *s = new LmsKpiStat(label, int(json::integer(kpis, key)), QColor::fromRgba(color), stats);
        s->setObjectName(key);
        row->addWidget(s, 1);
    };
    stat(admin ? QStringLiteral("Open Leads") : QStringLiteral("Open"),
         QStringLiteral("pipeline_open"), 0xFF0369A1);
    stat(admin ? QStringLiteral("Won Deals") : QStringLiteral("Won"),
         QStringLiteral("pipeline_won"), 0xFF00B853);
    stat(admin ? QStringLiteral("Lost Deals") : QStringLiteral("Lost"),
         QStringLiteral("pipeline_lost"), 0xFFDC2626);
    col->addWidget(new LmsSectionCard(QStringLiteral("Pipeline Snapshot"),
                                      QStringLiteral("filter_alt"), stats));
    if (admin) {
        const QJsonObject p = m_controller->pipelineBreakdown();
        // Present and not null is the test, not the size of the figure: a conversion_rate of 0 is
        // still shown, while a null or missing one drops its item and the gap between the two.
        const bool hot = p.contains(QStringLiteral("hot_leads")) &&
                         !p.value(QStringLiteral("hot_leads")).isNull();
        const bool conv = p.contains(QStringLiteral("conversion_rate")) &&
                          !p.value(QStringLiteral("conversion_rate")).isNull();
        if (hot || conv) {
            auto *bonus = new QWidget(box);
            bonus->setObjectName(QStringLiteral("dashboardBonus"));
            auto *b = new QHBoxLayout(bonus);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(5);
            const auto item = [&](const QString &icon, const QString &text, const QString &name) {
                b->addWidget(lm_look::label(icon, lm_look::ui(14, 600), lm_look::brandBlue, bonus));
                b->addWidget(lm_look::label(text, lm_look::ui(12.5, 600), lm_look::muted, bonus, name));
            };
            if (hot)
                item(QStringLiteral("🔥"),
                     dashboard_rules::figureText(p.value(QStringLiteral("hot_leads"))) +
                         QStringLiteral(" hot leads"),
                     QStringLiteral("bonusHotLeads"));
            if (hot && conv)
                b->addSpacing(18);
            if (conv)
                item(QStringLiteral("↗"),
                     dashboard_rules::figureText(p.value(QStringLiteral("conversion_rate"))) +
                         QStringLiteral("% conversion"),
                     QStringLiteral("bonusConversion"));
            b->addStretch(1);
            col->addWidget(bonus);
        }
    }
    return box;
}

// A section's failure: alone when nothing was shown yet, else over the last answer, which is
// not current. Retry loads the dashboard again.
QWidget *RoleDashboard::withFailure(const std::optional<QString> &failure, bool answered,
                                    QWidget *body, const QString &name)
{
    // Takes over body: it is returned as it is, placed under the notice, or deleted. The caller
    // must use the result in its place and not touch body afterwards.
    if (!failure)
        return body;
    // failure and name are captured by reference, which holds because block runs just within this
    // call. The retry connection outlives the call and so captures this alone.
    const auto block = [this, &failure, &name](ErrorRetryBlock::Style style) {
        auto *error = new ErrorRetryBlock(style, style == ErrorRetryBlock::Style::Compact
                                                     ? QStringLiteral("Not current: ") + *failure
                                                     : *failure);
        error->setObjectName(name);
        connect(error, &ErrorRetryBlock::retryRequested, this, [this] { refreshAll(); });
        return error;
    };
    if (!answered) {
        // body has no place to go when nothing was ever answered, so it is deleted here. The
        // calendar passes null in this case, which delete accepts.
        delete body;
        return role_dash::centred(block(ErrorRetryBlock::Style::Page), nullptr, 200);
    }
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(block(ErrorRetryBlock::Style::Compact));
    col->addWidget(body);
    return box;
}

// The two charts read different answers: the bar chart the breakdown's "pipeline" object, the
// funnel the KPI counts. A failed breakdown thus replaces or marks the bar chart and leaves the
// funnel as it is.
QWidget *RoleDashboard::charts(QWidget *parent)
{
    const QJsonObject kpis = m_controller->kpis();
    const QJsonObject p = json::object(m_controller->pipelineBreakdown(), QStringLiteral("pipeline"));
    const bool user = m_kind == Kind::User;
    const int chartHeight = !m_wide ? 240 : (m_kind == Kind::Admin ? 300 : 260);
    auto *chart = new LmsPipelineChart(json::decimal(p, QStringLiteral("new")),
                                       json::decimal(p, QStringLiteral("follow_up")),
                                       json::decimal(p, QStringLiteral("won")),
                                       json::decimal(p, QStringLiteral("lost")), chartHeight);
    auto *funnel = new LmsPipelineFunnel(json::integer(kpis, QStringLiteral("pipeline_open")),
                                         json::integer(kpis, QStringLiteral("pipeline_won")),
                                         json::integer(kpis, QStringLiteral("pipeline_lost")));
    auto *chartCard = new LmsSectionCard(
        user ? QStringLiteral("My Lead Status") : QStringLiteral("Lead Status Breakdown"),
        QStringLiteral("bar_chart"),
        withFailure(m_controller->pipelineError(), !m_controller->pipelineBreakdown().isEmpty(),
                    chart, QStringLiteral("pipelineError")));
    auto *funnelCard = new LmsSectionCard(user ? QStringLiteral("My Funnel")
                                               : QStringLiteral("Pipeline Funnel"),
                                          QStringLiteral("filter_alt"), funnel);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dashboardCharts"));
    if (m_wide) {
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(m_kind == Kind::Admin ? 24 : 20);
        // The stretches 5 and 4 split the wide row in that ratio: of 900 pixels left after the
        // spacing, the chart gets about 500 and the funnel 400. AlignTop keeps the shorter card
        // from being stretched.
        row->addWidget(chartCard, 5, Qt::AlignTop);
        row->addWidget(funnelCard, 4, Qt::AlignTop);
    } else {
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        col->addWidget(chartCard);
        col->addWidget(funnelCard);
    }
    return box;
}

// Loading is tested first, then a failure with no data, then an empty answer, then the calendar
// itself. The order keeps "No Calendar Data Available" for a load that did not fail.
QWidget *RoleDashboard::calendarSection(QWidget *parent)
{
    const QString title = m_kind == Kind::Admin ? QStringLiteral("Schedule & Follow-ups")
                                                : QStringLiteral("Meetings & Follow-ups");
    if (m_controller->isLoadingCalendar()) {
        auto *loader = role_dash::centred(new AppLoader(40), nullptr, 200);
        // For a team leader the loader stands without a card, so it needs the parent and an object
        // name of its own; for the others the card carries both.
        if (m_kind == Kind::TeamLeader) {
            loader->setParent(parent);
            loader->setObjectName(QStringLiteral("calendarLoading"));
            return loader;
        }
        auto *card = new LmsSectionCard(title, QStringLiteral("event"), loader, nullptr, parent);
        card->setObjectName(QStringLiteral("calendarCard"));
        return card;
    }
    QWidget *body = nullptr;
    if (m_controller->calendarError() && m_controller->calendarData().isEmpty()) {
        body = withFailure(m_controller->calendarError(), false, nullptr,
                           QStringLiteral("calendarError"));
    } else if (m_controller->calendarData().isEmpty()) {
        body = role_dash::centred(lm_look::label(QStringLiteral("No Calendar Data Available"),
                                                 lm_look::ui(13, 500), lm_look::muted, nullptr,
                                                 QStringLiteral("calendarEmpty")),
                                  nullptr, 200);
    } else {
        QPointer<RoleDashboard> self(this);
        // With data in hand a failure is shown above the calendar, which stays usable. The entry
        // callback is kept by the calendar, hence the guarded pointer, and the opening runs
        // detached because the callback has nothing to wait with.
        body = withFailure(m_controller->calendarError(), true,
                           new DashboardCalendarWidget(m_controller->calendarData(),
                                                       [self](const QJsonObject &e) {
                                                           if (self)
                                                               detach(self->openEntry(e));
                                                       }),
                           QStringLiteral("calendarError"));
    }
    auto *card = new LmsSectionCard(title, QStringLiteral("event"), body, nullptr, parent);
    card->setObjectName(QStringLiteral("calendarCard"));
    return card;
}
