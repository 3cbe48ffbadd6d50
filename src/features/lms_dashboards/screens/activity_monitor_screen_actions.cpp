#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"

#include <QTimer>

QCoro::Task<> ActivityMonitorScreen::load()
{
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    // Until a first summary has come the state block shows the load; later loads keep the rows.
    const bool first = !m_summary;
    const int stateLoad = first ? m_state->begin() : -1;
    render();
    const ActivityFilters filters = m_filters;
    std::optional<ActivityPage> page;
    std::optional<ActivitySummary> summary;
    QString failure;
    try {
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(filters, 0);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        summary = std::move(s);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_live->isLive() || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    if (!page || !summary) {
        m_error = AppError::userText(failure);
        if (first)
            m_state->fail(stateLoad, *m_error);
        render();
        emit loaded();
        co_return;
    }
    if (first)
        m_state->succeed(stateLoad, 1, page->skipped);
    else
        m_state->setSkipped(page->skipped);
    m_rows = page->rows;
    if (m_rows.size() > activity_monitor::kMaxRows)
        m_rows.resize(activity_monitor::kMaxRows);
    m_latestId = page->latestId;
    m_summary = std::move(summary);
    m_fresh.clear();
    render();
    restartTimers();
    emit loaded();
}

QCoro::Task<> ActivityMonitorScreen::poll()
{
    if (!m_live->isLive() || !m_liveFeed)
        co_return;
    // Without a latest id there is nothing to follow from: take a whole first page.
    if (m_latestId <= 0) {
        co_await load();
        co_return;
    }
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = m_loadGeneration;
    const qint64 since = m_latestId;
    std::optional<ActivityPage> page;
    try {
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(m_filters, since);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
    } catch (const std::exception &) {
    }
    // A full load since the poll began replaced the rows: its answer is older than them.
    if (!self || !m_live->isLive() || !m_liveFeed || !page || generation != m_loadGeneration ||
        since != m_latestId)
        co_return;
    if (page->rows.isEmpty()) {
        if (!m_fresh.isEmpty()) {
            m_fresh.clear();
            render();
        }
        emit polled();
        co_return;
    }
    m_rows = activity_monitor::mergePoll(m_rows, page->rows);
    m_latestId = page->latestId;
    m_fresh.clear();
    for (const ActivityRow &r : page->rows)
        m_fresh.insert(r.id);
    render();
    emit polled();
}

QCoro::Task<> ActivityMonitorScreen::refreshSummary()
{
    if (!m_live->isLive())
        co_return;
    QPointer<ActivityMonitorScreen> self(this);
    std::optional<ActivitySummary> got;
    try {
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        got = std::move(s);
    } catch (const std::exception &) {
    }
    if (!self || !m_live->isLive() || !got)
        co_return;
    m_summary = std::move(got);
    render();
}

QCoro::Task<> ActivityMonitorScreen::download()
{
    if (m_downloading)
        co_return;
    QPointer<ActivityMonitorScreen> self(this);
    m_downloading = true;
    render();
    QString failure;
    bool done = false;
    try {
        QCoro::Task<> saving = ActivityRecorderService::downloadReport(this, m_filters);
        co_await std::move(saving);
        done = true;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_live->isLive())
        co_return;
    if (done)
        SnackBar::show(this, QStringLiteral("Report downloaded."), SnackBar::Kind::Success);
    else
        SnackBar::show(this, AppError::userText(failure), SnackBar::Kind::Error);
    m_downloading = false;
    render();
}

void ActivityMonitorScreen::toggleLive()
{
    m_liveFeed = !m_liveFeed;
    render();
    restartTimers();
    if (m_liveFeed)
        detach(poll());
}

void ActivityMonitorScreen::applyFilters(ActivityFilters filters)
{
    m_filters = std::move(filters);
    render();
    detach(load());
}

void ActivityMonitorScreen::onSearchChanged(const QString &text)
{
    m_pendingSearch = text;
    m_searchTimer->start();
}

void ActivityMonitorScreen::pickCategory(const QString &code)
{
    ActivityFilters f = m_filters;
    f.category = code == m_filters.category ? QStringLiteral("ALL") : code;
    applyFilters(f);
}

void ActivityMonitorScreen::pickPerson(const QString &username)
{
    ActivityFilters f = m_filters;
    f.username = username == m_filters.username ? QString() : username;
    applyFilters(f);
}

void ActivityMonitorScreen::clearFilters()
{
    m_searchTimer->stop();
    m_search->setTextQuietly(QString());
    applyFilters(ActivityFilters{});
}
