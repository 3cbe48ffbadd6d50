/*
 * Shows pipeline figures for a chosen period in a card, with a refresh button and a link to the
 * full dashboard. Control runs through load(): a chip, the refresh button or a retry starts it, it
 * fetches the answer for m_period into m_data, and the two rebuild methods draw from the members.
 * The top part is rebuilt at the start and end of a load, the figures only after a success. A
 * ticket from m_state tells whether an answer still belongs to the view on show. The user's role
 * is read on its own and matters only for the link.
 */
#include "features/lms_dashboards/widgets/lms_insight_card.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/services/dashboard_service.h"
#include "features/lms_dashboards/widgets/dashboard_nav.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lms_ins {
// Pairs of the label shown and the period value, in display order. The value goes to the service
// and also ends the chip's object name.
const QList<QPair<QString, QString>> &chips()
{
    static const QList<QPair<QString, QString>> c{
        {QStringLiteral("Today"), QStringLiteral("today")}, {QStringLiteral("Week"), QStringLiteral("week")},
        {QStringLiteral("Month"), QStringLiteral("month")}, {QStringLiteral("Year"), QStringLiteral("year")},
        {QStringLiteral("FY"), QStringLiteral("fy")}};
    return c;
}
} // namespace lms_ins

LmsInsightCard::LmsInsightCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lmsInsightCard"));
    // Created before the role reading and the first load, as both ask it whether their result is
    // still wanted.
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("lmsInsightFrame"));
    card->setStyleSheet(QStringLiteral(
        "QFrame#lmsInsightFrame{border:1px solid #DCE7F3;border-radius:20px;background:"
        "qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #EFF6FF,stop:1 #ECFDF5);}"));
    outer->addWidget(card);
    auto *body = new QVBoxLayout(card);
    body->setContentsMargins(20, 18, 20, 18);
    body->setSpacing(12);
    // The header and chips stay outside the state view, so the period can still be changed while
    // the figures load or have failed.
    m_top = new QVBoxLayout;
    m_top->setSpacing(12);
    body->addLayout(m_top);
    auto *figures = new QWidget(card);
    figures->setObjectName(QStringLiteral("insightRows"));
    m_figures = new QVBoxLayout(figures);
    m_figures->setContentsMargins(0, 0, 0, 0);
    m_figures->setSpacing(12);
    m_state = new LoadedStateView(figures, card);
    m_state->setObjectName(QStringLiteral("insightState"));
    m_state->setLoadingText(QStringLiteral("Crunching the numbers…"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load insights"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load(false)); });
    body->addWidget(m_state);
    QPointer<LmsInsightCard> self(this);
    // The guard is passed as a parameter, not captured. Parameters are copied into the coroutine's
    // frame, while captures would be gone with the temporary lambda after the first suspension.
    detach([](QPointer<LmsInsightCard> self) -> QCoro::Task<> {
        QCoro::Task<std::optional<QString>> reading = TokenStorage::getLMSRole();
        const std::optional<QString> role = co_await std::move(reading);
        if (!self || !self->m_live->isLive())
            co_return;
        // A missing or empty role becomes "USER", for which dashboardRouteFor() gives the user
        // dashboard.
        self->m_role = role && !role->isEmpty() ? *role : QStringLiteral("USER");
    }(self));
    // Needs m_state, whose parent becomes the parent of the new widgets.
    rebuildTop();
    detach(load(false));
}

// Taken from the chips themselves, so the periods reported and the periods offered cannot differ.
QStringList LmsInsightCard::periods()
{
    QStringList out;
    for (const auto &c : lms_ins::chips())
        out.append(c.second);
    return out;
}

// Follows the scope of the last answer. Before the first one, and for a scope other than TEAM or
// ALL, the personal text is used.
QString LmsInsightCard::subtitle() const
{
    const QString scope = m_data ? json::text(*m_data, QStringLiteral("scope")) : QString();
    if (scope == u"TEAM")
        return QStringLiteral("Your team's pipeline");
    if (scope == u"ALL")
        return QStringLiteral("Company-wide pipeline");
    return QStringLiteral("Your pipeline");
}

QString LmsInsightCard::headlineText() const
{
    // Loading wins over a headline already held. load() therefore clears m_loading before it has
    // the figures rebuilt.
    if (m_loading)
        return QStringLiteral("Crunching the numbers…");
    const QString h = m_data ? json::text(*m_data, QStringLiteral("headline")) : QString();
    return h.isEmpty() ? QStringLiteral("Nothing to report yet.") : h;
}

// The order must match the labels and colours in rebuildFigures(), which pairs them by index. The
// first four come from the answer's metrics, the last two from its pipeline snapshot; without an
// answer the list is empty.
QStringList LmsInsightCard::figureTexts() const
{
    if (!m_data)
        return {};
    const QJsonObject metrics = json::object(*m_data, QStringLiteral("metrics"));
    const QJsonObject snap = json::object(*m_data, QStringLiteral("pipeline_snapshot"));
    using dashboard_rules::figureText;
    return {figureText(metrics.value(QStringLiteral("new_leads"))),
            figureText(metrics.value(QStringLiteral("converted"))),
            figureText(metrics.value(QStringLiteral("follow_ups_pending"))),
            figureText(metrics.value(QStringLiteral("meetings_scheduled"))),
            figureText(snap.value(QStringLiteral("hot_leads"))),
            figureText(snap.value(QStringLiteral("conversion_rate"))) + QStringLiteral("%")};
}

void LmsInsightCard::selectPeriod(const QString &period)
{
    // A click on the selected chip does nothing; asking again for the same period is what the
    // refresh button is for.
    if (period == m_period)
        return;
    // Must be set before load(), which uses it for the view, the request and the highlighted chip.
    m_period = period;
    detach(load(false));
}

QCoro::Task<> LmsInsightCard::load(bool refresh)
{
    QPointer<LmsInsightCard> self(this);
    // The period on show again is the same view: its figures stay while it loads.
    const int ticket = m_state->beginView(m_period);
    // Set before the rebuild, which reads it to turn the refresh button off and show "…" on it.
    m_loading = true;
    rebuildTop();
    std::optional<QJsonObject> got;
    QString failure;
    int status = 0;
    try {
        QCoro::Task<QJsonObject> asking = DashboardService::fetchLmsInsights(m_period, refresh);
        QJsonObject answer = co_await std::move(asking);
        got = answer;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
        status = LoadedStateView::statusOf(e);
    }
    // An answer is dropped when the card is gone, no longer live, or the ticket is not current, as
    // after a change of period. The guard is tested first because the other two tests read
    // members. Dropping leaves m_loading alone, since a newer load may still be running.
    if (!self || !m_live->isLive() || !m_state->isCurrent(ticket))
        co_return;
    m_loading = false;
    if (got) {
        m_data = got;
        rebuildFigures();
        m_state->succeed(ticket, 1);
    } else {
        // Whether the earlier figures may stay is read from the phase after this call. In a phase
        // other than Failed, m_data is kept and goes on feeding the subtitle and the badge.
        m_state->fail(ticket, failure, status);
        // Another period's failure: the earlier period's answer is not this one's.
        if (m_state->phase() == LoadedStateView::Phase::Failed)
            m_data.reset();
    }
    // Runs once m_data is settled, because the subtitle and badge are read from it. It also turns
    // the refresh button on again.
    rebuildTop();
    // Sent after a failure too, but not for a dropped answer.
    emit loaded();
}

QCoro::Task<> LmsInsightCard::openFullDashboard()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // The role is read at the click and not when the link is built, since the figures may arrive
    // before the role does.
    QCoro::Task<QVariant> pushing = nav->push(dashboard_nav::dashboardRouteFor(m_role));
    co_await std::move(pushing);
}

void LmsInsightCard::rebuildTop()
{
    // The chips and the refresh button removed here may be the very ones whose click led to this
    // call, so their deletion has to wait.
    clearLayout(m_top, LayoutClear::HideAndDeleteLater);
    // The frame around m_state also carries the m_top layout, which makes it the right parent for
    // the new widgets.
    QWidget *host = m_state->parentWidget();
    const QJsonObject d = m_data.value_or(QJsonObject());
    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *tile = lm_look::label(QStringLiteral("✦"), lm_look::ui(14, 700), 0xFFFFFFFF, host);
    tile->setFixedSize(32, 32);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 "
                                       "#004B93,stop:1 #1D6FBF);border-radius:10px;"));
    header->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(lm_look::label(QStringLiteral("AI Insights"), lm_look::display(15.5), lm_look::ink, host));
    titles->addWidget(lm_look::label(subtitle(), lm_look::ui(12, 500), lm_look::muted, host,
                                     QStringLiteral("insightSubtitle")));
    header->addLayout(titles, 1);
    // Only the exact engine value "ai" earns the AI badge. Before the first answer the object is
    // empty and the badge reads SUMMARY.
    const bool ai = json::text(d, QStringLiteral("engine")) == u"ai";
    auto *badge = lm_look::label(ai ? QStringLiteral("AI") : QStringLiteral("SUMMARY"),
                                 lm_look::ui(10, 800), lm_look::brandBlue, host,
                                 QStringLiteral("insightBadge"));
    badge->setStyleSheet(QStringLiteral("background:#E1EAF3;border-radius:8px;padding:2px 8px;"));
    header->addWidget(badge);
    auto *refresh = new QToolButton(host);
    refresh->setObjectName(QStringLiteral("insightRefresh"));
    refresh->setText(m_loading ? QStringLiteral("…") : QStringLiteral("↻"));
    // Blocks a second refresh during a load, while the chips stay usable so that another period
    // can be picked.
    refresh->setEnabled(!m_loading);
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setStyleSheet(QStringLiteral("QToolButton{border:none;font-size:16px;color:#004B93;}"));
    // Only this button passes true; first loads, period changes and retries pass false.
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load(true)); });
    header->addWidget(refresh);
    m_top->addLayout(header);
    // Period chips.
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const auto &c : lms_ins::chips()) {
        auto *chip = new QPushButton(c.first, host);
        chip->setObjectName(QStringLiteral("period_") + c.second);
        chip->setCursor(Qt::PointingHandCursor);
        // The period has already changed when load() rebuilds the top, so the new chip lights up
        // at the click and not with the answer.
        const bool on = c.second == m_period;
        chip->setStyleSheet(on ? QStringLiteral("QPushButton{background:#004B93;color:white;border:none;"
                                                "border-radius:12px;padding:4px 12px;font-weight:600;}")
                               : QStringLiteral("QPushButton{background:white;color:#1E293B;border:1px "
                                                "solid #E2E8F0;border-radius:12px;padding:4px 12px;}"));
        const QString value = c.second;
        connect(chip, &QPushButton::clicked, this, [this, value] { selectPeriod(value); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    m_top->addLayout(chips);
}

// load() calls this only with an answer in hand. After a failure the widgets from the last success
// are left as they were built.
void LmsInsightCard::rebuildFigures()
{
    clearLayout(m_figures, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_figures->parentWidget();
    const QJsonObject d = m_data.value_or(QJsonObject());
    auto *headline = lm_look::label(headlineText(), lm_look::ui(13.5, 500), lm_look::ink, host,
                                    QStringLiteral("insightHeadline"));
    headline->setWordWrap(true);
    m_figures->addWidget(headline);
    // Figures.
    auto *grid = new QWidget(host);
    grid->setObjectName(QStringLiteral("insightFigures"));
    auto *flow = new FlowLayout(grid, 10, 10);
    // The loop below reads six values with at(), which requires them to exist, so m_data must be
    // set before this method runs.
    const QStringList values = figureTexts();
    const QStringList labels{QStringLiteral("New Leads"), QStringLiteral("Converted"),
                             QStringLiteral("Follow-ups Due"), QStringLiteral("Meetings"),
                             QStringLiteral("Hot Leads"), QStringLiteral("All-time Conv.")};
    // The top byte of a QRgb is its alpha; FF makes each colour opaque.
    const QList<QRgb> colors{0xFF0369A1, 0xFF00B853, 0xFFB45309, 0xFF1E3A8A, 0xFFDC2626, 0xFF00B853};
    for (int i = 0; i < 6; ++i) {
        auto *t = new QFrame(grid);
        t->setObjectName(QStringLiteral("insightFigure"));
        t->setStyleSheet(QStringLiteral("QFrame#insightFigure{background:white;border-radius:12px;"
                                        "border:1px solid #E2E8F0;}"));
        t->setMinimumWidth(120);
        auto *c = new QVBoxLayout(t);
        c->setContentsMargins(12, 8, 12, 8);
        c->setSpacing(2);
        c->addWidget(lm_look::label(values.at(i), lm_look::display(20, 800), colors.at(i), t,
                                    QStringLiteral("figureValue")));
        c->addWidget(lm_look::label(labels.at(i), lm_look::ui(11.5, 600), lm_look::muted, t));
        flow->addWidget(t);
    }
    m_figures->addWidget(grid);
    const QList<QJsonObject> breakdown = json::objects(d.value(QStringLiteral("breakdown")));
    // With no breakdown the heading, the rows and the "more" line are all left out.
    if (!breakdown.isEmpty()) {
        // The scope decides what a row stands for: team leaders when it is ALL, team members
        // otherwise.
        const bool all = json::text(d, QStringLiteral("scope")) == u"ALL";
        m_figures->addWidget(lm_look::label(
            all ? QStringLiteral("By team leader") : QStringLiteral("By team member"),
            lm_look::ui(12, 800), lm_look::muted, host, QStringLiteral("breakdownHeading")));
        for (const QJsonObject &e : breakdown) {
            auto *row = new QWidget(host);
            row->setObjectName(QStringLiteral("breakdownRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(12);
            // The user's own row is marked twice, by "(you)" after the name and by weight 700
            // instead of 500.
            const bool self = json::boolean(e, QStringLiteral("is_self"));
            h->addWidget(lm_look::label(json::text(e, QStringLiteral("name")) +
                                            (self ? QStringLiteral(" (you)") : QString()),
                                        lm_look::ui(13, self ? 700 : 500), lm_look::ink, row,
                                        QStringLiteral("breakdownName")),
                         1);
            using dashboard_rules::figureText;
            h->addWidget(lm_look::label(figureText(e.value(QStringLiteral("new_leads"))) + QStringLiteral(" new"),
                                        lm_look::ui(12, 700), 0xFF0369A1, row));
            h->addWidget(lm_look::label(figureText(e.value(QStringLiteral("converted"))) + QStringLiteral(" won"),
                                        lm_look::ui(12, 700), 0xFF00B853, row));
            h->addWidget(lm_look::label(figureText(e.value(QStringLiteral("follow_ups_pending"))) +
                                            QStringLiteral(" due"),
                                        lm_look::ui(12, 700), 0xFFB45309, row));
            m_figures->addWidget(row);
        }
        // The answer's own flag decides this; the rows are not counted here.
        if (json::boolean(d, QStringLiteral("breakdown_truncated")))
            m_figures->addWidget(lm_look::label(QStringLiteral("+ more on the full dashboard"),
                                                lm_look::ui(12, 500), lm_look::muted, host,
                                                QStringLiteral("breakdownMore")));
    }
    // The link is built with the figures, so it first appears once an answer has arrived.
    auto *link = lm_look::textButton(QStringLiteral("View full dashboard →"), lm_look::brandBlue, host,
                                     QStringLiteral("insightFullDashboard"));
    connect(link, &QPushButton::clicked, this, [this] { detach(openFullDashboard()); });
    m_figures->addWidget(link, 0, Qt::AlignRight);
}
