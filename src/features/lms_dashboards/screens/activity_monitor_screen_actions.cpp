/*
 * Runs the feed's asynchronous work and the filter changes that set it off. A filter change stores
 * the new filters and starts load(), which replaces rows, summary and latest id together, while
 * poll() adds newer rows and refreshSummary() renews the figures over what is on show. Each load
 * raises m_loadGeneration, and a load, poll or refresh that comes back to a different number drops
 * its answer. Polls and refreshes share one reload of the state block, counted by m_quietRunning,
 * and the two behind flags decide whether it ends as failed or succeeded.
 */
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"

#include <QTimer>

namespace {
// Names a view by its filters. Empty fields keep their separator, so a search for abc and a person
// abc give different keys; ALL with a search for pay and failed only gives four fields: ALL, pay,
// empty, 1.
QString viewKey(const ActivityFilters &f)
{
    return QStringList{f.category, f.search, f.username,
                       f.errorsOnly ? QStringLiteral("1") : QString()}
        .join(QChar(0x1F));
}
} // namespace

QCoro::Task<> ActivityMonitorScreen::load()
{
    // The screen can be destroyed while this waits, so self is tested before any member is touched
    // again.
    QPointer<ActivityMonitorScreen> self(this);
    // If a filter change starts load 2 while load 1 waits, load 1 returns holding 1 against a
    // counter of 2 and leaves everything to load 2, m_loading included.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    // The same filters again keep their rows, not current if this fails; other filters (or a
    // first load) show the failure alone.
    const int stateLoad = m_state->beginView(viewKey(m_filters));
    render();
    // A copy, because m_filters can be replaced while the request is running.
    const ActivityFilters filters = m_filters;
    std::optional<ActivityPage> page;
    std::optional<ActivitySummary> summary;
    QString failure;
    try {
        // The summary is asked for only after the feed has answered. Both are needed: if the
        // summary fails, the page already received is not used either.
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(filters, 0);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        summary = std::move(s);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || !m_live->isLive() || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // A load that the state block no longer counts as current ends here even with both answers in
    // hand, and then shows the block's own message, since failure would be empty.
    if (!page || !summary || !m_state->isCurrent(stateLoad)) {
        m_error = m_state->isCurrent(stateLoad) ? failure : m_state->message();
        m_feedBehind = m_summaryBehind = true;
        m_behindText = *m_error;
        m_state->fail(stateLoad, *m_error);
        // m_summary stays in either case: it is fetched without filters, so it belongs to no
        // particular view.
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            // Rows of other filters are never taken for these filters' rows.
            m_rows.clear();
            m_latestId = 0;
            m_fresh.clear();
        }
        render();
        emit loaded();
        co_return;
    }
    m_feedBehind = m_summaryBehind = false;
    m_state->succeed(stateLoad, 1, page->skipped);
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

bool ActivityMonitorScreen::mayReloadQuietly() const
{
    // Over an answer on show only: a running load brings its own, a failure waits for Try again.
    const LoadedStateView::Phase phase = m_state->phase();
    // The last case lets a poll join a running summary refresh, or the reverse, while the phase is
    // neither Rows nor Stale.
    return !m_loading &&
           (phase == LoadedStateView::Phase::Rows || phase == LoadedStateView::Phase::Stale ||
            (m_quietRunning > 0 && m_state->isCurrent(m_quietLoad)));
}

// A poll takes the count from 0 to 1 and opens the reload; a refresh starting meanwhile makes it 2
// and joins. Each call needs one endQuietReload(), unless the screen itself is gone.
int ActivityMonitorScreen::beginQuietReload()
{
    // Overlapping polls and summary refreshes share one reload of the state block.
    if (m_quietRunning++ == 0 || !m_state->isCurrent(m_quietLoad))
        m_quietLoad = m_state->beginView(viewKey(m_filters)); // the filters on show again
    return m_quietLoad;
}

void ActivityMonitorScreen::endQuietReload()
{
    // The count drops even when the reload is no longer current, so it stays balanced. With two
    // running, the first to end only goes from 2 to 1 and the second settles the state.
    if (--m_quietRunning > 0 || !m_state->isCurrent(m_quietLoad))
        return;
    // After a failed load both flags are set, so a good poll alone still ends as failed until the
    // summary has been renewed too.
    if (m_feedBehind || m_summaryBehind)
        m_state->fail(m_quietLoad, m_behindText);
    else
        m_state->succeed(m_quietLoad, 1, m_state->skipped());
}

QCoro::Task<> ActivityMonitorScreen::poll()
{
    if (!m_live->isLive() || !m_liveFeed || !mayReloadQuietly())
        co_return;
    // Without a latest id there is nothing to follow from: take a whole first page.
    if (m_latestId <= 0) {
        co_await load();
        co_return;
    }
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = m_loadGeneration;
    const qint64 since = m_latestId;
    beginQuietReload();
    std::optional<ActivityPage> page;
    QString failure;
    try {
        QCoro::Task<ActivityPage> feeding = ActivityRecorderService::feed(m_filters, since);
        ActivityPage p = co_await std::move(feeding);
        page = std::move(p);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    // A full load since the poll began replaced the rows: its answer is older than them.
    const bool current =
        m_live->isLive() && m_liveFeed && generation == m_loadGeneration && since == m_latestId;
    // An answer that arrives after a pause changes neither flags nor m_latestId, so the next poll
    // asks for the same rows again.
    if (current && !page) {
        m_feedBehind = true;
        m_behindText = failure;
    } else if (current) {
        m_feedBehind = false;
    }
    // Comes after the flags, which it reads, and before the return below, so that a dropped answer
    // is counted off too.
    endQuietReload();
    if (!current || !page)
        co_return;
    // Nothing new: the rows marked fresh by the last poll lose their mark, with a redraw only if
    // there were some.
    if (page->rows.isEmpty()) {
        if (!m_fresh.isEmpty()) {
            m_fresh.clear();
            render();
        }
        emit polled();
        co_return;
    }
    // Rows 9, 8 and a page 10, 11 become 11, 10, 9, 8.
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
    // Unlike poll(), this does not ask for m_liveFeed, so the figures can be renewed while the
    // feed is paused.
    if (!m_live->isLive() || !mayReloadQuietly())
        co_return;
    QPointer<ActivityMonitorScreen> self(this);
    const quint64 generation = m_loadGeneration;
    beginQuietReload();
    std::optional<ActivitySummary> got;
    QString failure;
    try {
        QCoro::Task<ActivitySummary> summing = ActivityRecorderService::summary();
        ActivitySummary s = co_await std::move(summing);
        got = std::move(s);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    const bool current = m_live->isLive() && generation == m_loadGeneration;
    if (current && !got) {
        m_summaryBehind = true;
        m_behindText = failure;
    } else if (current) {
        m_summaryBehind = false;
        m_summary = std::move(got);
        render();
    }
    endQuietReload();
}

QCoro::Task<> ActivityMonitorScreen::download()
{
    // A second request while a report is being made is ignored.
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
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || !m_live->isLive())
        co_return;
    if (done)
        SnackBar::show(this, QStringLiteral("Report downloaded."), SnackBar::Kind::Success);
    else
        SnackBar::show(this, failure, SnackBar::Kind::Error);
    m_downloading = false;
    render();
}

void ActivityMonitorScreen::toggleLive()
{
    m_liveFeed = !m_liveFeed;
    render();
    restartTimers();
    // The flag is already flipped here, as poll() returns at once while it is off. Going live
    // catches up from m_latestId without waiting for the timer.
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
    // Starting a running QTimer begins its wait anew, so quick typing leaves just the last text
    // pending.
    m_searchTimer->start();
}

void ActivityMonitorScreen::pickCategory(const QString &code)
{
    ActivityFilters f = m_filters;
    // Picking the category in force turns it off again, back to ALL.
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
    // Stopped first, or a search still waiting could fire after the filters were cleared.
    m_searchTimer->stop();
    m_search->setTextQuietly(QString());
    applyFilters(ActivityFilters{});
}
